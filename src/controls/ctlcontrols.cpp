// The control bases and labels. Qt composes every widget over its parent, so a
// transparent control simply paints no background of its own.
#include "controls/ctlcontrols.h"

#include "controls/ctldraw.h"
#include "controls/ctldrawstate.h"
#include "platform/desktop.h"

#include <QFontMetrics>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QUrl>

// Height is the font's full line height in pixels from QFontMetrics, not its point size. The four
// style flags are OR-ed into one byte, so a bold italic font carries both fsBold and fsItalic.
TFont CtlCanvasFont(const QWidget& control, TColor color) {
  const QFont& font = control.font();
  TFont result;
  result.Name = font.family();
  result.Height = QFontMetrics(font).height();
  result.Style = uint8_t((font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
                         (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0));
  result.Color = color;
  return result;
}

// ---- Image-list link

TCtlImageClient::TCtlImageClient() {
  // Every change the list reports goes through Changed, which passes it on to ImageChange only
  // while the link reports a list.
  link_.OnChange = [this](TCtlBaseContainer*) { Changed(); };
}

TCtlCustomImageList* TCtlImageClient::ImageList() const {
  return static_cast<TCtlCustomImageList*>(link_.Container());
}

// The list is not kept in a field here: ImageList reads it back from the link. So the old list is
// unregistered before the new one registers, and passing null only unregisters.
void TCtlImageClient::SetImageList(TCtlCustomImageList* list) {
  if (list == ImageList()) return;
  if (ImageList()) ImageList()->UnRegisterChanges(link_);
  if (list) list->RegisterChanges(link_);
  Changed();
}

// A negative value cannot clear the index; it is dropped like an unchanged one, so the index stays
// where it was.
void TCtlImageClient::SetImageIndex(int value) {
  if (value < 0 || value == imageIndex_) return;
  imageIndex_ = value;
  Changed();
}

void TCtlImageClient::SetListIndex(int value) {
  if (value < 0 || value == listIndex_) return;
  listIndex_ = value;
  Changed();
}

// Without a list no notification goes out. An index set before SetImageList is only shown once
// SetImageList calls Changed again.
void TCtlImageClient::Changed() {
  if (ImageList()) ImageChange();
}

// ---- Windowed bases

TCtlCustomControl::TCtlCustomControl(QWidget* parent) : QWidget(parent) {
  // The starting size matches sizeHint, so a control shown without a layout and one placed by a
  // layout begin the same.
  resize(100, 40);
  setFocusPolicy(Qt::NoFocus);
  // paintEvent fills the whole rectangle when the control is not transparent, so Qt need not clear
  // the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCtlCustomControl::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  // Turning the attribute off lets Qt paint the parent under this widget, and that is what shows
  // through when no fill is drawn.
  setAttribute(Qt::WA_OpaquePaintEvent, !value);
  update();
}

void TCtlCustomControl::SetFlat(bool value) {
  if (value == flat_) return;
  flat_ = value;
  update();
}

void TCtlCustomControl::SetCtl3D(bool value) {
  if (value == ctl3D_) return;
  ctl3D_ = value;
  update();
}

void TCtlCustomControl::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  update();
}

void TCtlCustomControl::Paint(TCanvas&) {}

// The order is fixed: background, then Paint, then the flat border, so the border always lies on
// top of the contents.
void TCtlCustomControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TCanvas canvas(painter);
  if (!transparent_) CtlFill(canvas, {0, 0, width(), height()}, color_);
  Paint(canvas);
  if (flat_) PaintFlatBorder(canvas);
}

