// Time switches: evaluation against the wall clock, drawing, record and settings keys.
#include "frontpanel/fp_schaltuhr.h"

#include "core/sprachen.h"
#include "frontpanel/clockface.h"
#include "frontpanel/schaltuhr_dlg.h"
#include "platform/ini.h"
#include "platform/stream.h"
#include "platform/wallclock.h"

#include <QDate>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace {

// More entries than any panel could show; a hand-edited settings file can't
// make the switch allocate without end.
constexpr int MaxSettingsEntries = 10000;

// Builds a settings key by appending the entry number to the name, so Key("Hour", 3) gives
// "Hour3"; SaveState and LoadState both use it and so spell the keys the same way.
QString Key(const char* name, int n) { return QLatin1String(name) + QString::number(n); }

} // namespace

// weekly_ is fixed for the element's life; it decides whether TimeOfDay carries the weekday and
// whether Day is written, read and tested in the settings.
TZeitschaltuhr::TZeitschaltuhr(bool weekly, QWidget* parent) : TFP_Element(parent), weekly_(weekly) {
  resize(80, 30);
  Editierbar = true;
}

TWochenSchaltuhr::TWochenSchaltuhr(QWidget* parent) : TZeitschaltuhr(true, parent) {
  Hint = Tr("Wochenschaltuhr", "Week timer");
}

TTagesSchaltuhr::TTagesSchaltuhr(QWidget* parent) : TZeitschaltuhr(false, parent) {
  Hint = Tr("Tagesschaltuhr", "Day timer");
}

TSchaltZeit TZeitschaltuhr::TimeOfDay(const TLocalTime& t) const {
  TSchaltZeit result;
  result.Hour = uint16_t(t.Hour);
  result.Minute = uint16_t(t.Minute);
  result.Second = uint16_t(t.Second);
  // A daily switch always uses Day 0, the same Day that LoadFromStream and LoadState give its
  // entries, so entries and the current time compare alike.
  result.Day = weekly_ ? uint16_t(t.DayOfWeek) : 0;
  return result;
}

bool TZeitschaltuhr::TakeDateTime() {
  const TLocalTime now = WallClock().Now();
  const QLocale locale = QLocale::system();
  QString date = locale.toString(QDate(now.Year, now.Month, now.Day), QLocale::ShortFormat);
  QString time = LongTimeText(now.Hour, now.Minute, now.Second);
  // Returns false when both texts are unchanged, so DrawDateTime repaints only when the shown text
  // differs.
  if (date == dateText_ && time == timeText_) return false;
  dateText_ = std::move(date);
  timeText_ = std::move(time);
  return true;
}

void TZeitschaltuhr::DrawDateTime() {
  if (TakeDateTime()) update();
}

void TZeitschaltuhr::Resync() { ResyncAt(clock_.Take(WallClock().Now())); }

void TZeitschaltuhr::ResyncAt(const TLocalTime& t) {
  // Clearing every Done flag first lets entries that fired earlier, for example yesterday, fire
  // again once their time comes round.
  for (TSchaltZeit& e : Zeiten)
    e.Done = false;
  // Recording the weekday lets Evaluate notice the change of day and resynchronise.
  wochentag_ = t.DayOfWeek;
  if (Zeiten.empty()) return;
  const TSchaltZeit now = TimeOfDay(t);
  aktZeit_ = now;
  letzteZeit_ = now;
  naechsterIndex_ = 0;
  // Before the first entry the state is the one the last entry left behind.
  if (!SchaltZeitBefore(Zeiten.front(), now)) {
    ausgang_ = Zeiten.back().Action;
    return;
  }
  // The list is treated as being in ascending time order. With entries at 08:00 (on) and 20:00
  // (off) and the time 12:00, pass 0 takes "on" and marks it done, and pass 1 stops with
  // naechsterIndex_ = 1. When every entry has passed, the index is left on the last one, which is
  // already done.
  for (size_t i = 0; i < Zeiten.size(); ++i) {
    naechsterIndex_ = int(i);
    if (!SchaltZeitBefore(Zeiten[i], now)) return;
    ausgang_ = Zeiten[i].Action;
    Zeiten[i].Done = true;
  }
}

