// A MAX 186 (eight-channel 12-bit A/D converter with a serial interface) as its
// data sheet describes it in external-clock mode, seen from its four lines:
// chip select (active low), serial clock, data in and data out.
//
// - The first 1 on DIN at a rising SCLK edge after CS falls is the start bit;
//   with it, DIN gives the control byte MSB first at rising edges 1..8: START,
//   SEL2 SEL1 SEL0, UNI/BIP (1 unipolar), SGL/DIF (1 single-ended), PD1 PD0
//   (11 external clock).
// - Single-ended channels by SEL2 SEL1 SEL0: 000 CH0, 100 CH1, 001 CH2, 101 CH3,
//   010 CH4, 110 CH5, 011 CH6, 111 CH7.
// - The input is held at the falling edge of clock 8; DOUT then shows a leading
//   zero (read at rising edge 9), the result MSB first after falling edges 9..20
//   and zeros after 21..24; after clock 24 the chip waits for the next start bit.
// - DOUT floats while CS is high; CS high ends whatever frame is in progress.
// - SCLK at 0.1..2 MHz: pulses at least 0.2 us high and low, and during the
//   conversion no clock period longer than 10 us, else the held value droops.
//
// Anything outside this (other control bits, a start bit during a conversion,
// clock timing out of range) is a fault: the firmware under test never needs it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class Max186 {
public:
  // The code a channel converts to (unipolar, 1 mV per step with the 4.096 V
  // reference); `conversion` counts that channel's conversions from 0.
  std::function<uint16_t(int channel, int64_t conversion)> Input;

  // The lines as driven now, `micros` after power-up.
  void Lines(bool cs, bool sclk, bool din, double micros);
  // DOUT; nothing while it floats.
  std::optional<bool> Dout() const;

  std::array<int64_t, 8> Conversions{}; // per channel
  std::map<int, int> Selections;        // rising clock edges within one selection -> how many selections
  std::string Fault;                    // the first one

private:
  void Rise(bool din, double micros);
  void Fall(double micros);
  void Refuse(const std::string& why, double micros);

  bool cs_ = true, sclk_ = false;
  int clock_ = 0; // rising edge of the frame, 0 while waiting for the start bit
  int edges_ = 0; // rising edges in this selection
  int control_ = 0, channel_ = 0;
  uint16_t result_ = 0;
  bool dout_ = false;
  double lastEdge_ = 0.0, lastFall_ = 0.0;
};
