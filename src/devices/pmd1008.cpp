// PMD-1008: each group steps through the library in a fixed order, waiting
// 2 ms after every call but the port reads.
#include "devices/pmd1008.h"

#include "core/sprachen.h"
#include "devices/universallibrary.h"
#include "hardware/clabdlg.h"
#include "hardware/pinedit.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QCheckBox>

namespace {

// Pause after each library call that goes through Settle; an eight-channel analogue pass alone
// thus waits 16 ms per step.
constexpr double CallWaitMs = 2.0;
// Threshold for logic levels: DOut and Dir need strictly more than 2.5, so exactly 2.5 sends low
// there, while Control treats 2.5 as not low.
constexpr Extended High = 2.5L;
// Library numbers: the auxiliary port, ports A, B, C low and C high, directions.
constexpr int AuxPort = 1, FirstPortA = 10, FirstPortCL = 12, FirstPortCH = 13, DirIn = 2, DirOut = 1;

// Four upper-case hex digits with leading zeros, so 0x1A becomes "001A"; the dialog and the INI
// entry both use it for the device number.
QString Hex4(uint16_t value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }

// The longName carries a %1 filled with the index, and the shortName gets the index appended, so
// "Analog IN%1" and "CH" give "Analog IN0"/CH0 up to count - 1.
void AddPins(TIOPort& group, int count, const QString& longName, const QString& shortName, Extended minimum,
             Extended maximum, bool rangeEditable) {
  for (int i = 0; i < count; ++i)
    AddPin(group, longName.arg(i), shortName + QString::number(i), minimum, maximum, rangeEditable);
  group.FixLayout();
}

// Calls the library when it is loaded; waits after the calls that ask for it.
class TLibraryGroup : public TIOPort {
protected:
  TLibraryGroup(const QString& caption, bool feedsOutputs) {
    Name = caption;
    // True here for the reading groups; the dialog shows a port as output when this is false, and
    // TPortGroup decides by it whether to read or write.
    Direction = feedsOutputs;
  }
  void Settle() { WaitMs(*this, CallWaitMs); }
};

class TAInGroup final : public TLibraryGroup {
public:
  // Starts with eight single-ended channels; ApplySettings switches to four when Differential is
  // set.
  TAInGroup() : TLibraryGroup(Tr("Analog IN", "Analogue IN"), true) { SetDiffInputs(false); }
  // Pins of the user stay while the channel count does.
  void SetDiffInputs(bool differential) {
    const int count = differential ? 4 : 8;
    if (PinCount() == count) return;
    // A change of count rebuilds every pin, so the user's names and ranges for this group are lost
    // at that point.
    Pins.clear();
    AddPins(*this, count, Tr("Analog IN%1", "Analogue IN%1"), QStringLiteral("CH"), -10.0L, 10.0L, true);
    // Set after AddPins because the pins are new; each channel's raw readings span 0..4095.
    for (const auto& pin : Pins)
      pin->RawMaximum = 4095;
  }
  void MachEsJetzt() override {
    TUniversalLibrary* ul = UniversalLibrary();
    if (!ul) return;
    for (int i = 0; i < PinCount(); ++i) {
      uint16_t raw = 0;
      // raw stays 0 if the call does not fill it; the channels are read one after the other, with
      // a pause after each.
      ul->AIn(Address, i, 1, raw);
      Pins[i]->SetRaw(raw);
      Settle();
    }
  }
};

class TAOutGroup final : public TLibraryGroup {
public:
  TAOutGroup() : TLibraryGroup(Tr("Analog OUT", "Analogue OUT"), false) {
    AddPins(*this, 2, Tr("Analog OUT%1", "Analogue OUT%1"), QStringLiteral("DA"), 0.0L, 5.0L, true);
    for (const auto& pin : Pins)
      pin->RawMaximum = 1023;
  }
  void MachEsJetzt() override {
    TUniversalLibrary* ul = UniversalLibrary();
    if (!ul) return;
    // Both outputs are written on every step, whether they changed or not.
    for (int i = 0; i < 2; ++i) {
      ul->AOut(Address, i, 101, Pins[i]->GetRaw());
      Settle();
    }
  }
};

class TDInGroup final : public TLibraryGroup {
public:
  TDInGroup() : TLibraryGroup(QStringLiteral("Digital IN DI0..DI3"), true) {
    AddPins(*this, 4, QStringLiteral("Digital IN%1"), QStringLiteral("DI"), 0.0L, 5.0L, false);
  }
  void MachEsJetzt() override {
    TUniversalLibrary* ul = UniversalLibrary();
    if (!ul) return;
    uint16_t bits[4] = {};
    for (int i = 0; i < 4; ++i) {
      ul->DBitIn(Address, AuxPort, i, bits[i]);
      Settle();
    }
    // Only a reply of exactly 1 sets a bit: replies 1, 0, 1, 0 give mask 5, so DI0 and DI2 go
    // high.
    uint16_t mask = 0;
    for (int i = 0; i < 4; ++i)
      if (bits[i] == 1) mask |= uint16_t(1 << i);
    SetPinsFromMask(*this, mask);
  }
};

class TDOutGroup final : public TLibraryGroup {
public:
  TDOutGroup() : TLibraryGroup(QStringLiteral("Digital OUT DO0..DO3"), false) {
    AddPins(*this, 4, QStringLiteral("Digital OUT%1"), QStringLiteral("DO"), 0.0L, 5.0L, false);
  }
  void MachEsJetzt() override {
    TUniversalLibrary* ul = UniversalLibrary();
    if (!ul) return;
    for (int i = 0; i < 4; ++i) {
      // Written on every step: a pin above 2.5 sends 1, and one at or below 2.5 sends 0.
      ul->DBitOut(Address, AuxPort, i, Pins[i]->Value > High ? 1 : 0);
      Settle();
    }
  }
};

// A line's direction is sent when its pin changes: high makes it an input.
class TDirGroup final : public TLibraryGroup {
public:
  TDirGroup()
      : TLibraryGroup(Tr("Richtung DR0..DR3 (Low=Ausgang)", "Direction DR0..DR3 (Low=Output)"), false) {
    AddPins(*this, 4, Tr("Richtung DR%1", "Direction DR%1"), QStringLiteral("DR"), 0.0L, 5.0L, false);
  }
  void MachEsJetzt() override {
    TUniversalLibrary* ul = UniversalLibrary();
    if (!ul) return;
    // Above the threshold, unlike the digital ports' masks, which count 2.5 as high.
    int mask = 0;
    for (int i = 0; i < 4; ++i)
      if (Pins[i]->Value > High) mask |= 1 << i;
    // lastMask_ starts at -1, which no four-bit mask equals, so the first step always reaches the
    // per-line loop; after that, an unchanged pattern sends nothing.
    if (mask == lastMask_) return;
    lastMask_ = mask;
    for (int i = 0; i < 4; ++i) {
      const bool high = Pins[i]->Value > High;
      // Only lines whose state differs from input_ are sent: with all pins low on the first step,
      // each of the four lines gets DirOut once, and later steps send nothing until a pin crosses
      // the threshold.
      if (high == input_[i]) continue;
      input_[i] = high;
      ul->DConfigBit(Address, AuxPort, i, high ? DirIn : DirOut);
      Settle();
    }
  }

private:
  // Lines count as inputs until told otherwise, so low pins are sent on the first step.
  bool input_[4] = {true, true, true, true};
  int lastMask_ = -1;
};

class TPortGroup final : public TLibraryGroup {
public:
  TPortGroup(char letter, int first)
      : TLibraryGroup(QStringLiteral("Digital Port ") + QLatin1Char(letter), true), first_(first) {
    // Port A gets the pins "Digital A0".."Digital A7" with the short names A0..A7.
    AddPins(*this, 8, QStringLiteral("Digital ") + QLatin1Char(letter) + QStringLiteral("%1"),
            QString(QLatin1Char(letter)), 0.0L, 5.0L, false);
  }
  // Only port C is split: its low nibble lives in library port FirstPortCL and its high nibble in
  // FirstPortCH.
  bool Split() const { return first_ == FirstPortCL; }
  // Sends the current Direction, to both halves for C; it runs only from ApplySettings, so a
  // direction set in the dialog reaches the board only through that call.
  void ConfigureDirection() {
    TUniversalLibrary* ul = UniversalLibrary();
    if (!ul) return;
    const int direction = Direction ? DirIn : DirOut;
    ul->DConfigPort(Address, first_, direction);
    if (Split()) ul->DConfigPort(Address, FirstPortCH, direction);
  }
  void SimStart() override {
    TLibraryGroup::SimStart();
    // A new run forgets what was written, so the first output step sends the ports again.
    last_[0] = last_[1] = -1;
  }
  void MachEsJetzt() override {
    TUniversalLibrary* ul = UniversalLibrary();
    if (!ul) return;
    if (Direction) {
      uint16_t low = 0, high = 0;
      ul->DIn(Address, first_, low);
      if (Split()) ul->DIn(Address, FirstPortCH, high);
      // For C the two reads are joined nibble by nibble: low 0x3 and high 0xA give 0xA3, so C0,
      // C1, C5 and C7 go high.
      SetPinsFromMask(*this, Split() ? uint16_t((low & 0xF) | (high & 0xF) << 4) : low);
      return;
    }
    const int mask = GetMaskFromPins(*this);
    if (!Split()) {
      Write(*ul, first_, mask, last_[0]);
      return;
    }
    // A pin mask of 0xA3 sends 0xA to the high half first and then 0x3 to the low half; each write
    // is skipped when it equals what that half last got.
    Write(*ul, FirstPortCH, mask >> 4 & 0xF, last_[1]);
    Write(*ul, FirstPortCL, mask & 0xF, last_[0]);
  }

private:
  // last holds the value sent before, or -1 until the first write, so an unchanged value costs
  // neither a call nor the pause.
  void Write(TUniversalLibrary& ul, int port, int value, int& last) {
    if (value == last) return;
    last = value;
    ul.DOut(Address, port, uint16_t(value));
    Settle();
  }
  int first_;
  int last_[2] = {-1, -1}; // C: the low and the high nibble
};

// A falling /RES clears the counter; one held low from the start does not.
class TControlGroup final : public TLibraryGroup {
public:
  TControlGroup() : TLibraryGroup(Tr("Steuerung", "Control"), false) {
    AddPin(*this, QStringLiteral("Reset counter"), QStringLiteral("/RES"), 0.0L, 5.0L, false);
    FixLayout();
  }
  void SimStart() override {
    TLibraryGroup::SimStart();
    // The stored state is reset with each run, so a pin that starts low matches it and sends
    // nothing.
    low_ = true;
  }
  void MachEsJetzt() override {
    TUniversalLibrary* ul = UniversalLibrary();
    if (!ul) return;
    // Exactly 2.5 counts as not low, that is, as high, here.
    const bool low = Pins[0]->Value < High;
    if (low == low_) return;
    low_ = low;
    // A rising edge only records the state; a falling one writes 0 to the counter that
    // TCounterGroup reads with the same counter argument.
    if (!low) return;
    ul->CLoad32(Address, 1, 0);
    Settle();
  }

private:
  bool low_ = true;
};

class TCounterGroup final : public TLibraryGroup {
public:
  TCounterGroup() : TLibraryGroup(Tr("Zähler", "Counter"), true) {
    // The range 0..0 is not editable; the count is set as a value, not through a raw conversion.
    AddPin(*this, Tr("Zählerstand", "Count"), QStringLiteral("CNT"), 0.0L, 0.0L, false);
    FixLayout();
  }
  void MachEsJetzt() override {
    TUniversalLibrary* ul = UniversalLibrary();
    if (!ul) return;
    uint32_t count = 0;
    ul->CIn32(Address, 1, count);
    Pins[0]->SetValue(Extended(count));
    Settle();
  }
};

// The cast is not checked, and only PortA, PortB and PortC name TPortGroup entries.
TPortGroup& Port(const TPMD1008& device, int index) { return static_cast<TPortGroup&>(*device.Ports[index]); }

} // namespace

