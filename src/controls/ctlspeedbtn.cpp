// The speed button: its glyph holder, the state machine of press, release, hot
// tracking and groups, the drop-down menu and the faces of the button styles.
#include "controls/ctlspeedbtn.h"

#include "controls/ctlapp.h"
#include "controls/ctlcontainers.h"
#include "controls/ctldraw.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QToolTip>

namespace {

// Pictures with an alpha channel get a key colour where they are see-through.
QImage Opaque(const QImage& image) {
  // A picture without alpha is only converted to RGB32, and a null picture stays null through the
  // conversion.
  if (image.isNull() || !image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
  QImage keyed(image.size(), QImage::Format_RGB32);
  // The fuchsia fill is the key colour: drawing the picture over it blends every pixel, so fully
  // see-through pixels keep the fill and half-transparent ones mix with it.
  keyed.fill(ToQColor(clFuchsia));
  QPainter(&keyed).drawImage(0, 0, image);
  return keyed;
}

QImage Embossed(const QImage& image) {
  QImage result(image.size(), QImage::Format_RGB32);
  // The disabled look of a picture is drawn into a new RGB32 image of the same size, starting at
  // its top-left corner.
  CtlDrawDisabledBitmap(result, image, 0, 0);
  return result;
}

// Where black on the face takes the desktop's light text colour: the looks made
// for a light face, an embossed glyph and a sunken edge, are dark on dark there.
bool DarkFace(TColor face) { return InkOn(clBlack, face) != QColor(Qt::black); }

} // namespace

// ---- Glyph holder

TCtlGlyph::~TCtlGlyph() { Forget(); }

// Deletes every kept image from the shared strip, marks all eight slots empty and hands the strip
// back to the cache. Each setter calls it first, so the next Image call cuts and stores images
// that match the new picture, count or grey mode.
void TCtlGlyph::Forget() {
  if (!list_) return;
  for (int& slot : slots_) {
    if (slot >= 0) list_->Delete(slot);
    slot = -1;
  }
  CtlGlyphCache().ReturnList(*list_);
  list_ = nullptr;
}

void TCtlGlyph::SetBitmap(const QImage& bitmap) {
  Forget();
  bitmap_ = Opaque(bitmap);
  transparentColor_ = CtlBitmapTransparentColor(bitmap_);
  // Only a width that is a whole multiple of the height sets the count. For example, 64 x 16 gives
  // four images, and 96 x 16 gives six, which is taken as one. Any other width keeps the previous
  // count.
  if (!bitmap_.isNull() && bitmap_.width() % bitmap_.height() == 0) {
    const int k = bitmap_.width() / bitmap_.height();
    numGlyphs_ = k < 6 ? k : 1;
  }
  Change();
}

void TCtlGlyph::SetNumGlyphs(int value) {
  // Zero, negative and unchanged counts leave the stored images alone.
  if (value <= 0 || value == numGlyphs_) return;
  numGlyphs_ = value;
  Forget();
  Change();
}

void TCtlGlyph::SetGreyUntilHot(bool value) {
  if (value == greyUntilHot_) return;
  greyUntilHot_ = value;
  Forget();
  Change();
}

QImage TCtlGlyph::Part(int index) const {
  // The width is divided by the count and rounded down. For example, a 64-pixel strip of four
  // parts gives 16-pixel parts, and part 2 starts at x = 32.
  const int w = bitmap_.width() / numGlyphs_;
  return bitmap_.copy(index * w, 0, w, bitmap_.height());
}

// With four images: 0 up, 1 disabled, 2 hot, 3 down; the pushed state shows image 0.
QImage TCtlGlyph::Image(uint8_t state) {
  // Masking keeps the state inside the eight slots.
  state &= 7;
  // A strip narrower than its count would give parts of width zero.
  if (bitmap_.isNull() || bitmap_.width() < numGlyphs_) return {};
  // A state whose image is already stored is read back from the strip instead of being cut again.
  if (list_ && slots_[state] >= 0) return list_->GetBitmap(slots_[state]);
  QImage image;
  // Both disabled states use image 1 when the strip has one. A single picture is embossed instead.
  if (state == 1 || state == 7) {
    image = numGlyphs_ > 1 ? Part(1) : Embossed(Part(0));
  } else if (state < numGlyphs_) {
    image = Part(state);
  } else {
    // In grey mode the menu-open state asks for image 4 and the other states ask for image 2. An
    // index past the strip falls back to image 0. For example, with three images state 6 asks for
    // 4 and ends on 0.
    int index = greyUntilHot_ ? (state == 6 ? 4 : 2) : 0;
    if (index >= numGlyphs_) index = 0;
    image = Part(index);
    // Only the up state of a grey-mode button gets the grey version of image 0. For a one-image
    // strip, state 2 also falls back to image 0 but stays in colour, so the glyph turns colourful
    // when hot.
    if (index == 0 && greyUntilHot_ && state == 0) CtlMakeDisabledGlyph(image, Part(0));
  }
  if (image.isNull()) return image;
  // The first image to be stored takes a strip of its size from the cache. Later images of the
  // same holder reuse that strip, since all parts share one size.
  TCtlGlyphList& list = list_ ? *list_ : CtlGlyphCache().GetList(image.width(), image.height());
  try {
    slots_[state] = list.AddMasked(image, transparentColor_);
  } catch (const EInvalidGraphicOperation&) {
    // The shared strip is full: the image is shown without being kept.
    if (!list_) CtlGlyphCache().ReturnList(list);
    return image;
  }
  // The strip is remembered only after an image was stored in it.
  list_ = &list;
  return image;
}

// ---- Button logic

TCtlBaseGraphicButton::TCtlBaseGraphicButton(QWidget* parent) : TCtlBaseControl(parent) {
  // The default size matches the size hint of a button without an arrow part.
  resize(25, 25);
  // The face covers every pixel, so the parent is not painted beneath it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  auto repaint = [this](TCtlObject*) { update(); };
  glyph_.OnChange = repaint;
  layout_.OnChange = repaint;
  // An angle needs an outline font.
  fontFx_.OnChange = [this](TCtlObject*) {
    // When the angle is non-zero and the current font is not an outline font, the font family
    // becomes Arial. After that the angle can be drawn.
    if (fontFx_.Angle() != 0 && !CtlFontIsTrueType(CtlCanvasFont(*this, FontColor()))) {
      QFont f = font();
      f.setFamily(QStringLiteral("Arial"));
      setFont(f);
    }
    update();
  };
}

TCtlBaseGraphicButton::~TCtlBaseGraphicButton() {
  // The pool timers run lambdas that capture this button, so they are removed before it goes.
  StopTimer(leaveTimerId_);
  StopTimer(repeatTimerId_);
}

void TCtlBaseGraphicButton::SetCaption(const QString& value) {
  if (value == caption_) return;
  caption_ = value;
  UpdateShortcut();
  update();
}

void TCtlBaseGraphicButton::UpdateShortcut() {
  // The old mnemonic is released before the new one is grabbed. A caption with no ampersand gets
  // no shortcut, and an id of 0 marks that.
  if (shortcutId_ != 0) releaseShortcut(shortcutId_);
  const QKeySequence mnemonic = QKeySequence::mnemonic(caption_);
  shortcutId_ = mnemonic.isEmpty() ? 0 : grabShortcut(mnemonic);
}

void TCtlBaseGraphicButton::SetAllowAllUp(bool value) {
  if (value == allowAllUp_) return;
  allowAllUp_ = value;
  // Passing the change to the group makes every member take the same AllowAllUp.
  BroadcastGroup();
}

void TCtlBaseGraphicButton::SetGroupIndex(int value) {
  if (value == groupIndex_) return;
  groupIndex_ = value;
  BroadcastGroup();
}

void TCtlBaseGraphicButton::SetPressed(bool value) {
  // Once the group check has run, a latched button with AllowAllUp false can't be released here.
  // Setting the state it already has does nothing.
  if (groupIndex_ == 0) value = false; // a button outside a group never latches
  if (value == pressed_ || (pressed_ && !allowAllUp_)) return;
  pressed_ = value;
  if (value) {
    SetState(isEnabled() ? 3 : 7);
    // Telling the group after latching releases whichever sibling was down.
    BroadcastGroup();
  } else {
    SetState(isEnabled() ? 0 : 1);
  }
}

void TCtlBaseGraphicButton::BroadcastGroup() {
  if (!parentWidget() || groupIndex_ == 0) return;
  // Only direct children of the same parent are reached. The cast skips anything that is not a
  // graphic button, and the sender itself returns at once in ButtonPressed.
  const QObjectList siblings = parentWidget()->children();
  for (QObject* child : siblings)
    if (auto* button = dynamic_cast<TCtlBaseGraphicButton*>(child)) button->ButtonPressed(groupIndex_, this);
}

// A group shares one AllowAllUp, and at most one of its buttons is down.
void TCtlBaseGraphicButton::ButtonPressed(int group, TCtlBaseGraphicButton* sender) {
  if (group != groupIndex_ || sender == this) return;
  // A sibling is released only when the sender is down. Its state is stored directly rather than
  // through SetState, so no leave check or hover rule applies.
  if (sender->pressed_ && pressed_) {
    pressed_ = false;
    previousState_ = state_;
    state_ = isEnabled() ? 0 : 1;
    update();
  }
  // Every member of the group copies the sender's AllowAllUp, whether or not it was down.
  allowAllUp_ = sender->allowAllUp_;
}

void TCtlBaseGraphicButton::SetGlyph(const QImage& bitmap) {
  // Unlinking the image list first matters, because StateImage prefers a linked list over the
  // glyph.
  SetImageList(nullptr);
  glyph_.SetBitmap(bitmap);
}

void TCtlBaseGraphicButton::SetRepeatedClick(bool value) {
  if (value == repeatedClick_) return;
  repeatedClick_ = value;
  update();
}

void TCtlBaseGraphicButton::SetRepeatingInterval(uint16_t value) {
  if (value == repeatingInterval_) return;
  repeatingInterval_ = value;
  update();
}

void TCtlBaseGraphicButton::SetMultiLine(bool value) {
  if (value == multiLine_) return;
  multiLine_ = value;
  update();
}

void TCtlBaseGraphicButton::SetEnterColor(TColor value) {
  if (value == enterColor_) return;
  enterColor_ = value;
  update();
}

void TCtlBaseGraphicButton::SetEnterColorChange(bool value) {
  if (value == enterColorChange_) return;
  enterColorChange_ = value;
  update();
}

QMenu* TCtlBaseGraphicButton::DropDownMenu() const { return dropDownMenu_; }

void TCtlBaseGraphicButton::SetDropDownMenu(QMenu* menu) {
  if (menu == dropDownMenu_) return;
  dropDownMenu_ = menu;
  update();
}

void TCtlBaseGraphicButton::SetDropDownCombo(bool value) {
  if (value == dropDownCombo_) return;
  dropDownCombo_ = value;
  // The width grows or shrinks by the arrow part. For example, a 23-pixel button with a 12-pixel
  // part becomes 35 wide.
  resize(width() + (value ? dropdownComboWidth_ : -dropdownComboWidth_), height());
  updateGeometry();
  update();
}

void TCtlBaseGraphicButton::SetDropdownComboWidth(int value) {
  if (value == dropdownComboWidth_) return;
  // While the arrow part shows, only the difference is applied. For example, going from 12 to 16
  // adds 4 pixels.
  if (dropDownCombo_) resize(width() + value - dropdownComboWidth_, height());
  dropdownComboWidth_ = value;
  updateGeometry();
  update();
}

void TCtlBaseGraphicButton::SetDropDownIndent(int value) {
  if (value == dropDownIndent_) return;
  dropDownIndent_ = value;
  update();
}

void TCtlBaseGraphicButton::SetDropDownRight(bool value) {
  if (value == dropDownRight_) return;
  dropDownRight_ = value;
  update();
}

void TCtlBaseGraphicButton::SetAction(QAction* action) {
  // All connections from the old action to this button are dropped, so its later changes no longer
  // reach it.
  if (action_) disconnect(action_, nullptr, this, nullptr);
  action_ = action;
  if (!action) return;
  // Every change of the action copies its enabled state, hint and icon again.
  connect(action, &QAction::changed, this, [this] { TakeAction(); });
  TakeAction();
}

void TCtlBaseGraphicButton::TakeAction() {
  setEnabled(action_->isEnabled());
  setToolTip(action_->toolTip());
  const QIcon icon = action_->icon();
  if (icon.isNull()) {
    SetGlyph({});
    return;
  }
  // The icon's first listed size is used, or 16 x 16 when it lists none.
  const QSize size = icon.availableSizes().value(0, QSize(16, 16));
  // On a dark face the icon's own disabled look is the second image.
  const bool dark = DarkFace(Color());
  // For a square icon on a dark face, the strip is twice as wide, e.g. 32 x 16. SetBitmap cuts
  // that into two images, and image 1 serves the disabled states.
  QImage image(size.width() * (dark ? 2 : 1), size.height(), QImage::Format_RGB32);
  image.fill(ToQColor(clFuchsia));
  QPainter painter(&image);
  icon.paint(&painter, QRect(QPoint(), size));
  if (dark) icon.paint(&painter, QRect(QPoint(size.width(), 0), size), Qt::AlignCenter, QIcon::Disabled);
  // Painting ends before the image is handed to SetGlyph.
  painter.end();
  SetGlyph(image);
}

QImage TCtlBaseGraphicButton::StateImage(uint8_t state, TColor& transparentColor) {
  // A linked list with a valid index wins over the glyph. Every state then shows the same picture,
  // except that the disabled states are embossed.
  if (const TCtlCustomImageList* list = ImageList(); list && list->ValidIndex(ListIndex(), ImageIndex())) {
    QImage image = list->GetBitmap(ListIndex(), ImageIndex());
    transparentColor = CtlBitmapTransparentColor(image);
    return state == 1 || state == 7 ? Embossed(image) : image;
  }
  transparentColor = glyph_.TransparentColor();
  return glyph_.Image(state);
}

void TCtlBaseGraphicButton::Click() {
  // The action is triggered only when no click handler is set.
  if (OnClick)
    OnClick(this);
  else if (action_)
    action_->trigger();
}

// The original drops hover changes of a tool bar while the program is in the
// background; here that holds for the buttons of a main window.
bool TCtlBaseGraphicButton::InactiveForm() const {
  // The check is true only when the top-level window is a main window and the application is not
  // the active one.
  return qobject_cast<QMainWindow*>(window()) && QGuiApplication::applicationState() != Qt::ApplicationActive;
}

void TCtlBaseGraphicButton::SetState(uint8_t state, bool fromRelease) {
  // A hot state asked for while inactive is dropped. Coming from a release it becomes up, so the
  // button does not stay pushed.
  if (state == 2 && InactiveForm()) {
    if (!fromRelease) return;
    state = 0;
  }
  if (state == state_) return;
  const uint8_t old = state_;
  // Going hot from any state but down records up, so leaving returns to up. Going hot from down
  // records 3, so a latched button sinks back when the pointer leaves. Any other change records
  // the old state.
  previousState_ = state != 2 || old == 3 ? old : 0;
  state_ = state;
  if (isVisible()) update();
  if (hotTrack_) {
    // The leave check runs only while the button is hot and not latched.
    if (old == 2) StopTimer(leaveTimerId_);
    if (state == 2 && !pressed_) StartLeaveCheck();
  }
}

// The leave check catches a pointer that left without a leave event. Without a
// free pool timer the button goes without it.
void TCtlBaseGraphicButton::StartLeaveCheck() {
  // An id of 0 means no check is running, so at most one runs at a time, every 100 ms.
  if (leaveTimerId_ == 0)
    leaveTimerId_ = CtlApplication().AddTimer(100, [this](TCtlTimerPool*) { LeaveCheckTick(); });
}

void TCtlBaseGraphicButton::LeaveCheckTick() {
  // The cursor position is mapped from screen to button coordinates, and the strict test leaves
  // out the right edge.
  if (isEnabled() && !Inside(mapFromGlobal(QCursor::pos()), true)) SetState(0);
}

void TCtlBaseGraphicButton::StopTimer(uint16_t& id) {
  // An id of 0 means no timer, and the reset makes a second call do nothing.
  if (id == 0) return;
  CtlApplication().RemoveTimer(id);
  id = 0;
}

void TCtlBaseGraphicButton::RepeatTick() {
  // The first tick comes after the repeating delay and switches the timer to the repeating
  // interval. With 500 and 100, clicks fall at the press and then at about 500, 600, 700 ms. The
  // ticks click only while the pointer is over the button.
  if (TCtlTimerItem* item = CtlApplication().GetTimer(repeatTimerId_)) item->SetInterval(repeatingInterval_);
  if (mouseInControl_) Click();
}

// The base test is the widget's rectangle; `strict` is ignored here.
bool TCtlBaseGraphicButton::Inside(QPoint p, bool) const { return rect().contains(p); }

void TCtlBaseGraphicButton::SetMouseInControl(bool value) {
  if (value == mouseInControl_) return;
  mouseInControl_ = value;
  MouseInControlChanged();
}

void TCtlBaseGraphicButton::MouseEnter() {
  // Buttons that test their shape skip these enter and leave steps.
  if (shapeHitTest_) return;
  TCtlBaseControl::MouseEnter();
  if (hotTrack_ && isEnabled() && state_ == 0) SetState(2);
}

void TCtlBaseGraphicButton::MouseExit() {
  if (shapeHitTest_) return;
  TCtlBaseControl::MouseExit();
  // Leaving restores the state recorded on going hot, e.g. 3 for a latched button.
  if (state_ == 2) SetState(previousState_);
  SetMouseInControl(false);
  if (hideHint_) QToolTip::hideText();
}

void TCtlBaseGraphicButton::enterEvent(QEnterEvent* e) {
  TCtlBaseControl::enterEvent(e);
  if (!shapeHitTest_) SetMouseInControl(true);
}

void TCtlBaseGraphicButton::MouseDown(QPoint p) {
  // Handlers run from here may delete the button. The guard lets the code stop before it touches a
  // deleted object.
  QPointer<TCtlBaseGraphicButton> self(this);
  if (dropDownMenu_) {
    // A press while the menu is marked open only makes the button hot.
    if (state_ == 6) {
      SetState(2);
      return;
    }
    // Without an arrow part any press opens the menu. With one, only presses on the arrow part
    // open it. For example, at width 35 and an arrow part of 13, that means x of 22 or more.
    if (!ShowComboPart() || p.x() >= width() - ArrowPartWidth()) {
      const uint8_t before = state_;
      DropDown();
      // The state from before the menu replaces the hot state that DropDown leaves.
      if (self) SetState(before);
      return;
    }
  }
  mouseIsDown_ = true;
  // A hot group button that was latched goes back down on a press instead of being pushed.
  if (state_ == 2 && groupIndex_ != 0 && previousState_ == 3) {
    SetState(3);
    return;
  }
  uint8_t state = state_;
  if (!pressed_) {
    // An unlatched button shows pushed. A latched one keeps its state until the release.
    state = 4;
    if (repeatedClick_) {
      // A repeating button clicks at once, and the click may delete it. Its repeat timer then
      // waits the repeating delay.
      Click();
      if (!self) return;
      StopTimer(repeatTimerId_);
      repeatTimerId_ = CtlApplication().AddTimer(repeatingDelay_, [this](TCtlTimerPool*) { RepeatTick(); });
    }
  }
  SetState(state);
}

void TCtlBaseGraphicButton::MouseUp(QPoint p) {
  // A release counts only after a press that MouseDown recorded.
  if (!mouseIsDown_) return;
  mouseIsDown_ = false;
  StopTimer(repeatTimerId_);
  const bool inside = Inside(p, true);
  // The disabled states are kept; any other state starts from up.
  uint8_t state = state_ == 1 || state_ == 7 ? state_ : 0;
  bool stateSetByToggle = false;
  if (groupIndex_ == 0) {
    // An ungrouped button released over itself becomes hot when it tracks hovering.
    if (inside && hotTrack_) state = 2;
  } else if (!inside) {
    // Released away from the button, a group button stays down if latched and otherwise goes up.
    if (pressed_) state = 3;
  } else {
    if (state_ == 3 && !allowAllUp_) return; // down and latched: no change, no click
    SetPressed(!pressed_);
    state = pressed_ ? 3 : 0;
    // SetPressed has already set state 3 or 0. Without hot tracking, the short path below needs no
    // second SetState.
    stateSetByToggle = !hotTrack_;
  }
  // A release away from the button never clicks.
  if (!inside) {
    SetState(state, true);
    return;
  }
  // With fewer than three images and no grey mode the glyph does not differ when hot, so the state
  // is set before the click.
  if (glyph_.NumGlyphs() < 3 && !glyph_.GreyUntilHot()) {
    if (!stateSetByToggle) SetState(state, true);
    if (!repeatedClick_) Click();
    return;
  }
  // A repeating button clicked on the press already.
  QPointer<TCtlBaseGraphicButton> self(this);
  if (!repeatedClick_) Click();
  if (!self) return;
  // The pointer is checked again after the click. An up state becomes hot while the pointer is
  // still over the button, so a grey-until-hot glyph shows in colour.
  const bool over = Inside(mapFromGlobal(QCursor::pos()), true);
  SetState(over && state == 0 ? 2 : state, true);
}

void TCtlBaseGraphicButton::mousePressEvent(QMouseEvent* e) {
  // Only the left button of an enabled button starts a press.
  if (e->button() == Qt::LeftButton && isEnabled()) MouseDown(e->position().toPoint());
}

void TCtlBaseGraphicButton::mouseDoubleClickEvent(QMouseEvent* e) {
  QPointer<TCtlBaseGraphicButton> self(this);
  mousePressEvent(e);
  // A double click is handled as a press. OnDblClick then fires only for a button that is latched
  // afterwards.
  if (self && e->button() == Qt::LeftButton && pressed_ && OnDblClick) OnDblClick(this);
}

void TCtlBaseGraphicButton::mouseMoveEvent(QMouseEvent* e) {
  // Moves are ignored while the menu is open or the button is disabled.
  if (state_ == 6 || !isEnabled()) return;
  const bool inside = Inside(e->position().toPoint(), false);
  if (mouseIsDown_) {
    // While dragging, the inside shows down or pushed. Moving out sets up for ungrouped or pushed
    // buttons, and a latched group button stays down.
    if (inside)
      SetState(pressed_ ? 3 : 4);
    else if (groupIndex_ == 0 || state_ == 4)
      SetState(0);
  }
  // A move over the button stands in for an enter event that did not arrive.
  if (inside && !mouseInControl_) MouseEnter();
  SetMouseInControl(inside);
}

void TCtlBaseGraphicButton::mouseReleaseEvent(QMouseEvent* e) {
  // The release that closes an open menu is not handled as a release.
  if (e->button() == Qt::LeftButton && state_ != 6) MouseUp(e->position().toPoint());
}

void TCtlBaseGraphicButton::DropDown() {
  // An open menu is not opened a second time.
  if (!dropDownMenu_ || state_ == 6) return;
  QPointer<TCtlBaseGraphicButton> self(this);
  SetState(6);
  if (OnDropDown) OnDropDown(this);
  if (!self || !dropDownMenu_) return;
  // The menu opens at the bottom-left corner, moved right by the indent, or at the top-right
  // corner, moved down by it.
  const QPoint at = dropDownRight_ ? mapToGlobal(QPoint(width(), dropDownIndent_))
                                   : mapToGlobal(QPoint(dropDownIndent_, height()));
  // The click that closes the menu is not passed on to the button.
  dropDownMenu_->setAttribute(Qt::WA_NoMouseReplay);
  // exec blocks until the menu closes, so the button may be gone afterwards.
  dropDownMenu_->exec(at);
  if (!self) return;
  // The release went to the menu, so the press is forgotten here.
  mouseIsDown_ = false;
  SetState(2);
}

void TCtlBaseGraphicButton::Accelerator() {
  QPointer<TCtlBaseGraphicButton> self(this);
  if (dropDownMenu_) {
    // The mnemonic opens the menu, or makes the button hot when the menu is marked open.
    if (state_ == 6)
      SetState(2);
    else
      DropDown();
    return;
  }
  if (groupIndex_ != 0) {
    // A latched group button that can't go up ignores the key. It clicks only when the key latches
    // it.
    if (pressed_ && !allowAllUp_) return;
    SetPressed(!pressed_);
    if (pressed_) {
      SetState(3);
      Click();
    } else {
      SetState(0);
    }
    return;
  }
  // The hot state is shown and painted at once. It goes back to up unless the pointer is over the
  // button.
  SetState(2);
  Click();
  if (!self) return;
  repaint();
  if (!Inside(mapFromGlobal(QCursor::pos()), true)) SetState(0);
}

bool TCtlBaseGraphicButton::event(QEvent* e) {
  // This button's own shortcut is always consumed, even when it is disabled or hidden.
  if (e->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(e)->shortcutId() == shortcutId_) {
    if (isEnabled() && isVisible() && (!parentWidget() || parentWidget()->isEnabled())) Accelerator();
    return true;
  }
  return TCtlBaseControl::event(e);
}

void TCtlBaseGraphicButton::changeEvent(QEvent* e) {
  TCtlBaseControl::changeEvent(e);
  switch (e->type()) {
  case QEvent::EnabledChange:
    // The state follows the enabled flag and keeps latching: 3 or 7 when down, 0 or 1 when up.
    SetState(isEnabled() ? (pressed_ ? 3 : 0) : (pressed_ ? 7 : 1));
    break;
  case QEvent::FontChange:
    // A font that can't be drawn at an angle resets the angle to 0.
    if (fontFx_.Angle() != 0 && !CtlFontIsTrueType(CtlCanvasFont(*this, FontColor()))) fontFx_.SetAngle(0);
    update();
    break;
  case QEvent::PaletteChange:
    // The glyph was drawn from the action's icon in the colours of the desktop before.
    if (action_) TakeAction();
    break;
  default:
    break;
  }
}

// ---- Faces

TCtlCustomSpeedButton::TCtlCustomSpeedButton(QWidget* parent) : TCtlBaseGraphicButton(parent) {
  // Speed buttons track hovering, test their rectangle, and get moves without a pressed button.
  SetHotTrack(true);
  SetShapeHitTest(false);
  setMouseTracking(true);
  resize(23, 22);
}

void TCtlCustomSpeedButton::SetStyle(TCtlUserButtonStyle value) {
  if (value == style_) return;
  style_ = value;
  // Three styles show grey glyphs until hot, and the two explorer styles let the parent show
  // through.
  SetGreyGlyphs(value == ubsFlatUnColored || value == ubsNavigator || value == ubsExplorer);
  SetTransparentLook(value == ubsExplorer || value == ubsExplorerColored);
  update();
}

int TCtlCustomSpeedButton::FrameWidth() const {
  switch (style_) {
  case ubsWin31:
    return 3;
  case ubsAutoDetect: // the new look
  case ubsWin40:
  case ubsDelphi:
  case ubsDelphiFlat:
  case ubsNavigator:
  case ubsIntegrated:
    return 2;
  default:
    return 1;
  }
}

// The edges count as inside, the right one only while the button is not let go.
bool TCtlCustomSpeedButton::Inside(QPoint p, bool strict) const {
  // The bottom edge always counts as inside. For width 23, x = 23 counts only in the non-strict
  // test.
  return p.x() >= 0 && (strict ? p.x() < width() : p.x() <= width()) && p.y() >= 0 && p.y() <= height();
}

void TCtlCustomSpeedButton::MouseInControlChanged() {
  // Only the flat faces change with hovering, so only they repaint.
  if (style_ == ubsDelphiFlat || style_ == ubsFlat || style_ == ubsFlatUnColored || style_ == ubsNavigator)
    update();
}

void TCtlCustomSpeedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TCanvas canvas(painter);
  const uint8_t state = State();
  // A disabled button that is down shows it as when enabled where the sunken edge
  // alone would not, its glyph too: the disabled grey is lost on the checkered face.
  const uint8_t faceState = state == 7 && DarkFace(Color()) ? 3 : state;
  const bool combo = ShowComboPart();
  TRect face{0, 0, width(), height()};
  if (combo) {
    const TRect arrow{face.Right - ArrowPartWidth(), 0, face.Right, face.Bottom};
    face.Right = arrow.Left;
    // With an arrow part, the main face looks hot while the menu is open and the arrow part looks
    // hot while the button is pushed.
    CtlDrawButtonFace(canvas, MouseInControl(), face, Color(), 0x05, state == 6 ? 2 : faceState, style_);
    CtlDrawButtonFace(canvas, MouseInControl(), arrow, Color(), 0x05, state == 4 ? 2 : faceState, style_);
    // The 3-pixel arrow is centred in the part, e.g. 4 pixels in from its left for a width of 12.
    CtlDrawArrow(canvas, arrow.Left + (DropdownComboWidth() - 3) / 2, (height() - 3) / 2, isEnabled(), true,
                 clBlack, 3);
  } else {
    CtlDrawButtonFace(canvas, MouseInControl(), face, Color(), 0x05, faceState, style_);
  }

