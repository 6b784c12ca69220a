// The far side of a COM port for the interface tests: a pseudo-terminal whose
// master plays the box. A box checks every frame it is sent, keeps a log of what
// it understood and answers as the device would; it can fall silent, hold its
// answers back, drop or corrupt a byte of its next answer or add bytes to it.
#pragma once

#include "fake_clock.h"
#include "hardware/hardware_fixture.h"
#include "hardware/serialinterface.h"
#include "platform/dialogs.h"
#include "port_intake.h"

#include <QElapsedTimer>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

constexpr int BoxCom = 5;

// A pseudo-terminal installed as COM5.
class BoxLine {
public:
  BoxLine() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    SetComDevicePath(BoxCom, QString::fromLocal8Bit(ptsname(master_)));
  }
  ~BoxLine() {
    ClearComPorts();
    SetComDevicePath(BoxCom, QString());
    if (master_ >= 0) close(master_);
  }
  // The box vanishes: the line is gone.
  void HangUp() {
    close(master_);
    master_ = -1;
  }
  void Send(const QByteArray& bytes) {
    ASSERT_EQ(write(master_, bytes.constData(), size_t(bytes.size())), bytes.size());
  }
  int Master() const { return master_; }
  // What the program sent so far, without waiting.
  QByteArray Take() {
    QByteArray bytes;
    char buffer[512];
    ssize_t n;
    while ((n = read(master_, buffer, sizeof buffer)) > 0)
      bytes.append(buffer, n);
    return bytes;
  }

private:
  int master_ = -1;
};

class Box {
public:
  explicit Box(BoxLine& line) : line_(line) {}
  virtual ~Box() = default;

  // Takes in what the program sent, answers it and sends the answers unless
  // held; the bytes sent.
  int Serve() {
    const QByteArray bytes = line_.Take();
    Wire += bytes;
    for (const char c : bytes)
      Receive(uint8_t(c));
    return Hold ? 0 : Release(int(pending_.size()));
  }
  // Sends the first `count` answers held back; the bytes sent.
  int Release(int count) {
    int sent = 0;
    for (; count > 0 && !pending_.isEmpty(); --count) {
      const QByteArray answer = pending_.takeFirst();
      line_.Send(answer);
      sent += int(answer.size());
    }
    return sent;
  }
  // Forgets what was sent so far.
  void ClearWire() { Wire.clear(); }

  QByteArray Wire;      // everything the program sent, in order
  QStringList Faults;   // what the box found wrong in it
  bool Silent = false;  // takes everything in, answers nothing
  bool Hold = false;    // keeps the answers back until cleared
  int DropNext = -1;    // drops this byte of the next answer
  int CorruptNext = -1; // flips the bits of this byte of the next answer
  QByteArray ExtraNext; // follows the next answer

protected:
  virtual void Receive(uint8_t byte) = 0;
  void Answer(QByteArray reply) {
    if (Silent) return;
    if (CorruptNext >= 0 && CorruptNext < reply.size())
      reply[CorruptNext] = char(~uint8_t(reply[CorruptNext]));
    if (DropNext >= 0 && DropNext < reply.size()) reply.remove(DropNext, 1);
    reply += ExtraNext;
    CorruptNext = DropNext = -1;
    ExtraNext.clear();
    pending_ << reply;
  }

private:
  BoxLine& line_;
  QList<QByteArray> pending_; // answers not sent yet
};

// Device tests on the box line: a clock that moves only when the test says, and
// the messages the port tells (a pseudo-terminal refuses parity).
class BoxTest : public ApplicationTest {
protected:
  BoxTest() {
    RegisterHardwareForTests();
    saved_ = SetMessageDlgHandler([this](const TMessageRequest& request) {
      messages << request.Text;
      return 1;
    });
  }
  ~BoxTest() override {
    QCoreApplication::sendPostedEvents();
    SetMessageDlgHandler(saved_);
  }

