// The boards keep no state the program could ask for: outputs are shifted only
// when they change, inputs are read at the boards' own pace, and a closed port
// costs a step nothing.
#include "devices/vmodul.h"

#include "core/sprachen.h"
#include "hardware/clabdlg.h"
#include "hardware/pinedit.h"
#include "platform/clock.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// COM numbers above this are refused when a stream is loaded, read from the INI file as 0, and
// form the length of both dialogs' COM lists.
constexpr int MaxCom = 20;

struct TRange {
  Extended Minimum, Maximum;
};
// Indexed in the same order as the range combo's items, for example index 3 gives 0..5 V and index
// 5 the 0..25 range of the shunt entry.
constexpr TRange Ranges[VModulRangeCount] = {{-10.0L, 10.0L}, {0.0L, 10.0L}, {-5.0L, 5.0L},
                                             {0.0L, 5.0L},    {0.0L, 2.5L},  {0.0L, 25.0L}};

// The USB boards take one written zero character as their clock pulse where the RS232 boards take
// a timed break.
void UsbCharClock(TShiftLine& line) {
  line.Comm().SetBreak(false);
  line.CharPulse();
}

// The select pulse that loads the inputs into the register.
void LoadInputs(TShiftLine& line) {
  // RTS stays low, so no shift-out select is active, while DTR is pulsed high for 1 ms.
  line.Comm().SetRTS(false);
  line.Comm().SetDTR(true);
  line.Wait(1.0);
  line.Comm().SetDTR(false);
}

} // namespace

// ---- the lines

void TShiftLine::BreakPulse(double ms) {
  // Break is released first, so every pulse starts from the released state even if a previous
  // pulse left it set.
  comm_.SetBreak(false);
  comm_.SetBreak(true);
  Wait(ms);
  comm_.SetBreak(false);
}

void TShiftLine::CharPulse() {
  const uint8_t zero = 0;
  // A negative result from Write marks the line as stalled.
  if (comm_.Write(&zero, 1) < 0) stalled_ = true;
}

// The word goes out on DTR least significant bit first, each bit held for `data` ms before `clock`
// runs, with RTS as the select. For example, word 5 with count 16 puts out 1, 0, 1 and then
// thirteen zeros.
bool TShiftLine::ShiftOut(uint16_t word, int count, double select, double data, double deselect,
                          const TClockPulse& clock) {
  comm_.SetRTS(true);
  Wait(select);
  for (int bit = 0; bit < count; ++bit) {
    // Checked before each bit, so a line that stops going ends the shift at once and reports
    // false.
    if (!Going()) return false;
    comm_.SetDTR((word >> bit) & 1);
    Wait(data);
    clock(*this);
  }
  comm_.SetRTS(false);
  Wait(deselect);
  return Going();
}

std::optional<uint16_t> TShiftLine::ShiftIn(int count, bool ctsForOne, const TClockPulse& clock) {
  uint16_t word = 0;
  for (int bit = 0; bit < count; ++bit) {
    if (!Going()) return std::nullopt;
    if (comm_.ModemLine(1) == ctsForOne) word |= uint16_t(1u << bit);
    clock(*this);
  }
  // Checked again after the last clock, so a stall during it discards the whole word instead of
  // returning a partial one.
  if (!Going()) return std::nullopt;
  return word;
}

// The sign scales every wait: the RS232 and USB A/D boards pass +1 and the VModul-I/O-USB passes
// -1.
void TShiftLine::StartUp(double sign) {
  comm_.SetBreak(false);
  comm_.SetDTR(false);
  comm_.SetRTS(false);
  Wait(5.0 * sign);
  // Up to eight RTS pulses follow, and they stop early once the line is no longer going.
  for (int i = 0; i < 8 && Going(); ++i) {
    comm_.SetDTR(false);
    comm_.SetRTS(true);
    Wait(3.0 * sign);
    comm_.SetDTR(false);
    comm_.SetRTS(false);
  }
}

// ---- I/O groups

TVModulOutPort::TVModulOutPort() {
  Name = Tr("Relais des VModul-I/O", "VModul relays");
  ClearPins();
  for (int i = 1; i <= 16; ++i)
    AddPin(*this, Tr("Relais ", "Relay ") + QString::number(i), QStringLiteral("R%1").arg(i), 0.0L, 5.0L,
           false);
  FixLayout();
}

