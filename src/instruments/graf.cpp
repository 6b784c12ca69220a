// Recorder graph: view limits, world-to-pixel mapping, axis steps and texts,
// grid, traces, inscriptions, edge scrolling, zoom and the drawing for print.
#include "instruments/graf.h"

#include "instruments/kommentardlg.h"
#include "platform/dialogs.h"
#include "platform/pascal.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace {

// SpanAccepted keeps ranges between these widths, both ends included; a narrower, wider or NaN
// span is refused and the range stays as it was.
constexpr double MinSpan = 1e-15, MaxSpan = 1e15;
// Lines of one grid or scale at most; a step that didn't converge draws no more.
constexpr int MaxLines = 4000;
// Grid lines on screen and x ticks on a colour printout use GridColor; the captions and the x
// ticks on screen use LabelGrey.
constexpr TColor GridColor = RGB(0xC0, 0xC0, 0xC0);
constexpr TColor LabelGrey = RGB(0x80, 0x80, 0x80);

// FindStep reads four things from each rule: the factor between candidate steps, the window of
// pixel distances between lines, whether that window's ends count as outside, and refine pairs of
// (distance above which, divisor). With GridDecimal's refine list, a step 60 px apart is divided
// by 5 (12 px), and 12 is not above 20, so it stays.
const TStepRule GridDecimal{10, 50, 500, false, {{50, 5}, {20, 2}}};
const TStepRule GridTime{60, 30, 1800, false, {{300, 10}, {50, 3}, {20, 2}}};
const TStepRule YRule{10, 20, 200, true, {{100, 5}, {40, 2}}};
const TStepRule XLabelDecimal{10, 50, 500, false, {{250, 5}, {100, 2}}};
const TStepRule XLabelTime{60, 30, 1800, false, {{250, 3}, {100, 2}}};

// NaN fails both comparisons and is refused.
bool SpanAccepted(double span) { return span >= MinSpan && span <= MaxSpan; }

// A tiny span grows to a ten-thousandth of its low end, the same rule everywhere.
template <class T> void Widen(T low, T& high) {
  // Only the high end moves. For low 1000 and high 1000.05, least is 1000.1, so high becomes
  // 1000.1. For low -1000 the least high is -999.9. A low of exactly 0 never widens; a zero span
  // has already been refused.
  const T least = low + std::abs(low) / 10000;
  if (least > high) high = least;
}

// Values outside ±OffRange and NaN all map to +OffRange, the negative side included; all other
// values are rounded to the nearest pixel.
int Marker(double v) {
  if (!(v >= -double(OffRange) && v <= double(OffRange))) return OffRange;
  return int(Round(v));
}

// The pixel size is at least 1, so a small or zero request still gives a valid font.
QFont ArialPx(int px, bool bold = false) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(std::max(1, px));
  font.setBold(bold);
  return font;
}

// Height is used as a pixel size. Each style flag in TFont.Style turns on its matching QFont
// attribute.
QFont ToQFont(const TFont& f) {
  QFont font(f.Name);
  font.setPixelSize(std::max(1, f.Height));
  font.setBold(f.Style & fsBold);
  font.setItalic(f.Style & fsItalic);
  font.setUnderline(f.Style & fsUnderline);
  font.setStrikeOut(f.Style & fsStrikeOut);
  return font;
}

// Multiples k * step within low..high, as k from..to; empty when there are too many.
std::pair<double, double> Multiples(double low, double high, double step) {
  // A step that is not positive, or an end that is not finite, gives the empty pair {1, 0}, so the
  // callers' `k <= to` loops run zero times. Example: low -3.2, high 7, step 2 gives from
  // ceil(-1.6) = -1 and to floor(3.5) = 3, that is the lines at -2, 0, 2, 4 and 6.
  if (!(step > 0) || !std::isfinite(low) || !std::isfinite(high)) return {1, 0};
  const double from = std::ceil(low / step), to = std::floor(high / step);
  if (!(to - from < MaxLines)) return {1, 0};
  return {from, to};
}

// Liang-Barsky: clips the segment a-b to `r`; false when nothing is left.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& r) {
  // t0 and t1 bound the part of a-b that is kept. Edges with p < 0 are entered and raise t0; edges
  // with p > 0 are left and lower t1. A p of 0 means the segment runs parallel to that edge and
  // lies wholly outside it when q < 0. Example: a (-10,5), b (10,5) and r (0,0,8,8) give t0 0.5
  // and t1 0.9, so the segment becomes (0,5)-(8,5).
  double t0 = 0, t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  // Both new ends are computed from the unclipped start a0.
  const QPointF a0 = a;
  if (t1 < 1) b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
  if (t0 > 0) a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
  return true;
}

// An edge box: held down, the graph scrolls towards it every 50 ms.
class TEdgeBox final : public QWidget {
public:
  // Only a left press starts scrolling with this box's tag. A release of any button sends tag 0,
  // which stops the timer.
  TEdgeBox(TGraf& graf, int tag, Qt::CursorShape cursor, QWidget* parent)
      : QWidget(parent), graf_(graf), tag_(tag) {
    setCursor(cursor);
  }

protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) graf_.PressEdge(tag_);
  }
  void mouseReleaseEvent(QMouseEvent*) override { graf_.PressEdge(0); }

private:
  TGraf& graf_;
  int tag_;
};

} // namespace

// --- Texts and steps ---------------------------------------------------------------

