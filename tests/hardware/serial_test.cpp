// Serial port object and serial devices over a pseudo-terminal whose master
// side plays the device.
#include "fake_modem_lines.h"
#include "hardware/comdevices.h"
#include "hardware_fixture.h"
#include "line_flood.h"
#include "platform/dialogs.h"

#include "platform/ini.h"
#include "stalled_line.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// The COM number that each test's pseudo-terminal stands in for.
constexpr int TestCom = 3;

// A pseudo-terminal installed as COM3 for one test; the shared port table is emptied after it.
class PtyDevice {
public:
  PtyDevice() {
    // The master side stays with the test, and the program opens the slave side by path; O_NOCTTY
    // keeps the terminal from becoming the test's controlling terminal.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    // grantpt and unlockpt must run before the slave can be opened, and ptsname gives the slave
    // path that COM3 then opens.
    grantpt(master_);
    unlockpt(master_);
    SetComDevicePath(TestCom, QString::fromLocal8Bit(ptsname(master_)));
  }
  ~PtyDevice() {
    // The shared port objects are dropped before the path is cleared and the master closed, so a
    // later test can't reuse a COM3 object still bound to this terminal.
    ClearComPorts();
    SetComDevicePath(TestCom, QString());
    if (master_ >= 0) close(master_);
  }
  void Send(const QByteArray& bytes) {
    // A short write would leave part of the message unsent, so the whole count must go out in one
    // call.
    ASSERT_EQ(write(master_, bytes.constData(), size_t(bytes.size())), bytes.size());
  }
  // What the program sent, read until nothing more comes for 100 ms.
  QByteArray Received() {
    QByteArray bytes;
    pollfd p{master_, POLLIN, 0};
    // Each poll waits at most 100 ms, so the loop ends 100 ms after the last byte; a read of 0 or
    // an error ends it as well.
    while (poll(&p, 1, 100) > 0) {
      char buffer[256];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, n);
    }
    return bytes;
  }
  void HangUp() {
    // Closing the master is a hang-up for the port on the slave side; master_ becomes -1 so the
    // destructor does not close it a second time.
    close(master_);
    master_ = -1;
  }
  int Master() const { return master_; }

private:
  int master_ = -1;
};

// Runs the step until the condition holds or two seconds passed.
bool StepUntil(const std::function<void()>& step, const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  // Each pass runs the step and then processEvents, because port announcements arrive on the event
  // loop and the condition would otherwise never see them; 1 ms sleeps keep the loop from
  // spinning.
  while (timer.elapsed() < 2000) {
    step();
    QCoreApplication::processEvents();
    if (done()) return true;
    usleep(1000);
  }
  return false;
}

class Serial : public ApplicationTest {
protected:
  // The fixture holds pty as a member, so each test gets a fresh pseudo-terminal installed as COM3
  // before SetUp runs.
  void SetUp() override { RegisterHardwareForTests(); }
  PtyDevice pty;
};

} // namespace

TEST_F(Serial, NewPortHasTheDefaultLineSettings) {
  TCate port;
  // BaudRate() returns an index into BaudRates, not a rate in baud.
  EXPECT_EQ(TCate::BaudRates[port.BaudRate()], 9600);
  EXPECT_EQ(port.Databits(), 8);
  EXPECT_EQ(port.Parity(), TParity::None);
  EXPECT_EQ(port.Stopbits(), 0);
  EXPECT_EQ(port.ReadTimeout, 1000);
  // A port that was never opened reports -1 waiting bytes, and Read and Write move nothing and
  // return 0.
  EXPECT_EQ(port.InQueue(), -1);
  char c;
  EXPECT_EQ(port.Read(&c, 1), 0);
  EXPECT_EQ(port.Write("x", 1), 0);
  port.SetPort(19); // nothing there: stays closed without an error
  EXPECT_FALSE(port.IsOpen());
}