void TVModulOutPort::SimStart() {
  TDOutPort::SimStart();
  // A last mask of 1 makes the first step shift the relays out unless the pins happen to give
  // exactly mask 1.
  LastMask = 1;
}

void TVModulOutPort::MachEsJetzt() {
  if (!Handle->IsOpen()) return;
  const uint16_t mask = GetMaskFromPins(*this);
  if (mask == LastMask) return;
  // LastMask changes only on a completed shift, so an interrupted one is sent again on the next
  // step.
  if (SetRelais(mask)) LastMask = mask;
}

bool TVModulOutPort::SetRelais(uint16_t mask) {
  // RS232 timing: 5 ms select, then 1 ms of data and a 3 ms break clock per bit, then 1 ms
  // deselect; 16 bits take at least 70 ms.
  return TShiftLine(*Handle, *this).ShiftOut(mask, 16, 5.0, 1.0, 1.0, [](TShiftLine& line) {
    line.BreakPulse(3.0);
  });
}

bool TVModulUSBOutPort::SetRelais(uint16_t mask) {
  // The USB board uses the same 16-bit frame with 1 ms select and a written character as the
  // clock.
  return TShiftLine(*Handle, *this).ShiftOut(mask, 16, 1.0, 1.0, 1.0, UsbCharClock);
}

TxcomUSBOutPort::TxcomUSBOutPort() {
  Name = Tr("TTL -Ausgänge", "TTL outputs");
  for (int i = 0; i < 16; ++i) {
    // Renames the pins the relay port's constructor already made, so indices 0..15 must exist.
    Pins[i]->ShortName = QStringLiteral("O%1").arg(i + 1);
    Pins[i]->LongName = QStringLiteral("Output %1").arg(i + 1);
  }
}

TVModulInPort::TVModulInPort() {
  Name = Tr("Opto-Eingänge des VModul-I/O", "VModul inputs");
  ClearPins();
  for (int i = 1; i <= 16; ++i)
    AddPin(*this, QStringLiteral("Input %1").arg(i), QStringLiteral("I%1").arg(i), 0.0L, 5.0L, false);
  FixLayout();
}

void TVModulInPort::SimStart() {
  TDInPort::SimStart();
  // Starting from 0 makes the first elapsed time equal the whole tick count.
  LastTick = 0;
}

void TVModulInPort::MachEsJetzt() {
  // Reads only when Due accepts the time since the last read, and does nothing at all while the
  // port is closed.
  if (!Handle->IsOpen() || !Due(TickMs() - LastTick)) return;
  TShiftLine line(*Handle, *this);
  const std::optional<uint16_t> inputs = ReadInputs(line);
  // A broken shift leaves the pins at their previous values.
  if (inputs) SetPinsFromMask(*this, *inputs);
  // The time is taken after a failed read too, so a failed read waits a full interval before the
  // next attempt.
  LastTick = TickMs();
}

std::optional<uint16_t> TVModulInPort::ReadInputs(TShiftLine& line) {
  LoadInputs(line);
  // CTS high reads as 1, and a 3 ms break clocks each of the 16 bits.
  return line.ShiftIn(16, true, [](TShiftLine& l) { l.BreakPulse(3.0); });
}

std::optional<uint16_t> TVModulUSBInPort::ReadInputs(TShiftLine& line) {
  LoadInputs(line);
  line.Comm().SetRTS(false);
  const std::optional<uint16_t> inputs = line.ShiftIn(16, true, UsbCharClock);
  // The 7 ms pause follows even when the shift failed.
  line.Wait(7.0);
  return inputs;
}

// ---- devices

TVModulDevice::TVModulDevice() {
  HelpContext = 38000;
  Handle->Multimeter = false; // the lines belong to the shift register from the opening on
}

void TVModulDevice::MachEsJetzt() {
  // All ports share one handle, so if any port is busy the whole step is skipped instead of
  // letting another port drive the lines.
  for (const auto& port : Ports)
    if (port->Busy) return;
  for (const auto& port : Ports)
    port->MachEsJetzt();
}

