// The system information component over the queries of ctlsysin. Facilities that
// Linux does not have (registration, the 16-bit resource heaps, desktop switches of
// the Windows shell) read as the component reads a failed query.
#include "controls/ctlsysinfo.h"

#include "controls/ctlsysin.h"
#include "controls/ctlutils.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>
#include <algorithm>

namespace {

// Built once on first use and returned by reference, so every caller shares one placeholder
// string.
const QString& Unknown() {
  static const QString text = QStringLiteral("(Unbekannt)");
  return text;
}

// An empty answer from a query becomes the placeholder, so a field is never shown blank.
QString OrUnknown(const QString& text) { return text.isEmpty() ? Unknown() : text; }

// Percent(42) gives "42 %", with a space before the sign.
QString Percent(int value) { return QStringLiteral("%1 %").arg(value); }

// primaryScreen needs a QGuiApplication; in a console-only process this yields null, and the
// screen queries answer 0.
const QScreen* Screen() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                      : nullptr;
}

// The Windows locale item of each locale property.
constexpr int kLocaleItems[] = {4105, 25, 27, 17, 4108, 4109, 18, 13, 28, 4112, 35, 40, 41, 20,
                                29,   14, 16, 12, 32,   22,   24, 23, 81, 80,   31, 15, 30, 4099};

} // namespace

// Each case runs its query anew; a value outside the enumeration falls past the switch and gives
// an empty string.
QString TCtlSysInfo::GetStringInfo(TCtlSysString index) const {
  switch (index) {
  case TCtlSysString::CurrentUser:
    return OrUnknown(CtlUserName());
  case TCtlSysString::RegisteredCompany:
  case TCtlSysString::RegisteredOwner:
    return Unknown(); // Linux keeps no registration of the system
  case TCtlSysString::VersionWIN:
    return CtlWindowsVersion();
  case TCtlSysString::WinPath:
    return CtlWindowsFolder();
  case TCtlSysString::WinSysPath:
    return CtlSystemFolder();
  case TCtlSysString::FreeGdiRes:
  case TCtlSysString::FreeUsrRes:
  case TCtlSysString::FreeSysRes:
    return Percent(0); // there are no fixed resource heaps to run short of
  case TCtlSysString::MemoryLoaded:
    return Percent(CtlMemoryStatus().MemoryLoad);
  case TCtlSysString::Platform:
    return OrUnknown(CtlPlatformName());
  case TCtlSysString::TempPath:
    return CtlTempPath();
  case TCtlSysString::Computername:
    return OrUnknown(CtlComputerName());
  case TCtlSysString::ProcessorType:
    return CtlProcessorType();
  case TCtlSysString::DefaultLanguageString: {
    const QLocale locale = QLocale::system();
    return QStringLiteral("%1 (%2)").arg(locale.nativeLanguageName(), locale.nativeTerritoryName());
  }
  case TCtlSysString::TimeZone:
    return CtlTimeZoneName();
  }
  return {};
}

