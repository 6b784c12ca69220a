// The speed button of the tool bars and of the browse edits: flat or framed faces,
// latching groups, glyph strips sliced into state images, repeat click, hot
// tracking and a drop-down menu.
#pragma once

#include "controls/ctlcontrols.h"
#include "controls/ctlgraphics.h"
#include "controls/ctltypes.h"
#include "platform/color.h"

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>

class QAction;

class TCtlGlyphList;

// A button's picture and the state images cut from it. The images live in the
// shared glyph strip of their size; the holder keeps one strip index per state.
class TCtlGlyph final : public TCtlObject {
public:
  TCtlGlyph() = default;
  ~TCtlGlyph() override;

  const QImage& Bitmap() const { return bitmap_; }
  // Copies the picture; a width that is k times the height (k below 6) gives k images.
  void SetBitmap(const QImage& bitmap);
  TColor TransparentColor() const { return transparentColor_; }
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int value); // 0 and unchanged values are ignored
  // The first image shows grey until the button is hot.
  bool GreyUntilHot() const { return greyUntilHot_; }
  void SetGreyUntilHot(bool value);

  // The image for a button state (0 .. 7); null without a picture.
  QImage Image(uint8_t state);

private:
  void Forget();
  QImage Part(int index) const;

  QImage bitmap_;
  TColor transparentColor_ = clNone;
  int numGlyphs_ = 1;
  bool greyUntilHot_ = false;
  TCtlGlyphList* list_ = nullptr;
  std::array<int, 8> slots_ = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// Pressed and group logic, states, glyph, layout, drop-down menu, repeat click.
// States: 0 up, 1 disabled, 2 hot, 3 down (latched), 4 pushed, 6 menu open,
// 7 disabled and down.
class TCtlBaseGraphicButton : public TCtlBaseControl {
public:
  explicit TCtlBaseGraphicButton(QWidget* parent = nullptr);
  ~TCtlBaseGraphicButton() override;
  QSize sizeHint() const override { return {25 + ComboWidth(), 25}; }

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);
  // A pressed group button may be released by a click. Shared by the whole group.
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool value);
  // 0: the button never latches.
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value);
  bool Pressed() const { return pressed_; }
  void SetPressed(bool value);

  const QImage& Glyph() const { return glyph_.Bitmap(); }
  void SetGlyph(const QImage& bitmap); // also unlinks the image list
  int NumGlyphs() const { return glyph_.NumGlyphs(); }
  void SetNumGlyphs(int value) { glyph_.SetNumGlyphs(value); }
  TCtlButtonLayout& ButtonLayout() { return layout_; }
  TCtlFxCaption& FontFx() { return fontFx_; }

  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool value) { hotTrack_ = value; }
  bool RepeatedClick() const { return repeatedClick_; }
  void SetRepeatedClick(bool value);
  uint16_t RepeatingDelay() const { return repeatingDelay_; }
  void SetRepeatingDelay(uint16_t value) { repeatingDelay_ = value; }
  uint16_t RepeatingInterval() const { return repeatingInterval_; }
  void SetRepeatingInterval(uint16_t value);
  bool HideHint() const { return hideHint_; }
  void SetHideHint(bool value) { hideHint_ = value; }
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool value);
  TColor EnterColor() const { return enterColor_; }
  void SetEnterColor(TColor value);
  bool EnterColorChange() const { return enterColorChange_; }
  void SetEnterColorChange(bool value);

  QMenu* DropDownMenu() const;
  void SetDropDownMenu(QMenu* menu); // a menu that is destroyed is forgotten
  bool DropDownCombo() const { return dropDownCombo_; }
  void SetDropDownCombo(bool value);
  int DropdownComboWidth() const { return dropdownComboWidth_; }
  void SetDropdownComboWidth(int value);
  int DropDownIndent() const { return dropDownIndent_; }
  void SetDropDownIndent(int value);
  bool DropDownRight() const { return dropDownRight_; }
  void SetDropDownRight(bool value);
  bool ShowComboPart() const { return dropDownMenu_ && dropDownCombo_; }
  TCtlNotifyEvent OnDropDown;

  // The action's enabled state, hint and icon (drawn on fuchsia) become the
  // button's; a click triggers it.
  void SetAction(QAction* action);

  uint8_t State() const { return state_; }
  uint8_t PreviousState() const { return previousState_; }
  bool MouseInControl() const { return mouseInControl_; }

  void Click();
  // Opens the drop-down menu below the button (or at its right edge) and waits for it.
  void DropDown();

