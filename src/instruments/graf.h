// The recorders' plot: the graph panel with its plot area, axis strips, traces,
// inscriptions, edge scrolling and zoom, and its drawing for print and clipboard.
#pragma once

#include "instruments/printable.h"
#include "platform/canvas.h"
#include "platform/color.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class TGraf;

// One sample: x (seconds for the y(t) recorder), then y. The owner keeps them.
struct TSample {
  double t = 0.0;
  double y = 0.0;
};
static_assert(sizeof(TSample) == 16);

// Pixel mapping that stored layouts rely on: values beyond the int range less 1000
// give this marker.
constexpr int OffRange = 2147482647;

// "1:05", "1:00:05", "-2.500": the time text of a value in seconds.
QString TimeText(double seconds);
// A label number: general format, 4 significant digits, exponent of at least 4 digits.
QString LabelText(double value);

// The step search of the axes: the start step is brought to the span, then scaled
// by `unit` until one step is `lo`..`hi` pixels wide; `fix` refines the result.
struct TStepRule {
  double unit;
  double lo, hi;
  bool openWindow;                               // the window excludes its ends
  std::vector<std::pair<double, double>> refine; // (above d, divide by) in order
};
double FindStep(double span, double pixels, const TStepRule& rule);

// Which rules the x axis takes in a view.
bool UsesTimeSteps(bool timeMode, double x0, double x1);
bool UsesTimeText(bool timeMode, double x0, double x1);

// One channel's trace: points of the owner, drawn in order over the plot area.
class TKurve {
public:
  std::vector<const TSample*> Points;
  QString Name = QStringLiteral("Kurve");
  QString Spare; // kept only for the GRF file
  TColor Color = clRed;
  double x0 = -1.2, x1 = 11.2, y0 = -1.5, y1 = 11.2;

  void SetRange(double xLow, double xHigh, double yLow, double yHigh);
  // Draws the polyline: x0..x1 onto 0..spanW and y1..y0 onto 0..spanH from
  // `origin`, clipped to `clip` in floating point, so a point far outside is
  // drawn towards where it lies; a point that maps to no number breaks the line.
  void DrawLines(QPainter& painter, QPointF origin, double spanW, double spanH, const QRectF& clip) const;
};

// An inscription: a label on the plot with a line to the point it comments.
class TKommentar final : public QLabel {
public:
  explicit TKommentar(QWidget* parent);
  double LabelX = 0, LabelY = 0, PointX = 0, PointY = 0;
  TFont Font;
  bool Deleted = false;
  std::function<void(TKommentar&)> OnPosChange, OnDelete;

  void SetText(const QString& text);
  void ApplyFont();
  void Delete();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // A double click on a label belongs to the label, not to the plot under it.
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  bool dragging_ = false;
  QPoint grab_;
};

// The plot area: grid, axes, zoom rectangle, inscriptions; the traces on top.
class TRaster final : public QWidget {
public:
  TRaster(TGraf& graf, QWidget* parent);

  long double x0 = -1.2L, x1 = 11.2L, yHigh = 11.2L, yLow = -1.5L;
  long double xStep = 2.0L, yStep = 5.0L;
  bool TimeFlag = true, Running = false, XYMode = false;
  std::vector<TKommentar*> Inscriptions; // children of the plot area
  std::function<void()> OnChange;

  void SetRange(long double yH, long double yL, long double xH, long double xL);
  int XToPixel(double x) const;
  int YToPixel(double y) const;
  double PixelToX(int px) const;
  double PixelToY(int py) const;
  TKommentar& AddInscription(int px, int py);
  void ClearInscriptions();
  // Places every inscription label at the pixel of its label position.
  void PlaceInscriptions();
  // The grid and axes of the screen.
  void DrawGrid(QPainter& painter) const;
  // The same for print: drawing units, the plot's top left at `origin`.
  void PrintGrid(QPainter& painter, QPointF origin, bool blackWhite) const;
  // The rubber band of a zoom in progress (empty when none).
  QRect ZoomBand() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  void RecomputeSteps();
  void CleanUp();
  TGraf& graf_;
  QTimer cleanUp_;
  bool selecting_ = false;
  QPoint from_, to_;
};