void TVModulDevice::SimStart() {
  TIOInterface::SimStart();
  // Closed first so a changed Address is opened anew; Address 0 leaves the port closed.
  Handle->Close();
  if (Address == 0) return;
  try {
    Handle->SetPort(Address);
  } catch (const ECommError&) {
    Handle->SetPort(0); // runs on with a closed port
  }
}

void TVModulDevice::SimStop() {
  TIOInterface::SimStop();
  Handle->Close();
}

void TVModulDevice::SetUsbLine() {
  // Called by the USB variants only after the port is open, before their StartUp.
  Handle->SetOptions(0);
  Handle->SetFlowControl(TFlowControl::None);
  Handle->SetParity(TParity::None);
  Handle->SetStopbits(0);
  Handle->SetDatabits(7);
  Handle->SetBaudRate(12);
}

void TVModulDevice::Describe() {
  Description.clear();
  // Address 0 is shown as "keine"; otherwise the COM number, with a note when the device is
  // running and the port did not open.
  if (Address == 0) {
    Description << Name + QStringLiteral(": keine");
    return;
  }
  QString line = Name + QStringLiteral(": COM%1").arg(Address);
  if (Running && !Handle->IsOpen()) line += Tr(" (nicht geöffnet)", " (not open)");
  Description << line;
}

void TVModulDevice::LoadFromStream(TReader& reader) {
  // The position is taken before the base data are read, so the error points at the start of this
  // record.
  const int64_t at = reader.Stream().Position();
  TIOInterface::LoadFromStream(reader);
  // Checked after the base load has set Address; a COM number above MaxCom aborts the load.
  if (Address > MaxCom)
    throw EStreamError(QStringLiteral("%1: COM %2 out of range").arg(QLatin1String(ClassName())).arg(Address),
                       at);
  AddressChanged();
}

// Both dialogs of the family (TCLabDlg, TVModulAD_Dlg) name their COM list alike.
void TVModulDevice::getKonfigData() {
  auto& form = static_cast<TDeviceDlg&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
  auto& list = *form.findChild<QComboBox*>(QStringLiteral("ComListe"));
  // The list index is the COM number, and index 0 corresponds to Address 0, meaning no port; an
  // Address past the list's end selects index 0.
  list.setCurrentIndex(Address < list.count() ? Address : 0);
}

void TVModulDevice::WriteIni(TIniFile& ini, const QString& section) {
  ini.WriteString(section, QStringLiteral("Name"), Name);
  ini.WriteInteger(section, QStringLiteral("COM"), Address);
}

void TVModulDevice::ReadIni(const TIniFile& ini, const QString& section) {
  const int com = ini.ReadInteger(section, QStringLiteral("COM"), 0);
  // Negative values or values above MaxCom fall back to 0 (no port).
  Address = uint16_t(com >= 0 && com <= MaxCom ? com : 0);
  AddressChanged();
}

TVModul::TVModul() : TVModul(std::make_unique<TVModulOutPort>(), std::make_unique<TVModulInPort>()) {}

TVModul::TVModul(std::unique_ptr<TVModulOutPort> out, std::unique_ptr<TVModulInPort> in) {
  Name = QStringLiteral("VModul-I/O");
  // Both ports use the device's handle, which TVModulDevice::MachEsJetzt relies on when it checks
  // Busy across all of them.
  out->Handle = Handle;
  in->Handle = Handle;
  Ports.push_back(std::move(out));
  Ports.push_back(std::move(in));
  RebuildPinList(*this);
  InputCount = 16;
  AddressChanged();
}

QString TVModul::Praefix() const { return QStringLiteral("VModul"); }
QString TVModul::BiboName() const { return QStringLiteral("Kolter\rVModul-I/O"); }
QString TVModul::Beschriftung() const { return QStringLiteral("Kolter VModul-I/O (RS232)"); }

// While running, the boards are stopped and restarted before the values are reset. While stopped,
// the port is opened briefly so start-up runs, then closed again.
void TVModul::ResetValues() {
  const bool running = Running;
  if (running) SimStop();
  SimStart();
  TIOInterface::ResetValues();
  if (!running) SimStop();
}

void TVModul::setKonfigData() {
  // With nothing selected, currentIndex is -1, which max turns into 0, no port.
  Address = uint16_t(std::max(0, static_cast<TCLabDlg&>(*Dialog).ComListe->currentIndex()));
  TIOInterface::setKonfigData();
  AddressChanged();
  // Applying the dialog restarts the line through ResetValues so the new COM number takes effect
  // at once.
  ResetValues();
}

