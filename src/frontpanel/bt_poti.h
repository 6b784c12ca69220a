// The adjustor components: the analog ones drive the value of their knob or
// slider, the digital ones the value 0..255 on eight logic outputs.
#pragma once

#include "frontpanel/bt_front.h"

class TBTAnalogAdjustor : public TBTFront {
public:
  void SetOutputNames() override;
  void Calculate() override;
  void Reset() override;

protected:
  using TBTFront::TBTFront;
  // The element's value; only asked while an element is bound.
  virtual double Value() const = 0;

private:
  double last_ = 1e-8;
};

class TBTDigitalAdjustor : public TBTFront {
public:
  void SetOutputNames() override;
  void Calculate() override;
  void Reset() override;

protected:
  using TBTFront::TBTFront;
  virtual double Value() const = 0;

private:
  int last_ = -1;
};

class TBTPoti final : public TBTAnalogAdjustor {
public:
  TBTPoti();
  void Paint(TCanvas& canvas) override;

protected:
  double Value() const override;
};

class TBTDPoti final : public TBTDigitalAdjustor {
public:
  TBTDPoti();
  void Paint(TCanvas& canvas) override;
  // Its element works in whole steps of the 8-bit value.
  void ElementBound() override;

protected:
  double Value() const override;
};

class TBTSlider final : public TBTAnalogAdjustor {
public:
  TBTSlider();
  void Paint(TCanvas& canvas) override;

protected:
  double Value() const override;
};

class TBTDSlider final : public TBTDigitalAdjustor {
public:
  TBTDSlider();
  void Paint(TCanvas& canvas) override;
  // Its element works in whole steps of the 8-bit value.
  void ElementBound() override;

protected:
  double Value() const override;
};
