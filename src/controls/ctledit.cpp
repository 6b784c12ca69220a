// The edit engine (text, cursor, selection, undo, clipboard, keys, mouse and the
// edit-control messages), its self-drawn caret, and the single-line edit with
// password display, horizontal scrolling and buttons at its right end.
#include "controls/ctledit.h"

#include "controls/ctlapp.h"
#include "controls/ctldraw.h"
#include "controls/ctldrawstate.h"
#include "controls/ctlhitimer.h"
#include "controls/ctlspeedbtn.h"
#include "controls/ctlutils.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <algorithm>
#include <cstdlib>

namespace {

// Bits of the library's keyboard-state flags that the edits keep; bit 0 belongs
// to the drawing procedures.
constexpr uint8_t kShiftState = 0x02, kCtrlState = 0x04, kAltState = 0x08;

// Text through the DOS character set and back: what it cannot hold becomes '?'.
// It holds every Latin-1 character and the florin sign.
QString OemRoundTrip(const QString& text) {
  // For example, U+20AC becomes '?' while U+00E9 and U+0192 stay.
  QString result = text;
  for (QChar& c : result)
    if (c.unicode() > 0xFF && c.unicode() != 0x0192) c = QLatin1Char('?');
  return result;
}

// A canvas for measuring text in a control's font.
class TMeasure {
public:
  // Members are built in declaration order: image, then painter on it, then canvas on the painter.
  // Reordering the fields would bind the painter to an image not yet constructed.
  explicit TMeasure(const TFont& font)
      : image_(1, 1, QImage::Format_RGB32), painter_(&image_), canvas_(painter_) {
    canvas_.Font = font;
  }
  TCanvas& Canvas() { return canvas_; }

private:
  QImage image_;
  QPainter painter_;
  TCanvas canvas_;
};

// Each half is sign-extended from 16 bits. Pack(-2, 5) gives 0x0005FFFE, which unpacks to (-2, 5);
// values outside the 16-bit range wrap.
QPoint Unpack(intptr_t value) { return QPoint(int16_t(value & 0xFFFF), int16_t((value >> 16) & 0xFFFF)); }
intptr_t Pack(int low, int high) {
  return intptr_t(uint32_t(uint16_t(low)) | uint32_t(uint16_t(high)) << 16);
}

} // namespace

// ---- TCtlCaret

TCtlCaret::TCtlCaret(QWidget& owner)
    : owner_(owner), blinkRate_(uint16_t(QGuiApplication::styleHints()->cursorFlashTime() / 2)),
      savedBlinkRate_(blinkRate_) {
  // Each tick flips the lit state and repaints only the caret's own rectangle.
  blink_.callOnTimeout([this] {
    lit_ = !lit_;
    owner_.update(Rect());
  });
}

TCtlCaret::~TCtlCaret() { Destroy(); }

// Copies blink rate, size and style; the bitmap and bitmap mode are not copied.
void TCtlCaret::Assign(const TCtlCaret& source) {
  BeginUpdate();
  SetBlinkRate(source.blinkRate_);
  SetWidth(source.width_);
  SetHeight(source.height_);
  SetStyle(source.style_);
  EndUpdate(true);
}

// While the caret is shown, a new rate also becomes the system flash time and the blink restarts
// at once.
void TCtlCaret::SetBlinkRate(uint16_t value) {
  if (value == blinkRate_) return;
  blinkRate_ = value;
  if (visible_) {
    SetSystemBlinkTime(blinkRate_);
    Restart();
  }
  Change();
}

void TCtlCaret::SetStyle(TCtlCaretStyles value) {
  if (value == style_) return;
  style_ = value;
  Rebuild();
  Change();
}

void TCtlCaret::SetWidth(uint16_t value) {
  if (value == width_) return;
  width_ = value;
  Rebuild();
  Change();
}

void TCtlCaret::SetHeight(uint16_t value) {
  if (value == height_) return;
  height_ = value;
  Rebuild();
  Change();
}

void TCtlCaret::SetCaretBmpMode(TCtlCaretBitmap value) {
  if (value == caretBmpMode_) return;
  caretBmpMode_ = value;
  Rebuild();
  Change();
}

void TCtlCaret::SetBitmap(const QImage& value) {
  bitmap_ = value;
  Rebuild();
  Change();
}

// Before Create the caret has no text height, so nothing is built. The old rectangle is repainted
// before the size changes and the new one after.
void TCtlCaret::Rebuild() {
  if (!created_) return;
  owner_.update(Rect());
  shape_ = QImage();
  switch (style_) {
  case csDefault:
    size_ = QSize(1, textHeight_);
    break;
  case csBlock:
  case csUnderBlock:
    size_ = QSize(width_, height_);
    break;
  case csUnder:
  case csOver:
    size_ = QSize(width_, 1);
    break;
  case csBitmap:
    // With a bitmap-sized caret, or no bitmap, the image is used as is. An empty image gives an
    // empty size, which Paint skips.
    if (caretBmpMode_ == cbBmpSize || bitmap_.isNull()) {
      shape_ = bitmap_;
    } else {
      // Other bitmap modes tile or stretch the bitmap over a black width by height image.
      shape_ = QImage(width_, height_, QImage::Format_RGB32);
      shape_.fill(Qt::black);
      QPainter painter(&shape_);
      TCanvas canvas(painter);
      CtlDrawBitmapInRect(canvas, {0, 0, width_, height_}, bitmap_, clNone,
                          caretBmpMode_ == cbTile ? dbTile : dbStretch);
    }
    size_ = shape_.size();
    break;
  }
  owner_.update(Rect());
}