void TVModul::getKonfigData() {
  TVModulDevice::getKonfigData();
  static_cast<TCLabDlg&>(*Dialog).SetMemo({Tr("Das Kolter-VModul-I/O wird ", "The Kolter-VModul-I/O is "),
                                           Tr("an einen COM-Port angeschlossen.", "connected to a COM port"),
                                           Tr("Das VModul-I/O enthält:", "and is equipped with:"),
                                           Tr(" - 16 Relaisausgänge", " - 16 relay outputs"),
                                           Tr(" - 16 Opto-Eingänge", " - 16 digital inputs")});
}

QDialog* TVModul::CreateDialog() {
  auto* form = new TCLabDlg;
  // The boards take COM numbers up to 20, one more than the serial devices.
  FillComList(*form->ComListe, MaxCom);
  return form;
}

TVModulUSB::TVModulUSB()
    : TVModul(std::make_unique<TVModulUSBOutPort>(), std::make_unique<TVModulUSBInPort>()) {
  Name = QStringLiteral("VModul-I/O-USB");
}

QString TVModulUSB::Praefix() const { return QStringLiteral("VM"); }
QString TVModulUSB::BiboName() const { return QStringLiteral("Kolter\rVModul-I/O-USB"); }
QString TVModulUSB::Beschriftung() const { return QStringLiteral("Kolter VModul-I/O-USB"); }

void TVModulUSB::SimStart() {
  // The base start opens the port; the USB line settings and start-up follow only when it did
  // open.
  TVModul::SimStart();
  if (!Handle->IsOpen()) return;
  SetUsbLine();
  Line().StartUp(-1.0);
}

TxcomUSB::TxcomUSB() : TVModulUSB(std::make_unique<TxcomUSBOutPort>(), std::make_unique<TVModulUSBInPort>()) {
  Name = QStringLiteral("Kolter USB-PROTO");
  // The input port was pushed second, so it is index 1.
  Ports[1]->Name = Tr("TTL-Eingänge", "TTL inputs");
}

QString TxcomUSB::Praefix() const { return QStringLiteral("Proto"); }
QString TxcomUSB::BiboName() const { return QStringLiteral("Kolter\rUSB-PROTO"); }
QString TxcomUSB::Beschriftung() const { return QStringLiteral("Kolter USB-Proto"); }

void TxcomUSB::getKonfigData() {
  TVModulUSB::getKonfigData();
  // Language 1 selects the English memo; any other value selects the German one.
  static_cast<TCLabDlg&>(*Dialog).SetMemo(
      Language == 1
          ? QStringList{QStringLiteral("The ") + Name + QStringLiteral(" is "),
                        QStringLiteral("connected to a USB-COM port"),
                        QStringLiteral("and is equipped with:"), QString(),
                        QStringLiteral(" - 16 TTL outputs"), QStringLiteral(" - 16 TTL inputs")}
          : QStringList{QStringLiteral("Das ") + Name + QStringLiteral(" wird "),
                        QStringLiteral("an einem USB-COM-Port betrieben."),
                        QStringLiteral("Das ") + Name + QStringLiteral(" enthält:"), QString(),
                        QStringLiteral(" - 16 TTL-Ausgänge"), QStringLiteral(" - 16 TTL-Eingänge")});
}

// ---- A/D

TVModulADAInPort::TVModulADAInPort() {
  // Sixteen channels A0..A15, first given range 0, which is ±10 V.
  for (int i = 0; i < 16; ++i)
    AddPin(*this, Tr("Analog ", "Analogue ") + QString::number(i), QStringLiteral("A%1").arg(i), -10.0L,
           10.0L, false);
  SetRange(0);
  FixLayout();
}

void TVModulADAInPort::SetRange(int range) {
  // Out-of-range indices are clamped to the table. Only the scaled limits change; the raw limits
  // stay 0..65535 in every range.
  const TRange& r = Ranges[std::clamp(range, 0, VModulRangeCount - 1)];
  for (const auto& pin : Pins) {
    pin->Minimum = r.Minimum;
    pin->Maximum = r.Maximum;
    pin->RawMinimum = 0;
    pin->RawMaximum = 65535;
  }
}

