// Alarm clock component: the once-a-second alarm check.
#include "frontpanel/bt_wecker.h"

#include "frontpanel/bt_schaltuhr.h"
#include "frontpanel/fp_wecker.h"
#include "platform/wallclock.h"

namespace {

// The type info names the component class TBTSchaltUhr. Its one input and one output match the
// names set in SetInputNames and SetOutputNames below.
constexpr TTypeInfo WeckerInfo{.ClassName = "TBTSchaltUhr",
                               .Prefix = "Ti",
                               .Caption = "Wecker",
                               .CaptionEn = "Alarm clock",
                               .Inputs = 1,
                               .Outputs = 1,
                               .HelpContext = 18205,
                               .WantsTick = true};

// Tick counts this many ticks before each check; at the header's 50 ms per tick that is one check
// a second.
constexpr int TicksPerSecond = 20;
constexpr int64_t SecondsPerDay = 86400;

} // namespace

TBTSchaltUhr::TBTSchaltUhr() : TBTFront(WeckerInfo, "TSchaltUhr") { Describe(); }

void TBTSchaltUhr::SetInputNames() { Inputs[0].Name = QStringLiteral("|RST"); }
void TBTSchaltUhr::SetOutputNames() { Outputs[0].Name = QStringLiteral("Q"); }

void TBTSchaltUhr::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  PaintClockSymbol(*this, canvas);
}

// Setting lastCheck_ to the present makes the next check look only at alarm moments after the
// restart, so an alarm time already passed today does not fire at once.
void TBTSchaltUhr::Reset() {
  ticks_ = 0;
  SetOutputBool(0, false);
  resetLevel_ = 0;
  lastCheck_ = LocalSeconds(clock_.Take(WallClock().Now()));
}

void TBTSchaltUhr::Calculate() {
  // Only a falling edge reported by TakeEdge resets. A level held low does not keep clearing "Q"
  // on every calculation.
  if (TakeEdge(resetLevel_, GetInputBool(0)) == TEdge::Falling) Reset();
}

void TBTSchaltUhr::Tick() {
  // The first 19 ticks return here; the 20th sets the count back to 0 and goes on.
  if (++ticks_ < TicksPerSecond) return;
  ticks_ = 0;
  // Without an element the counter is still reset, but nothing is drawn or checked.
  if (!Element) return;
  static_cast<TSchaltUhr*>(FrontElement())->DrawClock();
  Check();
}

// The alarm fires when its latest moment at or before now lies after the
// previous check; only on its weekday when it has one.
void TBTSchaltUhr::Check() {
  const auto& element = *static_cast<const TSchaltUhr*>(FrontElement());
  const TLocalTime& t = clock_.Take(WallClock().Now());
  // An AlarmTag of 0 or less means every day. On any other weekday the return leaves lastCheck_
  // unchanged, so the first check on the alarm day compares against the last check of an earlier
  // day.
  if (element.AlarmTag > 0 && t.DayOfWeek != element.AlarmTag) return;
  const int64_t now = LocalSeconds(t);
  // Start of the local day plus the alarm offset. At 10:00:00 with an alarm at 07:30 this is now -
  // 36000 + 27000 = now - 9000, not after now, so today's moment counts.
  const int64_t today = now - (t.Hour * 3600 + t.Minute * 60 + t.Second) + element.AlarmSeconds();
  // Past midnight the latest moment is yesterday's, which is another weekday.
  const bool yesterday = today > now;
  // With an alarm at 23:00 and now at 01:00, today lies 22 h ahead, and the latest moment is 2 h
  // ago, on yesterday. A weekday alarm skips that case.
  if (!(yesterday && element.AlarmTag > 0)) {
    const int64_t alarm = yesterday ? today - SecondsPerDay : today;
    // "Q" is only set here; it is cleared only by Reset.
    if (alarm > lastCheck_) SetOutputBool(0, true);
  }
  lastCheck_ = now;
}

QString TBTSchaltUhr::GetInfoText() const {
  // The alarm text is appended after a carriage return only when there is an element to ask.
  if (!Element) return TBTFront::GetInfoText();
  return TBTFront::GetInfoText() + QLatin1Char('\r') +
         static_cast<const TSchaltUhr*>(FrontElement())->AlarmText(QStringLiteral(". "));
}
