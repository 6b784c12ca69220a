// Stored colour numbers to QColor and back; system colours through the palette.
#include "platform/color.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <cstdio>
#include <cstdlib>

TEST(Color, PlainColoursMapDirectly) {
  struct Case {
    TColor color;
    QColor qt;
  };
  const Case cases[] = {
      {clBlack, QColor(0, 0, 0)},
      {clRed, QColor(255, 0, 0)},
      {clNavy, QColor(0, 0, 128)},
      {RGB(1, 2, 3), QColor(1, 2, 3)},
      {TColor(0x00336699), QColor(0x99, 0x66, 0x33)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.color);
    EXPECT_EQ(ToQColor(c.color), c.qt);
    EXPECT_EQ(FromQColor(c.qt), c.color);
    EXPECT_EQ(ColorToRGB(c.color), c.color);
  }
  EXPECT_EQ(FromQColor(QColor::fromHsv(0, 255, 255)), clRed); // from any colour model
}

// How many system colours read otherwise than the Windows scheme without an
// application object (100 more when there is one).
int WrongSystemColoursWithoutApplication() {
  struct Case {
    TColor color;
    TColor rgb;
  };
  const Case cases[] = {
      {clBtnFace, RGB(240, 240, 240)},   {clWindow, clWhite},
      {clWindowText, clBlack},           {clHighlight, RGB(0, 120, 215)},
      {clInfoBk, RGB(255, 255, 225)},    {clGrayText, RGB(109, 109, 109)},
      {clBtnShadow, RGB(160, 160, 160)}, {clSystemColor | 99, clBlack}, // an unknown index reads black
  };
  int wrong = QCoreApplication::instance() ? 100 : 0;
  for (const Case& c : cases) {
    const TColor read = FromQColor(ToQColor(c.color));
    const TColor rgb = ColorToRGB(c.color);
    if (read == c.rgb && rgb == c.rgb) continue;
    std::fprintf(stderr, "system colour %u reads %06x and %06x, not %06x\n", unsigned(c.color & 0xFF),
                 unsigned(read), unsigned(rgb), unsigned(c.rgb));
    ++wrong;
  }
  return wrong;
}

// Runs in a process of its own: the whole program runs in one process, and the
// other tests leave an application object behind.
TEST(Color, SystemColoursWithoutApplicationUseTheWindowsScheme) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(WrongSystemColoursWithoutApplication()), ::testing::ExitedWithCode(0), "");
}

TEST(Color, SystemColoursFollowTheApplicationPalette) {
  EnsureApplication();
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) GTEST_SKIP() << "no GUI application";

  const QPalette saved = QGuiApplication::palette();
  QPalette palette = saved;
  palette.setColor(QPalette::Button, QColor(1, 2, 3));
  palette.setColor(QPalette::Base, QColor(4, 5, 6));
  palette.setColor(QPalette::Highlight, QColor(7, 8, 9));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(10, 11, 12));
  palette.setColor(QPalette::ToolTipBase, QColor(13, 14, 15));
  QGuiApplication::setPalette(palette);

  struct Case {
    TColor color;
    TColor rgb;
  };
  const Case cases[] = {
      {clBtnFace, RGB(1, 2, 3)},
      {clWindow, RGB(4, 5, 6)},
      {clHighlight, RGB(7, 8, 9)},
      {clGrayText, RGB(10, 11, 12)},
      {clInfoBk, RGB(13, 14, 15)},
      {clInactiveBorder, RGB(244, 247, 252)}, // no palette counterpart: the fixed colour
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.color & 0xFF);
    EXPECT_EQ(ColorToRGB(c.color), c.rgb);
  }
  QGuiApplication::setPalette(saved);
}