// A label of an axis strip: where its text starts (x strip) or its value's
// pixel (y strip), and the text.
struct TScaleLabel {
  double Pixel;
  QString Text;
};

// The x axis strip.
class TXScale final : public QWidget {
public:
  explicit TXScale(QWidget* parent);
  double Step = 10.0, x0 = -1.2, x1 = 11.2;
  bool TimeFlag = true;
  void SetRange(double xLow, double xHigh);
  // The labels drawn: those that would start left of the strip are left out.
  std::vector<TScaleLabel> Labels() const;
  // Ticks and labels; for print at `origin` in drawing units.
  void DrawLabels(QPainter& painter, QPointF origin, bool print, bool blackWhite) const;

protected:
  void paintEvent(QPaintEvent*) override;
};

// The y axis strip.
class TYScale final : public QWidget {
public:
  explicit TYScale(QWidget* parent);
  double Step = 5.0, yHigh = 11.2, yLow = -1.5;
  void SetRange(double yH, double yL);
  int ValueToPixel(double v) const;
  // The labels; on screen those above the strip's top are left out.
  std::vector<TScaleLabel> Labels(bool print) const;
  void DrawLabels(QPainter& painter, QPointF origin, bool print) const;

protected:
  void paintEvent(QPaintEvent*) override;
};

// The graph panel both recorders show.
class TGraf final : public QWidget, public TPrintable {
public:
  explicit TGraf(QWidget* parent = nullptr);
  ~TGraf() override;

  TRaster* Raster() const { return raster_; }
  TXScale* XScale() const { return xScale_; }
  TYScale* YScale() const { return yScale_; }
  QLabel* XCaption() const { return xCaption_; }
  QLabel* UnitLabel() const { return unitLabel_; }
  QWidget* EdgeBox(int tag) const; // 1 left, 2 right, 3 down, 4 up
  const std::vector<std::unique_ptr<TKurve>>& Curves() const { return curves_; }

  double XLowLimit = -1e33, XHighLimit = 1e33, YLowLimit = -1e20, YHighLimit = 1e20;
  QString Headline;
  QStringList Comments;
  bool SoftScrollOn = true;
  std::function<void()> OnZoomChanged;

  // Keeps the view inside the limits; refused when a span lies outside 1e-15..1e15.
  // Returns whether the view was taken. Repaints nothing: the caller knows what
  // needs it (a soft scroll only the new columns).
  bool SetRange(double yHigh, double yLow, double xHigh, double xLow);
  TKurve& AddCurve();
  void Redraw();
  void SoftScroll(int n);
  void ZoomIn();
  void ZoomOut();
  void SetTimeMode(bool on);
  bool TimeMode() const { return timeMode_; }
  void SetRunning(bool on);
  bool Running() const { return running_; }
  // Hides the edge boxes for good (the XY recorder has none).
  void SetEdgeBoxesEnabled(bool on);
  // One timer step of edge scrolling towards the pressed box.
  void ScrollStep();
  // Held down, the view moves one step towards the box on every tick of the scroll timer.
  void PressEdge(int tag);
  bool EdgeScrolling() const { return scrollTimer_.isActive(); }
  void CopyToClipboard();

  double PrintFitScale(QSizeF page, TPrintTarget target) const override;
  QPoint PrintCentreOffset(QSizeF page, double scale) const override;
  void DrawTo(QPainter& painter, const TPrintView& view) override;
  QString PrintHeadline() const override { return Headline; }
  QStringList PrintComments() const override { return Comments; }
  void SetPrintText(const QString& headline, const QStringList& comments) override;

  // Paints the traces over the plot area (called by the plot's paint).
  void PaintCurves(QPainter& painter) const;
  // Places plot area, strips, boxes and labels for the graph's size; owners call
  // it after sizing a graph that is not shown yet.
  void Layout();

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  QFont LabelFont() const;
  QRectF PrintExtent() const;

  TRaster* raster_;
  TXScale* xScale_;
  TYScale* yScale_;
  QLabel *xCaption_, *unitLabel_;
  QWidget* edges_[4];
  std::vector<std::unique_ptr<TKurve>> curves_;
  QTimer scrollTimer_;
  int pressed_ = 0;
  bool running_ = false, timeMode_ = true, edgesEnabled_ = true;
};
