// Pointer instrument: value to angle, damping, the movement picture of each
// style, the record and the property dialog.
#include "frontpanel/fp_meter.h"

#include "frontpanel/fp_numdisplay.h"

#include "core/sprachen.h"
#include "frontpanel/fp_scale.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
// The scale covers a quarter turn, and the angle falls as the value rises. In the round style sin
// gives x and cos gives y, so 5π/4 lies up and to the left of the pivot, π straight above it and
// 3π/4 up and to the right.
constexpr double ScaleStart = 5 * Pi / 4, ScaleEnd = 3 * Pi / 4;
// Bevels of one pixel inside and outside around the movement.
constexpr int Bevel = 2;

// Round rounds halves away from zero through lround, while Trunc cuts toward zero; the
// trigonometric offsets below use Trunc and the linear ones use Round.
int Round(double v) { return int(std::lround(v)); }
int Trunc(double v) { return int(v); }

// Pivot of the pointer in movement coordinates for each style, and it may lie outside the picture.
// Styles 0 and 1 at w=200, h=100 give (100, 150), below the bottom edge, and styles 2 and 3 sit
// half a width left or right of it. Styles 4 to 7 sit a tenth in from a corner: 4 lower left, 5
// lower right, 6 upper left, 7 upper right.
QPoint Pivot(int style, int w, int h) {
  switch (style) {
  case 2:
    return {-(w / 2), h / 2};
  case 3:
    return {w + w / 2, h / 2};
  case 4:
    return {Round(w / 10.0), Round(h - 1.25 * h / 10)};
  case 5:
    return {Round(w - w / 10.0), Round(h - 1.25 * h / 10)};
  case 6:
    return {Round(w / 10.0), Round(1.25 * h / 10)};
  case 7:
    return {Round(w - w / 10.0), Round(1.25 * h / 10)};
  default:
    return {w / 2, h + h / 2};
  }
}

// A point of the scale at radius r and angle a.
QPoint ScalePoint(int style, QPoint p, int w, int h, double r, double a) {
  // lin maps the angle linearly onto the scale: 0.5 at ScaleStart, 0 at π and -0.5 at ScaleEnd.
  // The straight styles 1 to 3 use it instead of the angle; for example, style 1 with w=200 puts
  // the start at x = 100 - 80 = 20 and the end at 180.
  const double lin = (a - Pi) / (Pi / 2);
  // The quadrant styles shift the angle by π/4 and shrink the radius to 0.6 r, so the quarter turn
  // runs from one axis to the other: s=0 and c=-0.6r at ScaleStart, s=0.6r and c=0 at ScaleEnd.
  // The four cases only flip signs to turn the arc into their own corner.
  const double s = std::sin(a - Pi / 4) * 6 * r / 10, c = std::cos(a - Pi / 4) * 6 * r / 10;
  switch (style) {
  case 1:
    return {p.x() - Round(8.0 * w / 10 * lin), p.y() - Round(3 * r) + Round(20.0 * h / 8)};
  case 2:
    return {p.x() + Round(3 * r) - Round(20.0 * w / 8), p.y() - Round(8.0 * h / 10 * lin)};
  case 3:
    return {p.x() - Round(3 * r) + Round(20.0 * w / 8), p.y() - Round(8.0 * h / 10 * lin)};
  case 4:
    return {p.x() + Trunc(s), p.y() + Trunc(c)};
  case 5:
    return {p.x() - Trunc(s), p.y() + Trunc(c)};
  case 6:
    return {p.x() + Trunc(s), p.y() - Trunc(c)};
  case 7:
    return {p.x() - Trunc(s), p.y() - Trunc(c)};
  default:
    return {p.x() + Trunc(std::sin(a) * r), p.y() + Trunc(std::cos(a) * r)};
  }
}

// Where the needle ends for angle a. The round style uses length h + h/5.6 and the quadrant styles
// round(0.8 h). The straight styles fix one coordinate and move the other with lin: style 1 at a
// third of the height, styles 2 and 3 two thirds in from their pivot's side.
QPoint PointerTip(int style, QPoint p, int w, int h, double a) {
  const double lin = (a - Pi) / (Pi / 2);
  const int l4 = Round(8.0 * h / 10);
  const double s = std::sin(a - Pi / 4) * l4, c = std::cos(a - Pi / 4) * l4;
  switch (style) {
  case 1:
    return {p.x() - Round(8.0 * w / 10 * lin), Round(h / 3.0)};
  case 2:
    return {Round(2.0 * w / 3), p.y() + Round(8.0 * h / 10 * lin)};
  case 3:
    return {Round(w - 2.0 * w / 3), p.y() + Round(8.0 * h / 10 * lin)};
  case 4:
    // Here sin and cos swap roles against ScalePoint, so for styles 4 and 5 the tip starts beside
    // the pivot at ScaleStart and ends above it at ScaleEnd, the reverse order of the scale
    // points.
    return {p.x() - Trunc(c), p.y() - Trunc(s)};
  case 5:
    return {p.x() + Trunc(c), p.y() - Trunc(s)};
  case 6:
    return {p.x() + Trunc(s), p.y() - Trunc(c)};
  case 7:
    return {p.x() - Trunc(s), p.y() - Trunc(c)};
  default: {
    const double l0 = h + h / 5.6;
    return {p.x() + Trunc(std::sin(a) * l0), p.y() + Trunc(std::cos(a) * l0)};
  }
  }
}

