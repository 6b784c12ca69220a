// Board view: 254 board units span Round(16 * Zoom) pixels on both axes, board
// (0, 0) at the top-left of the scrolled area; the view's scroll bars are the
// board's scroll offsets. The view is also the scroll box around the board: beside
// the board, and everywhere while the editor is locked, the mouse zooms.
#include "app/boardview.h"

#include "core/frontlink.h"
#include "core/globals.h"
#include "platform/canvas.h"
#include "platform/pascal.h"

#include <QCursor>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <algorithm>

namespace {

QHash<int, QCursor>& CursorTable() {
  static QHash<int, QCursor> table;
  return table;
}

int Clamp(double v) { return int(std::clamp<double>(v, -1e9, 1e9)); }

} // namespace

void RegisterCursors() {
  struct Entry {
    int id;
    const char* name;
    int hotX, hotY;
  };
  static const Entry entries[] = {{1, "LUPE", 6, 6},      {2, "Finger", 5, 0},       {3, "LOETEN", 0, 31},
                                  {-255, "HAND", 12, 12}, {14, "ANSCHLUSS", 15, 15}, {15, "TEXT", 15, 15},
                                  {16, "INVERT", 15, 15}};
  for (const Entry& e : entries) {
    const QPixmap picture(QStringLiteral(":/cursors/%1.xpm").arg(QLatin1String(e.name)));
    if (!picture.isNull()) CursorTable().insert(e.id, QCursor(picture, e.hotX, e.hotY));
  }
}

QCursor BoardCursor(int id) { return CursorTable().value(id, QCursor(Qt::ArrowCursor)); }

TPlatineView::TPlatineView(TPlatine& board, QWidget* parent) : QAbstractScrollArea(parent), board_(board) {
  board_.View = this;
  viewport()->setAutoFillBackground(true);
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
  // Scrolling by the user takes the hover hint and the rubber band away.
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] {
      if (CoreHooks().ShowHint) CoreHooks().ShowHint(QString());
      HideRubberBand();
    });
  UpdateScrollBars();
}

TPlatineView::~TPlatineView() {
  // The band's repaint requests reach this view; it must not outlive it.
  HideRubberBand();
  if (board_.View == this) board_.View = nullptr;
}

bool TPlatineView::IsShown() const { return isVisible(); }

int TPlatineView::PixelsPerUnit254() const { return int(Round(16 * Extended(zoom_))); }

QSize TPlatineView::BoardPixels() const {
  const int64_t ppu = PixelsPerUnit254();
  return {int(ppu * BoardWidth / 254), int(ppu * BoardHeight / 254)};
}

int TPlatineView::ScrollX() const { return horizontalScrollBar()->value(); }
int TPlatineView::ScrollY() const { return verticalScrollBar()->value(); }

void TPlatineView::SetScroll(int x, int y) {
  horizontalScrollBar()->setValue(x);
  verticalScrollBar()->setValue(y);
}

void TPlatineView::SetZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.5, 20.0);
  UpdateScrollBars();
  viewport()->update();
}

void TPlatineView::UpdateScrollBars() {
  const QSize board = BoardPixels();
  const QSize area = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, board.width() - area.width()));
  verticalScrollBar()->setRange(0, std::max(0, board.height() - area.height()));
  horizontalScrollBar()->setPageStep(std::max(1, area.width()));
  verticalScrollBar()->setPageStep(std::max(1, area.height()));
}

void TPlatineView::SetMapping(TCanvas& canvas) const {
  canvas.SetMapping(254, PixelsPerUnit254(), QPoint(-ScrollX(), -ScrollY()));
}

QPoint TPlatineView::BoardToDeviceRaw(TPoint p) const {
  const Extended ppu = PixelsPerUnit254();
  return {int(Round(p.x * ppu / 254)), int(Round(p.y * ppu / 254))};
}

QPoint TPlatineView::BoardToDevice(TPoint p) const {
  return BoardToDeviceRaw(p) - QPoint(ScrollX(), ScrollY());
}

