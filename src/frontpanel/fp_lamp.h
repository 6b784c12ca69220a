// The plastic lamp element: a lamp whose colour follows a voltage, dark below
// its rating and brightening towards white above it; and its property dialog.
#pragma once

#include "frontpanel/fp_dlgparts.h"
#include "frontpanel/fp_element.h"
#include "platform/pascal.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TIAgaloLED;

class TPLampe final : public TFP_Element {
public:
  explicit TPLampe(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TPLampe"; }

  bool Eingeschaltet() const { return on_; }
  void SetEingeschaltet(bool on);
  Extended NennSpannung() const { return rated_; }
  // Shows the lamp at full brightness for the new rating.
  void SetNennSpannung(Extended volts);
  Extended IstSpannung() const { return actual_; }
  // Magnitude, limited to twice the rating; an unchanged value changes nothing.
  void SetIstSpannung(Extended volts);

  TColor Grundfarbe = clRed;
  TIAgaloLED& Lamp() const { return *lamp_; }

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  TIAgaloLED* lamp_;
  bool on_ = false;
  Extended rated_ = 5.0L;
  Extended actual_ = 5.0L;
  Extended applied_ = 0.0L;
};

class TLampeDlg final : public QDialog {
public:
  explicit TLampeDlg(QWidget* parent = nullptr);
  // Shows the element's look, runs the dialog and on OK takes the choice over.
  bool Execute(TPLampe& element);

  TIAgaloLED* Lampe;
  QComboBox* CB_Farbe;
  QComboBox* CB_Form;
  QRadioButton* RB_Angle[4];
  QSpinBox* SE_Rand;
  QRadioButton* RB_Aussen;
  QRadioButton* RB_Innen;
  QLineEdit* SpannungEdit;
  std::unique_ptr<TElementDlgParts> Common;
};
