// A lost reply is given up after ten of its transfer times at the line's rate,
// and at most once per time-out however often it is asked.
#include "devices/replywatch.h"
#include "fake_clock.h"
#include "hardware/cate.h"

#include <gtest/gtest.h>

TEST(ReplyWatch, ALostReplyIsOverdueAfterTenTransferTimesOnce) {
  FakeClock clock;
  TCate port;
  port.SetBaudRate(6); // 9600
  port.SetDatabits(8);
  port.SetParity(TParity::None);
  TReplyWatch watch;
  EXPECT_FALSE(watch.Overdue()) << "nothing sent, nothing overdue";

  watch.Sent(port, 4); // 4 bytes of 11 bits: 4.58 ms, patience 45.8 ms
  clock.Advance(0.045);
  EXPECT_FALSE(watch.Overdue());
  clock.Advance(0.001);
  EXPECT_TRUE(watch.Overdue());
  EXPECT_FALSE(watch.Overdue()) << "asked again at once: the time-out started again";
  clock.Advance(0.046);
  EXPECT_TRUE(watch.Overdue());

  watch.Answered();
  clock.Advance(1.0);
  EXPECT_FALSE(watch.Overdue());
  EXPECT_FALSE(watch.Pending());
}

TEST(ReplyWatch, ASlowerLineWaitsLonger) {
  FakeClock clock;
  TCate port;
  port.SetBaudRate(0); // 110 baud: one byte of 11 bits takes 100 ms
  TReplyWatch watch;
  watch.Sent(port, 1);
  clock.Advance(0.99);
  EXPECT_FALSE(watch.Overdue());
  clock.Advance(0.02);
  EXPECT_TRUE(watch.Overdue());
}