TPoint TPlatineView::DeviceToBoard(QPoint device) const {
  const Extended ppu = PixelsPerUnit254();
  return {int32_t(Round((device.x() + ScrollX()) * 254 / ppu)),
          int32_t(Round((device.y() + ScrollY()) * 254 / ppu))};
}

void TPlatineView::CentreOn(TPoint p) {
  const QPoint d = BoardToDeviceRaw(p);
  SetScroll(d.x() - viewport()->width() / 2, d.y() - viewport()->height() / 2);
  viewport()->update();
}

void TPlatineView::ZoomIn(QPoint device) {
  const TPoint p = DeviceToBoard(device);
  SetZoom(zoom_ * 1.4);
  CentreOn(p);
}

void TPlatineView::ZoomOut(QPoint device) {
  const TPoint p = DeviceToBoard(device);
  SetZoom(zoom_ / 1.4);
  CentreOn(p);
}

void TPlatineView::ZoomAll() {
  SetZoom(std::min(viewport()->width() * 15.0 / BoardWidth, viewport()->height() * 15.0 / BoardHeight));
  SetScroll(0, 0);
  viewport()->update();
}

void TPlatineView::ZoomToObjects(bool selectedOnly) {
  bool any = false;
  TRect r;
  for (const auto& object : board_.Objects) {
    if (selectedOnly && !object->Selected) continue;
    r = any ? r.United(object->GetBounds()) : object->GetBounds();
    any = true;
  }
  if (!any) return;
  const QPoint a = BoardToDeviceRaw({r.Left, r.Top}), b = BoardToDeviceRaw({r.Right, r.Bottom});
  const double w = std::max(1, b.x() - a.x()), h = std::max(1, b.y() - a.y());
  SetZoom(zoom_ * std::min((viewport()->width() - 30) / w, (viewport()->height() - 30) / h));
  CentreOn({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
}

bool TPlatineView::OutsideBoard(QPoint device) const {
  const QSize board = BoardPixels();
  return device.x() + ScrollX() >= board.width() || device.y() + ScrollY() >= board.height();
}

void TPlatineView::StartRubberBand(QPoint device) {
  HideRubberBand();
  board_.RubberBand = std::make_unique<TSelector>();
  TSelector& band = *board_.RubberBand;
  band.DrawPalette = AppPalette;
  band.OnInvalidate = [this](const TRect& r) {
    const QPoint a = BoardToDevice({r.Left, r.Top}), b = BoardToDevice({r.Right, r.Bottom});
    viewport()->update(QRect(a, b).normalized().adjusted(-2, -2, 2, 2));
  };
  band.Start(DeviceToBoard(device));
}

void TPlatineView::HideRubberBand() {
  if (!board_.RubberBand) return;
  board_.RubberBand->Stop();
  board_.RubberBand.reset();
}

void TPlatineView::ZoomToRect(QPoint device) {
  if (!board_.RubberBand) return;
  const TRect r = board_.RubberBand->Rect;
  HideRubberBand();
  const QPoint a = BoardToDevice({r.Left, r.Top}), b = BoardToDevice({r.Right, r.Bottom});
  const int w = std::abs(b.x() - a.x()), h = std::abs(b.y() - a.y());
  if (r.Left == -1 || w < 5 || h < 5) return ZoomIn(device);
  const TPoint centre{int32_t((int64_t(r.Left) + r.Right) / 2), int32_t((int64_t(r.Top) + r.Bottom) / 2)};
  SetZoom(zoom_ * std::min(double(viewport()->width()) / w, double(viewport()->height()) / h));
  CentreOn(centre);
}

void TPlatineView::SetMode(int mode, int cursor) {
  mode_ = mode;
  cursor_ = cursor;
  ApplyCursor();
}

void TPlatineView::SetEditorLocked(bool locked) {
  locked_ = locked;
  ApplyCursor();
}

void TPlatineView::ApplyCursor() {
  // The wiring tool's crosshair belongs to the editor; until then the system cross stands in.
  if (locked_)
    viewport()->setCursor(BoardCursor(1));
  else
    viewport()->setCursor(cursor_ < 0 ? QCursor(Qt::CrossCursor) : BoardCursor(cursor_));
}

void TPlatineView::RepaintObject(TBauteil& object) {
  const TRect r = object.GetBounds();
  const QPoint a = BoardToDevice({r.Left, r.Top}), b = BoardToDevice({r.Right, r.Bottom});
  // Wide pens and pin labels reach a little beyond the bounds.
  const int margin = Clamp(PixelsPerUnit254() * 30.0 / 254) + 2;
  viewport()->update(QRect(a, b).normalized().adjusted(-margin, -margin, margin, margin));
}

void TPlatineView::DrawGrid(TCanvas& canvas) const {
  canvas.Pen = {AppPalette[2], 1, psSolid, pmCopy};
  const int ppu = PixelsPerUnit254();
  int distance = GridSpacing;
  while (int64_t(distance) * ppu < 10 * 254)
    distance *= 2;
  // Only the lines inside the clip area: the same pixels as drawing all of them.
  const TRect clip = canvas.ClipRect();
  const int x0 = std::max(0, clip.Left / distance * distance), x1 = std::min(BoardWidth, clip.Right);
  const int y0 = std::max(0, clip.Top / distance * distance), y1 = std::min(BoardHeight, clip.Bottom);
  for (int y = y0; y <= y1; y += distance) {
    canvas.MoveTo(std::max(0, clip.Left), y);
    canvas.LineTo(x1, y);
  }
  for (int x = x0; x <= x1; x += distance) {
    canvas.MoveTo(x, std::max(0, clip.Top));
    canvas.LineTo(x, y1);
  }
}

void TPlatineView::PaintObjects(TCanvas& canvas) const {
  const TRect clip = canvas.ClipRect();
  for (const auto& object : board_.Objects) {
    object->PlainDraw = board_.PlainDraw;
    if (object->GetBounds().Inflated(30).Intersects(clip)) object->Paint(canvas);
    object->PlainDraw = false;
  }
}

void TPlatineView::PaintBoard(TCanvas& canvas) const {
  if (board_.NoPaint) return;
  const TPlatine& root = *board_.RootBoard;
  canvas.Brush = {root.RunLook ? RGB(234, 236, 239) : AppPalette[1], bsSolid};
  canvas.FillRect({0, 0, BoardWidth, BoardHeight});
  if (root.ShowGrid && !root.RunLook) DrawGrid(canvas);
  PaintObjects(canvas);
}

void TPlatineView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::TextAntialiasing);
  TCanvas canvas(painter);
  SetMapping(canvas);
  PaintBoard(canvas);
  if (board_.RubberBand) board_.RubberBand->Paint(canvas);
}