// The two lines of the pointer, one pixel apart.
void DrawPointer(QPainter& painter, int style, QPoint p, QPoint t, int w, int h) {
  switch (style) {
  // Style 1 draws a vertical needle from the bottom row up to the tip, and styles 2 and 3 draw
  // horizontal needles from their pivot's edge (x=1 or x=w) to the tip. In each case the second
  // line is one pixel to the right or below.
  case 1:
    painter.drawLine(t.x(), h - 1, t.x(), t.y());
    painter.drawLine(t.x() + 1, h - 1, t.x() + 1, t.y());
    break;
  case 2:
    painter.drawLine(1, t.y(), t.x(), t.y());
    painter.drawLine(1, t.y() + 1, t.x(), t.y() + 1);
    break;
  case 3:
    painter.drawLine(w, t.y(), t.x(), t.y());
    painter.drawLine(w, t.y() + 1, t.x(), t.y() + 1);
    break;
  // The quadrant styles double the needle diagonally: along (1,-1) for styles 5 and 6, along (1,1)
  // for 4 and 7.
  case 5:
  case 6:
    painter.drawLine(p, t);
    painter.drawLine(p + QPoint(1, -1), t + QPoint(1, -1));
    break;
  case 4:
  case 7:
    painter.drawLine(p, t);
    painter.drawLine(p + QPoint(1, 1), t + QPoint(1, 1));
    break;
  default:
    painter.drawLine(p, t);
    painter.drawLine(p + QPoint(1, 0), t + QPoint(1, 0));
    break;
  }
}

enum TLabel { Unit, Minimum, Maximum, Title };

// Character height in pixels of a label's font.
int LabelFontHeight(int style, TLabel label, int h) {
  switch (style) {
  case 0:
    // Example for style 0 at h=133: unit 22 px, title 14 px, limits 13 px. Styles 2 and 3 grow
    // only slowly with the height, 4 px plus a thirtieth of it.
    return label == Unit ? h / 6 : label == Title ? h / 9 : h / 10;
  case 1:
    return label == Unit ? h / 6 : Round(h / 8.0);
  case 2:
  case 3:
    return label == Unit ? h / 30 + 4 : Round(h / 30.0 + 4);
  default:
    return label == Unit ? h / 6 : label == Title ? h / 9 : h / 12;
  }
}

// Top left of a label of size s in a movement of width w and height h.
QPoint LabelPos(int style, TLabel label, int w, int h, QSize s) {
  const int lw = s.width(), lh = s.height();
  switch (style) {
  case 0:
    switch (label) {
    case Unit:
      // Style 0 centres the unit just below the middle, puts the limits near the bottom at both
      // ends of the scale and centres the title near the top; the maximum is right-aligned by
      // subtracting its width.
      return {w / 2 - lw / 2, 12 * h / 20};
    case Minimum:
      return {w / 13, 12 * h / 14};
    case Maximum:
      return {w - w / 13 - lw, 12 * h / 14};
    case Title:
      return {(w - lw) / 2, h / 9};
    }
    break;
  case 1:
    switch (label) {
    case Unit:
      return {(w - lw) / 2, Round(16.0 * h / 20)};
    case Minimum:
      return {w / 13, Round(h / 20.0)};
    case Maximum:
      return {w - w / 13 - lw, Round(h / 20.0)};
    case Title:
      return {(w - lw) / 2, Round(h / 20.0)};
    }
    break;
  case 2:
  case 3:
    switch (label) {
    case Unit:
      return {Round(16.0 * w / 20), h / 2 - lh / 2};
    case Minimum:
      return {Round(w / 4.0), h - lh};
    case Maximum:
      return {Round(w / 4.0), 0};
    case Title:
      return {Round(w / 20.0), h / 2 - lh / 2};
    }
    break;
  default:
    break;
  }
  // Styles 4 to 7: the unit inside the quadrant, the rest in the corners.
  const bool left = style == 4 || style == 6, low = style == 4 || style == 5;
  switch (label) {
  case Unit:
    return {Round((left ? w / 3.0 : 2.0 * w / 3) - lw / 2.0),
            Round((low ? 2.0 * h / 3 : h / 3.0) - lh / 2.0)};
  case Minimum:
    // Minimum, maximum and title each take one of the three corners away from the pivot, the
    // minimum always on the bottom row and the maximum on the top row, with margins of 2 or 3
    // pixels.
    return {left == low ? w - lw - (low ? 2 : 3) : 2, h - lh};
  case Maximum:
    return {left ? (low ? 2 : w - lw - 3) : (low ? w - lw - 2 : 2), 2};
  case Title:
    return {left ? w - lw - (low ? 2 : 3) : 2, low ? 2 : h - lh};
  }
  return {};
}

