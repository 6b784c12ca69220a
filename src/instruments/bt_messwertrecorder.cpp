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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Three inputs is the smallest record: one channel, "|Add" and "/RST".
constexpr TTypeInfo RecorderInfo{.ClassName = "TBTMesswertRecorder",
                                 .Prefix = "REC",
                                 .Caption = "Messwert-\rRecorder",
                                 .CaptionEn = "Data recorder",
                                 .Inputs = 3,
                                 .HelpContext = 18560,
                                 .HasDialog = true};

} // namespace

// The default prefix is the word for "file" in the interface language, so logs are named like
// FILE.LOG or FILE1.LOG.
TBTMesswertRecorder::TBTMesswertRecorder() : TBTTyped(RecorderInfo), Prefix(Tr("Datei", "File")) {
  ApplyTypeInfo(*this, RecorderInfo);
}

void TBTMesswertRecorder::PaintSymbol(TCanvas& canvas) {
  PaintGlyph(*this, canvas, 36, -38, -32, Language == 1 ? "REC" : "MWR");
}

// A record's pins are made before its counts are checked: only the pins there are named.
void TBTMesswertRecorder::SetInputNames() {
  // The last two pins are always "|Add" then "/RST", and the channel pins before them are E1
  // upward. For example, 5 pins give E1, E2, E3, |Add, /RST. Clamping at 0 keeps a short record's
  // loop from treating every pin as a channel.
  const int channels = std::max(0, InputCount - 2);
  for (int i = 0; i < InputCount; ++i)
    Inputs[size_t(i)].Name = i < channels    ? QLatin1Char('E') + QString::number(i + 1)
                             : i == channels ? QStringLiteral("|Add")
                                             : QStringLiteral("/RST");
}

void TBTMesswertRecorder::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  // Between 3 and MaxKanal + 2 = 18 inputs, and no outputs.
  CheckPinCounts(*this, inputs, outputs, 3, MaxKanal + 2, 0, recordAt);
}

bool TBTMesswertRecorder::PrefixAllowed(const QString& prefix) {
  // Lower case passes through toUpper, and an empty prefix passes because the loop never runs.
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
  // Numbering starts at 1 and the loop ends only at the first free name. If P1.LOG and P2.LOG
  // exist, the result is P3.LOG.
  for (int n = 1;; ++n) {
    const QString name = folder + Prefix + QString::number(n) + QStringLiteral(".LOG");
    if (!QFile::exists(name)) return name;
  }
}

void TBTMesswertRecorder::Fail(const QString& action, const QString& reason) {
  // Calculate writes nothing while this is set; only Reset clears it.
  failed_ = true;
  const QString text =
      Tr("Der Messwertrecorder %1%2 kann die Datei \"%3\" nicht %4: %5\rBis zum nächsten Start wird "
         "nichts mehr aufgezeichnet.",
         "The data recorder %1%2 cannot %4 \"%3\": %5\rNothing more is recorded until the "
         "next start.")
          .arg(DesignatorPrefix)
          .arg(ComponentNumber)
          .arg(fileName_, action, reason);
  // Not in the middle of a step: the message waits for the event loop.
  QTimer::singleShot(0, qApp, [text] { MessageDlg(text, QStringLiteral("Tessovar"), TMsgIcon::Error); });
}

namespace {

// Why writing the log `path` failed, in the interface's language.
QString Reason(const QByteArray& path, int error) {
  return FileErrorReason(TFileAction::Write, QFile::decodeName(path), error);
}

// Non-blocking, so that a FIFO in the file's place cannot hold the step; only a
// regular file is written. -1 with `reason` set on failure.
int OpenLog(const QByteArray& path, int flags, QString& reason) {
  // The caller adds O_TRUNC to empty the file or O_APPEND to add a line. A new file gets mode
  // 0644.
  const int fd = OpenRegularFile(path.constData(), O_WRONLY | O_CREAT | flags, 0644);
  if (fd < 0) reason = Reason(path, errno);
  return fd;
}

// The whole line or nothing: a line cut by a full disk is taken back, so that no
// program reading the file finds a false record.
bool AppendWhole(const QByteArray& path, int fd, const QByteArray& line, QString& reason) {
  // The size is noted before writing, because it is the length the file is cut back to if a write
  // fails.
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    reason = Reason(path, errno);
    return false;
  }
  const char* next = line.constData();
  size_t left = size_t(line.size());
  while (left > 0) {
    const ssize_t n = SaveCalls().Write(fd, next, left);
    // An interrupted write is retried. A write of zero bytes is reported as ENOSPC, since it sets
    // no errno.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reason = Reason(path, n < 0 ? errno : ENOSPC);
      // If the cut fails, the reason says the last line is incomplete.
      if (::ftruncate(fd, info.st_size) != 0)
        reason += Tr("; die letzte Zeile ist unvollständig", "; the last line is incomplete");
      return false;
    }
    next += n;
    left -= size_t(n);
  }
  return true;
}

} // namespace

