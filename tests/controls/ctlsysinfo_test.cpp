// System information: the private temporary folder, the tables of the component
// (processor names, locale items, language ids), the parsing of the memory figures
// and of the keyboard LEDs, and the answers for facilities Linux does not have.
#include "controls/ctlsysin.h"
#include "controls/ctlsysinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(CtlSysInfo, TempPathIsAPrivateFolderEndingWithASeparator) {
  TCtlSysInfo info;
  const QString path = info.TempPath();
  ASSERT_TRUE(path.endsWith(u'/'));
  // Every group and other permission bit of the folder must be clear.
  EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
  // Creating and removing a file proves that the folder exists and is writable.
  QFile file(path + "Temp.bib");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  file.remove();
  EXPECT_EQ(info.TempPath(), path); // one folder for the whole process
}

TEST(CtlSysInfo, FacilitiesLinuxDoesNotHaveReadAsFailedQueries) {
  TCtlSysInfo info;
  // Resource figures with no Linux counterpart read as "0 %", as a failed query would.
  for (TCtlSysString index :
       {TCtlSysString::FreeGdiRes, TCtlSysString::FreeUsrRes, TCtlSysString::FreeSysRes})
    EXPECT_EQ(info.GetStringInfo(index), "0 %");
  // Both registration fields have no source here and give the placeholder "(Unbekannt)".
  EXPECT_EQ(info.GetStringInfo(TCtlSysString::RegisteredCompany), "(Unbekannt)");
  EXPECT_EQ(info.GetStringInfo(TCtlSysString::RegisteredOwner), "(Unbekannt)");
  // PlusAvailable reads true, while the listed desktop settings read false and the screen saver
  // delay reads 0.
  EXPECT_TRUE(info.GetBooleanInfo(TCtlSysBoolean::PlusAvailable));
  for (TCtlSysBoolean index :
       {TCtlSysBoolean::WindowAnimation, TCtlSysBoolean::WarningBeep, TCtlSysBoolean::ScreenSaveActive,
        TCtlSysBoolean::FontSmoothing, TCtlSysBoolean::DragFullWindows, TCtlSysBoolean::SnapToDefaultButton})
    EXPECT_FALSE(info.GetBooleanInfo(index));
  EXPECT_EQ(info.GetIntegerInfo(TCtlSysInteger::ScreenSaverDelay), 0);
}

TEST(CtlSysInfo, QueriesOfThisMachine) {
  TCtlSysInfo info;
  EXPECT_EQ(info.GetStringInfo(TCtlSysString::Platform), "Linux");
  // The version is given as dot-separated text.
  EXPECT_TRUE(info.GetStringInfo(TCtlSysString::VersionWIN).contains(u'.'));
  EXPECT_NE(info.GetStringInfo(TCtlSysString::CurrentUser), "");
  // Memory load is shown as a number followed by " %".
  EXPECT_TRUE(info.GetStringInfo(TCtlSysString::MemoryLoaded).endsWith(" %"));
  EXPECT_GT(info.GetIntegerInfo(TCtlSysInteger::MemPhysTotal), 0);
  // Free physical memory never exceeds the total.
  EXPECT_LE(info.GetIntegerInfo(TCtlSysInteger::MemPhysFree),
            info.GetIntegerInfo(TCtlSysInteger::MemPhysTotal));
  EXPECT_GT(info.GetIntegerInfo(TCtlSysInteger::MemVirtTotal), 2 * 1024 * 1024); // more than 32 bits of bytes
  EXPECT_GE(info.ProcessorNumber(), 1);
}

TEST(CtlSysInfo, EnvironmentIsTheSameListWithFreshContents) {
  TCtlSysInfo info;
  // Environment returns a reference to a list held by the object; the test keeps the list's
  // address.
  const QStringList* first = &info.Environment();
  ASSERT_FALSE(first->contains("KESTRA_SYSINFO_TEST=1"));
  setenv("KESTRA_SYSINFO_TEST", "1", 1);
  const QStringList* second = &info.Environment();
  unsetenv("KESTRA_SYSINFO_TEST");
  // Both calls return the same object, yet the second one shows the variable set in between, so
  // the list is refilled on each call.
  EXPECT_EQ(first, second);
  EXPECT_TRUE(second->contains("KESTRA_SYSINFO_TEST=1"));
}

TEST(CtlSysInfo, AllPrintersAreThePlatformsPrinterNamesSorted) {
  // The platform lookup is replaced by a fixed list, and the old handler is restored afterwards so
  // that later tests see the real printers.
  const TCtlPrinterNamesFn previous = SetCtlPrinterNamesHandler([] {
    return QStringList{"Labor 2", "Buero Farbe", "Labor 10", "Buero"};
  });
  const QStringList printers = TCtlSysInfo().AllPrinters();
  SetCtlPrinterNamesHandler(previous);
  // Sorting follows plain text order, so "Labor 10" comes before "Labor 2".
  EXPECT_EQ(printers, (QStringList{"Buero", "Buero Farbe", "Labor 10", "Labor 2"}));
}

TEST(CtlSysInfo, ProcessorNamesByTypeNumber) {
  struct Case {
    int type;
    const char* name;
  };
  // Known type numbers map to family names; any other number, such as 8664 or 0, comes back as its
  // own digits.
  const Case cases[] = {{386, "Intel 386"},     {486, "Intel 486"},   {586, "Intel Pentium"},
                        {21064, "Alpha 21064"}, {2000, "Mips R2000"}, {3000, "Mips R3000"},
                        {4000, "Mips R4000"},   {8664, "8664"},       {0, "0"}};
  for (const Case& c : cases)
    EXPECT_EQ(CtlProcessorTypeName(c.type), c.name);
}

