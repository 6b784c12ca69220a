// The animation painter driven by a fake clock: frame timing, speed, loop
// passes, disposal methods and drawing again while it runs.
#include "controls/gifextension.h"
#include "controls/gifpainter.h"
#include "gif_test_util.h"
#include "platform/clock.h"

#include <QPainter>
#include <QPixmap>

using namespace giftest;

namespace {

// Frequency 1000 makes Counter's value milliseconds. Tests set ms directly, and it starts at 5000
// to match the fixture's start.
class FakeClock final : public TClock {
public:
  int64_t Counter() override { return ms; }
  int64_t Frequency() override { return 1000; }
  int64_t ms = 5000;
};

// Opaque ARGB values: the colours that palette entries clRed, clLime and clBlue show as, and the
// white that canvases are filled with.
constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// index is the palette entry every pixel of the frame takes. A disposal of -1 leaves the frame
// without a graphic control extension, and then delay is unused.
struct FrameSpec {
  int left, width, index, disposal, delay;
};

// A 4 x 1 picture; global colours 0 black, 1 red, 2 green, 3 blue.
std::unique_ptr<TGIFImage> Animation(const std::vector<FrameSpec>& frames, int loops = -1) {
  auto image = std::make_unique<TGIFImage>();
  for (TColor c : {clBlack, clRed, clLime, clBlue})
    image->Header().ColorMap().Add(c);
  // The screen is fixed at 4 × 1; frames set only their own horizontal position and width.
  image->SetWidth(4);
  image->SetHeight(1);
  for (const FrameSpec& f : frames) {
    auto frame = std::make_unique<TGIFSubImage>(image.get());
    frame->SetBounds(f.left, 0, f.width, 1);
    std::fill_n(frame->Data(), f.width, uint8_t(f.index));
    // The looping extension goes only on the first frame, and only for loops >= 0. The default of
    // -1 makes a picture without it, which plays once.
    if (loops >= 0 && image->Images().Count() == 0) {
      auto loop = std::make_unique<TGIFAppExtNSLoop>(frame.get());
      loop->Loops = uint16_t(loops);
      frame->Extensions().Add(std::move(loop));
    }
    // Without a control extension the painter uses its default wait, 120 ms as the first test
    // shows.
    if (f.disposal >= 0) {
      auto control = std::make_unique<TGIFGraphicControlExtension>(frame.get());
      control->SetDisposal(f.disposal);
      control->SetDelay(uint16_t(f.delay));
      frame->Extensions().Add(std::move(control));
    }
    image->Add(std::move(frame));
  }
  return image;
}

// SetUp installs the fake clock for the painter. TearDown removes it and any sleep hook, so no
// later test runs on this fixture's clock.
class GifPainterTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    SetClock(&clock);
  }
  void TearDown() override {
    SetClock(nullptr);
    SetGIFPainterSleep(nullptr);
  }

  // Draws the picture on a white 4 x 1 canvas and returns what shows.
  std::vector<QRgb> Show(TGIFImage& image) {
    QImage canvas(4, 1, QImage::Format_ARGB32);
    canvas.fill(kWhite);
    QPainter painter(&canvas);
    // The first DrawOn starts the painter, which the Painter() checks after Show rely on.
    image.DrawOn(painter, canvas.rect());
    painter.end();
    std::vector<QRgb> pixels;
    for (int x = 0; x < 4; ++x)
      pixels.push_back(canvas.pixel(x, 0));
    return pixels;
  }
  // Moves the clock to `ms` after the start and lets the painter catch up.
  void At(TGIFImage& image, int64_t ms) {
    clock.ms = start + ms;
    // Without a running painter (finished or stopped), only the clock moves.
    if (image.Painter()) image.Painter()->Advance();
  }
  void Record(TGIFImage& image) {
    // Each paint is logged as the active frame and the time since start, in milliseconds.
    image.OnPaint = [this](TGIFPainter* p) { painted.push_back({p->ActiveFrame, clock.ms - start}); };
    image.OnLoop = [this](TGIFPainter*) { ++loops; };
    image.OnEndPaint = [this](TGIFPainter*) { ++ended; };
  }

  FakeClock clock;
  const int64_t start = 5000;
  std::vector<std::pair<int, int64_t>> painted; // frame, time
  int loops = 0, ended = 0;
};

TEST_F(GifPainterTest, SecondFrameShows120msAfterTheFirstAtTheDefaultDelay) {
  auto image = Animation({{0, 4, 1, -1, 0}, {0, 4, 2, -1, 0}});
  Record(*image);
  EXPECT_EQ(Show(*image), std::vector<QRgb>(4, kRed));
  ASSERT_NE(image->Painter(), nullptr);
  // DueTime is an absolute clock reading: start plus the 120 ms default, one millisecond past the
  // 119 checked next.
  EXPECT_EQ(image->Painter()->DueTime(), start + 120);
  At(*image, 119);
  EXPECT_EQ(Show(*image), std::vector<QRgb>(4, kRed));
  At(*image, 120);
  EXPECT_EQ(Show(*image), std::vector<QRgb>(4, kGreen));
  EXPECT_EQ(painted, (std::vector<std::pair<int, int64_t>>{{0, 0}, {1, 120}}));
  EXPECT_EQ(image->Painter(), nullptr); // played once: no looping extension
  // OnEndPaint fires once when the single pass ends.
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(Show(*image), std::vector<QRgb>(4, kGreen));
}

