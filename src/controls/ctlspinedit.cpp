// The spin edit and its spin button. The button repeats on the library's shared
// timer pool; the edit reads its number from the text and applies its limits when
// the user is done with the field, not while typing.
#include "controls/ctlspinedit.h"

#include "controls/ctlapp.h"
#include "controls/ctldraw.h"
#include "controls/ctlhitimer.h"
#include "platform/canvas.h"
#include "platform/pascal.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

namespace {

// Both bounds are widened to 64 bits so that a running magnitude, or an unlimited value from
// CheckValue, can be compared and clamped without overflow.
constexpr int64_t kMinInt = std::numeric_limits<int32_t>::min(),
                  kMaxInt = std::numeric_limits<int32_t>::max();

// A signed decimal number in the 32-bit range, after optional leading blanks.
bool ToInt32(const QString& text, int32_t& value) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == u' ')
    ++i;
  bool negative = false;
  // A sign is taken at most once and only after the blanks; text that is only blanks or only a
  // sign fails at the next check.
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i == text.size()) return false;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return false;
    magnitude = magnitude * 10 + (c - u'0');
    // The magnitude may reach kMaxInt + 1 because -2147483648 is valid; one more digit past that
    // fails at once, so the 64-bit product never overflows.
    if (magnitude > kMaxInt + 1) return false;
  }
  const int64_t result = negative ? -magnitude : magnitude;
  // Rejects +2147483648, the one magnitude the loop lets through that fits only when negated.
  if (result > kMaxInt) return false;
  value = int32_t(result);
  return true;
}

bool IsNumberChar(QChar c) { return c == u'+' || c == u'-' || (c >= u'0' && c <= u'9'); }

} // namespace

// ---- Spin button

TCtlSpinButton::TCtlSpinButton(QWidget* parent) : QWidget(parent) {
  resize(20, 20);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The pool timer first fires Interval + 200 ms after it is enabled; the callback captures this,
  // which is why the destructor removes the timer again.
  timerId_ = CtlApplication().AddTimer(uint16_t(interval_ + 200), [this](TCtlTimerPool*) { Tick(); });
  // A zero id means the pool had no timer free.
  if (timerId_ == 0) throw EOutOfResources("Nicht genügend Timer verfügbar");
  // The timer stays off until a press; mouseReleaseEvent turns it off again.
  CtlApplication().GetTimer(timerId_)->SetEnabled(false);
}

TCtlSpinButton::~TCtlSpinButton() { CtlApplication().RemoveTimer(timerId_); }

// The dividing diagonal runs from the bottom-left to the top-right corner, and a point below it is
// the bottom half. With 20 by 20, (15, 10) has threshold 20 - 15 = 5, and 10 > 5 gives 2; (5, 10)
// has threshold 15 and gives 1. A zero width skips the division and counts as the top.
uint8_t TCtlSpinButton::HalfAt(QPoint p) const {
  if (width() == 0) return 1;
  return p.y() > height() - double(height()) / width() * p.x() ? 2 : 1;
}

void TCtlSpinButton::SetState(uint8_t state) {
  // Repainting only on a real change keeps mouse moves from redrawing the face each time; repaint
  // rather than update shows the new face at once.
  if (state == state_) return;
  state_ = state;
  repaint();
}

void TCtlSpinButton::mousePressEvent(QMouseEvent* e) {
  // A press while already pressed, or while disabled (state 3), is ignored.
  if (e->button() != Qt::LeftButton || !isEnabled() || state_ != 0) return;
  // The step callback may delete this button, so the guard is checked before any member is touched
  // again.
  QPointer<TCtlSpinButton> self(this);
  state_ = HalfAt(e->position().toPoint());
  const TCtlSpinNotifyEvent& step = state_ == 1 ? OnTopClick : OnBottomClick;
  if (step) step(this);
  if (!self) return;
  pressedHalf_ = state_;
  repaint();
  TCtlTimerItem* timer = CtlApplication().GetTimer(timerId_);
  // Each press restores the longer first delay, since Tick shortens the interval after its first
  // firing.
  timer->SetInterval(uint16_t(interval_ + 200));
  timer->SetEnabled(true);
  tracking_ = true;
}

