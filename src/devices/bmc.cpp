// BMC devices: every port holds its device's control and does nothing
// without one; the meM-PIO and meM-ADfo refresh the module at most every
// 51 ms, the PC20 waits 0.1 ms before each port's calls.
#include "devices/bmc.h"

#include "core/sprachen.h"
#include "devices/dlg8255.h"
#include "hardware/clabdlg.h"
#include "hardware/pinedit.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/pascal.h"
#include "platform/stream.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// A pin voltage above this counts as a digital 1 when the meM-PIO port C high half and the PC20
// digital groups write outputs.
constexpr Extended High = 2.5L;
constexpr int64_t RefreshMs = 51;

// Gives at least three upper-case hex digits, zero-padded. For example, 0x1A becomes "01A", and
// values above 0xFFF keep all their digits.
QString Hex3(uint16_t value) { return QStringLiteral("%1").arg(value, 3, 16, QLatin1Char('0')).toUpper(); }

QString MissingControl(const char* component) {
  return Tr("Die Active-X Komponente \"%1\" von BMC muß installiert werden, damit dieses Bauteil "
            "funktioniert. "
            "Beenden Sie Tessovar, installieren, Sie die Komponente von der CD-ROM des Geräteherstellers und "
            "starten Sie die Tessovar-Software anschließend neu.",
            "This component requires the Active-X control \"%1\", Close Tessovar, install the component from "
            "CD-ROM of the hardware device, and restart Tessovar after installation.")
      .arg(QLatin1String(component));
}

void WarnMissing(const char* caption, const char* component) {
  MessageDlg(MissingControl(component), QLatin1String(caption), TMsgIcon::Warning);
}

// The pins are numbered first..first+count-1, with the number put into the long name's %1 and
// appended to the short name. For example, first 9 and count 8 give D9..D16. The layout is fixed
// once, after all pins exist.
void AddPins(TIOPort& group, int first, int count, const QString& longName, const QString& shortName,
             Extended minimum, Extended maximum, bool rangeEditable) {
  for (int i = first; i < first + count; ++i)
    AddPin(group, longName.arg(i), shortName + QString::number(i), minimum, maximum, rangeEditable);
  group.FixLayout();
}

} // namespace

// ---- the USB modules

template <class TControl, class TBase>
TBmcModule<TControl, TBase>::TBmcModule(std::unique_ptr<TControl> control) : control_(std::move(control)) {
  // Without a control nothing is set up. The card id starts at 0 and error reporting is turned
  // off.
  if (!control_) return;
  control_->SetCardId(0);
  control_->SetDisableErrors(true);
}

template <class TControl, class TBase> TBmcModule<TControl, TBase>::~TBmcModule() = default;

template <class TControl, class TBase> void TBmcModule<TControl, TBase>::SimStart() {
  TBase::SimStart();
  if (!control_) return;
  // The card id is taken from Address only at start, so a changed address takes effect on the next
  // start.
  control_->SetCardId(this->Address);
  this->AddressChanged();
  this->ResetValues();
  // Starting the wait here means the first refresh comes a full RefreshMs after start.
  lastRefresh_ = TickMs();
}

// A clock that went back starts the wait anew.
template <class TControl, class TBase> void TBmcModule<TControl, TBase>::MachEsJetzt() {
  if (!control_) return;
  const int64_t now = TickMs();
  if (now < lastRefresh_) lastRefresh_ = now;
  // For example, with the last refresh at 1000 a call at 1030 does nothing and a call at 1051
  // refreshes. The base step runs either way.
  if (now - lastRefresh_ >= RefreshMs) {
    control_->Refresh();
    lastRefresh_ = now;
  }
  TBase::MachEsJetzt();
}

// The template's members are defined only in this file, so these two pairings are the only ones
// that link.
template class TBmcModule<TMemPioControl, T8255Device>;
template class TBmcModule<TMemAdfoControl, TIOInterface>;

// ---- meM-PIO ports

TMEMPIOPort::TMEMPIOPort(char letter, int number, int first, int count)
    : TSwitchablePort("meM-PIO", letter, first, count), number_(number) {}

