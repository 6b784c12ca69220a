// Each line call takes its own time here, so the register twins' delay reads
// and repeated writes are left out. A port that closes (its adapter gone) ends
// the transfer at once and leaves the pins as they were.
#include "devices/apiconverters.h"
#include "devices/serialrecord.h"

#include "hardware/clabdlg.h"
#include "hardware/pinedit.h"
#include "platform/stream.h"

namespace {

class TCateLines final : public TConverterLines {
public:
  explicit TCateLines(TCate& comm) : comm_(comm) {}
  void Dtr(bool on) override { comm_.SetDTR(on); }
  void Rts(bool on) override { comm_.SetRTS(on); }
  void Break(bool on) override { comm_.SetBreak(on); }
  bool Cts() override { return comm_.ModemLine(1); }
  bool Dsr() override { return comm_.ModemLine(2); }
  // Step loops test this after each clock, so a port that closes mid-transfer ends the transfer
  // there.
  bool Open() override { return comm_.IsOpen(); }

private:
  TCate& comm_;
};

// Each call wraps Comm in a new TCateLines and hands it to Start or Step. Nothing runs while Comm
// is null or closed.
class TApiConverterPort : public TSerialPort {
public:
  explicit TApiConverterPort(TConverter kind) { AddConverterPins(*this, kind); }
  void SimStart() override {
    TSerialPort::SimStart();
    // The test comes after the base start, so Start only drives lines on a port that is open at
    // that point.
    if (!IsOpen()) return;
    TCateLines lines(*Comm);
    Start(lines);
  }
  void MachEsJetzt() override {
    if (!IsOpen()) return;
    TCateLines lines(*Comm);
    Step(lines);
  }

protected:
  bool IsOpen() const { return Comm && Comm->IsOpen(); }
  virtual void Start(TCateLines&) {}
  virtual void Step(TCateLines& lines) = 0;

  // Kept across steps. The Serai812 step advances its Channel, and the Serai610, Conrad and ADS12
  // steps get it by reference.
  TConverterState state_;
};

class TSerai18_APIAInPort final : public TApiConverterPort {
public:
  TSerai18_APIAInPort() : TApiConverterPort(TConverter::Serai18) {}

protected:
  void Start(TCateLines& lines) override { lines.Break(true); }
  // The RTS pulse starts a conversion. Eight bits are then read MSB first: a high CTS adds the
  // current weight, and a DTR pulse clocks the next bit. For example, CTS high on the first and
  // last reads gives 128 + 1 = 129.
  void Step(TCateLines& lines) override {
    lines.Rts(true);
    lines.Rts(false);
    uint8_t value = 0;
    for (int weight = 128; weight >= 1; weight /= 2) {
      if (lines.Cts()) value = uint8_t(value + weight);
      lines.Dtr(true);
      lines.Dtr(false);
      // Returning before SetRaw leaves the pin at its previous value.
      if (!lines.Open()) return;
    }
    Pins[0]->SetRaw(value);
    WaitMs(*this, 5.0);
  }
};

class TSerai610_APIAInPort final : public TApiConverterPort {
public:
  TSerai610_APIAInPort() : TApiConverterPort(TConverter::Serai610) {}

protected:
  void Start(TCateLines& lines) override {
    lines.Rts(false);
    lines.Dtr(false);
    lines.Break(true);
  }
  void Step(TCateLines& lines) override { Serai610Step(*this, lines, state_, 3); }
};

// The control byte MSB first, then sixteen clocks: twelve data bits and four that carry nothing.
class TSerai812_APIAInPort final : public TApiConverterPort {
public:
  TSerai812_APIAInPort() : TApiConverterPort(TConverter::Serai812) {}

protected:
  void Start(TCateLines& lines) override {
    lines.Break(true);
    lines.Dtr(false);
    lines.Rts(false);
  }
  void Step(TCateLines& lines) override {
    // The control byte goes out on RTS, MSB first, and each bit is latched by a DTR pulse.
    const uint8_t control = Serai812Control(state_.Channel);
    for (int bit = 7; bit >= 0; --bit) {
      lines.Rts((control >> bit) & 1);
      lines.Dtr(true);
      lines.Dtr(false);
    }
    // RTS is left low while the result is clocked in.
    lines.Rts(false);
    uint16_t raw = 0;
    for (int clock = 0; clock < 16; ++clock) {
      lines.Dtr(true);
      lines.Dtr(false);
      // The weight halves with each clock, so clock 0 adds 2048 and clock 11 adds 1, giving
      // 0..4095. For example, CTS high on clocks 0 and 11 gives 2049. Clocks 12 to 15 are pulsed
      // but not read.
      if (clock < 12 && lines.Cts()) raw = uint16_t(raw + (2048 >> clock));
      if (!lines.Open()) return;
    }
    // The channel advances only after a complete read, so a transfer cut short reads the same
    // channel again on the next step.
    Pins[state_.Channel]->SetRaw(raw);
    WaitMs(*this, 1.0);
    state_.Channel = uint8_t((state_.Channel + 1) % 8);
  }
};

class T8KanalInterface_APIAInPort final : public TApiConverterPort {
public:
  T8KanalInterface_APIAInPort() : TApiConverterPort(TConverter::Conrad8) {}

protected:
  void Step(TCateLines& lines) override { ConradStep(*this, lines, state_, 2); }
};

class TADS12_APIAInPort final : public TApiConverterPort {
public:
  TADS12_APIAInPort() : TApiConverterPort(TConverter::Ads12) {}

protected:
  void Step(TCateLines& lines) override { Ads12Step(*this, lines, state_, 2); }
};

} // namespace

// The single port is added before RebuildPinList, so the pin list covers its pins.
TApiConverter::TApiConverter(TConverter kind, std::unique_ptr<TSerialPort> port) : kind_(kind) {
  Name = ConverterName(kind);
  Ports.push_back(std::move(port));
  RebuildPinList(*this);
  InputCount = 0;
  AddressChanged();
  HelpContext = ConverterHelp(kind);
}

// The COM number follows the base record, and LoadFromStream reads the two in the same order.
void TApiConverter::SaveToStream(TWriter& writer) {
  TSerialInterface::SaveToStream(writer);
  SaveComNumber(writer, *this);
}

void TApiConverter::LoadFromStream(TReader& reader) {
  TSerialInterface::LoadFromStream(reader);
  LoadComNumber(reader, *this);
}

void TApiConverter::getKonfigData() {
  TSerialInterface::getKonfigData();
  // Dialog must be a TCLabDlg here. The memo text depends on the converter kind.
  static_cast<TCLabDlg&>(*Dialog).SetMemo(ConverterMemo(kind_));
}

// Each device pairs its converter kind with the port class that speaks that kind's protocol. The
// kind also chooses the name and the help.
TSerai18_API::TSerai18_API() : TApiConverter(TConverter::Serai18, std::make_unique<TSerai18_APIAInPort>()) {}
TSerai610_API::TSerai610_API()
    : TApiConverter(TConverter::Serai610, std::make_unique<TSerai610_APIAInPort>()) {}
TSerai812_API::TSerai812_API()
    : TApiConverter(TConverter::Serai812, std::make_unique<TSerai812_APIAInPort>()) {}
T8KanalInterface_API::T8KanalInterface_API()
    : TApiConverter(TConverter::Conrad8, std::make_unique<T8KanalInterface_APIAInPort>()) {}
TADS12_API::TADS12_API() : TApiConverter(TConverter::Ads12, std::make_unique<TADS12_APIAInPort>()) {}