// Create can be called again to rebuild the shape for a new text height, as the font-change
// handler does.
void TCtlCaret::Create(int textHeight) {
  textHeight_ = textHeight;
  created_ = true;
  Rebuild();
}

// Hiding first puts the saved system flash time back before the caret is marked as gone.
void TCtlCaret::Destroy() {
  if (!created_) return;
  Hide();
  created_ = false;
}

void TCtlCaret::Show() {
  if (!created_) return;
  visible_ = true;
  SetSystemBlinkTime(blinkRate_);
  Restart();
}

// The saved rate is the one read from the style hints when the caret was constructed.
void TCtlCaret::Hide() {
  visible_ = false;
  blink_.stop();
  SetSystemBlinkTime(savedBlinkRate_);
  owner_.update(Rect());
}

void TCtlCaret::SetPos(int x, int y) {
  // csUnder sits 3 pixels above the text line's bottom; with text height 16 it is at y + 13.
  // csUnderBlock ends 2 pixels above that bottom; height 4 gives y + 10.
  if (style_ == csUnder) y += textHeight_ - 3;
  if (style_ == csUnderBlock) y += textHeight_ - height_ - 2;
  // An unchanged position returns early, so the blink is not restarted.
  if (QPoint(x, y) == pos_) return;
  owner_.update(Rect());
  pos_ = QPoint(x, y);
  Restart();
}

QRect TCtlCaret::Rect() const { return QRect(pos_, size_); }

// A caret that moves or shows starts lit, so it is seen at once.
void TCtlCaret::Restart() {
  lit_ = true;
  blink_.stop();
  if (visible_ && blinkRate_ > 0) blink_.start(blinkRate_);
  owner_.update(Rect());
}

void TCtlCaret::SetSystemBlinkTime(int ms) {
  // Qt counts a whole blink cycle, the platform each half of it.
  QGuiApplication::styleHints()->setCursorFlashTime(2 * ms);
}

void TCtlCaret::Paint(QPainter& painter) const {
  if (!visible_ || !lit_ || size_.isEmpty()) return;
  painter.save();
  // XOR with white inverts the pixels under the caret, so it shows on any background.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  if (shape_.isNull())
    painter.fillRect(Rect(), Qt::white);
  else
    painter.drawImage(pos_, shape_);
  painter.restore();
}

// ---- TCtlBaseEdit

