// RAM and ROM: the step, the start with an optional memory file, the records and
// the memory editor's round trip.
#include "components/bt_memory.h"

#include "components/bt_pattern.h"
#include "components/dialogs_memory.h"
#include "components/memoryfile.h"
#include "core/registry.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <algorithm>

namespace {

// The address width runs from 8 to 16 lines. The inputs that are not address lines come on top of
// it.
constexpr int MinAddressLines = 8;
constexpr int MaxAddressLines = 16;

// By default there are 8 address lines, 8 data inputs and R/W, which makes 17 inputs, with 8 data
// outputs.
constexpr TTypeInfo RamInfo{.ClassName = "TBTRAM",
                            .Prefix = "RAM",
                            .Caption = "RAM",
                            .Inputs = 17,
                            .Outputs = 8,
                            .HelpContext = 18385,
                            .HasDialog = true};

// By default all 10 inputs are address lines.
constexpr TTypeInfo RomInfo{.ClassName = "TBTROM",
                            .Prefix = "ROM",
                            .Caption = "ROM",
                            .Inputs = 10,
                            .Outputs = 8,
                            .HelpContext = 18390,
                            .HasDialog = true};

} // namespace

// extraInputs_ counts the inputs that are not address lines: 9 for the RAM, 0 for the ROM.
// keepWhenMissing_ lets Reset leave the memory as it is when the file cannot be resolved.
TBTMemory::TBTMemory(const TTypeInfo& info, int extraInputs, bool keepWhenMissing)
    : TBTTyped(info, info.Prefix), extraInputs_(extraInputs), keepWhenMissing_(keepWhenMissing) {}

void TBTMemory::SetOutputNames() {
  // The first output is the top bit: with 8 outputs, k = 0 is named D7.
  for (int k = 0; k < OutputCount; ++k)
    Outputs[k].Name = QStringLiteral("D%1").arg(OutputCount - 1 - k);
}

void TBTMemory::Reset() {
  // -1 lies outside the byte range 0..255 that Memory holds.
  lastWritten_ = -1;
  // Without AutoLoad the memory keeps the contents it was loaded or edited with.
  if (!AutoLoad) return;
  const QString path = ResolveMemoryFile(FileName);
  // The RAM keeps its contents when no file is found. The ROM goes on to LoadMemoryFile even with
  // an empty path.
  if (path.isEmpty() && keepWhenMissing_) return;
  LoadMemoryFile(path, Memory.data(), UsedBytes());
}

// A bad memory file was reported when the run started; at its end the memory
// keeps what it holds.
void TBTMemory::SimStop() {
  try {
    // This is a virtual call, so a RAM also clears prevRW_ here.
    Reset();
  } catch (const EStreamError&) {
  }
}

void TBTMemory::EditProperties() {
  TMemoryContents contents;
  // The dialog works with a size index; for example, 10 address lines give index 2.
  contents.SizeIndex = AddressLines() - MinAddressLines;
  std::copy_n(Memory.begin(), UsedBytes(), contents.Bytes.begin());
  contents.AutoLoad = AutoLoad;
  contents.FileName = FileName;
  contents.DisplayMode = DisplayMode;
  if (!EditMemory(contents, HelpContext)) return;
  // The count is set first so that UsedBytes already reflects the new size when the bytes are
  // copied back. For example, index 3 on the RAM gives 11 + 9 = 20 inputs.
  SetInputCount(contents.SizeIndex + MinAddressLines + extraInputs_);
  AutoLoad = contents.AutoLoad;
  FileName = contents.FileName;
  std::copy_n(contents.Bytes.begin(), UsedBytes(), Memory.begin());
  DisplayMode = contents.DisplayMode;
}

QString TBTMemory::GetInfoText() const {
  QString text =
      TGrundBT::GetInfoText() + QLatin1Char('\r') + QString::number(UsedBytes()) + QStringLiteral(" Bytes");
  // Only the bare file name after the last "/" is shown.
  const QString bare = ToLinuxPath(FileName).section(QLatin1Char('/'), -1);
  if (AutoLoad && !bare.isEmpty()) text += QLatin1Char('\r') + bare;
  return text;
}

