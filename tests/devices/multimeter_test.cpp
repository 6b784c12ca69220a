// The meter protocol layer: channels, unit factors, number texts, reply
// assembly within the gap interval and the watchdog.
#include "core/sprachen.h"
#include "devices/multimeter.h"
#include "meter_fixture.h"

namespace {

// Keeps each reply it is given and counts requests.
class RecordingMeter final : public TSerialMultimeter {
public:
  void Parse() override {
    // The lock pairs with Replies(), which hands out a copy, so the test never reads the list
    // while Parse appends to it.
    std::lock_guard guard(lock);
    replies << Reply();
  }
  void Request() override {
    ++requests;
    // The count is taken first, and the base class still sends its request.
    TSerialMultimeter::Request();
  }
  QList<QByteArray> Replies() {
    std::lock_guard guard(lock);
    return replies;
  }
  std::mutex lock;
  QList<QByteArray> replies;
  std::atomic<int> requests{0};
};

class Multimeter : public MeterTest {};

} // namespace

TEST_F(Multimeter, ChannelsAreNamedInEitherLanguageAndStartAtZero) {
  const uint8_t saved = Language;
  TMultimeter meter;
  meter.SetKanalAnz(2);
  EXPECT_EQ(meter.LongNames, QStringList({"Kanal 1", "Kanal 2"}));
  EXPECT_EQ(meter.ShortNames, QStringList({"K1", "K2"}));
  Language = 1;
  meter.SetKanalAnz(3);
  // SetKanalAnz builds the names, so restoring the language before the checks shows that they stay
  // as built.
  Language = saved;
  EXPECT_EQ(meter.LongNames, QStringList({"Channel 1", "Channel 2", "Channel 3"}));
  EXPECT_EQ(meter.ShortNames, QStringList({"CH1", "CH2", "CH3"}));
  // Channels count from 1, so channel 0 and any channel above the count read 0.0.
  meter.SetValue(3, 7.5);
  EXPECT_EQ(meter.GetValue(3), 7.5);
  EXPECT_EQ(meter.GetValue(4), 0.0) << "above the channel count";
  EXPECT_EQ(meter.GetValue(0), 0.0);
  meter.SetValue(9, 1.0); // not there: nothing happens
  meter.ResetValues();
  EXPECT_EQ(meter.GetValue(3), 0.0);
}

TEST_F(Multimeter, UnitTextsScaleByTheirPrefix) {
  TMultimeter meter;
  // The prefix is case-sensitive where it matters: "mV" scales by 1e-3 and "MOhm" by 1e6. "KOhm"
  // takes 1e3 like "kHz", and a unit without a prefix, such as "psi", "%" or an empty text, takes
  // 1.
  const std::pair<const char*, double> cases[] = {
      {"mV", 1e-3},  {"MOhm", 1e6}, {"kHz", 1e3}, {"KOhm", 1e3}, {"Hz", 1.0}, {"psi", 1.0}, {"", 1.0},
      {"pF", 1e-12}, {"nF", 1e-9},  {"uA", 1e-6}, {"GOhm", 1e9}, {"V", 1.0},  {"%", 1.0}};
  for (const auto& [unit, factor] : cases)
    EXPECT_EQ(meter.UnitFactor(QString::fromLatin1(unit)), factor) << unit;
}

TEST_F(Multimeter, ANumberTextStartsAtTheNumberNotAtTheEOfAWord) {
  // The E of "ERR" and "ERROR" is not read as an exponent, and "OL.E" yields only ".", which
  // ToNumber then refuses.
  const std::pair<const char*, const char*> cases[] = {{"ERR 12.5", "12.5"},
                                                       {"T= -23.4C", "-23.4"},
                                                       {"1.5E-3V", "1.5E-3"},
                                                       {"v 2e5 x", "2e5"},
                                                       {"ERROR", ""},
                                                       {"E", ""},
                                                       {"", ""},
                                                       {"OL.E", "."},
                                                       {"  +7 psi", "+7"},
                                                       {"DC 0.000E+0", "0.000E+0"}};
  for (const auto& [text, number] : cases)
    EXPECT_EQ(TMultimeter::ExtractNumber(QString::fromLatin1(text)), QString::fromLatin1(number)) << text;
  double value = -1;
  EXPECT_TRUE(TMultimeter::ToNumber(TMultimeter::ExtractNumber(QStringLiteral("1.5E-3V")), value));
  EXPECT_EQ(value, 1.5e-3);
  // A text ToNumber refuses leaves value as it was, so 42 must survive each case.
  for (const char* broken : {"", ".", "1.2.3", "inf", "nan", "1e999", "--1", "12-"}) {
    value = 42;
    EXPECT_FALSE(TMultimeter::ToNumber(QString::fromLatin1(broken), value)) << broken;
    EXPECT_EQ(value, 42);
  }
}

