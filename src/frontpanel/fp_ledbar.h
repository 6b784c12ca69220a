// The LED bar: an analog value as a row of 3..100 LEDs lit as a bar or as a
// moving dot, coloured by level zones, with peak hold and rise and fall delays;
// and its property dialog.
#pragma once

#include "frontpanel/fp_bars.h"

#include <vector>

class TPLED;

class TLEDBAR final : public TBarElement {
public:
  explicit TLEDBAR(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TLEDBAR"; }

  int LEDAnzahl() const { return int(leds_.size()); }
  // Taken into 3..100; the LEDs are made anew with their zone colours, all off.
  void SetLEDAnzahl(int n);
  int Shape() const { return shape_; }
  int Groesse() const { return groesse_; }
  // Shape and LED size together; the element takes the size they give.
  void SetShapeAndSize(int shape, int size);
  void SetLEDOrientation(TOrientation o);
  bool LEDPeakHold() const { return peakHold_; }
  void SetLEDPeakHold(bool on);
  // New colours or thresholds recolour the LEDs.
  void SetZones(const TBarZones& zones) override;

  void SetLEDProzent(int p) override;
  // LED indices: LEDs from the shown index on are lit; N + 1 lights none.
  int ShownIndex() const { return shown_; }
  int TargetIndex() const { return target_; }
  int PeakIndex() const { return peak_; }
  TPLED& Led(int i) const { return *leds_[size_t(i - 1)]; }
  // All LEDs off at once and no peak.
  void Empty() override;

  void SetBisteTransparent(bool on) override;
  bool GetBisteHSkalierbar() const override { return false; }
  bool GetBisteVSkalierbar() const override { return false; }
  void Reset() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  // A larger index is a lower level.
  bool Below(int a, int b) const override { return a > b; }
  void ShowShown() override { DrawAt(shown_); }
  void paintEvent(QPaintEvent*) override;

private:
  void MakeLeds(int n);
  // Element size and LED places from orientation, shape and size; the level is applied again.
  void Arrange();
  void DrawAt(int k);

  std::vector<TPLED*> leds_;
  int shape_ = 0, groesse_ = 15;
  bool peakHold_ = true;
  int peak_ = 11;
};

class TLedbarDialog final : public TBarDialog {
public:
  explicit TLedbarDialog(QWidget* parent = nullptr);
  // Shows the element's settings, runs the dialog and on OK takes them over.
  bool Execute(TLEDBAR& element);

  QCheckBox* cb_PeakHold;
  QRadioButton* RB_Form[3];
  QSpinBox* Anzahl;
  QSpinBox* Groesse;
};
