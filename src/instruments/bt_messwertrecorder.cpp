// Data recorder: file name, lines, emptying, record and the symbol. The file is
// written with plain POSIX calls on a path resolved at start.
#include "instruments/bt_messwertrecorder.h"

#include "core/globals.h"
#include "core/sprachen.h"
#include "frontpanel/schaltzeiten.h"
#include "instruments/messwertrecorder_dlg.h"
#include "platform/codec.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/stream.h"
#include "platform/wallclock.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace {

constexpr TTypeInfo RecorderInfo{.ClassName = "TBTMesswertRecorder",
                                 .Prefix = "REC",
                                 .Caption = "Messwert-\rRecorder",
                                 .CaptionEn = "Data recorder",
                                 .Inputs = 3,
                                 .HelpContext = 18560,
                                 .HasDialog = true};

} // namespace

TBTMesswertRecorder::TBTMesswertRecorder() : TBTTyped(RecorderInfo), Prefix(Tr("Datei", "File")) {
  ApplyTypeInfo(*this, RecorderInfo);
}

void TBTMesswertRecorder::PaintSymbol(TCanvas& canvas) {
  PaintGlyph(*this, canvas, 36, -38, -32, Language == 1 ? "REC" : "MWR");
}

// A record's pins are made before its counts are checked: only the pins there are named.
void TBTMesswertRecorder::SetInputNames() {
  const int channels = std::max(0, InputCount - 2);
  for (int i = 0; i < InputCount; ++i)
    Inputs[size_t(i)].Name = i < channels    ? QLatin1Char('E') + QString::number(i + 1)
                             : i == channels ? QStringLiteral("|Add")
                                             : QStringLiteral("/RST");
}

void TBTMesswertRecorder::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  CheckPinCounts(*this, inputs, outputs, 3, MaxKanal + 2, 0, recordAt);
}

bool TBTMesswertRecorder::PrefixAllowed(const QString& prefix) {
  for (const QChar c : prefix.toUpper())
    if (c < QLatin1Char('A') || c > QLatin1Char('Z')) return false;
  return true;
}

QString TBTMesswertRecorder::LogFolder() {
  return ProjectDir.isEmpty() ? SettingsDir(ProgramDir) : WithSlash(ProjectDir);
}

QString TBTMesswertRecorder::NextFileName() const {
  const QString folder = LogFolder();
  if (Overwrite) return folder + Prefix + QStringLiteral(".LOG");
  for (int n = 1;; ++n) {
    const QString name = folder + Prefix + QString::number(n) + QStringLiteral(".LOG");
    if (!QFile::exists(name)) return name;
  }
}

void TBTMesswertRecorder::Fail(const QString& action, int error) {
  failed_ = true;
  const QString text = Tr("Der Messwertrecorder %1%2 kann \"%3\" nicht %4: %5\rBis zum nächsten Start wird "
                          "nichts mehr aufgezeichnet.",
                          "The data recorder %1%2 cannot %4 \"%3\": %5\rNothing more is recorded until the "
                          "next start.")
                           .arg(DesignatorPrefix)
                           .arg(ComponentNumber)
                           .arg(fileName_, action, QString::fromLocal8Bit(std::strerror(error)));
  // Not in the middle of a step: the message waits for the event loop.
  QTimer::singleShot(0, qApp, [text] { MessageDlg(text, QStringLiteral("Tessovar"), TMsgIcon::Error); });
}

void TBTMesswertRecorder::Empty() {
  const int fd = ::open(path_.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int error = errno;
    Fail(Tr("leeren", "empty"), error);
    return;
  }
  ::close(fd);
  holdsData_ = false;
}

void TBTMesswertRecorder::Append(const QByteArray& line) {
  const int fd = ::open(path_.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  int error = errno;
  bool ok = false;
  if (fd >= 0) {
    errno = 0;
    ok = ::write(fd, line.constData(), size_t(line.size())) == line.size();
    error = errno ? errno : ENOSPC; // a short write: the disk is full
    if (::close(fd) != 0 && ok) {
      ok = false;
      error = errno;
    }
  }
  if (!ok) {
    Fail(Tr("erweitern", "append to"), error);
    return;
  }
  holdsData_ = true;
}

void TBTMesswertRecorder::Reset() {
  add_ = 0;
  failed_ = false;
  fileName_ = NextFileName();
  path_ = QFile::encodeName(fileName_);
  Empty();
}

void TBTMesswertRecorder::Calculate() {
  const int channels = InputCount - 2;
  const TEdge add = TakeEdge(add_, GetInputBool(channels));
  if (failed_ || path_.isEmpty()) return;
  if (!GetInputBool(channels + 1)) {
    if (holdsData_) Empty();
    return;
  }
  if (add != TEdge::Falling) return;
  QString line;
  for (int i = 0; i < channels; ++i) {
    if (i > 0) line += QLatin1Char(';');
    line += FloatToStrPoint(GetInputValue(i));
  }
  const QString point = QLocale().decimalPoint();
  if (point != QLatin1String(".")) line.replace(QLatin1Char('.'), point);
  const TLocalTime now = WallClock().Now();
  if (RecordTime) line += QLatin1Char(';') + LongTimeText(now.Hour, now.Minute, now.Second);
  if (RecordDate)
    line += QLatin1Char(';') + QLocale().toString(QDate(now.Year, now.Month, now.Day), QLocale::ShortFormat);
  Append(ToCp1252(line + QStringLiteral("\r\n")));
}

void TBTMesswertRecorder::EditProperties() {
  TMesswertRecorderDlg dialog;
  if (!dialog.Execute(*this)) return;
  if (Kanal + 2 != InputCount) SetInputCount(Kanal + 2);
}

QString TBTMesswertRecorder::GetInfoText() const {
  return TBTTyped::GetInfoText() + QLatin1Char('\r') + QLatin1Char('"') + Prefix + QLatin1Char('"');
}

void TBTMesswertRecorder::SaveToStream(TWriter& writer) {
  TBTTyped::SaveToStream(writer);
  writer.WriteInteger(Kanal);
  writer.WriteString(Prefix);
  writer.WriteBoolean(RecordDate);
  writer.WriteBoolean(RecordTime);
  writer.WriteBoolean(Overwrite);
}

void TBTMesswertRecorder::LoadFromStream(TReader& reader, int fileVersion) {
  TBTTyped::LoadFromStream(reader, fileVersion);
  const int64_t at = reader.Stream().Position();
  const int kanal = reader.ReadInteger();
  if (kanal != InputCount - 2)
    throw EStreamError(
        QStringLiteral("data recorder with %1 channels on %2 inputs").arg(kanal).arg(InputCount), at);
  const QString prefix = reader.ReadString();
  // The prefix names a file beside the project: nothing that reaches elsewhere.
  if (!PrefixAllowed(prefix))
    throw EStreamError(QStringLiteral("data recorder with the file prefix \"%1\" (only A..Z)").arg(prefix),
                       at);
  Kanal = kanal;
  Prefix = prefix;
  RecordDate = reader.ReadBoolean();
  RecordTime = reader.ReadBoolean();
  Overwrite = reader.ReadBoolean();
}