// By these cases, at 100 % speed one delay unit waits 12 ms, and the wait scales by 100 / speed.
// So 10 units take 120 ms, 60 ms at 200 % and 240 ms at 50 %. A delay of 1 waits 36 ms, and 0
// waits the 120 ms default.
TEST_F(GifPainterTest, DelaysAndSpeed) {
  struct Case {
    int delay, speed;
    int64_t wait;
  };
  for (const Case& c :
       {Case{1, 100, 36}, Case{50, 100, 600}, Case{10, 200, 60}, Case{10, 50, 240}, Case{0, 100, 120}}) {
    auto image = Animation({{0, 4, 1, 1, c.delay}, {0, 4, 2, 1, c.delay}});
    image->SpeedPercent = c.speed;
    // Each case uses a fresh picture at the same clock reading, so the wait is measured from
    // start.
    clock.ms = start;
    Show(*image);
    ASSERT_NE(image->Painter(), nullptr);
    EXPECT_EQ(image->Painter()->DueTime() - start, c.wait) << c.delay << " " << c.speed;
  }
}

// At SpeedPercent 0 no later frame comes due. After 100 seconds only the first paint has happened,
// and StopDraw ends the painter without painting again.
TEST_F(GifPainterTest, SpeedZeroHoldsTheFirstFrameUntilStopped) {
  auto image = Animation({{0, 4, 1, -1, 0}, {0, 4, 2, -1, 0}});
  image->SpeedPercent = 0;
  Record(*image);
  Show(*image);
  At(*image, 100000);
  EXPECT_EQ(painted.size(), 1u);
  image->StopDraw();
  EXPECT_EQ(image->Painter(), nullptr);
  EXPECT_EQ(painted.size(), 1u);
}

// Half of an overrun is taken off the next wait.
TEST_F(GifPainterTest, LateFramesShortenTheNextWait) {
  auto image = Animation({{0, 4, 1, -1, 0}, {0, 4, 2, -1, 0}, {0, 4, 3, -1, 0}});
  Show(*image);
  // Due at 120 but advanced at 160: half of the 40 ms overrun (20 ms) comes off the next 120 ms
  // wait, so the next frame is due at 160 + 100.
  At(*image, 160); // 40 ms late
  EXPECT_EQ(image->Painter()->DueTime() - start, 160 + 100);
}

// Loop count 3 with two frames gives 6 paints, OnLoop between passes (2 times), and OnEndPaint
// once. Steps of 120 ms up to 2000 ms are more than the 600 ms the six frames need.
TEST_F(GifPainterTest, LoopCountGivesThatManyPasses) {
  auto image = Animation({{0, 4, 1, -1, 0}, {0, 4, 2, -1, 0}}, 3);
  Record(*image);
  Show(*image);
  for (int t = 120; t <= 2000; t += 120)
    At(*image, t);
  EXPECT_EQ(painted.size(), 6u);
  EXPECT_EQ(loops, 2);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(image->Painter(), nullptr);
}

// Loop count 0 keeps going: 100 advances from 120 to 12000 ms plus the first paint make 101
// paints, and the painter still runs.
TEST_F(GifPainterTest, LoopCountZeroRepeatsUntilStopped) {
  auto image = Animation({{0, 4, 1, -1, 0}, {0, 4, 2, -1, 0}}, 0);
  Record(*image);
  Show(*image);
  for (int t = 120; t <= 12000; t += 120)
    At(*image, t);
  EXPECT_EQ(painted.size(), 101u);
  ASSERT_NE(image->Painter(), nullptr);
  image->StopDraw();
  EXPECT_EQ(image->Painter(), nullptr);
  EXPECT_EQ(ended, 0); // no events once stopped
}