// Idle, the border takes the face colour; hot, it shows a thin sunken frame.
void TCtlCustomControl::PaintFlatBorder(TCanvas& canvas) {
  TCtlCanvasState saved(canvas);
  TRect r{0, 0, width(), height()};
  // FrameRect draws with the brush colour. When idle, the border is one ring in the face colour,
  // or two nested rings with Ctl3D. This hides the border against a face-coloured background.
  canvas.Brush = {clBtnFace, bsSolid};
  if (!Hot()) {
    canvas.FrameRect(r);
    if (ctl3D_) canvas.FrameRect(r.Inflated(-1));
    return;
  }
  // Hot without Ctl3D: a single ring in the shadow colour.
  if (!ctl3D_) {
    canvas.Brush.Color = clBtnShadow;
    canvas.FrameRect(r);
    return;
  }
  // BF_ADJUST asks the edge call to shrink r past the edge it drew. The following face-coloured
  // ring then falls just inside the sunken edge.
  CtlDrawEdge(canvas, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  canvas.FrameRect(r);
}

void TCtlCustomControl::enterEvent(QEnterEvent* e) {
  QWidget::enterEvent(e);
  mouseOver_ = true;
  // Only the flat border depends on Hot, so a control that is not flat needs no repaint when
  // hovered.
  if (flat_) update();
  if (OnMouseEnter) OnMouseEnter(this);
}

void TCtlCustomControl::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  mouseOver_ = false;
  // While focused the control stays Hot, so leaving with the mouse changes nothing on screen and
  // the repaint is skipped.
  if (flat_ && !focused_) update();
  if (OnMouseExit) OnMouseExit(this);
}

void TCtlCustomControl::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  focused_ = true;
  if (flat_) update();
  // The call is queued so that OnAfterEnter runs after this event has returned and the focus
  // change is complete. Because the widget is the context object, Qt drops the call if the widget
  // is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (OnAfterEnter) OnAfterEnter(this);
      },
      Qt::QueuedConnection);
}

void TCtlCustomControl::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  focused_ = false;
  if (flat_) update();
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (OnAfterExit) OnAfterExit(this);
      },
      Qt::QueuedConnection);
}

// Panels start in the button face colour instead of the window colour set by the base.
TCtlCustomPanel::TCtlCustomPanel(QWidget* parent) : TCtlCustomControl(parent) { SetColor(clBtnFace); }

TCtlCustomBevelPanel::TCtlCustomBevelPanel(QWidget* parent) : TCtlCustomPanel(parent) {
  bevel_.OnChange = [this](TCtlObject*) { BevelChanged(); };
}

// The bevel is measured against a 1000 x 1000 probe to learn its width on each side. For example,
// an inner rect of {3,3,997,997} gives margins of 3 on all four sides, which keep child layouts
// inside the bevel.
void TCtlCustomBevelPanel::BevelChanged() {
  const TRect outer{0, 0, 1000, 1000};
  const TRect inner = bevel_.InnerRect(outer);
  setContentsMargins(inner.Left, inner.Top, outer.Right - inner.Right, outer.Bottom - inner.Bottom);
  bevel_.NeedsRecreate(); // nothing to re-create: the bevel is painted
  update();
}

void TCtlCustomBevelPanel::Paint(TCanvas& canvas) {
  // A flat panel that is not hot draws no bevel, so only the border from PaintFlatBorder shows.
  if (Flat() && !Hot()) return; // the flat border alone
  bevel_.DrawBevel(canvas, {0, 0, width(), height()}, Transparent());
}

// ---- Bases without a window of their own

TCtlBaseControl::TCtlBaseControl(QWidget* parent) : QWidget(parent), bounds_(geometry()) {}

void TCtlBaseControl::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  update();
}

void TCtlBaseControl::SetFontColor(TColor value) {
  if (value == fontColor_) return;
  fontColor_ = value;
  update();
}

void TCtlBaseControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TCtlBaseControl::MouseExit() {
  if (OnMouseExit) OnMouseExit(this);
}

void TCtlBaseControl::enterEvent(QEnterEvent* e) {
  QWidget::enterEvent(e);
  MouseEnter();
}

void TCtlBaseControl::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  MouseExit();
}

