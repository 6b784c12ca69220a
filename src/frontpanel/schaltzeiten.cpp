// Switching times: order, texts and the 9-byte record.
#include "frontpanel/schaltzeiten.h"

#include "core/sprachen.h"
#include "platform/stream.h"

#include <QLocale>
#include <QTime>

// Selected and Done on this entry keep their values.
void TSchaltZeit::Assign(const TSchaltZeit& source) {
  Hour = source.Hour;
  Minute = source.Minute;
  Second = source.Second;
  Day = source.Day;
  Action = source.Action;
}

// Four 16-bit fields plus one byte make the 9-byte record.
void TSchaltZeit::WriteData(TWriter& writer) const {
  writer.WriteRawUInt16(Hour);
  writer.WriteRawUInt16(Minute);
  writer.WriteRawUInt16(Second);
  writer.WriteRawUInt16(Day);
  writer.WriteRawInt8(Action ? 1 : 0);
}

void TSchaltZeit::ReadData(TReader& reader) {
  // The position is taken before reading, so the error points at the start of the bad record.
  const int64_t at = reader.Stream().Position();
  Hour = reader.ReadRawUInt16();
  Minute = reader.ReadRawUInt16();
  Second = reader.ReadRawUInt16();
  Day = reader.ReadRawUInt16();
  // The signed byte is reinterpreted as unsigned, so -1 becomes 255 and fails the range check. The
  // four 16-bit fields are assigned before the check, so after a throw they already hold the read
  // values while Action keeps its old one.
  const auto action = uint8_t(reader.ReadRawInt8());
  if (Hour > 23 || Minute > 59 || Second > 59 || Day > 7 || action > 1)
    throw EStreamError(QStringLiteral("Invalid switching time"), at);
  Action = action != 0;
}

bool SchaltZeitBefore(const TSchaltZeit& a, const TSchaltZeit& b) {
  if (a.Day != b.Day) return a.Day < b.Day;
  if (a.Seconds() != b.Seconds()) return a.Seconds() < b.Seconds();
  // At equal day and time, an OFF entry a sorts before an ON entry b. For example, 08:00 OFF comes
  // before 08:00 ON.
  return !a.Action;
}

// The exchange sort of the original: its order of equal entries is kept.
void SortSchaltZeiten(TSchaltZeiten& list) {
  const auto n = list.size();
  // After each outer pass, position i holds an entry that no later entry sorts before. This takes
  // up to n(n-1)/2 comparisons.
  for (size_t i = 0; i + 1 < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (SchaltZeitBefore(list[j], list[i])) std::swap(list[i], list[j]);
}

QString SchaltZeitActionText(const TSchaltZeit& entry) {
  return entry.Action ? Tr("einschalten", "ON") : Tr("ausschalten", "OFF");
}

QString WeekdayName(int day) {
  static const char* const german[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  static const char* const english[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  // Day 0 from a daily switch gives an empty name.
  if (day < 1 || day > 7) return {};
  return Tr(german[day - 1], english[day - 1]);
}

QString SchaltZeitDayText(const TSchaltZeit& entry) { return WeekdayName(entry.Day); }

QString LongTimeText(int hour, int minute, int second) {
  // The format is built once, on the first call, so a later change of the system locale's time
  // format is not seen. The 't' is the time-zone field.
  static const QString format = [] {
    QString f = QLocale::system().timeFormat(QLocale::LongFormat);
    f.remove(QLatin1Char('t'));
    return f.trimmed();
  }();
  return QLocale::system().toString(QTime(hour, minute, second), format);
}

QString SchaltZeitTimeText(const TSchaltZeit& entry) {
  return LongTimeText(entry.Hour, entry.Minute, entry.Second);
}