// Frame 0 fills the screen red, and frame 1 paints x 1 and 2 green with the case's disposal. Frame
// 2 paints only x 3 blue, so x 1 and 2 then show what frame 1's disposal left: green kept, the
// white canvas, or frame 0's red.
TEST_F(GifPainterTest, DisposalMethods) {
  struct Case {
    const char* name;
    int disposal;
    std::vector<QRgb> afterSecond, afterThird;
  };
  const Case cases[] = {
      {"leave in place", 1, {kRed, kGreen, kGreen, kRed}, {kRed, kGreen, kGreen, kBlue}},
      {"restore to background", 2, {kRed, kGreen, kGreen, kRed}, {kRed, kWhite, kWhite, kBlue}},
      {"restore to previous", 3, {kRed, kGreen, kGreen, kRed}, {kRed, kRed, kRed, kBlue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock.ms = start;
    // Delays of 10 units are 120 ms each, so the advances to 120 and 240 bring frames 1 and 2.
    auto image = Animation({{0, 4, 1, 1, 10}, {1, 2, 2, c.disposal, 10}, {3, 1, 3, 1, 10}});
    EXPECT_EQ(Show(*image), std::vector<QRgb>(4, kRed));
    At(*image, 120);
    EXPECT_EQ(Show(*image), c.afterSecond);
    At(*image, 240);
    EXPECT_EQ(Show(*image), c.afterThird);
  }
}

// Where the frames leave pixels transparent, what lies under the picture shows,
// never the background colour, on an image as on a pixmap (whose pixels cannot
// be read back while it is painted on).
TEST_F(GifPainterTest, TransparentPixelsShowWhatLiesUnderneath) {
  for (bool onPixmap : {false, true}) {
    SCOPED_TRACE(onPixmap ? "pixmap" : "image");
    clock.ms = start;
    auto image = Animation({{0, 4, 1, 1, 10}, {1, 2, 2, 2, 10}});
    image->Header().BackgroundIndex = 3; // blue
    TGIFSubImage* first = image->Images()[0];
    // Frame 0's pixel at x 0 becomes index 0 and is marked transparent. So x 0 shows the white
    // canvas, even though BackgroundIndex names blue. Frame 1 later turns x 1 and 2 green.
    first->SetPixel(0, 0, 0);
    first->ControlExtension()->SetTransparentIndex(0);
    first->ControlExtension()->SetTransparent(true);
    const auto show = [&] {
      QImage canvas(4, 1, QImage::Format_ARGB32);
      QPixmap pixmap(4, 1);
      canvas.fill(kWhite);
      pixmap.fill(Qt::white);
      {
        QPainter painter;
        if (onPixmap)
          painter.begin(&pixmap);
        else
          painter.begin(&canvas);
        // The target rectangle is 4 × 1 on both, since canvas.rect() matches the pixmap's size.
        image->DrawOn(painter, canvas.rect());
      }
      if (onPixmap) canvas = pixmap.toImage();
      std::vector<QRgb> pixels;
      for (int x = 0; x < 4; ++x)
        pixels.push_back(canvas.pixel(x, 0));
      return pixels;
    };
    EXPECT_EQ(show(), (std::vector<QRgb>{kWhite, kRed, kRed, kRed}));
    At(*image, 120);
    EXPECT_EQ(show(), (std::vector<QRgb>{kWhite, kGreen, kGreen, kRed}));
  }
}

// With dfPaintDirect, drawing again on the same rectangle continues the running animation. A
// different rectangle restarts it at frame 0, which is drawn there.
TEST_F(GifPainterTest, DirectModeKeepsRunningOnTheSameRectangle) {
  auto image = Animation({{0, 4, 1, -1, 0}, {0, 4, 2, -1, 0}, {0, 4, 3, -1, 0}});
  image->DrawFlags |= dfPaintDirect;
  Record(*image);
  QImage canvas(8, 1, QImage::Format_ARGB32);
  const auto draw = [&](QRect rect) {
    QPainter painter(&canvas);
    image->DrawOn(painter, rect);
  };
  draw(QRect(0, 0, 4, 1));
  At(*image, 120);
  draw(QRect(0, 0, 4, 1));
  EXPECT_EQ(canvas.pixel(0, 0), kGreen);
  EXPECT_EQ(painted.back().first, 1);
  draw(QRect(4, 0, 4, 1)); // another rectangle: starts again at frame 0
  EXPECT_EQ(painted.back().first, 0);
  EXPECT_EQ(canvas.pixel(4, 0), kRed);
}

TEST_F(GifPainterTest, NotThreadedRunsInsideDrawWithClampedDelays) {
  // The sleep hook advances the fake clock by each requested wait. With dfThreaded cleared, the
  // whole animation then runs inside one Show, which returns showing frame 1's green.
  SetGIFPainterSleep([this](int ms) { clock.ms += ms; });
  auto image = Animation({{0, 4, 1, 1, 5000}, {0, 4, 2, 1, 1}}, 0);
  image->DrawFlags &= uint16_t(~dfThreaded);
  Record(*image);
  EXPECT_EQ(Show(*image), std::vector<QRgb>(4, kGreen));
  // Frame 0 after the 1-unit start, frame 1 after 1000 units; loop count 0 plays once here.
  ASSERT_EQ(painted.size(), 2u);
  // 12000 ms is 1000 units at the 12 ms per unit seen in DelaysAndSpeed, not 5000 × 12 = 60000.
  EXPECT_EQ(painted[1].second - painted[0].second, 12000);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(image->Painter(), nullptr);
}

} // namespace
