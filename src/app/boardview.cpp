// Board view: 254 board units span Round(16 * Zoom) pixels on both axes, board
// (0, 0) at the top-left of the scrolled area; the view's scroll bars are the
// board's scroll offsets. The view is also the scroll box around the board: beside
// the board, and everywhere while the editor is locked, the mouse zooms. On the
// board the mouse edits by the mode; the edits themselves are the board's.
#include "app/boardview.h"

#include "controls/windowplace.h"
#include "core/frontlink.h"
#include "core/globals.h"
#include "core/segment.h"
#include "core/text.h"
#include "platform/canvas.h"
#include "platform/pascal.h"

#include <QCursor>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {

QHash<int, QCursor>& CursorTable() {
  static QHash<int, QCursor> table;
  return table;
}

int Clamp(double v) { return int(std::clamp<double>(v, -1e9, 1e9)); }

// Where no pointer brings them, pasted parts wait this far inside the view's corner.
constexpr int CornerMargin = 16;

// The device pixels a board rectangle may touch, rounded outwards: cheaper than
// the exact mapping where only overlap matters.
QRect OutwardRect(const TRect& r, double scale, QPoint origin) {
  return QRect(
      QPoint(Clamp(std::floor(r.Left * scale)) + origin.x(), Clamp(std::floor(r.Top * scale)) + origin.y()),
      QPoint(Clamp(std::ceil(r.Right * scale)) + origin.x(),
             Clamp(std::ceil(r.Bottom * scale)) + origin.y()));
}

QRgb Rgb(TColor colour) { return ToQColor(colour).rgb(); }

// The view's pixels that a rectangle of the screen's pixels touches.
QRect ViewRect(const QRect& screen, double ratio) {
  return QRect(QPoint(int(std::floor(screen.left() / ratio)), int(std::floor(screen.top() / ratio))),
               QPoint(int(std::ceil((screen.right() + 1) / ratio)) - 1,
                      int(std::ceil((screen.bottom() + 1) / ratio)) - 1));
}

} // namespace

// While a circuit runs with its level display on, only colours change. The view
// keeps the picture it painted and, for each pixel showing a colour of the level
// display, which colour that is (its key, numbered in list and drawing order).
// A refresh then recolours those pixels from the objects' current colours
// instead of painting the board again. The keys are found by painting twice
// more: with every recoloured level inverted (the pixels that change are the
// level display's) and the level display alone, each colour in its key. A
// pixel that matches neither (text smoothed over a wire, say) marks the frame
// broken, and the view paints as usual until what it shows changes. On a
// scaled screen the picture and its keys are in the screen's pixels, so that
// it is as sharp as a paint of the view.
struct TPlatineView::TLevelFrame {
  // What the picture was painted for.
  int ppu = 0;
  QPoint scroll;
  QSize size;
  double ratio = 1; // screen pixels per pixel of the view
  bool grid = false, levels = false, states = false, gradient = false;
  bool Fits(const TPlatineView& view, double screenRatio) const {
    const TPlatine& root = *view.board_.RootBoard;
    return ppu == view.PixelsPerUnit254() && scroll == QPoint(view.ScrollX(), view.ScrollY()) &&
           size == view.viewport()->size() && ratio == screenRatio && grid == root.ShowGrid &&
           levels == root.ShowLevels && states == root.ShowStates && gradient == GradientBodies;
  }
  // The picture's pixels that Qt paints for an area of the view.
  QRegion ScreenRegion(const QRegion& area) const { return QTransform::fromScale(ratio, ratio).map(area); }
  // The recoloured objects and their first keys; key 0 is none.
  std::vector<TBauteil*> objects;
  std::vector<uint32_t> firstKeys;
  QImage picture;
  QRgb background = 0;
  std::vector<uint32_t> keys; // per pixel of the picture
  // The pixels of each key: those of key k at pixels[starts[k]..starts[k + 1]).
  std::vector<uint32_t> starts, pixels;
  std::vector<QRgb> shown;   // per key, the colour its pixels have; 0 (transparent) when unknown
  std::vector<QRect> bounds; // per key, around its pixels, in the view's pixels
  bool broken = false;
  void IndexPixels(size_t keyCount);
  void Recolour(const std::vector<TColor>& colours);
  // Where the pixels lie that the colours would change.
  QRegion Changes(const std::vector<TColor>& colours) const;
};