QStringList TBTMemory::ReferencedFiles() const {
  if (!AutoLoad || FileName.isEmpty()) return {};
  const QString found = ResolveMemoryFile(FileName);
  // Returns the resolved path when the file is found, otherwise the stored name converted to Linux
  // form.
  return {found.isEmpty() ? ToLinuxPath(FileName) : found};
}

void TBTMemory::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  // The RAM accepts 17 to 25 inputs and the ROM 8 to 16, each with eight outputs.
  CheckPinCounts(*this, inputs, outputs, MinAddressLines + extraInputs_, MaxAddressLines + extraInputs_, 8,
                 recordAt);
}

// Only the used bytes are streamed, so the record length follows the address width.
void TBTMemory::ReadContents(TReader& reader) { reader.Read(Memory.data(), UsedBytes()); }
void TBTMemory::WriteContents(TWriter& writer) const { writer.Write(Memory.data(), UsedBytes()); }

TBTRAM::TBTRAM() : TBTMemory(RamInfo, 9, true) { ApplyTypeInfo(*this, RamInfo); }

// Shows the addressed byte while R/W reads 1 and stores the data inputs once per
// falling edge of R/W; meanwhile the outputs keep the byte last shown.
void TBTRAM::Calculate() {
  // Inputs 0..k-1 are the address, k..k+7 the data, and the last input is R/W.
  const int k = InputCount - 9;
  const bool read = GetInputBool(InputCount - 1);
  const uint32_t address = InputWord(*this, 0, k);
  if (read)
    WriteOutputsOnChange(*this, lastWritten_, Memory[address]);
  else if (prevRW_)
    Memory[address] = uint8_t(InputWord(*this, k, 8));
  prevRW_ = read;
}

void TBTRAM::Reset() {
  // A zero here means a R/W that starts low never counts as a falling edge in the first step.
  prevRW_ = 0;
  TBTMemory::Reset();
}

void TBTRAM::SetInputNames() {
  // Clamped to zero so that fewer than nine inputs still give valid ranges.
  const int k = std::max(InputCount - 9, 0);
  NumberPins(Inputs, 0, k, "A");
  for (int i = 0; i < 8 && k + i < InputCount; ++i)
    Inputs[k + i].Name = QStringLiteral("Di%1").arg(i);
  if (InputCount > 0) Inputs[InputCount - 1].Name = QStringLiteral("|R/W");
}

void TBTRAM::SaveToStream(TWriter& writer) {
  // The RAM writes AutoLoad and FileName before the contents. LoadFromStream reads them in the
  // same order.
  TGrundBT::SaveToStream(writer);
  writer.WriteBoolean(AutoLoad);
  writer.WriteString(FileName);
  WriteContents(writer);
}

void TBTRAM::LoadFromStream(TReader& reader, int fileVersion) {
  TBTTyped::LoadFromStream(reader, fileVersion);
  // Files older than version 2 hold no memory fields for the RAM at all.
  if (fileVersion < 2) return;
  AutoLoad = reader.ReadBoolean();
  FileName = reader.ReadString();
  ReadContents(reader);
}

TBTROM::TBTROM() : TBTMemory(RomInfo, 0, false) { ApplyTypeInfo(*this, RomInfo); }

void TBTROM::Calculate() {
  // Every input is an address line, so InputCount bits select the byte.
  WriteOutputsOnChange(*this, lastWritten_, Memory[InputWord(*this, 0, InputCount)]);
}

void TBTROM::SetInputNames() { NumberPins(Inputs, 0, InputCount, "A"); }

void TBTROM::SaveToStream(TWriter& writer) {
  // The ROM writes the contents before AutoLoad and FileName, the reverse of the RAM's order.
  TGrundBT::SaveToStream(writer);
  WriteContents(writer);
  writer.WriteBoolean(AutoLoad);
  writer.WriteString(FileName);
}

void TBTROM::LoadFromStream(TReader& reader, int fileVersion) {
  TBTTyped::LoadFromStream(reader, fileVersion);
  ReadContents(reader);
  // Older files hold the contents but not AutoLoad or FileName.
  if (fileVersion < 2) return;
  AutoLoad = reader.ReadBoolean();
  FileName = reader.ReadString();
}

void RegisterMemoryClasses() {
  RegisterClass<TBTRAM>();
  RegisterClass<TBTROM>();
}