TCtlBaseEdit::TCtlBaseEdit(QWidget* parent) : TCtlCustomBevelPanel(parent), caret_(*this) {
  // 21 pixels is the starting height until a subclass adjusts it.
  resize(width(), 21);
  // Like a standard edit: as wide as there is room, as high as its text needs.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  Bevel().SetMode(bmWindows);
  // The bevel's existing handler is copied and called first, so chaining it does not call itself;
  // then the text area is laid out again.
  auto bevelChanged = Bevel().OnChange;
  Bevel().OnChange = [this, bevelChanged](TCtlObject* sender) {
    bevelChanged(sender);
    UpdateView();
  };
  SetColor(clWhite);
  setCursor(Qt::IBeamCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  // A blank is the only default word delimiter.
  delimiters_.set(' ');
  font3D_.OnChange = [this](TCtlObject*) { update(); };
  // This pool timer drives ExtendTick every 200 ms while the mouse is held. An id of 0 means no
  // timer was available.
  extendTimerId_ = CtlApplication().AddTimer(200, [this](TCtlTimerPool*) { ExtendTick(); });
  if (extendTimerId_ == 0) throw EOutOfResources("Nicht genügend Timer verfügbar");
  // The timer stays off until a left-button press.
  CtlApplication().GetTimer(extendTimerId_)->SetEnabled(false);
}

TCtlBaseEdit::~TCtlBaseEdit() { CtlApplication().RemoveTimer(extendTimerId_); }

void TCtlBaseEdit::SetText(const QString& value) {
  if (value == text_) return;
  StoreText(value);
}

// Positions are 1-based: 1 is before the first character. The text is cut to the maximum length,
// the cursor returns to 1, and the change is reported at 1.
void TCtlBaseEdit::StoreText(const QString& value) {
  text_ = maxLength_ > 0 ? value.left(maxLength_) : value;
  cursorPos_ = 1;
  selStart_ = 1;
  selLength_ = 0;
  UpdateView();
  Change(1);
}

void TCtlBaseEdit::Change(int position) {
  update();
  // position is the 1-based place where the change began.
  if (OnTextChangedAt) OnTextChangedAt(this, position);
  if (OnChange) OnChange(this);
}

// Negative limits become 0, and 0 means no limit in InsertText.
void TCtlBaseEdit::SetMaxLength(int value) { maxLength_ = std::max(value, 0); }

// Positions from messages and code are kept inside the text.
void TCtlBaseEdit::SetSelStart(int value) {
  // For "abc" the start is kept in 1..4, and the length shrinks so the selection ends at or before
  // position 4.
  selStart_ = std::clamp(value, 1, int(text_.size()) + 1);
  selLength_ = std::min(selLength_, int(text_.size()) + 1 - selStart_);
  update();
}

void TCtlBaseEdit::SetSelLength(int value) {
  // For example, with start 3 in "abc" the length is at most 1.
  selLength_ = std::clamp(value, 0, int(text_.size()) + 1 - selStart_);
  update();
}

void TCtlBaseEdit::SetCursorPos(int value) {
  const int old = cursorPos_;
  selAnchor_ = old;
  cursorPos_ = std::clamp(value, 1, int(text_.size()) + 1);
  // Shift in the shared keyboard state, or a held mouse button, extends the selection instead of
  // collapsing it.
  const bool extend = (CtlApplication().KeyboardState() & kShiftState) || mouseDown_;
  if (extend) {
    // The end of the selection that the cursor does not hold stays.
    const int fixed = selLength_ == 0 ? old : old == selStart_ ? selStart_ + selLength_ : selStart_;
    selStart_ = std::min(fixed, cursorPos_);
    selLength_ = std::abs(cursorPos_ - fixed);
  } else {
    selStart_ = cursorPos_;
    selLength_ = 0;
  }
  UpdateView();
  if (OnCursorPosChanged) OnCursorPosChanged(this);
}

void TCtlBaseEdit::SetModified(bool value) {
  if (value == modified_) return;
  modified_ = value;
  // OnModified fires only when the flag actually flips.
  if (OnModified) OnModified(this);
}

void TCtlBaseEdit::SetHighlightText(TColor value) {
  if (value == highlightText_) return;
  highlightText_ = value;
  update();
}

void TCtlBaseEdit::SetHighlightBack(TColor value) {
  if (value == highlightBack_) return;
  highlightBack_ = value;
  update();
}

void TCtlBaseEdit::SetFontColor(TColor value) {
  if (value == fontColor_) return;
  fontColor_ = value;
  update();
}

void TCtlBaseEdit::EndUpdate() {
  // Nested locks hold UpdateView back; only the outermost EndUpdate scrolls and repaints.
  if (--updateLock_ == 0) UpdateView();
}

void TCtlBaseEdit::UpdateView() {
  if (updateLock_ > 0) return;
  MakeCursorVisible();
  update();
}

TRect TCtlBaseEdit::TextRect() {
  // The text area is the bevel's inner rectangle inset by 1, then trimmed by the subclass, for
  // example for buttons.
  TRect r = Bevel().InnerRect({0, 0, width(), height()}).Inflated(-1);
  AdjustTextRect(r);
  return r;
}

int TCtlBaseEdit::FontHeight() {
  TMeasure measure(CanvasFont());
  // "Qp" measures the full ascender-to-descender height that the caret uses.
  return measure.Canvas().TextHeight(QStringLiteral("Qp"));
}

void TCtlBaseEdit::InsertText(const QString& text) {
  if (readOnly_) return;
  const QString inserted = oemConvert_ ? OemRoundTrip(text) : text;
  BeginUpdate();
  // The whole text before the change is the undo state, and it is taken even when nothing ends up
  // inserted.
  undoText_ = text_;
  undoAvailable_ = true;
  if (selLength_ > 0) {
    // A CR LF pair is deleted whole or not at all.
    int start = selStart_, end = selStart_ + selLength_;
    // Indices are 1-based, so text_[start - 2] is the character before the selection. For example,
    // in "a\r\nb" a selection starting at '\n' (3) grows back to 2.
    if (start > 1 && text_[start - 2] == QLatin1Char('\r') && text_[start - 1] == QLatin1Char('\n')) --start;
    // text_[end - 1] is the first character after the selection. Selecting only '\r' in "a\r\nb"
    // (start 2, end 3) grows end to 4 and removes both characters.
    if (end <= text_.size() && text_[end - 1] == QLatin1Char('\n') && text_[end - 2] == QLatin1Char('\r'))
      ++end;
    text_.remove(start - 1, end - start);
    cursorPos_ = start; // the text takes the selection's place
    selLength_ = 0;
  }
  const int at = cursorPos_;
  // At the limit the selection is still removed, but nothing is inserted.
  if (maxLength_ == 0 || text_.size() < maxLength_) {
    text_.insert(cursorPos_ - 1, inserted);
    cursorPos_ += int(inserted.size());
  }
  SetModified(true);
  // The change is reported at the place where insertion began, after the modified flag is set.
  Change(at);
  cursorPos_ = std::clamp(cursorPos_, 1, int(text_.size()) + 1);
  selStart_ = cursorPos_;
  EndUpdate();
}

// Nothing is deleted without a selection, so a cut with nothing selected leaves the text
// unchanged.
void TCtlBaseEdit::CutToClipboard() {
  CopyToClipboard();
  if (selLength_ > 0) DeleteSelection();
}

void TCtlBaseEdit::CopyToClipboard() const {
  if (selLength_ > 0) QGuiApplication::clipboard()->setText(SelText());
}

void TCtlBaseEdit::PasteFromClipboard() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data && data->hasText()) InsertText(data->text());
}

// Undo swaps the text with the one before the last change, so a second undo redoes.
void TCtlBaseEdit::Undo() {
  if (readOnly_ || !undoAvailable_) return;
  std::swap(text_, undoText_);
  // The cursor keeps its place, clamped to the swapped text, and the change is reported at 1
  // because the whole text changed.
  cursorPos_ = std::clamp(cursorPos_, 1, int(text_.size()) + 1);
  selStart_ = cursorPos_;
  selLength_ = 0;
  SetModified(true);
  UpdateView();
  Change(1);
}

