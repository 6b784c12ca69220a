// System queries on Linux: /proc for memory, uname for the kernel, the keyboard
// LEDs for the lock keys, Qt for screen, locale and time zone. Nothing here
// changes a setting of the system.
#include "controls/ctlsysin.h"

#include "platform/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QScreen>
#include <QSysInfo>
#include <QTimeZone>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

extern char** environ;

namespace {

QByteArray ReadProcFile(const char* path) {
  QFile file(QString::fromLatin1(path));
  // An unreadable file gives empty text, for which every ProcValue is 0.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of "Key:   123 kB" in a /proc text, in bytes; 0 when missing.
uint64_t ProcValue(const QByteArray& text, const QByteArray& key) {
  for (const QByteArray& line : text.split('\n')) {
    // The colon ends the key, so "MemTotal" does not match a longer key that starts the same way.
    if (!line.startsWith(key + ':')) continue;
    const QList<QByteArray> parts = line.mid(key.size() + 1).simplified().split(' ');
    const uint64_t value = parts.value(0).toULongLong();
    // For "MemTotal:   16384 kB" the parts are "16384" and "kB", giving 16777216; a value without
    // the unit is returned as it stands.
    return parts.value(1) == "kB" ? value * 1024 : value;
  }
  return 0;
}

// The release numbers of the running kernel.
int ReleasePart(int index) {
  utsname name{};
  if (uname(&name) != 0) return 0;
  // For a release such as "6.1.0-13-amd64" the parts are "6", "1" and "0-13-amd64", and only the
  // leading digits count, here 0; a missing part or a failed uname gives 0.
  const QStringList parts = QString::fromLatin1(name.release).split(u'.');
  QString part = parts.value(index);
  qsizetype digits = 0;
  while (digits < part.size() && part[digits].isDigit())
    ++digits;
  return part.left(digits).toInt();
}

// Where the currency symbol and the minus sign stand: the formatted value with the
// symbol as '$', the number as "1.1" and the minus as '-'.
QString CurrencyPattern(const QLocale& locale, double value) {
  // A locale that writes "1,10 €" gives "1,10 $" here and "1.1 $" at the end. Non-breaking and
  // narrow spaces become plain blanks so they match the patterns.
  QString text = locale.toCurrencyString(value);
  text.replace(locale.currencySymbol(), QStringLiteral("$"));
  text.replace(locale.negativeSign(), QStringLiteral("-"));
  text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
  qsizetype first = -1, last = -1;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i].isDigit()) {
      if (first < 0) first = i;
      last = i;
    }
  // Everything from the first to the last digit, the decimal separator included, becomes "1.1", so
  // neither the separator nor the number of decimals matters.
  if (first >= 0) text.replace(first, last - first + 1, QStringLiteral("1.1"));
  return text;
}

int PatternIndex(const QString& pattern, std::initializer_list<const char*> patterns) {
  int i = 0;
  for (const char* p : patterns) {
    // The position in the list is the format number returned; -1 when none matches.
    if (pattern == QLatin1String(p)) return i;
    ++i;
  }
  return -1;
}

QString Separator(const QString& format) {
  for (QChar c : format)
    if (!c.isLetter() && c != u'\'' && c != u' ') return QString(c);
  return {};
}

} // namespace

TCtlMemoryStatus CtlMemoryStatusFrom(const QByteArray& meminfo, const QByteArray& processStatus,
                                     uint64_t addressSpace) {
  TCtlMemoryStatus s;
  s.TotalPhys = ProcValue(meminfo, "MemTotal");
  s.AvailPhys = ProcValue(meminfo, "MemAvailable");
  // MemoryLoad is the used share in percent: 8 GiB total with 2 GiB available gives 75.
  if (s.TotalPhys) s.MemoryLoad = int((s.TotalPhys - std::min(s.AvailPhys, s.TotalPhys)) * 100 / s.TotalPhys);
  s.TotalPageFile = ProcValue(meminfo, "CommitLimit");
  // The subtractions are clamped with min, so when usage exceeds the limit the unsigned result
  // becomes 0 instead of wrapping.
  s.AvailPageFile = s.TotalPageFile - std::min(ProcValue(meminfo, "Committed_AS"), s.TotalPageFile);
  s.TotalVirtual = addressSpace;
  s.AvailVirtual = addressSpace - std::min(ProcValue(processStatus, "VmSize"), addressSpace);
  return s;
}

TCtlMemoryStatus CtlMemoryStatus() {
  // The address space is the limit set for the process, else the user half of the
  // architecture's (47 bits on 64-bit Linux, 3 GB on 32-bit).
  uint64_t space = sizeof(void*) == 8 ? uint64_t(1) << 47 : uint64_t(3) << 30;
  rlimit limit{};
  // An RLIMIT_AS limit set for the process replaces the default.
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) space = limit.rlim_cur;
  // CtlMemoryStatusFrom takes the texts and the address space as arguments, so the parsing works
  // on any such text.
  return CtlMemoryStatusFrom(ReadProcFile("/proc/meminfo"), ReadProcFile("/proc/self/status"), space);
}

