// The library group files hold the decoders, adders, comparators, memories and
// sources in the palette groups of their kind.
#include "app/bibo.h"
#include "app/library.h"
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(LibraryWordGroups, EachTypeStandsInItsGroup) {
  EnsureApplication();
  RegisterStreamClasses();
  QTemporaryDir dir;
  WriteLibraryGroups(dir.path());
  // EXPECT_EQ compares whole QStringLists, so each file must hold exactly these prototypes in this
  // order, with nothing else.
  const std::pair<const char*, QStringList> groups[] = {
      {"dekoder.bib", {"TBTBCDDekoder", "TBTSeg7Decoder", "TBTAdressdekoder", "TBTBustreiber"}},
      {"arithm.bib", {"TBTADD2", "TBTADD4", "TBTADD8", "TBTVGL4", "TBTVGL8"}},
      {"ramrom.bib", {"TBTRAM", "TBTROM"}},
  };
  auto classesOf = [&](const char* file) {
    TBibo bibo;
    // The header hook stores the version that ReadLibraryHeader returns in the bibo's FileVersion.
    bibo.OnReadHeader = [](TBibo& b, TStream&, TReader& r) { b.FileVersion = ReadLibraryHeader(r); };
    bibo.LoadGroup(dir.filePath(QLatin1String(file)));
    QStringList classes;
    // Each prototype is listed by its ClassName, in the order Prototype(i) returns them.
    for (int i = 0; i < bibo.Count(); ++i)
      classes << bibo.Prototype(i)->ClassName();
    return classes;
  };
  for (const auto& [file, classes] : groups)
    EXPECT_EQ(classesOf(file), classes) << file;
  // diverses.bib is only checked for containing these three types, so its other entries and their
  // order are free.
  const QStringList misc = classesOf("diverses.bib");
  for (const char* type : {"TBTMasse", "TBTVcc", "TBTStop"})
    EXPECT_TRUE(misc.contains(QLatin1String(type))) << type;
}

} // namespace