void TCtlSpinButton::mouseMoveEvent(QMouseEvent* e) {
  if (!tracking_) return;
  const QPoint p = e->position().toPoint();
  // Dragging off the pressed half shows the button released but keeps tracking_ and the timer
  // running; Tick then steps nothing until the pointer comes back, since state_ is 0.
  SetState(rect().contains(p) && HalfAt(p) == pressedHalf_ ? pressedHalf_ : 0);
}

// Let go anywhere, the button comes up and stops repeating.
void TCtlSpinButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !tracking_) return;
  tracking_ = false;
  pressedHalf_ = 0;
  CtlApplication().GetTimer(timerId_)->SetEnabled(false);
  SetState(0);
}

// The first tick after a press comes after Interval + 200 ms; from then on every Interval.
void TCtlSpinButton::Tick() {
  // Setting the short interval on every tick turns the first, longer delay into the regular one.
  CtlApplication().GetTimer(timerId_)->SetInterval(interval_);
  // The timer keeps firing while the pointer is off the pressed half; such ticks only reset the
  // interval.
  if (state_ == 0 || !tracking_) return;
  const TCtlSpinNotifyEvent& step = state_ != 2 ? OnTopClick : OnBottomClick;
  if (step) step(this);
}

void TCtlSpinButton::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::PaletteChange) {
    faceStrip_ = QImage(); // the faces are drawn in the system colours of the moment
    update();
  }
  if (e->type() != QEvent::EnabledChange) return;
  // Disabling during a drag ends the tracking, so later ticks step nothing and the release handler
  // returns early.
  if (!isEnabled()) tracking_ = false;
  // State 3 selects the disabled face in the strip.
  state_ = isEnabled() ? 0 : 3;
  repaint();
}

// Four faces side by side: released, top pressed, bottom pressed, disabled.
void TCtlSpinButton::DrawFaces() {
  const int w = width(), h = height();
  // The strip is four button widths wide so that paintEvent can pick a face by offsetting with
  // state_ * width.
  faceStrip_ = QImage(4 * w, h, QImage::Format_RGB32);
  const TColor arrow = FromQColor(InkOn(clBlack, clBtnFace));
  for (int f = 0; f < 4; ++f) {
    QPainter painter(&faceStrip_);
    TCanvas canvas(painter);
    // The mapping moves the origin to face f, so each face is drawn in its own 0..w by 0..h
    // coordinates.
    canvas.SetMapping(1, 1, QPoint(f * w, 0));
    canvas.SetClipRect({0, 0, w, h});
    canvas.Brush = {clBtnFace, bsSolid};
    canvas.Pen = {clWindowFrame, 1, psSolid, pmCopy};
    canvas.Rectangle(0, 0, w, h);
    // The diagonal runs from just outside the bottom-left to just outside the top-right corner,
    // the same line HalfAt divides by.
    canvas.MoveTo(-1, h);
    canvas.LineTo(w, -1);

    // Face 1 swaps highlight and shadow on the top half's edges so that half looks sunken.
    canvas.Pen.Color = f != 1 ? clBtnHighlight : clBtnShadow;
    canvas.Polyline({{1, h - 4}, {1, 1}, {w - 3, 1}});
    if (f != 1) {
      canvas.Pen.Color = clBtnShadow;
      canvas.MoveTo(1, h - 3);
      canvas.LineTo(w - 2, 0);
    }

    // Face 2 does the same for the bottom half's edges.
    canvas.Pen.Color = f != 2 ? clBtnShadow : clBtnHighlight;
    canvas.Polyline({{2, h - 2}, {w - 2, h - 2}, {w - 2, 1}});
    canvas.Pen.Color = f != 2 ? clBtnHighlight : clBtnShadow;
    canvas.MoveTo(2, h - 2);
    canvas.LineTo(w - 1, 1);
    if (f == 2) {
      canvas.Pen.Color = clBtnShadow;
      canvas.MoveTo(3, h - 2);
      canvas.LineTo(w - 1, 2);
    }

    // The pressed half's arrow moves one pixel right and down.
    canvas.Brush.Style = bsClear;
    // The arrows sit near a quarter and three quarters of the size: for 20 by 20 the up arrow goes
    // to 3 + d and the down arrow to 13 - e.
    const int d = f == 1 ? 2 : 1, e = f == 2 ? 0 : 1;
    CtlDrawArrow(canvas, int(Round(w / 4.0L - 2)) + d, int(Round(h / 4.0L - 2)) + d, f != 3, false, arrow, 3);
    CtlDrawArrow(canvas, int(Round(3 * w / 4.0L - 2)) - e, int(Round(3 * h / 4.0L - 2)) - e, f != 3, true,
                 arrow, 3);
  }
}

