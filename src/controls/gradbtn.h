// The gradient button: a self-drawn push button with a colour gradient in one of
// six layouts, a bevelled frame and a relief caption; plain or latching.
#pragma once

#include "platform/color.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

// Front-panel records store these as numbers: keep the order.
enum TGradientStyle : uint8_t {
  gsHorizontal,
  gsVertical,
  gsElliptic,
  gsRectangle,
  gsVertCenter,
  gsHorizCenter
};
enum TTextStyle : uint8_t { tsNormal, tsRaised, tsInset };
enum TShadeType : uint8_t { stLight, stHeavy };
enum TJustification : uint8_t { jLeft, jCenter, jRight };

class TGradBtn final : public QWidget {
public:
  using TNotifyEvent = std::function<void(TGradBtn* sender)>;
  using TMouseEvent = std::function<void(TGradBtn* sender, Qt::MouseButton button,
                                         Qt::KeyboardModifiers shift, int x, int y)>;

  explicit TGradBtn(QWidget* parent = nullptr);
  // The size the button is made with, so that a layout gives it room.
  QSize sizeHint() const override { return {75, 25}; }

  TColor DisabledColor() const { return disabledColor_; }
  void SetDisabledColor(TColor value);
  TColor BtnHiliteClr() const { return btnHiliteClr_; }
  void SetBtnHiliteClr(TColor value);
  TColor BtnShadowClr() const { return btnShadowClr_; }
  void SetBtnShadowClr(TColor value);
  int BtnFrameSize() const { return btnFrameSize_; }
  void SetBtnFrameSize(int value); // ignored unless it fits: at most Width div 2 - 5 and Height div 2 - 5
  TColor TxtHiliteClr() const { return txtHiliteClr_; }
  void SetTxtHiliteClr(TColor value);
  TColor TxtShadowClr() const { return txtShadowClr_; }
  void SetTxtShadowClr(TColor value);
  TColor BeginColor() const { return beginColor_; }
  void SetBeginColor(TColor value);
  TColor EndColor() const { return endColor_; }
  void SetEndColor(TColor value);
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor value);
  TGradientStyle GradientStyle() const { return gradientStyle_; }
  void SetGradientStyle(TGradientStyle value);
  TTextStyle TextStyle() const { return textStyle_; }
  void SetTextStyle(TTextStyle value);
  TShadeType TextShadeType() const { return textShadeType_; }
  void SetTextShadeType(TShadeType value);
  TJustification Justification() const { return justification_; }
  void SetJustification(TJustification value);
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);
  // The caption as shown: "&x" gives "x" (x underlined), "&&" gives "&".
  QString DisplayCaption() const;

  // Exchange BeginColor and EndColor while the button is down.
  bool SwapColors() const { return swapColors_; }
  void SetSwapColors(bool value) { swapColors_ = value; }
  bool ShowFocus() const { return showFocus_; }
  void SetShowFocus(bool value) { showFocus_ = value; }
  // Latching: every left press toggles, and there is no click.
  bool BisteKnopf() const { return bisteKnopf_; }
  void SetBisteKnopf(bool value) { bisteKnopf_ = value; }
  // Up (true) or down; a host may show the button down or up through it.
  bool Released() const { return released_; }
  void SetReleased(bool value);

  TNotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave;
  TMouseEvent OnMouseDown, OnMouseUp;

protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  void StoreAndRepaint(TColor& field, TColor value);
  TColor StepColor(int64_t i, int64_t n) const;
  void Press();
  void Release();
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  bool Click();
  void KeyClick();
  void SetMouseInside(bool inside);

  TColor disabledColor_ = clGrayText;
  TColor btnHiliteClr_ = clBtnHighlight;
  TColor btnShadowClr_ = clBtnShadow;
  int btnFrameSize_ = 1;
  TColor txtHiliteClr_ = clBtnHighlight;
  TColor txtShadowClr_ = clBtnShadow;
  TColor beginColor_ = clNavy;
  TColor endColor_ = clAqua;
  TColor fontColor_ = clBlack;
  bool swapColors_ = true;
  bool showFocus_ = false;
  TGradientStyle gradientStyle_ = gsVertCenter;
  TTextStyle textStyle_ = tsRaised;
  TShadeType textShadeType_ = stLight;
  TJustification justification_ = jCenter;
  QString caption_;
  int shortcutId_ = 0;
  bool bisteKnopf_ = false;
  bool released_ = true;
  bool clickReleased_ = false; // the click of this press already brought the button up
  bool clickArmed_ = false;    // a left press began here: its release inside is a click
  bool leftDown_ = false;      // the left button is held on this control
  bool mouseInside_ = false;
};