void TPlatineView::TLevelFrame::IndexPixels(size_t keyCount) {
  starts.assign(keyCount + 2, 0);
  for (const uint32_t k : keys)
    ++starts[k + 1];
  starts[0] = starts[1] = 0; // key 0 is no key
  for (size_t k = 1; k < starts.size(); ++k)
    starts[k] += starts[k - 1];
  pixels.resize(starts.back());
  std::vector<uint32_t> next(starts.begin(), starts.end() - 1);
  bounds.assign(keyCount + 1, QRect());
  const uint32_t width = uint32_t(picture.width());
  for (uint32_t p = 0; p < keys.size(); ++p)
    if (keys[p]) {
      pixels[next[keys[p]]++] = p;
      bounds[keys[p]] |= QRect(int(p % width), int(p / width), 1, 1);
    }
  if (ratio != 1)
    for (QRect& r : bounds)
      if (!r.isEmpty()) r = ViewRect(r, ratio);
  shown.assign(keyCount + 1, 0);
}

void TPlatineView::TLevelFrame::Recolour(const std::vector<TColor>& colours) {
  auto* bits = reinterpret_cast<QRgb*>(picture.bits());
  for (size_t k = 1; k <= colours.size(); ++k) {
    const QRgb colour = Rgb(colours[k - 1]);
    if (colour == shown[k]) continue;
    shown[k] = colour;
    for (uint32_t i = starts[k]; i < starts[k + 1]; ++i)
      bits[pixels[i]] = colour;
  }
}

namespace {

// The colours of the level display of all recoloured objects, in key order,
// with those objects and their first keys.
void ListLevelColours(const TPlatine& board, TLevelPass pass, std::vector<TColor>& colours,
                      std::vector<TBauteil*>& objects, std::vector<uint32_t>& firstKeys) {
  colours.clear();
  objects.clear();
  firstKeys.clear();
  LevelPass = pass;
  LevelListing = &colours;
  for (const auto& object : board.Objects) {
    const size_t first = colours.size();
    if (object->ListLevelColours() && colours.size() > first) {
      objects.push_back(object.get());
      firstKeys.push_back(uint32_t(first + 1));
    }
  }
  LevelListing = nullptr;
  LevelPass = TLevelPass::Normal;
}

constexpr int MaxClipRects = 32;

// The union of many areas, by pairwise unions: each area takes part in log n of
// them. Qt clips every line and text against each rectangle of a region: beyond
// a few dozen that costs more than drawing the objects of their bounding box.
// Many more areas than that (a refresh of thousands of levels) hardly ever join
// into so few, and joining them costs more than the paint: their box is taken.
QRegion Join(const std::vector<QRect>& areas) {
  if (areas.empty()) return {};
  if (areas.size() > 4 * MaxClipRects) {
    QRect box;
    for (const QRect& area : areas)
      box |= area;
    return box;
  }
  std::vector<QRegion> regions(areas.begin(), areas.end());
  while (regions.size() > 1) {
    size_t k = 0;
    for (size_t i = 0; i < regions.size(); i += 2)
      regions[k++] = i + 1 < regions.size() ? regions[i].united(regions[i + 1]) : regions[i];
    regions.resize(k);
  }
  const QRegion& region = regions.front();
  return region.rectCount() > MaxClipRects ? QRegion(region.boundingRect()) : region;
}

} // namespace

QRegion TPlatineView::TLevelFrame::Changes(const std::vector<TColor>& colours) const {
  std::vector<QRect> areas;
  for (size_t k = 1; k <= colours.size() && k + 1 < starts.size(); ++k)
    if (starts[k] != starts[k + 1] && Rgb(colours[k - 1]) != shown[k]) areas.push_back(bounds[k]);
  return Join(areas);
}

namespace {

uint32_t KeyOf(QRgb pixel) { return uint32_t(qRed(pixel) | qGreen(pixel) << 8 | qBlue(pixel) << 16); }

constexpr uint32_t KeyLimit = 1u << 24;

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
      fitPending_ = false;
      if (CoreHooks().ShowHint) CoreHooks().ShowHint(QString());
      HideRubberBand();
    });
  viewport()->setMouseTracking(true);
  board_.InvalidateArea = [this](const TRect& r) {
    const QPoint a = BoardToDevice({r.Left, r.Top}), b = BoardToDevice({r.Right, r.Bottom});
    viewport()->update(QRect(a, b).normalized().adjusted(-2, -2, 2, 2));
  };
  editTimer_.setInterval(20);
  connect(&editTimer_, &QTimer::timeout, this, [this] { EditTimerTick(); });
  UpdateScrollBars();
}

TPlatineView::~TPlatineView() {
  // The drawing aids' repaint requests reach this view; none may outlive it.
  HideRubberBand();
  board_.TempLine.reset();
  board_.Crosshair.reset();
  board_.Dragging = false;
  board_.InvalidateArea = nullptr;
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
  fitPending_ = false;
  const TPoint p = DeviceToBoard(device);
  SetZoom(zoom_ * 1.4);
  CentreOn(p);
}

void TPlatineView::ZoomOut(QPoint device) {
  fitPending_ = false;
  const TPoint p = DeviceToBoard(device);
  SetZoom(zoom_ / 1.4);
  CentreOn(p);
}

