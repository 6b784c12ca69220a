// VC 820/840 and VC 608 send the display's segments as raw bits; the digits,
// sign, decimal points and unit flags are read back from them.
#include "devices/meters.h"

#include <algorithm>
#include <array>

namespace {

// One display flag: its bit number in the frame, as read by Parse, and the text it adds when that
// bit is set.
struct TFlag {
  int bit;
  const char* text;
};

struct TSegmentLayout {
  std::vector<std::array<int, 7>> digits; // bits of segments a..g, in display order
  int sign;
  std::vector<int> points; // decimal point before digit 2, 3, ...
  // Segment pattern of each digit 0..9 at its index, bit 0 being segment a; a pattern not listed
  // reads as '/'.
  std::array<int, 10> codes;
  // When true, a digit with no segment lit reads as 0 instead of '/'.
  bool blankIsZero;
  std::vector<TFlag> prefixes, units, modes;
};

const TSegmentLayout VC8x0Layout = {{{16, 24, 22, 21, 14, 15, 23},
                                     {32, 40, 38, 37, 30, 31, 39},
                                     {48, 56, 54, 53, 46, 47, 55},
                                     {64, 72, 70, 69, 62, 63, 71}},
                                    13,
                                    {29, 45, 61},
                                    {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F},
                                    false,
                                    {{77, "u"}, {85, "m"}, {79, "K"}, {87, "M"}, {78, "n"}},
                                    {{101, "A"}, {102, "V"}, {103, "Hz"}, {94, "Ohm"}, {93, "F"}, {86, "%"}},
                                    {{5, "AC "}, {6, "DC "}}};

const TSegmentLayout HC608Layout = {{{117, 128, 126, 120, 118, 119, 127},
                                     {133, 144, 142, 136, 134, 135, 143},
                                     {157, 168, 166, 160, 158, 159, 167},
                                     {213, 232, 230, 216, 214, 215, 231},
                                     {237, 248, 246, 240, 238, 239, 247}},
                                    110,
                                    {125, 141, 165, 229},
                                    {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x2E, 0x7F, 0x6F},
                                    true,
                                    {{279, "u"}, {278, "m"}, {272, "K"}, {280, "M"}, {277, "n"}},
                                    {{262, "A"},
                                     {271, "V"},
                                     {255, "Hz"},
                                     {263, "Ohm"},
                                     {261, "F"},
                                     {270, "S"},
                                     {269, "\xB0"
                                           "C"},
                                     {254, "\xB0"
                                           "F"}},
                                    {}};

// An HC608 frame, bracket included, is exactly this many bytes; Parse ignores any other length.
constexpr int HC608Frame = 49;
constexpr int MaxFrame = 200; // what is kept while no frame ends

class TSegmentMeter : public TSerialMultimeter {
public:
  // Type 15 selects the HC608 layout and its own byte handler; any other type selects the VC8x0
  // layout and the base handler.
  explicit TSegmentMeter(int type)
      : layout_(type == 15 ? HC608Layout : VC8x0Layout), ownHandler_(type == 15) {
    if (ownHandler_)
      SetLine(9600, 7, TParity::None, 1);
    else
      SetLine(2400, 8, TParity::None, 1);
    SetKanalAnz(1);
  }
  void Request() override {}
  void RxChar() override {
    if (!ownHandler_) {
      TSerialMultimeter::RxChar();
      return;
    }
    connected_ = true;
    // No more than waited when the handler began, so a sender faster than the
    // program cannot hold the window here; the frame is cut while it grows.
    ReadWaiting(Port(), MaxRead, [this](const char* bytes, int n) {
      frame_.append(bytes, n);
      // Each ']' ends one frame: the bytes up to and including it become the reply, are parsed and
      // taken, and the rest stays for the next frame, so several frames in one read are all
      // handled.
      for (qsizetype end; (end = frame_.indexOf(']')) >= 0;) {
        SetReply(frame_.left(end + 1));
        frame_.remove(0, end + 1);
        Parse();
        ReplyTaken();
      }
      // Bytes with no ']' beyond MaxFrame are dropped, so a stream without frame ends cannot grow
      // the buffer.
      if (frame_.size() > MaxFrame) frame_.clear();
    });
  }
  void Parse() override {
    const QByteArray frame = Reply();
    // VC8x0 frames need at least 14 bytes and one of two values in byte 13.
    if (ownHandler_ ? frame.size() != HC608Frame
                    : frame.size() < 14 || (uint8_t(frame[13]) != 0xE8 && uint8_t(frame[13]) != 0xE1))
      return;
    const auto bit = [&](int n) {
      // Bits count from 1, most significant first: bit 16 is byte 1 shifted by 7 - 15 % 8 = 0, its
      // lowest bit; bits past the frame's end read as unset.
      const int byte = (n - 1) / 8;
      return byte < frame.size() && (uint8_t(frame[byte]) >> (7 - (n - 1) % 8)) & 1;
    };
    QString number = bit(layout_.sign) ? QStringLiteral("-") : QString();
    for (size_t d = 0; d < layout_.digits.size(); ++d) {
      // The point before digit d is points[d - 1], so the first digit never gets one.
      if (d > 0 && d - 1 < layout_.points.size() && bit(layout_.points[d - 1])) number += u'.';
      int code = 0;
      for (int s = 0; s < 7; ++s)
        if (bit(layout_.digits[d][size_t(s)])) code |= 1 << s;
      const auto* found = std::find(layout_.codes.begin(), layout_.codes.end(), code);
      if (found != layout_.codes.end())
        number += QChar(u'0' + int(found - layout_.codes.begin()));
      else
        number += code == 0 && layout_.blankIsZero ? u'0' : u'/';
    }
    QString unit;
    for (const TFlag& flag : layout_.prefixes)
      if (bit(flag.bit)) unit = QString::fromLatin1(flag.text);
    for (const TFlag& flag : layout_.units)
      if (bit(flag.bit)) unit += QString::fromLatin1(flag.text);
    QString mode;
    for (const TFlag& flag : layout_.modes)
      if (bit(flag.bit)) mode += QString::fromLatin1(flag.text);
    double value = 0;
    if (number.contains(u'/')) {
      // Any unreadable digit shows the display as overload, and the channel keeps the value 0.
      number = QStringLiteral(" O.L");
    } else if (!ToNumber(number, value)) {
      return;
    }
    // Text is mode, number and unit, e.g. "DC 1.234 mV"; the channel gets the number scaled by the
    // unit's factor.
    Text = mode + number + u' ' + unit;
    SetValue(1, value * UnitFactor(unit));
  }

private:
  // Refers to one of the two static layouts, which outlive every meter.
  const TSegmentLayout& layout_;
  bool ownHandler_;
  QByteArray frame_;
};

} // namespace

std::unique_ptr<TSerialMultimeter> CreateSegmentMeter(int type) { return MakeMeter<TSegmentMeter>(type); }