QString TimeText(double v) {
  // Beyond whole seconds that fit a 64-bit count the value has no time text.
  if (!(std::abs(v) < 1e15)) return LabelText(v);
  // Hours and minutes appear only when reached, and later fields are padded to two digits.
  // Example: -3725.25 gives "1:02:05", then the sign, then ".250", which makes "-1:02:05.250".
  // 3605 gives "1:00:05", and 45.5 gives "45.500". The fraction is left off when it rounds to
  // ".000".
  int64_t s = std::abs(int64_t(Trunc(v)));
  QString text;
  bool hours = false;
  if (s >= 3600) {
    text = QString::number(s / 3600) + QLatin1Char(':');
    s %= 3600;
    hours = true;
  }
  if (s >= 60 || hours) {
    const int64_t m = s / 60;
    if (!text.isEmpty() && m < 10) text += QLatin1Char('0');
    text += QString::number(m) + QLatin1Char(':');
    s %= 60;
  }
  if (!text.isEmpty() && s < 10) text += QLatin1Char('0');
  text += QString::number(s);
  if (v < 0) text.prepend(QLatin1Char('-'));
  const QString fraction = QString::number(std::abs(v - double(Trunc(v))), 'f', 3);
  if (fraction != QLatin1String("0.000")) text += fraction.mid(fraction.indexOf(QLatin1Char('.')));
  return text;
}

QString LabelText(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  // An exact zero has no exponent, so it is handled before the 'e' format is used.
  if (value == 0) return QStringLiteral("0");
  // Four significant digits: mantissa digits and the decimal exponent of the first digit.
  const QString e = QString::number(std::abs(value), 'e', 3);
  // Examples: 0.00125 formats as "1.250e-03", giving digits "125" and exponent -2, which takes the
  // leading-zero branch: "0.00125". 250 gives digits "25" and exponent 3, padded to "250". 12000
  // gives exponent 5, which takes the scientific branch: "1.2E0004". The decimal point follows the
  // current locale.
  const qsizetype at = e.indexOf(QLatin1Char('e'));
  QString digits = e.left(at).remove(QLatin1Char('.'));
  const int exponent = e.mid(at + 1).toInt() + 1;
  while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
    digits.chop(1);
  const QString point = QLocale().decimalPoint();
  QString text = value < 0 ? QStringLiteral("-") : QString();
  if (exponent > 4 || exponent < -3) {
    text += digits.left(1);
    if (digits.size() > 1) text += point + digits.mid(1);
    const int shown = exponent - 1;
    text += QLatin1Char('E') + (shown < 0 ? QStringLiteral("-") : QString()) +
            QString::number(std::abs(shown)).rightJustified(4, QLatin1Char('0'));
  } else if (exponent <= 0) {
    text += QLatin1Char('0') + point + QString(-exponent, QLatin1Char('0')) + digits;
  } else {
    text += digits.left(exponent).leftJustified(exponent, QLatin1Char('0'));
    if (digits.size() > exponent) text += point + digits.mid(exponent);
  }
  return text;
}

// For bad input, step 1 comes back. Otherwise the step starts at the first power of the factor
// above the span (span > 1) or below it, and is then moved up to 21 times until the pixel distance
// between lines lies inside the window. The cap stops a window narrower than one factor from
// looping forever. Example with factor 10, window 50..500 and GridDecimal's refine list, over a
// span of 37 on 400 px: the step starts at 100 (1081 px) and is divided once to 10 (108 px).
// Refining then gives 2 (22 px) and 1 (11 px).
double FindStep(double span, double pixels, const TStepRule& rule) {
  double step = 1;
  if (!(span > 0) || !std::isfinite(span) || pixels <= 0) return step;
  if (span > step)
    while (span >= step)
      step *= rule.unit;
  else
    while (span <= step)
      step /= rule.unit;
  const auto distance = [&] { return double(Round(step * pixels / span)); };
  for (int round = 0; round < 21; ++round) {
    const double d = distance();
    const bool below = rule.openWindow ? d <= rule.lo : d < rule.lo;
    const bool above = rule.openWindow ? d >= rule.hi : d > rule.hi;
    if (below)
      step *= rule.unit;
    else if (above)
      step /= rule.unit;
    else
      break;
  }
  // Refine pairs are applied in order, and each one tests the distance left by the pairs before
  // it.
  for (const auto& [above, divisor] : rule.refine)
    if (distance() > above) step /= divisor;
  return step;
}

// Time steps are used only in time mode, when x0 lies at least 60 from zero and x1 lies within 60
// of it. Every other case uses the decimal rule.
bool UsesTimeSteps(bool timeMode, double x0, double x1) {
  return timeMode && (x0 <= -60 || x0 >= 60) && (x1 > -60 && x1 < 60);
}

// Time texts are used in time mode as soon as either end lies at least 60 from zero.
bool UsesTimeText(bool timeMode, double x0, double x1) {
  return timeMode && (x0 <= -60 || x0 >= 60 || x1 <= -60 || x1 >= 60);
}

// --- Trace ----------------------------------------------------------------------------

void TKurve::SetRange(double xLow, double xHigh, double yLow, double yHigh) {
  // DrawLines maps from this range. TGraf::SetRange and AddCurve keep it equal to the raster's
  // range.
  x0 = xLow;
  x1 = xHigh;
  y0 = yLow;
  y1 = yHigh;
}