void TCtlSpinButton::paintEvent(QPaintEvent*) {
  // Any paint while disabled also ends tracking.
  if (!isEnabled()) tracking_ = false;
  const int w = width(), h = height();
  if (w <= 0 || h <= 0) return;
  // The strip is redrawn only when the size changed or changeEvent dropped it after a palette
  // change; an empty image fails the height test.
  if (faceStrip_.height() != h || faceStrip_.width() / 4 != w) DrawFaces();
  QPainter painter(this);
  painter.drawImage(0, 0, faceStrip_, state_ * w, 0, w, h);
}

// ---- Spin edit

TCtlCustomSpinEdit::TCtlCustomSpinEdit(QWidget* parent) : QLineEdit(parent) {
  // The holder is a child of the edit, so it moves with it; it gets the arrow cursor because it
  // would otherwise show the edit's text cursor over the button.
  buttonHolder_ = new QWidget(this);
  buttonHolder_->setCursor(Qt::ArrowCursor);
  button_ = new TCtlSpinButton(buttonHolder_);
  // Both halves go through the virtual UpClick and DownClick, so a subclass can change what a step
  // does.
  button_->OnTopClick = [this](QWidget*) { UpClick(); };
  button_->OnBottomClick = [this](QWidget*) { DownClick(); };
  // The initial text is set before OnChange is connected, so OnChange does not fire for it.
  setText(QStringLiteral("0"));
  setAcceptDrops(false);
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (OnChange) OnChange(this);
  });
  // Layout sizes the button from the current height and font; resizeEvent and font changes call it
  // again.
  Layout();
}

void TCtlCustomSpinEdit::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  // Any value other than these two aligns left; vertically the text is always centred.
  const Qt::Alignment horizontal = value == taRightJustify ? Qt::AlignRight
                                   : value == taCenter     ? Qt::AlignHCenter
                                                           : Qt::AlignLeft;
  setAlignment(horizontal | Qt::AlignVCenter);
}

int32_t TCtlCustomSpinEdit::CheckValue(int64_t value) const {
  // Equal limits mean none: the value is only clamped into the 32-bit range, so Value() + delta
  // from Step cannot wrap. With limits 0 and 100, 105 gives 100 and -3 gives 0.
  if (minValue_ == maxValue_) return int32_t(std::clamp(value, kMinInt, kMaxInt));
  return int32_t(std::clamp<int64_t>(value, minValue_, maxValue_));
}

void TCtlCustomSpinEdit::SetMaxValue(int32_t value) {
  // With min 0 and max 100, SetMaxValue(0) turns the limits off without clamping the value to 0,
  // SetMaxValue(-5) is ignored, and SetMaxValue(50) with the value 80 rewrites the text as 50.
  const bool unlimited = value == 0 && minValue_ == 0;
  if (value == maxValue_ || (value <= minValue_ && !unlimited)) return;
  maxValue_ = value;
  if (!unlimited && Value() > maxValue_) SetValue(maxValue_);
}

void TCtlCustomSpinEdit::SetMinValue(int32_t value) {
  // A minimum at or above the maximum is ignored; with the limits off at 0 and 0, only a negative
  // minimum is taken, which gives the range from that minimum to 0.
  if (value == minValue_ || value >= maxValue_) return;
  minValue_ = value;
  // For unreadable text Value already returns the new minimum, so such text is left for
  // ApplyLimits to settle.
  if (Value() < minValue_) SetValue(minValue_);
}

void TCtlCustomSpinEdit::SetSuffix(const QString& value) {
  if (value == suffix_) return;
  const int32_t current = Value(); // read before the new suffix could mix into the number
  suffix_ = value;
  // SetValue writes the number again with the new suffix, clamped to the limits.
  SetValue(current);
}

// The repeat interval is kept only in the button.
uint16_t TCtlCustomSpinEdit::Interval() const { return button_->Interval(); }
void TCtlCustomSpinEdit::SetInterval(uint16_t ms) { button_->SetInterval(ms); }