void TCtlBaseEdit::SelectAll() {
  selStart_ = 1;
  selLength_ = int(text_.size());
  cursorPos_ = selLength_ + 1;
  UpdateView();
}

void TCtlBaseEdit::SelectWord() {
  // The selection grows both ways until it meets delimiters. In "foo bar" with the cursor at 6 it
  // selects "bar" (5..7) and puts the cursor at 8; on a delimiter it can be empty.
  int start = cursorPos_, end = cursorPos_;
  while (start > 1 && !IsDelimiter(start - 1))
    --start;
  while (end <= text_.size() && !IsDelimiter(end))
    ++end;
  selStart_ = start;
  selLength_ = end - start;
  cursorPos_ = end;
  UpdateView();
}

void TCtlBaseEdit::ClearSelection() {
  selStart_ = cursorPos_;
  selLength_ = 0;
  update();
}

bool TCtlBaseEdit::IsDelimiter(int position) const {
  // position is 1-based. Characters from 256 up are never delimiters.
  const char16_t c = text_[position - 1].unicode();
  return c < 256 && delimiters_.test(c);
}

int TCtlBaseEdit::StepLeft(int position) const {
  if (position <= 1) return 1;
  // A CR LF pair is stepped over as one. In "a\r\nb", stepping left from 4 lands on 2.
  if (position > 2 && text_[position - 2] == QLatin1Char('\n') && text_[position - 3] == QLatin1Char('\r'))
    return position - 2;
  return position - 1;
}

int TCtlBaseEdit::StepRight(int position) const {
  const int length = int(text_.size());
  if (position > length) return length + 1;
  // In "a\r\nb", stepping right from 2 lands on 4.
  if (position < length && text_[position - 1] == QLatin1Char('\r') && text_[position] == QLatin1Char('\n'))
    return position + 2;
  return position + 1;
}

// First skips delimiters, then the word before them. In "foo bar", from 5 it lands on 1.
int TCtlBaseEdit::WordLeft(int position) const {
  while (position > 1 && IsDelimiter(position - 1))
    --position;
  while (position > 1 && !IsDelimiter(position - 1))
    --position;
  return position;
}

// Goes to the end of the word, then past its delimiters to the start of the next word. In "foo
// bar", from 1 it lands on 5.
int TCtlBaseEdit::WordRight(int position) const {
  const int length = int(text_.size());
  while (position <= length && !IsDelimiter(position))
    ++position;
  while (position <= length && IsDelimiter(position))
    ++position;
  return position;
}

void TCtlBaseEdit::TrackModifiers(Qt::KeyboardModifiers modifiers) {
  // Only the shift, ctrl and alt bits are replaced; the other bits of the shared state are kept.
  // SetCursorPos reads shift from this state, so it must be updated before keys or clicks are
  // handled.
  uint8_t state = CtlApplication().KeyboardState() & uint8_t(~(kShiftState | kCtrlState | kAltState));
  if (modifiers & Qt::ShiftModifier) state |= kShiftState;
  if (modifiers & Qt::ControlModifier) state |= kCtrlState;
  if (modifiers & Qt::AltModifier) state |= kAltState;
  CtlApplication().SetKeyboardState(state);
}

// Returns true when the key was used, so keyPressEvent does not type it or pass it on.
bool TCtlBaseEdit::HandleKey(QKeyEvent* e) {
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const int length = int(text_.size());
  switch (e->key()) {
  case Qt::Key_Left:
    SetCursorPos(ctrl ? WordLeft(cursorPos_) : StepLeft(cursorPos_));
    return true;
  case Qt::Key_Right:
    SetCursorPos(ctrl ? WordRight(cursorPos_) : StepRight(cursorPos_));
    return true;
  // Home goes to just after the previous '\n', or to 1 with ctrl.
  case Qt::Key_Home: {
    int start = cursorPos_;
    while (!ctrl && start > 1 && text_[start - 2] != QLatin1Char('\n'))
      --start;
    SetCursorPos(ctrl ? 1 : start);
    return true;
  }
  // End stops before the next CR or LF and ignores ctrl.
  case Qt::Key_End: {
    int end = cursorPos_;
    while (end <= length && text_[end - 1] != QLatin1Char('\r') && text_[end - 1] != QLatin1Char('\n'))
      ++end;
    SetCursorPos(end);
    return true;
  }
  // Without a selection the character before the cursor becomes a one-character selection and is
  // deleted; a selection is deleted whole.
  case Qt::Key_Backspace:
    if (readOnly_) return true;
    if (selLength_ == 0 && cursorPos_ > 1) {
      selStart_ = cursorPos_ - 1;
      selLength_ = 1;
    }
    if (selLength_ > 0) DeleteSelection();
    return true;
  case Qt::Key_Delete:
    // Shift+Delete is cut; plain Delete removes the character after the cursor, or the selection.
    if (shift) {
      CutToClipboard();
      return true;
    }
    if (readOnly_) return true;
    if (selLength_ == 0 && cursorPos_ <= length) {
      selStart_ = cursorPos_;
      selLength_ = 1;
    }
    if (selLength_ > 0) DeleteSelection();
    return true;
  case Qt::Key_Insert:
    if (shift) PasteFromClipboard();
    if (ctrl) CopyToClipboard();
    // Insert alone is not used, so the event goes on to the parent.
    return shift || ctrl;
  case Qt::Key_Escape:
    ClearSelection();
    return false; // a dialog still closes on it
  default:
    break;
  }
  // Ctrl+Shift combinations are left to the parent.
  if (ctrl && !shift) {
    switch (e->key()) {
    case Qt::Key_X:
      CutToClipboard();
      return true;
    case Qt::Key_C:
      CopyToClipboard();
      return true;
    case Qt::Key_V:
      PasteFromClipboard();
      return true;
    case Qt::Key_A:
      SelectAll();
      return true;
    default:
      break;
    }
  }
  return false;
}