TEST_F(Multimeter, ABareMeterHasOneChannelAndAsksWithD) {
  MeterLine line;
  TSerialMultimeter meter;
  EXPECT_EQ(meter.KanalAnz(), 1);
  EXPECT_FALSE(meter.Connected());
  EXPECT_TRUE(meter.WatchdogEnabled());
  // A fresh meter arms the watchdog at 2000 and the gap timer at 200 with resolution 10; the gap
  // timer stays off until bytes come.
  EXPECT_EQ(watchdogs.periods[watchdogs.Current()], 2000u);
  EXPECT_EQ(meter.GapTimer().Interval(), 200u);
  EXPECT_EQ(meter.GapTimer().Resolution(), 10u);
  EXPECT_FALSE(meter.GapTimer().Enabled());
  meter.SetPort(MeterCom);
  EXPECT_EQ(meter.ComNumber(), MeterCom);
  ASSERT_TRUE(meter.Port().IsOpen());
  EXPECT_TRUE(meter.Port().DtrSet());
  EXPECT_FALSE(meter.Port().RtsSet());
  // Opening the port sets DTR, clears RTS and sends the first "D" at once.
  EXPECT_EQ(line.Take(), QByteArray("D"));
  meter.SetPort(0);
  EXPECT_FALSE(meter.Port().IsOpen());
  meter.Request(); // a closed port takes nothing and raises nothing
}

TEST_F(Multimeter, APortThatCannotBeOpenedRaisesNothing) {
  // The path leads nowhere, so SetPort fails to open and must not throw; the path is cleared again
  // for later tests.
  SetComDevicePath(MeterCom, QStringLiteral("/nonexistent/tty"));
  TSerialMultimeter meter;
  meter.SetPort(MeterCom);
  SetComDevicePath(MeterCom, QString());
  EXPECT_FALSE(meter.Port().IsOpen());
}

// 250 bytes wait before the first event: 99 start the reply, the gap tick adds
// 99 more and the rest waits for the next reply.
TEST_F(Multimeter, AReplyOverNinetyNineBytesIsSplit) {
  MeterLine line;
  RecordingMeter meter;
  meter.SetPort(MeterCom);
  // The test hands the bytes over itself: a loaded machine's line may deliver
  // the burst in pieces, and an announced rest would start a second reply.
  meter.Port().OnRxChar = nullptr;
  QByteArray burst;
  for (int i = 0; i < 250; ++i)
    burst += char('A' + i % 26);
  line.Send(burst);
  // The whole burst must be queued before RxChar is called, so that the split depends only on the
  // 99-byte limit.
  ASSERT_TRUE(WaitFor([&] { return meter.Port().InQueue() == 250; }));
  meter.RxChar();
  ASSERT_TRUE(WaitFor([&] { return meter.ReplyComplete() && !meter.GapTimer().Enabled(); }));
  ASSERT_EQ(meter.Replies().size(), 1);
  // 99 bytes at the first event plus 99 at the gap tick give 198.
  EXPECT_EQ(meter.Replies()[0], burst.left(198));
  // 250 - 198 = 52 bytes stay queued for the next reply.
  EXPECT_EQ(meter.Port().InQueue(), 52);
  EXPECT_TRUE(meter.Connected());
  EXPECT_EQ(line.Take(), QByteArray("DD")) << "the first request and the next after the reply";
}