// Only the part before the suffix is read, so digits of a unit text never count.
int32_t TCtlCustomSpinEdit::Parse(QString* settled) const {
  const QString shown = text();
  QString digits;
  if (suffix_.isEmpty()) {
    digits = shown;
  } else {
    // With suffix " mm", "12 mm" becomes "12"; text that does not end in the suffix is scanned
    // whole. Only signs and digits are kept, so "1a2" reads as 12.
    const QString number = shown.endsWith(suffix_) ? shown.chopped(suffix_.size()) : shown;
    for (QChar c : number)
      if (IsNumberChar(c)) digits += c;
  }
  // A field holding only the suffix reads as the minimum; without a suffix an empty field reaches
  // the failure branch below and gives the same result.
  if (digits.isEmpty() && !suffix_.isEmpty()) digits = QString::number(minValue_);
  int32_t value = 0;
  if (digits.isEmpty() || !ToInt32(digits, value)) {
    if (settled) *settled = QString::number(minValue_) + suffix_;
    return minValue_;
  }
  // Without a suffix the text stays as typed, blanks and a '+' included; with one it is rebuilt
  // from the kept characters, so "1a2mm" with suffix "mm" settles on "12mm".
  if (settled) *settled = suffix_.isEmpty() ? shown : digits + suffix_;
  return value;
}

int32_t TCtlCustomSpinEdit::Value() const { return Parse(); }

// The suffix is always appended, so Parse can strip it again.
void TCtlCustomSpinEdit::SetValue(int32_t value) { setText(QString::number(CheckValue(value)) + suffix_); }

void TCtlCustomSpinEdit::ApplyLimits() {
  QString settled;
  const int32_t value = Parse(&settled);
  // The text is settled first so the limit check works on the number it now shows: with limits
  // 0..100 and suffix "%", "250abc" becomes "250%" and then "100%".
  if (settled != text()) setText(settled);
  if (CheckValue(value) != value) SetValue(value);
}

void TCtlCustomSpinEdit::Step(int64_t delta) {
  // A read-only field beeps instead of stepping; the arrow keys, the wheel and the button reach
  // this point through UpClick and DownClick.
  if (isReadOnly()) {
    QApplication::beep();
    return;
  }
  // The sum is taken in 64 bits, so stepping past the 32-bit range clamps instead of wrapping.
  setText(QString::number(CheckValue(Value() + delta)) + suffix_);
}

void TCtlCustomSpinEdit::UpClick() { Step(lineSize_); }
void TCtlCustomSpinEdit::DownClick() { Step(-int64_t(lineSize_)); }

bool TCtlCustomSpinEdit::IsValidChar(QChar key) const {
  const char16_t code = key.unicode();
  if (!editorEnabled_) return code < 32 && code != 8;
  return IsNumberChar(key) || code < 32;
}

void TCtlCustomSpinEdit::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
  case Qt::Key_PageUp:
    // The page keys do nothing in a read-only field and do not beep, unlike the arrow keys, which
    // beep through Step.
    if (!isReadOnly()) Step(pageSize_);
    e->accept();
    return;
  case Qt::Key_PageDown:
    if (!isReadOnly()) Step(-int64_t(pageSize_));
    e->accept();
    return;
  case Qt::Key_Up:
    UpClick();
    e->accept();
    return;
  case Qt::Key_Down:
    DownClick();
    e->accept();
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // The dialog's default button reads the value next: it must be within the limits.
    ApplyLimits();
    // The key still goes on to QLineEdit, so its return handling and the dialog's default button
    // see it.
    QLineEdit::keyPressEvent(e);
    return;
  default:
    break;
  }
  // Cut and paste are passed on only when the user may edit; otherwise they are swallowed without
  // a beep.
  if (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste)) {
    if (CanChangeText())
      QLineEdit::keyPressEvent(e);
    else
      e->accept();
    return;
  }
  const bool deletes =
      e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace ||
      e->matches(QKeySequence::DeleteEndOfLine) || e->matches(QKeySequence::DeleteStartOfWord) ||
      e->matches(QKeySequence::DeleteEndOfWord) || e->matches(QKeySequence::DeleteCompleteLine);
  // Deleting keys beep when only the steps may change the value; in a read-only field they go on
  // to QLineEdit.
  if (deletes && !editorEnabled_) {
    QApplication::beep();
    e->accept();
    return;
  }
  const QString typed = e->text();
  const bool command = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  // Only printable, non-shortcut input is checked, so Tab, Escape and Ctrl combinations reach
  // QLineEdit unchanged; one bad character rejects the whole text of the key.
  if (!command && !typed.isEmpty() && typed[0] >= u' ' && typed[0] != QChar(127)) {
    for (QChar c : typed)
      if (!IsValidChar(c)) {
        QApplication::beep();
        e->accept();
        return;
      }
  }
  QLineEdit::keyPressEvent(e);
}

