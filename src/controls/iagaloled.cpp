// The plastic lamp: outlines, rotation, the two rendered looks and the glow.
// Looks are rendered when a setting changes and drawn as they stand when the lamp
// is switched, so a lamp driven by a running circuit costs next to nothing.
#include "controls/iagaloled.h"

#include "platform/pascal.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr Extended kPi = 3.141592653589793238462643383279502884L;
constexpr double kAxisEpsilon = 0.0001;

TColor Shifted(TColor color, int delta) {
  const TColor c = ColorToRGB(color);
  return RGB(std::clamp(GetRValue(c) + delta, 0, 255), std::clamp(GetGValue(c) + delta, 0, 255),
             std::clamp(GetBValue(c) + delta, 0, 255));
}

// A 24-bit copy with every byte moved by `delta`, clamped.
QImage ShiftedBytes(const QImage& source, int delta) {
  QImage image = source.convertToFormat(QImage::Format_RGB888);
  for (int y = 0; y < image.height(); ++y) {
    uchar* line = image.scanLine(y);
    for (int i = 0; i < image.width() * 3; ++i)
      line[i] = uchar(std::clamp(line[i] + delta, 0, 255));
  }
  return image;
}

// Covers `rect` (clipped as the painter is) with a colour, or with a texture
// tiled from the image origin or stretched over the rectangle.
void Cover(QPainter& painter, const QRect& rect, const QImage& texture, TIAglSubstanceMode mode,
           TColor color) {
  if (texture.isNull())
    painter.fillRect(rect, ToQColor(ColorToRGB(color)));
  else if (mode == iasmStretch)
    painter.drawImage(rect, texture);
  else
    painter.fillRect(rect, QBrush(texture));
}

QRegion Quad(const TPoint& a, const TPoint& b, const TPoint& c, const TPoint& d) {
  return QRegion(QPolygon({QPoint(a.x, a.y), QPoint(b.x, b.y), QPoint(c.x, c.y), QPoint(d.x, d.y)}),
                 Qt::OddEvenFill);
}

// Which side of a bevel an edge from a to b of a band lies on: 1 light, 0 shaded,
// -1 for an edge too short to have a direction. A lowered band turns the
// light round by half a turn.
int EdgeLight(double ax, double ay, double bx, double by, TIABorderLedStyle style) {
  const Extended dx = bx - ax, dy = -(by - ay); // y up
  const int64_t rx = Round(dx), ry = Round(dy);
  int64_t angle = style == iablsDown ? 1800 : 0;
  if (rx == 0) {
    if (ry == 0) return -1;
    angle += dy > 0 ? 900 : -900;
  } else {
    const Extended sum = std::fabs(dx) + std::fabs(dy);
    angle += Round(std::atan2(dy / sum, dx / sum) * 1800 / kPi);
  }
  const Extended t = angle * kPi / 1800, s = std::sin(t), c = std::cos(t);
  const Extended limit = 1 / std::sqrt(Extended(2));
  const bool shaded = (s > 0 && c <= -limit) || (s <= 0 && c <= limit);
  return shaded ? 0 : 1;
}

} // namespace

