// The gradient button's drawing and its press, release and click rules; the
// switch element of the front panel uses one as its face.
#include "controls/gradbtn.h"

#include "platform/canvas.h"
#include "platform/pascal.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPolygon>
#include <QShortcutEvent>
#include <utility>

namespace {

// The 3-D frame of the platform: `width` rings inside (0, 0, w, h), the top and
// left in `top`, the bottom and right in `bottom`, corners as its polylines leave them.
void Frame3D(TCanvas& canvas, int w, int h, TColor top, TColor bottom, int width) {
  for (int j = 0; j < width; ++j) {
    const int right = w - 1 - j, lower = h - 1 - j;
    canvas.Brush.Color = top;
    canvas.FillRect({j, j, right, j + 1});
    canvas.FillRect({j, j, j + 1, lower});
    canvas.Brush.Color = bottom;
    canvas.FillRect({right, j, right + 1, lower + 1});
    canvas.FillRect({j, lower, right + 1, lower + 1});
  }
}

// The platform's focus rectangle: the outline of [left, right) x [top, bottom)
// inverted in a checkerboard, every other pixel.
void DrawFocusRect(QPainter& painter, int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  QPolygon dots;
  auto dot = [&dots](int x, int y) {
    if ((x + y) % 2 == 0) dots << QPoint(x, y);
  };
  for (int x = left; x < right; ++x) {
    dot(x, top);
    if (bottom - 1 > top) dot(x, bottom - 1);
  }
  for (int y = top + 1; y < bottom - 1; ++y) {
    dot(left, y);
    if (right - 1 > left) dot(right - 1, y);
  }
  painter.save();
  painter.setPen(QPen(Qt::white, 0));
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.drawPoints(dots);
  painter.restore();
}

} // namespace

TGradBtn::TGradBtn(QWidget* parent) : QWidget(parent) {
  resize(75, 25);
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_OpaquePaintEvent); // the face covers every pixel
}

void TGradBtn::StoreAndRepaint(TColor& field, TColor value) {
  if (field == value) return;
  field = value;
  update();
}

void TGradBtn::SetDisabledColor(TColor value) { StoreAndRepaint(disabledColor_, value); }
void TGradBtn::SetBtnHiliteClr(TColor value) { StoreAndRepaint(btnHiliteClr_, value); }
void TGradBtn::SetBtnShadowClr(TColor value) { StoreAndRepaint(btnShadowClr_, value); }
void TGradBtn::SetTxtHiliteClr(TColor value) { StoreAndRepaint(txtHiliteClr_, value); }
void TGradBtn::SetTxtShadowClr(TColor value) { StoreAndRepaint(txtShadowClr_, value); }
void TGradBtn::SetBeginColor(TColor value) { StoreAndRepaint(beginColor_, value); }
void TGradBtn::SetEndColor(TColor value) { StoreAndRepaint(endColor_, value); }
void TGradBtn::SetFontColor(TColor value) { StoreAndRepaint(fontColor_, value); }

void TGradBtn::SetBtnFrameSize(int value) {
  if (value == btnFrameSize_ || value > width() / 2 - 5 || value > height() / 2 - 5) return;
  btnFrameSize_ = value;
  update();
}

// Out-of-range numbers (a damaged record) are ignored like any other rejected value.
void TGradBtn::SetGradientStyle(TGradientStyle value) {
  if (value == gradientStyle_ || value > gsHorizCenter) return;
  gradientStyle_ = value;
  update();
}

void TGradBtn::SetTextStyle(TTextStyle value) {
  if (value == textStyle_ || value > tsInset) return;
  textStyle_ = value;
  update();
}

void TGradBtn::SetTextShadeType(TShadeType value) {
  if (value == textShadeType_ || value > stHeavy) return;
  textShadeType_ = value;
  update();
}

void TGradBtn::SetJustification(TJustification value) {
  if (value == justification_ || value > jRight) return;
  justification_ = value;
  update();
}

void TGradBtn::SetCaption(const QString& value) {
  if (value == caption_) return;
  caption_ = value;
  if (shortcutId_ != 0) releaseShortcut(shortcutId_);
  const QKeySequence mnemonic = QKeySequence::mnemonic(caption_);
  shortcutId_ = mnemonic.isEmpty() ? 0 : grabShortcut(mnemonic);
  update();
}

QString TGradBtn::DisplayCaption() const {
  QString shown;
  shown.reserve(caption_.size());
  for (qsizetype i = 0; i < caption_.size(); ++i) {
    if (caption_[i] == u'&' && i + 1 < caption_.size()) {
      ++i; // the ampersand goes; "&&" keeps the second one
      shown += caption_[i];
      continue;
    }
    shown += caption_[i];
  }
  return shown;
}