TEST_F(Serial, BytesArriveAndAreAnnouncedOnTheUserInterfaceThread) {
  TCate port;
  int announced = 0;
  // The handler receives how many bytes are waiting; "A\n" below should announce 2.
  port.OnRxChar = [&](TCate&, int count) { announced = count; };
  port.SetPort(TestCom);
  ASSERT_TRUE(port.IsOpen());
  // Once the port is open, SetEvents throws ECommError instead of changing the event mask.
  EXPECT_THROW(port.SetEvents(evRxChar), ECommError);
  pty.Send("A\n");
  // The step does nothing; StepUntil just pumps the event loop until the announcement comes
  // through.
  ASSERT_TRUE(StepUntil([] {}, [&] { return announced == 2; }));
  char buffer[8] = {};
  EXPECT_EQ(port.Read(buffer, 8), 2);
  EXPECT_EQ(QByteArray(buffer, 2).toHex(' '), QByteArray("41 0a"));
  EXPECT_EQ(port.Write("ok", 2), 2);
  EXPECT_EQ(pty.Received(), QByteArray("ok"));
}

TEST_F(Serial, HangUpEndsTheEventThreadAndCloseReturns) {
  TCate port;
  port.SetPort(TestCom);
  ASSERT_TRUE(port.IsOpen());
  pty.HangUp();
  // The 50 ms pause gives the port's event thread time to see the hang-up before Close is called,
  // and Close must still return.
  usleep(50000);
  port.Close();
  EXPECT_FALSE(port.IsOpen());
}

TEST_F(Serial, SendFramesTheByteOncePerFallingEdge) {
  TBTHardware hw(QStringLiteral("TBTCOM_SendByte"));
  auto& device = static_cast<TComInterface&>(*hw.Device());
  // Nine inputs: eight data bits, least significant first, then the "|SND" line in the ninth
  // place.
  ASSERT_EQ(hw.InputCount, 9);
  device.SetPrefix(QStringLiteral("$02"));
  // "$02" and "$03" put bytes 02 and 03 around each sent byte, as the frames checked below show.
  device.SetSuffix(QStringLiteral("$03"));
  SetComPort(device, TestCom);
  hw.Reset();
  DrivenInputs inputs;
  auto step = [&](const char* levels) {
    inputs.Apply(hw, levels);
    hw.Calculate();
  };
  // Bits 0 and 6 are set, giving 0x41; a high "|SND" sends nothing yet.
  step("100000101"); // 0x41 with "|SND" high
  EXPECT_EQ(pty.Received(), QByteArray());
  // "|SND" falls, and this edge sends the one frame 02 41 03.
  step("100000100");
  EXPECT_EQ(pty.Received().toHex(' '), QByteArray("02 41 03"));
  step("100000100");
  step("100000100");
  EXPECT_EQ(pty.Received(), QByteArray()) << "no second frame without a new edge";
  // A new rise and fall with bits 1 and 6 set, giving 0x42, sends the next frame.
  step("010000101");
  step("010000100");
  EXPECT_EQ(pty.Received().toHex(' '), QByteArray("02 42 03"));
  hw.SimStop();
}

TEST_F(Serial, ReceiveValueUpToTheSyncBytes) {
  TBTHardware hw(QStringLiteral("TBTCOM_ReceiveValue"));
  ASSERT_EQ(hw.InputCount, 1);
  ASSERT_EQ(hw.OutputCount, 2);
  EXPECT_EQ(hw.Inputs[0].Name, QStringLiteral("|CK"));
  EXPECT_EQ(hw.Outputs[0].Name, QStringLiteral("BSY"));
  SetComPort(static_cast<TComInterface&>(*hw.Device()), TestCom);
  hw.Reset();
  DrivenInputs inputs;
  inputs.Apply(hw, "1");
  hw.Calculate();
  // This falling edge on "|CK" after the high step is what arms reception; a level held low alone
  // would not.
  inputs.Apply(hw, "0"); // the falling edge arms reception
  hw.Calculate();
  EXPECT_EQ(hw.OutputCells[0], 5.0L) << "busy while waiting";
  // The carriage return ends the value; BSY drops to 0 only after the device has parsed "12.5".
  pty.Send("12.5\r");
  ASSERT_TRUE(StepUntil([&] { hw.Calculate(); }, [&] { return hw.OutputCells[0] == 0.0L; }));
  EXPECT_EQ(hw.OutputCells[1], 12.5L);
  hw.SimStop();
}