// The glow: an overlay above the lamp in the lamp's window, adding the plastic
// colour to whatever lies below it, strongest in the middle and fading to nothing
// at the ellipse that touches its edges. Qt repaints what lies below before it
// paints the overlay, so the glow never adds up and vanishes when the overlay hides.
class TLampGlow final : public QWidget {
public:
  TLampGlow(TIAgaloLED* lamp, QWidget* host) : QWidget(host), lamp_(lamp) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    lamp_->repaintPending_ = false;
    if (!lamp_->ledOn_) return;
    const TColor color = ColorToRGB(lamp_->ledPlasticColor_);
    if (image_.size() != size() || lamp_->galoIntensity_ != intensity_) {
      intensity_ = lamp_->galoIntensity_;
      Measure();
      Colour(color);
    } else if (color != color_) {
      Colour(color);
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.drawImage(0, 0, image_);
  }

private:
  // The strength g of every pixel, 255 at full intensity in the middle.
  void Measure() {
    const int wg = width(), hg = height();
    strength_.resize(size_t(wg) * size_t(hg));
    for (int y = 0; y < hg; ++y)
      for (int x = 0; x < wg; ++x) {
        const Extended u = Extended(2 * x) / wg - 1, v = Extended(2 * y) / hg - 1;
        const Extended f = (255 - 255 * std::sqrt(u * u + v * v)) * intensity_ / 10;
        strength_[size_t(y) * size_t(wg) + size_t(x)] = uint8_t(std::clamp<int64_t>(Round(f), 0, 255));
      }
    image_ = QImage(wg, hg, QImage::Format_ARGB32_Premultiplied);
  }

  // Premultiplied, so that adding it puts channel * g div 255 on every channel.
  void Colour(TColor color) {
    color_ = color;
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    for (int y = 0; y < image_.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
      const uint8_t* strength = strength_.data() + size_t(y) * size_t(image_.width());
      for (int x = 0; x < image_.width(); ++x)
        line[x] = qRgba(r * strength[x] / 255, g * strength[x] / 255, b * strength[x] / 255, strength[x]);
    }
  }

  TIAgaloLED* lamp_;
  std::vector<uint8_t> strength_;
  QImage image_;
  TColor color_ = clBlack;
  int intensity_ = 0;
};

TIAgaloLED::TIAgaloLED(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent); // the look covers the whole outline
  resize(shapeWidth_, shapeHeight_);
  BuildShape();
}

TIAgaloLED::~TIAgaloLED() { delete glow_.data(); }

void TIAgaloLED::RequestRepaint() {
  // Hidden or frozen, no paint comes to clear the mark; showing repaints anyway.
  repaintPending_ = isVisible() && updatesEnabled();
  update();
  if (glow_ && glow_->isVisible()) glow_->update();
}

void TIAgaloLED::LookChanged() {
  imagesValid_ = false;
  RequestRepaint();
}

void TIAgaloLED::GeometryChanged() {
  UpdateSize();
  LookChanged();
  SyncGlow();
}

int TIAgaloLED::Offset() const {
  return gap_ + (innerBorderStyle_ != iablsNone ? innerBorderDepth_ : 0) +
         (outerBorderStyle_ != iablsNone ? outerBorderDepth_ : 0);
}

bool TIAgaloLED::AxisAligned() const {
  const double t = angle_ * double(kPi) / 1800;
  return std::fabs(std::cos(t)) < kAxisEpsilon || std::fabs(std::sin(t)) < kAxisEpsilon;
}

void TIAgaloLED::SetLedClass(TIALedClass value) {
  if (value == ledClass_ || value > ialcTrapezium) return; // a damaged record names no shape
  ledClass_ = value;
  GeometryChanged();
}

void TIAgaloLED::SetAngle(int value) {
  value %= 3600;
  if (value > 1800)
    value -= 3600;
  else if (value < -1799)
    value += 3600;
  if (value == angle_) return;
  angle_ = value;
  GeometryChanged();
}

namespace {

bool StoreNonNegative(int& field, int value) {
  if (value == field || value < 0) return false;
  field = value;
  return true;
}

} // namespace

void TIAgaloLED::SetLedWidth(int value) {
  if (StoreNonNegative(ledWidth_, value)) GeometryChanged();
}

void TIAgaloLED::SetLedHeight(int value) {
  if (StoreNonNegative(ledHeight_, value)) GeometryChanged();
}

void TIAgaloLED::SetGap(int value) {
  if (StoreNonNegative(gap_, value)) GeometryChanged();
}

void TIAgaloLED::SetInnerBorderDepth(int value) {
  if (StoreNonNegative(innerBorderDepth_, value)) GeometryChanged();
}

