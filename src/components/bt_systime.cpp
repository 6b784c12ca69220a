// Both read the platform's wall clock, which tests replace with a fixed time.
#include "components/bt_systime.h"

#include "core/registry.h"
#include "platform/wallclock.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace {

constexpr TTypeInfo SysTimeInfo{.ClassName = "TBTSysTime",
                                .Prefix = "TM",
                                .Caption = "Systemzeit",
                                .CaptionEn = "System time",
                                .Inputs = 0,
                                .Outputs = 4,
                                .HelpContext = 18220};
// The label order matches the output indices written in Calculate: 0 ms, 1 S, 2 M, 3 H.
constexpr TSymbolInfo SysTimeSymbol{.OutputLabels = "ms S M H"};

constexpr TTypeInfo SysDateInfo{.ClassName = "TBTSysDate",
                                .Prefix = "DT",
                                .Caption = "Systemdatum",
                                .CaptionEn = "System date",
                                .Inputs = 0,
                                .Outputs = 4,
                                .HelpContext = 18225};
constexpr TSymbolInfo SysDateSymbol{.OutputLabels = "DOW D M Y"};

} // namespace

TBTSysTime::TBTSysTime() : TBTLabelled(SysTimeInfo, SysTimeSymbol) {}

void TBTSysTime::Calculate() {
  // One reading serves all four outputs, so they come from the same instant. A step can't pair
  // second 59 with the minute after it.
  const TLocalTime now = WallClock().Now();
  SetOutputValue(0, now.Millisecond);
  SetOutputValue(1, now.Second);
  SetOutputValue(2, now.Minute);
  SetOutputValue(3, now.Hour);
}

QString TBTSysTime::GetInfoText() const {
  // The clock is read again when the text is asked for, so the text can differ from the values the
  // outputs show.
  const TLocalTime now = WallClock().Now();
  // The long time format shows seconds; milliseconds are dropped.
  return TBTLabelled::GetInfoText() + QLatin1Char('\r') +
         QLocale::system().toString(QTime(now.Hour, now.Minute, now.Second), QLocale::LongFormat);
}

TBTSysDate::TBTSysDate() : TBTLabelled(SysDateInfo, SysDateSymbol) {}

void TBTSysDate::Calculate() {
  const TLocalTime now = WallClock().Now();
  // DayOfWeek is passed on as the wall clock gives it.
  SetOutputValue(0, now.DayOfWeek);
  SetOutputValue(1, now.Day);
  SetOutputValue(2, now.Month);
  SetOutputValue(3, now.Year);
}

QString TBTSysDate::GetInfoText() const {
  const TLocalTime now = WallClock().Now();
  // The short date format is taken from the system locale.
  return TBTLabelled::GetInfoText() + QLatin1Char('\r') +
         QLocale::system().toString(QDate(now.Year, now.Month, now.Day), QLocale::ShortFormat);
}

void RegisterSysTimeClasses() {
  RegisterClass<TBTSysTime>();
  RegisterClass<TBTSysDate>();
}
