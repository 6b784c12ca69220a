// The scroll box: scroll notifications with the original scroll codes, optional
// live scrolling while the thumb is dragged, and special keys on request.
#include "app/dialogs_scrollbox.h"

#include <QKeyEvent>
#include <QScrollBar>

TScrollBoxEx::TScrollBoxEx(QWidget* parent) : QScrollArea(parent) {
  for (auto [bar, orientation] :
       {std::pair{horizontalScrollBar(), Qt::Horizontal}, std::pair{verticalScrollBar(), Qt::Vertical}}) {
    connect(bar, &QAbstractSlider::actionTriggered, this,
            [this, o = orientation](int action) { BarAction(o, action); });
    // Without live scrolling the bar reports the dragged thumb but the content stays.
    connect(bar, &QAbstractSlider::sliderMoved, this, [this, o = orientation](int) {
      if (!smooth_ && OnScroll) OnScroll(*this, o, scTrack);
    });
  }
}

void TScrollBoxEx::SetSmoothScrolling(bool smooth) {
  smooth_ = smooth;
  horizontalScrollBar()->setTracking(smooth);
  verticalScrollBar()->setTracking(smooth);
}

void TScrollBoxEx::BarAction(Qt::Orientation orientation, int action) {
  QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
  int code = scEndScroll;
  switch (action) {
  case QAbstractSlider::SliderSingleStepAdd:
    code = scLineDown;
    break;
  case QAbstractSlider::SliderSingleStepSub:
    code = scLineUp;
    break;
  case QAbstractSlider::SliderPageStepAdd:
    code = scPageDown;
    break;
  case QAbstractSlider::SliderPageStepSub:
    code = scPageUp;
    break;
  case QAbstractSlider::SliderToMinimum:
    code = scTop;
    break;
  case QAbstractSlider::SliderToMaximum:
    code = scBottom;
    break;
  case QAbstractSlider::SliderMove:
    code = bar->isSliderDown() ? scTrack : scPosition;
    break;
  default:
    return;
  }
  // The bar applies the new position only after this signal; the handler is told
  // after the content has moved.
  bar->setValue(bar->sliderPosition());
  if (OnScroll) OnScroll(*this, orientation, code);
}

bool TScrollBoxEx::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress && OnWantSpecialKey) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: {
      bool want = false;
      OnWantSpecialKey(*this, key->key(), want);
      if (want) {
        keyPressEvent(key);
        return true;
      }
      break;
    }
    default:
      break;
    }
  }
  return QScrollArea::event(event);
}

// Keys never scroll the box; they go to the handlers and on to the parent.
void TScrollBoxEx::keyPressEvent(QKeyEvent* event) {
  if (OnKeyDown) OnKeyDown(*this, *event);
  if (OnKeyPress && !event->text().isEmpty()) OnKeyPress(*this, *event);
  event->ignore();
}

void TScrollBoxEx::keyReleaseEvent(QKeyEvent* event) {
  if (OnKeyUp) OnKeyUp(*this, *event);
  event->ignore();
}