// Qt reports a move and a resize separately; the geometry already holds both.
void TCtlBaseControl::BoundsChanged() {
  // One setGeometry call delivers a move event and then a resize event, but geometry() already
  // holds both changes. The first event reports flags 3 (2 for the position plus 1 for the size).
  // The second finds bounds_ equal to the current geometry, so it makes no call at all.
  const QRect now = geometry();
  const uint8_t flags =
      uint8_t((now.topLeft() != bounds_.topLeft() ? 2 : 0) | (now.size() != bounds_.size() ? 1 : 0));
  bounds_ = now;
  if (flags && OnBoundsChanged) OnBoundsChanged(this, flags);
}

void TCtlBaseControl::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  BoundsChanged();
}

void TCtlBaseControl::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  BoundsChanged();
}

// The starting size matches this class's sizeHint of 30 x 30.
TCtlBaseGraphicControl::TCtlBaseGraphicControl(QWidget* parent) : TCtlBaseControl(parent) { resize(30, 30); }

void TCtlBaseGraphicControl::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  setAttribute(Qt::WA_OpaquePaintEvent, !value);
  update();
}

void TCtlBaseGraphicControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TCanvas canvas(painter);
  // Unlike the windowed base, this fill uses Color(), which starts as the button face colour. A
  // graphic control starts transparent, so nothing is filled until SetTransparent(false).
  if (!transparent_) CtlFill(canvas, {0, 0, width(), height()}, Color());
  Paint(canvas);
}

TCtlGraphicControl::TCtlGraphicControl(QWidget* parent) : TCtlBaseGraphicControl(parent) {
  // A bevel change here only repaints. Unlike the bevel panel, no content margins are set.
  bevel_.OnChange = [this](TCtlObject*) { update(); };
}

void TCtlGraphicControl::Paint(TCanvas& canvas) {
  bevel_.DrawBevel(canvas, {0, 0, width(), height()}, Transparent());
}

// ---- Labels

TCtlBaseLabel::TCtlBaseLabel(QWidget* parent) : TCtlBaseGraphicControl(parent) {}

// The accelerator is updated first because its mnemonic is read from the new caption. The bounds
// are then refitted before the repaint.
void TCtlBaseLabel::SetCaption(const QString& value) {
  if (value == caption_) return;
  caption_ = value;
  UpdateAccelerator();
  AdjustBounds();
  update();
}

void TCtlBaseLabel::SetShowAccelChar(bool value) {
  if (value == showAccelChar_) return;
  showAccelChar_ = value;
  UpdateAccelerator();
  AdjustBounds();
  update();
}

// No update() here. When AutoSize turns on, AdjustBounds resizes the label, which repaints it.
// When it turns off, the label keeps its current size.
void TCtlBaseLabel::SetAutoSize(bool value) {
  if (value == autoSize_) return;
  autoSize_ = value;
  AdjustBounds();
}

void TCtlBaseLabel::SetMultiLine(bool value) {
  if (value == multiLine_) return;
  multiLine_ = value;
  AdjustBounds();
  update();
}

void TCtlBaseLabel::SetAlignment(TCtlAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  update();
}

void TCtlBaseLabel::SetOptions(TCtlLabelOptions value) {
  if (value == options_) return;
  options_ = value;
  update();
}

// Word breaking is always requested, but a label that is not multi-line adds DT_SINGLELINE. Each
// option is a bit chosen by CtlLabelOption; for example, loEndEllipsis is bit 1, value 2.
uint32_t TCtlBaseLabel::TextFormat() const {
  uint32_t format = DT_WORDBREAK | DT_EXPANDTABS | CtlAlignmentFormat(alignment_);
  if (!multiLine_) format |= DT_SINGLELINE;
  if (!showAccelChar_) format |= DT_NOPREFIX;
  if (options_ & CtlLabelOption(loPathEllipsis)) format |= DT_PATH_ELLIPSIS;
  if (options_ & CtlLabelOption(loEndEllipsis)) format |= DT_END_ELLIPSIS;
  if (options_ & CtlLabelOption(loEditControl)) format |= DT_EDITCONTROL;
  return format;
}

