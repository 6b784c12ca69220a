// Bus driver, address decoder, BCD and seven-segment decoder: the rules of each
// step, their pin labels, dialogs and the address decoder's record.
#include "components/bt_decoders.h"

#include "components/bt_pattern.h"
#include "components/dialogs_shared.h"
#include "core/registry.h"
#include "core/sprachen.h"
#include "platform/stream.h"

namespace {

// The four widths the dialogs offer; the width index w used by the dialogs and SetWidthIndex picks
// one of them.
constexpr int Widths[4] = {2, 4, 8, 16};

// A width that is not in the list maps to index 2, which is 8 bits.
int WidthIndexOf(int bits) {
  for (int w = 0; w < 4; ++w)
    if (Widths[w] == bits) return w;
  return 2;
}

bool IsWidth(int bits) {
  for (int w : Widths)
    if (w == bits) return true;
  return false;
}

// Throws with the record's position, so a CheckRecord that calls this never returns normally.
[[noreturn]] void RefuseWidth(const TIOBauteil& c, int inputs, int outputs, int64_t recordAt) {
  throw EStreamError(
      QStringLiteral("%1: the record has %2 input(s) and %3 output(s), a width the type can't have")
          .arg(QLatin1String(c.ClassName()))
          .arg(inputs)
          .arg(outputs),
      recordAt);
}

// At least four uppercase hex digits with leading zeros: 0x1A gives "001A". Values above 0xFFFF
// give more digits.
QString Hex4(uint32_t value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }

// The 9 inputs are 8 data inputs plus the enable input as the last one.
constexpr TTypeInfo BusInfo{.ClassName = "TBTBustreiber",
                            .Prefix = "DBus",
                            .Caption = "Bustreiber\rdigital",
                            .CaptionEn = "Digital\rBus Driver",
                            .Inputs = 9,
                            .Outputs = 8,
                            .HelpContext = 18360,
                            .HasDialog = true};

constexpr TTypeInfo AdecInfo{.ClassName = "TBTAdressdekoder",
                             .Prefix = "ADEC",
                             .Caption = "Adressdekoder",
                             .CaptionEn = "Address decoder",
                             .Inputs = 8,
                             .Outputs = 1,
                             .HelpContext = 18365,
                             .HasDialog = true};

constexpr TTypeInfo BcdInfo{.ClassName = "TBTBCDDekoder",
                            .Prefix = "BCD",
                            .Caption = "BCD-Dekoder",
                            .CaptionEn = "BCD Decoder",
                            .Inputs = 4,
                            .Outputs = 10,
                            .HelpContext = 18350};

constexpr TTypeInfo Seg7Info{.ClassName = "TBTSeg7Decoder",
                             .Prefix = "7SDEC",
                             .Caption = "7-Segment-\rDekoder",
                             .CaptionEn = "7-Segment\rDecoder",
                             .Inputs = 4,
                             .Outputs = 7,
                             .HelpContext = 18355};

// Segments a..g as bits 0..6 for the digits 0..9.
constexpr uint8_t Segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

} // namespace

TBTBustreiber::TBTBustreiber() : TBTTyped(BusInfo, "DBus") { ApplyTypeInfo(*this, BusInfo); }

void TBTBustreiber::Calculate() {
  const int n = OutputCount;
  // The enable is the last input, index n. Output k takes data input n - 1 - k, so with n = 4
  // output 0 comes from input 3.
  if (GetInputBool(n)) {
    for (int k = 0; k < n; ++k)
      SetOutputBool(k, GetInputBool(n - 1 - k));
    return;
  }
  // The inversion of SetOutputBool turns each flag into LOW on the net.
  for (int k = 0; k < n; ++k)
    SetOutputBool(k, OutputInverted[k] != 0);
}

void TBTBustreiber::Reset() {
  // Reset puts the same levels on the outputs as a disabled driver.
  for (int k = 0; k < OutputCount; ++k)
    SetOutputBool(k, OutputInverted[k] != 0);
}

void TBTBustreiber::SetInputNames() {
  // The guard keeps InputCount - 1 from becoming -1. The data pins are numbered first and the last
  // pin is then renamed.
  if (InputCount == 0) return;
  NumberPins(Inputs, 0, InputCount - 1, "D");
  Inputs[InputCount - 1].Name = QStringLiteral("EN");
}

void TBTBustreiber::SetOutputNames() {
  for (int k = 0; k < OutputCount; ++k)
    Outputs[k].Name = QStringLiteral("D%1").arg(OutputCount - 1 - k);
}

void TBTBustreiber::SetWidthIndex(int w) {
  // For example, w = 1 gives 4 outputs and 5 inputs. The names are set again because the pin
  // counts have changed.
  SetOutputCount(Widths[w]);
  SetInputCount(Widths[w] + 1);
  SetInputNames();
  SetOutputNames();
}

int TBTBustreiber::GetWidthIndex() const { return WidthIndexOf(InputCount - 1); }

void TBTBustreiber::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  // A record with 8 outputs and 9 inputs passes; one with 8 outputs and 8 inputs is refused.
  if (!IsWidth(outputs) || inputs != outputs + 1) RefuseWidth(*this, inputs, outputs, recordAt);
}

void TBTBustreiber::EditProperties() {
  int w = GetWidthIndex();
  // The width changes only when the dialog is confirmed.
  if (EditChannelCount(w, HelpContext)) SetWidthIndex(w);
}

