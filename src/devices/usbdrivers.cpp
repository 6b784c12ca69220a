// The CompuLAB USB box and the SERAI 8/12 USB board. The SERAI's driver
// controls are the EZ-USB's own vendor request 0xA0 (8051 memory read and
// write), so they go through libusb; the CompuLAB's driver has no Linux
// counterpart, and without it the box opens nothing.
#include "devices/usbdrivers.h"

#include "core/sprachen.h"
#include "hardware/clabdlg.h"
#include "hardware/pinedit.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"

namespace {

constexpr int Boxes = 9;

TCompulabOpener compulabOpener;

std::unique_ptr<TCompulabDriver> OpenCompulab(int number) {
  return compulabOpener ? compulabOpener(number) : nullptr;
}

QString Hex4(uint16_t value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }

// The number a record or the settings bring; beyond the list it selects no box.
void CheckNumber(const TIOInterface& device, uint16_t number, int64_t at) {
  if (number > Boxes)
    throw EStreamError(QStringLiteral("%1: device number %2 is none of 0..9")
                           .arg(QLatin1String(device.ClassName()))
                           .arg(number),
                       at);
}

void ShowBoxes(TCLabDlg& form, const char* name, int number) {
  form.FeldTitel->setTitle(Tr("Gerät", "Device"));
  form.ComListe->clear();
  form.ComListe->addItem(Tr("KEIN", "NONE"));
  for (int i = 1; i <= Boxes; ++i)
    form.ComListe->addItem(QStringLiteral("%1 #%2").arg(QLatin1String(name)).arg(i));
  form.ComListe->setCurrentIndex(number);
}

uint16_t ChosenBox(const TCLabDlg& form) { return uint16_t(std::max(0, form.ComListe->currentIndex())); }

void SetLevel(TPin& pin, bool high) { pin.SetValue(high ? 5.0L : 0.0L); }

// The EZ-USB's vendor request that reads and writes the 8051's memory.
constexpr uint8_t FirmwareLoad = 0xA0, VendorOut = 0x40, VendorIn = 0xC0;

// Program memory 0x0000..0x00F9: the 8051 keeps clocking the MAX 186 (chip
// select PA0, clock PA1, data in PA2, data out PA3) through its eight channels
// into 0x0200..0x020F and copies 0x0210 to the address held at 0x00F0. Lines 0
// and 10 differ by port C's direction: its output enable (OEC, the byte at
// 0x000D), and that address (port C's output latch, or a spare byte).
//
// At start the host's port C byte and port C's latch are cleared before port C
// may drive, and port A's latch holds chip select high before its pins drive.
// Each channel takes 24 clocks: the control byte (start, channel, unipolar,
// single-ended, external clock: table at 0x00F2) on clocks 1..8; the converter
// puts its leading zero out after falling edge 8 and bit 11 after falling edge
// 9, so the reads after clocks 9..16 give the high byte, after 17..20 the low
// nibble, and 21..24 end the frame. The two bytes are written one right after
// the other, so the host never finds one without the other for more than two
// instructions.
//
//   0000  E4                  CLR A
//   0001  90 02 10            MOV DPTR,#0210h          ; the host's port C byte := 0
//   0004  F0                  MOVX @DPTR,A
//   0005  90 7F 98            MOV DPTR,#7F98h          ; OUTC := 0
//   0008  F0                  MOVX @DPTR,A
//   0009  90 7F 9E            MOV DPTR,#7F9Eh          ; OEC: 00 input / FF output
//   000C  74 00               MOV A,#OEC
//   000E  F0                  MOVX @DPTR,A
//   000F  7F 01               MOV R7,#01h              ; R7: port A latch, chip select high
//   0011  90 7F 96            MOV DPTR,#7F96h          ; OUTA first
//   0014  EF                  MOV A,R7
//   0015  F0                  MOVX @DPTR,A
//   0016  90 7F 9C            MOV DPTR,#7F9Ch          ; then OEA: PA0..PA2 drive
//   0019  74 07               MOV A,#07h
//   001B  F0                  MOVX @DPTR,A
//   001C  A3                  INC DPTR                 ; OEB: all inputs
//   001D  E4                  CLR A
//   001E  F0                  MOVX @DPTR,A
//   001F  90 02 10  SWEEP:    MOV DPTR,#0210h          ; copy 0x0210 to where 0x00F0 says
//   0022  E0                  MOVX A,@DPTR
//   0023  FD                  MOV R5,A
//   0024  90 00 F0            MOV DPTR,#00F0h
//   0027  E4                  CLR A
//   0028  93                  MOVC A,@A+DPTR
//   0029  FC                  MOV R4,A
//   002A  74 01               MOV A,#01h
//   002C  93                  MOVC A,@A+DPTR
//   002D  F5 82               MOV DPL,A
//   002F  8C 83               MOV DPH,R4
//   0031  ED                  MOV A,R5
//   0032  F0                  MOVX @DPTR,A
//   0033  7E 00               MOV R6,#00h
//   0035  EE        CHANNEL:  MOV A,R6                 ; R6: channel
//   0036  90 00 F2            MOV DPTR,#00F2h
//   0039  93                  MOVC A,@A+DPTR
//   003A  FB                  MOV R3,A
//   003B  EF                  MOV A,R7
//   003C  C2 E0               CLR ACC.0                ; chip select low
//   003E  FF                  MOV R7,A
//   003F  90 7F 96            MOV DPTR,#7F96h
//   0042  F0                  MOVX @DPTR,A
//   0043  7A 08               MOV R2,#08h
//   0045  EB        CONTROL:  MOV A,R3                 ; clocks 1..8: control byte
//   0046  33                  RLC A
//   0047  FB                  MOV R3,A
//   0048  11 83               ACALL CLOCK
//   004A  DA F9               DJNZ R2,CONTROL
//   004C  7A 08               MOV R2,#08h
//   004E  C3        HIGH:     CLR C                    ; clocks 9..16: bits 11..4 into R1
//   004F  11 83               ACALL CLOCK
//   0051  E9                  MOV A,R1
//   0052  33                  RLC A
//   0053  F9                  MOV R1,A
//   0054  DA F8               DJNZ R2,HIGH
//   0056  78 00               MOV R0,#00h
//   0058  7A 04               MOV R2,#04h
//   005A  C3        LOW:      CLR C                    ; clocks 17..20: bits 3..0 into R0
//   005B  11 83               ACALL CLOCK
//   005D  E8                  MOV A,R0
//   005E  33                  RLC A
//   005F  F8                  MOV R0,A
//   0060  DA F8               DJNZ R2,LOW
//   0062  7A 04               MOV R2,#04h
//   0064  C3        TAIL:     CLR C                    ; clocks 21..24
//   0065  11 83               ACALL CLOCK
//   0067  DA FB               DJNZ R2,TAIL
//   0069  EF                  MOV A,R7
//   006A  D2 E0               SETB ACC.0               ; chip select high
//   006C  FF                  MOV R7,A
//   006D  90 7F 96            MOV DPTR,#7F96h
//   0070  F0                  MOVX @DPTR,A
//   0071  EE                  MOV A,R6                 ; 0x0200 + 2 x channel
//   0072  2E                  ADD A,R6
//   0073  F5 82               MOV DPL,A
//   0075  75 83 02            MOV DPH,#02h
//   0078  E9                  MOV A,R1
//   0079  F0                  MOVX @DPTR,A             ; high byte
//   007A  A3                  INC DPTR
//   007B  E8                  MOV A,R0
//   007C  F0                  MOVX @DPTR,A             ; low nibble right after it
//   007D  0E                  INC R6
//   007E  BE 08 B4            CJNE R6,#08h,CHANNEL
//   0081  80 9C               SJMP SWEEP
//   0083  EF        CLOCK:    MOV A,R7                 ; data in := C
//   0084  92 E2               MOV ACC.2,C
//   0086  FF                  MOV R7,A
//   0087  90 7F 96            MOV DPTR,#7F96h
//   008A  F0                  MOVX @DPTR,A
//   008B  D2 E1               SETB ACC.1               ; clock rises
//   008D  F0                  MOVX @DPTR,A
//   008E  C2 E1               CLR ACC.1                ; clock falls
//   0090  F0                  MOVX @DPTR,A
//   0091  90 7F 99            MOV DPTR,#7F99h
//   0094  E0                  MOVX A,@DPTR
//   0095  A2 E3               MOV C,ACC.3              ; C := data out
//   0097  22                  RET
//   00F0  02 11 / 7F 98       port C byte goes to 0x0211 (input) / OUTC (output)
//   00F2  8F CF 9F DF AF EF BF FF  control bytes of channels 0..7
const char* const FirmwareLines[12] = {
    ":18000000E4900210F0907F98F0907F9E7400F07F01907F96EFF0907FB7",
    ":180018009C7407F0A3E4F0900210E0FD9000F0E493FC740193F5828CD5",
    ":1800300083EDF07E00EE9000F293FBEFC2E0FF907F96F07A08EB33FB1C",
    ":180048001183DAF97A08C31183E933F9DAF878007A04C31183E833F819",
    ":18006000DAF87A04C31183DAFBEFD2E0FF907F96F0EE2EF5827583024A",
    ":18007800E9F0A3E8F00EBE08B4809CEF92E2FF907F96F0D2E1F0C2E13B",
    ":18009000F0907F99E0A2E3220000000000000000000000000000000039",
    ":1800A80000000000000000000000000000000000000000000000000040",
    ":1800C00000000000000000000000000000000000000000000000000028",
    ":1800D80000000000000000000000000000000000000000000000000010",
    ":0A00F00002118FCF9FDFAFEFBFFFBB",
    ":00000001FF",
};
const char* const OutputLine0 = ":18000000E4900210F0907F98F0907F9E74FFF07F01907F96EFF0907FB8";
const char* const OutputLine10 = ":0A00F0007F988FCF9FDFAFEFBFFFB7";

// One channel's code in the result bytes read from 0x0200: the high 8 bits, then the low 4.
uint16_t ChannelCode(const uint8_t* results, int channel) {
  return uint16_t(results[2 * channel] * 16 + (results[2 * channel + 1] & 0x0F));
}

int HexDigit(QChar c) {
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
  if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
  return -1;
}

} // namespace

