// The program starter: a falling edge of "|E" starts a program, or opens a
// document, named by its command line.
#pragma once

#include "components/bt_labelled.h"
#include "platform/shell.h"

class TBTEXE final : public TBTLabelled {
public:
  TBTEXE();
  void Calculate() override;
  void Reset() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;
  QString GetInfoText() const override;

  QString CommandLine;

private:
  TLaunchRequest request_; // parsed at Reset
  uint8_t PrevLevel = 0;
};

void RegisterExeClasses();
