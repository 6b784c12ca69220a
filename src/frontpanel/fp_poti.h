// The rotary knob: the operator sets an analog value, or 0..255 on a digital
// knob, with mouse drag, wheel and keys.
#pragma once

#include "frontpanel/fp_element.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

// position_ is the knob's state: wert_, the dot's place and the detent all follow from it together
// with steps_ and the two ends, and SetWert works only by moving position_.
class TPoti final : public TFP_Element {
public:
  explicit TPoti(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TPoti"; }

  double GetWert() const { return wert_; }
  void SetWert(double value);
  int Position() const { return position_; }
  void SetPosition(int position);
  int Steps() const { return steps_; }
  void SetSteps(int steps);
  double LeftEnd() const { return left_; }
  void SetLeftEnd(double value);
  double RightEnd() const { return right_; }
  void SetRightEnd(double value);
  int Characteristic() const { return characteristic_; }
  void SetCharacteristic(int c);
  bool Digital() const { return digital_; }
  void SetDigital(bool on);
  int Skin() const { return skin_; }
  void SetSkin(int skin);
  int ScaleType() const { return scaleType_; }
  void SetScaleType(int type);
  int Skalenteile() const { return skalenteile_; }
  void SetSkalenteile(int n);
  int GrossStart() const { return grossStart_; }
  void SetGrossStart(int n);
  int GrossStrich() const { return grossStrich_; }
  void SetGrossStrich(int n);
  void SetDotColor(TColor color);
  TColor DotColor() const { return dotColor_; }
  void SetScaleColor(TColor color);
  TColor ScaleColor() const { return scaleColor_; }

  // Value ApplyState sets the knob to, on load and after editing a run-time editable knob.
  double StartValue = 0.0;
  bool Detent = false;
  // Called from Changed after each move or change of steps or ends; SetCharacteristic does not
  // call it.
  std::function<void()> OnChange;
  // The centre of the pointer dot for the current position.
  QPoint DotCentre() const;

  double GetAspectRatio() const override { return 1.0; }
  void ApplyState() override { SetWert(StartValue); }
  void SaveState(TIniFile& ini, const QString& prefix) override;
  bool LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

private:
  void Compute();
  // The operator or SetWert moved the knob.
  void Changed();
  QRect DotRect(QPoint centre) const;
  void Invalidate();

  // steps_ is held in 10..1000 by SetSteps and position_ in 0..steps_; steps_ is stored as 16
  // bits.
  int16_t position_ = 0, steps_ = 200;
  // wert_ is only ever derived by Compute; right_ may lie below left_ for a knob whose value falls
  // as it turns up.
  double wert_ = 0.0, left_ = 0.0, right_ = 100.0;
  // 0 linear; 1 and 2 the two logarithmic curves of Compute.
  int characteristic_ = 0;
  bool digital_ = false;
  TColor dotColor_ = clSilver, scaleColor_ = RGB(0x80, 0x80, 0x80);
  int skalenteile_ = 10, grossStart_ = 1, grossStrich_ = 1, scaleType_ = 1, skin_ = 0;
  bool dragging_ = false;
  // last_ is the widget-local point of the previous drag event; dragStart_ is the screen point of
  // the press.
  QPoint last_, dragStart_;
  // Mouse moves still to be ignored after a snap into the middle detent.
  int detentCount_ = 0;
  // Centre of the dot as last painted; (-1,-1) until the first paint.
  QPoint dotDrawn_{-1, -1};
  // Scale and knob without the dot.
  QImage look_;
  QString lastPage_ = QStringLiteral("Potentiometer");
  friend class TPotiDlg;
};

// Knob picture of a skin 0..9, drawn once per skin.
QImage PotiPicture(int skin);

// Shows the knob's settings on three tabs and changes the knob only in Apply, which EditProperties
// calls after OK.
class TPotiDlg final : public QDialog {
public:
  explicit TPotiDlg(TPoti& poti, QWidget* parent = nullptr);
  void Apply();

  QTabWidget* Pages;
  QLineEdit *LWert, *RWert, *Default, *HintEdit;
  QSpinBox *Schritte, *STeile, *GrossStrich, *GrossStart;
  QRadioButton* Characteristic[3];
  QComboBox *SkaleCombo, *KnopfCombo;
  QPushButton *SkalenFarbe, *CShape;
  QCheckBox *CB_Raste, *cb_Editierbar;

private:
  TPoti& poti_;
  // Edited range, handed to the knob only in Apply.
  double left_, right_;
  TColor scaleColor_, dotColor_;
};