void SetCompulabOpener(TCompulabOpener opener) { compulabOpener = std::move(opener); }

// ---- firmware

std::optional<QString> AssembleFirmware(const QStringList& lines, TFirmwareImage& image) {
  image = {};
  for (int n = 0; n < lines.size(); ++n) {
    const QString& line = lines[n];
    const auto refuse = [n](const QString& why) { return QStringLiteral("line %1: %2").arg(n + 1).arg(why); };
    if (line.size() < 11 || line.size() % 2 == 0 || line[0] != QLatin1Char(':'))
      return refuse(QStringLiteral("no record"));
    std::vector<uint8_t> bytes;
    for (int i = 1; i < line.size(); i += 2) {
      const int high = HexDigit(line[i]), low = HexDigit(line[i + 1]);
      if (high < 0 || low < 0) return refuse(QStringLiteral("no hexadecimal digits"));
      bytes.push_back(uint8_t(high * 16 + low));
    }
    const int count = bytes[0], address = bytes[1] * 256 + bytes[2];
    if (int(bytes.size()) != count + 5) return refuse(QStringLiteral("length disagrees with the count"));
    uint8_t sum = 0;
    for (uint8_t b : bytes)
      sum = uint8_t(sum + b);
    if (sum != 0) return refuse(QStringLiteral("checksum"));
    if (count == 0) return std::nullopt;
    if (address + count > int(image.Bytes.size())) return refuse(QStringLiteral("outside the image"));
    for (int k = 0; k < count; ++k)
      image.Bytes[size_t(address + k)] = bytes[size_t(4 + k)];
    image.Highest = std::max(image.Highest, address + count - 1);
  }
  return QStringLiteral("no end record");
}