// Up to 15 significant digits with no trailing zeros, so 100 shows as "100" and 0.1 as "0.1"; very
// large or very small limits switch to exponent form.
QString FloatText(double v) { return QString::number(v, 'g', 15); }

} // namespace

// Both angles start at ScaleStart, so the pointer rests at the scale's start until the first
// Settle. The height follows style 0's ratio of 243:133, so a width of 243 gives 133. The 50 ms
// timer runs Damp about twenty times a second.
TMeter::TMeter(QWidget* parent) : TFP_Element(parent), target_(ScaleStart), current_(ScaleStart) {
  setMinimumSize(20, 20);
  resize(width(), Round(width() / GetAspectRatio()));
  SetFarbStil(TFarbStil::weiss);
  Hint = Tr("Zeigerinstrument", "Meter");
  timer_.setInterval(50);
  connect(&timer_, &QTimer::timeout, this, &TMeter::Damp);
  timer_.start();
}

// A null image never matches the inner size, so the next paintEvent draws the movement again;
// update schedules that paint.
void TMeter::Invalidate() {
  movement_ = QImage();
  update();
}

void TMeter::SetMLinks(double value) {
  // A left end within 1e-16 of the right end is ignored without notice, so this setter can't
  // produce a zero span. MarkUnsettled lets the next Settle place the pointer on the changed
  // scale, and Invalidate redraws the limit labels.
  if (std::abs(value - rechts_) <= 1e-16) return;
  links_ = value;
  MarkUnsettled();
  Invalidate();
}

void TMeter::SetMRechts(double value) {
  if (std::abs(value - links_) <= 1e-16) return;
  rechts_ = value;
  MarkUnsettled();
  Invalidate();
}

void TMeter::Settle() {
  wert_ = input_;
  // No reading, or ends whose span a double can't hold: the pointer stays.
  if (std::isnan(wert_) || std::abs(links_ - rechts_) <= 1e-6 || !std::isfinite(rechts_ - links_)) return;
  double angle;
  // When the right end is below the left one, the scale runs backwards and the characteristic is
  // ignored: a value of rechts gives ScaleEnd, a value of links gives ScaleStart, and values in
  // between map linearly.
  if (rechts_ <= links_) {
    wert_ = std::clamp(wert_, rechts_, links_);
    angle = ScaleEnd + (wert_ - rechts_) / (links_ - rechts_) * Pi / 2;
  } else {
    wert_ = std::clamp(wert_, links_, rechts_);
    const double span = rechts_ - links_;
    // Example with ends 0 and 100 and value 25. Linear gives 5π/4 - π/8. Upward logarithmic moves
    // log10(3.25) ≈ 0.51 of the quarter turn from the start, and downward moves log10(7.75) ≈ 0.89
    // of it back from the end. Both reach the ends at log10(1)=0 and log10(10)=1.
    switch (characteristic_) {
    case 1:
      angle = ScaleStart - std::log10((wert_ - links_) / span * 9 + 1) * Pi / 2;
      break;
    case 2:
      angle = ScaleEnd + std::log10((rechts_ - wert_) / span * 9 + 1) * Pi / 2;
      break;
    default:
      angle = ScaleStart - (wert_ - links_) * (Pi / 2) / span;
      break;
    }
  }
  target_ = angle;
  // Without damping the pointer jumps straight to the new angle.
  if (traegheit_ == 0) current_ = target_;
  // A repaint is requested only when the tip lands on a different pixel than last painted, so tiny
  // value changes cost no redraw.
  const QSize inner = size() - QSize(2 * Bevel, 2 * Bevel);
  if (PointerTip(style_, Pivot(style_, inner.width(), inner.height()), inner.width(), inner.height(),
                 current_) != drawnTip_)
    update();
}

void TMeter::Damp() {
  SettleNow();
  if (traegheit_ == 0) return;
  // d is taken once, so the five steps add equal parts. Far off (over 0.6 rad) one tick moves
  // 5/(6·traegheit) of the gap, which is 1/24 at traegheit 20; close in it moves twice that. Since
  // d is taken again each tick, the pointer closes in geometrically.
  const double d = target_ - current_;
  for (int i = 0; i < 5; ++i) {
    // The far branch clamps each step's starting angle and the near branch clamps its result, so
    // after a near step current_ lies within [ScaleEnd, ScaleStart].
    if (std::abs(d) > 0.6) {
      current_ = std::clamp(current_, ScaleEnd, ScaleStart);
      current_ += d / traegheit_ / 6;
    } else {
      current_ += d / (traegheit_ / 2.0) / 6;
      current_ = std::clamp(current_, ScaleEnd, ScaleStart);
    }
  }
  // The same pixel test as in Settle keeps idle timer ticks from repainting.
  const QSize inner = size() - QSize(2 * Bevel, 2 * Bevel);
  if (PointerTip(style_, Pivot(style_, inner.width(), inner.height()), inner.width(), inner.height(),
                 current_) != drawnTip_)
    update();
}