void TCtlBaseLabel::UpdateAccelerator() {
  // The old shortcut is released first, so a label never holds more than one. An id of 0 stands
  // for no shortcut.
  if (shortcutId_ != 0) releaseShortcut(shortcutId_);
  // QKeySequence::mnemonic turns a caption such as "&Name" into Alt+N. With ShowAccelChar off, no
  // key is grabbed at all.
  const QKeySequence mnemonic = showAccelChar_ ? QKeySequence::mnemonic(caption_) : QKeySequence();
  shortcutId_ = mnemonic.isEmpty() ? 0 : grabShortcut(mnemonic);
}

bool TCtlBaseLabel::event(QEvent* e) {
  // This label's shortcut is consumed even when the focus control is missing, disabled, hidden or
  // refuses focus; only the focus move is skipped.
  if (e->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(e)->shortcutId() == shortcutId_) {
    if (focusControl_ && focusControl_->isEnabled() && focusControl_->isVisible() &&
        focusControl_->focusPolicy() != Qt::NoFocus)
      focusControl_->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  return TCtlBaseGraphicControl::event(e);
}

void TCtlBaseLabel::changeEvent(QEvent* e) {
  TCtlBaseGraphicControl::changeEvent(e);
  // A new font changes the text size, so the bounds are refitted. A change in enabled state only
  // repaints, because Paint passes the enabled state to the text drawing.
  if (e->type() == QEvent::FontChange) AdjustBounds();
  if (e->type() == QEvent::FontChange || e->type() == QEvent::EnabledChange) update();
}

TCtlCustomSimpleLabel::TCtlCustomSimpleLabel(QWidget* parent) : TCtlBaseLabel(parent) {
  font3D_.OnChange = [this](TCtlObject*) {
    AdjustBounds();
    update();
  };
  // The base constructor cannot reach this override, so the first fit to the empty caption happens
  // here.
  AdjustBounds();
}

void TCtlCustomSimpleLabel::AdjustBounds() {
  // The current width is kept and a zero height is handed to CtlCalcTextRect, which measures the
  // caption into r.
  if (!AutoSize()) return;
  TRect r{0, 0, width(), 0};
  CtlCalcTextRect(CtlCanvasFont(*this, FontColor()), Caption(), &font3D_, r, TextFormat(), MultiLine(),
                  ShowAccelChar(), 0);
  textSize_ = QSize(r.Width(), r.Height());
  // updateGeometry comes before the resize so that layouts read the new textSize_ through
  // sizeHint.
  updateGeometry();
  resize(textSize_);
}

QSize TCtlCustomSimpleLabel::sizeHint() const {
  return AutoSize() ? textSize_ : TCtlBaseGraphicControl::sizeHint();
}

void TCtlCustomSimpleLabel::Paint(TCanvas& canvas) {
  // painting_ keeps a nested call from painting again while a paint is in progress.
  if (painting_) return;
  painting_ = true;
  canvas.Font = CtlCanvasFont(*this, FontColor());
  canvas.Brush.Style = bsClear;
  TRect r{0, 0, width(), height()};
  const uint32_t format = TextFormat();
  // For multi-line text aligned from agCenterLeft onwards, the text block is measured first and r
  // is moved to the aligned place inside the label before drawing.
  if (MultiLine() && Alignment() >= agCenterLeft) {
    TRect measured{0, 0, r.Width(), 0};
    CtlCalcTextRect(canvas, Caption(), &font3D_, measured, format, true, ShowAccelChar(), 0);
    CtlAlignRect(Alignment(), r, measured, r);
  }
  CtlDraw3DText(canvas, Caption(), &font3D_, nullptr, isEnabled() ? 0x02 : 0, format, r);
  painting_ = false;
}

namespace {

// One opener, held in a function-local static, is shared by every label.
TCtlShellOpenFn& ShellOpen() {
  static TCtlShellOpenFn handler;
  return handler;
}

bool OpenThroughDesktop(const QString& target) {
  // An installed handler takes precedence. Otherwise QUrl::fromUserInput turns a bare host name
  // into an http URL and a local path into a file URL.
  if (ShellOpen()) return ShellOpen()(target);
  return OpenWithDesktop(QUrl::fromUserInput(target));
}

} // namespace

TCtlShellOpenFn SetCtlShellOpenHandler(TCtlShellOpenFn handler) {
  // The old handler is moved out before the new one is moved in. An empty handler makes
  // OpenThroughDesktop fall back to the desktop.
  TCtlShellOpenFn previous = std::move(ShellOpen());
  ShellOpen() = std::move(handler);
  return previous;
}

TCtlSimpleLabel::TCtlSimpleLabel(QWidget* parent) : TCtlCustomSimpleLabel(parent) {}

void TCtlSimpleLabel::SetJumpMode(TCtlJumpModes value) {
  if (value == jumpMode_) return;
  jumpMode_ = value;
  ApplyJumpLook();
}

void TCtlSimpleLabel::SetInActiveColor(TColor value) {
  // The colour is stored even when unchanged. It shows at once only while jumping and not pressed,
  // because a pressed label shows ActiveColor.
  inActiveColor_ = value;
  if (Jumping() && !pressed_) SetFontColor(value);
}

void TCtlSimpleLabel::SetJumpUnderline(bool value) {
  if (value == jumpUnderline_) return;
  jumpUnderline_ = value;
  ApplyJumpLook();
}

void TCtlSimpleLabel::ApplyJumpLook() {
  // Only jmInternet and jmApplication look like links. jmCustom counts as Jumping for the press
  // colours but gets black text and the normal cursor here.
  const bool link = jumpMode_ == jmInternet || jumpMode_ == jmApplication;
  QFont f = font();
  f.setUnderline(link && jumpUnderline_);
  setFont(f);
  if (link) {
    setCursor(Qt::PointingHandCursor);
    SetFontColor(inActiveColor_);
  } else {
    unsetCursor();
    SetFontColor(clBlack);
  }
}

void TCtlSimpleLabel::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  pressed_ = true;
  if (Jumping()) {
    SetFontColor(activeColor_);
    // clicks_ counts left presses while jumping, not completed clicks.
    ++clicks_;
  }
}