void TCtlBaseEdit::keyPressEvent(QKeyEvent* e) {
  TrackModifiers(e->modifiers());
  if (HandleKey(e)) return;
  const QString typed = e->text();
  // Control characters below 32 and DEL are never typed; unhandled keys are ignored so the parent
  // sees them.
  if (!typed.isEmpty() && typed[0].unicode() > 31 && typed[0].unicode() != 127) {
    Type(typed);
    return;
  }
  e->ignore();
}

void TCtlBaseEdit::Type(const QString& typed) {
  QString text;
  for (QChar c : typed)
    if (c.unicode() > 31 && c.unicode() != 127) text += c;
  if (text.isEmpty()) return;
  // typing_ is true only during the InsertText call for typed characters.
  typing_ = true;
  InsertText(charCase_ == ecUpperCase ? text.toUpper() : charCase_ == ecLowerCase ? text.toLower() : text);
  typing_ = false;
}

// Only the finished text counts; a composition in progress is not shown.
void TCtlBaseEdit::inputMethodEvent(QInputMethodEvent* e) {
  Type(e->commitString());
  e->accept();
}

// A candidate window opens at the caret.
QVariant TCtlBaseEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  // For Qt::ImCursorRectangle the caret rectangle is returned so the candidate window opens next
  // to the caret.
  return query == Qt::ImCursorRectangle ? QVariant(caret_.Rect())
                                        : TCtlCustomBevelPanel::inputMethodQuery(query);
}

void TCtlBaseEdit::keyReleaseEvent(QKeyEvent* e) {
  TrackModifiers(e->modifiers());
  e->ignore();
}

void TCtlBaseEdit::mousePressEvent(QMouseEvent* e) {
  TrackModifiers(e->modifiers());
  if (e->button() != Qt::LeftButton) return;
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  lastMouseX_ = int(e->position().x());
  const int position = CharAtPixel(lastMouseX_);
  // A press inside the selection starts a text drag instead of moving the cursor.
  if (selLength_ > 0 && position >= selStart_ && position < selStart_ + selLength_) {
    draggingText_ = true;
    setCursor(Qt::DragMoveCursor);
  } else {
    SetCursorPos(position);
  }
  // mouseDown_ is set only after the first SetCursorPos, so the press itself collapses the
  // selection (unless shift is held) and later moves extend it.
  mouseDown_ = true;
  CtlApplication().GetTimer(extendTimerId_)->SetEnabled(true);
}

void TCtlBaseEdit::mouseMoveEvent(QMouseEvent* e) {
  if (!mouseDown_ || !(e->buttons() & Qt::LeftButton)) return;
  lastMouseX_ = int(e->position().x());
  const int position = CharAtPixel(lastMouseX_);
  if (draggingText_) {
    // While text is being dragged only the caret moves, marking the drop point.
    caret_.SetPos(PixelOfPos(position), TextRect().Top);
  } else {
    SetCursorPos(position);
  }
}

void TCtlBaseEdit::mouseReleaseEvent(QMouseEvent* e) {
  TrackModifiers(e->modifiers());
  if (e->button() == Qt::RightButton) {
    // The right button opens the menu here, because contextMenuEvent only accepts the event.
    if (contextMenuPolicy() == Qt::DefaultContextMenu) ShowContextMenu(e->globalPosition().toPoint());
    return;
  }
  if (e->button() != Qt::LeftButton || !mouseDown_) return;
  CtlApplication().GetTimer(extendTimerId_)->SetEnabled(false);
  mouseDown_ = false;
  if (draggingText_) {
    draggingText_ = false;
    setCursor(Qt::IBeamCursor);
    // The drop position comes from the release point, not from the last move.
    Drop(CharAtPixel(int(e->position().x())));
  }
}

void TCtlBaseEdit::Drop(int position) {
  const int start = selStart_, length = selLength_;
  // Dropping inside the selection, on its edges, or in a read-only edit only places the cursor.
  if (readOnly_ || (position >= start && position <= start + length)) {
    cursorPos_ = position;
    selStart_ = position;
    selLength_ = 0;
    UpdateView();
    return;
  }
  const QString moved = SelText();
  BeginUpdate();
  DeleteSelection();
  // After deletion the target shifts left by the moved length. In "abcdef", moving "bc" (2, length
  // 2) to 6 gives cursor 4 in "adef" and then "adebcf".
  cursorPos_ = position > start ? position - length : position;
  selStart_ = cursorPos_;
  InsertText(moved);
  EndUpdate();
}

