// The move-and-size frame the designer puts around each selected element in
// the edit look: eight grab handles, moves by its body, resizes by a handle,
// snaps to the grid unless Ctrl is held, and keeps the element's aspect ratio.
#pragma once

#include <QRect>
#include <QWidget>
#include <array>
#include <functional>

class TFP_Element;

class TSizer final : public QWidget {
public:
  static constexpr int Margin = 6;

  TSizer(TFP_Element* element, QWidget* parent);
  TFP_Element* Element() const { return element_; }
  bool Sizeable() const { return sizeable_; }
  void SetSizeable(bool sizeable);
  bool Moving() const { return moving_; }
  bool Resizing() const { return handle_ != 0; }
  bool OverHandle() const { return overHandle_; }
  int Grid = 32;
  // Follows the element's geometry.
  void Fit();

  // Snaps a move so that the frame position, not the offset, lands on the grid.
  static int SnapOffset(int position, int offset, int grid);
  // The resize rectangle (frame coordinates) for a drag of handle 1..8 by (dx, dy)
  // on a frame of the given size; empty for any other handle. Ratio <= 0 resizes freely.
  static QRect ResizeRect(int handle, QSize frame, int dx, int dy, double ratio);
  // Handle 1..8 under the point, 0 for none or an inactive one.
  int HandleAt(QPoint point) const;

  // A press on the frame at a point of the designer; true when the designer
  // selected another element there instead (the press ends there).
  std::function<bool(TSizer*, QPoint at, bool shift)> OnPress;
  std::function<void(TSizer*)> OnShiftPress;
  // Every step of a move by (dx, dy); the designer moves the whole selection.
  std::function<void(int dx, int dy)> OnChange;
  std::function<void()> OnSetMoving;
  std::function<void()> OnResetMoving;
  // After a resize (the project's modified flag).
  std::function<void()> OnResized;
  // Every mouse move over the frame, at a point of the designer (its hover hint).
  std::function<void(QPoint at)> OnHover;

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;

private:
  std::array<QRect, 8> Handles() const;
  bool HandleActive(int handle) const;
  void StartMoving();
  void FinishResize();

  TFP_Element* element_;
  bool sizeable_ = true;
  bool moving_ = false;
  bool ignoreNextPress_ = false;
  bool overHandle_ = false;
  int handle_ = 0; // being dragged, 0 for none
  QPoint press_;
  QPoint resizeStart_;
  QRect resizeRect_; // frame coordinates, drawn while a handle is dragged
};
