// The MAX 186 model: edges of SCLK while CS is low drive one frame of 24 clocks.
#include "max186.h"

#include <cstdio>

namespace {

// SEL2 SEL1 SEL0 -> single-ended channel.
constexpr int ChannelOfSelect[8] = {0, 2, 4, 6, 1, 3, 5, 7};

} // namespace

// Only the first fault is kept, so Fault names the earliest breach; its time is appended with two
// decimals, such as " at 3.25 us".
void Max186::Refuse(const std::string& why, double micros) {
  if (!Fault.empty()) return;
  char at[32];
  std::snprintf(at, sizeof at, " at %.2f us", micros);
  Fault = why + at;
}

void Max186::Lines(bool cs, bool sclk, bool din, double micros) {
  // CS is active low: going high counts the ended selection under its number of rising edges, and
  // going low starts a fresh frame with DOUT low.
  if (cs != cs_) {
    cs_ = cs;
    if (cs) {
      ++Selections[edges_];
    } else {
      edges_ = clock_ = 0;
      dout_ = false;
    }
  }
  if (sclk == sclk_) return;
  sclk_ = sclk;
  // SCLK is still tracked while CS is high, so the first edge after CS falls is measured against
  // the true line level.
  if (cs_) return;
  if (micros - lastEdge_ < 0.2) Refuse("clock pulse shorter than 0.2 us", micros);
  lastEdge_ = micros;
  if (sclk)
    Rise(din, micros);
  else
    Fall(micros);
}

std::optional<bool> Max186::Dout() const {
  if (cs_) return std::nullopt;
  return dout_;
}

void Max186::Rise(bool din, double micros) {
  ++edges_;
  if (clock_ == 0) {
    if (din) clock_ = control_ = 1;
    return;
  }
  ++clock_;
  // Past clock 8 the frame is converting, and a 1 on DIN would be read as a new start bit.
  if (clock_ > 8) {
    if (din) Refuse("start bit during a conversion", micros);
    return;
  }
  control_ = control_ << 1 | (din ? 1 : 0);
  if (clock_ < 8) return;
  if ((control_ & 0x0F) != 0x0F) {
    char why[80];
    std::snprintf(why, sizeof why, "control byte %02X is not unipolar, single-ended, external clock",
                  unsigned(control_));
    Refuse(why, micros);
  }
  // control_ holds 1 SEL2 SEL1 SEL0 UNI SGL PD1 PD0, so for 0x9F the shift and mask give 001,
  // which selects CH2.
  channel_ = ChannelOfSelect[(control_ >> 4) & 7];
}

void Max186::Fall(double micros) {
  if (clock_ < 8) return;
  if (clock_ == 8) { // hold
    result_ = uint16_t(Input(channel_, Conversions[size_t(channel_)]++) & 0x0FFF);
    dout_ = false;
  } else {
    if (micros - lastFall_ > 10.0) Refuse("clock period longer than 10 us during the conversion", micros);
    // Clock 9 shows bit 11 (the MSB) and clock 20 shows bit 0; clocks 21 to 24 give zeros.
    dout_ = clock_ <= 20 && ((result_ >> (20 - clock_)) & 1);
    if (clock_ == 24) clock_ = 0;
  }
  lastFall_ = micros;
}