void TPlatineView::ZoomAll() {
  fitPending_ = false;
  SetZoom(std::min(viewport()->width() * 15.0 / BoardWidth, viewport()->height() * 15.0 / BoardHeight));
  SetScroll(0, 0);
  viewport()->update();
}

template <class F> void TPlatineView::WithMeasureCanvas(F f) const {
  // Not the hit canvas: a click that selects a label may be using it.
  QImage device(1, 1, QImage::Format_RGB32);
  QPainter painter(&device);
  TCanvas canvas(painter);
  SetMapping(canvas);
  f(canvas);
}

void TPlatineView::ZoomToObjects(bool selectedOnly) {
  // Until its first paint a text has a made-up size, and a project just opened
  // may not have been painted yet.
  WithMeasureCanvas([this](TCanvas& canvas) {
    for (const auto& object : board_.Objects)
      if (auto* label = dynamic_cast<TText*>(object.get())) label->Measure(canvas);
  });
  TRect r;
  if (!board_.SelectionBounds(selectedOnly, r)) return;
  // Objects without extent still get a finite zoom (the limit).
  const QPoint a = BoardToDeviceRaw({r.Left, r.Top}), b = BoardToDeviceRaw({r.Right, r.Bottom});
  const double w = std::max(1, b.x() - a.x()), h = std::max(1, b.y() - a.y());
  SetZoom(zoom_ * std::min((viewport()->width() - 30) / w, (viewport()->height() - 30) / h));
  CentreOn({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
}

void TPlatineView::ZoomToObjectsUntilUsed() {
  ZoomToObjects(false);
  fitPending_ = true;
}

bool TPlatineView::OutsideBoard(QPoint device) const {
  const QSize board = BoardPixels();
  return device.x() + ScrollX() >= board.width() || device.y() + ScrollY() >= board.height();
}

void TPlatineView::StartRubberBand(QPoint device) {
  HideRubberBand();
  zoomBand_ = false;
  board_.RubberBand = std::make_unique<TSelector>();
  TSelector& band = *board_.RubberBand;
  band.DrawPalette = AppPalette;
  band.OnInvalidate = board_.InvalidateArea;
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
  // Only the standard mode shows hints: one shown there must not outlive it.
  if (mode != 1 && mode_ == 1 && CoreHooks().ShowHint) CoreHooks().ShowHint(QString());
  if (mode != 3 && mode_ == 3 && board_.Dragging) EndDrag(true);
  if (mode != 2 && board_.TempLine) board_.DrawWire({}, false);
  if (mode != 2) HideCrosshair();
  mode_ = mode;
  cursor_ = cursor;
  hoverCursor_ = cursor;
  ApplyCursor();
}

void TPlatineView::ChangeMode(int mode) {
  static const int cursors[] = {1, 0, -1, 4, 15};
  SetMode(mode, cursors[mode]);
  if (OnModeChange) OnModeChange();
}

void TPlatineView::SetEditorLocked(bool locked) {
  locked_ = locked;
  ApplyCursor();
}

void TPlatineView::ApplyCursor() {
  // In wire mode the crosshair stands for the cursor.
  if (locked_)
    viewport()->setCursor(BoardCursor(1));
  else
    viewport()->setCursor(hoverCursor_ < 0 ? QCursor(Qt::BlankCursor) : BoardCursor(hoverCursor_));
}

void TPlatineView::RepaintObject(TBauteil& object) {
  TRect r = object.GetBounds();
  // An edited text is repainted over its old frame and its new one.
  if (auto* label = dynamic_cast<TText*>(&object)) {
    WithMeasureCanvas([label](TCanvas& canvas) { label->Measure(canvas); });
    r = r.United(label->GetBounds());
  }
  // Wide pens and pin labels reach a little beyond the bounds.
  const double scale = PixelsPerUnit254() / 254.0;
  const QRect area = OutwardRect(r.Inflated(30), scale, {-ScrollX(), -ScrollY()}).adjusted(-2, -2, 2, 2);
  if (!area.intersects(viewport()->rect())) return;
  if (levels_) foreign_.push_back(area);
  if (!SimRunning) {
    // Each area added to the update region costs time in the number of those
    // before it: past a few dozen the view asks for their bounding box.
    pendingBounds_ |= area;
    return viewport()->update(++pendingAreas_ <= MaxClipRects ? area : pendingBounds_);
  }
  // A level refresh asks for hundreds of areas at once; added to the update
  // region one by one they would cost time in the square of their number.
  if (dirty_.empty())
    QMetaObject::invokeMethod(
        this, [this] { FlushDirtyAreas(); }, Qt::QueuedConnection);
  dirty_.push_back(area);
}

void TPlatineView::RepaintLevels(TBauteil& object) {
  if (!LevelsInPlace() || (levels_ && levels_->broken) || !object.ListLevelColours())
    return RepaintObject(object);
  levelRefresh_ = true;
  if (levelUpdateDue_) return;
  levelUpdateDue_ = true;
  // Once the refresh has noted every level.
  QMetaObject::invokeMethod(
      this, [this] { UpdateLevelChanges(); }, Qt::QueuedConnection);
}

// Only where a colour changes is painted: a whole view would cost its
// background and all its pixels on the way to the screen.
void TPlatineView::UpdateLevelChanges() {
  levelUpdateDue_ = false;
  if (!levelRefresh_) return; // a paint since has shown the levels
  QRegion region = viewport()->rect();
  if (levels_ && !levels_->broken && levels_->Fits(*this, levels_->ratio)) {
    std::vector<TColor> colours;
    std::vector<TBauteil*> objects;
    std::vector<uint32_t> firstKeys;
    ListLevelColours(board_, TLevelPass::Normal, colours, objects, firstKeys);
    if (objects == levels_->objects && firstKeys == levels_->firstKeys) region = levels_->Changes(colours);
  }
  levelRefresh_ = !region.isEmpty();
  viewport()->update(region);
}

void TPlatineView::FlushDirtyAreas() {
  if (dirty_.empty()) return;
  viewport()->update(Join(dirty_));
  dirty_.clear();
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

// Which device pixels a paint covers: the rectangles of its region, looked up
// through a grid of cells when there are many, so that objects lying between
// scattered changes are passed over at the cost of a few bit tests.
class TPaintArea {
public:
  explicit TPaintArea(const QRegion& region) : region_(region) {
    if (region.rectCount() <= 8) return;
    origin_ = region.boundingRect().topLeft();
    columns_ = region.boundingRect().width() / Cell + 1;
    rows_ = region.boundingRect().height() / Cell + 1;
    cells_.assign(size_t(columns_) * rows_, false);
    for (const QRect& r : region) {
      const QRect c = CellsOf(r);
      for (int y = c.top(); y <= c.bottom(); ++y)
        std::fill_n(cells_.begin() + y * columns_ + c.left(), c.width(), true);
    }
  }
  bool All() const { return region_.isEmpty(); }
  bool Meets(const QRect& device) const {
    if (cells_.empty()) return region_.isEmpty() || region_.intersects(device);
    const QRect c = CellsOf(device);
    for (int y = c.top(); y <= c.bottom(); ++y)
      for (int x = c.left(); x <= c.right(); ++x)
        if (cells_[size_t(y) * columns_ + x]) return true;
    return false;
  }

private:
  static constexpr int Cell = 16;
  // The cells a rectangle touches, cut to the grid.
  QRect CellsOf(const QRect& r) const {
    const QRect inside = r.translated(-origin_).intersected(QRect(0, 0, columns_ * Cell, rows_ * Cell));
    if (inside.isEmpty()) return {};
    return QRect(QPoint(inside.left() / Cell, inside.top() / Cell),
                 QPoint(inside.right() / Cell, inside.bottom() / Cell));
  }
  QRegion region_;
  QPoint origin_;
  int columns_ = 0, rows_ = 0;
  std::vector<bool> cells_;
};

void TPlatineView::PaintObjects(TCanvas& canvas, const TPaintArea& area, TLevelPass pass) const {
  const TRect clip = canvas.ClipRect();
  const double scale = double(canvas.ViewportExt()) / canvas.WindowExt();
  for (const auto& object : board_.Objects) {
    const TRect bounds = object->GetBounds().Inflated(30);
    if (!bounds.Intersects(clip)) continue;
    if (!area.All() && !area.Meets(OutwardRect(bounds, scale, canvas.Origin()))) continue;
    if (pass != TLevelPass::Normal && object->ListLevelColours()) LevelPass = pass;
    object->PlainDraw = board_.PlainDraw;
    object->Paint(canvas);
    object->PlainDraw = false;
    LevelPass = TLevelPass::Normal;
  }
}

void TPlatineView::PaintObjects(TCanvas& canvas) const { PaintObjects(canvas, TPaintArea(QRegion())); }

void TPlatineView::PaintBoard(TCanvas& canvas) const { PaintBoard(canvas, TPaintArea(QRegion())); }

void TPlatineView::PaintBoard(TCanvas& canvas, const TPaintArea& area, TLevelPass pass) const {
  if (board_.NoPaint) return;
  const TPlatine& root = *board_.RootBoard;
  canvas.Brush = {root.RunLook ? RGB(234, 236, 239) : AppPalette[1], bsSolid};
  canvas.FillRect({0, 0, BoardWidth, BoardHeight});
  if (root.ShowGrid && !root.RunLook) DrawGrid(canvas);
  PaintObjects(canvas, area, pass);
}

bool TPlatineView::LevelsInPlace() const {
  const TPlatine& root = *board_.RootBoard;
  return SimRunning && root.RunLook && (root.ShowLevels || root.ShowStates) && ScreenDrawing &&
         !board_.NoPaint && !board_.PlainDraw;
}

void TPlatineView::BuildLevelFrame(const QRegion& region, const std::vector<TColor>& colours) {
  TLevelFrame& frame = *levels_;
  const TPaintArea area(region);
  const QRegion screen = frame.ScreenRegion(region);
  auto paint = [&](QImage& image, TLevelPass pass) {
    QPainter painter(&image);
    painter.setClipRegion(region);
    painter.setRenderHint(QPainter::TextAntialiasing);
    TCanvas canvas(painter);
    SetMapping(canvas);
    if (pass != TLevelPass::Keyed) return PaintBoard(canvas, area, pass);
    // The level display alone, each colour drawn in its key.
    const TRect clip = canvas.ClipRect();
    const double scale = double(canvas.ViewportExt()) / canvas.WindowExt();
    LevelPass = TLevelPass::Keyed;
    for (size_t k = 0; k < frame.objects.size(); ++k) {
      TBauteil* object = frame.objects[k];
      const TRect bounds = object->GetBounds().Inflated(30);
      if (!bounds.Intersects(clip) || !area.Meets(OutwardRect(bounds, scale, canvas.Origin()))) continue;
      NextLevelKey = frame.firstKeys[k];
      object->PaintLevels(canvas);
      const uint32_t next =
          k + 1 < frame.objects.size() ? frame.firstKeys[k + 1] : uint32_t(colours.size() + 1);
      if (NextLevelKey != next) frame.broken = true;
    }
    LevelPass = TLevelPass::Normal;
  };
  paint(frame.picture, TLevelPass::Normal);
  QImage inverted(frame.picture.size(), QImage::Format_RGB32);
  inverted.setDevicePixelRatio(frame.ratio);
  inverted.fill(frame.background);
  paint(inverted, TLevelPass::Inverted);
  QImage keyed(frame.picture.size(), QImage::Format_RGB32);
  keyed.setDevicePixelRatio(frame.ratio);
  keyed.fill(Qt::black);
  paint(keyed, TLevelPass::Keyed);
  std::vector<TColor> others;
  std::vector<TBauteil*> objects;
  std::vector<uint32_t> firstKeys;
  ListLevelColours(board_, TLevelPass::Inverted, others, objects, firstKeys);
  if (frame.broken || objects != frame.objects || firstKeys != frame.firstKeys) {
    frame.broken = true;
    return;
  }
  std::vector<QRgb> shownRgb(colours.size() + 1), otherRgb(colours.size() + 1);
  for (size_t k = 0; k < colours.size(); ++k) {
    shownRgb[k + 1] = Rgb(colours[k]);
    otherRgb[k + 1] = Rgb(others[k]);
  }
  const int width = frame.picture.width();
  for (const QRect& r : screen) {
    const QRect inside = r.intersected(frame.picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      const auto* shown = reinterpret_cast<const QRgb*>(frame.picture.constScanLine(y));
      const auto* other = reinterpret_cast<const QRgb*>(inverted.constScanLine(y));
      const auto* key = reinterpret_cast<const QRgb*>(keyed.constScanLine(y));
      uint32_t* keys = frame.keys.data() + size_t(y) * width;
      for (int x = inside.left(); x <= inside.right(); ++x) {
        keys[x] = 0;
        if (shown[x] == other[x]) continue; // not the level display's
        const uint32_t k = KeyOf(key[x]);
        if (k == 0 || k > colours.size() || shown[x] != shownRgb[k] || other[x] != otherRgb[k]) {
          frame.broken = true;
          return;
        }
        keys[x] = k;
      }
    }
  }
}

bool TPlatineView::PaintLevelFrame(TCanvas& canvas, const QRegion& region) {
  const bool refresh = levelRefresh_;
  levelRefresh_ = false;
  QRegion changed = Join(foreign_);
  foreign_.clear();
  // The picture takes three paints to make: while the user scrolls or zooms
  // during a run, the view paints as usual until it stands still for a paint.
  const double ratio = canvas.PixelRatio();
  const TViewPlace place{PixelsPerUnit254(), {ScrollX(), ScrollY()}, viewport()->size(), ratio};
  const bool settled = place == lastPlace_;
  lastPlace_ = place;
  if (!LevelsInPlace()) {
    levels_.reset();
    return false;
  }
  // Paints that the level display did not ask for may show anything new.
  if (!refresh) changed += region;
  std::vector<TColor> colours;
  std::vector<TBauteil*> objects;
  std::vector<uint32_t> firstKeys;
  ListLevelColours(board_, TLevelPass::Normal, colours, objects, firstKeys);
  if (levels_ &&
      (!levels_->Fits(*this, ratio) || objects != levels_->objects || firstKeys != levels_->firstKeys))
    levels_.reset();
  if (!levels_) {
    if (!settled || colours.size() >= KeyLimit) return false;
    const TPlatine& root = *board_.RootBoard;
    levels_ = std::make_unique<TLevelFrame>();
    TLevelFrame& frame = *levels_;
    frame.ppu = PixelsPerUnit254();
    frame.scroll = {ScrollX(), ScrollY()};
    frame.size = viewport()->size();
    frame.ratio = ratio;
    frame.grid = root.ShowGrid;
    frame.levels = root.ShowLevels;
    frame.states = root.ShowStates;
    frame.gradient = GradientBodies;
    frame.objects = std::move(objects);
    frame.firstKeys = std::move(firstKeys);
    frame.picture = ImageAtRatio(frame.size, ratio, QImage::Format_RGB32);
    // Beyond the board's edge the view shows its background.
    frame.background = viewport()->palette().color(viewport()->backgroundRole()).rgb();
    frame.picture.fill(frame.background);
    frame.keys.assign(size_t(frame.picture.width()) * frame.picture.height(), 0);
    changed = QRegion(viewport()->rect());
  }
  TLevelFrame& frame = *levels_;
  // The picture is made anew where it changed and takes the new colours
  // everywhere, and then counts as shown: beyond this paint, a paint of its own
  // takes that to the screen.
  const QRegion elsewhere = (changed + frame.Changes(colours)) - region;
  if (!frame.broken && !changed.isEmpty()) {
    BuildLevelFrame(changed, colours);
    frame.IndexPixels(colours.size());
  }
  if (frame.broken) return false;
  frame.Recolour(colours);
  canvas.Painter().drawImage(QPoint(0, 0), frame.picture);
  if (!elsewhere.isEmpty()) {
    levelRefresh_ = true;
    viewport()->update(elsewhere);
  }
  return true;
}

void TPlatineView::paintEvent(QPaintEvent* event) {
  pendingAreas_ = 0;
  pendingBounds_ = QRect();
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::TextAntialiasing);
  TCanvas canvas(painter);
  SetMapping(canvas);
  // Qt clips to the rectangles of the region; only objects meeting one of them are drawn.
  if (!PaintLevelFrame(canvas, event->region())) PaintBoard(canvas, TPaintArea(event->region()));
  if (board_.RubberBand) board_.RubberBand->Paint(canvas);
  if (board_.TempLine) board_.TempLine->Paint(canvas);
  if (board_.Crosshair) board_.Crosshair->Paint(canvas);
}

void TPlatineView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
  if (fitPending_) ZoomToObjects(false);
}

void TPlatineView::wheelEvent(QWheelEvent* event) {
  fitPending_ = false;
  QAbstractScrollArea::wheelEvent(event);
}

void TPlatineView::scrollContentsBy(int, int) { viewport()->update(); }

template <class F> auto TPlatineView::WithHitCanvas(F f) const {
  static QImage device(1, 1, QImage::Format_RGB32);
  QPainter painter(&device);
  TCanvas canvas(painter);
  SetMapping(canvas);
  return f(canvas);
}

void TPlatineView::ZoomMousePress(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    if (CoreHooks().ShowHint) CoreHooks().ShowHint(QString());
    StartRubberBand(p);
    zoomBand_ = true;
  } else if (event->button() == Qt::RightButton) {
    HideRubberBand();
    ZoomOut(p);
  }
}

