// The scrolling view that shows one board and edits it: the isotropic mapping
// between board units and pixels, zoom, painting, and the editor's mouse.
#pragma once

#include "core/levelpaint.h"
#include "core/platine.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QRegion;
class TCanvas;
class TPaintArea;

// Board size and grid in board units.
constexpr int BoardWidth = TPlatine::BoardWidth;
constexpr int BoardHeight = TPlatine::BoardHeight;
constexpr int GridSpacing = TPlatine::GridSpacing;

// The cursor table: ids 1 "LUPE", 2 "Finger", 3 "LOETEN", -255 "HAND",
// 14 "ANSCHLUSS", 15 "TEXT", 16 "INVERT"; 0 and unknown ids give the arrow.
void RegisterCursors();
QCursor BoardCursor(int id);

// The selected objects drawn as a picture of their bounds, for the clipboard;
// one board unit measures 0.2 mm. Empty without a selection.
QImage PaintSelection(TPlatine& board);
// The selected objects, drawn unselected, with `ppu` pixels per 254 board units
// and the top-left of `bounds` at the device's origin.
void PaintSelectionOn(QPaintDevice& device, TPlatine& board, const TRect& bounds, int ppu);

class TPlatineView final : public QAbstractScrollArea, public TBoardView {
public:
  explicit TPlatineView(TPlatine& board, QWidget* parent = nullptr);
  ~TPlatineView() override;

  TPlatine& Board() const { return board_; }

  bool IsShown() const override;
  void RepaintObject(TBauteil& object) override;
  void RepaintLevels(TBauteil& object) override;

  double Zoom() const { return zoom_; }
  void SetZoom(double zoom); // kept within [0.5, 20]
  int ScrollX() const;
  int ScrollY() const;
  void SetScroll(int x, int y);

  // Pixels for 254 board units: Round(16 * Zoom).
  int PixelsPerUnit254() const;
  void SetMapping(TCanvas& canvas) const;
  TPoint DeviceToBoard(QPoint device) const; // device point relative to the view
  QPoint BoardToDevice(TPoint p) const;      // includes the scroll offset
  QPoint BoardToDeviceRaw(TPoint p) const;   // the mapping alone

  void ZoomIn(QPoint device);
  void ZoomOut(QPoint device);
  void ZoomAll();
  void ZoomToObjects(bool selectedOnly);
  // Zooms to all objects now and again on every resize until the user scrolls,
  // zooms or clicks: a window that gets its size only after it is shown (maximised
  // by the window manager) still shows the whole circuit it opened with.
  void ZoomToObjectsUntilUsed();
  // Ends the rubber band and zooms to it; a band under 5 pixels zooms in around `device`.
  void ZoomToRect(QPoint device);
  void HideRubberBand();
  // Is the device point right of or below the board?
  bool OutsideBoard(QPoint device) const;

  // Edit mode: 0 zoom, 1 standard, 2 wiring, 3 placing, 4 text; the view shows its cursor.
  // Leaving wire mode ends a wire in progress; leaving placing mode drops what is placed.
  void SetMode(int mode, int cursor);
  int Mode() const { return mode_; }
  int PreviousMode = 1;
  // While the editor is locked (a run) the board takes no edits; the mouse only zooms.
  void SetEditorLocked(bool locked);

  // Pastes a clipboard body and lets it follow the mouse until a left click drops
  // it or a right click deletes it. False while already placing or when the stream
  // holds nothing. Objects `fromPalette` don't auto-scroll, and a hardware
  // component among them opens its dialog when dropped.
  bool PasteFromStream(TStream& stream, int fileVersion, bool fromPalette = false);

  // A right click in standard mode on the board, at this global position.
  std::function<void(QPoint global)> OnPopupRequest;
  // The view changed its mode by itself.
  std::function<void()> OnModeChange;
  // Selection or clipboard changed: the tools follow.
  std::function<void()> OnAktTools;
  // The font a new text label starts with (the shared label dialog's).
  std::function<TFont()> LabelFont;

  // Paints background, grid (unless running) and objects onto any canvas that
  // already carries this view's mapping.
  void PaintBoard(TCanvas& canvas) const;
  // Areas asked for by RepaintObject and not yet handed to Qt.
  void FlushDirtyAreas();
  // Paints the board's objects alone onto a canvas with any mapping (printing).
  void PaintObjects(TCanvas& canvas) const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  void UpdateScrollBars();
  void ApplyCursor();
  void StartRubberBand(QPoint device);
  void CentreOn(TPoint p);   // scrolls so that the board point lies in the middle
  void ChangeMode(int mode); // by the view itself, with the mode's cursor
  void ZoomMousePress(QMouseEvent* event);
  void SelectStep(QPoint device, bool shift, bool left);
  void StartDrag(TPoint anchor);
  void EndDrag(bool left);
  void UpdateHoverCursor(TPoint p);
  void ShowHoverHint(QPoint device);
  void ShowCrosshair(TPoint p);
  void HideCrosshair();
  void AutoScrollCheck(QPoint device);
  void EditTimerTick();
  // Runs f with a canvas carrying this view's mapping, for hit tests.
  template <class F> auto WithHitCanvas(F f) const;
  // Runs f with a canvas of its own carrying this view's mapping, to measure
  // texts: they learn their sizes only from a canvas, at its zoom.
  template <class F> void WithMeasureCanvas(F f) const;
  void DrawGrid(TCanvas& canvas) const;
  // The pass chooses the level display's colours of the objects the view recolours.
  void PaintBoard(TCanvas& canvas, const TPaintArea& area, TLevelPass pass = TLevelPass::Normal) const;
  void PaintObjects(TCanvas& canvas, const TPaintArea& area, TLevelPass pass = TLevelPass::Normal) const;
  // The level display of a run, recoloured in place (see TLevelFrame); false
  // when the view is to paint as usual.
  bool LevelsInPlace() const;
  bool PaintLevelFrame(TCanvas& canvas, const QRegion& region);
  // Asks for a paint where the level display's colours differ from those shown.
  void UpdateLevelChanges();
  void BuildLevelFrame(const QRegion& region, const std::vector<TColor>& colours);
  QSize BoardPixels() const;

  TPlatine& board_;
  double zoom_ = 5.0;
  int mode_ = 1;
  int cursor_ = 0;
  int hoverCursor_ = 0;
  int savedCursor_ = 0;
  bool locked_ = false;
  bool zoomBand_ = false; // the band zooms when released, whatever the mode
  int autoScrollDir_ = 0; // 1 up, 2 down, 3 left, 4 right
  bool autoScrolling_ = false;
  bool fitPending_ = false; // see ZoomToObjectsUntilUsed
  bool placeFromPalette_ = false;
  QTimer editTimer_;
  std::vector<QRect> dirty_; // device areas to repaint
  // The areas asked for by RepaintObject since the last paint, outside a run.
  int pendingAreas_ = 0;
  QRect pendingBounds_;
  struct TLevelFrame;
  std::unique_ptr<TLevelFrame> levels_;
  bool levelRefresh_ = false;   // the level display asked for the next paint
  bool levelUpdateDue_ = false; // UpdateLevelChanges is queued
  std::vector<QRect> foreign_;  // what else changed since the last paint
  struct TViewPlace {
    int ppu = 0;
    QPoint scroll;
    QSize size;
    double ratio = 1;
    bool operator==(const TViewPlace&) const = default;
  };
  TViewPlace lastPlace_; // where the last paint looked
};