void TCtlBaseEdit::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) SelectWord();
}

// The menu opens on the release of the right button instead.
void TCtlBaseEdit::contextMenuEvent(QContextMenuEvent* e) {
  if (contextMenuPolicy() == Qt::DefaultContextMenu) e->accept();
}

void TCtlBaseEdit::ShowContextMenu(QPoint at) {
  const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
  const bool selection = selLength_ > 0;
  QMenu menu(this);
  auto item = [&menu](TCtlTextId text, bool enabled, auto action) {
    QAction* added = menu.addAction(CtlLoadStr(text), action);
    added->setEnabled(enabled);
  };
  // The Undo item is enabled by the modified flag.
  item(SCtlUndo, modified_, [this] { Undo(); });
  menu.addSeparator();
  item(SCtlCut, selection && !readOnly_, [this] { CutToClipboard(); });
  item(SCtlCopy, selection, [this] { CopyToClipboard(); });
  item(SCtlInsert, clip && clip->hasText() && !readOnly_, [this] { PasteFromClipboard(); });
  item(SCtlDelete, selection, [this] { DeleteSelection(); });
  menu.addSeparator();
  item(SCtlSelectAll, !text_.isEmpty(), [this] { SelectAll(); });
  menu.exec(at);
}

// While the button is held left or right of the text area, the cursor moves one step per tick;
// MakeCursorVisible then scrolls. Text drags are excluded.
void TCtlBaseEdit::ExtendTick() {
  if (!mouseDown_ || draggingText_) return;
  const TRect area = TextRect();
  if (lastMouseX_ < area.Left)
    SetCursorPos(StepLeft(cursorPos_));
  else if (lastMouseX_ >= area.Right)
    SetCursorPos(StepRight(cursorPos_));
}

void TCtlBaseEdit::enterEvent(QEnterEvent* e) {
  TCtlCustomBevelPanel::enterEvent(e);
  if (focusOnMouseAbove_ && !hasFocus()) setFocus(Qt::MouseFocusReason);
}

void TCtlBaseEdit::focusInEvent(QFocusEvent* e) {
  TCtlCustomBevelPanel::focusInEvent(e);
  // The caret is built at the current font height on each focus gain and is destroyed again on
  // focus loss.
  caret_.Create(FontHeight());
  caret_.Show();
  if (autoSelect_) SelectAll();
  selectionHidden_ = false;
  UpdateView();
}

void TCtlBaseEdit::focusOutEvent(QFocusEvent* e) {
  TCtlCustomBevelPanel::focusOutEvent(e);
  caret_.Destroy();
  // The selection is hidden only when hideSelection_ is set and there is a selection.
  if (hideSelection_ && selLength_ > 0) selectionHidden_ = true;
  update();
}

void TCtlBaseEdit::Paint(TCanvas& canvas) {
  TCtlCustomBevelPanel::Paint(canvas);
  DrawText(canvas);
}

void TCtlBaseEdit::paintEvent(QPaintEvent* e) {
  TCtlCustomBevelPanel::paintEvent(e);
  QPainter painter(this);
  // The caret is painted after the panel, whose Paint draws the text, so the XOR caret inverts the
  // finished text.
  caret_.Paint(painter);
}

void TCtlBaseEdit::resizeEvent(QResizeEvent* e) {
  TCtlCustomBevelPanel::resizeEvent(e);
  UpdateView();
}

void TCtlBaseEdit::changeEvent(QEvent* e) {
  TCtlCustomBevelPanel::changeEvent(e);
  // A font change rebuilds the caret at the new height and shows it again only if it was shown.
  if (e->type() == QEvent::FontChange && caret_.Created()) {
    const bool shown = caret_.Visible();
    caret_.Create(FontHeight());
    if (shown) caret_.Show();
  }
  if (e->type() == QEvent::FontChange || e->type() == QEvent::EnabledChange) UpdateView();
}