void TPlatineView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TPlatineView::scrollContentsBy(int, int) { viewport()->update(); }

void TPlatineView::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (locked_ || mode_ == 0 || OutsideBoard(p)) {
    if (event->button() == Qt::LeftButton) {
      if (CoreHooks().ShowHint) CoreHooks().ShowHint(QString());
      StartRubberBand(p);
    } else if (event->button() == Qt::RightButton) {
      ZoomOut(p);
    }
    return;
  }
  if (mode_ == 1 && event->button() == Qt::RightButton && OnPopupRequest)
    return OnPopupRequest(event->globalPosition().toPoint());
  QAbstractScrollArea::mousePressEvent(event);
}

void TPlatineView::mouseMoveEvent(QMouseEvent* event) {
  TSelector* band = board_.RubberBand.get();
  if (!band || !band->Active) return QAbstractScrollArea::mouseMoveEvent(event);
  band->Square = event->modifiers().testFlag(Qt::ShiftModifier);
  band->Centred = event->modifiers().testFlag(Qt::ControlModifier);
  band->MoveTo(DeviceToBoard(event->position().toPoint()));
}

void TPlatineView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && board_.RubberBand) return ZoomToRect(event->position().toPoint());
  QAbstractScrollArea::mouseReleaseEvent(event);
}
