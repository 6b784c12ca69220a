// Alarm clock element: drawing, record and settings keys.
#include "frontpanel/fp_wecker.h"

#include "core/sprachen.h"
#include "frontpanel/clockface.h"
#include "frontpanel/schaltzeiten.h"
#include "frontpanel/wecker_dlg.h"
#include "platform/ini.h"
#include "platform/pascal.h"
#include "platform/stream.h"
#include "platform/wallclock.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr int SecondsPerDay = 86400;

// The seconds of the day are split into hours, minutes and seconds, so 3725 gives 1, 2 and 5.
QString LongTime(int seconds) { return LongTimeText(seconds / 3600, seconds / 60 % 60, seconds % 60); }

} // namespace

TSchaltUhr::TSchaltUhr(QWidget* parent) : TFP_Element(parent) {
  resize(80, 30);
  Editierbar = true;
  Hint = Tr("Wecker", "Alarm clock");
}

int TSchaltUhr::AlarmSeconds() const {
  // The fraction is turned into rounded seconds and clamped to 0..86399, so a value just below 1.0
  // can't round to 86400. For example, 0.5 gives 43200, which is 12:00:00.
  return int(std::clamp<int64_t>(Round(AlarmZeit * SecondsPerDay), 0, SecondsPerDay - 1));
}

void TSchaltUhr::SetAlarm(int hour, int minute, int second) {
  // 6:30:00 gives 23400 / 86400 ≈ 0.2708. There is no range check here; LoadState clamps its
  // values before calling.
  AlarmZeit = double(hour * 3600 + minute * 60 + second) / SecondsPerDay;
}

QString TSchaltUhr::AlarmText(const QString& separator) const {
  const QString day = WeekdayName(AlarmTag);
  // When WeekdayName gives an empty text, only the time is returned.
  return (day.isEmpty() ? QString() : day + separator) + LongTime(AlarmSeconds());
}

QString TSchaltUhr::ClockText() {
  const TLocalTime now = WallClock().Now();
  return WeekdayName(now.DayOfWeek) + QStringLiteral(", ") +
         LongTime(now.Hour * 3600 + now.Minute * 60 + now.Second);
}

bool TSchaltUhr::TakeClock() {
  QString text = ClockText();
  // True only when the text changed. Since the text changes at most once per shown second,
  // DrawClock repaints no more often than that, however often it is called.
  if (text == clockText_) return false;
  clockText_ = std::move(text);
  return true;
}

void TSchaltUhr::DrawClock() {
  if (TakeClock()) update();
}

void TSchaltUhr::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintBackground(p);
  PaintClockFace(p, *this, BKFarbe);
  // Between simulations nothing ticks: the first paint takes the time itself.
  if (clockText_.isEmpty()) TakeClock();
  // Each line gets half the height less the margins, at least 1 pixel. A height of 30 gives 13.
  const int fontHeight = std::max(1, (height() - 4) / 2);
  // With a height of 30: x0 = 7, and x1 = 7 + lround(13 × 1.7) = 7 + 22 = 29, where the time
  // starts.
  const int x0 = height() / 6 + 2, x1 = x0 + int(std::lround(fontHeight * 1.7));
  // The text is "weekday, time": the part up to the first space is the weekday with its comma, and
  // the rest is the time.
  const int comma = clockText_.indexOf(QLatin1Char(' '));
  // Both parts of a line stay within the face; the time's room decides for any time.
  const auto fitted = [&](bool bold, const QString& day) {
    QFont font = ClockFont(fontHeight, bold);
    // Fitting first to the widest time right of x1, then to the day between x0 and x1, leaves a
    // font that suits both.
    FitClockFont(font, QStringLiteral("00:00:00"), width() - x1 - 3);
    FitClockFont(font, day, x1 - x0);
    return font;
  };
  p.setFont(fitted(true, clockText_.left(comma)));
  p.setBackground(ToQColor(BKFarbe));
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setPen(ReadableInkOn(ZeichenFarbe, BKFarbe, TextContrast));
  p.drawText(QRect(x0, 2, width(), fontHeight + 2), Qt::AlignLeft | Qt::AlignTop, clockText_.left(comma));
  p.drawText(QRect(x1, 2, width(), fontHeight + 2), Qt::AlignLeft | Qt::AlignTop, clockText_.mid(comma + 1));
  p.setFont(fitted(false, AlarmTag > 0 ? WeekdayName(AlarmTag) + QLatin1Char(',') : QString()));
  p.setPen(ReadableInkOn(AlarmFarbe, BKFarbe, TextContrast));
  const int y = height() / 2;
  if (AlarmTag > 0)
    p.drawText(QRect(x0, y, width(), fontHeight + 2), Qt::AlignLeft | Qt::AlignTop,
               WeekdayName(AlarmTag) + QStringLiteral(", "));
  p.drawText(QRect(x1, y, width(), fontHeight + 2), Qt::AlignLeft | Qt::AlignTop, LongTime(AlarmSeconds()));
}

