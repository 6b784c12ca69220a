// Nothing starts outside a run: the command line is parsed at start and acted
// on only in a step, once per falling edge.
#include "components/bt_exe.h"

#include "components/bt_files.h"
#include "components/dialogs_outside.h"
#include "core/registry.h"
#include "platform/stream.h"

namespace {

constexpr TTypeInfo ExeInfo{.ClassName = "TBTEXE",
                            .Prefix = "EXE",
                            .Caption = "Programm starten",
                            .CaptionEn = "Execute",
                            .Inputs = 1,
                            .Outputs = 0,
                            .HelpContext = 18555,
                            .HasDialog = true};
// The clock is the "|E" pin at index 0.
constexpr TSymbolInfo ExeSymbol{.InputLabels = "|E", .ClockInput = 0};

} // namespace

TBTEXE::TBTEXE() : TBTLabelled(ExeInfo, ExeSymbol) {}

void TBTEXE::Calculate() {
  // Launch runs only on a falling edge and uses the request parsed at Reset, so a step parses
  // nothing.
  if (TakeEdge(PrevLevel, GetInputBool(0)) == TEdge::Falling) Launch(request_);
}

void TBTEXE::Reset() {
  // Every run starts with the previous level LOW.
  PrevLevel = 0;
  request_ = ParseCommandLine(CommandLine);
}

void TBTEXE::SaveToStream(TWriter& writer) {
  TBTLabelled::SaveToStream(writer);
  writer.WriteString(CommandLine);
}

void TBTEXE::LoadFromStream(TReader& reader, int fileVersion) {
  TBTLabelled::LoadFromStream(reader, fileVersion);
  CommandLine = reader.ReadString();
}

void TBTEXE::EditProperties() { EditCommandLine(CommandLine); }

QString TBTEXE::GetInfoText() const {
  // The command line is parsed on each call, and only the file name part of what it names is
  // shown.
  return TBTLabelled::GetInfoText() + QLatin1Char('\r') + FileNamePart(ParseCommandLine(CommandLine).File);
}

void RegisterExeClasses() { RegisterClass<TBTEXE>(); }