uint8_t CtlColorDepth() {
  // The cast checks that a GUI application exists; with a QCoreApplication only, or no
  // application, the depth is 0.
  const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                              ? QGuiApplication::primaryScreen()
                              : nullptr;
  return screen ? uint8_t(screen->depth()) : 0;
}

bool CtlLockKeyOn(const QString& name, const QString& ledsDir) {
  const QDir dir(ledsDir);
  // LED directories carry the key name after "::", such as "input3::capslock"; any one of them lit
  // counts, and a missing directory gives false.
  for (const QString& led :
       dir.entryList({QStringLiteral("*::") + name}, QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile brightness(dir.filePath(led + QStringLiteral("/brightness")));
    if (brightness.open(QIODevice::ReadOnly) && brightness.readAll().trimmed().toInt() > 0) return true;
  }
  return false;
}

bool CtlNumLockOn() { return CtlLockKeyOn(QStringLiteral("numlock"), QStringLiteral("/sys/class/leds")); }
bool CtlCapsLockOn() { return CtlLockKeyOn(QStringLiteral("capslock"), QStringLiteral("/sys/class/leds")); }
bool CtlScrollLockOn() {
  return CtlLockKeyOn(QStringLiteral("scrolllock"), QStringLiteral("/sys/class/leds"));
}

int CtlMajorVersion() { return ReleasePart(0); }
int CtlMinorVersion() { return ReleasePart(1); }
// Only the low 16 bits of the third release part are kept.
int CtlBuildNumber() { return ReleasePart(2) & 0xFFFF; }
// The kernel's major and minor release, such as "6.1".
QString CtlWindowsVersion() { return QStringLiteral("%1.%2").arg(CtlMajorVersion()).arg(CtlMinorVersion()); }

QString CtlPlatformName() {
  utsname name{};
  return uname(&name) == 0 ? QString::fromLatin1(name.sysname) : QString();
}

// The processors online now; sysconf gives -1 when it fails.
int CtlProcessorCount() { return int(sysconf(_SC_NPROCESSORS_ONLN)); }

int CtlProcessorTypeNumber() {
  const QString arch = QSysInfo::currentCpuArchitecture();
  // Only these two architectures have a number; any other gives 0, and CtlProcessorType then shows
  // the architecture name.
  if (arch == u"x86_64") return 8664;
  if (arch == u"i386") return 586;
  return 0;
}

QString CtlProcessorTypeName(int type) {
  switch (type) {
  case 386:
    return QStringLiteral("Intel 386");
  case 486:
    return QStringLiteral("Intel 486");
  case 586:
    return QStringLiteral("Intel Pentium");
  case 21064:
    return QStringLiteral("Alpha 21064");
  case 2000:
  case 3000:
  case 4000:
    return QStringLiteral("Mips R%1").arg(type);
  default:
    return QString::number(type);
  }
}

QString CtlProcessorType() {
  const int type = CtlProcessorTypeNumber();
  return type ? CtlProcessorTypeName(type) : QSysInfo::currentCpuArchitecture();
}

QString CtlTempPath() { return PrivateTempDir(); }

namespace {

TCtlPrinterNamesFn& PrinterNames() {
  static TCtlPrinterNamesFn handler;
  return handler;
}

} // namespace

QStringList CtlPrinterNames() {
  // A handler set by SetCtlPrinterNamesHandler replaces the Qt query; while none is set, Qt is
  // asked.
  return PrinterNames() ? PrinterNames()() : QPrinterInfo::availablePrinterNames();
}

TCtlPrinterNamesFn SetCtlPrinterNamesHandler(TCtlPrinterNamesFn handler) {
  // Moving out leaves the slot empty before the new handler goes in; the old one is returned so
  // the caller can put it back.
  TCtlPrinterNamesFn previous = std::move(PrinterNames());
  PrinterNames() = std::move(handler);
  return previous;
}

QStringList CtlEnvironment() {
  QStringList list;
  // environ ends with a null pointer; each entry keeps its NAME=value form.
  for (char** entry = environ; entry && *entry; ++entry)
    list << QString::fromLocal8Bit(*entry);
  return list;
}

QString CtlComputerName() { return QSysInfo::machineHostName(); }

QString CtlUserName() {
  // The name belongs to the effective user; with no passwd entry the result is empty.
  if (const passwd* user = getpwuid(geteuid())) return QString::fromLocal8Bit(user->pw_name);
  return {};
}

uint16_t CtlLangID(const QLocale& locale) {
  // Primary language identifiers, with the default sub-language (1).
  struct Entry {
    QLocale::Language language;
    uint16_t primary;
  };
  static constexpr Entry kLanguages[] = {
      {QLocale::Arabic, 0x01},     {QLocale::Bulgarian, 0x02},       {QLocale::Catalan, 0x03},
      {QLocale::Chinese, 0x04},    {QLocale::Czech, 0x05},           {QLocale::Danish, 0x06},
      {QLocale::German, 0x07},     {QLocale::Greek, 0x08},           {QLocale::English, 0x09},
      {QLocale::Spanish, 0x0A},    {QLocale::Finnish, 0x0B},         {QLocale::French, 0x0C},
      {QLocale::Hebrew, 0x0D},     {QLocale::Hungarian, 0x0E},       {QLocale::Icelandic, 0x0F},
      {QLocale::Italian, 0x10},    {QLocale::Japanese, 0x11},        {QLocale::Korean, 0x12},
      {QLocale::Dutch, 0x13},      {QLocale::NorwegianBokmal, 0x14}, {QLocale::Polish, 0x15},
      {QLocale::Portuguese, 0x16}, {QLocale::Romanian, 0x18},        {QLocale::Russian, 0x19},
      {QLocale::Croatian, 0x1A},   {QLocale::Slovak, 0x1B},          {QLocale::Swedish, 0x1D},
      {QLocale::Turkish, 0x1F},
  };
  for (const Entry& e : kLanguages)
    if (e.language == locale.language()) return uint16_t(e.primary | 1 << 10);
  return 0;
}

uint16_t CtlDefaultLangID() { return CtlLangID(QLocale::system()); }

QString CtlTimeZoneName() {
  // This is the standard-time name, even while daylight saving time is in effect.
  return QTimeZone::systemTimeZone().displayName(QTimeZone::StandardTime, QTimeZone::LongName);
}

int CtlTimeZoneBias() {
  // The result is the minutes to add to local standard time to get UTC: an offset of +3600 seconds
  // gives -60.
  return -QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTimeUtc()) / 60;
}

