// The integer entry field of the property dialogs: an edit holding a whole number
// (with an optional unit suffix) and a two-part spin button with auto-repeat.
#pragma once

#include <QImage>
#include <QLineEdit>
#include <QString>
#include <cstdint>
#include <functional>

class TCtlSpinButton;

enum TAlignment : uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

using TCtlSpinNotifyEvent = std::function<void(QWidget* sender)>;

// A square button split along its diagonal: pressing the top half steps up, the
// bottom half down; held, it steps again after a pause and then every Interval ms.
class TCtlSpinButton final : public QWidget {
public:
  // Throws EOutOfResources when the library's timer pool has no timer left.
  explicit TCtlSpinButton(QWidget* parent = nullptr);
  ~TCtlSpinButton() override;

  uint16_t Interval() const { return interval_; }
  void SetInterval(uint16_t ms) { interval_ = ms; }
  // 0 released, 1 top half pressed, 2 bottom half pressed, 3 disabled.
  uint8_t State() const { return state_; }

  TCtlSpinNotifyEvent OnTopClick, OnBottomClick;

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  uint8_t HalfAt(QPoint p) const; // 1 top, 2 bottom
  void SetState(uint8_t state);
  void Tick();
  void DrawFaces();

  uint16_t timerId_ = 0;
  QImage faceStrip_;
  uint8_t state_ = 0;
  uint8_t pressedHalf_ = 0;
  bool tracking_ = false;
  uint16_t interval_ = 100;
};

class TCtlCustomSpinEdit : public QLineEdit {
public:
  explicit TCtlCustomSpinEdit(QWidget* parent = nullptr);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  // MinValue = MaxValue means no limits. A limit that would cross the other is
  // ignored, except that MaxValue 0 with MinValue 0 switches the limits off.
  int32_t MinValue() const { return minValue_; }
  void SetMinValue(int32_t value);
  int32_t MaxValue() const { return maxValue_; }
  void SetMaxValue(int32_t value);
  int32_t LineSize() const { return lineSize_; }
  void SetLineSize(int32_t value) { lineSize_ = value; }
  int32_t PageSize() const { return pageSize_; }
  void SetPageSize(int32_t value) { pageSize_ = value; }
  // When false the user cannot type, delete, cut or paste; the steps still work.
  bool EditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool value) { editorEnabled_ = value; }
  const QString& Suffix() const { return suffix_; }
  void SetSuffix(const QString& value);
  uint16_t Interval() const;
  void SetInterval(uint16_t ms);
  TCtlSpinButton& Button() { return *button_; }

  // The value within the limits (unchanged when there are none).
  int32_t CheckValue(int64_t value) const;

  virtual void UpClick();
  virtual void DownClick();
  virtual bool IsValidChar(QChar key) const;

  // Any change of the text, by typing or by the program.
  TCtlSpinNotifyEvent OnChange;

protected:
  // The number the text holds; MinValue when it holds none. Reading never
  // changes the text: it is tidied when the focus leaves.
  int32_t Value() const;
  void SetValue(int32_t value);

  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  // The value and the text a read settles on (empty or foreign text: MinValue).
  int32_t Parse(QString* settled = nullptr) const;
  // Settles the text and applies the limits, as when the focus leaves.
  void ApplyLimits();
  void Step(int64_t delta);
  bool CanChangeText() const { return editorEnabled_ && !isReadOnly(); }
  void Layout();

  QWidget* buttonHolder_;
  TCtlSpinButton* button_;
  TAlignment alignment_ = taLeftJustify;
  int32_t minValue_ = 0;
  int32_t maxValue_ = 100;
  int32_t lineSize_ = 1;
  int32_t pageSize_ = 10;
  bool editorEnabled_ = true;
  QString suffix_;
  int wheelDelta_ = 0;
};

class TCtlSpinEdit final : public TCtlCustomSpinEdit {
public:
  explicit TCtlSpinEdit(QWidget* parent = nullptr) : TCtlCustomSpinEdit(parent) {}
  using TCtlCustomSpinEdit::SetValue;
  using TCtlCustomSpinEdit::Value;
};