void TZeitschaltuhr::Evaluate() {
  // Each pass acts on at most one entry; the pass after resynchronises, which
  // takes every further entry already due, so the loop ends after two.
  for (size_t pass = 0; pass <= Zeiten.size() + 1; ++pass) {
    const TLocalTime t = clock_.Take(WallClock().Now());
    // A new weekday starts a fresh cycle of the list.
    if (t.DayOfWeek != wochentag_) ResyncAt(t);
    if (Zeiten.empty()) return;
    aktZeit_ = TimeOfDay(t);
    // The clock went back, or has not reached a new second.
    if (SchaltZeitBefore(aktZeit_, letzteZeit_)) ResyncAt(t);
    letzteZeit_ = aktZeit_;
    // Keeps the index valid if Zeiten was replaced since the last pass.
    if (naechsterIndex_ < 0 || naechsterIndex_ >= int(Zeiten.size())) naechsterIndex_ = 0;
    TSchaltZeit& e = Zeiten[size_t(naechsterIndex_)];
    // A done entry, an entry for another weekday or one not yet due stops the evaluation at this
    // index until a later call.
    if (e.Done || (weekly_ && e.Day != t.DayOfWeek) || SchaltZeitBefore(aktZeit_, e)) return;
    ausgang_ = e.Action;
    e.Done = true;
    // After the last entry the index wraps to the first, which stays done until the next change of
    // day clears the flags.
    naechsterIndex_ = (naechsterIndex_ + 1) % int(Zeiten.size());
  }
}

void TZeitschaltuhr::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintBackground(p);
  PaintClockFace(p, *this, BKFarbe);
  // Between simulations nothing ticks: the first paint takes the time itself.
  if (dateText_.isEmpty()) TakeDateTime();
  const int x = height() / 6 + 2, lineHeight = std::max(1, height() / 2 - 2);
  // The date's length depends on the locale.
  QFont font = ClockFont((height() - 4) / 2);
  // One font goes through both fittings with the same width, so the date and the time share one
  // size.
  FitClockFont(font, dateText_, width() - x - 3);
  FitClockFont(font, timeText_, width() - x - 3);
  p.setFont(font);
  p.setPen(ReadableInkOn(ZeichenFarbe, BKFarbe, TextContrast));
  p.setBackground(ToQColor(BKFarbe));
  // Opaque mode fills the area behind the text with BKFarbe.
  p.setBackgroundMode(Qt::OpaqueMode);
  p.drawText(QRect(x, 2, width() - x, lineHeight), Qt::AlignLeft | Qt::AlignTop, dateText_);
  p.drawText(QRect(x, height() / 2, width() - x, lineHeight), Qt::AlignLeft | Qt::AlignTop, timeText_);
}

void TZeitschaltuhr::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  WriteClockHead(writer, *this, {.Zeichen = ZeichenFarbe, .BK = BKFarbe});
  writer.WriteInteger(tag_);
  // LoadFromStream reads the same fields in this order: clock head, tag, count, then the entries.
  writer.WriteInteger(int32_t(Zeiten.size()));
  for (const TSchaltZeit& e : Zeiten)
    e.WriteData(writer);
}

void TZeitschaltuhr::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  const TClockHead head = ReadClockHead(reader);
  const int tag = reader.ReadInteger();
  const int64_t countAt = reader.Stream().Position();
  const int32_t count = reader.ReadInteger();
  // Each entry takes at least 9 bytes, so a count larger than the bytes left is rejected before
  // anything is allocated; the error reports where the count stood.
  constexpr int RecordSize = 9;
  if (count < 0 || int64_t(count) * RecordSize > reader.Stream().Remaining())
    throw EStreamError(QStringLiteral("Invalid number of switching times"), countAt);
  TSchaltZeiten entries(size_t(count), TSchaltZeit{});
  for (TSchaltZeit& e : entries) {
    e.ReadData(reader);
    if (!weekly_) e.Day = 0;
  }
  // Fields are assigned only after the whole record has been read, so a thrown EStreamError leaves
  // the colours, tag and list as they were.
  ZeichenFarbe = head.Zeichen;
  BKFarbe = head.BK;
  tag_ = tag;
  Zeiten = std::move(entries);
  naechsterIndex_ = 0;
  ApplyClockSize(*this, head);
  update();
}

