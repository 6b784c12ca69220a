// The one-digit hexadecimal elements: the HEX selector, whose value 0..15 (or
// 0..9) the operator sets, and the HEX display; and their shared dialog.
#pragma once

#include "frontpanel/fp_dlgparts.h"
#include "frontpanel/fp_element.h"
#include "frontpanel/fp_stepping.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

// "0".."9", "A".."F"; other values in decimal, cut to 2 characters.
QString HexDigitText(int value);

class THexInput final : public TFP_Element, public TStepping {
public:
  explicit THexInput(QWidget* parent = nullptr);
  const char* ClassName() const override { return "THexInput"; }

  int Stand() const { return stand_; }
  // One step past either end wraps around; other values are kept as they come.
  void SetStand(int v);
  int Maximum() const { return decimal_ ? 9 : 15; }
  bool Dezimal() const { return decimal_; }
  // The decimal range takes a value above 9 to 9.
  void SetDezimal(bool on);
  int StartValue() const { return start_; }
  void SetStartValue(int v);
  TColor ZeichenFarbe() const { return zeichen_; }
  TColor BKFarbe() const { return bk_; }
  void SetColours(TColor zeichen, TColor bk);
  QToolButton& PlusButton() const { return *plus_; }
  QToolButton& MinusButton() const { return *minus_; }

  bool GetBisteHSkalierbar() const override { return false; }
  bool GetBisteVSkalierbar() const override { return false; }
  void ApplyState() override { SetStand(start_); }
  void SaveState(TIniFile& ini, const QString& prefix) override;
  bool LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  void Step(int direction) override;
  void StepToEnd(bool top) override { SetStand(top ? Maximum() : 0); }

  QToolButton* plus_;
  QToolButton* minus_;
  int stand_ = 0;
  TColor zeichen_ = 0x00FF00, bk_ = clBlack;
  int start_ = 0;
  bool decimal_ = false;
};

class THexDisplay final : public TFP_Element {
public:
  explicit THexDisplay(QWidget* parent = nullptr);
  const char* ClassName() const override { return "THexDisplay"; }

  int Stand() const { return stand_; }
  // The step's setter: a repaint is asked for once until it happens.
  void SetStand(int v) {
    if (v == stand_) return;
    stand_ = v;
    if (!dirty_) {
      dirty_ = true;
      update();
    }
  }
  TColor ZeichenFarbe() const { return zeichen_; }
  TColor BKFarbe() const { return bk_; }
  void SetColours(TColor zeichen, TColor bk);

  bool GetBisteHSkalierbar() const override { return false; }
  bool GetBisteVSkalierbar() const override { return false; }
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  int stand_ = 0;
  bool dirty_ = false;
  TColor zeichen_ = 0x00FF00, bk_ = clBlack;
};

// The selector's dialog; for the display the start value and range are hidden.
class THexInputDlg final : public QDialog {
public:
  THexInputDlg(bool selector, QWidget* parent = nullptr);
  bool Execute(THexInput& element);
  bool Execute(THexDisplay& element);

  QPushButton *S_Zeichen, *S_BK;
  QWidget* S_Vorschau;
  QPushButton *B_LCD, *B_LCDLight, *B_LEDRot, *B_LEDGruen;
  QGroupBox *DefaultGroup, *RangeGroup;
  QSpinBox* Default;
  QRadioButton *RB09, *RB15;
  std::unique_ptr<TElementDlgParts> Common;

private:
  void ShowColours();
  TColor zeichen_ = 0, bk_ = 0;
};
