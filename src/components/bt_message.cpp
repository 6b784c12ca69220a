// The message goes out without waiting; a receiver that isn't there is no error.
#include "components/bt_message.h"

#include "components/dialogs_outside.h"
#include "core/registry.h"
#include "platform/stream.h"

namespace {

constexpr TTypeInfo MessageInfo{.ClassName = "TBtSendMessage",
                                .Prefix = "ML",
                                .Caption = "Melvantra 2.0\rmessage",
                                .Inputs = 1,
                                .Outputs = 0,
                                .HelpContext = 18565,
                                .HasDialog = true};
constexpr TSymbolInfo MessageSymbol{.InputLabels = "E"};

constexpr uint32_t WM_USER = 1024;
// Reset and SimStop put Previous here, so the next step sends any value in range; an input of
// exactly -30000.0 on that step counts as unchanged and is not sent.
constexpr Extended NotSent = -30000.0L;

} // namespace

TBtSendMessage::TBtSendMessage() : TBTLabelled(MessageInfo, MessageSymbol) {}

// The bounds are strict and not symmetric: -210000 below, 21000 above.
void TBtSendMessage::Calculate() {
  const Extended v = GetInputValue(0);
  if (v == Previous) return;
  // Previous is updated even for values outside the range, so only changes are acted on, and a
  // value coming back into range is sent again; for example 3.7 goes out as lParam 4.
  if (v > -210000.0L && v < 21000.0L) messenger_.Send(WM_USER, FunctionNumber, int32_t(Round(v)));
  Previous = v;
}

void TBtSendMessage::Reset() {
  Previous = NotSent;
  // The messenger is opened on each Reset and closed on SimStop, so the Send calls in Calculate
  // fall between the two.
  messenger_.Open(QStringLiteral("TMelvantra"));
}

void TBtSendMessage::SimStop() {
  Previous = NotSent;
  messenger_.Close();
}

void TBtSendMessage::SaveToStream(TWriter& writer) {
  TBTLabelled::SaveToStream(writer);
  // Written right after the base record; LoadFromStream reads it back from the same place, so the
  // two orders must stay in step.
  writer.WriteRawUInt16(FunctionNumber);
}

void TBtSendMessage::LoadFromStream(TReader& reader, int fileVersion) {
  TBTLabelled::LoadFromStream(reader, fileVersion);
  FunctionNumber = reader.ReadRawUInt16();
}

void TBtSendMessage::EditProperties() { EditFunctionNumber(FunctionNumber); }

QString TBtSendMessage::GetInfoText() const {
  return TBTLabelled::GetInfoText() + QStringLiteral("\rMSG = ") + QString::number(FunctionNumber);
}

void RegisterMessageClasses() { RegisterClass<TBtSendMessage>(); }
