// The library's small routines: rectangle fitting and turning, MulDiv rounding,
// blanks and trimming, separators, folders and path shortening, and its texts.
#include "controls/ctlutils.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(CtlUtils, MulDivRoundsHalvesAwayFromZero) {
  struct Case {
    int a, b, c, result;
  };
  // Results are a*b/c rounded to the nearest integer, with halves going away from zero; -1 comes
  // back when the divisor is 0 or the result leaves int range, as 0x40000000 * 8 = 2^33 does.
  const Case cases[] = {
      {1, 5, 2, 3},   // 2.5 up
      {-1, 5, 2, -3}, // -2.5 away from zero
      {1, 4, 3, 1},   // 1.33
      {2, 5, 3, 3},   // 3.33
      {1, 5, -2, -3}, // negative divisor
      {7, 0, 3, 0},
      {1, 1, 0, -1},                    // no divisor
      {0x40000000, 8, 1, -1},           // out of range
      {100000, 100000, 100000, 100000}, // the product needs 64 bits
  };
  for (const Case& c : cases)
    EXPECT_EQ(CtlMulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(CtlUtils, FitRectAspectKeepsTheRatioAtTheTargetCorner) {
  struct Case {
    TRect source, target, result;
  };
  // The source is scaled by the smaller of the width and height ratios and placed at the target's
  // top-left corner: 40×20 fitted into 20×20 scales by 0.5 to 20×10, giving (10, 10, 30, 20).
  const Case cases[] = {
      {{0, 0, 40, 20}, {10, 10, 30, 30}, {10, 10, 30, 20}},
      {{0, 0, 20, 40}, {0, 0, 100, 50}, {0, 0, 25, 50}},
      {{5, 5, 15, 15}, {0, 0, 7, 9}, {0, 0, 7, 7}},
      {{0, 0, 0, 10}, {3, 4, 30, 40}, {3, 4, 3, 4}}, // an empty source fits as nothing
  };
  for (const Case& c : cases) {
    TRect result;
    CtlFitRectAspect(c.source, c.target, result);
    EXPECT_EQ(result, c.result);
  }
}

TEST(CtlUtils, RotatedBoundsOfTurnedRectangles) {
  struct Case {
    TRect rect;
    int angle;
    TRect result;
  };
  // The bounds of a turned rectangle are moved to the origin; at 45° a 40×20 box spans (40 + 20) ×
  // cos 45° ≈ 42.4, giving 42, in both directions.
  const Case cases[] = {
      {{5, 5, 45, 25}, 0, {5, 5, 45, 25}}, // unturned: unchanged, not moved
      {{0, 0, 40, 20}, 90, {0, 0, 20, 40}},
      {{10, 10, 50, 30}, 180, {0, 0, 40, 20}},
      {{0, 0, 40, 20}, 45, {0, 0, 42, 42}},
  };
  for (const Case& c : cases) {
    TRect r = c.rect;
    CtlRotatedBounds(r, c.angle);
    EXPECT_EQ(r, c.result) << c.angle;
  }
}

TEST(CtlUtils, MinimaAndMaxima) {
  const int values[] = {3, -7, 12, 0};
  EXPECT_EQ(CtlMaxInt(values), 12);
  EXPECT_EQ(CtlMinInt(values), -7);
  // An empty list gives 0.
  EXPECT_EQ(CtlMaxInt({}), 0);
  const Extended floats[] = {2.5L, -0.25L, 7};
  EXPECT_EQ(CtlMinExtended(floats), -0.25L);
}

TEST(CtlUtils, StringsAndSeparators) {
  EXPECT_TRUE(CtlIsBlank(""));
  EXPECT_TRUE(CtlIsBlank("   "));
  EXPECT_FALSE(CtlIsBlank(" x "));
  // Only spaces count as blanks; a tab does not.
  EXPECT_FALSE(CtlIsBlank("\t"));
  EXPECT_EQ(CtlFillString(3, u'-'), "---");
  EXPECT_EQ(CtlFillString(0, u'-'), "");
  // Counts of zero or below give an empty string.
  EXPECT_EQ(CtlFillString(-2, u'-'), "");
  // Trimming drops leading and trailing whitespace and control characters such as \x01.
  EXPECT_EQ(CtlTrim(" \t\r\nab c\x01 "), "ab c");

  struct Case {
    const char* path;
    const char* added;
    const char* removed;
  };
  // Adding turns "" into "/"; removing strips one trailing slash, so "/" becomes empty.
  const Case cases[] = {
      {"", "/", ""},
      {"/", "/", ""},
      {"  ", "  /", "  "},
      {"/home/a", "/home/a/", "/home/a"},
      {"/home/a/", "/home/a/", "/home/a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CtlAddBackslash(c.path), c.added) << c.path;
    EXPECT_EQ(CtlRemoveBackslash(c.path), c.removed) << c.path;
  }
}

TEST(CtlUtils, FoldersByPrefix) {
  EXPECT_TRUE(CtlProgramFolder().endsWith(u'/'));
  EXPECT_TRUE(QDir(CtlProgramFolder()).exists());
  // The fixed prefix has no folder and gives an empty string even when a separator is asked for.
  EXPECT_EQ(CtlGetFolder(ppFixed, true), "");
  EXPECT_EQ(CtlGetFolder(ppProgram, false) + u'/', CtlProgramFolder());
  // For these prefixes, the boolean chooses whether a trailing separator is added.
  for (TCtlPathPrefix prefix : {ppWindows, ppSystem}) {
    EXPECT_TRUE(CtlGetFolder(prefix, true).endsWith(u'/'));
    EXPECT_FALSE(CtlGetFolder(prefix, false).endsWith(u'/'));
    EXPECT_FALSE(CtlGetFolder(prefix, false).isEmpty());
  }
  EXPECT_TRUE(QDir(CtlSystemFolder()).exists());
}

TEST(CtlUtils, ShortenPathStepsFolderByFolder) {
  QString folder = "/A/B/C/";
  const char* steps[] = {"/.../B/C/", "/.../C/", "/.../", "/"};
  for (const char* expected : steps) {
    // Each step replaces the first remaining folder name with "..."; once no folder is left, the
    // "..." goes too, leaving "/".
    CtlShortenPathStep(folder);
    EXPECT_EQ(folder, expected);
  }
  folder = "/";
  CtlShortenPathStep(folder);
  EXPECT_EQ(folder, "");
  // A text without any separator has nothing to shorten and is emptied.
  folder = "abc";
  CtlShortenPathStep(folder);
  EXPECT_EQ(folder, "");
}

TEST(CtlUtils, ShortenPathKeepsTheFileName) {
  struct Case {
    int maxLength;
    const char* result;
  };
  const char* path = "/home/user/projects/counter.kes";
  // The path is 31 characters long. Folders are replaced from the left until the result fits: at
  // 30 "home" goes, at 25 "user" goes as well, at 17 all folders go, and at 15 the leading slash
  // goes too. The file name is never cut, even when it is longer than the limit, as at 5.
  const Case cases[] = {
      {100, "/home/user/projects/counter.kes"},
      {31, "/home/user/projects/counter.kes"},
      {30, "/.../user/projects/counter.kes"},
      {25, "/.../projects/counter.kes"},
      {17, "/.../counter.kes"},
      {15, ".../counter.kes"},
      {5, "counter.kes"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CtlShortenPath(path, c.maxLength), c.result) << c.maxLength;
  EXPECT_EQ(CtlShortenPath("counter.kes", 3), "counter.kes");
}

TEST(CtlUtils, TextTable) {
  EXPECT_EQ(CtlLoadStr(SCtlInsert), "&Insert");
  EXPECT_EQ(CtlLoadStr(SCtlSelectAll), "Select all");
  EXPECT_EQ(CtlLoadStr(SCtlIntervalNotCompatible), "Interval not compatible with MinInterval property!");
  EXPECT_EQ(CtlLoadStr(SCtlNext), "Ne&xt >");
  EXPECT_EQ(CtlLoadStr(SCtlBack), "< &Back");
  EXPECT_EQ(CtlLoadStr(SCtlCancel), "Cancel");
  EXPECT_EQ(int(SCtlDelete), 65293);
  EXPECT_EQ(int(SCtlClose), 65267);
}

} // namespace