void TCtlCustomSpinEdit::inputMethodEvent(QInputMethodEvent* e) {
  // Committed input-method text does not pass through keyPressEvent, so it is checked here the
  // same way.
  for (QChar c : e->commitString())
    if (!IsValidChar(c)) {
      QApplication::beep();
      e->accept();
      return;
    }
  QLineEdit::inputMethodEvent(e);
}

void TCtlCustomSpinEdit::wheelEvent(QWheelEvent* e) {
  // Deltas are summed so that a fine-grained wheel steps once per 120 units: two events of 60 give
  // one UpClick, and any remainder carries over to the next event.
  wheelDelta_ += e->angleDelta().y();
  for (; wheelDelta_ >= 120; wheelDelta_ -= 120)
    UpClick();
  for (; wheelDelta_ <= -120; wheelDelta_ += 120)
    DownClick();
  e->accept();
}

// A context menu or another window taking the focus does not end the input.
void TCtlCustomSpinEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // Any other reason, such as Tab or a click elsewhere, settles the text and applies the limits.
  if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason) ApplyLimits();
}

// A dialog closed without the focus leaving the field still reads a settled value.
void TCtlCustomSpinEdit::hideEvent(QHideEvent* e) {
  QLineEdit::hideEvent(e);
  ApplyLimits();
}

// The middle button pastes the selection on X11.
void TCtlCustomSpinEdit::mouseReleaseEvent(QMouseEvent* e) {
  // Without edit rights the middle-button paste is swallowed, like Ctrl+V.
  if (e->button() == Qt::MiddleButton && !CanChangeText()) {
    e->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(e);
}

void TCtlCustomSpinEdit::contextMenuEvent(QContextMenuEvent* e) {
  // The standard entries are found by their Qt object names.
  QMenu* menu = createStandardContextMenu();
  if (!CanChangeText())
    for (QAction* action : menu->actions()) {
      const QString name = action->objectName();
      if (name == u"edit-cut" || name == u"edit-paste" || name == u"edit-delete" || name == u"edit-undo" ||
          name == u"edit-redo")
        action->setEnabled(false);
    }
  // popup returns at once, and the menu deletes itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(e->globalPos());
}

void TCtlCustomSpinEdit::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  Layout();
}

void TCtlCustomSpinEdit::changeEvent(QEvent* e) {
  QLineEdit::changeEvent(e);
  // The minimum height and the button size follow the font.
  if (e->type() == QEvent::FontChange) Layout();
}

// The field is at least one line of text high; the button is a square at its
// right end inside the frame, and the text stops short of it.
void TCtlCustomSpinEdit::Layout() {
  const int fontHeight = QFontMetrics(font()).height();
  const int systemHeight = QFontMetrics(QApplication::font()).height();
  const bool frame = hasFrame();
  // For a 16-pixel font and a 14-pixel system font with a frame: 16 + 14 / 4 + 4 = 23.
  const int minHeight = fontHeight + std::min(systemHeight, fontHeight) / 4 + (frame ? 4 : 0);
  if (minimumHeight() != minHeight) setMinimumHeight(minHeight); // resizes when lower
  const int h = height();
  // The button is a square as tall as the inside of the frame, 2 pixels in from the edges; for an
  // 80 by 24 field it is 20 by 20 at (58, 2).
  const int side = std::max(frame ? h - 4 : h, 0);
  buttonHolder_->setGeometry(width() - h + (frame ? 2 : 0), frame ? 2 : 0, side, side);
  button_->setGeometry(0, 0, side, side);
  // The right margin leaves two pixels between the text and the button.
  setTextMargins(0, 0, side + 2, 0);
}
