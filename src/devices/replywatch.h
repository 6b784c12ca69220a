// A request whose reply may be lost on the line: rather than wait for it for
// the rest of the run, the device may send the request again once the reply
// is long overdue, and resynchronise on the next frame.
#pragma once

#include <cstdint>

class TCate;

class TReplyWatch {
public:
  // Transfer times of the reply that pass before it counts as lost.
  static constexpr int Patience = 10;

  // A request went out on the port; its reply is |replyBytes| long.
  void Sent(const TCate& port, int replyBytes);
  void Answered() { pending_ = false; }
  bool Pending() const { return pending_; }
  // True when a reply is missing past its time-out; the time-out starts again,
  // so a caller asking once per step sends again at most once per step.
  bool Overdue();

private:
  bool pending_ = false;
  int64_t deadline_ = 0; // performance-counter reading
  int64_t patience_ = 0; // counts
};