void TVModulADAInPort::SimStart() {
  TAInPort::SimStart();
  // The request and receive alternation starts again with a request for channel 0.
  Requested = false;
  Channel = 0;
  LastTick = 0;
}

void TVModulADAInPort::MachEsJetzt() {
  // Runs at most once per step that is more than 10 ms after the last one. Since request and
  // receive alternate, each channel needs two such steps.
  if (!Handle->IsOpen() || TickMs() - LastTick <= 10) return;
  TShiftLine line(*Handle, *this);
  if (Requested)
    Receive(line);
  else
    KanalAnfordern(line);
  LastTick = TickMs();
}

void TVModulADAInPort::KanalAnfordern(TShiftLine& line) {
  // The channel goes out 1-based as an 8-bit word, for example channel 0 as 1. Requested is set
  // only when the shift completed, so a broken request is sent again.
  if (line.ShiftOut(uint16_t(Channel + 1), 8, 2.0, 1.0, 0.0, [this](TShiftLine& l) { ClockPulse(l); }))
    Requested = true;
}

void TVModulADAInPort::Receive(TShiftLine& line) {
  // A 1 ms DTR pulse comes before the 16 result bits are shifted in.
  line.Comm().SetDTR(true);
  line.Wait(1.0);
  line.Comm().SetDTR(false);
  const std::optional<uint16_t> raw = line.ShiftIn(16, CtsForOne(), [this](TShiftLine& l) { ClockPulse(l); });
  if (!raw) return;
  // Guarded so a Channel beyond the pin list writes nothing.
  if (Channel < PinCount()) Pins[Channel]->SetRaw(*raw);
  // Wraps after the last pin: with 16 pins, channel 15 is followed by 0.
  Channel = Channel + 1 < PinCount() ? uint8_t(Channel + 1) : 0;
  // Only a completed read moves on to the next request; a broken one is received again for the
  // same channel.
  Requested = false;
}

void TVModulADUSBAInPort::ClockPulse(TShiftLine& line) {
  // One written character followed by a 3 ms pause clocks each bit on the USB board.
  line.CharPulse();
  line.Wait(3.0);
}

TVModulAD::TVModulAD() : TVModulAD(std::make_unique<TVModulADAInPort>()) {}

TVModulAD::TVModulAD(std::unique_ptr<TVModulADAInPort> port) {
  Name = QStringLiteral("Kolter VModul A/D");
  port->Handle = Handle;
  Ports.push_back(std::move(port));
  RebuildPinList(*this);
  InputCount = 0;
  AddressChanged();
}

QString TVModulAD::Praefix() const { return QStringLiteral("VM-AD"); }
QString TVModulAD::BiboName() const { return QStringLiteral("Kolter\rVModul-A/D"); }
QString TVModulAD::Beschriftung() const { return QStringLiteral("Kolter VModul A/D (RS232)"); }

void TVModulAD::SimStart() {
  TVModulDevice::SimStart();
  // Start-up runs with +1 only when the port opened.
  if (Handle->IsOpen()) Line().StartUp(1.0);
}

// Unlike TVModul, applying the dialog does not restart the line.
void TVModulAD::setKonfigData() {
  Address = uint16_t(std::max(0, static_cast<TVModulAD_Dlg&>(*Dialog).ComListe->currentIndex()));
  TIOInterface::setKonfigData();
  AddressChanged();
}

void TVModulAD::getKonfigData() {
  TVModulDevice::getKonfigData();
  auto& form = static_cast<TVModulAD_Dlg&>(*Dialog);
  // SavedRange is what RevertPins returns to when the range was changed in the dialog.
  SavedRange = Range;
  // Blocks the signal so that filling the combo neither commits pin edits nor calls OnRange.
  const QSignalBlocker quiet(form.Spannungscombo);
  form.Spannungscombo->setCurrentIndex(Range);
}

int TVModulAD::ShowDialog() {
  if (auto* form = dynamic_cast<TVModulAD_Dlg*>(Dialog))
    form->OnRange = [this, form](int range) {
      if (range == Range) return;
      ChooseRange(range);
      form->PinEdit1->SetPortliste(&Ports);
    };
  return TVModulDevice::ShowDialog();
}