TEST(CtlSysInfo, MemoryFiguresFromTheKernelTexts) {
  const QByteArray meminfo = "MemTotal:       16000000 kB\nMemFree:         1000000 kB\n"
                             "MemAvailable:    4000000 kB\nCommitLimit:    20000000 kB\n"
                             "Committed_AS:    5000000 kB\n";
  const QByteArray status = "Name:\tkestra\nVmSize:\t  200000 kB\nVmRSS:\t 1000 kB\n";
  // The third argument is taken as the total virtual size; the two texts are read field by field.
  const TCtlMemoryStatus s = CtlMemoryStatusFrom(meminfo, status, 1000000000ull * 1024);
  // TotalPhys is MemTotal converted from kB to bytes; AvailPhys uses MemAvailable, not MemFree.
  EXPECT_EQ(s.TotalPhys, 16000000ull * 1024);
  EXPECT_EQ(s.AvailPhys, 4000000ull * 1024);
  // Load is the used share of physical memory: (16,000,000 − 4,000,000) / 16,000,000 = 75 %.
  EXPECT_EQ(s.MemoryLoad, 75);
  EXPECT_EQ(s.TotalPageFile, 20000000ull * 1024);
  // The page-file total is CommitLimit, and the free part is CommitLimit − Committed_AS:
  // 20,000,000 − 5,000,000 = 15,000,000 kB.
  EXPECT_EQ(s.AvailPageFile, 15000000ull * 1024);
  EXPECT_EQ(s.TotalVirtual, 1000000000ull * 1024);
  // Free virtual space is the given total less the process's VmSize of 200,000 kB.
  EXPECT_EQ(s.AvailVirtual, (1000000000ull - 200000) * 1024);
  // Empty texts and a zero total give a load of 0 and no free virtual space.
  const TCtlMemoryStatus empty = CtlMemoryStatusFrom("", "", 0);
  EXPECT_EQ(empty.MemoryLoad, 0);
  EXPECT_EQ(empty.AvailVirtual, 0u);
}

TEST(CtlSysInfo, LockKeysFromTheKeyboardLeds) {
  QTemporaryDir leds;
  // Creates the folder name with a brightness file in it under the temporary folder, holding the
  // given text.
  auto led = [&](const char* name, const char* brightness) {
    QDir(leds.path()).mkpath(name);
    QFile file(leds.path() + "/" + name + "/brightness");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(brightness);
  };
  led("input3::numlock", "0\n");
  led("input7::numlock", "1\n"); // a second keyboard with Num Lock lit
  led("input3::capslock", "0\n");
  // Num Lock counts as on because one keyboard's LED is lit, even though the other keyboard's LED
  // is off.
  EXPECT_TRUE(CtlLockKeyOn("numlock", leds.path()));
  EXPECT_FALSE(CtlLockKeyOn("capslock", leds.path()));
  // A key with no LED folder reads as off, and so does any key under a root folder that does not
  // exist.
  EXPECT_FALSE(CtlLockKeyOn("scrolllock", leds.path()));
  EXPECT_FALSE(CtlLockKeyOn("numlock", leds.path() + "/missing"));
}

TEST(CtlSysInfo, LocaleItems) {
  struct Case {
    QLocale locale;
    int item;
    const char* value;
  };
  const QLocale de(QLocale::German, QLocale::Germany), us(QLocale::English, QLocale::UnitedStates);
  // Items are numeric codes, and each row gives the text expected for the German or U.S. locale.
  const Case cases[] = {
      {de, 14, ","},     {us, 14, "."},   // decimal separator
      {de, 15, "."},     {us, 15, ","},   // thousands
      {de, 4108, "0"},   {us, 4108, "6"}, // first day of the week: Monday, Sunday
      {de, 13, "0"},     {us, 13, "1"},   // metric, U.S.
      {de, 35, "1"},     {us, 35, "0"},   // 24-hour clock
      {de, 29, "."},     {us, 29, "/"},   // date separator
      {de, 30, ":"},     {de, 20, "€"},       {us, 20, "$"},
      {de, 27, "3"},     {us, 27, "0"}, // "1,10 €", "$1.10"
      {de, 28, "8"},     {us, 28, "0"}, // "-1,10 €", "($1.10)"
      {de, 4112, "1"},   {de, 25, "2"},       {de, 81, "-"},
      {de, 4105, "1"},   {de, 17, "Hallo"},   {de, 12, "Hallo"},
      {de, 16, "Hallo"}, {de, 4109, "Hallo"}, {de, 99, "Hallo"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CtlLocaleString(c.locale, c.item), QString::fromUtf8(c.value))
        << c.locale.name().toStdString() << " item " << c.item;
}

TEST(CtlSysInfo, LanguageIdentifiers) {
  EXPECT_EQ(CtlLangID(QLocale(QLocale::German, QLocale::Germany)), 0x0407);
  EXPECT_EQ(CtlLangID(QLocale(QLocale::English, QLocale::UnitedStates)), 0x0409);
  EXPECT_EQ(CtlLangID(QLocale(QLocale::French, QLocale::France)), 0x040C);
  // The C locale has no language identifier and gives 0.
  EXPECT_EQ(CtlLangID(QLocale::c()), 0);
}

} // namespace