void TIAgaloLED::SetOuterBorderDepth(int value) {
  if (StoreNonNegative(outerBorderDepth_, value)) GeometryChanged();
}

void TIAgaloLED::SetInnerBorderStyle(TIABorderLedStyle value) {
  if (value == innerBorderStyle_ || value > iablsNone) return;
  innerBorderStyle_ = value;
  GeometryChanged();
}

void TIAgaloLED::SetOuterBorderStyle(TIABorderLedStyle value) {
  if (value == outerBorderStyle_ || value > iablsNone) return;
  outerBorderStyle_ = value;
  GeometryChanged();
}

void TIAgaloLED::SetLedPlasticDepth(int value) {
  if (value == ledPlasticDepth_ || value < 1 || value > 10) return;
  ledPlasticDepth_ = value;
  LookChanged();
}

void TIAgaloLED::SetBorderColor(TColor value) {
  if (value == borderColor_) return;
  borderColor_ = value;
  LookChanged();
}

void TIAgaloLED::SetGapColor(TColor value) {
  if (value == gapColor_) return;
  gapColor_ = value;
  LookChanged();
}

void TIAgaloLED::SetLedPlasticColor(TColor value) {
  if (value == ledPlasticColor_) return;
  ledPlasticColor_ = value;
  LookChanged();
}

void TIAgaloLED::SetLedPlasticSubsMode(TIAglSubstanceMode value) {
  if (value == ledPlasticSubsMode_ || value > iasmStretch) return;
  ledPlasticSubsMode_ = value;
  LookChanged();
}

void TIAgaloLED::SetBorderSubsMode(TIAglSubstanceMode value) {
  if (value == borderSubsMode_ || value > iasmStretch) return;
  borderSubsMode_ = value;
  LookChanged();
}

void TIAgaloLED::SetBorderSubstance(const QImage& value) {
  if (value.width() > 0 && value.height() > 0) {
    borderSubstance_ = value.convertToFormat(QImage::Format_RGB888);
    borderLight_ = ShiftedBytes(borderSubstance_, 64);
    borderDark_ = ShiftedBytes(borderSubstance_, -64);
  } else {
    borderSubstance_ = borderLight_ = borderDark_ = QImage();
  }
  LookChanged();
}

void TIAgaloLED::SetLedPlasticSubstance(const QImage& value) {
  ledPlasticSubstance_ =
      value.width() > 0 && value.height() > 0 ? value.convertToFormat(QImage::Format_RGB888) : QImage();
  LookChanged();
}

void TIAgaloLED::SetGaloON(bool value) {
  if (value == galoOn_) return;
  galoOn_ = value;
  SyncGlow(); // hiding the overlay wipes the glow
}

void TIAgaloLED::SetGaloSize(int value) {
  if (value == galoSize_ || value < 0 || value > 49) return;
  galoSize_ = value;
  SyncGlow();
}

void TIAgaloLED::SetGaloIntensity(int value) {
  if (value == galoIntensity_ || value < 1 || value > 10) return;
  galoIntensity_ = value;
  RequestRepaint();
}

void TIAgaloLED::SetWidth(int value) {
  if (value == width() || !AxisAligned()) return;
  shapeWidth_ = value;
  resize(value, height());
  if (!isVisible()) ApplyClientSize(); // a shown lamp gets it from its resize event
}

void TIAgaloLED::SetHeight(int value) {
  if (value == height() || !AxisAligned()) return;
  shapeHeight_ = value;
  resize(width(), value);
  if (!isVisible()) ApplyClientSize();
}

