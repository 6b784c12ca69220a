/*
 * Checks the overlay figures that draw by inverting the pixels beneath them: a rubber-band
 * selector, a temporary line and a crosshair. TOverlayView stands in for a widget by hooking each
 * figure's invalidate event, so that a request repaints only its device area, content first and
 * then every added overlay in turn. The tests compare that piecewise picture with a full repaint
 * after each step, check the inverted colour against the palette, check that redundant calls
 * request no repaint, and trace the selector's rectangle from its start point.
 */
#include "circuit_fixture.h"

#include "core/globals.h"
#include "core/xordraw.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A view as a widget would be: its picture is repainted only where something
// asked for it, content first, then the overlays. Board units at zoom 5.
class TOverlayView {
public:
  // Red comes from x, green from y and blue from the low byte of x*y, so neighbouring pixels
  // differ and a misplaced or doubled inversion changes the comparison; x and y stay below 160,
  // within a byte.
  TOverlayView() : content_(Size, Size, QImage::Format_RGB32), image_(Size, Size, QImage::Format_RGB32) {
    for (int y = 0; y < Size; ++y)
      for (int x = 0; x < Size; ++x)
        content_.setPixel(x, y, qRgb(x, y, (x * y) & 255));
    image_ = content_;
  }

  // Each Add keeps a reference to the figure, so the figure must stay alive while the view can
  // still paint or its event can still fire.
  void Add(TSelector& s) {
    Hook(s.OnInvalidate, [&s](TCanvas& c) { s.Paint(c); });
  }
  void Add(TTempline& t) {
    Hook(t.OnInvalidate, [&t](TCanvas& c) { t.Paint(c); });
  }
  void Add(TFadenKreuz& f) {
    Hook(f.OnInvalidate, [&f](TCanvas& c) { f.Paint(c); });
  }

  // The picture as a full repaint would leave it.
  QImage FullPaint() const {
    QImage full(Size, Size, QImage::Format_RGB32);
    Paint(full, full.rect());
    return full;
  }

  const QImage& Image() const { return image_; }
  const QImage& Content() const { return content_; }
  int Requests = 0;

  static constexpr int Size = 160;

private:
  // The repaint and DeviceArea share this mapping, so a requested area lands on the pixels the
  // figures paint; the colour test relies on board y 254 falling on device row 80.
  static void Map(TCanvas& canvas) { canvas.SetMapping(254, 80); }

  // The overlay joins the paint list in the order added, and the event is overwritten rather than
  // chained. A request repaints its whole device rectangle from content plus every overlay, not
  // only the figure that asked.
  void Hook(TInvalidateEvent& event, std::function<void(TCanvas&)> paint) {
    overlays_.push_back(std::move(paint));
    event = [this](const TRect& area) {
      ++Requests;
      Paint(image_, DeviceArea(area));
    };
  }

  // A TCanvas needs a painter on a device, hence the 1x1 scratch image that exists only for the
  // conversion. Normalizing keeps reversed corners from giving an empty rectangle, and the
  // two-pixel margin takes in pixels just outside the mapped corners.
  QRect DeviceArea(const TRect& area) {
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    TCanvas canvas(painter);
    Map(canvas);
    return QRect(canvas.LPtoDP({area.Left, area.Top}), canvas.LPtoDP({area.Right, area.Bottom}))
        .normalized()
        .adjusted(-2, -2, 2, 2);
  }

  // The content is drawn again under the clip before the overlays, so each visible figure inverts
  // fresh content once instead of undoing an earlier inversion; pixels outside the clip stay as
  // they were.
  void Paint(QImage& target, const QRect& area) const {
    QPainter painter(&target);
    painter.setClipRect(area);
    painter.drawImage(0, 0, content_);
    TCanvas canvas(painter);
    Map(canvas);
    for (const auto& overlay : overlays_)
      overlay(canvas);
  }

  QImage content_, image_;
  std::vector<std::function<void(TCanvas&)>> overlays_;
};

// From the start (100,100), Square takes the larger distance: to (130,110) gives 30 and 10, so
// Corner2 is (130,130). Centred mirrors the far corner through the start, giving Corner1 (70,90);
// both together give (70,70) to (130,130). Dragging up and left keeps the corners in drag order.
TEST(XorDrawing, SelectorBuildsItsRectangleFromTheStartPoint) {
  struct Case {
    const char* name;
    bool square, centred;
    TPoint to, corner1, corner2;
  };
  const Case cases[] = {
      {"plain", false, false, {130, 110}, {100, 100}, {130, 110}},
      {"up and left: corners reversed", false, false, {70, 90}, {100, 100}, {70, 90}},
      {"square of the wider side", true, false, {130, 110}, {100, 100}, {130, 130}},
      {"square of the taller side", true, false, {110, 130}, {100, 100}, {130, 130}},
      {"centred", false, true, {130, 110}, {70, 90}, {130, 110}},
      {"square and centred", true, true, {130, 110}, {70, 70}, {130, 130}},
  };
  for (const Case& c : cases) {
    TSelector selector;
    selector.Start({100, 100});
    selector.Square = c.square;
    selector.Centred = c.centred;
    selector.MoveTo(c.to);
    EXPECT_TRUE(selector.Corner1 == c.corner1) << c.name;
    EXPECT_TRUE(selector.Corner2 == c.corner2) << c.name;
    EXPECT_EQ(selector.Rect, (TRect{c.corner1.x, c.corner1.y, c.corner2.x, c.corner2.y})) << c.name;
    selector.Stop();
    EXPECT_FALSE(selector.Active) << c.name;
    EXPECT_EQ(selector.Rect.Left, c.corner1.x)
        << c.name << ": the band's rectangle stays readable after it ends";
  }
}