void TZeitschaltuhr::SaveState(TIniFile& ini, const QString& prefix) {
  const QString section = prefix + QLatin1Char('.') + Caption();
  // Two entries give ActionCount=2 and the keys Hour1 … Action1 and Hour2 … Action2, plus Day1 and
  // Day2 only in a weekly switch.
  ini.WriteInteger(section, QStringLiteral("ActionCount"), int(Zeiten.size()));
  for (size_t i = 0; i < Zeiten.size(); ++i) {
    const TSchaltZeit& e = Zeiten[i];
    const int n = int(i) + 1;
    ini.WriteInteger(section, Key("Hour", n), e.Hour);
    ini.WriteInteger(section, Key("Minute", n), e.Minute);
    ini.WriteInteger(section, Key("Second", n), e.Second);
    if (weekly_) ini.WriteInteger(section, Key("Day", n), e.Day);
    ini.WriteBool(section, Key("Action", n), e.Action);
  }
}

bool TZeitschaltuhr::LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) {
  const QString section = prefix + QLatin1Char('.') + Caption();
  const QString countKey = QStringLiteral("ActionCount");
  // The count is clamped to 0 … MaxSettingsEntries.
  const int count = std::clamp(ini.ReadInteger(section, countKey, 0), 0, MaxSettingsEntries);
  // A test run changes nothing; it checks that the count and every numbered key of each entry
  // exist.
  if (onlyTest) {
    if (!ini.ValueExists(section, countKey)) return false;
    for (int n = 1; n <= count; ++n)
      for (const char* name : {"Hour", "Minute", "Second", "Day", "Action"})
        if ((weekly_ || qstrcmp(name, "Day") != 0) && !ini.ValueExists(section, Key(name, n))) return false;
    return true;
  }
  // Entries are read where the file holds their hour, so a count larger than the
  // entries there invents none at midnight and costs no look-up of each number.
  std::vector<int> numbers;
  for (const QString& key : ini.ReadSection(section)) {
    const QString digits = key.mid(4);
    const int n = digits.toInt();
    // "Hour12" gives n = 12 and is taken if count is at least 12. "Hour012" also gives 12, but
    // "012" differs from "12", so it is rejected. The prefix match ignores case.
    if (key.startsWith(QLatin1String("Hour"), Qt::CaseInsensitive) && n >= 1 && n <= count &&
        digits == QString::number(n))
      numbers.push_back(n);
  }
  // Section order is not numeric order, and "Hour3" and "hour3" give the same number, so the
  // numbers are sorted and made unique.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  Zeiten.clear();
  for (const int n : numbers) {
    const int hour = ini.ReadInteger(section, Key("Hour", n), 0);
    const int minute = ini.ReadInteger(section, Key("Minute", n), 0);
    const int second = ini.ReadInteger(section, Key("Second", n), 0);
    const int day = weekly_ ? ini.ReadInteger(section, Key("Day", n), 0) : 0;
    // An entry no clock can reach is dropped rather than wrapped into another time.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || day < 0 || day > 7)
      continue;
    TSchaltZeit e;
    e.Hour = uint16_t(hour);
    e.Minute = uint16_t(minute);
    e.Second = uint16_t(second);
    e.Day = uint16_t(day);
    e.Action = ini.ReadBool(section, Key("Action", n), false);
    Zeiten.push_back(e);
  }
  // Takes the state the new list gives at the current time.
  Resync();
  update();
  return true;
}

void TZeitschaltuhr::EditProperties() {
  TZeitschaltuhrDlg dialog(weekly_, UserEdit());
  dialog.Load(*this);
  if (dialog.Execute()) {
    dialog.Store(*this);
    // Resynchronises only when the dialog was accepted; the repaint happens either way.
    Resync();
  }
  update();
}