// ---- CompuLAB USB

namespace {

class TCompulabUSBAnalogInPort final : public TAInPort {
public:
  TCompulabUSBAnalogInPort() {
    Pins.clear();
    Name = Tr("Analog-Eingänge", "Analogue inputs");
    Direction = true;
    for (const char* letter : {"A", "B", "C"})
      AddPin(*this, Tr("Analog ", "Analogue ") + QLatin1String(letter), QLatin1String(letter), 0.0L, 5.0L,
             false);
    FixLayout();
  }
};

} // namespace

TCompulab_USB::TCompulab_USB() {
  Name = QStringLiteral("CompuLAB USB");
  Ports.push_back(std::make_unique<TDOutPort>());
  Ports.back()->Name = Tr("Digital-Ausgänge", "Digital outputs");
  Ports.push_back(std::make_unique<TDInPort>());
  Ports.back()->Name = Tr("Digital-Eingänge", "Digital inputs");
  Ports.push_back(std::make_unique<TCompulabUSBAnalogInPort>());
  RebuildPinList(*this);
  HelpContext = 18705;
}

void TCompulab_USB::Request(uint8_t setting) {
  Mux = setting;
  handle_->SetMultiplexer(setting);
}

void TCompulab_USB::SimStart() {
  if (Address != 0) {
    Mux = MuxAnalogue;
    handle_ = OpenCompulab(Address);
    if (!handle_)
      MessageDlg(Tr("CompuLAB USB #%1: kein Treiber für dieses Gerät, es bleibt unbenutzt.",
                    "CompuLAB USB #%1: no driver for this device, it stays unused.")
                     .arg(Address),
                 QStringLiteral("CompuLAB USB"), TMsgIcon::Warning);
  }
  TIOInterface::SimStart();
  if (handle_) Request(MuxAnalogue);
}

