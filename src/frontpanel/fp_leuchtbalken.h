// The light bar: an analog value as a continuous bar filled in level-zone
// colours, or as a short light mark, with rise and fall delays; and its dialog.
#pragma once

#include "frontpanel/fp_bars.h"
#include "frontpanel/fp_element.h"
#include "frontpanel/fp_settle.h"

#include <QTimer>

class TLeuchtbalken final : public TFP_Element, public TSettling {
public:
  explicit TLeuchtbalken(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TLeuchtbalken"; }

  TOrientation LEDOrientation() const { return orientation_; }
  void SetLEDOrientation(TOrientation o);
  TModus LEDModus() const { return modus_; }
  void SetLEDModus(TModus m);
  int LEDAttack() const { return attack_; }
  void SetLEDAttack(int ms);
  int LEDDecay() const { return decay_; }
  void SetLEDDecay(int ms);
  double Von() const { return von_; }
  double Bis() const { return bis_; }
  void SetRange(double von, double bis);
  const TBarZones& Zones() const { return zones_; }
  void SetZones(const TBarZones& zones);

  // The step's setter: stores the value; the bar follows before the next paint.
  // Kept as a double: storing an 80-bit value costs the step several times more.
  void SetWert(double v) {
    wert_ = v;
    MarkUnsettled();
  }
  double Wert() const { return wert_; }
  int LEDProzent() const { return prozent_; }
  void SetLEDProzent(int p);
  // Pixel positions along the bar of a level, of what is shown and of the target.
  int Position(int level) const;
  int ShownPosition() const { return shown_; }
  int TargetPosition() const { return target_; }
  // The bar empty at once: the idle look of a start.
  void Empty();
  void RiseTick();
  void FallTick();
  int LastPage = 2; // of the dialog

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void Settle() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  // Position a shows a lower level than position b.
  bool Below(int a, int b) const;
  // The length along the bar to a multiple of 4 plus 1, so the separator lines fit.
  void Snap();
  void MoveShown(int step);
  void RunTimers();

  int prozent_ = 0;
  TModus modus_ = TModus::Balken;
  int attack_ = 0, decay_ = 50;
  TOrientation orientation_ = TOrientation::LBoben;
  double von_ = 0.0, bis_ = 100.0;
  double wert_ = 0.0;
  int shown_ = 0, target_ = 0;
  TBarZones zones_;
  QTimer rise_, fall_;
};

class TLeuchtbalkenDialog final : public TBarDialog {
public:
  explicit TLeuchtbalkenDialog(QWidget* parent = nullptr);
  bool Execute(TLeuchtbalken& element);

  QRadioButton* RB_Richtung[4];
};