  // Glyph and caption are inset by the frame. Down, pushed, and open without an arrow part, they
  // shift one pixel right and down.
  TRect content = face.Inflated(-FrameWidth());
  if (state == 3 || state == 4 || (state == 6 && !combo)) {
    content = {content.Left + 1, content.Top + 1, content.Right + 1, content.Bottom + 1};
  }
  // The enter colour is used for states 2 to 6 only while both hot tracking and the colour change
  // are on.
  const bool entered = EnterColorChange() && HotTrack() && state >= 2 && state <= 6;
  canvas.Font = CtlCanvasFont(*this, entered ? EnterColor() : FontColor());
  canvas.Brush.Style = bsClear;
  TColor transparentColor = clNone;
  // The image follows the face state, so a disabled, down button on a dark face shows its down
  // image.
  const QImage image = StateImage(faceState, transparentColor);
  CtlDrawGlyphAndText(canvas, MultiLine() ? 0 : DT_SINGLELINE, isEnabled() ? 0x02 : 0, true, true,
                      ButtonLayout(), image.isNull() ? nullptr : &image, nullptr, transparentColor, &FontFx(),
                      Caption(), content);
}

TCtlOfficeButton::TCtlOfficeButton(QWidget* parent) : TCtlCustomSpeedButton(parent) {
  SetStyle(ubsFlat);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// ---- Built-in glyphs: a dialog ellipsis, a document and a folder.

void LoadBuiltinGlyph(QImage& bitmap, int k) {
  constexpr int kW = 13, kH = 14, kParts = 3;
  // Only parts 1 to 3 exist; any other k empties the bitmap.
  if (k < 1 || k > kParts) {
    bitmap = QImage();
    return;
  }
  QImage strip(kW * kParts, kH, QImage::Format_RGB32);
  strip.fill(ToQColor(clOlive));
  {
    QPainter painter(&strip);
    TCanvas canvas(painter);
    canvas.Pen = {clBlack, 1, psSolid, pmCopy};
    canvas.Brush = {clBlack, bsSolid};
    for (int i = 0; i < 3; ++i) // the ellipsis
      canvas.FillRect({2 + 4 * i, 10, 4 + 4 * i, 12});
    const int doc = kW; // a page with a folded corner
    canvas.Brush.Color = clWhite;
    canvas.Polygon({{doc + 2, 1}, {doc + 8, 1}, {doc + 11, 4}, {doc + 11, 13}, {doc + 2, 13}});
    canvas.Polyline({{doc + 8, 1}, {doc + 8, 4}, {doc + 11, 4}});
    const int folder = 2 * kW; // an open folder
    canvas.Brush.Color = clYellow;
    canvas.Polygon({{folder + 1, 3},
                    {folder + 5, 3},
                    {folder + 6, 4},
                    {folder + 11, 4},
                    {folder + 11, 12},
                    {folder + 1, 12}});
    canvas.Brush.Color = RGB(255, 255, 160);
    canvas.Polygon({{folder + 1, 12}, {folder + 3, 7}, {folder + 12, 7}, {folder + 11, 12}});
  }
  // Part k starts at (k - 1) * 13. For example, k = 2 gives the document at x = 13.
  bitmap = strip.copy((k - 1) * kW, 0, kW, kH);
}