// A sender faster than the program holds neither the receive step nor the
// reset that drops what waits: the step takes no more than waited when it
// began, and the reset returns while the flood goes on.
TEST_F(Serial, AFloodHoldsNeitherTheReceiveStepNorTheReset) {
  TBTHardware hw(QStringLiteral("TBTCOM_ReceiveValue"));
  auto& device = static_cast<TComInterface&>(*hw.Device());
  SetComPort(device, TestCom);
  hw.Reset();
  TCate& comm = *GetComm(device);
  DrivenInputs inputs;
  // A rise and then a fall on "|CK" arms reception again, as in the test above.
  const auto arm = [&] {
    inputs.Apply(hw, "1");
    hw.Calculate();
    inputs.Apply(hw, "0");
    hw.Calculate();
  };
  arm();
  {
    LineBacklog backlog(pty.Master(), comm, 'x'); // no sync byte in it
    // The backlog fills the line with bytes that hold no sync byte, so one Calculate step must
    // return having taken no more than was waiting when it started.
    hw.Calculate();
    EXPECT_LE(backlog.Taken(), backlog.Waiting()) << "of " << backlog.Written();
    EXPECT_EQ(hw.OutputCells[0], 5.0L) << "still busy";
  }
  {
    LineFlood flood(pty.Master(), 'x');
    // Wait until the flood has reached the port; only then is the reset tested against incoming
    // data.
    ASSERT_TRUE(StepUntil([] {}, [&] { return comm.Received() > 0; }));
    device.ResetValues();
    EXPECT_TRUE(flood.Running()) << "the reset waited for the flood to end";
  }
  // Bytes written before the flood ended can still arrive after the reset, so the reset is
  // repeated until nothing waits.
  ASSERT_TRUE(StepUntil([&] { device.ResetValues(); }, [&] { return comm.InQueue() == 0; }));
  // After the flood, a normal value must still be received from a fresh arm.
  arm();
  pty.Send("12.5\r");
  ASSERT_TRUE(StepUntil([&] { hw.Calculate(); }, [&] { return hw.OutputCells[0] == 0.0L; }));
  EXPECT_EQ(hw.OutputCells[1], 12.5L);
  hw.SimStop();
}

TEST_F(Serial, DevicesOnOneComShareOnePortObject) {
  auto first = std::make_unique<TComByteEmpfangen>();
  TComByteSenden second;
  SetComPort(*first, TestCom);
  SetComPort(second, TestCom);
  first->AddressChanged();
  second.AddressChanged();
  const auto& held = static_cast<TSerialPort&>(*second.Ports[0]).Comm;
  // Both devices point at the same TCate object for COM3, and GetComm returns that same object.
  EXPECT_EQ(static_cast<TSerialPort&>(*first->Ports[0]).Comm, held);
  EXPECT_EQ(GetComm(second), held);
  first.reset();
  // Moving the remaining device to COM4 takes COM3's object out of the table, but the pointer held
  // in the group keeps it alive.
  SetComPort(second, 4); // the table lets go of COM3's object; the group still holds it
  ASSERT_TRUE(held);
  // The old object still works, and a write through it moves no bytes, returning 0.
  EXPECT_EQ(held->Write("x", 1), 0);
  second.AddressChanged();
  // After AddressChanged the group holds the COM4 object from the table.
  EXPECT_EQ(static_cast<TSerialPort&>(*second.Ports[0]).Comm, GetComm(second));
}