void TMeter::SetMEinheit(const QString& unit) {
  // 255 characters is what the record's unit field is written with in SaveToStream.
  einheit_ = unit.left(255);
  Invalidate();
}

// Divisions below 1 would divide the scale by zero.
void TMeter::SetMSkalenteile(int n) {
  skalenteile_ = std::clamp(n, 1, 100);
  Invalidate();
}

void TMeter::SetMGrossStart(int n) {
  // A start of 1 also makes the extra tick at ScaleStart long in DrawMovement.
  grossStart_ = std::clamp(n, 0, 100);
  Invalidate();
}

void TMeter::SetMGrossSchritt(int n) {
  grossSchritt_ = std::clamp(n, 0, 100);
  Invalidate();
}

void TMeter::SetMTraegheit(int n) {
  traegheit_ = std::clamp(n, 0, 100);
  // Marks the meter unsettled so that a change to 0 makes the next Settle snap the pointer onto
  // its target.
  MarkUnsettled();
}

void TMeter::SetCaption(const QString& caption) {
  TFP_Element::SetCaption(caption);
  Invalidate();
}

void TMeter::SetFarbStil(TFarbStil stil) {
  // Each colour style sets only text, background and pointer colours; MirrorColor keeps its value,
  // and later colour changes don't update farbStil_.
  farbStil_ = stil;
  switch (stil) {
  case TFarbStil::schwarz:
    BackgroundColor = clBlack, TextColor = clWhite, PointerColor = RGB(0, 0x80, 0x80);
    break;
  case TFarbStil::weiss:
    BackgroundColor = clWhite, TextColor = clBlack, PointerColor = RGB(255, 0, 0);
    break;
  case TFarbStil::gelb:
    BackgroundColor = RGB(255, 255, 0xAC), TextColor = RGB(0, 0x80, 0x80), PointerColor = RGB(255, 0, 0);
    break;
  }
  Invalidate();
}

void TMeter::SetStyle(int style) {
  // Only clamps and redraws; ApplyLook applies the new style's aspect ratio.
  style_ = std::clamp(style, 0, 7);
  Invalidate();
}

void TMeter::SetCharacteristic(int c) {
  characteristic_ = std::clamp(c, 0, 2);
  MarkUnsettled();
}

void TMeter::SetDivision(int d) {
  division_ = std::clamp(d, 0, 2);
  Invalidate();
}

double TMeter::GetAspectRatio() const {
  // 243:133 for the round style and square for the quadrant styles. The -1 for styles 1 to 3 means
  // no fixed ratio, which ApplyLook and LoadFromStream take as "leave the height alone".
  if (style_ == 0) return 243.0 / 133.0;
  return style_ >= 4 ? 1.0 : -1.0;
}

void TMeter::ApplyLook() {
  const double ratio = GetAspectRatio();
  if (ratio > 0) {
    // The shorter side decides. Style 0 at 300×100 becomes round(100·243/133) = 183 wide, while a
    // widget at least as tall as wide gets its height from its width.
    if (height() < width())
      resize(Round(height() * ratio), height());
    else
      resize(width(), Round(width() / ratio));
  }
  MarkUnsettled();
  Invalidate();
}

// The cached movement depends on the size, so each resize discards it.
void TMeter::resizeEvent(QResizeEvent*) { Invalidate(); }

