// Move-and-size frame: handles, grid snapping, Ctrl for exact steps, aspect ratio.
#include "frontpanel/sizer.h"

#include "frontpanel/fp_element.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <cstdlib>

namespace {

// This matches the 6-pixel offsets that Handles uses for the right and bottom edges.
constexpr int HandleSize = 6;

// Handles are numbered in the order of Handles: 1 top-left, 2 left, 3 bottom-left, 4 top, 5
// bottom, 6 right, 7 top-right, 8 bottom-right.
Qt::CursorShape HandleCursor(int handle) {
  switch (handle) {
  case 1:
  case 8:
    return Qt::SizeFDiagCursor;
  case 3:
  case 7:
    return Qt::SizeBDiagCursor;
  case 2:
  case 6:
    return Qt::SizeHorCursor;
  default:
    return Qt::SizeVerCursor;
  }
}

// Halves round away from zero; for example, 30.5 gives 31.
int Nearest(double value) { return int(std::lround(value)); }

} // namespace

TSizer::TSizer(TFP_Element* element, QWidget* parent) : QWidget(parent), element_(element) {
  setMouseTracking(true);
  Fit();
}

void TSizer::SetSizeable(bool sizeable) {
  if (sizeable_ == sizeable) return;
  sizeable_ = sizeable;
  update();
}

// The frame sits Margin pixels outside the element on every side.
void TSizer::Fit() { setGeometry(element_->geometry().adjusted(-Margin, -Margin, Margin, Margin)); }

int TSizer::SnapOffset(int position, int offset, int grid) {
  if (grid <= 1) return offset;
  // For example, with position 10, offset 50 and grid 32: (60/32)*32 = 32, and 32 - 10 = 22. The
  // frame lands on 32. Division truncates toward zero.
  return ((position + offset) / grid) * grid - position;
}

QRect TSizer::ResizeRect(int handle, QSize frame, int dx, int dy, double ratio) {
  // The rectangle starts 5 pixels inside the frame, one pixel outside the element, which lies
  // Margin pixels in.
  int left = 5, top = 5, right = frame.width() - 5, bottom = frame.height() - 5;
  const bool withRatio = ratio > 0;
  const bool leftSide = handle == 1 || handle == 2 || handle == 3;
  const bool topSide = handle == 1 || handle == 4 || handle == 7;
  switch (handle) {
  case 2:
  case 6:
    (leftSide ? left : right) += dx;
    // For example, with handle 6 on a 112x62 frame, dx 20 and ratio 2: right = 107 + 20 = 127, so
    // the width is 122 and bottom = 5 + 61 = 66.
    if (withRatio) bottom = top + Nearest((right - left) / ratio);
    break;
  case 4:
  case 5:
    (topSide ? top : bottom) += dy;
    if (withRatio) right = left + Nearest((bottom - top) * ratio);
    break;
  case 1:
  case 3:
  case 7:
  case 8: {
    int& x = leftSide ? left : right;
    int& y = topSide ? top : bottom;
    if (!withRatio) {
      x += dx;
      y += dy;
    } else if (std::abs(dx) > std::abs(dy)) {
      x += dx;
      const int height = Nearest((right - left) / ratio);
      y = topSide ? bottom - height : top + height;
    } else {
      y += dy;
      const int width = Nearest((bottom - top) * ratio);
      x = leftSide ? right - width : left + width;
    }
    break;
  }
  default:
    return {};
  }
  // The corner points are inclusive, so subtracting 1 keeps the width at right - left.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

std::array<QRect, 8> TSizer::Handles() const {
  const int w = width(), h = height();
  const QPoint corners[8] = {{0, 0},         {0, h / 2 - 3},     {0, h - 6},
                             {w / 2 - 3, 0}, {w / 2 - 3, h - 6}, {w - 6, h / 2 - 3},
                             {w - 6, 0},     {w - 6, h - 6}};
  std::array<QRect, 8> handles;
  for (int i = 0; i < 8; ++i)
    handles[i] = QRect(corners[i], QSize(HandleSize, HandleSize));
  return handles;
}

bool TSizer::HandleActive(int handle) const {
  // Side handles need only their own direction to be scalable, while corners need both directions.
  const bool h = element_->GetBisteHSkalierbar(), v = element_->GetBisteVSkalierbar();
  switch (handle) {
  case 2:
  case 6:
    return h;
  case 4:
  case 5:
    return v;
  default:
    return h && v;
  }
}

int TSizer::HandleAt(QPoint point) const {
  const std::array<QRect, 8> handles = Handles();
  // Handles are searched from 8 down, so where handles overlap on a small frame the higher number
  // wins. A hit on an inactive handle gives 0 without checking lower ones.
  for (int i = 8; i >= 1; --i)
    if (handles[i - 1].contains(point)) return HandleActive(i) ? i : 0;
  return 0;
}

void TSizer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // During a move, only a dotted outline is drawn, with no handles.
  if (moving_) {
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(QPolygon(
        {QPoint(1, 1), QPoint(1, height() - 1), QPoint(width() - 1, height() - 1), QPoint(width() - 1, 1)}));
    return;
  }
  const std::array<QRect, 8> handles = Handles();
  const QColor ink = InkOn(clBlack, FrontPanelColor());
  for (int i = 1; i <= 8; ++i)
    painter.fillRect(handles[i - 1], sizeable_ && HandleActive(i) ? ink : QColor(0x80, 0x80, 0x80));
  if (handle_ != 0 && !resizeRect_.isEmpty()) {
    painter.setPen(QPen(ink, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(resizeRect_.adjusted(-1, -1, 1, 1));
  }
}

void TSizer::StartMoving() {
  moving_ = true;
  if (OnSetMoving) OnSetMoving();
  // The grab keeps move events coming after the cursor leaves the frame. mouseReleaseEvent
  // releases it.
  grabMouse();
  update();
}

void TSizer::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) return;
  // The first press after a double click is dropped, and no move starts from it.
  if (ignoreNextPress_) {
    ignoreNextPress_ = false;
    return;
  }
  const QPoint p = event->position().toPoint();
  if (OnPress && OnPress(this, pos() + p, event->modifiers() & Qt::ShiftModifier)) return;
  const int handle = HandleAt(p);
  if (handle != 0 && sizeable_) {
    handle_ = handle;
    resizeStart_ = p;
    // The starting rectangle uses zero deltas, so it outlines the element as it is.
    resizeRect_ = ResizeRect(handle_, size(), 0, 0, element_->GetAspectRatio());
    update();
    return;
  }
  press_ = p;
  // Shift-clicking the body starts no move and leaves the press to OnShiftPress.
  if (event->modifiers() & Qt::ShiftModifier) {
    if (OnShiftPress) OnShiftPress(this);
    return;
  }
  StartMoving();
}