void TGradBtn::SetReleased(bool value) {
  if (value == released_) return;
  released_ = value;
  update();
}

// Step i of n from BeginColor to EndColor. No steps at all (a control 0 or 1
// pixel across in a centred style) gives the begin colour instead of dividing by zero.
TColor TGradBtn::StepColor(int64_t i, int64_t n) const {
  const TColor a = ColorToRGB(beginColor_), b = ColorToRGB(endColor_);
  auto channel = [i, n](int from, int to) { return n == 0 ? from : int(from + int64_t(to - from) * i / n); };
  return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
             channel(GetBValue(a), GetBValue(b)));
}

void TGradBtn::paintEvent(QPaintEvent*) {
  const int w = width(), h = height();
  QPainter painter(this);
  {
    TCanvas canvas(painter);
    canvas.Pen.Style = psClear;
    switch (gradientStyle_) {
    case gsHorizontal:
      for (int64_t i = 0; i < 256; ++i) {
        canvas.Brush.Color = StepColor(i, 255);
        canvas.FillRect({int(i * w / 256), 0, int((i + 1) * w / 256), h});
      }
      break;
    case gsVertical:
      for (int64_t i = 0; i < 256; ++i) {
        canvas.Brush.Color = StepColor(i, 255);
        canvas.FillRect({0, int(i * h / 256), w, int((i + 1) * h / 256)});
      }
      break;
    case gsElliptic: {
      const int left = w / -3, top = h / -3, right = w + w / 3, bottom = h + h / 3;
      for (int i = 0; i <= 50; ++i) {
        const int dx = i * (right - left) / 100, dy = i * (bottom - top) / 100;
        canvas.Brush.Color = StepColor(i, 50);
        canvas.Ellipse(left + dx, top + dy, right - dx, bottom - dy);
      }
      break;
    }
    case gsRectangle: {
      double left = 0, top = 0, right = w + 2, bottom = h + 2;
      const double dx = w / 2.0 / 255, dy = h / 2.0 / 255;
      for (int i = 0; i < 256; ++i) {
        left += dx, top += dy, right -= dx, bottom -= dy;
        canvas.Brush.Color = StepColor(i, 255);
        canvas.FillRect({int(Trunc(left)), int(Trunc(top)), int(Trunc(right)), int(Trunc(bottom))});
      }
      break;
    }
    case gsVertCenter:
      for (int i = 0, half = h / 2; i <= half; ++i) {
        canvas.Brush.Color = StepColor(i, half);
        canvas.FillRect({0, i, w, i + 1});
        canvas.FillRect({0, h - 1 - i, w, h - i});
      }
      break;
    case gsHorizCenter:
      for (int i = 0, half = w / 2; i <= half; ++i) {
        canvas.Brush.Color = StepColor(i, half);
        canvas.FillRect({i, 0, i + 1, h});
        canvas.FillRect({w - 1 - i, 0, w - i, h});
      }
      break;
    }
    if (released_)
      Frame3D(canvas, w, h, btnHiliteClr_, btnShadowClr_, btnFrameSize_);
    else
      Frame3D(canvas, w, h, btnShadowClr_, btnHiliteClr_, btnFrameSize_);
  }

  if (!caption_.isEmpty()) {
    const int p = released_ ? 0 : 1; // a pressed caption moves one pixel right and down
    const QFontMetrics metrics(font(), this);
    const QString shown = DisplayCaption();
    const int tw = metrics.horizontalAdvance(shown), th = metrics.height();
    const int y = (h - th) / 2 + p;
    const int x = justification_ == jLeft     ? 2 + p
                  : justification_ == jCenter ? (w - tw) / 2 + p
                                              : w - tw - 2 + p;
    const int align = justification_ == jLeft     ? Qt::AlignLeft
                      : justification_ == jCenter ? Qt::AlignHCenter
                                                  : Qt::AlignRight;
    struct Pass {
      TColor color;
      int dx, dy;
    };
    Pass passes[3];
    int count = 0;
    const bool heavy = textShadeType_ == stHeavy;
    const TTextStyle style = isEnabled() ? textStyle_ : tsInset;
    if (style == tsRaised) {
      passes[count++] = {txtHiliteClr_, -1, -1};
      if (heavy) passes[count++] = {txtShadowClr_, 1, 1};
    } else if (style == tsInset) {
      if (heavy) passes[count++] = {txtShadowClr_, -1, -1};
      passes[count++] = {txtHiliteClr_, 1, 1};
    }
    passes[count++] = {isEnabled() ? fontColor_ : disabledColor_, 0, 0};
    const TColor face = StepColor(1, 2); // the middle of the gradient
    painter.setFont(font());
    for (int k = 0; k < count; ++k) {
      painter.setPen(InkOn(passes[k].color, face));
      painter.drawText(QRect(x + passes[k].dx, y + passes[k].dy, tw, th),
                       align | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextDontClip, caption_);
    }
  }

  if (showFocus_ && hasFocus()) DrawFocusRect(painter, 2, 2, w - 2, h - 2);
  if (parentWidget() && parentWidget()->hasFocus()) {
    TCanvas canvas(painter);
    canvas.Pen = {clRed, 1, psSolid, pmCopy};
    canvas.Brush = {clRed, bsSolid};
    canvas.Polygon({{3, 0}, {5, 5}, {0, 3}});
  }
}