TEST_F(Serial, RecordRoundTripKeepsKindFrameAndSequences) {
  auto hw = std::make_unique<TBTHardware>(QStringLiteral("TBTCOM_SendText"));
  auto& device = static_cast<TComInterface&>(*hw->Device());
  device.SetPrefix(QStringLiteral("$02"));
  // Entry 256 of Sequences is set so the round trip also has to carry a sequence beyond the first
  // 256 entries.
  static_cast<TComBytefolgeOutPort&>(*device.Ports[0]).Sequences[256] = QStringLiteral("\"last\"");
  TPlatine board;
  board.AddObject(std::move(hw));
  const QByteArray first = SaveBoard(board);
  TPlatine reopened;
  LoadBoard(reopened, first);
  // Saving what was loaded must give the same bytes, so nothing is lost or added by a load.
  EXPECT_EQ(SaveBoard(reopened), first);
  for (const auto& object : reopened.Objects)
    if (auto* loaded = dynamic_cast<TBTHardware*>(object.get())) {
      auto& d = static_cast<TComInterface&>(*loaded->Device());
      EXPECT_EQ(d.Kind(), TComKind::SendSequence);
      EXPECT_EQ(d.Prefix(), QStringLiteral("$02"));
      // The suffix was never set, yet "13 10" comes back, so the default suffix is saved and
      // loaded as well.
      EXPECT_EQ(d.Suffix(), QStringLiteral("13 10"));
      EXPECT_EQ(static_cast<TComBytefolgeOutPort&>(*d.Ports[0]).Sequences[256], QStringLiteral("\"last\""));
    }
}

TEST_F(Serial, APortThatFailsDuringARunIsToldOnceAndCloses) {
  int told = 0;
  const auto saved = SetMessageDlgHandler([&](const TMessageRequest&) {
    ++told;
    return int(mrOk);
  });
  TCate port;
  port.SetPort(TestCom);
  ASSERT_TRUE(port.IsOpen());
  pty.HangUp();
  char c;
  // The first read after the hang-up fails with -1 and closes the port; after that, reads and
  // writes act as on a closed port and return 0.
  EXPECT_EQ(port.Read(&c, 1), -1);
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.Read(&c, 1), 0);
  EXPECT_EQ(port.Write("x", 1), 0);
  // The message is queued, so two event passes are run before counting; more than one message
  // would show up here.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(told, 1);
  SetMessageDlgHandler(saved);
}

// The far end holds the output: one write waits out its time-out, is told once
// and leaves the port open; the writes after it return at once until it takes bytes again.
TEST_F(Serial, AWriteThatTimesOutIsToldOnceAndTheWritesAfterItDoNotWait) {
  int told = 0;
  const auto saved = SetMessageDlgHandler([&](const TMessageRequest&) {
    ++told;
    return int(mrOk);
  });
  TCate port;
  port.SetPort(TestCom);
  ASSERT_TRUE(port.IsOpen());
  StalledLine stalled(ComDevicePath(TestCom));
  port.WriteTimeout = 20;
  // The first write waits out the 20 ms time-out and fails with -1.
  EXPECT_EQ(port.Write("x", 1), -1);
  // With 1000 ms, any one of the five writes below that waited would by itself push the timer past
  // the limit.
  port.WriteTimeout = 1000;
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(port.Write("x", 1), -1);
  EXPECT_LT(timer.elapsed(), 1000) << "a write waited again on the stalled line";
  // A time-out leaves the port open, unlike the hang-up above.
  EXPECT_TRUE(port.IsOpen());
  QCoreApplication::processEvents();
  EXPECT_EQ(told, 1);
  stalled.Release();
  // After Release the line takes bytes again, and the next write goes through at once.
  EXPECT_EQ(port.Write("y", 1), 1);
  EXPECT_EQ(pty.Received(), QByteArray("y"));
  SetMessageDlgHandler(saved);
}

// Two devices on one COM number: the port stays open until the last of them stops.
TEST_F(Serial, ASharedPortClosesWhenItsLastDeviceStops) {
  // Both stop orders are run, so closing does not depend on which device was registered first.
  for (const bool firstStopsFirst : {true, false}) {
    SCOPED_TRACE(firstStopsFirst ? "first stops first" : "second stops first");
    TComByteSenden first, second;
    SetComPort(first, TestCom);
    SetComPort(second, TestCom);
    first.SimStart();
    second.SimStart();
    const auto comm = GetComm(first);
    ASSERT_TRUE(comm->IsOpen());
    (firstStopsFirst ? first : second).SimStop();
    EXPECT_TRUE(comm->IsOpen()) << "closed under the device still running";
    EXPECT_EQ(comm->Write("z", 1), 1);
    EXPECT_EQ(pty.Received(), QByteArray("z"));
    (firstStopsFirst ? second : first).SimStop();
    EXPECT_FALSE(comm->IsOpen());
    // The port table is emptied so the second pass starts with a new port object.
    ClearComPorts();
  }
}