void TMeter::DrawMovement(QImage& image) const {
  const int w = image.width(), h = image.height();
  const QPoint p = Pivot(style_, w, h);
  image.fill(ToQColor(BackgroundColor));
  QPainter painter(&image);
  auto s = [&](double r, double a) { return ScalePoint(style_, p, w, h, r, a); };
  auto polyline = [&](double r, int pieces) {
    QPoint last = s(r, ScaleEnd);
    for (int k = 1; k <= pieces; ++k) {
      const QPoint next = s(r, ScaleEnd + k * (Pi / 2) / pieces);
      painter.drawLine(last, next);
      last = next;
    }
  };
  // d is the cross size the scale grows with: the width for the sideways styles 2 and 3, otherwise
  // the height. Example h=128: r1 = 128 + 16 = 144, long ticks 18 px, short ticks 10 px.
  const int d = style_ == 2 || style_ == 3 ? w : h;
  const int r1 = d + d / 8;
  const QColor text = ToQColor(TextColor);
  painter.setPen(QPen(text, 1));
  // The scale line is drawn as 100 straight pieces from ScaleEnd to ScaleStart, then the two-pixel
  // mirror band in 50 pieces at a smaller radius.
  polyline(r1, 100);
  painter.setPen(QPen(ToQColor(MirrorColor), 2));
  polyline(style_ == 0 || style_ >= 4 ? r1 - d / 10 : r1 - d / 25, 50);
  painter.setPen(QPen(text, 1));
  // An extra tick at ScaleStart, long when the long ticks start at 1; the loop's first tick is
  // drawn over it.
  painter.drawLine(s(r1, ScaleStart), s(r1 + (grossStart_ == 1 ? d / 7 : d / 12), ScaleStart));
  // In styles 2 to 5 the pointer runs against the scale points, so the
  // logarithmic spacing is mirrored there.
  const bool mirrored = style_ >= 2 && style_ <= 5;
  int counter = 0;
  // i runs up to skalenteile_ inclusive, so 20 divisions give 21 ticks with both ends marked.
  for (int i = 0; i <= skalenteile_; ++i) {
    // Example with 20 divisions at i=10: linear a = π, the middle; logarithmic lg =
    // log10(5.5)·π/2, about 0.74 of the quarter turn.
    const double lg = std::log10(9.0 * i / skalenteile_ + 1) * Pi / 2;
    double a = ScaleStart - i * (Pi / 2) / skalenteile_;
    // Division 1 counts lg from the start and division 2 from the end; in a mirrored style the two
    // swap.
    if (division_ != 0) a = (division_ == 1) != mirrored ? ScaleStart - lg : ScaleEnd + lg;
    // NextTickIsLong receives counter on every pass, together with the start and step settings,
    // and tells long ticks from short ones.
    const bool large = NextTickIsLong(i, counter, grossStart_, grossSchritt_);
    painter.drawLine(s(r1, a), s(r1 + (large ? d / 7 : d / 12), a));
  }
  auto label = [&](TLabel which, const QString& str) {
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // At least 1 pixel, so a tiny movement whose height divides down to 0 still gets a usable font
    // size.
    font.setPixelSize(std::max(1, LabelFontHeight(style_, which, h)));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // The measured size lets LabelPos centre or right-align the text.
    const QSize size(metrics.horizontalAdvance(str), metrics.height());
    painter.drawText(QRect(LabelPos(style_, which, w, h, size), size), Qt::AlignLeft | Qt::AlignTop, str);
  };
  // The sideways styles show only the two limits, each followed by the unit, with no title and no
  // separate unit label.
  if (style_ == 2 || style_ == 3) {
    label(Minimum, FloatText(links_) + QLatin1Char(' ') + einheit_);
    label(Maximum, FloatText(rechts_) + QLatin1Char(' ') + einheit_);
    return;
  }
  label(Unit, einheit_);
  label(Title, Caption());
  label(Minimum, FloatText(links_));
  label(Maximum, FloatText(rechts_));
}

QPoint TMeter::Tip(double angle) const {
  // Tip in movement coordinates, inside the two-pixel bevel on each side.
  const int w = width() - 2 * Bevel, h = height() - 2 * Bevel;
  return PointerTip(style_, Pivot(style_, w, h), w, h, angle);
}

void TMeter::paintEvent(QPaintEvent*) {
  // SettleNow first, so the needle shows the latest value even before the timer has run.
  SettleNow();
  const QSize inner = size() - QSize(2 * Bevel, 2 * Bevel);
  // At 4 pixels or less in either direction there is no movement to draw.
  if (inner.isEmpty()) return;
  // The movement is drawn again only after Invalidate or a size change.
  if (movement_.size() != inner) {
    movement_ = QImage(inner, QImage::Format_RGB32);
    DrawMovement(movement_);
  }
  QPainter painter(this);
  PaintBackground(painter); // the bevel leaves the last column and row
  const QRect r = rect().adjusted(0, 0, -1, -1);
  // Outer bevel raised, inner lowered.
  painter.setPen(Qt::white);
  painter.drawLine(r.topLeft(), r.topRight());
  painter.drawLine(r.topLeft(), r.bottomLeft());
  painter.setPen(Qt::darkGray);
  painter.drawLine(r.bottomLeft(), r.bottomRight());
  painter.drawLine(r.topRight(), r.bottomRight());
  const QRect i = r.adjusted(1, 1, -1, -1);
  painter.drawLine(i.topLeft(), i.topRight());
  painter.drawLine(i.topLeft(), i.bottomLeft());
  painter.setPen(Qt::white);
  painter.drawLine(i.bottomLeft(), i.bottomRight());
  painter.drawLine(i.topRight(), i.bottomRight());
  painter.drawImage(Bevel, Bevel, movement_);
  // Clipping keeps needles whose pivot lies outside the movement (styles 0 to 3) off the bevel,
  // and the translation lets the needle use the movement picture's coordinates.
  painter.setClipRect(QRect(QPoint(Bevel, Bevel), inner));
  painter.translate(Bevel, Bevel);
  // The painted tip is kept for the pixel test in Settle and Damp. With damping the lagging angle
  // is drawn, without it the target.
  drawnTip_ = Tip(traegheit_ > 0 ? current_ : target_);
  painter.setPen(QPen(ToQColor(PointerColor), 1));
  DrawPointer(painter, style_, Pivot(style_, inner.width(), inner.height()), drawnTip_, inner.width(),
              inner.height());
}