void TCompulab_USB::SimStop() {
  TIOInterface::SimStop();
  handle_.reset();
}

// One exchange per step; the multiplexer requested in the previous step decides
// which pins the four analogue values belong to.
void TCompulab_USB::MachEsJetzt() {
  TIOPort& outputs = *Ports[0];
  if (Address == 0 || !handle_ || outputs.Busy) return;
  WaitMs(outputs, 5.0);
  if (!handle_) return; // stopped while waiting
  std::array<uint8_t, 8> reply{};
  if (!handle_->Exchange(uint8_t(GetMaskFromPins(outputs)), reply)) return;
  TIOPort& digital = *Ports[1];
  for (int i = 0; i < 8; ++i)
    if (!(i < 4 ? AD0to3 : AD4to7)) SetLevel(*digital.Pins[i], (reply[1] >> i) & 1);
  const int w[4] = {reply[2] * 4 + (reply[4] & 15), reply[3] * 4 + (reply[4] >> 4),
                    reply[5] * 4 + (reply[7] & 15), reply[6] * 4 + (reply[7] >> 4)};
  const auto volts = [&w](int k) { return Extended(w[k]) / 1023.0L * 5.0L; };
  switch (Mux) {
  case MuxAnalogue:
    for (int k = 0; k < 3; ++k)
      Ports[2]->Pins[k]->SetValue(volts(k));
    if (AD0to3)
      Request(MuxLow);
    else if (AD4to7)
      Request(MuxHigh);
    break;
  case MuxLow:
    for (int k = 0; k < 4; ++k)
      digital.Pins[k]->SetValue(volts(k));
    Request(AD4to7 ? MuxHigh : MuxAnalogue);
    break;
  default:
    for (int k = 0; k < 4; ++k)
      digital.Pins[4 + k]->SetValue(volts(k));
    Request(MuxAnalogue);
  }
}

void TCompulab_USB::SaveToStream(TWriter& writer) {
  TIOInterface::SaveToStream(writer);
  writer.WriteBoolean(AD0to3);
  writer.WriteBoolean(AD4to7);
}

void TCompulab_USB::LoadFromStream(TReader& reader) {
  const int64_t at = reader.Stream().Position();
  TIOInterface::LoadFromStream(reader);
  CheckNumber(*this, Address, at);
  AD0to3 = reader.ReadBoolean();
  AD4to7 = reader.ReadBoolean();
}

void TCompulab_USB::WriteIni(TIniFile& ini, const QString& section) {
  ini.WriteString(section, QStringLiteral("Name"), Name);
  ini.WriteString(section, QStringLiteral("Device"), Hex4(Address));
}

void TCompulab_USB::ReadIni(const TIniFile& ini, const QString& section) {
  const uint16_t number =
      HexToWord(ini.ReadString(section, QStringLiteral("Device"), QStringLiteral("0000")));
  Address = number <= Boxes ? number : 0;
  AddressChanged();
}

QDialog* TCompulab_USB::CreateDialog() { return new TCLabDlg; }

void TCompulab_USB::getKonfigData() {
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  ShowBoxes(form, "CompuLAB USB", Address);
  form.PinEdit1->SetPortliste(&Ports);
  form.cb_AD0bis3->show();
  form.cb_AD4bis7->show();
  form.cb_AD0bis3->setChecked(AD0to3);
  form.cb_AD4bis7->setChecked(AD4to7);
  form.SetMemo(Language == 1
                   ? QStringList{QStringLiteral("The digital inputs D0..3"),
                                 QStringLiteral("and D4..7 can be used as"),
                                 QStringLiteral("analogue inputs as well.")}
                   : QStringList{QStringLiteral("Die digitalen Eingänge D0..3"),
                                 QStringLiteral("und D4..7 können optional als"),
                                 QStringLiteral("analoge Eingänge verwendet"), QStringLiteral("werden.")});
}

