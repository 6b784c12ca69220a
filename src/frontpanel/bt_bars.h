// The LED bar and light bar components: each pushes its analog input into its
// bar when it changes.
#pragma once

#include "frontpanel/bt_front.h"

// What both do with their bar: the input when it changes, an empty bar at a start.
class TBTBar : public TBTFront {
public:
  void SetInputNames() override;
  void Calculate() override;
  void Reset() override;

protected:
  using TBTFront::TBTFront;

private:
  Extended last_ = -1.0e8L;
};

class TBTLedBar final : public TBTBar {
public:
  TBTLedBar();
  void Paint(TCanvas& canvas) override;
};

class TBTLeuchtbalken final : public TBTBar {
public:
  TBTLeuchtbalken();
  void Paint(TCanvas& canvas) override;
};