void TMeter::SaveToStream(TWriter& writer) {
  // The field order is the record layout, and LoadFromStream reads it back in the same order.
  // Title and unit are written with limits of 20 and 255, width goes as 16 bits, and height and
  // everything after the colours are read back only for file versions above 2.
  TFP_Element::SaveToStream(writer);
  writer.WriteRawDouble(links_);
  writer.WriteRawDouble(rechts_);
  writer.WriteShortString(einheit_, 255);
  writer.WriteShortString(Caption(), 20);
  writer.WriteRawInt16(int16_t(traegheit_));
  writer.WriteRawInt16(int16_t(skalenteile_));
  writer.WriteRawInt16(int16_t(grossStart_));
  writer.WriteRawInt16(int16_t(grossSchritt_));
  writer.WriteRawInt8(int8_t(farbStil_));
  writer.WriteRawInt16(int16_t(width()));
  writer.WriteRawInt32(TextColor);
  writer.WriteRawInt32(PointerColor);
  writer.WriteRawInt32(MirrorColor);
  writer.WriteRawInt32(BackgroundColor);
  writer.WriteInteger(height());
  writer.WriteInteger(style_);
  writer.WriteInteger(characteristic_);
  writer.WriteInteger(division_);
}

void TMeter::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  // Everything is read first and applied afterwards, so the stream position never depends on what
  // the setters accept.
  const double links = reader.ReadRawDouble(), rechts = reader.ReadRawDouble();
  const QString unit = reader.ReadShortString(255), caption = reader.ReadShortString(20);
  const int traegheit = reader.ReadRawInt16(), teile = reader.ReadRawInt16(), start = reader.ReadRawInt16(),
            schritt = reader.ReadRawInt16();
  // The colour-style byte is read unsigned and capped at 2, so an unknown value gives the yellow
  // style. It is applied before the colour fields, so files above version 2 overwrite its preset
  // colours while older files keep them.
  SetFarbStil(TFarbStil(std::min<int>(uint8_t(reader.ReadRawInt8()), 2)));
  // Width and height are held at least at the widget's minimum of 20 pixels.
  const int w = std::max<int>(reader.ReadRawInt16(), minimumWidth());
  // Older files carry no height, style, characteristic or division, so these keep their present
  // values.
  int h = height();
  if (fileVersion > 2) {
    TextColor = reader.ReadRawInt32();
    PointerColor = reader.ReadRawInt32();
    MirrorColor = reader.ReadRawInt32();
    BackgroundColor = reader.ReadRawInt32();
    h = std::max(reader.ReadInteger(), minimumHeight());
    style_ = std::clamp(reader.ReadInteger(), 0, 7);
    characteristic_ = std::clamp(reader.ReadInteger(), 0, 2);
    division_ = std::clamp(reader.ReadInteger(), 0, 2);
  }
  // Equal limits in a file would be refused by the setters in either order.
  links_ = links;
  rechts_ = rechts;
  SetMEinheit(unit);
  SetCaption(caption);
  // SetMTraegheit marks the meter unsettled, so the pointer angle is recomputed from the ends
  // assigned above.
  SetMTraegheit(traegheit);
  SetMSkalenteile(teile);
  SetMGrossSchritt(schritt);
  SetMGrossStart(start);
  const double ratio = GetAspectRatio();
  // Styles with a fixed ratio take their height from the width, so style 0 at width 243 gets 133;
  // the others use the stored or present height.
  resize(w, ratio > 0 ? Round(w / ratio) : h);
}

void TMeter::EditProperties() {
  // The dialog edits copies, and only an accepted dialog writes them back through Apply.
  TMeterDlg dialog(*this, this);
  if (ShowModal(dialog) == QDialog::Accepted) dialog.Apply();
}

// --- Property dialog ------------------------------------------------------------

