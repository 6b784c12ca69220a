#include "devices/replywatch.h"

#include "hardware/cate.h"
#include "platform/clock.h"

#include <algorithm>

void TReplyWatch::Sent(const TCate& port, int replyBytes) {
  // Start, data, parity and stop bits of every byte, at the slowest framing the port allows.
  const int64_t bitsPerByte = 1 + port.Databits() + (port.Parity() == TParity::None ? 0 : 1) + 2;
  const int64_t baud = TCate::BaudRates[std::clamp(port.BaudRate(), 0, 12)];
  TClock& clock = Clock();
  patience_ =
      std::max<int64_t>(1, Patience * std::max(1, replyBytes) * bitsPerByte * clock.Frequency() / baud);
  deadline_ = clock.Counter() + patience_;
  pending_ = true;
}

bool TReplyWatch::Overdue() {
  if (!pending_) return false;
  const int64_t now = Clock().Counter();
  if (now < deadline_) return false;
  deadline_ = now + patience_;
  return true;
}