// Each sample's t goes to x and its y goes upward from origin's bottom edge. Clipped segments are
// chained into one polyline as long as each starts where the last one ended. A segment that is
// dropped, or cut at its end, closes the polyline, so no false joining line is drawn. With an
// empty x or y range the factors are infinite or NaN, the mapped points are not finite, and
// nothing is drawn.
void TKurve::DrawLines(QPainter& painter, QPointF origin, double spanW, double spanH,
                       const QRectF& clip) const {
  if (Points.size() < 2) return;
  const double kx = spanW / (x1 - x0), ky = spanH / (y1 - y0);
  const auto map = [&](const TSample* s) {
    return QPointF(origin.x() + (s->t - x0) * kx, origin.y() + spanH - (s->y - y0) * ky);
  };
  const auto finite = [](QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
  QPolygonF line;
  const auto flush = [&] {
    if (line.size() >= 2) painter.drawPolyline(line);
    line.clear();
  };
  QPointF previous = map(Points[0]);
  for (size_t i = 1; i < Points.size(); ++i) {
    const QPointF next = map(Points[i]);
    QPointF a = previous, b = next;
    previous = next;
    if (!finite(a) || !finite(b) || !ClipSegment(a, b, clip)) {
      flush();
      continue;
    }
    // A start point that was moved by clipping differs from the previous end, so it begins a new
    // polyline.
    if (line.isEmpty() || line.back() != a) {
      flush();
      line << a;
    }
    line << b;
  }
  flush();
}

// --- Inscription ------------------------------------------------------------------------

TKommentar::TKommentar(QWidget* parent) : QLabel(parent) {
  // The label paints an opaque white box. Its font starts as Arial 12 px, and ApplyFont sets the
  // font, the text colour and the size.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  setPalette(palette);
  Font.Name = QStringLiteral("Arial");
  Font.Height = 12;
  ApplyFont();
}

void TKommentar::SetText(const QString& text) {
  setText(text);
  // The box is resized to the new text after every change.
  adjustSize();
}

void TKommentar::ApplyFont() {
  setFont(ToQFont(Font));
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, ToQColor(Font.Color));
  setPalette(palette);
  adjustSize();
}

// The object is only marked and hidden here, because this can run inside its own double-click
// handler. OnDelete hands the actual freeing to a later timer tick.
void TKommentar::Delete() {
  Deleted = true;
  hide();
  if (OnDelete) OnDelete(*this);
}

void TKommentar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  // The grab point is in label coordinates, so each move keeps that point under the cursor.
  grab_ = event->position().toPoint();
}

void TKommentar::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) move(pos() + event->position().toPoint() - grab_);
}

// Ignore in the dialog deletes the inscription, and any result other than OK leaves it unchanged.
// After OK the font is applied before the text, so the final adjustSize uses both new values.
// OnPosChange then lets the raster store the label's position again and repaint the leader line.
void TKommentar::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  TKommentarDlg dialog(this);
  dialog.SetInscription(text(), PointX, PointY, Font);
  const int result = dialog.Execute();
  if (result == mrIgnore) return Delete();
  if (result != mrOk) return;
  PointX = dialog.X();
  PointY = dialog.Y();
  Font = dialog.Font();
  ApplyFont();
  SetText(dialog.Text());
  if (OnPosChange) OnPosChange(*this);
}

// A drag reports its position once, at release, and only when a left press started it.
void TKommentar::mouseReleaseEvent(QMouseEvent*) {
  if (!dragging_) return;
  dragging_ = false;
  if (OnPosChange) OnPosChange(*this);
}

// --- Plot area ------------------------------------------------------------------------------

TRaster::TRaster(TGraf& graf, QWidget* parent) : QWidget(parent), graf_(graf) {
  // The paint event fills the whole widget with white, so Qt need not clear it first. The 50 ms
  // timer drives CleanUp.
  setCursor(Qt::CrossCursor);
  setAttribute(Qt::WA_OpaquePaintEvent);
  cleanUp_.setInterval(50);
  connect(&cleanUp_, &QTimer::timeout, this, [this] { CleanUp(); });
}

// Arguments come in the order high y, low y, high x, low x, and reversed ends are swapped. A span
// outside the accepted widths leaves the range untouched. After widening, the grid steps and the
// label positions follow the new range.
void TRaster::SetRange(long double yH, long double yL, long double xH, long double xL) {
  if (xL >= xH) std::swap(xL, xH);
  if (yL >= yH) std::swap(yL, yH);
  if (!SpanAccepted(double(xH - xL)) || !SpanAccepted(double(yH - yL))) return;
  Widen(xL, xH);
  Widen(yL, yH);
  x0 = xL;
  x1 = xH;
  yLow = yL;
  yHigh = yH;
  RecomputeSteps();
  PlaceInscriptions();
}

void TRaster::RecomputeSteps() {
  // FindStep works on width()-1 pixels, so a raster one pixel wide or less keeps its old step.
  if (width() > 1) {
    const double x0d = double(x0), x1d = double(x1);
    xStep = FindStep(x1d - x0d, width() - 1, UsesTimeSteps(TimeFlag, x0d, x1d) ? GridTime : GridDecimal);
  }
  if (height() > 1) yStep = FindStep(double(yHigh - yLow), height() - 1, YRule);
}

void TRaster::resizeEvent(QResizeEvent*) {
  RecomputeSteps();
  PlaceInscriptions();
}

// x0 maps to pixel 0 and x1 to width-1. For -10..10 on 201 px, x = 0 lands at 100.
int TRaster::XToPixel(double x) const { return Marker((x - double(x0)) * (width() - 1) / double(x1 - x0)); }

// yHigh maps to row 0 and yLow to the bottom row, height-1.
int TRaster::YToPixel(double y) const {
  return Marker((height() - 1) - (y - double(yLow)) * (height() - 1) / double(yHigh - yLow));
}

// The width and height are divided as at least 1, so a zero-sized raster still gives finite
// values; pixel 0 maps to x0 and yHigh.
double TRaster::PixelToX(int px) const { return double(x0 + (x1 - x0) * px / std::max(1, width())); }
double TRaster::PixelToY(int py) const { return double(yHigh - (yHigh - yLow) * py / std::max(1, height())); }

// The point is placed at the clicked pixel, and the label starts 10 px right of it and 10 px down.
// Both are stored in world units, so they move with zoom and scrolling. The raster owns the label
// as its Qt child and keeps it in Inscriptions.
TKommentar& TRaster::AddInscription(int px, int py) {
  auto* k = new TKommentar(this);
  k->PointX = PixelToX(px);
  k->PointY = PixelToY(py);
  k->LabelX = PixelToX(px + 10);
  k->LabelY = PixelToY(py + 10);
  const QString x =
      UsesTimeText(TimeFlag, double(x0), double(x1)) ? TimeText(k->PointX) : LabelText(k->PointX);
  k->SetText(QStringLiteral("x=") + x + QStringLiteral(" ; y=") + LabelText(k->PointY));
  // After a drag or an edit, the label's new top-left is stored as world coordinates.
  k->OnPosChange = [this](TKommentar& moved) {
    moved.LabelX = PixelToX(moved.x());
    moved.LabelY = PixelToY(moved.y());
    update();
  };
  k->OnDelete = [this](TKommentar&) { cleanUp_.start(); };
  Inscriptions.push_back(k);
  k->move(XToPixel(k->LabelX), YToPixel(k->LabelY));
  k->show();
  update();
  return *k;
}