TMeterDlg::TMeterDlg(TMeter& meter, QWidget* parent)
    : QDialog(parent), meter_(meter), links_(meter.MLinks()),
      rechts_(meter.MRechts()), colors_{meter.TextColor, meter.PointerColor, meter.MirrorColor,
                                        meter.BackgroundColor} {
  setWindowTitle(Tr("Zeigerinstrument", "Meter"));
  auto* tabs = new QTabWidget;

  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  Titel = new QLineEdit(meter.Caption());
  // Limits of 20 and 255 characters match the title and unit fields of the record.
  Titel->setMaxLength(20);
  LWert = new QLineEdit(FloatToStrPoint(meter.MLinks()));
  RWert = new QLineEdit(FloatToStrPoint(meter.MRechts()));
  Einheit = new QLineEdit(meter.MEinheit());
  Einheit->setMaxLength(255);
  Delay = new QSpinBox;
  // 0 to 100, the same range SetMTraegheit clamps to.
  Delay->setRange(0, 100);
  Delay->setValue(meter.MTraegheit());
  MeterCombo = new QComboBox;
  MeterCombo->addItems({Tr("Lineare Charakteristik", "Linear characteristic"),
                        Tr("Logarithmische Charakteristik (aufwärts)", "Logarithmic characteristic (up)"),
                        Tr("Logarithmische Charakteristik (abwärts)", "Logarithmic characteristic (down)")});
  // The combo index equals the characteristic number 0 to 2.
  MeterCombo->setCurrentIndex(meter.Characteristic());
  form->addRow(Tr("Titel:", "Inscription:"), Titel);
  form->addRow(QStringLiteral("Minimum:"), LWert);
  form->addRow(QStringLiteral("Maximum:"), RWert);
  form->addRow(Tr("Einheit:", "Unit:"), Einheit);
  form->addRow(Tr("Trägheit:", "Meter damping:"), Delay);
  form->addRow(MeterCombo);
  // The limits are parsed on every edit into links_ and rechts_, which Apply passes on; Apply
  // doesn't read the text fields themselves.
  connect(LWert, &QLineEdit::textChanged, this,
          [this](const QString& t) { links_ = double(StrToFloatPoint(t)); });
  connect(RWert, &QLineEdit::textChanged, this,
          [this](const QString& t) { rechts_ = double(StrToFloatPoint(t)); });
  tabs->addTab(page, Tr("Messwerk", "Meter"));

  page = new QWidget;
  form = new QFormLayout(page);
  STeile = ScaleSpin(meter.MSkalenteile());
  GrossStrich = ScaleSpin(meter.MGrossSchritt());
  GrossStart = ScaleSpin(meter.MGrossStart());
  SkaleCombo = new QComboBox;
  SkaleCombo->addItems({Tr("Skale mit linearer Teilung", "Linear reading"),
                        Tr("Logarithmische Teilung (aufwärts)", "Logarithmic scale (up)"),
                        Tr("Logarithmische Teilung (abwärts)", "Logarithmic scale (down)")});
  // The combo index equals the division number 0 to 2.
  SkaleCombo->setCurrentIndex(meter.Division());
  auto* hintBox = new QGroupBox(Tr("Hinweistext", "Hint"));
  HintEdit = new QLineEdit(meter.Hint);
  (new QVBoxLayout(hintBox))->addWidget(HintEdit);
  form->addRow(Tr("Skalenteile:", "Total of divisions:"), STeile);
  form->addRow(Tr("Skalenteile zwichen großen Skalenstrichen:", "Sub divisions:"), GrossStrich);
  form->addRow(Tr("Große Skalenstriche  beginnen bei Skalenstrich:", "Offset for main divisions:"),
               GrossStart);
  form->addRow(SkaleCombo);
  form->addRow(hintBox);
  tabs->addTab(page, Tr("Skale", "Scale"));

  page = new QWidget;
  form = new QFormLayout(page);
  // Slot i of squares, names and colors_ belong together: 0 text, 1 pointer, 2 mirror, 3
  // background.
  QPushButton** squares[4] = {&CL_Text, &CL_Zeiger, &CL_Spiegel, &CL_Hintergrund};
  const QString names[4] = {QStringLiteral("Text"), Tr("Zeiger", "Needle"), Tr("Spiegel", "Mirror"),
                            Tr("Hintergrund", "Background")};
  for (int i = 0; i < 4; ++i) {
    *squares[i] = new QPushButton;
    (*squares[i])->setFixedSize(40, 20);
    // i is captured by value, so each button edits its own slot; a cancelled colour dialog leaves
    // it unchanged.
    connect(*squares[i], &QPushButton::clicked, this, [this, i] {
      QColorDialog dialog(ToQColor(colors_[i]), this);
      if (ShowModal(dialog) != QDialog::Accepted) return;
      colors_[i] = FromQColor(dialog.selectedColor());
      ShowColors();
    });
    form->addRow(names[i], *squares[i]);
  }
  auto* previewBox = new QGroupBox(Tr("Vorschau", "Preview"));
  preview_ = new QLabel(QStringLiteral("0        10"));
  preview_->setAutoFillBackground(true);
  (new QVBoxLayout(previewBox))->addWidget(preview_);
  form->addRow(previewBox);
  auto* presets = new QHBoxLayout;
  // Each preset takes text and background from its arguments and always uses clBtnFace for the
  // mirror and red for the pointer.
  auto preset = [&](const QString& text, TColor t, TColor b) {
    auto* button = new QPushButton(text);
    connect(button, &QPushButton::clicked, this,
            [this, t, b] { SetColors(t, clBtnFace, RGB(255, 0, 0), b); });
    presets->addWidget(button);
  };
  preset(Tr("Weiss", "&White"), clBlack, clWhite);
  preset(Tr("Schwarz", "&Black"), clWhite, clBlack);
  preset(Tr("Gelb", "&Yellow"), RGB(0, 0x80, 0x80), RGB(255, 255, 0xAC));
  form->addRow(presets);
  tabs->addTab(page, Tr("Farben", "Colour"));

  page = new QWidget;
  auto* typeLayout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  // Button i stands for style i and shows the number i+1; autoExclusive keeps at most one of them
  // checked.
  const char* styleNames[8] = {"b_Rund",           "b_Gerade",          "b_GeradeRechts",
                               "b_GeradeLinks",    "b_AchseLinksUnten", "b_AchseRechtsUnten",
                               "b_AchseLinksOben", "b_AchseRechtsOben"};
  for (int style = 0; style < 8; ++style) {
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(styleNames[style]));
    button->setText(QString::number(style + 1));
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setChecked(style == meter.Style());
    // The style buttons are enabled, and the run-time checkbox shown, only when meter.UserEdit()
    // is true.
    button->setEnabled(meter.UserEdit());
    StyleButtons[style] = button;
    row->addWidget(button);
  }
  typeLayout->addLayout(row);
  cb_Editierbar = new QCheckBox(Tr("Eigenschaften zur Laufzeit einstellbar", "&Editable at run-time"));
  cb_Editierbar->setChecked(meter.Editierbar);
  cb_Editierbar->setVisible(meter.UserEdit());
  typeLayout->addWidget(cb_Editierbar);
  typeLayout->addStretch();
  tabs->addTab(page, Tr("Typ", "Type"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
  // Paints the colour buttons and the preview from colors_ once all widgets exist.
  ShowColors();
}

// The parameter order (text, mirror, pointer, background) differs from the slot order, so the
// mirror goes to slot 2 and the pointer to slot 1.
void TMeterDlg::SetColors(TColor text, TColor mirror, TColor pointer, TColor background) {
  colors_[0] = text;
  colors_[1] = pointer;
  colors_[2] = mirror;
  colors_[3] = background;
  ShowColors();
}

void TMeterDlg::ShowColors() {
  QPushButton* squares[4] = {CL_Text, CL_Zeiger, CL_Spiegel, CL_Hintergrund};
  // Each button shows its colour as a style-sheet background, and the preview shows the text
  // colour on the background colour through its palette.
  for (int i = 0; i < 4; ++i)
    squares[i]->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(colors_[i]).name()));
  QPalette palette = preview_->palette();
  palette.setColor(QPalette::Window, ToQColor(colors_[3]));
  palette.setColor(QPalette::WindowText, ToQColor(colors_[0]));
  preview_->setPalette(palette);
}

