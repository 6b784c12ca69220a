// Stored colour numbers to QColor. System colours follow the application's
// palette; without a GUI application they take the Windows default scheme.
#include "platform/color.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct SystemColor {
  int role;      // QPalette::ColorRole, -1 when the palette has no counterpart
  bool disabled; // taken from the disabled colour group
  QRgb fallback;
};

constexpr int kNoRole = -1;

// By Windows colour index (COLOR_SCROLLBAR = 0 ... COLOR_MENUBAR = 30).
constexpr SystemColor kSystemColors[] = {
    {kNoRole, false, qRgb(200, 200, 200)},                   // scroll bar
    {kNoRole, false, qRgb(0, 0, 0)},                         // desktop
    {QPalette::Highlight, false, qRgb(153, 180, 209)},       // active caption
    {kNoRole, false, qRgb(191, 205, 219)},                   // inactive caption
    {QPalette::Window, false, qRgb(240, 240, 240)},          // menu
    {QPalette::Base, false, qRgb(255, 255, 255)},            // window
    {QPalette::Shadow, false, qRgb(100, 100, 100)},          // window frame
    {QPalette::WindowText, false, qRgb(0, 0, 0)},            // menu text
    {QPalette::Text, false, qRgb(0, 0, 0)},                  // window text
    {QPalette::HighlightedText, false, qRgb(0, 0, 0)},       // caption text
    {kNoRole, false, qRgb(180, 180, 180)},                   // active border
    {kNoRole, false, qRgb(244, 247, 252)},                   // inactive border
    {QPalette::Mid, false, qRgb(171, 171, 171)},             // application work space
    {QPalette::Highlight, false, qRgb(0, 120, 215)},         // highlight
    {QPalette::HighlightedText, false, qRgb(255, 255, 255)}, // highlight text
    {QPalette::Button, false, qRgb(240, 240, 240)},          // button face
    {QPalette::Dark, false, qRgb(160, 160, 160)},            // button shadow
    {QPalette::Text, true, qRgb(109, 109, 109)},             // grey text
    {QPalette::ButtonText, false, qRgb(0, 0, 0)},            // button text
    {kNoRole, false, qRgb(0, 0, 0)},                         // inactive caption text
    {QPalette::Light, false, qRgb(255, 255, 255)},           // button highlight
    {QPalette::Shadow, false, qRgb(105, 105, 105)},          // 3D dark shadow
    {QPalette::Midlight, false, qRgb(227, 227, 227)},        // 3D light
    {QPalette::ToolTipText, false, qRgb(0, 0, 0)},           // info text
    {QPalette::ToolTipBase, false, qRgb(255, 255, 225)},     // info background
    {kNoRole, false, qRgb(0, 0, 0)},                         // unused index 25
    {QPalette::Link, false, qRgb(0, 102, 204)},              // hot light
    {kNoRole, false, qRgb(185, 209, 234)},                   // gradient active caption
    {kNoRole, false, qRgb(215, 228, 242)},                   // gradient inactive caption
    {QPalette::Highlight, false, qRgb(0, 120, 215)},         // menu highlight
    {QPalette::Window, false, qRgb(240, 240, 240)},          // menu bar
};

bool HavePalette() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QColor SystemQColor(int index) {
  // An index Windows does not know reads as black, as GetSysColor gives it.
  if (index < 0 || index >= int(std::size(kSystemColors))) return QColor(Qt::black);
  const SystemColor& c = kSystemColors[index];
  if (c.role != kNoRole && HavePalette()) {
    const QPalette palette = QGuiApplication::palette();
    return palette.color(c.disabled ? QPalette::Disabled : QPalette::Active, QPalette::ColorRole(c.role));
  }
  return QColor(c.fallback);
}

// The system colour that `color` names where it follows the desktop's palette.
const SystemColor* Followed(TColor color) {
  if (color >= 0 || !HavePalette()) return nullptr;
  const int index = color & 0xFF;
  if (index >= int(std::size(kSystemColors)) || kSystemColors[index].role == kNoRole) return nullptr;
  return &kSystemColors[index];
}