// An inscription is never freed inside its own event: the tick after it frees it.
// One per tick; the timer stays on while deleted ones are left.
void TRaster::CleanUp() {
  const auto deleted = [](TKommentar* k) { return k->Deleted; };
  const auto it = std::find_if(Inscriptions.begin(), Inscriptions.end(), deleted);
  if (it != Inscriptions.end()) {
    delete *it;
    Inscriptions.erase(it);
    update();
  }
  // The timer stops only when no marked inscription is left; otherwise the next tick frees the
  // next one.
  if (std::none_of(Inscriptions.begin(), Inscriptions.end(), deleted)) cleanUp_.stop();
}

// Every inscription is freed at once, marked ones too, so a later CleanUp tick finds none and
// stops its timer.
void TRaster::ClearInscriptions() {
  for (TKommentar* k : Inscriptions)
    delete k;
  Inscriptions.clear();
  update();
}

// Labels are moved again from their stored world positions after each range or size change.
void TRaster::PlaceInscriptions() {
  for (TKommentar* k : Inscriptions) {
    const int px = XToPixel(k->LabelX), py = YToPixel(k->LabelY);
    // A label far off the plot stays out of sight rather than at the int limit.
    k->move(std::clamp(px, -30000, 30000), std::clamp(py, -30000, 30000));
  }
}

// Outside a selection the band is an empty rectangle.
QRect TRaster::ZoomBand() const { return selecting_ ? QRect(from_, to_).normalized() : QRect(); }

// The scales use width-1 and height-1, like XToPixel. Grid lines in grey come first, then black
// axes at zero when zero lies in range, then each live inscription's leader line from its point to
// its label's centre, clipped to the raster plus 2 px.
void TRaster::DrawGrid(QPainter& painter) const {
  const int w = width(), h = height();
  painter.fillRect(rect(), Qt::white);
  const double x0d = double(x0), x1d = double(x1), yl = double(yLow), yh = double(yHigh);
  const double kx = (w - 1) / (x1d - x0d), ky = (h - 1) / (yh - yl);
  painter.setPen(ToQColor(GridColor));
  const auto [xf, xt] = Multiples(x0d, x1d, double(xStep));
  for (double k = xf; k <= xt; ++k) {
    const double px = std::round((k * double(xStep) - x0d) * kx);
    painter.drawLine(QPointF(px, 0), QPointF(px, h));
  }
  const auto [yf, yt] = Multiples(yl, yh, double(yStep));
  for (double k = yf; k <= yt; ++k) {
    const double py = std::round((h - 1) - (k * double(yStep) - yl) * ky);
    painter.drawLine(QPointF(0, py), QPointF(w - 1, py));
  }
  painter.setPen(Qt::black);
  if (x0d <= 0 && x1d >= 0) {
    const double px = std::round(-x0d * kx);
    painter.drawLine(QPointF(px, 0), QPointF(px, h));
  }
  if (yl <= 0 && yh >= 0) {
    const double py = std::round((h - 1) + yl * ky);
    painter.drawLine(QPointF(0, py), QPointF(w - 1, py));
  }
  for (const TKommentar* k : Inscriptions) {
    if (k->Deleted) continue;
    const QPointF point((k->PointX - x0d) * kx, (h - 1) - (k->PointY - yl) * ky);
    QPointF a = point, b = QRectF(k->geometry()).center();
    if (ClipSegment(a, b, QRectF(rect()).adjusted(-2, -2, 2, 2))) painter.drawLine(a, b);
  }
}

// The print version works from offset o with the full width and height as spans and cosmetic
// 0-width pens. It skips an x grid line at or left of pixel 0, where the frame already lies.
// Inscription labels are child widgets, which this painter does not render, so each one is drawn
// as text in its own font over a white box. Only inscriptions whose point lies strictly inside the
// x range are drawn.
void TRaster::PrintGrid(QPainter& painter, QPointF o, bool blackWhite) const {
  const int w = width(), h = height();
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(o, QSizeF(w, h)));
  painter.setBrush(Qt::NoBrush);
  const double x0d = double(x0), x1d = double(x1), yl = double(yLow), yh = double(yHigh);
  const double kx = w / (x1d - x0d), ky = h / (yh - yl);
  painter.setPen(QPen(blackWhite ? Qt::black : ToQColor(GridColor), 0));
  const auto [xf, xt] = Multiples(x0d, x1d, double(xStep));
  for (double k = xf; k <= xt; ++k) {
    const double px = std::round((k * double(xStep) - x0d) * kx);
    if (px > 0) painter.drawLine(o + QPointF(px, 0), o + QPointF(px, h));
  }
  const auto [yf, yt] = Multiples(yl, yh, double(yStep));
  for (double k = yf; k <= yt; ++k) {
    const double py = std::round(h - (k * double(yStep) - yl) * ky);
    painter.drawLine(o + QPointF(0, py), o + QPointF(w, py));
  }
  painter.setPen(QPen(Qt::black, 0));
  if (x0d <= 0 && x1d >= 0) {
    const double px = std::round(-x0d * kx);
    painter.drawLine(o + QPointF(px, 0), o + QPointF(px, h));
  }
  if (yl <= 0 && yh >= 0) {
    const double py = std::round(h + yl * ky);
    painter.drawLine(o + QPointF(0, py), o + QPointF(w, py));
  }
  painter.save();
  painter.setClipRect(QRectF(o, QSizeF(w, h)));
  for (const TKommentar* k : Inscriptions) {
    if (k->Deleted || !(k->PointX > x0d && k->PointX < x1d)) continue;
    const QPointF point = o + QPointF((k->PointX - x0d) * kx, h - (k->PointY - yl) * ky);
    const QRectF label(o + QPointF(k->geometry().topLeft()), QSizeF(k->size()));
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(point, label.center());
    painter.setFont(ToQFont(k->Font));
    painter.setPen(ToQColor(k->Font.Color));
    painter.fillRect(label, Qt::white);
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, k->text());
  }
  painter.restore();
}