void TMeterDlg::accept() {
  // OK closes the dialog only when StorableTexts accepts both texts; otherwise the dialog stays
  // open with the entries kept.
  if (StorableTexts({{Tr("Titel", "Inscription"), Titel->text()}, {Tr("Einheit", "Unit"), Einheit->text()}},
                    this))
    QDialog::accept();
}

void TMeterDlg::Apply() {
  meter_.SetCaption(Titel->text());
  // Each limit setter compares against the other end as it stands at that moment and ignores a
  // value equal to it, so SetMLinks runs while the old right end is still in place.
  meter_.SetMLinks(links_);
  meter_.SetMRechts(rechts_);
  meter_.SetMEinheit(Einheit->text());
  meter_.SetMTraegheit(Delay->value());
  meter_.SetCharacteristic(MeterCombo->currentIndex());
  meter_.SetMSkalenteile(STeile->value());
  meter_.SetMGrossSchritt(GrossStrich->value());
  meter_.SetMGrossStart(GrossStart->value());
  meter_.SetDivision(SkaleCombo->currentIndex());
  meter_.Hint = HintEdit->text();
  // The colours are assigned without a redraw; ApplyLook at the end invalidates the movement so
  // they show.
  meter_.TextColor = colors_[0];
  meter_.PointerColor = colors_[1];
  meter_.MirrorColor = colors_[2];
  meter_.BackgroundColor = colors_[3];
  // A style is set only for a checked button; with none checked the style stays as it was.
  for (int style = 0; style < 8; ++style)
    if (StyleButtons[style]->isChecked()) meter_.SetStyle(style);
  meter_.Editierbar = cb_Editierbar->isChecked();
  // Runs last, so the resize uses the new style's ratio and the settle and redraw cover every
  // change above.
  meter_.ApplyLook();
}
