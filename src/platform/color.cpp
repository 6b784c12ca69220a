// Stored colour numbers to QColor. System colours follow the application's
// palette; without a GUI application they take the Windows default scheme.
#include "platform/color.h"

#include <QGuiApplication>
#include <QPalette>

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

QColor SystemQColor(int index) {
  // An index Windows does not know reads as black, as GetSysColor gives it.
  if (index < 0 || index >= int(std::size(kSystemColors))) return QColor(Qt::black);
  const SystemColor& c = kSystemColors[index];
  if (c.role != kNoRole && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    const QPalette palette = QGuiApplication::palette();
    return palette.color(c.disabled ? QPalette::Disabled : QPalette::Active, QPalette::ColorRole(c.role));
  }
  return QColor(c.fallback);
}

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