void TPlatineView::StartDrag(TPoint anchor) {
  // The hint of what is dragged would otherwise travel with it.
  if (CoreHooks().ShowHint) CoreHooks().ShowHint(QString());
  board_.Anchor = anchor;
  board_.Dragging = true;
  autoScrolling_ = true;
  editTimer_.start();
}

void TPlatineView::SelectStep(QPoint device, bool shift, bool left) {
  const TPlatine::THit hit =
      WithHitCanvas([&](TCanvas& canvas) { return board_.SelectAt(device, canvas, shift); });
  if (hit == TPlatine::THit::Selected && left) StartDrag(DeviceToBoard(device));
  if (hit != TPlatine::THit::Nothing || !left) return;
  if (!shift) board_.SelectAll(false);
  StartRubberBand(device);
}

void TPlatineView::mousePressEvent(QMouseEvent* event) {
  fitPending_ = false;
  const QPoint p = event->position().toPoint();
  const TPoint P = DeviceToBoard(p);
  const bool left = event->button() == Qt::LeftButton, right = event->button() == Qt::RightButton;
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
  if (!left && !right) return QAbstractScrollArea::mousePressEvent(event);
  if (mode_ == 3) {
    if (right && board_.Dragging) EndDrag(false);
    return;
  }
  if (locked_ || mode_ == 0 || OutsideBoard(p)) return ZoomMousePress(event);
  if (right) {
    HideRubberBand();
    if (mode_ == 1) SelectStep(p, shift, false);
    if (mode_ == 4) ChangeMode(1);
    if (mode_ == 2) {
      if (!board_.DrawWire(P, false)) ChangeMode(1);
      autoScrolling_ = false;
      editTimer_.stop();
    } else if (mode_ == 1 && OnPopupRequest) {
      OnPopupRequest(event->globalPosition().toPoint());
    }
    return;
  }
  if (mode_ == 1 && board_.PinEndAt(P)) {
    ChangeMode(2);
  } else if (mode_ == 1 && board_.ToggleInversionAt(P)) {
    viewport()->update();
  }
  switch (mode_) {
  case 1:
    SelectStep(p, shift, true);
    break;
  case 2:
    if (board_.DrawWire(P, true)) {
      autoScrolling_ = true;
      editTimer_.start();
      ShowCrosshair(P);
    }
    break;
  case 4: {
    const TFont font = LabelFont ? LabelFont() : TText().Font;
    board_.PlaceText(P, font);
    ChangeMode(1);
    break;
  }
  default:
    break;
  }
}

