// The colour combo box of the switch and lamp dialogs: a drop-down list of colours
// shown as swatches, names or both, on the library's combo box with its flat look
// and its history of recently picked entries; beside it the fill control.
#pragma once

#include "controls/ctlcontrols.h"
#include "controls/ctlfill.h"
#include "platform/canvas.h"
#include "platform/color.h"

#include <QComboBox>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <functional>

class QColorDialog;

// The library's combo box: a flat frame while idle, a settable drop-down width, an
// optional history of picked entries at the top of the list, and a control that
// takes the focus after a pick.
class TCtlCustomComboBox : public QComboBox {
public:
  using TNotifyEvent = std::function<void(TCtlCustomComboBox* sender)>;

  explicit TCtlCustomComboBox(QWidget* parent = nullptr);

  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  int DropDownWidth() const { return dropDownWidth_; }
  void SetDropDownWidth(int value); // 0: as wide as the combo
  QWidget* FocusControl() const { return focusControl_; }
  void SetFocusControl(QWidget* value) { focusControl_ = value; }
  bool History() const { return history_; }
  void SetHistory(bool value); // off deletes the history entries
  int HistoryMax() const { return historyMax_; }
  void SetHistoryMax(int value); // lowering it deletes the entries above
  int HistoryCount() const { return historyCount_; }
  bool DroppedDown() const { return droppedDown_; }
  bool MouseOver() const { return mouseOver_; }

  // The widget's font in the font colour.
  TFont Font() const { return CtlCanvasFont(*this, fontColor_); }
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);

  // The text changed: the user picked an item, or code set a value.
  TNotifyEvent OnChange;

  // Item states of DrawItem.
  static constexpr uint32_t odSelected = 1, odFocus = 2, odDisabled = 4;

protected:
  // One item in its rectangle; the closed combo shows the current item the same way.
  virtual void DrawItem(TCanvas& canvas, int index, const TRect& rect, uint32_t state);
  // The height of a list item (History adds 4).
  virtual int ItemHeight() const;
  virtual void FontChanged() {}
  void Change();
  // Empties the list and forgets the history.
  void ClearItems();
  // A character cell of the font, as the platform measures it.
  int FontCharHeight() const;

  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showPopup() override;
  void hidePopup() override;

private:
  friend class TCtlComboItemDelegate;
  void PaintItem(TCanvas& canvas, int index, const TRect& rect, uint32_t state);
  void Picked(int index);
  void DrawFrame(TCanvas& canvas);

  bool droppedDown_ = false;
  bool mouseOver_ = false;
  bool flat_ = false;
  int dropDownWidth_ = 0;
  QPointer<QWidget> focusControl_;
  bool history_ = false;
  int historyMax_ = 5;
  int historyCount_ = 0;
  TColor fontColor_ = clWindowText;
  TColor color_ = clWindow;
};

// Members of the set TCtlColorCBOptions (bit n for the member of value n).
enum TCtlColorCBOption : uint8_t {
  coDefaultColors = 0,
  coSystemColors = 1,
  coCustomColors = 2,
  coAllowAnyColor = 3,
  coAllowDialog = 4
};
using TCtlColorCBOptions = uint8_t;
constexpr TCtlColorCBOptions CtlColorOption(TCtlColorCBOption option) {
  return TCtlColorCBOptions(1u << option);
}

enum TCtlColorCBStyle : uint8_t { csColor = 0, csText = 1, csColorText = 2, csColor3DText = 3 };

class TCtlCustomColorComboBox : public TCtlCustomComboBox {
public:
  using TColorDialogHook = std::function<void(QColorDialog& dialog)>;

  explicit TCtlCustomColorComboBox(QWidget* parent = nullptr);

  // -1 when the text is empty or names no colour.
  TColor SelectedColor() const;
  // Selects the item of the colour's name or "$" number; a colour without an item is
  // added with coAllowAnyColor. An unchanged text changes nothing.
  void SetSelectedColor(TColor value);

  TCtlColorCBOptions Options() const { return options_; }
  void SetOptions(TCtlColorCBOptions value);
  TCtlColorCBStyle DisplayStyle() const { return displayStyle_; }
  void SetDisplayStyle(TCtlColorCBStyle value);
  // "FarbenA=RRGGBB" .. "FarbenP=..." lines, colour numbers in hexadecimal.
  const QStringList& CustomColors() const { return customColors_; }
  void SetCustomColors(const QStringList& value);
  int ItemTextHeight() const { return itemTextHeight_; }

  // Called before and after the colour dialog that a right click opens.
  TColorDialogHook OnBeforeDialog, OnAfterDialog;

protected:
  void DrawItem(TCanvas& canvas, int index, const TRect& rect, uint32_t state) override;
  int ItemHeight() const override;
  void FontChanged() override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void BuildItems();
  void Measure();
  void RunColorDialog();

  int itemTextHeight_ = 0;
  QStringList customColors_;
  TCtlColorCBOptions options_ = CtlColorOption(coDefaultColors) | CtlColorOption(coAllowAnyColor);
  TCtlColorCBStyle displayStyle_ = csColorText;
};

class TCtlColorComboBox final : public TCtlCustomColorComboBox {
public:
  using TCtlCustomColorComboBox::TCtlCustomColorComboBox;
};

// A control that shows a bevel, a fill and a caption over it; with nothing to fill
// it lets its parent show through.
class TCtlFill final : public TCtlBaseGraphicControl {
public:
  explicit TCtlFill(QWidget* parent = nullptr);

  TCtlBevel& Bevel() { return bevel_; }
  TCtlCaption& Caption() { return caption_; }
  // Its list bitmap is the image ImageIndex of strip ListIndex of the ImageList.
  TCtlFillObject& FillObject() { return fill_; }

protected:
  void Paint(TCanvas& canvas) override;
  void ImageChange() override;

private:
  void Changed();

  TCtlBevel bevel_;
  TCtlCaption caption_;
  TCtlFillObject fill_;
};

// The platform's name of a colour ("clRed"), or "$" and eight hexadecimal digits.
QString CtlColorToString(TColor color);
// A colour name, "$" number or decimal number; false when the text names no colour.
bool CtlStringToColor(const QString& text, TColor& color);