void TSizer::mouseMoveEvent(QMouseEvent* event) {
  QPoint p = event->position().toPoint();
  const bool exact = event->modifiers() & Qt::ControlModifier;
  const int over = handle_ != 0 ? handle_ : HandleAt(p);
  const bool onBody = over == 0 || !sizeable_;
  overHandle_ = over != 0;
  // A left drag over the body starts a move even when the press itself did not start one.
  if (onBody && !moving_ && handle_ == 0) {
    press_ = p;
    if (event->buttons() & Qt::LeftButton) StartMoving();
  }
  // The designer's hover hint goes while a frame moves or sizes.
  if (OnHover) OnHover(pos() + p);
  if (onBody) {
    unsetCursor();
    if (moving_) {
      int dx = p.x() - press_.x(), dy = p.y() - press_.y();
      if (!exact) {
        // Snapping uses the frame's current position x(), not the element's.
        dx = SnapOffset(x(), dx, Grid);
        dy = SnapOffset(y(), dy, Grid);
      }
      if (OnChange) OnChange(dx, dy);
    }
    return;
  }
  setCursor(HandleCursor(over));
  if (handle_ == 0) return;
  if (!exact && Grid > 1) {
    // For example, with width 112, grid 32 and p.x 130: (242/32)*32 = 224, and 224 - 112 = 112.
    p.setX(((width() + p.x()) / Grid) * Grid - width());
    p.setY(((height() + p.y()) / Grid) * Grid - height());
  }
  const QRect r = ResizeRect(handle_, size(), p.x() - resizeStart_.x(), p.y() - resizeStart_.y(),
                             element_->GetAspectRatio());
  // An unchanged rectangle does not cause a repaint.
  if (r == resizeRect_) return;
  resizeRect_ = r;
  update();
}

void TSizer::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) return;
  // Any button except the right one ends a move and releases the grab.
  moving_ = false;
  if (OnResetMoving) OnResetMoving();
  unsetCursor();
  releaseMouse();
  update();
  if (handle_ != 0) FinishResize();
}

void TSizer::FinishResize() {
  handle_ = 0;
  // Normalizing keeps a drag past the opposite edge usable, while an empty rectangle cancels the
  // resize.
  const QRect r = resizeRect_.normalized();
  resizeRect_ = QRect();
  if (r.isEmpty()) return;
  // The frame takes the drawn rectangle; the element then says what size it accepts.
  const QPoint origin = pos() + r.topLeft() - QPoint(5, 5);
  // The top-left in frame coordinates, minus the 5-pixel inset and plus Margin, gives the
  // element's position. The 2 pixels removed are the one-pixel outline on each side.
  element_->setGeometry(QRect(origin + QPoint(Margin, Margin), r.size() - QSize(2, 2)));
  Fit();
  if (OnResized) OnResized();
}

void TSizer::mouseDoubleClickEvent(QMouseEvent*) {
  ignoreNextPress_ = true;
  // Fit runs after the properties dialog, so the frame follows any geometry the dialog changed.
  element_->OpenProperties();
  Fit();
}
