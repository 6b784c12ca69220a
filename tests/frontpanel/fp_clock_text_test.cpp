// The clock faces at their default sizes show their texts whole: the line of
// the font, not its letters, fits the room each text is given.
#include "component_fixture.h"

#include "frontpanel/fp_schaltuhr.h"
#include "frontpanel/fp_stoppuhr.h"
#include "frontpanel/fp_wecker.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each face is grabbed at its default size with red text on white, so the colour alone tells where
// text was drawn.
class ClockText : public ApplicationTest {};

// The rows and columns the red text covers.
QRect Ink(const QImage& image, int fromRow = 0, int toRow = -1) {
  QRect ink;
  // A negative toRow means up to the last row.
  if (toRow < 0) toRow = image.height() - 1;
  for (int y = fromRow; y <= toRow; ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // A pixel counts as ink only when it is clearly red. Anti-aliased edges that fade toward the
      // white background gain green and blue, so they drop out.
      if (c.red() > 140 && c.green() < 110 && c.blue() < 110) ink |= QRect(x, y, 1, 1);
    }
  return ink;
}

TEST_F(ClockText, DefaultSizesShowTheWholeText) {
  constexpr TColor Red = RGB(255, 0, 0);
  struct Face {
    const char* Name;
    std::function<std::unique_ptr<QWidget>()> Make;
    bool TwoLines;
  } faces[] = {{"stopwatch",
                [] {
                  auto w = std::make_unique<TStopUhr>();
                  w->ZeichenFarbe = Red;
                  w->BKFarbe = clWhite;
                  w->Zehntel = 0;
                  return std::unique_ptr<QWidget>(std::move(w));
                },
                false},
               {"alarm clock",
                [] {
                  auto w = std::make_unique<TSchaltUhr>();
                  w->ZeichenFarbe = w->AlarmFarbe = Red;
                  w->BKFarbe = clWhite;
                  w->AlarmTag = 4;
                  w->SetAlarm(23, 58, 58);
                  return std::unique_ptr<QWidget>(std::move(w));
                },
                true},
               {"weekly switch",
                [] {
                  auto w = std::make_unique<TWochenSchaltuhr>();
                  w->ZeichenFarbe = Red;
                  w->BKFarbe = clWhite;
                  return std::unique_ptr<QWidget>(std::move(w));
                },
                true},
               {"daily switch",
                [] {
                  auto w = std::make_unique<TTagesSchaltuhr>();
                  w->ZeichenFarbe = Red;
                  w->BKFarbe = clWhite;
                  return std::unique_ptr<QWidget>(std::move(w));
                },
                true}};
  for (const Face& f : faces) {
    const std::unique_ptr<QWidget> face = f.Make();
    const QImage image = face->grab().toImage();
    const int w = image.width(), h = image.height();
    const QRect ink = Ink(image);
    ASSERT_FALSE(ink.isEmpty()) << f.Name;
    // The last ink column and row must be at most w - 4 and h - 4, leaving at least three pixels
    // clear at the right and at the bottom.
    EXPECT_LE(ink.right(), w - 4) << f.Name << ": cut at the right";
    EXPECT_LE(ink.bottom(), h - 4) << f.Name << ": cut at the bottom";
    if (f.TwoLines) {
      // For faces with two lines, the ink in the upper half must end at least one row above that
      // half's last row, h / 2 - 1, so the first line fits inside its half.
      const QRect first = Ink(image, 0, h / 2 - 1);
      EXPECT_LE(first.bottom(), h / 2 - 2) << f.Name << ": the first line is cut";
    }
  }
}

} // namespace