bool IsTextRole(int role) {
  return role == QPalette::WindowText || role == QPalette::Text || role == QPalette::ButtonText ||
         role == QPalette::HighlightedText || role == QPalette::ToolTipText;
}

// The palette's text on a surface of this role.
QPalette::ColorRole TextRoleOn(int surfaceRole) {
  switch (surfaceRole) {
  case QPalette::Window:
    return QPalette::WindowText;
  case QPalette::Base:
    return QPalette::Text;
  case QPalette::Highlight:
    return QPalette::HighlightedText;
  case QPalette::ToolTipBase:
    return QPalette::ToolTipText;
  default: // the button face and the shades of its bevel
    return QPalette::ButtonText;
  }
}

double Luminance(const QColor& color) {
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const QColor rgb = color.toRgb();
  return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

// The pixels of a glyph (ARGB32) that lie on the button face: next to a clear
// pixel or the edge, and those of the same colour joined to them. What the
// glyph draws inside its own fills (a sign on a white lens) is its picture,
// except the colours of `symbols`.
std::vector<bool> OnFace(const QImage& glyph, const std::vector<QRgb>& symbols) {
  const int w = glyph.width(), h = glyph.height();
  const auto pixel = [&glyph](int x, int y) {
    return reinterpret_cast<const QRgb*>(glyph.constScanLine(y))[x];
  };
  const auto clear = [&](int x, int y) {
    return x < 0 || y < 0 || x >= w || y >= h || qAlpha(pixel(x, y)) == 0;
  };
  const auto symbol = [&](int x, int y) {
    return std::any_of(symbols.begin(), symbols.end(),
                       [&](QRgb s) { return ((s ^ pixel(x, y)) & RGB_MASK) == 0; });
  };
  std::vector<bool> onFace(size_t(w) * size_t(h));
  std::vector<QPoint> open;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (!clear(x, y) &&
          (clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1) || symbol(x, y))) {
        onFace[size_t(y) * w + x] = true;
        open.push_back({x, y});
      }
  while (!open.empty()) {
    const QPoint p = open.back();
    open.pop_back();
    const QRgb colour = pixel(p.x(), p.y()) & RGB_MASK;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = p.x() + dx, y = p.y() + dy;
        if (clear(x, y) || (pixel(x, y) & RGB_MASK) != colour || onFace[size_t(y) * w + x]) continue;
        onFace[size_t(y) * w + x] = true;
        open.push_back({x, y});
      }
  }
  return onFace;
}

// A colour on `face`: lighter, in its own hue, where a dark face leaves it under
// `contrast`; as it is where it reads, or where no lighter shade would (a light
// face).
QRgb ReadableOn(QRgb colour, const QColor& face, double contrast) {
  const QColor drawn(colour);
  if (ContrastRatio(drawn, face) >= contrast) return colour;
  const QColor hsl = drawn.toHsl();
  for (int lightness = hsl.lightness() + 5; lightness <= 255; lightness += 5) {
    const QColor lighter = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness);
    if (ContrastRatio(lighter, face) >= contrast) return lighter.rgb() & RGB_MASK;
  }
  return colour;
}

// `base` with each pixel of the glyph on the face drawn in `ink(colour)`, keeping
// its coverage.
template <class Ink>
QPixmap Inked(const QImage& glyph, const std::vector<bool>& onFace, const QImage& base, Ink ink) {
  QImage image = base.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < glyph.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(glyph.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < glyph.width(); ++x)
      if (onFace[size_t(y) * glyph.width() + x])
        to[x] = (ink(from[x] & RGB_MASK, to[x]) & RGB_MASK) | uint32_t(qAlpha(from[x])) << 24;
  }
  return QPixmap::fromImage(image);
}