void TPlatineView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const TPoint P = DeviceToBoard(p);
  if (TSelector* band = board_.RubberBand.get(); band && band->Active) {
    band->Square = event->modifiers().testFlag(Qt::ShiftModifier);
    band->Centred = event->modifiers().testFlag(Qt::ControlModifier);
    band->MoveTo(P);
  }
  if (locked_) return;
  UpdateHoverCursor(P);
  if (board_.Dragging) {
    if (mode_ == 2) {
      board_.MoveWireEnd(P);
    } else if (mode_ == 1 || mode_ == 3) {
      const TPoint d = board_.DragMove({P.x - board_.Anchor.x, P.y - board_.Anchor.y});
      board_.Anchor = {board_.Anchor.x + d.x, board_.Anchor.y + d.y};
    }
  }
  if (mode_ == 1 && !board_.Dragging) ShowHoverHint(p);
  if (mode_ == 2) ShowCrosshair(P);
  AutoScrollCheck(p);
}

void TPlatineView::mouseReleaseEvent(QMouseEvent* event) {
  // Whatever the button did (a right click deletes what was being placed), the tools follow.
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    if (OnAktTools) OnAktTools();
    return;
  }
  const QPoint p = event->position().toPoint();
  if (locked_ || mode_ == 0 || zoomBand_) {
    zoomBand_ = false;
    if (board_.RubberBand) ZoomToRect(p);
    if (OnAktTools) OnAktTools();
    return;
  }
  if (mode_ == 1 || mode_ == 3) {
    if (board_.RubberBand) {
      const TRect r = board_.RubberBand->Rect;
      HideRubberBand();
      if (r.Left != -1) board_.SelectInRect(r);
    }
    if (board_.Dragging) EndDrag(true);
  }
  if (OnAktTools) OnAktTools();
}