  // The box answers what the device sent, and the answers reach the device's
  // port before the test goes on, as on a line that is never late: a busy
  // machine may take a while to pass them on, and a step or a clock moved on
  // meanwhile would find them missing.
  static void Answer(TIOInterface& device, Box& box) {
    Deliver(device, [&] { return box.Serve(); });
  }
  // The box sends `count` answers it held back, and they reach the device's port.
  static void Release(TIOInterface& device, Box& box, int count) {
    Deliver(device, [&] { return box.Release(count); });
  }
  // Steps the device, the box answering after each step, until `done` holds; false after ten seconds.
  static bool RunUntil(TIOInterface& device, Box& box, const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > 10'000) return false;
      device.MachEsJetzt();
      Answer(device, box);
    }
    return true;
  }
  // The box answers until `done`, then vanishes: the device runs on without a
  // crash and its pins keep their values.
  void ExpectToOutliveTheBox(TIOInterface& device, Box& box, const std::function<bool()>& done) {
    ASSERT_TRUE(RunUntil(device, box, done));
    std::vector<Extended> before;
    for (int i = 0; i < int(device.Pins.size()); ++i)
      before.push_back(device.GetValue(i));
    line.HangUp();
    for (int i = 0; i < 50; ++i) {
      clock.Advance(0.1);
      device.MachEsJetzt();
      QCoreApplication::processEvents();
    }
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(device.GetValue(int(i)), before[i]) << "pin " << i;
  }
  // Steps the device `steps` times while the box answers.
  static void Run(TIOInterface& device, Box& box, int steps) {
    for (int i = 0; i < steps; ++i) {
      device.MachEsJetzt();
      Answer(device, box);
    }
  }

  FakeClock clock;
  BoxLine line;
  QStringList messages;

private:
  // Sends what `send` sends (returning the byte count) and waits until the
  // port took it in.
  static void Deliver(TIOInterface& device, const std::function<int()>& send) {
    const auto port = GetComm(dynamic_cast<TSerialInterface&>(device));
    const int before = port->Received();
    EXPECT_TRUE(PortTookIn(*port, before + send())) << "the box's answers never reached the port";
  }

  TMessageDlgFn saved_;
};

// The device's record on a board saves and reopens byte for byte, COM number
// and pins included; a record whose group holds a pin fewer is refused.
inline void ExpectRecordsHold(const char* deviceClass,
                              const std::function<void(TSerialInterface&)>& set = {}) {
  SCOPED_TRACE(deviceClass);
  auto device = CreateDevice(QLatin1String(deviceClass));
  ASSERT_TRUE(device);
  auto& serial = dynamic_cast<TSerialInterface&>(*device);
  SetComPort(serial, 7);
  if (set) set(serial);
  auto hw = std::make_unique<TBTHardware>();
  hw->SetDevice(std::move(device));
  TPlatine board;
  board.AddObject(std::move(hw));
  const QByteArray saved = SaveBoard(board);
  TPlatine reopened;
  LoadBoard(reopened, saved);
  EXPECT_EQ(SaveBoard(reopened), saved);
  const TBTHardware* loaded = nullptr;
  for (const auto& object : reopened.Objects)
    if (auto* hardware = dynamic_cast<TBTHardware*>(object.get())) loaded = hardware;
  ASSERT_TRUE(loaded && loaded->Device());
  EXPECT_EQ(loaded->Device()->Address, 7);
  EXPECT_STREQ(loaded->Device()->ClassName(), deviceClass);

  for (size_t g = 0; g < loaded->Device()->Ports.size(); ++g) {
    auto shorter = CreateDevice(QLatin1String(deviceClass));
    shorter->Ports[g]->Pins.pop_back();
    RebuildPinList(*shorter);
    auto broken = std::make_unique<TBTHardware>();
    broken->SetDevice(std::move(shorter));
    TPlatine brokenBoard;
    brokenBoard.AddObject(std::move(broken));
    TPlatine refused;
    const auto e = Thrown<EStreamError>([&] { LoadBoard(refused, SaveBoard(brokenBoard)); });
    EXPECT_TRUE(e && e->Message().contains(QStringLiteral("holds"))) << "group " << g;
    EXPECT_EQ(refused.Count(), 0);
  }
}