// Messages are answered from the edit's own state. Pointer parameters are read as int32_t, TRect
// or QString, and a null pointer is skipped. Positions stay 1-based as stored.
intptr_t TCtlBaseEdit::Perform(uint32_t message, intptr_t wParam, intptr_t lParam) {
  switch (message) {
  case EM_GETSEL:
    if (auto* start = reinterpret_cast<int32_t*>(wParam)) *start = selStart_;
    if (auto* length = reinterpret_cast<int32_t*>(lParam)) *length = selLength_;
    // Start and length are packed into 16-bit halves.
    return Pack(selStart_, selLength_);
  case EM_SETSEL:
    SetSelStart(int(wParam));
    SetSelLength(int(lParam));
    return 0;
  case EM_GETRECT:
    if (auto* rect = reinterpret_cast<TRect*>(lParam)) *rect = TextRect();
    return 0;
  case EM_GETMODIFY:
    return modified_;
  case EM_SETMODIFY:
    SetModified(wParam != 0);
    return 0;
  case EM_GETLINECOUNT:
    return 1;
  case EM_LINELENGTH:
    return text_.size();
  case EM_GETLINE:
  case WM_GETTEXT:
    if (auto* out = reinterpret_cast<QString*>(lParam)) *out = text_;
    return text_.size();
  case EM_REPLACESEL:
    if (const auto* text = reinterpret_cast<const QString*>(lParam)) InsertText(*text);
    // A zero wParam empties the undo state after the replacement.
    if (wParam == 0) {
      undoText_.clear();
      undoAvailable_ = false;
    }
    return 0;
  case EM_LIMITTEXT:
    SetMaxLength(int(wParam));
    return 0;
  case EM_GETLIMITTEXT:
    return maxLength_;
  case EM_CANUNDO:
    return undoAvailable_;
  case EM_UNDO:
    Undo();
    return 1;
  case EM_EMPTYUNDOBUFFER:
    undoText_.clear();
    undoAvailable_ = false;
    return 0;
  case EM_SETREADONLY:
    readOnly_ = wParam != 0;
    return 1;
  case EM_POSFROMCHAR:
    // The result packs the character's x with the text area's top.
    return Pack(PixelOfPos(int(wParam)), TextRect().Top);
  case EM_CHARFROMPOS:
    // Only the x half of lParam is used.
    return CharAtPixel(Unpack(lParam).x());
  case WM_CUT:
    CutToClipboard();
    return 0;
  case WM_COPY:
    CopyToClipboard();
    return 0;
  case WM_PASTE:
    PasteFromClipboard();
    return 0;
  case WM_CLEAR:
    DeleteSelection();
    return 0;
  case WM_SETTEXT:
    if (const auto* text = reinterpret_cast<const QString*>(lParam)) StoreText(*text);
    return 1;
  case WM_GETDLGCODE:
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
  // Returning 1 reports the background as handled; painting covers it.
  case WM_ERASEBKGND:
    return 1;
  default:
    return 0; // the other edit messages are answered with 0 or ignored
  }
}

// ---- Special buttons

TCtlSpecialButton::TCtlSpecialButton(TCtlCustomEdit& edit, int index)
    : index_(index), button_(new TCtlSpeedButton(&edit)) {
  // The button is a child of the edit with an arrow cursor and the edit's style. A click forwards
  // this button's index.
  button_->setEnabled(true);
  button_->SetColor(clBtnFace);
  button_->setCursor(Qt::ArrowCursor);
  button_->SetStyle(edit.ButtonStyle());
  button_->OnClick = [this](QWidget*) {
    if (OnClick) OnClick(this, index_);
  };
  button_->show();
}

TCtlSpecialButton::~TCtlSpecialButton() { delete button_; }

void TCtlSpecialButton::Assign(const TCtlSpecialButton& source) {
  SetCaption(source.Caption());
  SetHint(source.Hint());
  SetGlyph(source.Glyph());
  SetEnabled(source.Enabled());
  SetCursor(source.Cursor());
  Layout().Assign(source.button_->ButtonLayout());
}

QString TCtlSpecialButton::Caption() const { return button_->Caption(); }
void TCtlSpecialButton::SetCaption(const QString& value) { button_->SetCaption(value); }
QString TCtlSpecialButton::Hint() const { return button_->toolTip(); }
void TCtlSpecialButton::SetHint(const QString& value) { button_->setToolTip(value); }
const QImage& TCtlSpecialButton::Glyph() const { return button_->Glyph(); }
void TCtlSpecialButton::SetGlyph(const QImage& value) { button_->SetGlyph(value); }
bool TCtlSpecialButton::Enabled() const { return button_->isEnabled(); }
void TCtlSpecialButton::SetEnabled(bool value) { button_->setEnabled(value); }
Qt::CursorShape TCtlSpecialButton::Cursor() const { return button_->cursor().shape(); }
void TCtlSpecialButton::SetCursor(Qt::CursorShape value) { button_->setCursor(value); }
TCtlButtonLayout& TCtlSpecialButton::Layout() { return button_->ButtonLayout(); }

TCtlSpecialButton& TCtlSpecialButtons::Add() {
  // The new button's index is the count before it is added, so indices run 0..n-1. Layout and view
  // then shrink the text area.
  items_.push_back(std::make_unique<TCtlSpecialButton>(owner_, Count()));
  owner_.LayoutButtons();
  owner_.UpdateView();
  return *items_.back();
}

// ---- TCtlCustomEdit

TCtlCustomEdit::TCtlCustomEdit(QWidget* parent) : TCtlBaseEdit(parent), buttons_(*this) {}

TCtlCustomEdit::~TCtlCustomEdit() = default;

void TCtlCustomEdit::SetPasswordChar(QChar value) {
  if (value == passwordChar_) return;
  passwordChar_ = value;
  UpdateView();
}

QString TCtlCustomEdit::DisplayText() const {
  // A password character replaces every character one for one, so positions and widths are
  // measured on the masked text.
  return passwordChar_.isNull() ? GetText() : CtlFillString(int(GetText().size()), passwordChar_);
}

void TCtlCustomEdit::SetAutoHeight(bool value) {
  if (value == autoHeight_) return;
  autoHeight_ = value;
  AdjustHeight();
}

void TCtlCustomEdit::SetButtonWidth(int value) {
  if (value == buttonWidth_) return;
  buttonWidth_ = value;
  LayoutButtons();
  UpdateView();
}

void TCtlCustomEdit::SetButtonStyle(TCtlUserButtonStyle value) {
  if (value == buttonStyle_) return;
  buttonStyle_ = value;
  for (int i = 0; i < buttons_.Count(); ++i)
    buttons_[i].Button().SetStyle(value);
}

