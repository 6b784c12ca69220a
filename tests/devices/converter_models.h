// Models of the serial A/D converter chips in the boxes on a COM port's modem
// lines. A model sees every change of DTR, RTS and break in order and answers on
// CTS (and DSR). The same model sits behind the UART registers (a script on the
// modem status register that first plays the register writes to it) and behind
// the serial port object's lines (FakeModemLines).
#pragma once

#include "fake_modem_lines.h"
#include "scripted_ports.h"

#include <array>
#include <atomic>
#include <cerrno>

class ConverterBox {
public:
  virtual ~ConverterBox() = default;
  // The lines as the program drives them now; each call changes at least one.
  void Lines(bool dtr, bool rts, bool brk) {
    if (brk != brk_) {
      brk_ = brk;
      Break(brk);
    }
    if (rts != rts_) { // data settles before the clock moves
      rts_ = rts;
      Rts(rts);
    }
    if (dtr != dtr_) {
      dtr_ = dtr;
      Dtr(dtr);
    }
  }
  virtual bool Cts() const = 0;
  virtual bool Dsr() const { return true; }

  int Transfers = 0; // conversions the chip started

protected:
  virtual void Dtr(bool) {}
  virtual void Rts(bool) {}
  virtual void Break(bool) {}
  bool dtr_ = false, rts_ = false, brk_ = false;
};

// SERAI 1-8: an RTS pulse starts a conversion and puts its MSB on CTS; each
// falling DTR moves to the next bit.
class Serai18Chip final : public ConverterBox {
public:
  uint8_t Value = 0;
  bool Cts() const override { return bit_ >= 0 && ((shift_ >> bit_) & 1); }

private:
  void Rts(bool on) override {
    if (on) return;
    shift_ = Value;
    bit_ = 7;
    ++Transfers;
  }
  void Dtr(bool on) override {
    if (!on && bit_ >= 0) --bit_;
  }
  uint8_t shift_ = 0;
  int bit_ = -1;
};

// SERAI 6-10: frames of ten DTR clocks, the break state starting a new one;
// the first four rising edges take the next channel address from RTS, each
// rising edge puts the next bit of the previous conversion on CTS; the end of a
// frame converts the addressed channel.
class Serai610Chip final : public ConverterBox {
public:
  std::array<uint16_t, 16> Values{};
  uint16_t PowerOn = 0; // what the first frame returns
  bool Ready = true;    // DSR
  bool Cts() const override { return clocks_ > 0 && ((output() >> (10 - clocks_)) & 1); }
  bool Dsr() const override { return Ready; }

private:
  uint16_t output() const { return started_ ? output_ : PowerOn; }
  void Break(bool) override {
    clocks_ = 0;
    address_ = 0;
  }
  void Dtr(bool on) override {
    if (on) {
      ++clocks_;
      if (clocks_ <= 4) address_ = (address_ << 1) | (rts_ ? 1 : 0);
      return;
    }
    if (clocks_ < 10) return;
    output_ = Values[address_ & 15];
    started_ = true;
    ++Transfers;
    clocks_ = 0;
    address_ = 0;
  }
  uint16_t output_ = 0;
  bool started_ = false;
  int clocks_ = 0, address_ = 0;
};

// SERAI 8-12: a start bit, then seven control bits on RTS at rising DTR; the
// twelve result bits follow on CTS at the falling edges of clocks 9 to 20, the
// frame ends after clock 24. Values are indexed by the select code.
class Serai812Chip final : public ConverterBox {
public:
  std::array<uint16_t, 8> Values{};
  bool Cts() const override { return cts_; }

private:
  void Dtr(bool on) override {
    if (on) {
      if (clock_ == 0 && !rts_) return; // waiting for the start bit
      ++clock_;
      if (clock_ <= 8) control_ = (control_ << 1) | (rts_ ? 1 : 0);
      if (clock_ == 8) {
        result_ = Values[(control_ >> 4) & 7];
        ++Transfers;
      }
      return;
    }
    if (clock_ == 0) return;
    cts_ = clock_ >= 9 && clock_ <= 20 && ((result_ >> (20 - clock_)) & 1);
    if (clock_ == 24) {
      clock_ = 0;
      control_ = 0;
    }
  }
  bool cts_ = false;
  int clock_ = 0, control_ = 0;
  uint16_t result_ = 0;
};