void TPlatineView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends this in place of the second press, so that press never reaches the editor.
  if (locked_ || mode_ != 1 || event->button() != Qt::LeftButton || OutsideBoard(event->position().toPoint()))
    return mousePressEvent(event);
  TBauteil* object = WithHitCanvas(
      [&](TCanvas& canvas) { return board_.ObjectAt(event->position().toPoint(), canvas, true); });
  if (object && board_.EditObject(*object)) viewport()->update();
}

void TPlatineView::EndDrag(bool left) {
  board_.EndDrag(left);
  if (mode_ == 3) {
    mode_ = PreviousMode;
    cursor_ = hoverCursor_ = savedCursor_;
    ApplyCursor();
    if (placeFromPalette_ && left) {
      // A device needs its settings before it is of any use.
      for (int k = board_.Count() - 1; k >= 0; --k) {
        TBauteil* o = board_.Object(k);
        if (auto* s = dynamic_cast<TSegment*>(o); s && s->IsStub()) continue;
        if (o->HasDevice) {
          o->EditProperties();
          RepaintObject(*o);
        }
        break;
      }
    }
  }
  autoScrolling_ = false;
  autoScrollDir_ = 0;
  editTimer_.stop();
  placeFromPalette_ = false;
}

bool TPlatineView::PasteFromStream(TStream& stream, int fileVersion, bool fromPalette) {
  if (mode_ == 3 || locked_) return false;
  if (mode_ == 2 && board_.TempLine) board_.DrawWire({}, false);
  HideCrosshair();
  if (!board_.PasteFromStream(stream, fileVersion)) return false;
  PreviousMode = mode_;
  mode_ = 3;
  savedCursor_ = cursor_;
  cursor_ = hoverCursor_ = 4;
  ApplyCursor();
  TRect b;
  if (!board_.SelectionBounds(true, b)) b = {};
  const TPoint centre{int32_t((int64_t(b.Left) + b.Right) / 2), int32_t((int64_t(b.Top) + b.Bottom) / 2)};
  board_.Anchor = centre;
  board_.Dragging = true;
  placeFromPalette_ = fromPalette;
  autoScrolling_ = !fromPalette;
  if (autoScrolling_) editTimer_.start();
  if (ScreenPositionsKnown()) {
    QCursor::setPos(viewport()->mapToGlobal(BoardToDevice(centre)));
  } else {
    // The pointer can't be moved to the copies: they come to it, or to the view's
    // top-left corner, beside the palette, where they are seen until the pointer
    // takes them. A compositor puts the panel over the middle of the view.
    const QPoint size = BoardToDevice({b.Right, b.Bottom}) - BoardToDevice({b.Left, b.Top});
    const QPoint at = viewport()->underMouse() ? viewport()->mapFromGlobal(QCursor::pos())
                                               : QPoint(CornerMargin, CornerMargin) + size / 2;
    const TPoint target = DeviceToBoard(at);
    const TPoint d = board_.DragMove({target.x - centre.x, target.y - centre.y});
    board_.Anchor = {centre.x + d.x, centre.y + d.y};
  }
  viewport()->update();
  if (OnAktTools) OnAktTools();
  return true;
}