// A turned lamp keeps the size its turn needs; an axis-aligned one makes its
// plastic fill whatever size it is given.
void TIAgaloLED::ApplyClientSize() {
  const double t = angle_ * double(kPi) / 1800, c = std::cos(t), s = std::sin(t);
  if (std::fabs(c) >= kAxisEpsilon && std::fabs(s) >= kAxisEpsilon) {
    if (width() != shapeWidth_ || height() != shapeHeight_) resize(shapeWidth_, shapeHeight_);
  } else {
    const int o2 = 2 * Offset();
    int along = width() - o2, across = height() - o2;
    if (std::fabs(std::fabs(c) - 1) >= kAxisEpsilon) std::swap(along, across); // a quarter turn
    ledWidth_ = std::max(0, along);
    ledHeight_ = std::max(0, across);
    UpdateSize();
    LookChanged();
  }
  SyncGlow();
}

void TIAgaloLED::UpdateSize() {
  const Extended t = angle_ * kPi / 1800;
  const int o2 = 2 * Offset();
  const Extended a = ledWidth_ + o2, b = ledHeight_ + o2;
  shapeWidth_ = int(Round(std::fabs(std::cos(t) * a) + std::fabs(std::sin(t) * b)));
  shapeHeight_ = int(Round(std::fabs(std::sin(t) * a) + std::fabs(std::cos(t) * b)));
  updateGeometry();
  resize(shapeWidth_, shapeHeight_);
  BuildShape();
}