bool CheckUniversalLibrary() {
  // The library's own reason is shown when it gives one; otherwise the text names the INI entry
  // that points at the library.
  if (LoadUniversalLibrary()) return true;
  const QString problem = UniversalLibraryProblem();
  MessageDlg(
      problem.isEmpty()
          ? Tr("Für dieses Gerät ist die \"Universal Library\" des Herstellers als Linux-Bibliothek "
               "erforderlich, in KESTRA.INI genannt:\r[Libraries]\rUniversalLibrary=<Pfad der Bibliothek>",
               "This device requires the manufacturer's \"Universal Library\" as a Linux library, named in "
               "KESTRA.INI:\r[Libraries]\rUniversalLibrary=<path of the library>")
          : problem,
      QStringLiteral("PMD1008 / miniLab1008(TM)"), TMsgIcon::Warning);
  return false;
}

TPMD1008::TPMD1008() {
  Name = QStringLiteral("PMD-1008");
  HelpContext = 18832;
  // Loads quietly here; the warning comes only from CheckUniversalLibrary in SimStart and
  // ShowDialog.
  LoadUniversalLibrary();
  // The push order must follow the enum in the header, since ApplySettings, the dialog code and
  // MachEsJetzt all index Ports by it.
  Ports.push_back(std::make_unique<TAInGroup>());
  Ports.push_back(std::make_unique<TAOutGroup>());
  Ports.push_back(std::make_unique<TDInGroup>());
  Ports.push_back(std::make_unique<TDOutGroup>());
  Ports.push_back(std::make_unique<TDirGroup>());
  Ports.push_back(std::make_unique<TPortGroup>('A', FirstPortA));
  Ports.push_back(std::make_unique<TPortGroup>('B', FirstPortA + 1));
  Ports.push_back(std::make_unique<TPortGroup>('C', FirstPortCL));
  Ports.push_back(std::make_unique<TControlGroup>());
  Ports.push_back(std::make_unique<TCounterGroup>());
  // Applies the defaults: eight channels, with ports A to C as inputs.
  ApplySettings();
}

