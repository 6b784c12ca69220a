/*
 * Holds what the serial A/D converters share: a table of names, help contexts and memo lines per
 * converter kind, the pin setup of each kind, and bit-by-bit transfers over the modem lines. DTR,
 * RTS and Break are driven as outputs; CTS is sampled as data. Each step function throttles or
 * batches its transfers, stores the raw reading on a pin and moves the channel on in
 * TConverterState. A transfer that finds the lines closed returns no value, and that pin and
 * channel stay as they were. The UART and API variants of all five converters are registered here.
 */
#include "devices/converterlines.h"

#include "core/sprachen.h"
#include "devices/apiconverters.h"
#include "devices/uartconverters.h"
#include "platform/clock.h"

namespace {

struct TConverterInfo {
  const char *NameDe, *NameEn, *Praefix, *BiboDe, *BiboEn, *Beschriftung;
  int32_t Help;
  std::initializer_list<const char*> MemoDe, MemoEn;
};

// The table is indexed by the enum's value, so its rows must stay in the order Serai18, Serai610,
// Serai812, Conrad8, Ads12.
const TConverterInfo& Info(TConverter kind) {
  static const TConverterInfo infos[] = {
      {"SERAI 1-8",
       "SERAI 1-8",
       "SE-",
       "SERAI 1-8",
       "SERAI 1-8",
       "",
       18710,
       {"Das SERAI 1-8 wird", "über eine COM-Schnittstelle", "angeschlossen."},
       {"The SERAI 1-8 is connected", "to a COM port."}},
      {"SERAI 6-10",
       "SERAI 6-10",
       "S610-",
       "SERAI 6-10",
       "SERAI 6-10",
       "SERAI 6-10",
       18715,
       {"Das SERAI 6-10 wird", "über eine COM-Schnittstelle", "angeschlossen."},
       {"The SERAI 6-10 is connected", "to a COM port."}},
      {"SERAI 8-12",
       "SERAI 8-12",
       "S812-",
       "SERAI 8-12",
       "SERAI 8-12",
       "SERAI 8-12",
       18720,
       {"Das SERAI 8-12 wird", "über eine COM-Schnittstelle", "angeschlossen."},
       {"The SERAI 8-12 is connected", "to a COM port."}},
      {"Conrad 8-Kanal-Interface",
       "Conrad 8-Channel-Interface",
       "C8K",
       "CONRAD\r8-Kanal",
       "CONRAD\r8-Channel",
       "Conrad-8",
       18800,
       {"Das 8-Kanal-Interface wird", "über eine COM-Schnittstelle",
        "angeschlossen und besitzt:", "- 8 analoge Eingänge, 0..5 V"},
       {"The 8-Channel-Interface is", "connected to a COM-port and",
        "is equipped with:", "- 8 analogue inputs, 0..5 V"}},
      {"ADS 12 AD-Wandler",
       "ADS 12 AD-Converter",
       "ADS",
       "ELV - ADS12",
       "ELV - ADS12",
       "ELV - ADS12",
       18680,
       {"Der ADS12 AD-Wandler wird", "über eine COM-Schnittstelle",
        "angeschlossen und besitzt:", "- 8 analoge Eingänge", "- 0 bis 4.095 Volt"},
       {"The ADS12 AD-converter is", "connected to a COM port and",
        "is equipped with:", "- 8 analogue inputs", "- 0 to 4.095 Volt"}},
  };
  return infos[int(kind)];
}

// Adds the pin and gives it the raw range 0..rawMaximum, which SetRaw readings are later taken in.
void AddAnalogue(TIOPort& group, const QString& longName, const QString& shortName, Extended minimum,
                 Extended maximum, uint16_t rawMaximum, bool editable) {
  TPin& pin = AddPin(group, longName, shortName, minimum, maximum, editable);
  pin.RawMinimum = 0;
  pin.RawMaximum = rawMaximum;
}

// Sent from the last character to the first; the characters' bits select the channel.
constexpr const char* ConradCommands[8] = {"111101110001", "111101110011", "111101111001", "111101111011",
                                           "111101110101", "111101110111", "111101111101", "111101111111"};

// Shifts the 10 address bits channel·16 out on RTS, MSB first, clocking each bit with a DTR pulse.
// CTS is sampled while DTR is high, and r gathers those samples MSB first. Channel 5 gives address
// 0x50, so RTS carries 0,1,0,1,0,0,0,0,0,0.
std::optional<uint16_t> Serai610Transfer(TConverterLines& lines, int channel) {
  uint8_t address = uint8_t(channel * 16);
  uint16_t r = 0;
  lines.Dtr(false);
  for (int i = 0; i < 10; ++i) {
    // Only the top bit of the shifting byte is sent; the doubling below brings the next bit up.
    lines.Rts(address & 0x80);
    r = uint16_t(r * 2);
    lines.Dtr(true);
    if (lines.Cts()) r += 1;
    lines.Dtr(false);
    address = uint8_t(address * 2);
    if (!lines.Open()) return std::nullopt;
  }
  return r;
}

// The command is sent from its last character to its first. The CTS sample of step i lands in bit
// 12-i, so the first sample becomes bit 11 and the last becomes bit 0.
std::optional<uint16_t> ConradTransfer(TConverterLines& lines, int channel) {
  const char* command = ConradCommands[channel];
  uint16_t r = 0;
  for (int i = 1; i <= 12; ++i) {
    lines.Dtr(false);
    lines.Rts(command[12 - i] != '0');
    lines.Dtr(true);
    if (!lines.Cts()) r |= uint16_t(1u << (12 - i)); // the box's data line is inverted
    if (!lines.Open()) return std::nullopt;
  }
  // The RTS low-high pulse after the 12 bits ends the exchange; a transfer cut short by closed
  // lines skips it.
  lines.Rts(false);
  lines.Rts(true);
  return r;
}

// Bits 1 and 2 of the channel move to bits 4 and 5, and bit 0 moves to bit 6, on top of 0x8E.
// Channel 3: (2·8)|(1·64) = 0x50, giving 0xDE; channel 0 gives 0x8E.
uint8_t Ads12Control(int channel) { return uint8_t(0x8E | ((channel & 6) * 8) | ((channel & 1) * 64)); }

// Starts from Break on and RTS and DTR low. It then releases Break as often as the caller asks and
// sends the control byte MSB first on DTR, each bit clocked by an RTS high-low pulse. It ends with
// DTR low and Break on again.
void Ads12Send(TConverterLines& lines, uint8_t control, int breakReleases) {
  lines.Break(true);
  lines.Rts(false);
  lines.Dtr(false);
  for (int i = 0; i < breakReleases; ++i)
    lines.Break(false);
  for (int bit = 7; bit >= 0; --bit) {
    lines.Dtr((control >> bit) & 1);
    lines.Rts(true);
    lines.Rts(false);
  }
  lines.Dtr(false);
  lines.Break(true);
}

// Twelve data bits, then four that must stay 0: a 1 there marks an overrange, shown as 10.0 V.
std::optional<uint16_t> Ads12Read(TIOPort& group, TConverterLines& lines) {
  uint16_t raw = 0;
  bool overrange = false;
  lines.Dtr(false);
  lines.Break(false);
  // Sixteen RTS clock pulses: samples k = 15..4 become raw bits 11..0. CTS low counts as 1.
  for (int k = 15; k >= 0; --k) {
    lines.Rts(true);
    WaitMs(group, -0.001);
    lines.Rts(false);
    WaitMs(group, -0.001);
    if (!lines.Cts()) {
      if (k >= 4)
        raw |= uint16_t(1u << (k - 4));
      else
        overrange = true;
    }
    if (!lines.Open()) return std::nullopt;
  }
  lines.Break(true);
  lines.Dtr(false);
  return overrange ? uint16_t(10000) : raw;
}

} // namespace