void TIAgaloLED::BuildShape() {
  // How a point moves when its outline grows by d: by d * (mx, my) plus
  // (d div 2) * half in x (the top corners of the trapezium).
  struct TGrowth {
    double mx, my;
    int half;
  };
  const int o = Offset(), w = ledWidth_, h = ledHeight_;
  TOutline plastic;
  std::vector<TGrowth> growth;
  auto add = [&](double x, double y, double mx, double my, int half = 0) {
    plastic.push_back({x, y});
    growth.push_back({mx, my, half});
  };
  switch (ledClass_) {
  case ialcRect:
    add(o, o, -1, -1);
    add(o + w, o, 1, -1);
    add(o + w, o + h, 1, 1);
    add(o, o + h, -1, 1);
    break;
  case ialcRound: {
    const int n = std::max({w, h, 1});
    for (int i = 0; i < 2 * n; ++i) {
      const double a = i * double(kPi) / n, s = std::sin(a), c = std::cos(a);
      add(o + w / 2 + (w / 2) * s, o + h / 2 - (h / 2) * c, s, -c);
    }
    break;
  }
  case ialcRomb:
    add(w / 2 + o, o, 0, -1);
    add(w + o, h / 2 + o, 1, 0);
    add(w / 2 + o, h + o, 0, 1);
    add(o, h / 2 + o, -1, 0);
    break;
  case ialcHalfCircle: {
    const int n = std::max({w, h, 1});
    for (int i = 0; i < 2 * n; ++i) {
      const double a = i * double(kPi) / (2 * n - 1), s = std::sin(a), c = std::cos(a);
      add(o + w * s, o + h / 2 - (h / 2) * c, s, -c);
    }
    add(o, o + h, -1, 1);
    add(o, o, -1, -1);
    break;
  }
  case ialcTriangle:
    add(w / 2 + o, o, 0, -1);
    add(w + o, h + o, 1, 1);
    add(o, h + o, -1, 1);
    break;
  case ialcTrapezium:
    add(w / 4 + o, o, 0, -1, -1);
    add(3 * w / 4 + o, o, 0, -1, 1);
    add(w + o, h + o, 1, 1);
    add(o, h + o, -1, 1);
    break;
  }
  auto grown = [&growth](const TOutline& from, int d) {
    TOutline to(from.size());
    for (size_t k = 0; k < from.size(); ++k)
      to[k] = {from[k].x + growth[k].mx * d + growth[k].half * (d / 2), from[k].y + growth[k].my * d};
    return to;
  };
  const TOutline gap = grown(plastic, gap_);
  const TOutline inner = innerBorderStyle_ != iablsNone ? grown(gap, innerBorderDepth_) : gap;
  const TOutline outer = outerBorderStyle_ != iablsNone ? grown(inner, outerBorderDepth_) : inner;

  // Turn about the centre of the unturned extent and centre the result in the control.
  const double t = angle_ * double(kPi) / 1800, c = std::cos(t), s = std::sin(t);
  const double a = w + 2.0 * o, b = h + 2.0 * o;
  const double dx = width() / 2.0 - (c * a / 2 + s * b / 2);
  const double dy = height() / 2.0 - (-s * a / 2 + c * b / 2);
  auto turn = [&](const TOutline& from, TOutline& to, std::vector<TPoint>& points) {
    to.resize(from.size());
    points.resize(from.size());
    for (size_t k = 0; k < from.size(); ++k) {
      to[k] = {c * from[k].x + s * from[k].y + dx, -s * from[k].x + c * from[k].y + dy};
      points[k] = {int32_t(Round(to[k].x)), int32_t(Round(to[k].y))};
    }
  };
  turn(plastic, plasticOutline_, plasticPoints_);
  turn(gap, gapOutline_, gapPoints_);
  turn(inner, innerOutline_, innerPoints_);
  turn(outer, outerOutline_, outerPoints_);

  QPolygon polygon;
  for (const TPoint& p : outerPoints_)
    polygon << QPoint(p.x, p.y);
  const QRegion region(polygon, Qt::OddEvenFill);
  // An empty mask would mean no mask: a lamp without area shows nothing instead.
  setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

// Both looks share their geometry: the brightness by distance from the middle
// and the band regions are worked out once, the grain anew for each look.
void TIAgaloLED::RenderImages() {
  imagesValid_ = true;
  const int wc = width(), hc = height();
  if (wc <= 0 || hc <= 0) {
    onImage_ = offImage_ = QImage();
    return;
  }

  // Plastic depth: bright in the middle, darker towards the rim (0 when the
  // spread comes to nothing); brightness depends on |x - Wc/2| + |y - Hc/2| alone.
  const int o = Offset(), hw = wc / 2, hh = hc / 2;
  const double depth = ledPlasticDepth_ / 20.0 * std::min(hw - o, hh - o);
  const double spread = hw + hh - 2.0 * o - 2 * depth;
  std::vector<int> brightness(size_t(std::max(hw, wc - 1 - hw) + std::max(hh, hc - 1 - hh) + 1), 0);
  for (size_t d = 0; spread != 0 && d < brightness.size(); ++d)
    brightness[d] = int(Round(std::clamp(255 - 90.0 * double(d) / spread, -1e6, 1e6)));

  const size_t n = plasticPoints_.size();
  QRegion gap;
  for (size_t i = 0; gap_ != 0 && i < n; ++i) {
    const size_t j = (i + 1) % n;
    gap += Quad(plasticPoints_[i], gapPoints_[i], gapPoints_[j], plasticPoints_[j]);
  }
  // A bevel band between two outlines, lit or shaded edge by edge by the
  // direction of its outer edge; [0] shaded, [1] light.
  struct TBevel {
    QRegion side[2];
  };
  auto bevel = [n](const std::vector<TPoint>& from, const std::vector<TPoint>& to, const TOutline& edges,
                   TIABorderLedStyle style) {
    TBevel band;
    for (size_t i = 0; style != iablsNone && i < n; ++i) {
      const size_t j = (i + 1) % n;
      const int light = EdgeLight(edges[i].x, edges[i].y, edges[j].x, edges[j].y, style);
      if (light >= 0) band.side[light] += Quad(from[i], to[i], to[j], from[j]);
    }
    return band;
  };
  const TBevel outer = bevel(innerPoints_, outerPoints_, outerOutline_, outerBorderStyle_);
  const TBevel inner = bevel(gapPoints_, innerPoints_, innerOutline_, innerBorderStyle_);

  auto render = [&](bool lit) {
    QImage image(wc, hc, QImage::Format_RGB32);
    if (ledPlasticSubstance_.isNull()) {
      image.fill(ToQColor(ColorToRGB(ledPlasticColor_)));
    } else {
      QPainter painter(&image);
      Cover(painter, image.rect(), ledPlasticSubstance_, ledPlasticSubsMode_, ledPlasticColor_);
    }
    // Shading with grain; unlit is half the brightness.
    const int k = lit ? 2 : 1;
    const uint32_t grain = uint32_t(3 * ledPlasticDepth_);
    for (int y = 0; y < hc; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < wc; ++x) {
        const int d = std::abs(x - hw) + std::abs(y - hh);
        const int b = std::clamp(brightness[size_t(d)] + 15 - int(grain_() % grain), 0, 255);
        auto shade = [k, b](int channel) { return channel * k / 2 * b / 255; };
        line[x] = qRgb(shade(qRed(line[x])), shade(qGreen(line[x])), shade(qBlue(line[x])));
      }
    }
    std::optional<QPainter> painter; // only when there is a band to fill
    auto fill = [&](const QRegion& region, const QImage& texture, TColor color) {
      if (region.isEmpty()) return;
      if (!painter) painter.emplace(&image);
      painter->setClipRegion(region);
      Cover(*painter, image.rect(), texture, borderSubsMode_, color);
    };
    fill(gap, borderSubstance_, gapColor_);
    for (const TBevel* band : {&outer, &inner}) {
      fill(band->side[1], borderLight_, Shifted(borderColor_, 32));
      fill(band->side[0], borderDark_, Shifted(borderColor_, -32));
    }
    return image;
  };
  offImage_ = render(false);
  onImage_ = render(true);
}