void TCompulab_USB::setKonfigData() {
  TIOInterface::setKonfigData();
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  Address = ChosenBox(form);
  AD0to3 = form.cb_AD0bis3->isChecked();
  AD4to7 = form.cb_AD4bis7->isChecked();
}

// ---- SERAI 8/12 USB

namespace {

class TSerai812USBAnalogInPort final : public TAInPort {
public:
  TSerai812USBAnalogInPort() {
    Pins.clear();
    Name = Tr("Analog-Eingänge", "Analogue inputs");
    Direction = true;
    for (int n = 0; n < 8; ++n) {
      TPin& pin = AddPin(*this, Tr("Analog ", "Analogue ") + QStringLiteral("%1 (S1-%2)").arg(n).arg(n + 1),
                         QStringLiteral("An%1").arg(n), 0.0L, 4.095L, false);
      pin.RawMaximum = 4095;
    }
    FixLayout();
  }
};

// Port A and B pins the board reads for the circuit; port C either way.
class TSeraiPort final : public TIOPort {
public:
  TSeraiPort(const QString& name, const std::vector<std::pair<QString, QString>>& pins) {
    Name = name;
    Direction = true;
    for (const auto& [shortName, longName] : pins)
      AddPin(*this, longName, shortName, 0.0L, 5.0L, false);
    FixLayout();
  }
};

std::vector<std::pair<QString, QString>> PortCPins() {
  std::vector<std::pair<QString, QString>> pins;
  for (int n = 0; n < 8; ++n)
    pins.emplace_back(QStringLiteral("PC%1").arg(n),
                      QStringLiteral("Port C-Bit %1 (S3-%2)").arg(n).arg(n + 1));
  return pins;
}

} // namespace

TSerai812_USB::TSerai812_USB() {
  Name = QStringLiteral("SERAI 8/12 USB");
  Ports.push_back(std::make_unique<TSerai812USBAnalogInPort>());
  Ports.push_back(std::make_unique<TSeraiPort>(
      QStringLiteral("Port A"), std::vector<std::pair<QString, QString>>{
                                    {QStringLiteral("PA4"), QStringLiteral("Port A-Bit 4 (S2-11)")},
                                    {QStringLiteral("PA5"), QStringLiteral("Port A-Bit 5 (S2-12)")}}));
  Ports.push_back(std::make_unique<TSeraiPort>(
      QStringLiteral("Port B"), std::vector<std::pair<QString, QString>>{
                                    {QStringLiteral("PB5"), QStringLiteral("Port B-Bit 5 (S2-6)")},
                                    {QStringLiteral("PB6"), QStringLiteral("Port B-Bit 6 (S2-7)")},
                                    {QStringLiteral("PB7"), QStringLiteral("Port B-Bit 7 (S2-8)")}}));
  Ports.push_back(std::make_unique<TSeraiPort>(QStringLiteral("Port C"), PortCPins()));
  for (const char* line : FirmwareLines)
    Firmware << QLatin1String(line);
  SetPortCOutput(false);
  HelpContext = 18725;
}

void TSerai812_USB::SetPortCOutput(bool output) {
  PortCOutput = output;
  Ports[3]->Direction = !output;
  RebuildPinList(*this);
  Firmware[0] = QLatin1String(output ? OutputLine0 : FirmwareLines[0]);
  Firmware[10] = QLatin1String(output ? OutputLine10 : FirmwareLines[10]);
}

void TSerai812_USB::WriteByte(uint16_t address, uint8_t value) {
  if (handle_) handle_->ControlTransfer(VendorOut, FirmwareLoad, address, 0, &value, 1);
}

// A board that doesn't answer is let go, so that no later step waits for it again.
bool TSerai812_USB::ReadBlock(uint16_t address, int count) {
  if (!handle_) return false;
  if (handle_->ControlTransfer(VendorIn, FirmwareLoad, address, 0, reply_.data(), uint16_t(count)) == count)
    return true;
  handle_.reset();
  return false;
}