QString TPMD1008::Praefix() const { return Tr("PMD", "mLb"); }
QString TPMD1008::BiboName() const { return Tr("Meilhaus\rPMD-1008", "miniLab 1008 (TM)"); }
QString TPMD1008::Beschriftung() const { return Tr("PMD-1008", "miniLab 1008"); }

void TPMD1008::ApplySettings() {
  // Switches AIn between 8 and 4 pins before the library is told the same count.
  static_cast<TAInGroup&>(*Ports[AIn]).SetDiffInputs(Differential);
  if (TUniversalLibrary* ul = UniversalLibrary()) ul->SetConfig(2, Address, 0, 7, Differential ? 4 : 8);
  // The ports learn the board first: a board number just chosen gets the directions, not the one before.
  AddressChanged();
  // Each port sends its Direction, in the order A, B, C.
  for (const int p : {PortA, PortB, PortC})
    Port(*this, p).ConfigureDirection();
  // The pin list is rebuilt because AIn may now have a different number of pins.
  RebuildPinList(*this);
}

void TPMD1008::MachEsJetzt() {
  // One busy group skips the whole step for every group.
  for (const auto& port : Ports)
    if (port->Busy) return;
  // Control runs before Counter so that a reset lands before the read, and the outputs are written
  // before AIn and DIn read in the same step.
  for (const int p : {Control, Dir, PortA, PortB, PortC, DOut, AOut, Counter, AIn, DIn})
    Ports[p]->MachEsJetzt();
}

