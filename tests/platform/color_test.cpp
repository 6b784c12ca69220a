// Stored colour numbers to QColor and back; system colours through the palette.
#include "dark_palette.h"
#include "platform/color.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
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

// Black on a system colour stands for the palette's text there, a system text
// colour on a fixed colour for its classic value; each only where the desktop
// turned the pair around. Other colours stay as chosen.
TEST(Color, InkFollowsTheSurfaceOnlyWhereTheDesktopTurnedItAround) {
  EnsureApplication();
  const QColor white(Qt::white), black(Qt::black);
  const QColor grey(0x80, 0x80, 0x80); // the dark palette's disabled text
  struct Case {
    TColor ink, surface;
    QPalette::ColorGroup group;
    QColor dark; // on the light palette each is drawn as stored
  };
  const Case cases[] = {
      {clBlack, clBtnFace, QPalette::Active, white},
      {clBlack, clBtnShadow, QPalette::Active, white},
      {clBlack, clWindow, QPalette::Active, white},
      {clBlack, clBtnFace, QPalette::Disabled, grey},
      {clWhite, clBtnFace, QPalette::Active, white},
      {clBlack, cl3DDkShadow, QPalette::Active, black}, // this desktop's shadow is light
      {clBlack, clSilver, QPalette::Active, black},     // a fixed surface
      {clRed, clBtnFace, QPalette::Active, QColor(Qt::red)},
      {RGB(1, 1, 1), clBtnFace, QPalette::Active, QColor(1, 1, 1)},
      {clWindowText, RGB(0xA0, 0xA0, 0xA0), QPalette::Active, black},
      {clWindowText, clNavy, QPalette::Active, white},
      {clWindowText, clBtnFace, QPalette::Active, white},
      {clGrayText, RGB(0xA0, 0xA0, 0xA0), QPalette::Active, grey}, // disabled text stays faint
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.ink << " on " << c.surface << " in group " << c.group);
    {
      const PaletteScope dark(DarkPalette());
      EXPECT_EQ(InkOn(c.ink, c.surface, c.group).name(), c.dark.name());
    }
    EXPECT_EQ(InkOn(c.ink, c.surface, c.group), ToQColor(c.ink));
  }
}

// A colour the program gives for a light face reads where the desktop made the
// face dark: lighter in its own hue, no further than it needs; elsewhere, and on
// the light desktop, it is drawn as given.
TEST(Color, GivenColoursReadWhereTheDesktopTurnedTheFaceDark) {
  EnsureApplication();
  struct Case {
    TColor ink, surface;
    double contrast;
    bool lighter; // on the dark palette
  };
  const Case cases[] = {
      {clMaroon, clBtnShadow, TextContrast, true}, // the alarm line on its clock
      {clNavy, clBtnFace, SymbolContrast, true},
      {clMaroon, clSilver, TextContrast, false},            // a fixed face
      {RGB(255, 160, 160), clBtnFace, TextContrast, false}, // reads as it is
      {clBtnShadow, clBtnShadow, TextContrast, false},      // follows with its face
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.ink << " on " << c.surface);
    const QColor given = ToQColor(c.ink);
    EXPECT_EQ(ReadableInkOn(c.ink, c.surface, c.contrast), given);
    const PaletteScope dark(DarkPalette());
    const QColor drawn = ReadableInkOn(c.ink, c.surface, c.contrast), face = ToQColor(c.surface);
    if (!c.lighter) {
      EXPECT_EQ(drawn, ToQColor(c.ink));
      continue;
    }
    EXPECT_GE(ContrastRatio(drawn, face), c.contrast) << qPrintable(drawn.name());
    EXPECT_LT(ContrastRatio(drawn, face), c.contrast + 0.5) << qPrintable(drawn.name());
    EXPECT_EQ(drawn.hslHue(), given.hslHue());
  }
  // Black takes the desktop's text colour, as InkOn gives it.
  const PaletteScope dark(DarkPalette());
  EXPECT_EQ(ReadableInkOn(clBlack, clBtnShadow, TextContrast), InkOn(clBlack, clBtnShadow));
}

TEST(Color, GlyphsTakeTheInkOfTheDesktopOfTheMoment) {
  EnsureApplication();
  QImage glyph(8, 8, QImage::Format_ARGB32);
  glyph.fill(Qt::transparent);
  glyph.setPixel(1, 1, qRgb(0, 0, 0));
  glyph.setPixel(2, 2, qRgba(0, 0, 0, 128)); // the edge of a smooth line
  glyph.setPixel(3, 3, qRgb(255, 0, 0));
  glyph.setPixel(7, 1, qRgb(0, 0, 0xC0)); // the blue of a line tool
  glyph.setPixel(1, 7, qRgb(0, 0xC0, 0)); // a green that reads as it is
  for (int y = 4; y <= 6; ++y)            // a white lens with a black sign on it
    for (int x = 4; x <= 6; ++x)
      glyph.setPixel(x, y, x == 5 && y == 5 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  const QIcon icon = GlyphIcon(glyph, clBtnFace);
  const auto picture = [&icon](QIcon::Mode mode) {
    return icon.pixmap(8, mode).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  const auto pixel = [&picture](QIcon::Mode mode, int at) { return picture(mode).pixel(at, at); };

  // The light desktop shows the glyph as it is, and greys it as it greys any icon.
  EXPECT_EQ(picture(QIcon::Normal), glyph);
  const QIcon plain(QPixmap::fromImage(glyph));
  EXPECT_EQ(picture(QIcon::Disabled),
            plain.pixmap(8, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32));

  const PaletteScope dark(DarkPalette());
  EXPECT_EQ(pixel(QIcon::Normal, 1), qRgb(255, 255, 255));
  EXPECT_EQ(qAlpha(pixel(QIcon::Normal, 2)), 128);
  // Colours too dark for the face go lighter in their own hue, as far as a symbol needs.
  const QColor face = ToQColor(clBtnFace);
  for (const QPoint at : {QPoint(3, 3), QPoint(7, 1)}) {
    const QColor was = glyph.pixelColor(at), now = picture(QIcon::Normal).pixelColor(at);
    SCOPED_TRACE(was.name().toStdString());
    EXPECT_GE(ContrastRatio(now, face), 3.0);
    EXPECT_LT(ContrastRatio(now, face), 3.5);
    EXPECT_EQ(now.hslHue(), was.hslHue());
  }
  EXPECT_EQ(picture(QIcon::Normal).pixel(1, 7), qRgb(0, 0xC0, 0));
  EXPECT_EQ(pixel(QIcon::Normal, 5), qRgb(0, 0, 0)); // black on the glyph's own white stays
  EXPECT_EQ(pixel(QIcon::Disabled, 1), qRgb(0x80, 0x80, 0x80));
}