// Firmware lines that don't assemble leave the 8051 held in reset.
void TSerai812_USB::Download() {
  TFirmwareImage image;
  if (!handle_ || AssembleFirmware(Firmware, image) || image.Highest < 0) return;
  if (handle_->ControlTransfer(VendorOut, FirmwareLoad, 0, 0, image.Bytes.data(),
                               uint16_t(image.Highest + 1)) == image.Highest + 1)
    WriteByte(CpuControl, 0);
}

void TSerai812_USB::SimStart() {
  if (Address != 0) {
    lastPortC_ = -1;
    lastTick_ = -1;
    const TUsbIds ids = EzUsbIds();
    handle_ = UsbBackend().Open(ids.Vendor, ids.Product, Address - 1);
    WriteByte(CpuControl, 1);
    Download();
  }
  TIOInterface::SimStart();
}

void TSerai812_USB::SimStop() {
  TIOInterface::SimStop();
  WriteByte(CpuControl, 1);
  handle_.reset();
}

// At most one exchange per millisecond tick, however fast the circuit steps.
void TSerai812_USB::MachEsJetzt() {
  if (Address == 0 || !handle_) return;
  const int64_t tick = TickMs();
  if (tick == lastTick_) return;
  lastTick_ = tick;
  // One read: a second one a transfer later would mostly see the next conversion.
  // A read between a channel's two writes (about 1 us apart) shows the new high
  // byte with the old low nibble, off in the low four bits for one tick.
  if (!ReadBlock(0x0200, 16)) return;
  for (int i = 0; i < 8; ++i)
    Ports[0]->Pins[i]->SetRaw(ChannelCode(reply_.data(), i));
  if (!ReadBlock(0x7F99, 3)) return;
  const uint8_t a = reply_[0], b = reply_[1], c = reply_[2];
  if (PortCOutput) {
    const int mask = GetMaskFromPins(*Ports[3]);
    if (mask != lastPortC_) {
      WriteByte(0x0210, uint8_t(mask));
      lastPortC_ = mask;
    }
  } else {
    SetPinsFromMask(*Ports[3], c);
  }
  SetLevel(*Ports[1]->Pins[0], (a >> 4) & 1);
  SetLevel(*Ports[1]->Pins[1], (a >> 5) & 1);
  for (int k = 0; k < 3; ++k)
    SetLevel(*Ports[2]->Pins[k], (b >> (5 + k)) & 1);
}

void TSerai812_USB::SaveToStream(TWriter& writer) {
  TIOInterface::SaveToStream(writer);
  writer.WriteBoolean(PortCOutput);
}

void TSerai812_USB::LoadFromStream(TReader& reader) {
  const int64_t at = reader.Stream().Position();
  TIOInterface::LoadFromStream(reader);
  CheckNumber(*this, Address, at);
  SetPortCOutput(reader.ReadBoolean());
}

void TSerai812_USB::WriteIni(TIniFile& ini, const QString& section) {
  ini.WriteString(section, QStringLiteral("Name"), Name);
  ini.WriteString(section, QStringLiteral("Device"), Hex4(Address));
}

void TSerai812_USB::ReadIni(const TIniFile& ini, const QString& section) {
  const uint16_t number =
      HexToWord(ini.ReadString(section, QStringLiteral("Device"), QStringLiteral("0000")));
  Address = number <= Boxes ? number : 0;
  AddressChanged();
}

QDialog* TSerai812_USB::CreateDialog() { return new TCLabDlg; }

void TSerai812_USB::getKonfigData() {
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  ShowBoxes(form, "SERAI USB", Address);
  form.cb_AD0bis3->setText(Tr("Port C auf Ausgang setzen", "Use Port C for output"));
  form.cb_AD0bis3->show();
  form.cb_AD0bis3->setChecked(PortCOutput);
  form.PinEdit1->SetPortliste(&Ports);
  form.SetMemo(
      Language == 1
          ? QStringList{QStringLiteral("SERAI 8/12 USB with "), QStringLiteral("MAX 186 ADC")}
          : QStringList{QStringLiteral("SERAI 8/12 USB mit"), QStringLiteral("MAX 186 A/D-Wandler")});
}

void TSerai812_USB::setKonfigData() {
  TIOInterface::setKonfigData();
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  Address = ChosenBox(form);
  if (form.cb_AD0bis3->isChecked() != PortCOutput) SetPortCOutput(form.cb_AD0bis3->isChecked());
  RebuildPinList(*this);
}

void RegisterUsbDriverDevices() {
  RegisterDeviceClass<TCompulab_USB>();
  RegisterDeviceClass<TSerai812_USB>();
}