// Direction true means input. The control gets 0 for input and 1 for output, and only when there
// is a control and a nonzero address. The name follows the direction in every case.
void TMEMPIOPort::SetDirection(bool input) {
  Direction = input;
  Name = Caption(input);
  if (Control && Address > 0) Control->SetDirection(number_, input ? 0 : 1);
}

void TMEMPIOPort::SetAsInput() { SetDirection(true); }
void TMEMPIOPort::SetAsOutput() { SetDirection(false); }

void TMEMPIOPort::SimStart() {
  TIOPort::SimStart();
  // Resetting LastValue makes the first step after start write, unless the pins' mask happens to
  // equal 0xFFFF.
  LastValue = 0xFFFF;
}

// A repeated value is never sent to the control. Only a change goes out.
void TMEMPIOPort::WriteChanged(int16_t port, int32_t value) {
  if (value == LastValue) return;
  Control->WritePort(port, value);
  LastValue = value;
}

// The number is what SetDirection passes to the control. Port C is split into a low half (pins
// 0..3) and a high half starting at 4, and the high half reads the low half's Nibble.
TMEMPIOPortA::TMEMPIOPortA() : TMEMPIOPort('A', 1, 0, 8) {}
TMEMPIOPortB::TMEMPIOPortB() : TMEMPIOPort('B', 2, 0, 8) {}
TMEMPIOPortCL::TMEMPIOPortCL() : TMEMPIOPort('C', 3, 0, 4) {}
TMEMPIOPortCH::TMEMPIOPortCH(const TMEMPIOPortCL& low) : TMEMPIOPort('C', 4, 4, 4), low_(low) {}

void TMEMPIOPortA::MachEsJetzt() {
  if (!Control) return;
  if (Direction)
    SetPinsFromMask(*this, uint16_t(Control->ReadPort(1)));
  else
    WriteChanged(1, GetMaskFromPins(*this));
}

void TMEMPIOPortB::MachEsJetzt() {
  if (!Control) return;
  if (Direction)
    SetPinsFromMask(*this, uint16_t(Control->ReadPort(2)));
  else
    WriteChanged(2, GetMaskFromPins(*this));
}

// An input half contributes nothing to what port C high writes.
void TMEMPIOPortCL::MachEsJetzt() {
  if (!Control) return;
  if (Direction) {
    // Zero means an input low half puts no bits into the byte the high half writes.
    Nibble = 0;
    SetPinsFromMask(*this, uint16_t(Control->ReadPort(3) & 0x0F));
  } else {
    Nibble = GetMaskFromPins(*this) & 0x0F;
  }
}

// Port C is written here only, once per step, for both halves.
void TMEMPIOPortCH::MachEsJetzt() {
  if (!Control) return;
  // Output pins set bits 4..7, pin i giving 0x10 << i. For example, pins 0 and 2 above High give
  // 0x50, and with a low Nibble of 0x03 the port receives 0x53. An input high half contributes 0
  // but still writes the low half's bits.
  int32_t nibble = 0;
  if (Direction) {
    SetPinsFromMask(*this, uint16_t((Control->ReadPort(3) >> 4) & 0x0F));
  } else {
    for (int i = 0; i < 4; ++i)
      if (Pins[i]->Value > High) nibble |= 0x10 << i;
  }
  // This uses whatever Nibble the low half computed on its last step. Ports lists the low half
  // before the high one.
  WriteChanged(3, nibble | low_.Nibble);
}

// ---- meM-PIO

TBMCMEMPIO::TBMCMEMPIO() : TBmcModule(CreateMemPioControl()) {
  Name = QStringLiteral("BMC meM-PIO");
  HelpContext = 18630;
  Ports.push_back(std::make_unique<TMEMPIOPortA>());
  Ports.push_back(std::make_unique<TMEMPIOPortB>());
  // The low half is created first so the high half can hold a reference to it. Moving the
  // unique_ptr into Ports does not move the object, so the reference stays valid.
  auto low = std::make_unique<TMEMPIOPortCL>();
  auto high = std::make_unique<TMEMPIOPortCH>(*low);
  Ports.push_back(std::move(low));
  Ports.push_back(std::move(high));
  // Every port gets the control pointer, which is null when the control could not be created.
  for (const auto& port : Ports)
    static_cast<TMEMPIOPort&>(*port).Control = control_.get();
  AddressChanged();
  RebuildPinList(*this);
}