void TPlatineView::UpdateHoverCursor(TPoint p) {
  int cursor = cursor_;
  if (mode_ == 1) cursor = board_.PinEndAt(p) ? 14 : board_.PinStubAt(p) ? 16 : cursor_;
  if (cursor == hoverCursor_) return;
  hoverCursor_ = cursor;
  ApplyCursor();
}

void TPlatineView::ShowHoverHint(QPoint device) {
  if (!CoreHooks().ShowHint) return;
  TBauteil* object =
      ComponentHints ? WithHitCanvas([&](TCanvas& canvas) { return board_.ObjectAt(device, canvas, false); })
                     : nullptr;
  CoreHooks().ShowHint(object ? object->GetInfoText() : QString());
}

void TPlatineView::ShowCrosshair(TPoint p) {
  if (!board_.Crosshair) {
    board_.Crosshair = std::make_unique<TFadenKreuz>();
    board_.Crosshair->DrawPalette = AppPalette;
    board_.Crosshair->OnInvalidate = board_.InvalidateArea;
  }
  TFadenKreuz& cross = *board_.Crosshair;
  cross.Position = TPlatine::SnapToGrid(p);
  if (!cross.Shown)
    cross.Show();
  else if (!(cross.DrawnAt == cross.Position))
    cross.Refresh();
}

