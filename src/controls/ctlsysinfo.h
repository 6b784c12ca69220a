// TCtlSysInfo: answers questions about the machine and the operating system. Every
// value is read anew on each call; nothing changes a setting of the system.
#pragma once

#include "controls/ctlobject.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Property indexes, in the order of the component's published properties.
enum class TCtlSysString : uint8_t {
  CurrentUser,
  RegisteredCompany,
  RegisteredOwner,
  VersionWIN,
  WinPath,
  WinSysPath,
  FreeGdiRes,
  FreeUsrRes,
  FreeSysRes,
  MemoryLoaded,
  Platform,
  TempPath,
  Computername,
  ProcessorType,
  DefaultLanguageString,
  TimeZone
};
enum class TCtlSysInteger : uint8_t {
  BuildNumber,
  MemPhysTotal,
  MemPhysFree,
  MemVirtTotal,
  MemVirtFree,
  MemPageTotal,
  MemPageFree,
  ScreenSaverDelay,
  DefaultLanguageID,
  TimeZoneDiff,
  ScreenWidth,
  ScreenHeight,
  ScreenPPi
};
enum class TCtlSysBoolean : uint8_t {
  NumLockState,
  CapsLockState,
  ScrollLockState,
  WindowAnimation,
  WarningBeep,
  ScreenSaveActive,
  FontSmoothing,
  DragFullWindows,
  SnapToDefaultButton,
  PlusAvailable
};
enum class TCtlSysLocale : uint8_t {
  LocaleCalendarType,
  LocaleCurrencyDigits,
  LocaleICurrency,
  LocaleDigits,
  LocaleFirstDayOfWeek,
  LocaleFirstWeekOfYear,
  LocaleZero,
  LocaleMeasureSystem,
  LocaleNegativeCurrencyFormat,
  LocaleNegativeNumberFormat,
  LocaleTime,
  LocaleMorningSymbol,
  LocaleAfternoonSymbol,
  LocaleCurrencySymbol,
  LocaleDateSeparator,
  LocaleDecimalSeparator,
  LocaleNumericGrouping,
  LocaleListSeparator,
  LocaleLongDateFormat,
  LocaleMonthDecimalSeparator,
  LocaleCurrencyGrouping,
  LocaleThousandSeparator,
  LocaleNegativeSign,
  LocalePositiveSign,
  LocaleShortDateFormat,
  LocaleThousand,
  LocaleTimeSeparator,
  LocaleShortTimeFormat
};

class TCtlSysInfo final : public TCtlComponent {
public:
  using TCtlComponent::TCtlComponent;

  QString GetStringInfo(TCtlSysString index) const;
  // Memory in KB; 64 bits, since today's address spaces overflow 32.
  int64_t GetIntegerInfo(TCtlSysInteger index) const;
  bool GetBooleanInfo(TCtlSysBoolean index) const;
  // The calling thread's locale; "Hallo" for an item that cannot be read.
  QString GetLocaleString(TCtlSysLocale index) const;

  // The private temporary folder, ending with '/': TempPath() + "Temp.bib" is a file name.
  // Throws EStreamError when no private folder can be made.
  QString TempPath() const { return GetStringInfo(TCtlSysString::TempPath); }
  uint8_t ProcessorNumber() const;
  uint8_t ColorDepth() const;
  int KeyboardDelay() const; // 0 .. 3 quarter seconds past 250 ms
  int KeyboardSpeed() const; // 0 (about 2.5 repeats a second) .. 31 (about 30)
  // The process environment, one "NAME=value" line per entry; the same list each time.
  const QStringList& Environment();
  QStringList AllFonts() const;    // sorted
  QStringList AllPrinters() const; // sorted

private:
  QStringList environment_;
};
