// The light bar: an analog value as a continuous bar filled in level-zone
// colours, or as a short light mark, with rise and fall delays; and its dialog.
#pragma once

#include "frontpanel/fp_bars.h"

class TLeuchtbalken final : public TBarElement {
public:
  explicit TLeuchtbalken(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TLeuchtbalken"; }

  void SetLEDOrientation(TOrientation o);
  void SetLEDProzent(int p) override;
  // Pixel positions along the bar of a level, of what is shown and of the target.
  int Position(int level) const;
  int ShownPosition() const { return shown_; }
  int TargetPosition() const { return target_; }

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  bool Below(int a, int b) const override;
  void ShowShown() override { update(); }
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  // The length along the bar to a multiple of 4 plus 1, so the separator lines fit.
  void Snap();
};

class TLeuchtbalkenDialog final : public TBarDialog {
public:
  explicit TLeuchtbalkenDialog(QWidget* parent = nullptr);
  bool Execute(TLeuchtbalken& element);
};