void TGradBtn::Press() {
  if (swapColors_) std::swap(beginColor_, endColor_);
  update();
}

void TGradBtn::Release() {
  if (released_) return;
  if (swapColors_) std::swap(beginColor_, endColor_);
  released_ = true;
  update();
}

// Only a left press takes a released button down; another button leaves it
// (and its colours) alone, so the gradient always matches the state.
void TGradBtn::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
  if (released_) {
    if (button == Qt::LeftButton) {
      Press();
      released_ = false;
    }
  } else if (bisteKnopf_) {
    Release();
  }
}

void TGradBtn::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
  if (bisteKnopf_) return;
  if (clickReleased_)
    clickReleased_ = false;
  else
    Release(); // let go outside the button
}

// False when the click handler deleted the button.
bool TGradBtn::Click() {
  if (bisteKnopf_) return true;
  clickReleased_ = true;
  Release();
  repaint(); // the handler may take a while: show the button up first
  QPointer<TGradBtn> self(this);
  if (OnClick) OnClick(this);
  return bool(self);
}

// A click by key has no mouse release to consume the released mark.
void TGradBtn::KeyClick() {
  if (Click()) clickReleased_ = false;
}

void TGradBtn::SetMouseInside(bool inside) {
  if (inside == mouseInside_) return;
  mouseInside_ = inside;
  // Dragged off with the left button held, the button acts as let go; back on, as pressed.
  if (leftDown_) {
    if (inside)
      MouseDown(Qt::LeftButton, {}, 0, 0);
    else
      MouseUp(Qt::LeftButton, {}, 0, 0);
  }
  const TNotifyEvent& handler = inside ? OnMouseEnter : OnMouseLeave;
  if (handler) handler(this);
}

void TGradBtn::mousePressEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  if (e->button() == Qt::LeftButton) {
    leftDown_ = clickArmed_ = true;
    mouseInside_ = true;
  }
  MouseDown(e->button(), e->modifiers(), pos.x(), pos.y());
}

// The second press of a double click: the double-click event, then a press that
// leads to no click.
void TGradBtn::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  if (e->button() == Qt::LeftButton) {
    leftDown_ = true;
    mouseInside_ = true;
    QPointer<TGradBtn> self(this);
    if (OnDblClick) OnDblClick(this);
    if (!self) return;
  }
  MouseDown(e->button(), e->modifiers(), pos.x(), pos.y());
}

void TGradBtn::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  if (e->button() == Qt::LeftButton) {
    leftDown_ = false;
    const bool clicked = clickArmed_ && rect().contains(pos);
    clickArmed_ = false;
    if (clicked && !Click()) return;
  }
  MouseUp(e->button(), e->modifiers(), pos.x(), pos.y());
}

void TGradBtn::mouseMoveEvent(QMouseEvent* e) {
  if (leftDown_) SetMouseInside(rect().contains(e->position().toPoint()));
}

void TGradBtn::enterEvent(QEnterEvent*) { SetMouseInside(true); }
void TGradBtn::leaveEvent(QEvent*) { SetMouseInside(false); }

void TGradBtn::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
    KeyClick();
  else
    QWidget::keyPressEvent(e);
}

bool TGradBtn::event(QEvent* e) {
  if (e->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(e)->shortcutId() == shortcutId_ &&
      isEnabled()) {
    KeyClick();
    return true;
  }
  return QWidget::event(e);
}

void TGradBtn::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  update();
}

void TGradBtn::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  update();
}

void TGradBtn::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange) update();
}