// The order is grid, then traces, then the dotted zoom band on top.
void TRaster::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawGrid(painter);
  graf_.PaintCurves(painter);
  if (selecting_) {
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(ZoomBand());
  }
}

void TRaster::mousePressEvent(QMouseEvent* event) {
  // A zoom band starts only with the left button, and never while Running or in XYMode.
  if (event->button() != Qt::LeftButton || Running || XYMode) return;
  selecting_ = true;
  from_ = to_ = event->position().toPoint();
}

void TRaster::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_) return;
  to_ = event->position().toPoint();
  update();
}

void TRaster::mouseReleaseEvent(QMouseEvent*) {
  if (!selecting_) return;
  selecting_ = false;
  const QRect band = QRect(from_, to_).normalized();
  update();
  // A band under 2 px either way is a plain click and changes nothing.
  if (band.width() < 2 || band.height() < 2) return;
  // The band's top and bottom become high and low y, and its right and left become high and low x.
  // OnChange then carries the range to the scales and curves.
  SetRange(PixelToY(band.top()), PixelToY(band.bottom()), PixelToX(band.right()), PixelToX(band.left()));
  update();
  if (OnChange) OnChange();
}

// The first press of a double click may have started a band; clearing it keeps the following
// release from zooming.
void TRaster::mouseDoubleClickEvent(QMouseEvent* event) {
  selecting_ = false;
  const QPoint p = event->position().toPoint();
  AddInscription(p.x(), p.y());
}

// --- Scales --------------------------------------------------------------------------------

TXScale::TXScale(QWidget* parent) : QWidget(parent) {}

// Label steps use their own rules, coarser in refinement than the grid's. They are computed on
// width()-1 pixels and only when the width exceeds 1.
void TXScale::SetRange(double xLow, double xHigh) {
  x0 = xLow;
  x1 = xHigh;
  if (width() > 1)
    Step = FindStep(x1 - x0, width() - 1, UsesTimeSteps(TimeFlag, x0, x1) ? XLabelTime : XLabelDecimal);
}

// Each text ends 3 px left of its tick, and a text that would start left of pixel 0 is dropped. A
// value within a millionth of the step is shown as 0, so rounding noise near zero does not appear
// as text like "1E-0017".
std::vector<TScaleLabel> TXScale::Labels() const {
  std::vector<TScaleLabel> labels;
  const double k = (width() - 1) / (x1 - x0);
  const QFontMetrics metrics(ArialPx(12));
  const bool time = UsesTimeText(TimeFlag, x0, x1);
  const auto [from, to] = Multiples(x0, x1, Step);
  for (double n = from; n <= to; ++n) {
    const double v = n * Step;
    const QString text = time ? TimeText(v) : LabelText(std::abs(v) < std::abs(Step) / 1e6 ? 0.0 : v);
    const double x = std::round((v - x0) * k) - metrics.horizontalAdvance(text) - 3;
    if (x >= 0) labels.push_back({x, text});
  }
  return labels;
}

// Ticks are black on a black-and-white print, grid grey on a colour print and a lighter grey on
// screen. Labels and the zero line use a black pen. On print, a zero line at pixel 0 is left out.
void TXScale::DrawLabels(QPainter& painter, QPointF o, bool print, bool blackWhite) const {
  const int h = height();
  const double k = (width() - 1) / (x1 - x0);
  const QColor tick = print ? (blackWhite ? QColor(Qt::black) : ToQColor(GridColor)) : ToQColor(LabelGrey);
  painter.setPen(QPen(tick, 0));
  const auto [from, to] = Multiples(x0, x1, Step);
  for (double n = from; n <= to; ++n) {
    const double px = std::round((n * Step - x0) * k);
    painter.drawLine(o + QPointF(px, 0), o + QPointF(px, h));
  }
  painter.setFont(ArialPx(12));
  painter.setPen(QPen(Qt::black, 0));
  const int ascent = QFontMetrics(painter.font()).ascent();
  for (const TScaleLabel& label : Labels())
    painter.drawText(QPointF(o.x() + label.Pixel, o.y() + 2 + ascent), label.Text);
  if (x0 <= 0 && x1 >= 0) {
    const double px = std::round(-x0 * k);
    if (!print || px > 0) painter.drawLine(o + QPointF(px, 0), o + QPointF(px, h));
  }
}

// The strip is filled with the window colour, then drawn from origin (0,0) as on screen.
void TXScale::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  DrawLabels(painter, {}, false, false);
}

TYScale::TYScale(QWidget* parent) : QWidget(parent) {}

// A 12 px margin at the top and at the bottom leaves room for the end labels, so the step and the
// pixel mapping use height-24.
void TYScale::SetRange(double yH, double yL) {
  yHigh = yH;
  yLow = yL;
  if (height() > 24) Step = FindStep(yHigh - yLow, height() - 24, YRule);
}

// Example: height 124 and range 0..100 give 100 usable px; 100 maps to 12 and 0 maps to 112.
int TYScale::ValueToPixel(double v) const {
  const int hs = height();
  return Marker((hs - 24) - (v - yLow) * (hs - 24) / (yHigh - yLow) + 12);
}