// Made again whenever the palette changes the ink, so that a cached icon follows
// the desktop like everything painted with system colours.
class GlyphEngine final : public QIconEngine {
public:
  GlyphEngine(const QImage& glyph, TColor surface, const std::vector<QRgb>& symbols)
      : glyph_(glyph.convertToFormat(QImage::Format_ARGB32)), onFace_(OnFace(glyph_, symbols)),
        surface_(surface) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size / scale, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  QIconEngine* clone() const override { return new GlyphEngine(*this); }

private:
  const QIcon& Icon() {
    const QColor ink = InkOn(clBlack, surface_), disabled = InkOn(clBlack, surface_, QPalette::Disabled),
                 face = ToQColor(surface_);
    if (!icon_.isNull() && ink == ink_ && disabled == disabled_ && face == face_) return icon_;
    ink_ = ink;
    disabled_ = disabled;
    face_ = face;
    const QPixmap normal = Inked(glyph_, onFace_, glyph_, [&ink, &face](QRgb colour, QRgb) {
      return colour == 0 ? ink.rgb() : ReadableOn(colour, face, SymbolContrast);
    });
    icon_ = QIcon(normal);
    // The black of the glyph's own look greys like any icon; the palette's text
    // colour takes the palette's disabled one.
    if (disabled != QColor(Qt::black) && qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QStyleOption option;
      option.palette = QGuiApplication::palette();
      const QPixmap greyed = QApplication::style()->generatedIconPixmap(QIcon::Disabled, normal, &option);
      icon_.addPixmap(
          Inked(glyph_, onFace_, greyed.toImage(),
                [&disabled](QRgb colour, QRgb grey) { return colour == 0 ? disabled.rgb() : grey; }),
          QIcon::Disabled);
    }
    return icon_;
  }

  QImage glyph_;
  std::vector<bool> onFace_;
  TColor surface_;
  QIcon icon_;
  QColor ink_, disabled_, face_;
};

} // namespace

QColor ToQColor(TColor color) {
  if (color < 0) return SystemQColor(color & 0xFF);
  return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

TColor ColorToRGB(TColor color) { return color < 0 ? FromQColor(ToQColor(color)) : color; }

TColor FromQColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return RGB(rgb.red(), rgb.green(), rgb.blue());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor InkOn(TColor ink, TColor surface, QPalette::ColorGroup group) {
  const QColor drawn = ToQColor(ink);
  const SystemColor *inkSystem = Followed(ink), *surfaceSystem = Followed(surface);
  QColor meant, meantInGroup;
  if (!inkSystem && surfaceSystem && ink == clBlack) {
    const QPalette palette = QGuiApplication::palette();
    const QPalette::ColorRole role = TextRoleOn(surfaceSystem->role);
    meant = palette.color(QPalette::Active, role);
    meantInGroup = palette.color(group, role);
  } else if (inkSystem && !surfaceSystem && !inkSystem->disabled && IsTextRole(inkSystem->role)) {
    meant = meantInGroup = QColor(inkSystem->fallback);
  } else {
    return drawn;
  }
  const QColor under = ToQColor(surface);
  return ContrastRatio(meant, under) > ContrastRatio(drawn, under) ? meantInGroup : drawn;
}

QColor ReadableInkOn(TColor ink, TColor surface, double contrast) {
  const QColor drawn = InkOn(ink, surface);
  // Only a fixed colour on a surface the desktop turned dark: a colour of the
  // desktop's goes with its surfaces, and a light or fixed surface shows the
  // colour as given.
  if (Followed(ink) || InkOn(clBlack, surface) == QColor(Qt::black)) return drawn;
  return QColor(ReadableOn(drawn.rgb(), ToQColor(surface), contrast));
}

QIcon GlyphIcon(const QImage& glyph, TColor surface) { return GlyphIcon(glyph, surface, {}); }

QIcon GlyphIcon(const QImage& glyph, TColor surface, std::initializer_list<QRgb> symbols) {
  return QIcon(new GlyphEngine(glyph, surface, symbols));
}