void TBMCMEMPIO::AddressChanged() {
  TIOInterface::AddressChanged();
  SetDirections(ControlWord);
}

int TBMCMEMPIO::ShowDialog() {
  // Without the control the user is warned and the dialog is never shown.
  if (!control_) {
    WarnMissing("BMC meM-PIO", "str-mem");
    return QDialog::Rejected;
  }
  auto& form = static_cast<TDlg8255&>(*Dialog);
  form.FeldTitel->setTitle(Tr("Gerät-ID [HEX]", "Device-ID [HEX]"));
  form.Memo1->clear();
  return T8255Device::ShowDialog();
}

// ---- PC16/PC20

namespace {

class TPC20Port : public TIOPort {
public:
  TPC20Control* Control = nullptr;

protected:
  // Nothing for a card that was not started.
  bool Served() {
    if (!Control || !Running) return false;
    WaitMs(*this, 0.1);
    return true;
  }
};

class TPC20AIn final : public TPC20Port {
public:
  TPC20AIn() {
    Name = Tr("Analogeingänge", "Analogue inputs");
    Direction = true;
    AddPins(*this, 1, 16, Tr("Analog In%1", "Analogue In%1"), QStringLiteral("An"), 0.0L, 10.0L, true);
  }
  void MachEsJetzt() override {
    if (!Served()) return;
    for (int i = 0; i < PinCount(); ++i)
      Pins[i]->SetValue(Control->ReadAnalog(int16_t(i + 1)));
  }
};

class TPC20AOut final : public TPC20Port {
public:
  TPC20AOut() {
    Name = Tr("Analogausgänge", "Analogue outputs");
    AddPins(*this, 1, 2, Tr("Analog Out%1", "Analogue Out%1"), QStringLiteral("AO"), 0.0L, 10.0L, true);
  }
  void MachEsJetzt() override {
    if (!Served()) return;
    for (int i = 0; i < PinCount(); ++i)
      Control->WriteAnalog(int16_t(i + 1), double(Pins[i]->Value));
  }
};

class TPC20Digital final : public TPC20Port {
public:
  explicit TPC20Digital(int first) : first_(first) {
    Name = QStringLiteral("Digital %1..%2").arg(first).arg(first + 7);
    Direction = true;
    AddPins(*this, first, 8, QStringLiteral("Digital %1"), QStringLiteral("D"), 0.0L, 5.0L, false);
  }
  void MachEsJetzt() override {
    if (!Served()) return;
    for (int i = 0; i < PinCount(); ++i) {
      const auto pin = int16_t(first_ + i);
      // On input, a reading of 1 or more becomes 5 V and anything else 0 V. On output, a pin above
      // High writes 1.
      if (Direction)
        Pins[i]->SetValue(Control->ReadDigital(pin) >= 1 ? 5.0L : 0.0L);
      else
        Control->WriteDigital(pin, Pins[i]->Value > High ? 1 : 0);
    }
  }

private:
  int first_;
};

} // namespace

TBMC_PC20::TBMC_PC20() {
  Name = QStringLiteral("BMC-PC20");
  HelpContext = 18635;
  control_ = CreatePC20Control();
  Ports.push_back(std::make_unique<TPC20AIn>());
  Ports.push_back(std::make_unique<TPC20AOut>());
  // The four digital groups are pushed last, in pin order 1, 9, 17, 25. SimStart, the stream and
  // the dialog reach them as Ports[Digital1 + g].
  for (const int first : {1, 9, 17, 25})
    Ports.push_back(std::make_unique<TPC20Digital>(first));
  for (const auto& port : Ports)
    static_cast<TPC20Port&>(*port).Control = control_.get();
  AddressChanged();
  RebuildPinList(*this);
}

TBMC_PC20::~TBMC_PC20() = default;

