// The bases of the library's visible controls (image-list link, mouse enter and
// exit, transparency, flat border, bevels) and the labels built on them.
#pragma once

#include "controls/ctlcontainers.h"
#include "controls/ctlgraphics.h"
#include "controls/ctltypes.h"
#include "platform/canvas.h"
#include "platform/color.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

using TCtlNotifyEvent = std::function<void(QWidget* sender)>;
// Flags: 2 the position changed, 1 the size changed.
using TCtlBoundsChangedEvent = std::function<void(QWidget* sender, uint8_t flags)>;

// The font a control paints with: its widget font in its font colour.
TFont CtlCanvasFont(const QWidget& control, TColor color);

// What a control shows of an image list: list `ListIndex`, image `ImageIndex`.
// A list that is destroyed is forgotten.
class TCtlImageClient {
public:
  virtual ~TCtlImageClient() = default;
  TCtlImageClient();
  TCtlImageClient(const TCtlImageClient&) = delete;
  TCtlImageClient& operator=(const TCtlImageClient&) = delete;

  TCtlCustomImageList* ImageList() const;
  void SetImageList(TCtlCustomImageList* list);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value); // negative and unchanged values are ignored
  int ListIndex() const { return listIndex_; }
  void SetListIndex(int value);

protected:
  // The image to show changed; called only while a list is set.
  virtual void ImageChange() = 0;

private:
  void Changed();
  TCtlChangeLink link_;
  int imageIndex_ = 0;
  int listIndex_ = 0;
};

// ---- Windowed bases

class TCtlCustomControl : public QWidget, public TCtlImageClient {
public:
  explicit TCtlCustomControl(QWidget* parent = nullptr);

  // Transparent: no background of its own, the parent shows through.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  // Flat: the border shows only while hovered or focused.
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  bool MouseOver() const { return mouseOver_; }
  bool Focused() const { return focused_; }
  // The size the control is made with, so that a layout gives it room.
  QSize sizeHint() const override { return {100, 40}; }

  TCtlNotifyEvent OnMouseEnter, OnMouseExit;
  // After a focus change has completed.
  TCtlNotifyEvent OnAfterEnter, OnAfterExit;

protected:
  // Paints the contents over the background; the flat border follows.
  virtual void Paint(TCanvas& canvas);
  bool Hot() const { return mouseOver_ || focused_; }
  void ImageChange() override { update(); }

  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

private:
  void PaintFlatBorder(TCanvas& canvas);

  bool transparent_ = false;
  bool flat_ = false;
  bool ctl3D_ = true;
  bool mouseOver_ = false;
  bool focused_ = false;
  TColor color_ = clWindow;
};

class TCtlCustomPanel : public TCtlCustomControl {
public:
  explicit TCtlCustomPanel(QWidget* parent = nullptr);
};

// A panel framed by its bevel; child layouts keep inside the bevel.
class TCtlCustomBevelPanel : public TCtlCustomPanel {
public:
  explicit TCtlCustomBevelPanel(QWidget* parent = nullptr);
  TCtlBevel& Bevel() { return bevel_; }

protected:
  void Paint(TCanvas& canvas) override;

private:
  void BevelChanged();
  TCtlBevel bevel_;
};

// ---- Bases without a window of their own on the original platform

class TCtlBaseControl : public QWidget, public TCtlImageClient {
public:
  explicit TCtlBaseControl(QWidget* parent = nullptr);

  TColor Color() const { return color_; }
  void SetColor(TColor value);
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor value);

  TCtlNotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseExit;
  TCtlBoundsChangedEvent OnBoundsChanged;

protected:
  virtual void MouseEnter();
  virtual void MouseExit();
  void ImageChange() override { update(); }

  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  void BoundsChanged();
  TColor color_ = clBtnFace;
  TColor fontColor_ = clWindowText;
  QRect bounds_;
};

class TCtlBaseGraphicControl : public TCtlBaseControl {
public:
  explicit TCtlBaseGraphicControl(QWidget* parent = nullptr);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  QSize sizeHint() const override { return {30, 30}; }

protected:
  virtual void Paint(TCanvas& canvas) = 0;
  void paintEvent(QPaintEvent* e) override;

private:
  bool transparent_ = true;
};

