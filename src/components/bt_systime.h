// The system time and date sources: the local time of day and the date,
// driven as analog values in every step.
#pragma once

#include "components/bt_labelled.h"

// Outputs "ms", "S", "M", "H".
class TBTSysTime final : public TBTLabelled {
public:
  TBTSysTime();
  void Calculate() override;
  QString GetInfoText() const override;
};

// Outputs "DOW" (1 Sunday .. 7 Saturday), "D", "M", "Y".
class TBTSysDate final : public TBTLabelled {
public:
  TBTSysDate();
  void Calculate() override;
  QString GetInfoText() const override;
};

void RegisterSysTimeClasses();