void TPMD1008::SimStart() {
  // Directions and the channel count go out before the base start; the library check comes last,
  // and without a library every group skips its calls.
  AddressChanged();
  ApplySettings();
  TIOInterface::SimStart();
  CheckUniversalLibrary();
}

void TPMD1008::SaveToStream(TWriter& writer) {
  // Differential is written before the base data and is read back first in LoadFromStream.
  writer.WriteBoolean(Differential);
  TIOInterface::SaveToStream(writer);
}

void TPMD1008::LoadFromStream(TReader& reader) {
  Differential = reader.ReadBoolean();
  // Runs before the base data so that AIn already has its 4 or 8 pins when the base loads.
  ApplySettings();
  TIOInterface::LoadFromStream(reader);
  // The loaded address and pins are announced again after the base load.
  AddressChanged();
  RebuildPinList(*this);
}

void TPMD1008::WriteIni(TIniFile& ini, const QString& section) {
  ini.WriteString(section, QStringLiteral("Name"), Name);
  // Stored as four hex digits under Device; ReadIni reads it back, and a missing key gives 0000.
  ini.WriteString(section, QStringLiteral("Device"), Hex4(Address));
}

void TPMD1008::ReadIni(const TIniFile& ini, const QString& section) {
  Address = HexToWord(ini.ReadString(section, QStringLiteral("Device"), QStringLiteral("0000")));
  AddressChanged();
}