protected:
  // The arrow part's width while the button has one.
  int ComboWidth() const { return dropDownCombo_ ? dropdownComboWidth_ : 0; }
  // The one place where the state changes, with repaint and the leave check.
  void SetState(uint8_t state, bool fromRelease = false);
  // Whether the point counts as over the button; `strict` excludes the right edge.
  virtual bool Inside(QPoint p, bool strict) const;
  // The frame width of the face, by which glyph and caption are inset.
  virtual int FrameWidth() const = 0;
  void SetGreyGlyphs(bool value) { glyph_.SetGreyUntilHot(value); }
  void SetShapeHitTest(bool value) { shapeHitTest_ = value; }
  // The parent shows through where the face leaves it.
  void SetTransparentLook(bool value) { setAttribute(Qt::WA_OpaquePaintEvent, !value); }
  // The image to show in a state and its transparent colour; from the image list
  // when one is linked.
  QImage StateImage(uint8_t state, TColor& transparentColor);
  int ArrowPartWidth() const { return dropdownComboWidth_ + (FrameWidth() > 1 ? 1 : 0); }

  void MouseEnter() override;
  void MouseExit() override;
  void ImageChange() override { update(); }
  virtual void MouseInControlChanged() {}

  bool event(QEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;

private:
  void BroadcastGroup();
  void ButtonPressed(int group, TCtlBaseGraphicButton* sender);
  void MouseDown(QPoint p);
  void MouseUp(QPoint p);
  void SetMouseInControl(bool value);
  void StartLeaveCheck();
  void StopTimer(uint16_t& id);
  void LeaveCheckTick();
  void RepeatTick();
  void Accelerator();
  bool InactiveForm() const;
  void UpdateShortcut();
  // The action's state, hint and icon, drawn for the face in the palette of the moment.
  void TakeAction();

  QString caption_;
  TCtlGlyph glyph_;
  TCtlButtonLayout layout_;
  TCtlFxCaption fontFx_;
  QPointer<QMenu> dropDownMenu_;
  QPointer<QAction> action_;
  bool allowAllUp_ = false;
  bool hotTrack_ = false;
  bool shapeHitTest_ = true;
  bool repeatedClick_ = false;
  uint16_t repeatingDelay_ = 500;
  uint16_t repeatingInterval_ = 100;
  bool dropDownCombo_ = false;
  int dropdownComboWidth_ = 12;
  bool hideHint_ = true;
  int dropDownIndent_ = 0;
  bool dropDownRight_ = false;
  TColor enterColor_ = clCaptionText;
  bool enterColorChange_ = false;
  int groupIndex_ = 0;
  bool mouseInControl_ = false;
  bool multiLine_ = false;
  bool pressed_ = false;
  bool mouseIsDown_ = false;
  uint16_t leaveTimerId_ = 0;
  uint16_t repeatTimerId_ = 0;
  uint8_t state_ = 0;
  uint8_t previousState_ = 0;
  int shortcutId_ = 0;
};

// The face drawn in one of the library's button styles.
class TCtlCustomSpeedButton : public TCtlBaseGraphicButton {
public:
  explicit TCtlCustomSpeedButton(QWidget* parent = nullptr);

  TCtlUserButtonStyle Style() const { return style_; }
  void SetStyle(TCtlUserButtonStyle value);
  QSize sizeHint() const override { return {23 + ComboWidth(), 22}; }

protected:
  int FrameWidth() const override;
  bool Inside(QPoint p, bool strict) const override;
  void MouseInControlChanged() override;
  void paintEvent(QPaintEvent* e) override;

private:
  TCtlUserButtonStyle style_ = ubsAutoDetect;
};

class TCtlSpeedButton final : public TCtlCustomSpeedButton {
public:
  explicit TCtlSpeedButton(QWidget* parent = nullptr) : TCtlCustomSpeedButton(parent) {}
};

// A flat speed button that lets its parent show through.
class TCtlOfficeButton final : public TCtlCustomSpeedButton {
public:
  explicit TCtlOfficeButton(QWidget* parent = nullptr);
};

// Loads the library's strip of built-in button glyphs (13 x 14 each) and keeps
// part k (from 1, the left one) in `bitmap`; a part beyond the strip gives an empty bitmap.
void LoadBuiltinGlyph(QImage& bitmap, int k);