void TIAgaloLED::paintEvent(QPaintEvent*) {
  repaintPending_ = false;
  if (!imagesValid_ || onImage_.size() != size()) RenderImages();
  QPainter painter(this);
  painter.drawImage(0, 0, ledOn_ ? onImage_ : offImage_);
  if (parentWidget() && parentWidget()->hasFocus()) {
    TCanvas canvas(painter);
    canvas.Pen = {clRed, 1, psSolid, pmCopy};
    canvas.Brush = {clRed, bsSolid};
    canvas.Polygon({{3, 0}, {5, 5}, {0, 3}});
  }
}

void TIAgaloLED::resizeEvent(QResizeEvent*) { ApplyClientSize(); }
void TIAgaloLED::moveEvent(QMoveEvent*) { SyncGlow(); }
void TIAgaloLED::showEvent(QShowEvent*) { SyncGlow(); }
void TIAgaloLED::hideEvent(QHideEvent*) { SyncGlow(); }

bool TIAgaloLED::eventFilter(QObject*, QEvent* e) {
  if (e->type() == QEvent::Move) SyncGlow(); // an enclosing widget moved, and the lamp with it
  return false;
}

// The glow spills over whatever lies around the lamp, so its overlay lives in
// the lamp's window and follows the lamp there.
void TIAgaloLED::SyncGlow() {
  const bool wanted = galoOn_ && galoSize_ > 0 && parentWidget() && isVisible();
  if (!wanted) {
    if (glow_) glow_->hide();
    WatchAncestors(nullptr);
    return;
  }
  QWidget* host = window();
  if (!glow_)
    glow_ = new TLampGlow(this, host);
  else if (glow_->parentWidget() != host)
    glow_->setParent(host);
  const QPoint origin = mapTo(host, QPoint(0, 0));
  glow_->setGeometry(origin.x() - galoSize_, origin.y() - galoSize_, width() + 2 * galoSize_,
                     height() + 2 * galoSize_);
  glow_->raise();
  glow_->show();
  glow_->update();
  WatchAncestors(host);
}

void TIAgaloLED::WatchAncestors(QWidget* host) {
  for (const QPointer<QWidget>& w : watched_)
    if (w) w->removeEventFilter(this);
  watched_.clear();
  if (!host) return;
  for (QWidget* w = parentWidget(); w && w != host; w = w->parentWidget()) {
    w->installEventFilter(this);
    watched_.emplace_back(w);
  }
}