// Makes the group an input group named for analogue inputs and adds the pins of the converter
// kind. Only the ADS12's pins are created non-editable.
void AddConverterPins(TIOPort& group, TConverter kind) {
  group.Name = Tr("Analog-Eingänge", "Analogue inputs");
  group.Direction = true;
  switch (kind) {
  case TConverter::Serai18:
    AddAnalogue(group, Tr("Eingang E1", "Input E1"), QStringLiteral("E1"), 0.0L, 5.0L, 255, true);
    break;
  case TConverter::Serai610: {
    // The voltage range of each connector K2..K7, in pin order.
    static constexpr Extended ranges[6][2] = {{-5, 5}, {0, 10}, {-10, 10}, {-10, 10}, {0, 10}, {-5, 5}};
    for (int i = 0; i < 6; ++i)
      AddAnalogue(group, Tr("Klemme ", "Connector ") + QString::number(i + 2),
                  QStringLiteral("K%1").arg(i + 2), ranges[i][0], ranges[i][1], 1023, true);
    break;
  }
  case TConverter::Serai812:
    for (int i = 1; i <= 8; ++i)
      AddAnalogue(group, QStringLiteral("Channel %1").arg(i), QStringLiteral("CH%1").arg(i), 0.0L, 4.095L,
                  4095, true);
    break;
  case TConverter::Conrad8:
    for (int i = 0; i < 8; ++i)
      AddAnalogue(group, Tr("Kanal ", "Channel ") + QString::number(i), QStringLiteral("K%1").arg(i), 0.0L,
                  5.0L, 4096, true);
    break;
  case TConverter::Ads12:
    for (int i = 0; i < 8; ++i)
      AddAnalogue(group, Tr("Kanal ", "Channel ") + QString::number(i), QStringLiteral("IN%1").arg(i), 0.0L,
                  4.095L, 4095, false);
    break;
  }
  group.FixLayout();
}