// The screen is looked up once before the switch, even for indexes that do not use it.
int64_t TCtlSysInfo::GetIntegerInfo(TCtlSysInteger index) const {
  const QScreen* screen = Screen();
  switch (index) {
  case TCtlSysInteger::BuildNumber:
    return CtlBuildNumber();
  case TCtlSysInteger::MemPhysTotal:
    // Each memory case reads a fresh status and divides bytes by 1024, dropping the remainder:
    // 8589934592 bytes of physical memory give 8388608.
    return int64_t(CtlMemoryStatus().TotalPhys / 1024);
  case TCtlSysInteger::MemPhysFree:
    return int64_t(CtlMemoryStatus().AvailPhys / 1024);
  case TCtlSysInteger::MemVirtTotal:
    return int64_t(CtlMemoryStatus().TotalVirtual / 1024);
  case TCtlSysInteger::MemVirtFree:
    return int64_t(CtlMemoryStatus().AvailVirtual / 1024);
  case TCtlSysInteger::MemPageTotal:
    return int64_t(CtlMemoryStatus().TotalPageFile / 1024);
  case TCtlSysInteger::MemPageFree:
    return int64_t(CtlMemoryStatus().AvailPageFile / 1024);
  case TCtlSysInteger::ScreenSaverDelay:
    return 0; // the screen saver belongs to the desktop, which offers no common query
  case TCtlSysInteger::DefaultLanguageID:
    return CtlDefaultLangID();
  case TCtlSysInteger::TimeZoneDiff:
    return CtlTimeZoneBias();
  case TCtlSysInteger::ScreenWidth:
    // Without a GUI application Screen() is null, and width, height and PPI all read 0.
    return screen ? screen->geometry().width() : 0;
  case TCtlSysInteger::ScreenHeight:
    return screen ? screen->geometry().height() : 0;
  case TCtlSysInteger::ScreenPPi:
    return screen ? Round(screen->logicalDotsPerInch()) : 0;
  }
  return 0;
}

// Only the three lock keys are read; PlusAvailable is always true, and every other index,
// including a value outside the enumeration, gives false.
bool TCtlSysInfo::GetBooleanInfo(TCtlSysBoolean index) const {
  switch (index) {
  case TCtlSysBoolean::NumLockState:
    return CtlNumLockOn();
  case TCtlSysBoolean::CapsLockState:
    return CtlCapsLockOn();
  case TCtlSysBoolean::ScrollLockState:
    return CtlScrollLockOn();
  case TCtlSysBoolean::PlusAvailable:
    return true;
  case TCtlSysBoolean::WindowAnimation:
  case TCtlSysBoolean::WarningBeep:
  case TCtlSysBoolean::ScreenSaveActive:
  case TCtlSysBoolean::FontSmoothing:
  case TCtlSysBoolean::DragFullWindows:
  case TCtlSysBoolean::SnapToDefaultButton:
    break; // switches of the Windows desktop; no Linux desktop shares them
  }
  return false;
}

// kLocaleItems is indexed by the enumerator's value, so its 28 entries must stay in the order of
// TCtlSysLocale: LocaleCalendarType takes the first, LocaleShortTimeFormat the last.
QString TCtlSysInfo::GetLocaleString(TCtlSysLocale index) const {
  return CtlLocaleString(QLocale::system(), kLocaleItems[int(index)]);
}

uint8_t TCtlSysInfo::ProcessorNumber() const { return uint8_t(CtlProcessorCount()); }

uint8_t TCtlSysInfo::ColorDepth() const { return CtlColorDepth(); }

int TCtlSysInfo::KeyboardDelay() const { return 0; } // the repeat delay is the window system's own

// Style hints exist only in a GUI application; without one the speed is 0.
int TCtlSysInfo::KeyboardSpeed() const {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
  const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
  // Maps repeats per second linearly onto 0..31 and clamps: 2.5 gives 0, 30 gives 31, and 16 gives
  // 13.5*31/27.5, about 15.2, rounded to 15; anything above 30 stays 31.
  return int(std::clamp<int64_t>(Round((rate - 2.5L) * 31 / 27.5L), 0, 31));
}

// The list is reread on each call and kept in the member, so the returned reference stays valid
// until the next call replaces it; that is why the method is not const.
const QStringList& TCtlSysInfo::Environment() {
  environment_ = CtlEnvironment();
  return environment_;
}

QStringList TCtlSysInfo::AllFonts() const {
  // The font database needs a GUI application; without one the list is empty.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  QStringList families = QFontDatabase::families();
  families.sort();
  return families;
}

// The names come through the replaceable handler, so a test's list is sorted here just like the
// platform's.
QStringList TCtlSysInfo::AllPrinters() const {
  QStringList names = CtlPrinterNames();
  names.sort();
  return names;
}
