#include "devices/retriedrequest.h"

#include "hardware/cate.h"

void TRetriedRequest::Sent(const TCate& port, int replyBytes) {
  replyBytes_ = replyBytes;
  watch_.Sent(port, replyBytes);
}

bool TRetriedRequest::Overdue() {
  if (!watch_.Overdue()) return false;
  repeated_ = true;
  return true;
}

void TRetriedRequest::Answered(const TCate& port) {
  watch_.Answered();
  if (!repeated_) return;
  repeated_ = false;
  settling_ = true;
  watch_.Sent(port, replyBytes_);
}

bool TRetriedRequest::Settling(TCate& port) {
  if (!settling_) return false;
  if (port.Received() > 0) {
    DropWaiting(port);
    watch_.Sent(port, replyBytes_); // quiet is counted from the last byte
    return true;
  }
  if (!watch_.Overdue()) return true;
  watch_.Answered();
  settling_ = false;
  return false;
}

void TRetriedRequest::Reset() {
  watch_.Answered();
  repeated_ = settling_ = false;
}

void DropWaiting(TCate& port) {
  uint8_t bytes[64];
  while (port.InQueue() > 0 && port.Read(bytes, sizeof bytes) > 0) {
  }
}