std::vector<TScaleLabel> TYScale::Labels(bool print) const {
  std::vector<TScaleLabel> labels;
  const auto [from, to] = Multiples(yLow, yHigh, Step);
  for (double n = from; n <= to; ++n) {
    double v = n * Step;
    // A value within a hundred-thousandth of the span is shown as 0.
    if (std::abs(v) < (yHigh - yLow) / 100000) v = 0;
    const int py = ValueToPixel(v);
    // On screen, a label is kept unless its top (py-10) lies 15 px or more above the strip. Print
    // keeps every label.
    if (print || py - 10 > -15) labels.push_back({double(py), LabelText(v)});
  }
  return labels;
}

void TYScale::DrawLabels(QPainter& painter, QPointF o, bool print) const {
  painter.setFont(ArialPx(12));
  painter.setPen(QPen(Qt::black, 0));
  const int h = QFontMetrics(painter.font()).height();
  // Each text is right-aligned to 2 px short of the strip's width. Its box top sits 10 px above
  // the value's pixel, and the text is not clipped to that box.
  for (const TScaleLabel& label : Labels(print))
    painter.drawText(QRectF(o.x(), o.y() + label.Pixel - 10, width() - 2, h),
                     Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip, label.Text);
}

void TYScale::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  DrawLabels(painter, {}, false);
}

// --- Graph ---------------------------------------------------------------------------------

TGraf::TGraf(QWidget* parent) : QWidget(parent) {
  // The captions are children of the raster, so they move with it. Tags 1 to 4 are left, right,
  // bottom and top, matching the directions in ScrollStep. Layout sizes every part at the end.
  setGeometry(5, 5, 200, 100);
  setAutoFillBackground(true);
  raster_ = new TRaster(*this, this);
  xScale_ = new TXScale(this);
  yScale_ = new TYScale(this);
  const auto label = [this](const QString& text) {
    auto* l = new QLabel(text, raster_);
    l->setAutoFillBackground(true);
    QPalette palette = l->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, ToQColor(LabelGrey));
    l->setPalette(palette);
    return l;
  };
  xCaption_ = label(QStringLiteral("t"));
  unitLabel_ = label(QStringLiteral("mAh"));
  edges_[0] = new TEdgeBox(*this, 1, Qt::SizeHorCursor, this);
  edges_[1] = new TEdgeBox(*this, 2, Qt::SizeHorCursor, this);
  edges_[2] = new TEdgeBox(*this, 3, Qt::SizeVerCursor, this);
  edges_[3] = new TEdgeBox(*this, 4, Qt::SizeVerCursor, this);
  raster_->OnChange = [this] { Redraw(); };
  scrollTimer_.setInterval(50);
  connect(&scrollTimer_, &QTimer::timeout, this, [this] { ScrollStep(); });
  Layout();
}

TGraf::~TGraf() = default;

QWidget* TGraf::EdgeBox(int tag) const {
  // Tags 1 to 4 select edges_[tag-1]; any other tag gives nullptr.
  static constexpr int index[5] = {-1, 0, 1, 2, 3};
  return tag >= 1 && tag <= 4 ? edges_[index[tag]] : nullptr;
}

bool TGraf::SetRange(double yH, double yL, double xH, double xL) {
  // The tests are negated so that NaN is also replaced by the limit.
  if (!(yH <= YHighLimit)) yH = YHighLimit;
  if (!(yL >= YLowLimit)) yL = YLowLimit;
  if (!(xH <= XHighLimit)) xH = XHighLimit;
  if (!(xL >= XLowLimit)) xL = XLowLimit;
  if (xL >= xH) std::swap(xL, xH);
  if (yL >= yH) std::swap(yL, yH);
  // A refused span returns false with nothing changed and no OnZoomChanged call.
  if (!SpanAccepted(std::abs(xH - xL)) || !SpanAccepted(std::abs(yH - yL))) return false;
  Widen(xL, xH);
  Widen(yL, yH);
  // The same range goes to the raster, both scales and every curve, so drawing and labels agree.
  raster_->SetRange(yH, yL, xH, xL);
  xScale_->SetRange(xL, xH);
  yScale_->SetRange(yH, yL);
  for (auto& curve : curves_)
    curve->SetRange(xL, xH, yL, yH);
  if (OnZoomChanged) OnZoomChanged();
  return true;
}

TKurve& TGraf::AddCurve() {
  // The curve is owned through a unique_ptr, so the returned reference stays valid when curves_
  // grows. It starts with the raster's current range.
  curves_.push_back(std::make_unique<TKurve>());
  TKurve& curve = *curves_.back();
  curve.SetRange(double(raster_->x0), double(raster_->x1), double(raster_->yLow), double(raster_->yHigh));
  return curve;
}

void TGraf::Redraw() {
  // The raster's own range, set for example by a zoom band, is applied again so the scales and
  // curves follow it; all three parts are then repainted.
  SetRange(double(raster_->yHigh), double(raster_->yLow), double(raster_->x1), double(raster_->x0));
  raster_->update();
  xScale_->update();
  yScale_->update();
}

void TGraf::PaintCurves(QPainter& painter) const {
  // The clip lies 2 px beyond the raster, so lines on the border are still drawn. The spans of
  // width-1 and height-1 match DrawGrid.
  const QRectF clip = QRectF(raster_->rect()).adjusted(-2, -2, 2, 2);
  for (const auto& curve : curves_) {
    painter.setPen(QPen(ToQColor(curve->Color), 0));
    curve->DrawLines(painter, {}, raster_->width() - 1, raster_->height() - 1, clip);
  }
}