void TVModulAD::ChooseRange(int range) {
  Range = uint8_t(std::clamp(range, 0, VModulRangeCount - 1));
  Analog().SetRange(Range);
  RebuildPinList(*this);
}

void TVModulAD::RevertPins() {
  TVModulDevice::RevertPins();
  if (Range != SavedRange) ChooseRange(SavedRange);
}

void TVModulAD::SaveToStream(TWriter& writer) {
  // The range is written before the base data, which is the order LoadFromStream reads them in.
  writer.WriteInteger(Range);
  TVModulDevice::SaveToStream(writer);
}

void TVModulAD::LoadFromStream(TReader& reader) {
  const int64_t at = reader.Stream().Position();
  const int32_t range = reader.ReadInteger();
  // A bad range stops the load before the base data are read, with the record's starting position
  // in the error.
  if (range < 0 || range >= VModulRangeCount)
    throw EStreamError(QStringLiteral("%1: range %2 out of range").arg(QLatin1String(ClassName())).arg(range),
                       at);
  TVModulDevice::LoadFromStream(reader);
  // Range is assigned only after the base load succeeded, so an exception leaves the old range in
  // place.
  Range = uint8_t(range);
  Analog().SetRange(Range);
  RebuildPinList(*this);
}

QDialog* TVModulAD::CreateDialog() { return new TVModulAD_Dlg; }

TVModulADUSB::TVModulADUSB() : TVModulAD(std::make_unique<TVModulADUSBAInPort>()) {
  Name = QStringLiteral("VModul A/D-USB");
}

QString TVModulADUSB::Praefix() const { return QStringLiteral("VM-AD"); }
QString TVModulADUSB::BiboName() const { return QStringLiteral("Kolter\rVModul-A/D-USB"); }
QString TVModulADUSB::Beschriftung() const { return QStringLiteral("Kolter VModul A/D-USB"); }

void TVModulADUSB::SimStart() {
  // TVModulAD::SimStart already ran StartUp on the line before the USB settings; it runs again
  // here on the USB settings.
  TVModulAD::SimStart();
  if (!Handle->IsOpen()) return;
  SetUsbLine();
  Line().StartUp(1.0);
}

// ---- A/D dialog

TVModulAD_Dlg::TVModulAD_Dlg(QWidget* parent) : TDeviceDlg("TVModulAD_Dlg", parent) {
  setWindowTitle(QStringLiteral("Kolter VModul A/D"));
  FeldTitel = InColumn(new QGroupBox(QStringLiteral("COM-Port"), this), 8, 90);
  FeldTitel->setObjectName(QStringLiteral("FeldTitel"));
  ComListe = new QComboBox(FeldTitel);
  ComListe->setObjectName(QStringLiteral("ComListe"));
  ComListe->setGeometry(10, 24, 100, 24);
  FillComList(*ComListe, MaxCom);
  OptionsBtn = AddOptionsBtn(Tr("erweitert >>>", "&Pin information"), FeldTitel);
  OptionsBtn->setGeometry(10, 60, 165, 24);
  GrowsWithContent(OptionsBtn);
  GroupBox1 = InColumn(new QGroupBox(Tr("AD-Bereich (Jumper!)", "A/D-Range (Jumper!)"), this), 104, 56);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  Spannungscombo = new QComboBox(GroupBox1);
  Spannungscombo->setObjectName(QStringLiteral("Spannungscombo"));
  Spannungscombo->setGeometry(10, 22, 165, 24);
  // The order of the items must match Ranges, since the combo index is stored as Range.
  for (const char* range : {"+/- 10 V", "0..10 V", "+/-5 V", "0..5 V", "0..2,5 V", "0...25 mA (Shunt)"})
    Spannungscombo->addItem(QString::fromUtf8(range));
  GrowsWithContent(Spannungscombo);
  Memo1 = AddMemo(166, 120);
  Memo1->setPlainText(QStringLiteral("Kolter VModul A/D "));
  AddButtons(294, CancelBtn, OKBtn, QStringLiteral("OK"));
  connect(Spannungscombo, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Pending pin edits are committed before the range change rebuilds the pin list; index -1 from
    // a cleared combo is ignored.
    PinEdit1->CommitPending();
    if (OnRange && index >= 0) OnRange(index);
  });
  Finish(330);
}