// A card without a number is not started at all.
void TBMC_PC20::SimStart() {
  // With address 0 even the base start is skipped, so Running stays false and every port's Served
  // returns false.
  if (Address == 0) return;
  if (control_) {
    control_->SetCardId(Address);
    control_->SetAnalogInRange(AnalogRange);
    for (int g = 0; g < 4; ++g)
      control_->SetGroupDirection(g, Ports[Digital1 + g]->Direction ? 0 : 1);
  }
  AddressChanged();
  TIOInterface::SimStart();
}

void TBMC_PC20::SaveToStream(TWriter& writer) {
  TIOInterface::SaveToStream(writer);
  // The range comes first, then one boolean per group. LoadFromStream reads them in the same
  // order.
  writer.WriteInteger(AnalogRange);
  for (int g = 0; g < 4; ++g)
    writer.WriteBoolean(Ports[Digital1 + g]->Direction);
}

void TBMC_PC20::LoadFromStream(TReader& reader) {
  TIOInterface::LoadFromStream(reader);
  // The position before each value is kept so an error names the offending value's place.
  int64_t at = reader.Stream().Position();
  const int32_t range = reader.ReadInteger();
  // 0..3 are the four entries of the analogue voltage combo box.
  if (range < 0 || range > 3)
    throw EStreamError(QStringLiteral("TBMC_PC20: analogue range %1 out of range").arg(range), at);
  for (int g = 0; g < 4; ++g) {
    at = reader.Stream().Position();
    // The stored booleans are checked against each group's current Direction and are never
    // assigned; any mismatch throws.
    if (reader.ReadBoolean() != Ports[Digital1 + g]->Direction)
      throw EStreamError(QStringLiteral("TBMC_PC20: digital group %1 stored with two directions").arg(g + 1),
                         at);
  }
  // AnalogRange changes only after every check passes, so a load that throws leaves it as it was.
  AnalogRange = range;
  AddressChanged();
  RebuildPinList(*this);
}

QDialog* TBMC_PC20::CreateDialog() { return new TDlg_PC20; }

int TBMC_PC20::ShowDialog() {
  if (!control_) {
    WarnMissing("BMC PC20TR", "str-pc");
    return QDialog::Rejected;
  }
  auto& form = static_cast<TDlg_PC20&>(*Dialog);
  form.PortEdit->setText(QString::number(Address));
  form.cb_ADSpannung->setCurrentIndex(AnalogRange);
  QComboBox* const groups[4] = {form.cb_EA0, form.cb_EA1, form.cb_EA2, form.cb_EA3};
  for (int g = 0; g < 4; ++g)
    groups[g]->setCurrentIndex(Ports[Digital1 + g]->Direction ? 0 : 1);
  return TIOInterface::ShowDialog();
}

void TBMC_PC20::getKonfigData() { static_cast<TDlg_PC20&>(*Dialog).PinEdit1->SetPortliste(&Ports); }

// A number that is none, or beyond 16 bits, leaves the card without one.
void TBMC_PC20::setKonfigData() {
  TIOInterface::setKonfigData();
  auto& form = static_cast<TDlg_PC20&>(*Dialog);
  bool ok = false;
  // The address is read as decimal. For example, " 12 " gives 12, while "70000" or "abc" give 0.
  const uint value = form.PortEdit->text().trimmed().toUInt(&ok);
  Address = ok && value <= 0xFFFF ? uint16_t(value) : 0;
  // An empty combo box reports -1, which is clamped to 0.
  AnalogRange = std::clamp(form.cb_ADSpannung->currentIndex(), 0, 3);
  QComboBox* const groups[4] = {form.cb_EA0, form.cb_EA1, form.cb_EA2, form.cb_EA3};
  for (int g = 0; g < 4; ++g)
    Ports[Digital1 + g]->Direction = groups[g]->currentIndex() != 1;
  AddressChanged();
  RebuildPinList(*this);
}