QDialog* TPMD1008::CreateDialog() { return new TCLabDlg; }

int TPMD1008::ShowDialog() {
  // Without the library the dialog is not shown at all, and Rejected is returned.
  if (!CheckUniversalLibrary()) return QDialog::Rejected;
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  form.ShowPortEdit(Hex4(Address), QString());
  form.FeldTitel->setTitle(Tr("Gerät-Nr. [HEX]", "Device no. [HEX]"));
  form.cb_0->setText(Tr("Analoge D&ifferenzeingänge", "D&ifferential analogue inputs"));
  form.cb_0->setChecked(Differential);
  form.cb_0->show();
  const std::pair<QCheckBox*, char> boxes[] = {
      {form.cb_AD0bis3, 'A'}, {form.cb_AD4bis7, 'B'}, {form.cb_PortC, 'C'}};
  for (int i = 0; i < 3; ++i) {
    auto [box, letter] = boxes[i];
    box->setText(Tr("Port &%1 als Ausgang", "Use Port &%1 as output").arg(QLatin1Char(letter)));
    // A box is checked when its port is an output, that is, when Direction is false.
    box->setChecked(!Ports[PortA + i]->Direction);
    box->show();
  }
  form.SetMemo({QStringLiteral("Meilhaus"), QStringLiteral("PMD-1008"), QString(),
                QStringLiteral("Measurement Computing"), QStringLiteral("miniLab 1008 (TM)")});
  return TIOInterface::ShowDialog();
}

void TPMD1008::getKonfigData() { static_cast<TCLabDlg&>(*Dialog).PinEdit1->SetPortliste(&Ports); }

void TPMD1008::setKonfigData() {
  // The base part runs first; the address, directions and channel setting follow, and
  // ApplySettings then sends them all to the board.
  TIOInterface::setKonfigData();
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  Address = HexToWord(form.PortEdit->text());
  const QCheckBox* boxes[] = {form.cb_AD0bis3, form.cb_AD4bis7, form.cb_PortC};
  for (int i = 0; i < 3; ++i)
    Ports[PortA + i]->Direction = !boxes[i]->isChecked();
  Differential = form.cb_0->isChecked();
  ApplySettings();
}

void RegisterPmd1008Devices() { RegisterDeviceClass<TPMD1008>(); }
