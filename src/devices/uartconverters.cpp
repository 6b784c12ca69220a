// UART registers at the base: line control +3 (bit 6 break), modem control +4
// (bit 0 DTR, bit 1 RTS), modem status +6 (bit 4 CTS, bit 5 DSR). Reading the
// receive buffer at +0 is the delay between line changes.
#include "devices/uartconverters.h"

#include "core/sprachen.h"
#include "devices/con8kdlg.h"
#include "hardware/lptinterface.h"
#include "hardware/pinedit.h"
#include "hardware/portio.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

constexpr uint16_t Lcr = 3, Mcr = 4, Msr = 6;

// The registers a converter uses, ADS12 two more for its port range.
int Registers(TConverter kind) { return kind == TConverter::Ads12 ? 9 : 7; }

class TUartLines final : public TConverterLines {
public:
  // Every line write goes out `repeats` times in a row: the repetitions are a settling delay.
  explicit TUartLines(uint16_t base, int repeats = 1) : base_(base), repeats_(repeats) {}
  void Dtr(bool on) override { Change(Mcr, 0x01, on); }
  void Rts(bool on) override { Change(Mcr, 0x02, on); }
  // Releasing the break also clears the word length and stop bits, as the boxes want.
  void Break(bool on) override {
    const uint8_t lcr = PortInByte(uint16_t(base_ + Lcr));
    Write(Lcr, on ? uint8_t(lcr | 0x40) : uint8_t(lcr & 0xB0));
  }
  bool Cts() override { return PortInByte(uint16_t(base_ + Msr)) & 0x10; }
  bool Dsr() override { return PortInByte(uint16_t(base_ + Msr)) & 0x20; }
  bool Open() override { return true; }

private:
  void Change(uint16_t reg, uint8_t bit, bool on) {
    const uint8_t value = PortInByte(uint16_t(base_ + reg));
    Write(reg, on ? uint8_t(value | bit) : uint8_t(value & ~bit));
  }
  void Write(uint16_t reg, uint8_t value) {
    for (int i = 0; i < repeats_; ++i)
      PortOutByte(uint16_t(base_ + reg), value);
  }
  uint16_t base_;
  int repeats_;
};

class TUartConverterPort : public TIOPort {
public:
  explicit TUartConverterPort(TConverter kind) : kind_(kind) { AddConverterPins(*this, kind); }

protected:
  bool Usable() const { return UsableBase(Address, Registers(kind_)); }
  void Out(uint16_t reg, uint8_t value) { PortOutByte(uint16_t(Address + reg), value); }
  void DelayReads(int n) {
    for (int i = 0; i < n; ++i)
      PortInByte(Address);
  }
  // MCR := value, then two delay reads.
  void Lines(uint8_t value) {
    Out(Mcr, value);
    DelayReads(2);
  }
  bool Cts() { return PortInByte(uint16_t(Address + Msr)) & 0x10; }

  TConverterState state_;

private:
  TConverter kind_;
};

// One 8-bit reading every step.
class TSerai18AInPort final : public TUartConverterPort {
public:
  TSerai18AInPort() : TUartConverterPort(TConverter::Serai18) {}
  void SimStart() override {
    TIOPort::SimStart();
    if (Usable()) Out(Lcr, 0x40);
  }
  void MachEsJetzt() override {
    if (!Usable()) return;
    Lines(2);
    Lines(0);
    uint8_t value = 0;
    for (int weight = 128; weight >= 1; weight /= 2) {
      if (Cts()) value = uint8_t(value + weight);
      Lines(1);
      Lines(0);
    }
    Pins[0]->SetRaw(value);
  }
};

class TSerai610AInPort final : public TUartConverterPort {
public:
  TSerai610AInPort() : TUartConverterPort(TConverter::Serai610) {}
  void SimStart() override {
    TIOPort::SimStart();
    if (!Usable()) return;
    Out(Lcr, 0x80); // divisor 12
    Out(0, 12);
    Out(1, 0);
    Out(Lcr, 3);
    Out(1, 0);
    Out(Mcr, 0);
    DelayReads(3);
    TUartLines lines(Address);
    lines.Rts(false);
    lines.Dtr(false);
    lines.Break(true);
  }
  void MachEsJetzt() override {
    if (!Usable()) return;
    TUartLines lines(Address);
    Serai610Step(*this, lines, state_, 3);
  }
};