// The plot's content moves left; the columns uncovered are painted anew, the
// grid and the traces clipped to them.
void TGraf::SoftScroll(int n) {
  // A full repaint is used when soft scrolling is off, when there is no shift, or when the shift
  // is as wide as the raster.
  if (!SoftScrollOn || n <= 0 || n >= raster_->width()) {
    raster_->update();
    xScale_->update();
    return;
  }
  const int w = raster_->width(), h = raster_->height();
  raster_->scroll(-n, 0, QRect(0, 0, w, h));
  // 3 extra px at the seam are repainted along with the uncovered strip.
  raster_->update(QRect(w - n - 3, 0, n + 3, h));
  xScale_->scroll(-n, 0);
  // On the scale, the uncovered strip plus 80 px before it is repainted, room for texts that end
  // left of their tick.
  xScale_->update(QRect(xScale_->width() - n - 80, 0, n + 80, xScale_->height()));
}

void TGraf::ZoomIn() {
  // The y range is halved around its centre and x is kept: 0..100 becomes 25..75. Redraw then
  // applies it again and repaints.
  const double yl = double(raster_->yLow), yh = double(raster_->yHigh), c = (yl + yh) / 2;
  SetRange((yh + c) / 2, (yl + c) / 2, double(raster_->x1), double(raster_->x0));
  Redraw();
}

void TGraf::ZoomOut() {
  const double yl = double(raster_->yLow), yh = double(raster_->yHigh), c = (yl + yh) / 2;
  // The y range is widened by 1.5 around its centre: 0..100 becomes -25..125. SetRange clamps it
  // to the limits.
  const double half = (yh - yl) * 1.5 / 2;
  SetRange(c + half, c - half, double(raster_->x1), double(raster_->x0));
  Redraw();
}

// Only the flags are set here. Steps and texts change at the next SetRange on the raster and
// scales, for example through Layout or Redraw.
void TGraf::SetTimeMode(bool on) {
  timeMode_ = on;
  raster_->TimeFlag = on;
  xScale_->TimeFlag = on;
}

void TGraf::SetRunning(bool on) {
  running_ = on;
  raster_->Running = on;
  // Starting a run cancels any held edge. The boxes are visible only when enabled and not running.
  if (on) pressed_ = 0;
  for (QWidget* box : edges_)
    box->setVisible(edgesEnabled_ && !on);
}

void TGraf::SetEdgeBoxesEnabled(bool on) {
  edgesEnabled_ = on;
  // SetRunning is called again with the current state to apply the boxes' visibility.
  SetRunning(running_);
}

void TGraf::PressEdge(int tag) {
  // A press while running counts as a release.
  pressed_ = running_ ? 0 : tag;
  if (pressed_ != 0)
    scrollTimer_.start();
  else
    scrollTimer_.stop();
}

// Each tick shifts the range by one grid step of the raster in the held direction. Example: x
// 0..100 with step 10 and tag 2 gives 10..110. An end pushed past a limit is clamped there by
// SetRange.
void TGraf::ScrollStep() {
  if (pressed_ == 0) {
    scrollTimer_.stop();
    return;
  }
  const double x0 = double(raster_->x0), x1 = double(raster_->x1);
  const double yl = double(raster_->yLow), yh = double(raster_->yHigh);
  const double xs = double(raster_->xStep), ys = double(raster_->yStep);
  switch (pressed_) {
  case 1:
    if (x0 > XLowLimit) SetRange(yh, yl, x1 - xs, x0 - xs);
    break;
  case 2:
    if (x0 < XHighLimit) SetRange(yh, yl, x1 + xs, x0 + xs);
    break;
  case 3:
    if (yl > YLowLimit) SetRange(yh - ys, yl - ys, x1, x0);
    break;
  case 4:
    if (yh < YHighLimit) SetRange(yh + ys, yl + ys, x1, x0);
    break;
  }
  raster_->update();
  xScale_->update();
  yScale_->update();
}

void TGraf::resizeEvent(QResizeEvent*) { Layout(); }

// The font is bold Arial that grows with the graph's height: a height of 300 gives 19 px.
QFont TGraf::LabelFont() const { return ArialPx(height() / 30 + 9, true); }

// Inside a 2 px border, the raster is inset 42 px from the left for the y scale and leaves 20 px
// at the bottom for the x scale. The edge boxes are 20 px strips around the raster, lowered
// beneath the siblings they overlap. The captions sit at the raster's top-left and bottom-right.
// Each part then applies its own range again, so steps fit the new sizes.
void TGraf::Layout() {
  const int w = width(), h = height(), e = 2;
  raster_->setGeometry(e + 40, e + 5, std::max(1, w - 2 * e - 48), std::max(1, h - 2 * e - 25));
  xScale_->setGeometry(e + 42, h - e - 20, std::max(1, w - 2 * e - 52), 15);
  yScale_->setGeometry(e, e, e + 30, std::max(1, h - 2 * e - 5));
  const QRect p = raster_->geometry();
  edges_[0]->setGeometry(p.left() - 20, p.top(), 20, p.height());
  edges_[1]->setGeometry(p.left() + p.width(), p.top(), 20, p.height());
  edges_[3]->setGeometry(p.left(), p.top() - 20, p.width(), 20);
  edges_[2]->setGeometry(p.left(), p.top() + p.height(), p.width(), 20);
  for (QWidget* box : edges_)
    box->lower();
  const QFont font = LabelFont();
  unitLabel_->setFont(font);
  xCaption_->setFont(font);
  unitLabel_->adjustSize();
  xCaption_->adjustSize();
  unitLabel_->move(3, 3);
  xCaption_->move(p.width() - xCaption_->width() - 5, p.height() - xCaption_->height() - 5);
  raster_->SetRange(raster_->yHigh, raster_->yLow, raster_->x1, raster_->x0);
  xScale_->SetRange(xScale_->x0, xScale_->x1);
  yScale_->SetRange(yScale_->yHigh, yScale_->yLow);
}

void TGraf::CopyToClipboard() {
  // The image has the graph's size, so DrawTo with a default view draws on white at the same
  // layout as on screen.
  QImage image(size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    DrawTo(painter, TPrintView{});
  }
  QGuiApplication::clipboard()->setImage(image);
}