class TCtlGraphicControl : public TCtlBaseGraphicControl {
public:
  explicit TCtlGraphicControl(QWidget* parent = nullptr);
  TCtlBevel& Bevel() { return bevel_; }

protected:
  void Paint(TCanvas& canvas) override;

private:
  TCtlBevel bevel_;
};

// ---- Labels

// Members of the set TCtlLabelOptions (bit n for the member of value n).
enum TCtlLabelOption : uint8_t { loPathEllipsis = 0, loEndEllipsis = 1, loEditControl = 2 };
using TCtlLabelOptions = uint8_t;
constexpr TCtlLabelOptions CtlLabelOption(TCtlLabelOption option) { return TCtlLabelOptions(1u << option); }

class TCtlBaseLabel : public TCtlBaseGraphicControl {
public:
  explicit TCtlBaseLabel(QWidget* parent = nullptr);

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);
  // "&x" underlines x and, with a FocusControl, focuses it.
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool value);
  TCtlAlignment Alignment() const { return alignment_; }
  void SetAlignment(TCtlAlignment value);
  QWidget* FocusControl() const { return focusControl_; }
  void SetFocusControl(QWidget* control) { focusControl_ = control; }
  TCtlLabelOptions Options() const { return options_; }
  void SetOptions(TCtlLabelOptions value);

protected:
  // Fits the bounds to the text when AutoSize is on.
  virtual void AdjustBounds() = 0;
  // The text format of the caption (DT_ flags).
  uint32_t TextFormat() const;
  bool event(QEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  void UpdateAccelerator();
  QString caption_;
  bool showAccelChar_ = true;
  bool autoSize_ = true;
  bool multiLine_ = false;
  TCtlAlignment alignment_ = agTopLeft;
  QPointer<QWidget> focusControl_;
  TCtlLabelOptions options_ = 0;
  int shortcutId_ = 0;
};

class TCtlCustomSimpleLabel : public TCtlBaseLabel {
public:
  explicit TCtlCustomSimpleLabel(QWidget* parent = nullptr);
  TCtl3DCaption& Font3D() { return font3D_; }
  // With AutoSize the size of the text.
  QSize sizeHint() const override;

protected:
  void AdjustBounds() override;
  void Paint(TCanvas& canvas) override;

private:
  TCtl3DCaption font3D_;
  QSize textSize_;
  bool painting_ = false;
};

enum TCtlJumpModes : uint8_t { jmInternet = 0, jmApplication = 1, jmNone = 2, jmCustom = 3 };

// Opens a document, address or program as the desktop does; false when it failed.
using TCtlShellOpenFn = std::function<bool(const QString& target)>;
// Replaces the opener (tests); an empty function restores the desktop's. Returns the old one.
TCtlShellOpenFn SetCtlShellOpenHandler(TCtlShellOpenFn handler);

// A label that can act as a link: with a jump mode other than jmNone a click opens
// `Jump` (or the caption) through the desktop.
class TCtlSimpleLabel final : public TCtlCustomSimpleLabel {
public:
  explicit TCtlSimpleLabel(QWidget* parent = nullptr);

  const QString& Jump() const { return jump_; }
  void SetJump(const QString& value) { jump_ = value; }
  TCtlJumpModes JumpMode() const { return jumpMode_; }
  void SetJumpMode(TCtlJumpModes value);
  TColor ActiveColor() const { return activeColor_; }
  void SetActiveColor(TColor value) { activeColor_ = value; }
  TColor InActiveColor() const { return inActiveColor_; }
  void SetInActiveColor(TColor value);
  bool JumpUnderline() const { return jumpUnderline_; }
  void SetJumpUnderline(bool value);
  int Clicks() const { return clicks_; }

protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
  bool Jumping() const { return jumpMode_ != jmNone; }
  void ApplyJumpLook();
  void Click();

  QString jump_;
  TCtlJumpModes jumpMode_ = jmNone;
  TColor activeColor_ = clPurple;
  TColor inActiveColor_ = clBlue;
  bool jumpUnderline_ = true;
  bool pressed_ = false;
  int clicks_ = 0;
};