TDlg_PC20::TDlg_PC20(QWidget* parent) : TDeviceDlg("TDlg_PC20", parent) {
  setWindowTitle(QStringLiteral("BMC-PC20"));
  GroupBox1 = InColumn(new QGroupBox(Tr("Gerät-ID", "Device ID"), this), 8, 52);
  PortEdit = new QLineEdit(GroupBox1);
  PortEdit->setObjectName(QStringLiteral("PortEdit"));
  PortEdit->setGeometry(10, 20, 80, 24);
  GroupBox2 =
      InColumn(new QGroupBox(Tr("Analogspannung (Jumper!)", "Analogue voltage (Jumper!)"), this), 64, 52);
  cb_ADSpannung = new QComboBox(GroupBox2);
  cb_ADSpannung->setObjectName(QStringLiteral("cb_ADSpannung"));
  cb_ADSpannung->setGeometry(10, 20, ColumnWidth - 20, 24);
  cb_ADSpannung->addItems(
      {Tr("Analogspannung 10V", "Analogue voltage 10V"), Tr("Analogspannung 5V", "Analogue voltage 5V"),
       Tr("Analogspannung 2V", "Analogue voltage 2V"), Tr("Analogspannung 1V", "Analogue voltage 1V")});
  GrowsWithContent(cb_ADSpannung);
  GroupBox3 = InColumn(new QGroupBox(QStringLiteral("Digital In/Out"), this), 120, 140);
  const struct {
    QComboBox** box;
    QString input, output;
  } groups[4] = {
      {&cb_EA0, Tr("Digital 01..08 : EINGANG", "Digital 01..08 : INPUT"),
       Tr("Digital 01..08 : AUSGANG", "Digital 01..08 : OUPUT")},
      {&cb_EA1, Tr("Digital 09..16 : EINGANG", "Digital 09..16 : INPUT"),
       Tr("Digital 09..16 : AUSGANG", "Digital 09..16 : OUPUT")},
      {&cb_EA2, Tr("Digital 17..24 : EINGANG", "Digital 17..24 : INPUT"),
       Tr("Digital 17..24 : AUSGANG", "Digital 17..25 : OUPUT")},
      {&cb_EA3, Tr("Digital 25..32 : EINGANG", "Digital 25..32 : INPUT"),
       Tr("Digital 25..32 : AUSGANG", "Digital 25..32 : OUPUT")},
  };
  for (int g = 0; g < 4; ++g) {
    auto* box = new QComboBox(GroupBox3);
    box->setObjectName(QStringLiteral("cb_EA%1").arg(g));
    box->setGeometry(10, 20 + 28 * g, ColumnWidth - 20, 24);
    box->addItems({groups[g].input, groups[g].output});
    // Choosing a direction first commits any pending edit in PinEdit1.
    connect(box, QOverload<int>::of(&QComboBox::activated), this, [this] { PinEdit1->CommitPending(); });
    GrowsWithContent(box);
    *groups[g].box = box;
  }
  OptionsBtn = InColumn(AddOptionsBtn(Tr("&erweitert >>>", "&Pin information >>>"), this), 266, 24);
  AddButtons(296, Button2, OKBtn);
  // 1.9 × 176 = 334.4, rounded to 334.
  Finish(int(Round(1.9L * 176)));
}

// ---- meM-ADfo