// Conrad 8-channel: command bits on RTS at rising DTR, each rising edge putting
// the next bit of the previous conversion on CTS, inverted; RTS rising while
// DTR is high ends the command and converts the channel its last twelve bits select.
class ConradChip final : public ConverterBox {
public:
  std::array<uint16_t, 8> Values{};
  uint16_t PowerOn = 0;
  bool Cts() const override { return !bit_; }

private:
  void Dtr(bool on) override {
    if (!on) return;
    ++clocks_;
    command_ = ((command_ << 1) | (rts_ ? 1 : 0)) & 0xFFF;
    bit_ = clocks_ <= 12 && (((started_ ? output_ : PowerOn) >> (12 - clocks_)) & 1);
  }
  void Rts(bool on) override {
    if (!on || !dtr_) return;
    // The second, third and fourth bits sent select the channel.
    const int second = (command_ >> 10) & 1, third = (command_ >> 9) & 1, fourth = (command_ >> 8) & 1;
    output_ = Values[second + 2 * fourth + 4 * third];
    started_ = true;
    ++Transfers;
    clocks_ = 0;
  }
  uint16_t output_ = 0;
  bool started_ = false;
  int clocks_ = 0, command_ = 0;
  bool bit_ = false;
};

// ELV ADS12: the break state deselects the chip. Selected, RTS clocks in a
// control byte from DTR; deselecting after eight clocks converts the channel it
// selects. The next selection clocks out the twelve result bits on CTS,
// inverted, then four bits that are 0 unless Trailing sets them.
class Ads12Chip final : public ConverterBox {
public:
  std::array<uint16_t, 8> Values{}; // by input channel
  uint8_t Trailing = 0;             // bit 3: clock 13 .. bit 0: clock 16
  bool Cts() const override { return !bit_; }

private:
  void Break(bool on) override {
    if (!on) {
      clocks_ = 0;
      return;
    }
    if (!reading_ && clocks_ == 8) {
      const int select = (control_ >> 4) & 7;
      result_ = Values[((select >> 2) & 1) | ((select & 1) << 1) | (((select >> 1) & 1) << 2)];
      reading_ = true;
      ++Transfers;
    } else if (reading_ && clocks_ > 0) {
      reading_ = false;
    }
    control_ = 0;
    bit_ = false;
  }
  void Rts(bool on) override {
    if (!on || brk_) return;
    ++clocks_;
    if (!reading_) {
      control_ = (control_ << 1) | (dtr_ ? 1 : 0);
      return;
    }
    bit_ = clocks_ <= 12 ? (result_ >> (12 - clocks_)) & 1 : (Trailing >> (16 - clocks_)) & 1;
  }
  int clocks_ = 0, control_ = 0;
  bool reading_ = false, bit_ = false;
  uint16_t result_ = 0;
};

// The box behind the UART registers at `base`: each read of the modem status
// register first plays the line control and modem control writes since the last one.
class UartWiring {
public:
  UartWiring(ScriptedPorts& ports, ConverterBox& box, uint16_t base = 0x3F8)
      : ports_(ports), box_(box), base_(base) {
    ports.Script(uint16_t(base + 6), [this] {
      Play();
      return uint8_t((box_.Cts() ? 0x10 : 0) | (box_.Dsr() ? 0x20 : 0));
    });
  }
  // Hands the box the writes it hasn't seen yet.
  void Play() {
    for (; played_ < ports_.Writes.size(); ++played_) {
      const auto& write = ports_.Writes[played_];
      if (write.Port == base_ + 3) brk_ = write.Value & 0x40;
      if (write.Port == base_ + 4) mcr_ = uint8_t(write.Value);
      if (write.Port == base_ + 3 || write.Port == base_ + 4) box_.Lines(mcr_ & 1, mcr_ & 2, brk_);
    }
  }

private:
  ScriptedPorts& ports_;
  ConverterBox& box_;
  uint16_t base_;
  size_t played_ = 0;
  uint8_t mcr_ = 0;
  bool brk_ = false;
};

// The box behind the serial port object's lines. The port's event thread reads
// the lines too, so the answer is kept where that thread may read it. After
// `FailAfter` line changes the adapter is gone.
class ModemWiring {
public:
  explicit ModemWiring(ConverterBox& box) : box_(box) {
    Answer();
    lines.OnChange = [this] {
      box_.Lines(lines.Dtr(), lines.Rts(), lines.Break);
      Answer();
      if (++changes == FailAfter) lines.Error = EIO;
    };
    lines.Input = [this] { return answer_.load(); };
  }
  void Answer() { answer_ = (box_.Cts() ? TIOCM_CTS : 0) | (box_.Dsr() ? TIOCM_DSR : 0); }

  FakeModemLines lines;
  int changes = 0, FailAfter = -1;

private:
  ConverterBox& box_;
  std::atomic<int> answer_ = 0;
};