TEST_F(Multimeter, AReplyEndsAtItsFirstZeroByte) {
  MeterLine line;
  RecordingMeter meter;
  meter.SetPort(MeterCom);
  // The explicit length 5 is needed because the literal would otherwise stop at its zero byte.
  line.Send(QByteArray("12\0"
                       "34",
                       5));
  ASSERT_TRUE(WaitFor([&] { return meter.Port().InQueue() == 5; }));
  meter.RxChar();
  ASSERT_TRUE(WaitFor([&] { return meter.ReplyComplete() && !meter.GapTimer().Enabled(); }));
  // value(0) gives an empty array when no reply came, so the check fails without indexing past the
  // end.
  EXPECT_EQ(meter.Replies().value(0), QByteArray("12"));
}

// Values stay for one silent period and drop to 0.0 at the second; a reply in between resets the count.
TEST_F(Multimeter, TheWatchdogCountsSilentPeriods) {
  RecordingMeter meter;
  meter.SetKanalAnz(2);
  meter.SetValue(1, 3.0);
  meter.SetValue(2, 4.0);
  // The fake service fires the watchdog directly, with no port and no real time passing.
  watchdogs.Fire();
  EXPECT_EQ(meter.Misses(), 1);
  EXPECT_FALSE(meter.Connected());
  EXPECT_EQ(meter.GetValue(1), 3.0);
  EXPECT_EQ(meter.requests, 1) << "a silent meter is asked again";
  watchdogs.Fire();
  EXPECT_EQ(meter.Misses(), 2);
  EXPECT_EQ(meter.GetValue(1), 0.0);
  EXPECT_EQ(meter.GetValue(2), 0.0);
  watchdogs.Fire();
  EXPECT_EQ(meter.Misses(), 2) << "the count stops at two";
  // With no port open, RxChar alone marks the meter as connected and starts a reply.
  meter.RxChar(); // bytes arrive again
  EXPECT_TRUE(meter.Connected());
  ASSERT_TRUE(WaitFor([&] { return meter.ReplyComplete() && !meter.GapTimer().Enabled(); }));
  // A tick after a completed reply clears the count and ReplyComplete, so the next period starts
  // silent.
  watchdogs.Fire();
  EXPECT_EQ(meter.Misses(), 0);
  EXPECT_FALSE(meter.ReplyComplete());
}

TEST_F(Multimeter, ATickPostedBeforeTheMeterWasFreedFindsItGone) {
  auto meter = std::make_unique<RecordingMeter>();
  // id is the timer armed at construction, and SetWatchdogInterval replaces it with a new one.
  // Firing both stale ids after the meter is freed must reach nothing.
  const uint32_t id = watchdogs.Current();
  meter->SetWatchdogInterval(300);
  EXPECT_EQ(watchdogs.periods[watchdogs.Current()], 300u);
  const uint32_t current = watchdogs.Current();
  meter.reset();
  // Destroying the meter has to remove its timer from the service.
  EXPECT_TRUE(watchdogs.live.empty());
  watchdogs.Fire(id);
  watchdogs.Fire(current);
}

// The gap timer's thread reads and writes while the user-interface thread
// receives and closes: every call returns, and a closed port reads nothing.
TEST_F(Multimeter, ThePortMayBeUsedAndClosedFromTwoThreads) {
  MeterLine line;
  TCate port;
  port.SetPort(MeterCom);
  ASSERT_TRUE(port.IsOpen());
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    char buffer[16];
    while (!stop) {
      port.Write("D", 1);
      port.Read(buffer, sizeof buffer);
      port.InQueue();
    }
  });
  // On every tenth pass the port closes (i = 9, 29, 49) or reopens (i = 19, 39) while the worker
  // keeps writing and reading.
  for (int i = 0; i < 50; ++i) {
    line.Send("12345");
    line.Take();
    port.InQueue();
    if (i % 10 == 9) port.SetPort(i % 20 == 19 ? MeterCom : 0);
  }
  port.Close();
  stop = true;
  worker.join();
  char c;
  // After Close, Read gives 0 bytes and InQueue gives -1.
  EXPECT_EQ(port.Read(&c, 1), 0);
  EXPECT_EQ(port.InQueue(), -1);
}