// One channel per step: a control byte, then the twelve bits of the conversion.
class TSerai812AInPort final : public TUartConverterPort {
public:
  TSerai812AInPort() : TUartConverterPort(TConverter::Serai812) {}
  void SimStart() override {
    TIOPort::SimStart();
    if (!Usable()) return;
    Out(Mcr, 0);
    Out(Lcr, 0x40);
  }
  void MachEsJetzt() override {
    if (!Usable()) return;
    ByteTransfer(Serai812Control(state_.Channel));
    const uint8_t hi = ByteTransfer(0);
    const uint8_t lo = ByteTransfer(0);
    Pins[state_.Channel]->SetRaw(uint16_t(hi * 16 + (lo >> 4)));
    state_.Channel = uint8_t((state_.Channel + 1) % 8);
  }

private:
  uint8_t ByteTransfer(uint8_t byte) {
    uint8_t r = 0;
    for (int mask = 0x80; mask >= 1; mask /= 2) {
      const uint8_t data = byte & mask ? 2 : 0;
      Lines(data);
      Lines(uint8_t(data + 1));
      Lines(data);
      if (Cts()) r = uint8_t(r + mask);
    }
    Out(Mcr, 0);
    return r;
  }
};

class T8KanalInterfaceAInPort final : public TUartConverterPort {
public:
  T8KanalInterfaceAInPort() : TUartConverterPort(TConverter::Conrad8) {}
  void MachEsJetzt() override {
    if (!Usable()) return;
    TUartLines lines(Address, 10);
    ConradStep(*this, lines, state_, 3);
  }
};

class TADS12AInPort final : public TUartConverterPort {
public:
  TADS12AInPort() : TUartConverterPort(TConverter::Ads12) {}
  void MachEsJetzt() override {
    if (!Usable()) return;
    TUartLines lines(Address);
    Ads12Step(*this, lines, state_, 1);
  }
};

} // namespace

TUartConverter::TUartConverter(TConverter kind, std::unique_ptr<TIOPort> port) : kind_(kind) {
  Name = ConverterName(kind);
  Address = 0x3F8;
  Ports.push_back(std::move(port));
  RebuildPinList(*this);
  InputCount = 0;
  AddressChanged();
  HelpContext = ConverterHelp(kind);
}

int TUartConverter::GrantPortAccess() {
  if (!UsableBase(Address, Registers(kind_))) return 0;
  return SetPortAccess(Address, uint16_t(Address + Registers(kind_) - 1), true);
}

// A converter whose UART was not opened is not stepped: the ADS12 would wait out conversions that never ran.
void TUartConverter::MachEsJetzt() {
  if (ReachableBase(Address, Registers(kind_))) TIOInterface::MachEsJetzt();
}

QDialog* TUartConverter::CreateDialog() { return new TCon8kDlg; }

void TUartConverter::getKonfigData() {
  TIOInterface::getKonfigData();
  auto& form = static_cast<TCon8kDlg&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
  form.Memo1->setPlainText(ConverterMemo(kind_).join(QLatin1Char('\n')));
  form.SetBase(Address);
}

void TUartConverter::setKonfigData() {
  TIOInterface::setKonfigData();
  Address = HexToWord(static_cast<TCon8kDlg&>(*Dialog).PortEdit->text());
  AddressChanged();
}

TSerai18::TSerai18() : TUartConverter(TConverter::Serai18, std::make_unique<TSerai18AInPort>()) {}
TSerai610::TSerai610() : TUartConverter(TConverter::Serai610, std::make_unique<TSerai610AInPort>()) {}
TSerai812::TSerai812() : TUartConverter(TConverter::Serai812, std::make_unique<TSerai812AInPort>()) {}
T8KanalInterface::T8KanalInterface()
    : TUartConverter(TConverter::Conrad8, std::make_unique<T8KanalInterfaceAInPort>()) {}
TADS12::TADS12() : TUartConverter(TConverter::Ads12, std::make_unique<TADS12AInPort>()) {}