int TCtlCustomEdit::TextWidthTo(int count) {
  TMeasure measure(CanvasFont());
  return measure.Canvas().TextWidth(DisplayText().left(count));
}

// For example, position 1 gives TextRect().Left - scrollOffset_.
int TCtlCustomEdit::PixelOfPos(int position) {
  return TextWidthTo(position - 1) - scrollOffset_ + TextRect().Left;
}

// Returns the first position whose run reaches x, so a click inside a character puts the cursor
// before it. With 10-pixel characters, left 2 and no scroll, x 15 gives 2 (before the second
// character). Past the end it gives length + 1.
int TCtlCustomEdit::CharAtPixel(int x) {
  const QString shown = DisplayText();
  TMeasure measure(CanvasFont());
  const int length = int(shown.size()), left = TextRect().Left;
  for (int n = 1; n <= length; ++n)
    if (measure.Canvas().TextWidth(shown.left(n)) - scrollOffset_ + left >= x) return n;
  return length + 1;
}

// For example, left 3, right 100 and cursor x 110 add 13 to the scroll. Cursor x -20 subtracts 23,
// bringing it back to 3. The caret then follows the new x.
void TCtlCustomEdit::MakeCursorVisible() {
  const TRect area = TextRect();
  const int x = PixelOfPos(CursorPos());
  if (x > area.Right - 2) {
    scrollOffset_ += x - area.Right + area.Left;
    update();
  } else if (x < area.Left && scrollOffset_ != 0) {
    scrollOffset_ = std::max(0, scrollOffset_ - (std::abs(x) + area.Left));
    update();
  }
  Caret().SetPos(PixelOfPos(CursorPos()), area.Top);
}

// Each button takes buttonWidth pixels from the right end of the text area.
void TCtlCustomEdit::AdjustTextRect(TRect& rect) const { rect.Right -= buttons_.Count() * buttonWidth_; }

// The original's Windows-edit mode kept the buttons one pixel lower, inside the
// system's client edge; here that edge is the painted bevel, so every mode uses the
// same places.
void TCtlCustomEdit::LayoutButtons() {
  // Buttons sit side by side, starting 1 pixel right of the text area and reaching 1 pixel above
  // and below it.
  const TRect area = TextRect();
  for (int i = 0; i < buttons_.Count(); ++i)
    buttons_[i].Button().setGeometry(area.Right + i * buttonWidth_ + 1, area.Top - 1, buttonWidth_,
                                     area.Height() + 2);
}

void TCtlCustomEdit::AdjustHeight() {
  if (!autoHeight_) return;
  // For example, font height 16 gives 20 for the text and a height of 25 in Windows bevel mode.
  // The width is kept at least 30 beyond the buttons.
  const int text = FontHeight() * 5 / 4;
  const int h = Bevel().Mode() == bmWindows ? text + 5 : text + 2 * Bevel().TotalWidth();
  resize(std::max(width(), buttons_.Count() * buttonWidth_ + 30), h);
  updateGeometry();
}

QSize TCtlCustomEdit::sizeHint() const {
  QSize hint = TCtlBaseEdit::sizeHint();
  hint.setWidth(std::max(hint.width(), buttons_.Count() * buttonWidth_ + 30));
  // With auto height, the hint keeps the height that AdjustHeight set.
  if (autoHeight_) hint.setHeight(height());
  return hint;
}

void TCtlCustomEdit::resizeEvent(QResizeEvent* e) {
  TCtlBaseEdit::resizeEvent(e);
  LayoutButtons();
}

void TCtlCustomEdit::changeEvent(QEvent* e) {
  TCtlBaseEdit::changeEvent(e);
  if (e->type() == QEvent::FontChange) AdjustHeight();
}

void TCtlCustomEdit::DrawText(TCanvas& canvas) {
  const TRect area = TextRect();
  if (area.Width() <= 0 || area.Height() <= 0) return;
  TCtlCanvasState saved(canvas);
  CtlIntersectClip(canvas, area);
  canvas.Font = CanvasFont();
  const QString shown = DisplayText();
  // The text starts left of the area by the scroll offset; the clip hides the scrolled-off part.
  const TRect textArea{area.Left - scrollOffset_, area.Top, area.Right, area.Bottom};
  const uint32_t format = DT_SINGLELINE | DT_NOPREFIX;
  // Bit 0x02 tells CtlDraw3DText that the edit is enabled, so the disabled look applies only when
  // it is clear.
  const uint32_t flags = isEnabled() ? 0x02 : 0;
  TRect selection;
  if (SelectionShown()) {
    // The highlight's right edge is cut at the text area so it never covers the buttons.
    selection = {PixelOfPos(SelStart()), area.Top, std::min(PixelOfPos(SelStart() + SelLength()), area.Right),
                 area.Bottom};
    CtlFill(canvas, selection, HighlightBack());
  }
  // The full text is drawn in normal colours, then redrawn clipped to the selection in the
  // highlight colour. A character split by the selection's edge shows both colours correctly.
  CtlDraw3DText(canvas, shown, &Font3D(), nullptr, flags, format, textArea);
  if (SelectionShown()) {
    TCtlCanvasState inner(canvas);
    CtlIntersectClip(canvas, selection);
    canvas.Font.Color = HighlightText();
    CtlDraw3DText(canvas, shown, &Font3D(), nullptr, flags, format, textArea);
  }
}