QString ConverterName(TConverter kind) { return Tr(Info(kind).NameDe, Info(kind).NameEn); }
QString ConverterPraefix(TConverter kind) { return QString::fromUtf8(Info(kind).Praefix); }
QString ConverterBiboName(TConverter kind) { return Tr(Info(kind).BiboDe, Info(kind).BiboEn); }
QString ConverterBeschriftung(TConverter kind) { return QString::fromUtf8(Info(kind).Beschriftung); }
int32_t ConverterHelp(TConverter kind) { return Info(kind).Help; }

QStringList ConverterMemo(TConverter kind) {
  QStringList lines;
  for (const char* line : Language == 1 ? Info(kind).MemoEn : Info(kind).MemoDe)
    lines << QString::fromUtf8(line);
  return lines;
}

// Does at most one transfer per intervalMs, and only while DSR is high. LastTick is updated before
// the transfer, so a failed transfer waits a full interval before the same channel is tried again.
void Serai610Step(TIOPort& group, TConverterLines& lines, TConverterState& state, int intervalMs) {
  const int64_t now = TickMs();
  if (now - state.LastTick < intervalMs) return;
  state.LastTick = now;
  if (!lines.Dsr()) return;
  const auto r = Serai610Transfer(lines, state.Channel);
  if (!r) return;
  // The reading is stored one pin below the channel just addressed, and channel 0's reading goes
  // on the last pin: Channel 2 fills pin 1 (K3), Channel 0 fills pin 5 (K7).
  group.Pins[state.Channel == 0 ? 5 : state.Channel - 1]->SetRaw(*r);
  state.Channel = uint8_t((state.Channel + 1) % 6);
}

// Throttled like the SERAI 6-10 step, without the DSR test, and cycling through 8 channels.
void ConradStep(TIOPort& group, TConverterLines& lines, TConverterState& state, int intervalMs) {
  const int64_t now = TickMs();
  if (now - state.LastTick < intervalMs) return;
  state.LastTick = now;
  const auto r = ConradTransfer(lines, state.Channel);
  if (!r) return;
  // As with the SERAI 6-10, the reading goes to the pin before the channel addressed: Channel 0
  // fills pin 7, Channel 3 fills pin 2.
  group.Pins[state.Channel == 0 ? 7 : state.Channel - 1]->SetRaw(*r);
  state.Channel = uint8_t((state.Channel + 1) % 8);
}

// Maps channel 0..7 through the select table onto 0x8E + 16·select. Channel 0 gives 0x8E + 112 =
// 0xFE, channel 7 gives 0x8E. Indexing needs channel to be 0..7.
uint8_t Serai812Control(int channel) {
  static constexpr uint8_t select[8] = {7, 3, 6, 2, 5, 1, 4, 0};
  return uint8_t(0x8E + 16 * select[channel]);
}

// Each call tries up to eight conversions, one per channel, with 2 ms between sending the control
// byte and reading. The channel moves on only after a good read, so closed lines end the call on
// the channel that failed.
void Ads12Step(TIOPort& group, TConverterLines& lines, TConverterState& state, int breakReleases) {
  for (int round = 0; round < 8; ++round) {
    if (!lines.Open()) return;
    Ads12Send(lines, Ads12Control(state.Channel), breakReleases);
    WaitMs(group, 2.0);
    if (!lines.Open()) return;
    const auto raw = Ads12Read(group, lines);
    if (!raw) return;
    group.Pins[state.Channel]->SetRaw(*raw);
    state.Channel = uint8_t((state.Channel + 1) % 8);
  }
}

// Registers both the UART-register variant and the API variant of each of the five converters.
void RegisterConverterDevices() {
  RegisterDeviceClass<TSerai18>();
  RegisterDeviceClass<TSerai610>();
  RegisterDeviceClass<TSerai812>();
  RegisterDeviceClass<T8KanalInterface>();
  RegisterDeviceClass<TADS12>();
  RegisterDeviceClass<TSerai18_API>();
  RegisterDeviceClass<TSerai610_API>();
  RegisterDeviceClass<TSerai812_API>();
  RegisterDeviceClass<T8KanalInterface_API>();
  RegisterDeviceClass<TADS12_API>();
}
