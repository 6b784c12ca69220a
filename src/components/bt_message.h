// The message sender: every change of "E" inside the range goes to the
// receiving program "TMelvantra" as WM_USER with the function number as wParam
// and the rounded value as lParam.
#pragma once

#include "components/bt_labelled.h"
#include "platform/localmsg.h"

class TBtSendMessage final : public TBTLabelled {
public:
  TBtSendMessage();
  void Calculate() override;
  void Reset() override;
  void SimStop() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;
  QString GetInfoText() const override;

  uint16_t FunctionNumber = 33;

private:
  TLocalMessenger messenger_;
  Extended Previous = -30000.0L;
};

void RegisterMessageClasses();