void TPlatineView::HideCrosshair() {
  if (!board_.Crosshair) return;
  board_.Crosshair->Hide();
  board_.Crosshair.reset();
}

void TPlatineView::AutoScrollCheck(QPoint device) {
  autoScrollDir_ = 0;
  const QSize area = viewport()->size();
  if (device.x() > area.width() - 20) autoScrollDir_ = 4;
  if (device.x() < 20) autoScrollDir_ = 3;
  if (device.y() > area.height() - 20) autoScrollDir_ = 2;
  if (device.y() < 20) autoScrollDir_ = 1;
}

void TPlatineView::EditTimerTick() {
  if (!autoScrolling_ || autoScrollDir_ == 0) return;
  const int step = int(Round(Extended(zoom_) * 2));
  static const QPoint directions[] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  const QPoint d = directions[autoScrollDir_] * step;
  SetScroll(ScrollX() + d.x(), ScrollY() + d.y());
  if (board_.OnChange) board_.OnChange(board_);
}

void PaintSelectionOn(QPaintDevice& device, TPlatine& board, const TRect& bounds, int ppu) {
  QPainter painter(&device);
  painter.setRenderHint(QPainter::TextAntialiasing);
  TCanvas canvas(painter);
  canvas.SetMapping(254, std::max(1, ppu),
                    QPoint(int(-int64_t(bounds.Left) * ppu / 254), int(-int64_t(bounds.Top) * ppu / 254)));
  for (const auto& object : board.Objects) {
    if (!object->Selected) continue;
    // Drawn as unselected, without the selection colour.
    object->Selected = false;
    object->Paint(canvas);
    object->Selected = true;
  }
}

QImage PaintSelection(TPlatine& board) {
  TRect b;
  if (!board.SelectionBounds(true, b)) return {};
  // 254 units to 80 pixels, as the view at zoom 5; large selections are drawn
  // smaller, within 4 million pixels (16 MB), whatever their size.
  constexpr double MaxPixels = 4e6;
  const double area = std::max(1.0, double(b.Width()) * b.Height());
  const int ppu = std::max(1, int(std::min(80.0, 254 * std::sqrt(MaxPixels / area))));
  const QSize size(std::max<int64_t>(1, int64_t(b.Width()) * ppu / 254),
                   std::max<int64_t>(1, int64_t(b.Height()) * ppu / 254));
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // One board unit measures 0.2 mm on paper.
  const int dotsPerMeter = int(ppu / (254 * 0.0002));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  PaintSelectionOn(image, board, b, ppu);
  return image;
}
