// The library group files of the flip-flop, counter, register, shift register
// and multiplexer kinds hold every type of their kind, in palette order.
#include "app/bibo.h"
#include "app/library.h"
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Loads one group file and returns the class names of its prototypes in the order the file holds
// them.
QStringList GroupClasses(const QString& file) {
  TBibo bibo;
  // The header hook stores the file's version in the group before the prototypes are read.
  bibo.OnReadHeader = [](TBibo& b, TStream&, TReader& r) { b.FileVersion = ReadLibraryHeader(r); };
  bibo.LoadGroup(file);
  QStringList names;
  for (int i = 0; i < bibo.Count(); ++i)
    names << bibo.Prototype(i)->ClassName();
  return names;
}

TEST(LibraryLogicGroups, GroupFilesHoldEveryTypeOfTheirKind) {
  EnsureApplication();
  RegisterStreamClasses();
  QTemporaryDir dir;
  // The group files are written fresh into a temporary folder, and the returned list names each
  // file written.
  const QStringList written = WriteLibraryGroups(dir.path());
  const std::pair<const char*, const char*> groups[] = {
      {"flipflop.bib", "TBTRSFF TBTRSFFZ TBTRSFFF TBTJKFF TBTDFFZ TBTDFFF"},
      {"zaehler.bib", "TBTCNT4 TBTCNT8 TBTCNT16 TBTCNT4D TBTCNTL TBTCNTL8 TBTCNTL16 TBTCNTLD"},
      {"register.bib", "TBTREG2 TBTREG4 TBTREG8 TBTREG16 TBTREG2_T TBTREG4_T TBTREG8_T TBTREG16_T"},
      {"schieber.bib", "TBTSREG TBTSREG8 TBTSREG16 TBTSREGL TBTSREGL8 TBTSREGL16"},
      {"mux.bib", "TBTMUX2 TBTMUX4 TBTMUX8 TBTMUX16 TBTDMUX2 TBTDMUX4 TBTDMUX8 TBTDMUX16"},
  };
  // The expected classes are a space-separated list in palette order, compared whole, so an extra,
  // missing or moved type fails.
  for (const auto& [file, classes] : groups) {
    ASSERT_TRUE(written.contains(QLatin1String(file))) << file;
    EXPECT_EQ(GroupClasses(dir.filePath(QLatin1String(file))).join(' '), QLatin1String(classes)) << file;
  }
  // For analog.bib only the two analogue multiplexer types are required; the rest of that group is
  // not checked.
  const QStringList names = GroupClasses(dir.filePath(QStringLiteral("analog.bib")));
  EXPECT_TRUE(names.contains(QStringLiteral("TBTAnalogMux")));
  EXPECT_TRUE(names.contains(QStringLiteral("TBTAnalogDemux")));
}

} // namespace