TBTAdressdekoder::TBTAdressdekoder() : TBTTyped(AdecInfo, "ADEC") { ApplyTypeInfo(*this, AdecInfo); }

void TBTAdressdekoder::Calculate() {
  const uint32_t code = InputWord(*this, 0, InputCount);
  // The range is inclusive at both ends. If AdresseVon is above AdresseBis, CS is never true.
  SetOutputBool(0, AdresseVon <= code && code <= AdresseBis);
}

void TBTAdressdekoder::SetInputNames() { NumberPins(Inputs, 0, InputCount, "A"); }
void TBTAdressdekoder::SetOutputNames() {
  for (TPinRec& pin : Outputs)
    pin.Name = QStringLiteral("CS");
}

void TBTAdressdekoder::SetWidthIndex(int w) {
  // Only the address width changes; the single output stays as it is.
  SetInputCount(Widths[w]);
  SetInputNames();
  SetOutputNames();
}

int TBTAdressdekoder::GetWidthIndex() const { return WidthIndexOf(InputCount); }

void TBTAdressdekoder::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  if (!IsWidth(inputs) || outputs != 1) RefuseWidth(*this, inputs, outputs, recordAt);
}

void TBTAdressdekoder::EditProperties() {
  int w = GetWidthIndex();
  // The dialog edits the width and both limits as hex text. All three are applied only on
  // confirmation.
  QString from = Hex4(AdresseVon), to = Hex4(AdresseBis);
  if (!EditAddressRange(w, from, to)) return;
  SetWidthIndex(w);
  AdresseVon = HexToWord(from);
  AdresseBis = HexToWord(to);
}

void TBTAdressdekoder::SaveToStream(TWriter& writer) {
  TGrundBT::SaveToStream(writer);
  // The two limits follow the base record as raw 32-bit values. LoadFromStream reads them back in
  // the same order as unsigned values.
  writer.WriteRawInt32(int32_t(AdresseVon));
  writer.WriteRawInt32(int32_t(AdresseBis));
}

void TBTAdressdekoder::LoadFromStream(TReader& reader, int fileVersion) {
  TBTTyped::LoadFromStream(reader, fileVersion);
  AdresseVon = uint32_t(reader.ReadRawInt32());
  AdresseBis = uint32_t(reader.ReadRawInt32());
}

QString TBTAdressdekoder::GetInfoText() const {
  // For example, the limits 0x10 and 0x1F add "h0010 - h001F" on a new line.
  return TGrundBT::GetInfoText() + QStringLiteral("\rh") + Hex4(AdresseVon) + QStringLiteral(" - h") +
         Hex4(AdresseBis);
}

TBTBCDDekoder::TBTBCDDekoder() : TBTTyped(BcdInfo, "BCD-Dekoder", "BCD Decoder") {
  ApplyTypeInfo(*this, BcdInfo);
}

void TBTBCDDekoder::Calculate() {
  const uint32_t v = InputWord(*this, 0, 4);
  // Only output 9 - v is true. For v = 3 this is output 6, which SetOutputNames calls D3. Codes
  // 10..15 leave every output false.
  for (uint32_t k = 0; k < 10; ++k)
    SetOutputBool(9 - k, k == v);
}

void TBTBCDDekoder::Reset() {
  // Every output stays true until the first Calculate.
  for (int k = 0; k < OutputCount; ++k)
    SetOutputBool(k, true);
}

void TBTBCDDekoder::SetInputNames() { NumberPins(Inputs, 0, InputCount, "B"); }

void TBTBCDDekoder::SetOutputNames() {
  for (int k = 0; k < OutputCount; ++k)
    Outputs[k].Name = QStringLiteral("D%1").arg(OutputCount - 1 - k);
}

TBTSeg7Decoder::TBTSeg7Decoder() : TBTTyped(Seg7Info, "Seg7-Dekoder", "Seg7-Decoder") {
  ApplyTypeInfo(*this, Seg7Info);
}

// Compares the code, not the pattern: the codes 10..15 that show nothing each write once.
void TBTSeg7Decoder::Calculate() {
  const int32_t v = int32_t(InputWord(*this, 0, 4));
  // lastWritten_ is -1 after Reset, so the first step always writes.
  if (v == lastWritten_) return;
  const uint32_t on = v < 10 ? Segments[v] : 0;
  for (int s = 0; s < 7; ++s)
    SetOutputBool(6 - s, (on >> s) & 1u);
  lastWritten_ = v;
}

void TBTSeg7Decoder::Reset() {
  for (int k = 0; k < OutputCount; ++k)
    SetOutputBool(k, true);
  // -1 matches no 4-bit code, which forces the next Calculate to write.
  lastWritten_ = -1;
}

void TBTSeg7Decoder::SetInputNames() { NumberPins(Inputs, 0, InputCount, "S"); }

void TBTSeg7Decoder::SetOutputNames() {
  static const char* const names[7] = {"g", "f", "e", "d", "c", "b", "a"};
  // Output k takes names[k]; the second bound keeps the index inside the seven names.
  for (int k = 0; k < OutputCount && k < 7; ++k)
    Outputs[k].Name = QLatin1String(names[k]);
}

void RegisterDecoderClasses() {
  RegisterClass<TBTBustreiber>();
  RegisterClass<TBTAdressdekoder>();
  RegisterClass<TBTBCDDekoder>();
  RegisterClass<TBTSeg7Decoder>();
}