void TSchaltUhr::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  WriteClockHead(writer, *this, {.Zeichen = ZeichenFarbe, .BK = BKFarbe});
  writer.WriteRawInt32(AlarmFarbe);
  writer.WriteRawDouble(AlarmZeit);
  writer.WriteInteger(AlarmTag);
}

void TSchaltUhr::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  const TClockHead head = ReadClockHead(reader);
  const TColor alarm = reader.ReadRawInt32();
  const int64_t timeAt = reader.Stream().Position();
  const double time = reader.ReadRawDouble();
  // A NaN or a value outside 0 ≤ t < 1 is rejected; the error carries the stream position of the
  // value.
  if (!std::isfinite(time) || time < 0.0 || time >= 1.0)
    throw EStreamError(QStringLiteral("Invalid alarm time"), timeAt);
  int day = 0;
  // Records before version 2 hold no weekday, so they load as every day.
  if (fileVersion >= 2) {
    const int64_t dayAt = reader.Stream().Position();
    day = reader.ReadInteger();
    if (day < 0 || day > 7) throw EStreamError(QStringLiteral("Invalid alarm weekday"), dayAt);
  }
  // The alarm fields change only after every value read has passed its check.
  ZeichenFarbe = head.Zeichen;
  BKFarbe = head.BK;
  AlarmFarbe = alarm;
  AlarmZeit = time;
  AlarmTag = day;
  ApplyClockSize(*this, head);
  update();
}

void TSchaltUhr::SaveState(TIniFile& ini, const QString& prefix) {
  const QString section = prefix + QLatin1Char('.') + Caption();
  // The seconds are written as separate hour, minute and second keys, beside the weekday.
  const int s = AlarmSeconds();
  ini.WriteInteger(section, QStringLiteral("Hour"), s / 3600);
  ini.WriteInteger(section, QStringLiteral("Minute"), s / 60 % 60);
  ini.WriteInteger(section, QStringLiteral("Second"), s % 60);
  ini.WriteInteger(section, QStringLiteral("Day"), AlarmTag);
}

bool TSchaltUhr::LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) {
  const QString section = prefix + QLatin1Char('.') + Caption();
  if (onlyTest) {
    // The test succeeds only when all four keys exist.
    for (const char* key : {"Hour", "Minute", "Second", "Day"})
      if (!ini.ValueExists(section, QLatin1String(key))) return false;
    return true;
  }
  // Out-of-range values from a hand-edited file are brought into range.
  SetAlarm(std::clamp(ini.ReadInteger(section, QStringLiteral("Hour"), 0), 0, 23),
           std::clamp(ini.ReadInteger(section, QStringLiteral("Minute"), 0), 0, 59),
           std::clamp(ini.ReadInteger(section, QStringLiteral("Second"), 0), 0, 59));
  const int day = ini.ReadInteger(section, QStringLiteral("Day"), 0);
  // A weekday outside 0..7 falls back to 0, every day.
  AlarmTag = day >= 0 && day <= 7 ? day : 0;
  update();
  return true;
}

void TSchaltUhr::EditProperties() {
  TWeckerDlg dialog(UserEdit());
  dialog.Load(*this);
  // The element takes the dialog's values only when the dialog is confirmed.
  if (dialog.Execute()) dialog.Store(*this);
  update();
}