namespace {

class TAdfoPort : public TIOPort {
public:
  TMemAdfoControl* Control = nullptr;
};

class TAdfoRelays final : public TAdfoPort {
public:
  TAdfoRelays() {
    Name = Tr("Relais", "Relays");
    AddPins(*this, 1, 8, Tr("Relais %1", "Relay %1"), QStringLiteral("R"), 0.0L, 5.0L, false);
  }
  void SimStart() override {
    TAdfoPort::SimStart();
    // 0xFFFF makes the first step write the relays, unless the mask equals it.
    last_ = 0xFFFF;
  }
  void MachEsJetzt() override {
    const int32_t mask = GetMaskFromPins(*this);
    if (mask == last_) return;
    // The relays are written to control port 2, and only when their mask changes.
    Control->WritePort(2, mask);
    last_ = mask;
  }

private:
  int32_t last_ = 0xFFFF;
};

class TAdfoOpto final : public TAdfoPort {
public:
  TAdfoOpto() {
    Name = Tr("Optoeingänge", "Opto inputs");
    Direction = true;
    AddPins(*this, 1, 8, QStringLiteral("Opto IN%1"), QStringLiteral("D"), 0.0L, 5.0L, false);
  }
  // The opto inputs are read from control port 1 every step.
  void MachEsJetzt() override { SetPinsFromMask(*this, uint16_t(Control->ReadPort(1))); }
};

class TAdfoAIn final : public TAdfoPort {
public:
  TAdfoAIn() {
    Name = Tr("Analogeingänge", "Analogue inputs");
    Direction = true;
    AddPins(*this, 1, 16, Tr("Analog IN%1", "Analogue IN%1"), QStringLiteral("AI"), -5.0L, 5.0L, true);
  }
  void MachEsJetzt() override {
    for (int i = 0; i < PinCount(); ++i)
      Pins[i]->SetValue(Control->ReadAnalog(i + 1));
  }
};

class TAdfoAOut final : public TAdfoPort {
public:
  TAdfoAOut() {
    Name = Tr("Analogausgänge", "Analogue outputs");
    AddPins(*this, 1, 1, Tr("Analog OUT%1", "Analogue OUT%1"), QStringLiteral("AO"), -5.0L, 5.0L, true);
  }
  void SimStart() override {
    TAdfoPort::SimStart();
    // -99 lies outside the clamped range, so the first value that is a number is always written.
    last_ = -99.0L;
  }
  void MachEsJetzt() override {
    // Not a number drives nothing new: the output keeps its last value.
    if (std::isnan(Pins[0]->Value)) return;
    // For example, 7.2 is clamped to 5.0 and is not written again while last_ is already 5.0.
    const Extended v = std::clamp(Pins[0]->Value, -5.0L, 5.0L);
    if (v == last_) return;
    // The value is narrowed to float for the control.
    Control->WriteAnalog(1, float(v));
    last_ = v;
  }

private:
  Extended last_ = -99.0L;
};

} // namespace

TBMCMEMADFO::TBMCMEMADFO() : TBmcModule(CreateMemAdfoControl()) {
  Name = QStringLiteral("BMC meM-ADfo");
  HelpContext = 18632;
  Ports.push_back(std::make_unique<TAdfoRelays>());
  Ports.push_back(std::make_unique<TAdfoOpto>());
  Ports.push_back(std::make_unique<TAdfoAIn>());
  Ports.push_back(std::make_unique<TAdfoAOut>());
  for (const auto& port : Ports)
    static_cast<TAdfoPort&>(*port).Control = control_.get();
  AddressChanged();
  RebuildPinList(*this);
}

void TBMCMEMADFO::LoadFromStream(TReader& reader) {
  TIOInterface::LoadFromStream(reader);
  // Called after loading so the device picks up the loaded address.
  AddressChanged();
}

QDialog* TBMCMEMADFO::CreateDialog() { return new TCLabDlg; }

int TBMCMEMADFO::ShowDialog() {
  if (!control_) {
    WarnMissing("BMC meM-ADfo", "str-mem");
    return QDialog::Rejected;
  }
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  // The address is shown as hex, matching the hex parse in setKonfigData.
  form.ShowPortEdit(Hex3(Address), QString());
  form.FeldTitel->setTitle(Tr("Gerät-ID [HEX]", "Device-ID [HEX]"));
  form.SetMemo({Name, QString(), Tr("- 8 Relais", "- 8 relays"),
                Tr("- 8 digitale Optoeingänge", "- 8 digital opto-inputs"),
                Tr("- 16 Analogeingänge +/- 5V", "- 16 analogue inputs +/- 5V"),
                Tr("- 1 Analogausgang +/- 5V", "- 1 analogue output +/- 5V")});
  return TIOInterface::ShowDialog();
}

void TBMCMEMADFO::getKonfigData() {
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
  form.PortEdit->setText(Hex3(Address));
}

void TBMCMEMADFO::setKonfigData() {
  TIOInterface::setKonfigData();
  // The edit's text is parsed as hex into the address.
  Address = HexToWord(static_cast<TCLabDlg&>(*Dialog).PortEdit->text());
  AddressChanged();
  RebuildPinList(*this);
}

// Registers the three BMC devices defined in this file.
void RegisterBmcDevices() {
  RegisterDeviceClass<TBMCMEMPIO>();
  RegisterDeviceClass<TBMC_PC20>();
  RegisterDeviceClass<TBMCMEMADFO>();
}