void TGraf::SetPrintText(const QString& headline, const QStringList& comments) {
  // These are only stored; PrintExtent and DrawTo read them.
  Headline = headline;
  Comments = comments;
}

// Everything the printout draws, in drawing units: the graph, y labels wider
// than their strip, the headline above and the comment lines below.
QRectF TGraf::PrintExtent() const {
  // The plot is shifted by 2 px, as DrawTo places it. The left edge grows by the widest y label,
  // right-aligned 2 px inside the strip. The top allows 1.5 headline lines above the plot. When
  // there are comments, the bottom allows one line per comment plus one, below the x scale.
  const QRect plot = raster_->geometry();
  QRectF extent = QRectF(rect()).united(QRectF(plot).translated(2, 2));
  const QFontMetrics labels(ArialPx(12));
  for (const TScaleLabel& label : yScale_->Labels(true))
    extent.setLeft(std::min(
        extent.left(), double(yScale_->x() + yScale_->width() - 2 - labels.horizontalAdvance(label.Text))));
  const int fh = LabelFont().pixelSize();
  extent.setTop(std::min(extent.top(), plot.y() + 2 - 1.5 * QFontMetrics(ArialPx(fh, true)).height()));
  const int ch = std::max(1, fh * 2 / 3);
  if (!Comments.isEmpty())
    extent.setBottom(xScale_->geometry().bottom() + 1 + (Comments.size() + 1) * ch +
                     QFontMetrics(ArialPx(ch)).descent());
  return extent;
}

// The whole printout fits the page's printable area, so the page keeps its margins.
double TGraf::PrintFitScale(QSizeF page, TPrintTarget target) const {
  // A bitmap target, or an empty graph, always uses scale 1. Example: a 1000×700 page and a
  // 500×250 extent give min(2, 2.8) = 2.
  if (target == TPrintTarget::Bitmap || width() <= 0 || height() <= 0) return 1.0;
  const QRectF extent = PrintExtent();
  return std::min(page.width() / extent.width(), page.height() / extent.height());
}

// The result is in unscaled units, because DrawTo scales before it translates: page = (point +
// offset) × scale. Example: page width 1000, scale 2 and centre x 240 give an x offset of 250 -
// 240 = 10.
QPoint TGraf::PrintCentreOffset(QSizeF page, double scale) const {
  const QPointF centre = PrintExtent().center();
  return QPoint(int(Round(page.width() / 2 / scale - centre.x())),
                int(Round(page.height() / 2 / scale - centre.y())));
}

// Drawing takes three passes. First the grid, labels, headline and comments in scaled units, then
// the traces in device pixels, then the captions on top.
void TGraf::DrawTo(QPainter& painter, const TPrintView& view) {
  const double s = view.Scale;
  painter.save();
  painter.scale(s, s);
  painter.translate(view.Offset);
  const QRect plot = raster_->geometry();
  const QPointF po = QPointF(plot.topLeft()) + QPointF(2, 2);
  raster_->PrintGrid(painter, po, view.BlackWhite);
  xScale_->DrawLabels(painter, xScale_->geometry().topLeft(), true, view.BlackWhite);
  yScale_->DrawLabels(painter, yScale_->geometry().topLeft(), true);

  const int fh = LabelFont().pixelSize();
  if (!Headline.isEmpty()) {
    QFont font = ArialPx(fh, true);
    const int tw = QFontMetrics(font).horizontalAdvance(Headline);
    // A headline wider than the plot is shrunk in proportion: 19 px and 600 px of text over a 400
    // px plot give 12 px. It is centred over the plot, 1.5 lines above it.
    if (tw > plot.width()) font.setPixelSize(std::max(1, fh * plot.width() / tw));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics m(font);
    const double x = po.x() + (plot.width() - m.horizontalAdvance(Headline)) / 2.0;
    painter.drawText(QPointF(x, po.y() - 1.5 * m.height() + m.ascent()), Headline);
  }
  const int ch = std::max(1, fh * 2 / 3);
  const double bottom = xScale_->geometry().bottom() + 1;
  for (int i = 0; i < Comments.size(); ++i) {
    QFont font = ArialPx(ch);
    const int tw = QFontMetrics(font).horizontalAdvance(Comments[i]);
    // Each comment is shrunk like the headline. Lines are ch apart and start one line below the x
    // scale.
    if (tw > plot.width()) font.setPixelSize(std::max(1, ch * plot.width() / tw));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(po.x(), bottom + (i + 1) * ch + QFontMetrics(font).ascent()), Comments[i]);
  }
  painter.restore();

  // Traces in device pixels with a pen as wide as one scaled pixel.
  painter.save();
  // The origin is mapped the same way as in the scaled pass, so the traces line up with the grid
  // while keeping device-pixel width.
  const QPointF origin = (po + QPointF(view.Offset)) * s;
  const QRectF clip(origin, QSizeF(plot.width() * s, plot.height() * s));
  painter.setClipRect(clip);
  for (const auto& curve : curves_) {
    const QColor colour = view.BlackWhite ? QColor(Qt::black) : ToQColor(curve->Color);
    // The pen is the scale rounded, but never under 1 px.
    painter.setPen(QPen(colour, std::max<double>(1, double(Round(s)))));
    curve->DrawLines(painter, origin, plot.width() * s, plot.height() * s, clip);
  }
  painter.restore();

  painter.save();
  painter.scale(s, s);
  painter.translate(view.Offset);
  // A hidden caption is skipped. Each caption is placed from its position in the raster, plus the
  // plot origin, and drawn over the traces as on screen.
  for (QLabel* label : {unitLabel_, xCaption_}) {
    if (label->isHidden()) continue;
    const QRectF r(po + QPointF(label->pos()), QSizeF(label->size()));
    painter.fillRect(r, Qt::white);
    painter.setFont(label->font());
    painter.setPen(view.BlackWhite ? QColor(Qt::black) : ToQColor(LabelGrey));
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, label->text());
  }
  painter.restore();
}