void TCtlSimpleLabel::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  if (Jumping()) SetFontColor(inActiveColor_);
  // The colour is restored on every release. Click runs only if the release happens inside the
  // label, so dragging off before releasing cancels it.
  if (rect().contains(e->position().toPoint())) Click();
}

void TCtlSimpleLabel::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && OnDblClick) OnDblClick(this);
}

void TCtlSimpleLabel::Click() {
  // OnClick may destroy the label. The QPointer then becomes null and the method returns before
  // touching any member.
  QPointer<TCtlSimpleLabel> self(this);
  if (OnClick) OnClick(this);
  if (!self || (jumpMode_ != jmInternet && jumpMode_ != jmApplication)) return;
  // With an empty Jump the caption is the target. In internet mode a caption such as "a@b" becomes
  // "mailto:a@b"; a non-empty Jump is never prefixed.
  QString target = jump_.isEmpty() ? Caption() : jump_;
  if (jumpMode_ == jmInternet && jump_.isEmpty() && target.contains(u'@'))
    target = QStringLiteral("mailto:") + target;
  // If opening fails, the label drops to jmNone (black text, normal cursor) and disables itself,
  // so it cannot be clicked again.
  if (!OpenThroughDesktop(target)) {
    SetJumpMode(jmNone);
    setEnabled(false);
  }
}
