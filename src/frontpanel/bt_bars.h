// The LED bar and light bar components: each pushes its analog input into its
// bar when it changes.
#pragma once

#include "frontpanel/bt_front.h"

class TBTLedBar final : public TBTFront {
public:
  TBTLedBar();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void Calculate() override;
  void Reset() override;

private:
  Extended last_ = -1.0e8L;
};

class TBTLeuchtbalken final : public TBTFront {
public:
  TBTLeuchtbalken();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void Calculate() override;
  void Reset() override;

private:
  Extended last_ = -1.0e8L;
};
