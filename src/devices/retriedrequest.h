// A request whose one reply may be lost or come late on the line. The request
// goes out again once the reply is overdue; after such a repeat a second answer
// may still be on its way, and after a broken reply its rest may, so the line
// must fall quiet before the next request, or those bytes would be taken for
// the reply to a different question.
#pragma once

#include "devices/replywatch.h"

class TCate;

class TRetriedRequest {
public:
  // The request went out; its reply is at most |replyBytes| long.
  void Sent(const TCate& port, int replyBytes);
  // Asked once per step while the reply is awaited: true when the request must go out again.
  bool Overdue();
  // The reply has been taken; `whole` is false for one that was broken.
  void Answered(const TCate& port, bool whole = true);
  // After an answered repeat or a broken reply: drops whatever arrives and
  // stays true until the line has been quiet for a whole time-out. A line that
  // never falls quiet holds it no longer than the port's read time-out.
  bool Settling(TCate& port);
  void Reset();

private:
  TReplyWatch watch_;
  int replyBytes_ = 1;
  bool repeated_ = false, settling_ = false;
  int64_t settleEnd_ = 0; // performance-counter reading
};
