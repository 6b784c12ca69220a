// What an instrument gives the print preview so that the preview can show it on a
// page and print it: its fitted scale, its centred position and a drawing routine.
#pragma once

#include <QPoint>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

// Where a drawing goes; the fitting rules of some instruments differ between them.
enum class TPrintTarget { Preview, Printer, Bitmap };

// One drawing: device pixels per drawing unit (a drawing unit is one screen pixel
// of the instrument), and the offset in drawing units added to every position
// before scaling, so drawing-unit point q lands on device pixel (q + Offset) * Scale.
struct TPrintView {
  TPrintTarget Target = TPrintTarget::Bitmap;
  double Scale = 1.0;
  QPoint Offset;
  bool BlackWhite = false;
};

class TPrintable {
public:
  virtual ~TPrintable() = default;

  // The scale that fits the drawing on a page of `page` device pixels, before the
  // preview's size factor is applied.
  virtual double PrintFitScale(QSizeF page, TPrintTarget target) const = 0;
  // The offset in drawing units that centres the drawing on the page at `scale`.
  virtual QPoint PrintCentreOffset(QSizeF page, double scale) const = 0;
  // Draws onto `painter`, whose device origin is the page's top-left corner and
  // which has no transform set; the painter's state may be changed freely (the
  // caller saves and restores it). The page is already white.
  virtual void DrawTo(QPainter& painter, const TPrintView& view) = 0;

  // The headline and comment lines printed with the drawing.
  virtual QString PrintHeadline() const = 0;
  virtual QStringList PrintComments() const = 0;
  virtual void SetPrintText(const QString& headline, const QStringList& comments) = 0;
};