TEST(ComDevicePaths, DefaultsAndTheLocalSetting) {
  // With no setting, COM numbers map to default device paths: COM1 to ttyS0, COM5 to ttyUSB0,
  // COM13 to ttyACM0.
  EXPECT_EQ(ComDevicePath(1), QStringLiteral("/dev/ttyS0"));
  EXPECT_EQ(ComDevicePath(5), QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(ComDevicePath(13), QStringLiteral("/dev/ttyACM0"));
  QTemporaryDir dir;
  TIniFile ini(dir.filePath(QStringLiteral("KESTRA.INI")));
  // A COM2 key in the SerialPorts section replaces the default path once LoadComDevicePaths reads
  // it.
  ini.WriteString(QStringLiteral("SerialPorts"), QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB7"));
  LoadComDevicePaths(ini);
  EXPECT_EQ(ComDevicePath(2), QStringLiteral("/dev/ttyUSB7"));
  // An empty path brings COM2 back to its default, ttyS1.
  SetComDevicePath(2, QString());
  EXPECT_EQ(ComDevicePath(2), QStringLiteral("/dev/ttyS1"));
}

// A pseudo-terminal takes neither 7 data bits nor a parity.
TEST_F(Serial, SettingsThePortRefusesAreToldOnceAndThePortStaysOpen) {
  // English is selected so that the checked message text below is known.
  LanguageScope english(1);
  QStringList told;
  const auto saved = SetMessageDlgHandler([&](const TMessageRequest& request) {
    told << request.Text;
    return int(mrOk);
  });
  TBTHardware hw(QStringLiteral("TBTCOM_SendByte"));
  auto& device = static_cast<TComInterface&>(*hw.Device());
  SetComPort(device, TestCom);
  const auto comm = GetComm(device);
  // The pseudo-terminal refuses both settings, so every open of the port runs into the refusal.
  comm->SetDatabits(7);
  comm->SetParity(TParity::Even);
  // Two full runs, each with Reset and ResetValues reopening the port, still produce only one
  // message.
  for (int run = 0; run < 2; ++run) {
    hw.Reset();
    EXPECT_TRUE(comm->IsOpen()) << "run " << run;
    device.ResetValues();
    EXPECT_TRUE(comm->IsOpen()) << "reopened in run " << run;
    EXPECT_EQ(comm->Write("x", 1), 1);
    EXPECT_EQ(pty.Received(), QByteArray("x"));
    hw.SimStop();
  }
  QCoreApplication::processEvents();
  ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(told[0].contains(QStringLiteral("7 data bits, parity even"))) << told[0].toStdString();
  SetMessageDlgHandler(saved);
}

TEST_F(Serial, BytesArrivingWhileTheHandlerReadsAreAnnouncedToo) {
  TCate port;
  QByteArray got;
  int announcements = 0;
  port.OnRxChar = [&](TCate& p, int count) {
    ++announcements;
    QByteArray chunk(count, 0);
    // std::max keeps a failed Read, which returns -1, from shrinking the byte count passed to
    // append.
    got.append(chunk.constData(), std::max(0, p.Read(chunk.data(), count)));
    // Only the first announcement sends "C", so the handler does not keep feeding itself.
    if (announcements > 1) return;
    pty.Send("C");
    QElapsedTimer waited; // until "C" reached the port while this handler still runs
    waited.start();
    // The wait keeps the handler running until "C" is already queued, so that byte arrives during
    // the handler and must be announced once the handler returns.
    while (p.InQueue() < 1 && waited.elapsed() < 2000)
      usleep(1000);
  };
  port.SetPort(TestCom);
  ASSERT_TRUE(port.IsOpen());
  pty.Send("AB");
  EXPECT_TRUE(StepUntil([] {}, [&] { return got == "ABC"; })) << got.constData();
}

TEST_F(Serial, TheEventCharacterAndTheOutputRunningEmptyAreAnnounced) {
  TCate port;
  QStringList events;
  port.OnReceive = [&](TCate&) { events << QStringLiteral("receive"); };
  port.OnRxFlag = [&](TCate&) { events << QStringLiteral("flag"); };
  port.OnTxEmpty = [&](TCate&) { events << QStringLiteral("empty"); };
  TCommEventChars chars;
  chars.EvtChar = '\r';
  // The carriage return becomes the event character that OnRxFlag waits for.
  port.SetEventChars(chars);
  port.SetPort(TestCom);
  ASSERT_TRUE(port.IsOpen());
  pty.Send("12");
  ASSERT_TRUE(StepUntil([] {}, [&] { return port.InQueue() == 2; }));
  QCoreApplication::processEvents();
  // "12" holds no event character, so nothing is announced yet, not even OnReceive.
  EXPECT_TRUE(events.isEmpty()) << "no event character yet";
  pty.Send("\r");
  ASSERT_TRUE(StepUntil([] {}, [&] { return events.size() >= 2; }));
  // The event character brings OnReceive first and then OnRxFlag.
  EXPECT_EQ(events, QStringList({QStringLiteral("receive"), QStringLiteral("flag")}));
  EXPECT_EQ(port.Write("x", 1), 1);
  ASSERT_TRUE(StepUntil([] {}, [&] { return events.size() >= 3; }));
  EXPECT_EQ(events.last(), QStringLiteral("empty"));
  EXPECT_EQ(pty.Received(), QByteArray("x"));
  char buffer[8];
  // 3 bytes: '1', '2' and the carriage return.
  EXPECT_EQ(port.Read(buffer, 8), 3) << "the announced bytes are all there to read";
}

// A pseudo-terminal keeps no error counters: the driver's are played here.
TEST_F(Serial, BreaksAndLineErrorsAreAnnouncedFromTheDriversCounters) {
  std::atomic<uint32_t> frames{0}, breaks{0};
  // The counter reader stands in for the driver's line counts; returning true reports a successful
  // read.
  SetLineCountReader([&](int, TLineCounts& counts) {
    counts.Frame = frames;
    counts.Break = breaks;
    return true;
  });
  TCate port;
  uint32_t errors = 0;
  int breakEvents = 0;
  port.OnErr = [&](TCate&, uint32_t flags) { errors |= flags; };
  port.OnBreak = [&](TCate&) { ++breakEvents; };
  port.SetPort(TestCom);
  ASSERT_TRUE(port.IsOpen());
  frames = 1;
  // A rise in the frame counter reaches OnErr as ceFrame.
  EXPECT_TRUE(StepUntil([] {}, [&] { return errors == ceFrame; })) << errors;
  breaks = 1;
  EXPECT_TRUE(StepUntil([] {}, [&] { return breakEvents == 1; }));
  // A rise in the break counter calls OnBreak but adds no flag to errors.
  EXPECT_EQ(errors, ceFrame) << "a break alone is no line error";
  // An empty reader puts back the normal way of reading the driver's counters.
  SetLineCountReader({});
}

TEST_F(Serial, AHandlerMayFreeItsPort) {
  auto port = std::make_unique<TCate>();
  bool flagged = false;
  TCommEventChars chars;
  chars.EvtChar = 'x';
  port->SetEventChars(chars);
  // The handler destroys its own port while the port is still delivering events, and the test must
  // not crash.
  port->OnRxChar = [&](TCate&, int) { port.reset(); };
  port->OnRxFlag = [&](TCate&) { flagged = true; };
  port->SetPort(TestCom);
  pty.Send("x");
  ASSERT_TRUE(StepUntil([] {}, [&] { return !port; }));
  // Once the port is freed, the OnRxFlag for the same 'x' must not run.
  EXPECT_FALSE(flagged);
}

TEST_F(Serial, SendValueSurvivesValuesBeyondEveryFormat) {
  constexpr Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  constexpr Extended inf = std::numeric_limits<Extended>::infinity();
  // Each format flag is tried with NaN, both infinities and values too large for the format.
  for (const uint8_t flags : {uint8_t(1), uint8_t(4), uint8_t(8)}) {
    TComZahlSenden device;
    SetComPort(device, TestCom);
    device.SimStart();
    auto& port = static_cast<TComZahlOutPort&>(*device.Ports[0]);
    port.Flags = flags;
    for (const Extended value : {nan, inf, -inf, 1e308L, 1e4000L, -1e4000L}) {
      port.Pins[0]->Value = value;
      // MachEsJetzt sends the pin's current value at once; each send must put something on the
      // line.
      port.MachEsJetzt();
      EXPECT_FALSE(pty.Received().isEmpty()) << "flags " << int(flags) << ", value " << double(value > 0);
    }
    device.SimStop();
  }
}

// Boxes clocked through the modem lines: each change reaches the line in
// order, the box answers on CTS and DSR, a port without modem lines stays
// open, and one whose adapter is gone closes and is told once.
TEST_F(Serial, ModemLinesReachTheBoxAndAVanishedAdapterClosesThePort) {
  FakeModemLines lines;
  // The fake box answers CTS while DTR is set and DSR while it is clear, so reading a line shows
  // which DTR level reached the box.
  lines.Input = [&] { return lines.Dtr() ? TIOCM_CTS : TIOCM_DSR; };
  TCate port;
  EXPECT_FALSE(port.ModemLine(1)) << "a closed port reads no line";
  port.SetDTR(true);
  // Setting DTR on a closed port reaches no line.
  EXPECT_TRUE(lines.Changes.empty()) << "nothing reaches the box through a closed port";
  port.SetPort(TestCom);
  ASSERT_TRUE(port.IsOpen());
  lines.Changes.clear();
  port.SetDTR(true);
  port.SetRTS(true);
  port.SetBreak(true);
  port.SetBreak(false);
  port.SetDTR(false);
  using C = FakeModemLines::Change;
  EXPECT_EQ(
      lines.Changes,
      (std::vector<C>{{TIOCM_DTR, true}, {TIOCM_RTS, true}, {0, true}, {0, false}, {TIOCM_DTR, false}}));
  EXPECT_FALSE(port.ModemLine(1));
  EXPECT_TRUE(port.ModemLine(2));
  port.SetDTR(true);
  EXPECT_TRUE(port.ModemLine(1));

  // A pseudo-terminal refuses line ioctls: the lines read low, the port stays open.
  lines.Error = ENOTTY;
  EXPECT_FALSE(port.ModemLine(1));
  port.SetRTS(false);
  EXPECT_TRUE(port.IsOpen());

  int told = 0;
  const auto saved = SetMessageDlgHandler([&](const TMessageRequest&) {
    ++told;
    return int(mrOk);
  });
  // EIO is the error for an adapter that is gone: this one read closes the port, and the calls
  // after it stay silent.
  lines.Error = EIO;
  EXPECT_FALSE(port.ModemLine(1));
  EXPECT_FALSE(port.IsOpen()) << "the transfer ends at once";
  port.SetDTR(false);
  port.SetBreak(true);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  // Two event passes, and the vanished adapter is reported only once.
  EXPECT_EQ(told, 1);
  SetMessageDlgHandler(saved);
}

// A port that cannot be opened raises nothing; the description tells the user.
TEST_F(Serial, TheDescriptionSaysWhenThePortCouldNotBeOpened) {
  // German is selected, so an unopened port is described with "(geschlossen)".
  LanguageScope german(0);
  struct Case {
    int com;
    const char* line;
  };
  // COM3 opens on the pseudo-terminal; COM19 has nothing behind it.
  for (const Case c : {Case{TestCom, ": Com 3"}, Case{19, ": Com 19 (geschlossen)"}}) {
    TComByteEmpfangen device;
    SetComPort(device, c.com);
    device.SimStart();
    device.Describe();
    EXPECT_EQ(device.Description.join(u'|'), device.Name + QLatin1String(c.line));
    device.SimStop();
    device.Describe();
    EXPECT_EQ(device.Description.join(u'|'), device.Name + QLatin1String(": Com ") + QString::number(c.com))
        << "outside a run nothing is told";
  }
  ClearComPorts();
}