// A figure that requests too small an area, or none when its look changes, leaves the piecewise
// picture different from the full repaint at that step.
TEST(XorDrawing, RepaintedAreasKeepThePictureAsAFullRepaintWouldBe) {
  EnsureApplication();
  TOverlayView view;
  TSelector band;
  TTempline line;
  TFadenKreuz cross;
  view.Add(band);
  view.Add(line);
  view.Add(cross);
  line.PenWidth = 5;
  cross.DrawPalette = AppPalette;

  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"band started",
       [&] {
         band.Start({200, 200});
       }},
      {"band dragged",
       [&] {
         band.MoveTo({350, 260});
       }},
      {"band dragged up and left",
       [&] {
         band.MoveTo({60, 30});
       }},
      {"band squared and centred",
       [&] {
         // From the start (200,200) to (260,240), the larger distance of 60 gives corners
         // (140,140) and (260,260).
         band.Square = band.Centred = true;
         band.MoveTo({260, 240});
       }},
      {"line placed while hidden",
       [&] {
         line.SetPoints({40, 400}, {40, 400});
       }},
      {"line shown", [&] { line.Show(); }},
      {"line drawn out",
       [&] {
         line.SetPoints({40, 400}, {420, 400});
       }},
      {"crosshair shown",
       [&] {
         cross.Position = {300, 100};
         cross.Show();
       }},
      {"crosshair moved",
       [&] {
         // Position is a plain field here; the move reaches the picture only through Refresh.
         cross.Position = {120, 450};
         cross.Refresh();
       }},
      {"band ended", [&] { band.Stop(); }},
      {"line hidden", [&] { line.Hide(); }},
      {"crosshair hidden", [&] { cross.Hide(); }},
  };
  for (const auto& [name, step] : steps) {
    step();
    EXPECT_EQ(view.Image(), view.FullPaint()) << name;
  }
  EXPECT_EQ(view.Image(), view.Content());
}

// The expected pixel is the content pixel XOR the palette colour, channel by channel; with no
// palette the XOR is with white, which inverts every channel.
TEST(XorDrawing, FiguresInvertWhatLiesBelowInTheirPaletteColour) {
  EnsureApplication();
  struct Case {
    const char* name;
    const TColor* palette;
    TColor expected;
  };
  const Case cases[] = {{"no palette: white", nullptr, clWhite},
                        {"palette entry 2", AppPalette, AppPalette[2]}};
  for (const Case& c : cases) {
    TOverlayView view;
    TTempline line;
    line.DrawPalette = c.palette;
    view.Add(line);
    line.SetPoints({100, 254}, {400, 254}); // device row 80
    line.Show();
    const QRgb below = view.Content().pixel(80, 80);
    const QColor xor_ = ToQColor(c.expected);
    EXPECT_EQ(view.Image().pixel(80, 80),
              qRgb(qRed(below) ^ xor_.red(), qGreen(below) ^ xor_.green(), qBlue(below) ^ xor_.blue()))
        << c.name;
  }
}

TEST(XorDrawing, HidingWhatIsHiddenOrShowingWhatIsShownRepaintsNothing) {
  EnsureApplication();
  TOverlayView view;
  TSelector band;
  TTempline line;
  TFadenKreuz cross;
  view.Add(band);
  view.Add(line);
  view.Add(cross);
  const std::vector<std::pair<const char*, std::function<void()>>> idle = {
      {"hide a hidden line", [&] { line.Hide(); }},
      {"hide a hidden crosshair", [&] { cross.Hide(); }},
      {"stop a band never started", [&] { band.Stop(); }},
      {"move a band never started",
       [&] {
         band.MoveTo({10, 10});
       }},
      {"move a hidden line",
       [&] {
         line.SetPoints({0, 0}, {100, 0});
       }},
  };
  for (const auto& [name, step] : idle) {
    step();
    EXPECT_EQ(view.Requests, 0) << name;
  }
  line.Show();
  cross.Show();
  // After the first Show, a second Show and a SetPoints repeating the points set while hidden must
  // add no request.
  const int shown = view.Requests;
  line.Show();
  cross.Show();
  line.SetPoints({0, 0}, {100, 0});
  EXPECT_EQ(view.Requests, shown);
}

} // namespace