QString CtlLocaleString(const QLocale& locale, int item) {
  switch (item) {
  case 4105: // calendar type: Gregorian
    return QStringLiteral("1");
  case 25: { // currency digits
    const QString text = locale.toCurrencyString(1.0);
    // The digits after the last decimal point of 1.0 in currency form are counted: "$1.00" gives
    // 2, and a text without the locale's decimal point gives 0.
    const qsizetype point = text.lastIndexOf(locale.decimalPoint());
    int digits = 0;
    for (qsizetype i = point + 1; point >= 0 && i < text.size() && text[i].isDigit(); ++i)
      ++digits;
    return QString::number(digits);
  }
  case 27: { // positive currency format
    // The list index is the code returned; a pattern not in the list gives the same text as the
    // default case.
    const int i = PatternIndex(CurrencyPattern(locale, 1.1), {"$1.1", "1.1$", "$ 1.1", "1.1 $"});
    return i < 0 ? QStringLiteral("Hallo") : QString::number(i);
  }
  case 28: { // negative currency format
    const int i =
        PatternIndex(CurrencyPattern(locale, -1.1),
                     {"($1.1)", "-$1.1", "$-1.1", "$1.1-", "(1.1$)", "-1.1$", "1.1-$", "1.1$-", "-1.1 $",
                      "-$ 1.1", "1.1 $-", "$ 1.1-", "$ -1.1", "1.1- $", "($ 1.1)", "(1.1 $)"});
    return i < 0 ? QStringLiteral("Hallo") : QString::number(i);
  }
  case 4108: // first day of the week, 0 = Monday
    // Qt counts Monday as 1 and Sunday as 7, so Monday gives 0 and Sunday 6.
    return QString::number(int(locale.firstDayOfWeek()) - 1);
  case 18: // leading zero: numbers are always written with one
    return QStringLiteral("1");
  case 13: // 0 metric, 1 U.S.
    return locale.measurementSystem() == QLocale::MetricSystem ? QStringLiteral("0") : QStringLiteral("1");
  case 4112: { // negative number format
    QString text = locale.toString(-1.5);
    text.replace(locale.negativeSign(), QStringLiteral("-"));
    // A locale writing "-1.5" yields "-1.1", index 1.
    text.replace(locale.toString(1.5), QStringLiteral("1.1"));
    const int i = PatternIndex(text, {"(1.1)", "-1.1", "- 1.1", "1.1-", "1.1 -"});
    return i < 0 ? QStringLiteral("Hallo") : QString::number(i);
  }
  case 35: // 1 for the 24-hour clock
    // Only an 'H' in the short time format counts as the 24-hour clock; a format with only
    // lowercase 'h' gives 0.
    return locale.timeFormat(QLocale::ShortFormat).contains(u'H') ? QStringLiteral("1") : QStringLiteral("0");
  case 40:
    return locale.amText();
  case 41:
    return locale.pmText();
  case 20:
    return locale.currencySymbol();
  case 29:
    return Separator(locale.dateFormat(QLocale::ShortFormat));
  case 14:
  case 22:
    return locale.decimalPoint();
  case 32:
    return locale.dateFormat(QLocale::LongFormat);
  case 15:
  case 23:
    return locale.groupSeparator();
  case 81:
    return locale.negativeSign();
  case 80:
    return locale.positiveSign();
  case 31:
    return locale.dateFormat(QLocale::ShortFormat);
  case 30:
    return Separator(locale.timeFormat(QLocale::ShortFormat));
  case 4099:
    return locale.timeFormat(QLocale::ShortFormat);
  default: // digits, first week of the year, grouping, list separator: Qt does not tell them
    return QStringLiteral("Hallo");
  }
}
