// The LED bar: an analog value as a row of 3..100 LEDs lit as a bar or as a
// moving dot, coloured by level zones, with peak hold and rise and fall delays;
// and its property dialog.
#pragma once

#include "frontpanel/fp_bars.h"
#include "frontpanel/fp_element.h"
#include "frontpanel/fp_settle.h"

#include <QTimer>
#include <vector>

class TPLED;

class TLEDBAR final : public TFP_Element, public TSettling {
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
  TOrientation LEDOrientation() const { return orientation_; }
  void SetLEDOrientation(TOrientation o);
  TModus LEDModus() const { return modus_; }
  void SetLEDModus(TModus m);
  bool LEDPeakHold() const { return peakHold_; }
  void SetLEDPeakHold(bool on);
  int LEDAttack() const { return attack_; }
  void SetLEDAttack(int ms);
  int LEDDecay() const { return decay_; }
  void SetLEDDecay(int ms);
  double Von() const { return von_; }
  double Bis() const { return bis_; }
  void SetRange(double von, double bis);
  const TBarZones& Zones() const { return zones_; }
  // New colours or thresholds recolour the LEDs.
  void SetZones(const TBarZones& zones);

  // The step's setter: stores the value; the LEDs follow before the next paint.
  // Kept as a double: storing an 80-bit value costs the step several times more.
  void SetWert(double v) {
    wert_ = v;
    MarkUnsettled();
  }
  double Wert() const { return wert_; }
  int LEDProzent() const { return prozent_; }
  void SetLEDProzent(int p);
  // LED indices: LEDs from the shown index on are lit; N + 1 lights none.
  int ShownIndex() const { return shown_; }
  int TargetIndex() const { return target_; }
  int PeakIndex() const { return peak_; }
  TPLED& Led(int i) const { return *leds_[size_t(i - 1)]; }
  // All LEDs off at once and no peak: the idle look of a start.
  void Empty();
  // One tick of the rise and of the fall timer.
  void RiseTick();
  void FallTick();
  int LastPage = 2; // of the dialog

  void SetBisteTransparent(bool on) override;
  bool GetBisteHSkalierbar() const override { return false; }
  bool GetBisteVSkalierbar() const override { return false; }
  void Reset() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void Settle() override;
  void paintEvent(QPaintEvent*) override;

private:
  void MakeLeds(int n);
  // Element size and LED places from orientation, shape and size; the level is applied again.
  void Arrange();
  void DrawAt(int k);
  void RunTimers();

  std::vector<TPLED*> leds_;
  int shape_ = 0, groesse_ = 15;
  int prozent_ = 0;
  TModus modus_ = TModus::Balken;
  int attack_ = 0, decay_ = 50;
  TOrientation orientation_ = TOrientation::LBoben;
  double von_ = 0.0, bis_ = 100.0;
  double wert_ = 0.0;
  bool peakHold_ = true;
  int peak_ = 11, shown_ = 11, target_ = 11;
  TBarZones zones_;
  QTimer rise_, fall_;
};

class TLedbarDialog final : public TBarDialog {
public:
  explicit TLedbarDialog(QWidget* parent = nullptr);
  // Shows the element's settings, runs the dialog and on OK takes them over.
  bool Execute(TLEDBAR& element);

  QCheckBox* cb_PeakHold;
  QRadioButton* RB_Richtung[4];
  QRadioButton* RB_Form[3];
  QSpinBox* Anzahl;
  QSpinBox* Groesse;
};
