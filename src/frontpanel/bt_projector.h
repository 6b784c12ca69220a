// The slide projector component: its input level chooses the slide.
#pragma once

#include "frontpanel/bt_front.h"

class TBTProjektor final : public TBTFront {
public:
  TBTProjektor();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void Calculate() override;
  void Reset() override;
  QStringList ReferencedFiles() const override;

private:
  Extended last_ = -1.0L;
};
