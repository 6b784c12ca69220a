// The recorder's "*.GRF" text file: one item per line, CR LF, reals in the
// fixed 23-character scientific form. The reader checks the whole file before
// anything is taken over.
#pragma once

#include "instruments/graf.h"
#include "platform/stream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// A file that does not follow the layout: the message names the line, "Line N: ...".
class EGrfError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

constexpr int GrfMaxChannels = 4;
constexpr int TimebaseCount = 20;

struct TGrfChannel {
  QString Spare, Name;
  TColor Colour = clRed;
  std::vector<TSample> Samples;
};

struct TGrfInscription {
  QString Text;
  double LabelX = 0, LabelY = 0, PointX = 0, PointY = 0;
};

struct TGrfData {
  int Timebase = 0;
  QString XCaption, Unit;
  double X0 = 0, X1 = 0, YLow = 0, YHigh = 0;
  double XLowLimit = 0, XHighLimit = 0, YLowLimit = 0, YHighLimit = 0;
  QString Headline;
  QStringList Comments;
  std::vector<TGrfChannel> Channels;
  std::vector<TGrfInscription> Inscriptions;
};

// " 1.00000000000000E+0000"; non-finite values as "Nan", "+Inf", "-Inf".
QString GrfReal(double value);
QByteArray WriteGrf(const TGrfData& data);
// Throws EGrfError for anything that is not a whole, well-formed file.
TGrfData ReadGrf(const QByteArray& bytes);