void TBTMesswertRecorder::Empty() {
  QString reason;
  // Opening with O_TRUNC is the whole emptying, and the descriptor is only closed.
  const int fd = OpenLog(path_, O_TRUNC, reason);
  if (fd < 0) {
    Fail(Tr("leeren", "empty"), reason);
    return;
  }
  ::close(fd);
  // With this cleared, a "/RST" held low does not empty the file again on every step.
  holdsData_ = false;
}

void TBTMesswertRecorder::Append(const QByteArray& line) {
  QString reason;
  const int fd = OpenLog(path_, O_APPEND, reason);
  // The file is opened and closed for each line. A failing close counts only when the write
  // succeeded, so the first reason is the one reported.
  bool ok = fd >= 0 && AppendWhole(path_, fd, line, reason);
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    reason = Reason(path_, errno);
  }
  if (!ok) {
    Fail(Tr("erweitern", "append to"), reason);
    return;
  }
  holdsData_ = true;
}

void TBTMesswertRecorder::Reset() {
  add_ = 0;
  failed_ = false;
  // Each start resolves its file anew: with Overwrite off, every start gets the next free number.
  // The file is created empty right away.
  fileName_ = NextFileName();
  path_ = QFile::encodeName(fileName_);
  Empty();
}

void TBTMesswertRecorder::Calculate() {
  const int channels = InputCount - 2;
  // The edge is taken before the failure check, so its memory stays current even while nothing is
  // written.
  const TEdge add = TakeEdge(add_, GetInputBool(channels));
  if (failed_ || path_.isEmpty()) return;
  // "/RST" is active low: while it is low, nothing is recorded and a file holding data is emptied.
  if (!GetInputBool(channels + 1)) {
    if (holdsData_) Empty();
    return;
  }
  if (add != TEdge::Falling) return;
  QString line;
  for (int i = 0; i < channels; ++i) {
    if (i > 0) line += QLatin1Char(';');
    // Values are separated by ';'. The decimal points are replaced before time and date are added,
    // so their text is left alone. For example, "1.5;2" becomes "1,5;2" in a locale with a comma.
    line += FloatToStrPoint(GetInputValue(i));
  }
  const QString point = QLocale().decimalPoint();
  if (point != QLatin1String(".")) line.replace(QLatin1Char('.'), point);
  const TLocalTime now = WallClock().Now();
  if (RecordTime) line += QLatin1Char(';') + LongTimeText(now.Hour, now.Minute, now.Second);
  if (RecordDate)
    line += QLatin1Char(';') + QLocale().toString(QDate(now.Year, now.Month, now.Day), QLocale::ShortFormat);
  // The line is written in CP1252 with a CRLF ending.
  Append(ToCp1252(line + QStringLiteral("\r\n")));
}

void TBTMesswertRecorder::EditProperties() {
  TMesswertRecorderDlg dialog;
  if (!dialog.Execute(*this)) return;
  // Pins are rebuilt only when the channel count chosen in the dialog changed.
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
  // The position of the channel count is the place both errors point to.
  const int64_t at = reader.Stream().Position();
  const int kanal = reader.ReadInteger();
  // The base class has already made the pins, so the stored channel count must match them.
  if (kanal != InputCount - 2)
    throw EStreamError(
        QStringLiteral("data recorder with %1 channels on %2 inputs").arg(kanal).arg(InputCount), at);
  const QString prefix = reader.ReadString();
  // The prefix names a file beside the project: nothing that reaches elsewhere.
  if (!PrefixAllowed(prefix))
    throw EStreamError(QStringLiteral("data recorder with the file prefix \"%1\" (only A..Z)").arg(prefix),
                       at);
  // Kanal and Prefix are changed only after both checks have passed.
  Kanal = kanal;
  Prefix = prefix;
  RecordDate = reader.ReadBoolean();
  RecordTime = reader.ReadBoolean();
  Overwrite = reader.ReadBoolean();
}
