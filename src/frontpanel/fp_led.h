// The panel LED: one logic value as a lit or dark lamp in three shapes; the
// two-colour LED shows four states.
#pragma once

#include "frontpanel/fp_element.h"
#include "frontpanel/fp_settle.h"

// Setters record changes with MarkUnsettled; the Settle override repaints with update().
class TPLED : public TFP_Element, public TSettling {
public:
  explicit TPLED(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TPLED"; }

  bool Eingeschaltet() const { return on_; }
  void SetEingeschaltet(bool on) {
    // An unchanged value returns early, so no repaint is queued.
    if (on == on_) return;
    on_ = on;
    MarkUnsettled();
  }
  int DuoLEDStatus() const { return status_; }
  void SetDuoLEDStatus(int status);
  int Groesse() const { return size_; }
  void SetGroesse(int size);
  int Shape() const { return shape_; }
  void SetShape(int shape);
  bool Duo() const { return duo_; }
  // The colour the lamp shows now.
  TColor LampColor() const;

  // The colours shown for status 1, 2 and 3 respectively, as LampColor chooses; by default green,
  // red and yellow.
  TColor LedColor = RGB(0, 255, 0);
  TColor Led2Color = RGB(255, 0, 0);
  TColor Led12Color = RGB(255, 255, 0);
  TColor PanelColor = clBtnFace;

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void Settle() override { update(); }
  // Only TDuoLED sets this; EditProperties passes it on to choose which colour swatches the dialog
  // shows.
  bool duo_ = false;

private:
  bool on_ = false;
  // The status starts at 1, so a plain LED that is switched on shows LedColor.
  int status_ = 1;
  int shape_ = 0;
  int size_ = 15;
};

class TDuoLED final : public TPLED {
public:
  // The only difference from TPLED is duo_ and the class name.
  explicit TDuoLED(QWidget* parent = nullptr) : TPLED(parent) { duo_ = true; }
  const char* ClassName() const override { return "TDuoLED"; }
};
