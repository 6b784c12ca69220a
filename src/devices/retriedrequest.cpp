/*
 * Wraps one reply watch with a settling phase: Overdue marks the request as repeated, and Answered
 * after a repeat or a broken reply rearms the watch as a quiet-line timer with a deadline from the
 * port's read time-out, which Settling polls while it drops arriving bytes.
 */
#include "devices/retriedrequest.h"

#include "hardware/cate.h"
#include "platform/clock.h"

#include <algorithm>

void TRetriedRequest::Sent(const TCate& port, int replyBytes) {
  replyBytes_ = replyBytes;
  watch_.Sent(port, replyBytes);
}

bool TRetriedRequest::Overdue() {
  if (!watch_.Overdue()) return false;
  repeated_ = true;
  return true;
}

void TRetriedRequest::Answered(const TCate& port, bool whole) {
  watch_.Answered();
  // A whole reply to a request that was never repeated needs no settling.
  if (!repeated_ && whole) return;
  repeated_ = false;
  settling_ = true;
  TClock& clock = Clock();
  // Read time-out in milliseconds turned into counts; a negative one gives none.
  settleEnd_ = clock.Counter() + int64_t(std::max(0, port.ReadTimeout)) * clock.Frequency() / 1000;
  watch_.Sent(port, replyBytes_);
}

bool TRetriedRequest::Settling(TCate& port) {
  if (!settling_) return false;
  if (Clock().Counter() < settleEnd_) {
    if (port.Received() > 0) {
      DropWaiting(port);
      watch_.Sent(port, replyBytes_); // quiet is counted from the last byte
      return true;
    }
    if (!watch_.Overdue()) return true;
  }
  watch_.Answered();
  settling_ = false;
  return false;
}

void TRetriedRequest::Reset() {
  watch_.Answered();
  repeated_ = settling_ = false;
}
