// A dark desktop as a platform theme hands it to every Qt program, and the
// contrast of what a widget draws, measured from its pixels.
#pragma once

#include "platform/color.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <algorithm>

// The Fusion roles with the colours of a dark scheme as qt6ct ships it
// ("darker"): dark faces and fields, white text, a light shadow.
inline QPalette DarkPalette() {
  struct Role {
    QPalette::ColorRole role;
    const char *active, *disabled;
  };
  const Role roles[] = {
      {QPalette::WindowText, "#ffffff", "#808080"},    {QPalette::Button, "#424245", "#424245"},
      {QPalette::Light, "#979797", "#979797"},         {QPalette::Midlight, "#5e5c5b", "#5e5c5b"},
      {QPalette::Dark, "#302f2e", "#302f2e"},          {QPalette::Mid, "#4a4947", "#4a4947"},
      {QPalette::Text, "#ffffff", "#808080"},          {QPalette::BrightText, "#ffffff", "#ffffff"},
      {QPalette::ButtonText, "#ffffff", "#808080"},    {QPalette::Base, "#3d3d3d", "#3d3d3d"},
      {QPalette::Window, "#222020", "#222020"},        {QPalette::Shadow, "#e7e4e0", "#e7e4e0"},
      {QPalette::Highlight, "#12608a", "#12608a"},     {QPalette::HighlightedText, "#f9f9f9", "#808080"},
      {QPalette::Link, "#0986d3", "#0986d3"},          {QPalette::LinkVisited, "#a70b06", "#a70b06"},
      {QPalette::AlternateBase, "#5c5b5a", "#5c5b5a"}, {QPalette::ToolTipBase, "#3f3f36", "#3f3f36"},
      {QPalette::ToolTipText, "#ffffff", "#ffffff"},   {QPalette::PlaceholderText, "#80ffffff", "#80ffffff"},
  };
  QPalette palette;
  for (const Role& r : roles) {
    palette.setColor(QPalette::Active, r.role, QColor(QLatin1String(r.active)));
    palette.setColor(QPalette::Inactive, r.role, QColor(QLatin1String(r.active)));
    palette.setColor(QPalette::Disabled, r.role, QColor(QLatin1String(r.disabled)));
  }
  return palette;
}

// Sets the application palette while it lives and puts the one before back:
// tests run shuffled in one process.
class PaletteScope {
public:
  explicit PaletteScope(const QPalette& palette) : saved_(QApplication::palette()) {
    QApplication::setPalette(palette);
  }
  ~PaletteScope() { QApplication::setPalette(saved_); }
  PaletteScope(const PaletteScope&) = delete;
  PaletteScope& operator=(const PaletteScope&) = delete;

private:
  QPalette saved_;
};

// The strongest ink of a picture: the pixel of `drawn` that stands out most from
// the same pixel of `under` (the same picture without the text or symbol), and
// its contrast ratio. Pixels outside `area` don't count.
struct Ink {
  QColor Color;
  double Contrast = 1;
};
inline Ink StrongestInk(const QImage& drawn, const QImage& under, const QRect& area) {
  Ink ink;
  const QRect inside = area.intersected(drawn.rect()).intersected(under.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor a = drawn.pixelColor(x, y), b = under.pixelColor(x, y);
      if (const double c = ContrastRatio(a, b); c > ink.Contrast) ink = {a, c};
    }
  return ink;
}
