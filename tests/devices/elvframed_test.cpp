// PC-IO 16 and CSI-7002 against a box on a pseudo-terminal that unstuffs and
// checks every frame: the frames on the wire, what replies set, and broken,
// lost and late replies.
#include "box_simulator.h"
#include "devices/elvframed.h"
#include "hardware/clabdlg.h"

#include <QPlainTextEdit>

namespace {

// The box side of the framed protocol, written apart from the program's own.
class ElvBox final : public Box {
public:
  // pcio selects the PC-IO 16 rules (commands S, C and F, top-bit stuffing, 16 bits). Otherwise
  // the CSI-7002 rules apply (commands A and D, +0x10 stuffing, 8 bits).
  ElvBox(BoxLine& line, bool pcio) : Box(line), pcio_(pcio) {}
  // Sent in reply to an input request: the PC-IO sends the low byte then the high byte, the CSI
  // only the low byte.
  uint16_t Inputs = 0;
  // Stays -1 until the first output frame arrives.
  int Outputs = -1;
  int OutputFrames = 0;
  QByteArray ReplyNext;   // answers the next request in place of the inputs
  QByteArray ReplyAlways; // answers every request in place of the inputs while set

  // A frame as the box sends it: start, the data and their checksum stuffed, end.
  QByteArray Frame(const QByteArray& data) const {
    // Example for PC-IO with data {0x04, 0xFF}: the start byte is 01 and the sum starts at 01.
    // 0x04 is stuffed to 10 84 and the sum becomes 05. 0xFF goes as is and the sum becomes FA.
    // With the end byte the frame is 01 10 84 FF FA 04, which reads back as inputs 0xFF04.
    QByteArray frame(1, '\x01');
    uint8_t sum = 0x01;
    for (const char c : data) {
      Stuff(frame, uint8_t(c));
      sum ^= uint8_t(c);
    }
    Stuff(frame, sum);
    return frame + '\x04';
  }

protected:
  // Inside a frame, 0x01, 0x04 and 0x10 only appear stuffed. An unstuffed 0x01 therefore always
  // starts a frame, and 0x04 always ends one.
  void Receive(uint8_t byte) override {
    if (byte == 0x01) {
      if (!frame_.isEmpty()) Faults << "a frame start inside a frame";
      frame_ = QByteArray(1, '\x01');
      return;
    }
    if (frame_.isEmpty()) {
      Faults << QStringLiteral("byte %1 outside a frame").arg(byte);
      return;
    }
    frame_ += char(byte);
    if (byte == 0x04) {
      Take(frame_);
      frame_.clear();
    }
  }

private:
  void Stuff(QByteArray& frame, uint8_t byte) const {
    // PC-IO escapes a byte by setting its top bit, the CSI by adding 0x10. For example, 0x04
    // becomes 10 84 or 10 14, and 0x10 becomes 10 90 or 10 20.
    const uint8_t escaped = pcio_ ? uint8_t(byte | 0x80) : uint8_t(byte + 0x10);
    if (byte == 0x01 || byte == 0x04 || byte == 0x10)
      frame += '\x10', frame += char(escaped);
    else
      frame += char(byte);
  }
  void Take(const QByteArray& frame) {
    // The command byte is taken unstuffed, right after the start.
    const uint8_t command = uint8_t(frame[1]);
    QByteArray data;
    // Unstuffs everything between the command and the end byte. The last byte left is the
    // checksum.
    for (int i = 2; i < frame.size() - 1; ++i) {
      uint8_t byte = uint8_t(frame[i]);
      if (byte == 0x10) {
        const uint8_t code = uint8_t(frame[++i]);
        byte = pcio_ ? uint8_t(code & 0x7F) : uint8_t(code - 0x10);
        if (byte != 0x01 && byte != 0x04 && byte != 0x10)
          Faults << QStringLiteral("bad stuffing %1").arg(code);
      }
      data += char(byte);
    }
    // The checksum is the XOR of the start byte, the command and the data. Example CSI frame 01 41
    // 14 54 04: 01^41 = 40, then ^14 = 54, which matches the checksum, and the outputs are bits 2
    // and 4.
    uint8_t sum = 0x01 ^ command;
    for (int i = 0; i < data.size() - 1; ++i)
      sum ^= uint8_t(data[i]);
    if (data.isEmpty() || sum != uint8_t(data.back())) Faults << QStringLiteral("bad checksum");
    data.chop(1);
    // An acknowledgement carries no data. For 'S' it is 01 53 52 04, which is "\x01SR\x04".
    const QByteArray ack = QByteArray("\x01") + char(command) + char(0x01 ^ command) + '\x04';
    // The PC-IO needs an empty 'S' frame before it takes outputs. An output frame before it is
    // recorded as a fault.
    if (pcio_ && command == 'S' && data.isEmpty()) {
      started_ = true;
      Answer(ack);
    } else if (command == (pcio_ ? 'C' : 'A') && data.size() == (pcio_ ? 2 : 1)) {
      if (pcio_ && !started_) Faults << "outputs before the start frame";
      // The PC-IO sends the low byte first.
      Outputs = uint8_t(data[0]) | (pcio_ ? uint8_t(data[1]) << 8 : 0);
      ++OutputFrames;
      Answer(ack);
    } else if (command == (pcio_ ? 'F' : 'D') && data.isEmpty()) {
      QByteArray bits(1, char(Inputs));
      if (pcio_) bits += char(Inputs >> 8);
      // ReplyAlways wins over ReplyNext, which wins over the true inputs. ReplyNext is used for
      // one request only.
      Answer(!ReplyAlways.isEmpty() ? ReplyAlways : ReplyNext.isEmpty() ? Frame(bits) : ReplyNext);
      ReplyNext.clear();
    } else {
      Faults << QStringLiteral("unknown frame %1").arg(QString::fromLatin1(frame.toHex(' ')));
    }
  }

  bool pcio_;
  bool started_ = false;
  QByteArray frame_;
};

class ElvFramed : public BoxTest {
protected:
  // Builds the PC-IO 16 or the CSI-7002, puts it on BoxCom and starts its run before returning.
  std::unique_ptr<TElvFramedInterface> Make(bool pcio) {
    std::unique_ptr<TElvFramedInterface> device;
    if (pcio)
      device = std::make_unique<TELVInterface>();
    else
      device = std::make_unique<TCSI7002>();
    SetComPort(*device, BoxCom);
    device->SimStart();
    return device;
  }
  // Lets time-outs pass, one per round of steps, until `done` holds.
  bool Recover(TIOInterface& device, Box& box, const std::function<bool()>& done) {
    // Each round moves the test clock 0.1 s and then runs 30 steps. This allows up to 50 rounds,
    // or 5 s, for time-outs to pass.
    for (int round = 0; round < 50; ++round) {
      clock.Advance(0.1);
      Run(device, box, 30);
      if (done()) return true;
    }
    return false;
  }
  static TCate& Comm(TIOInterface& device) { return *static_cast<TSerialPort&>(*device.Ports[0]).Comm; }
  // Runs until the bytes that reached the device are all taken in.
  static bool Consume(TIOInterface& device, Box& box) {
    // Waits first for bytes to reach the device's input queue, then for the queue to empty. A
    // reply is thus fully taken in before the pins are checked. The call fails if nothing arrives.
    return RunUntil(device, box, [&] { return Comm(device).InQueue() > 0; }) &&
           RunUntil(device, box, [&] { return Comm(device).InQueue() == 0; });
  }
};

uint16_t Bits(const TIOPort& port) { return GetMaskFromPins(port); }

} // namespace

TEST_F(ElvFramed, OutputsGoOutStuffedAndChecksummed) {
  struct Case {
    bool pcio;
    std::vector<int> high; // output pins set to 5 V
    const char* frame;
    int size;
  };
  // PC-IO {0, 1, 6} gives data 43 00 and checksum 01^43^43^00 = 01, which must be stuffed as 10
  // 81. CSI {0} gives data 01, stuffed as 10 11, with checksum 01^41^01 = 41.
  const Case cases[] = {
      {true, {0}, "\x01\x43\x10\x81\x00\x43\x04", 7},
      {true, {}, "\x01\x43\x00\x00\x42\x04", 6},
      {true, {8}, "\x01\x43\x00\x10\x81\x43\x04", 7},
      {true, {0, 1, 6}, "\x01\x43\x43\x00\x10\x81\x04", 7}, // checksum 0x01 stuffed
      {true, {4, 10}, "\x01\x43\x10\x90\x10\x84\x56\x04", 8},
      {false, {2, 4}, "\x01\x41\x14\x54\x04", 5},
      {false, {4}, "\x01\x41\x10\x20\x50\x04", 6},
      {false, {2, 6}, "\x01\x41\x44\x10\x14\x04", 6}, // checksum 0x04 stuffed
      {false, {0}, "\x01\x41\x10\x11\x41\x04", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QByteArray(c.frame, c.size).toHex(' ').toStdString());
    ElvBox box(line, c.pcio);
    auto device = Make(c.pcio);
    // All inputs are first set to 0, so only the listed pins are high.
    for (int i = 0; i < device->InputCount; ++i)
      device->SetValue(i, 0.0L);
    for (const int i : c.high)
      device->SetValue(i, 5.0L);
    ASSERT_TRUE(RunUntil(*device, box, [&] { return box.OutputFrames == 1; }));
    // The PC-IO acknowledges its start frame; the inputs are asked for before the first outputs go out.
    const QByteArray start = c.pcio ? QByteArray("\x01SR\x04\x01\x46\x47\x04") : QByteArray();
    EXPECT_EQ(box.Wire.toHex(' '), (start + QByteArray(c.frame, c.size)).toHex(' '));
    EXPECT_TRUE(box.Faults.isEmpty()) << box.Faults.join('\n').toStdString();
    device->SimStop();
  }
}

TEST_F(ElvFramed, OutputsGoOutOncePerChangeAndOnceAfterEachStart) {
  ElvBox box(line, true);
  // Both bytes are non-zero, so the high byte of the reply is checked too.
  box.Inputs = 0x8001;
  auto device = Make(true);
  for (int i = 0; i < 16; ++i)
    device->SetValue(i, 0.0L);
  auto& inputs = *device->Ports[1];
  ASSERT_TRUE(RunUntil(*device, box, [&] { return Bits(inputs) == 0x8001; }));
  box.Inputs = 0x0002;
  ASSERT_TRUE(RunUntil(*device, box, [&] { return Bits(inputs) == 0x0002; }));
  // Changing the box's inputs sends no new output frame: the only one so far is the first after
  // the start.
  EXPECT_EQ(box.OutputFrames, 1);
  EXPECT_EQ(box.Outputs, 0);

  device->SetValue(3, 2.5L); // exactly 2.5 V is off: no change
  box.Inputs = 0x0004;
  ASSERT_TRUE(RunUntil(*device, box, [&] { return Bits(inputs) == 0x0004; }));
  EXPECT_EQ(box.OutputFrames, 1);
  // Sets bit 3, so the outputs become 0x0008.
  device->SetValue(3, 2.6L);
  ASSERT_TRUE(RunUntil(*device, box, [&] { return box.OutputFrames == 2; }));
  EXPECT_EQ(box.Outputs, 0x0008);

  device->SetValue(3, 0.0L);
  ASSERT_TRUE(RunUntil(*device, box, [&] { return box.OutputFrames == 3; }));
  device->SimStop();
  box.ClearWire();
  device->SimStart();
  // After the restart, the start frame, the input request and the outputs (all zero, unchanged) go
  // out again: 14 bytes in all.
  ASSERT_TRUE(RunUntil(*device, box, [&] { return box.OutputFrames == 4; }));
  EXPECT_EQ(box.Wire.toHex(' '),
            QByteArray("\x01SR\x04\x01\x46\x47\x04\x01\x43\x00\x00\x42\x04", 14).toHex(' '));
  EXPECT_TRUE(box.Faults.isEmpty()) << box.Faults.join('\n').toStdString();
}

TEST_F(ElvFramed, OnlyAWholeFrameSetsTheInputs) {
  struct Case {
    bool pcio;
    QByteArray reply;
    int bits; // -1: refused
  };
  // The refused cases include a frame with a valid checksum but three data bytes where the PC-IO
  // takes two (01 02 03 00 00 04: 01^02^03^00 = 00). A CSI frame with PC-IO stuffing is refused
  // too.
  const Case cases[] = {
      {true, QByteArray("\x01\x10\x84\xFF\xFA\x04", 6), 0xFF04},
      {true, QByteArray("\x55\xAA\x01\x10\x84\xFF\xFA\x04", 8), 0xFF04}, // resynchronised on the start
      {true, QByteArray("\x01\x00\x00\x10\x81\x04", 6), 0x0000},
      {true, QByteArray("\x01\x10\x84\xFF\xFB\x04", 6), -1},                   // checksum
      {true, QByteArray("\x01\x10\x84\x04", 4), -1},                           // truncated
      {true, QByteArray("\x01\x10\x33\xFF\xFA\x04", 6), -1},                   // stuffing
      {true, QByteArray("\x01\x10", 2) + QByteArray(12, '\x20') + '\x04', -1}, // overlong
      {true, QByteArray("\x01\x04\xFF\xFA\x10\x04", 6), -1},                   // unstuffed end inside
      {true, QByteArray("\x01\x02\x03\x00\x00\x04", 6), -1},                   // a byte too many
      {false, QByteArray("\x01\x10\x20\x11\x04", 5), 0x10},
      {false, QByteArray("\x01\x10\x14\x05\x04", 5), 0x04},
      {false, QByteArray("\x01\x10\x84\x05\x04", 5), -1}, // the other family's stuffing
      {false, QByteArray("\x01\x20\x20\x04", 4), -1},
      {false, QByteArray("\x01\x20\x04", 3), -1},
      {false, QByteArray("\x01", 1) + QByteArray(20, '\x21') + '\x04', -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.toHex(' ').toStdString());
    ElvBox box(line, c.pcio);
    box.Inputs = c.pcio ? 0x1234 : 0x34;
    box.ReplyNext = c.reply;
    auto device = Make(c.pcio);
    auto& inputs = *device->Ports[1];
    ASSERT_TRUE(RunUntil(*device, box, [&] { return box.ReplyNext.isEmpty(); }));
    ASSERT_TRUE(Consume(*device, box));
    if (c.bits >= 0) {
      EXPECT_EQ(Bits(inputs), c.bits);
    } else {
      // After a refused frame the request is sent again once its 0.1 s time-out has passed, and
      // the true inputs arrive.
      EXPECT_EQ(Bits(inputs), 0) << "nothing set from a broken frame";
      // The request goes out again and its answer counts.
      clock.Advance(0.1);
      ASSERT_TRUE(RunUntil(*device, box, [&] { return Bits(inputs) == box.Inputs; }));
    }
    EXPECT_TRUE(box.Faults.isEmpty()) << box.Faults.join('\n').toStdString();
    device->SimStop();
  }
}

TEST_F(ElvFramed, ALostOrLateByteCostsOneTimeOutNotTheRun) {
  struct Case {
    bool pcio;
    const char* what;
    bool broken; // the reply is lost: the pins keep their values until the repeat
    std::function<void(ElvBox&)> fault;
  };
  const Case cases[] = {
      {true, "a byte of the reply lost", true, [](ElvBox& box) { box.DropNext = 3; }},
      {true, "a byte of the reply corrupted", true, [](ElvBox& box) { box.CorruptNext = 3; }},
      {true, "the end of the reply lost", true, [](ElvBox& box) { box.DropNext = 4; }},
      {true, "the box silent", true, [](ElvBox& box) { box.Silent = true; }},
      {false, "the start of the reply lost", true, [](ElvBox& box) { box.DropNext = 0; }},
      {false, "the reply late", true, [](ElvBox& box) { box.Hold = true; }},
      {false, "bytes after the reply", false,
       [](ElvBox& box) { box.ExtraNext = QByteArray("\x04\x01\x04", 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ElvBox box(line, c.pcio);
    // The PC-IO values lie in the low and the high byte, so both bytes are exercised. The CSI uses
    // only the low byte.
    const uint16_t first = c.pcio ? 0x00A5 : 0xA5, second = c.pcio ? 0x5A00 : 0x5A;
    box.Inputs = first;
    auto device = Make(c.pcio);
    auto& inputs = *device->Ports[1];
    // Past the first outputs: the next answer is the reply to a request.
    ASSERT_TRUE(RunUntil(*device, box, [&] { return Bits(inputs) == first && box.OutputFrames == 1; }));
    box.Inputs = second;
    c.fault(box);
    Run(*device, box, 40);
    if (c.broken) {
      EXPECT_EQ(Bits(inputs), first) << "the pins keep their values meanwhile";
    }
    // Clears silence and holding, so the held reply goes out after its time-out and the next
    // request is answered.
    box.Silent = box.Hold = false;
    Answer(*device, box); // a held reply comes now, after its time-out
    ASSERT_TRUE(Recover(*device, box, [&] { return Bits(inputs) == second; }));
    // And the exchange goes on.
    box.Inputs = first;
    device->SetValue(0, 5.0L);
    // Output pin 0 high gives Outputs == 1, which shows both directions still work.
    ASSERT_TRUE(Recover(*device, box, [&] { return Bits(inputs) == first && box.Outputs == 1; }));
    EXPECT_TRUE(box.Faults.isEmpty()) << box.Faults.join('\n').toStdString();
    device->SimStop();
  }
}

// A box that answers every request with an overlong frame costs the inputs that
// exchange each time, never the outputs: a changed output still goes out. Once
// the replies are whole again, a full cycle sends the outputs and sets the inputs.
TEST_F(ElvFramed, AnOverlongReplyEndsItsExchangeAndAChangedOutputStillGoesOut) {
  for (const bool pcio : {true, false}) {
    SCOPED_TRACE(pcio ? "PC-IO 16" : "CSI-7002");
    ElvBox box(line, pcio);
    box.Inputs = pcio ? 0x8421 : 0x21;
    // The same overlong frames that are refused in the tests above.
    box.ReplyAlways = pcio ? QByteArray("\x01\x10", 2) + QByteArray(12, '\x20') + '\x04'
                           : QByteArray("\x01", 1) + QByteArray(20, '\x21') + '\x04';
    auto device = Make(pcio);
    auto& inputs = *device->Ports[1];
    ASSERT_TRUE(Recover(*device, box, [&] { return box.OutputFrames == 1; }));
    device->SetValue(2, 5.0L);
    ASSERT_TRUE(Recover(*device, box, [&] { return box.OutputFrames == 2; }));
    // Pin 2 high gives 4. Adding pin 3 later gives 12.
    EXPECT_EQ(box.Outputs, 4);
    EXPECT_EQ(Bits(inputs), 0) << "nothing set from an overlong frame";

    box.ReplyAlways.clear();
    device->SetValue(3, 5.0L);
    ASSERT_TRUE(Recover(*device, box, [&] { return Bits(inputs) == box.Inputs && box.Outputs == 12; }));
    EXPECT_TRUE(box.Faults.isEmpty()) << box.Faults.join('\n').toStdString();
    device->SimStop();
  }
}

TEST_F(ElvFramed, ALostAcknowledgementSendsTheOutputsAgain) {
  ElvBox box(line, false);
  auto device = Make(false);
  device->SetValue(0, 5.0L);
  // The device then waits for an acknowledgement that never ends. After 0.1 s it sends the same
  // outputs again.
  box.DropNext = 3; // the end of the acknowledgement
  ASSERT_TRUE(RunUntil(*device, box, [&] { return box.OutputFrames == 1; }));
  Run(*device, box, 20);
  EXPECT_EQ(box.OutputFrames, 1);
  EXPECT_EQ(device->Phase, 0) << "still waiting for the acknowledgement";
  clock.Advance(0.1);
  ASSERT_TRUE(RunUntil(*device, box, [&] { return box.OutputFrames == 2; }));
  clock.Advance(0.1);
  ASSERT_TRUE(RunUntil(*device, box, [&] { return device->Phase == 1; }));
  EXPECT_EQ(box.Outputs, 1);
  EXPECT_TRUE(box.Faults.isEmpty()) << box.Faults.join('\n').toStdString();
}

TEST_F(ElvFramed, WithoutAComPortThePcIoSendsNothing) {
  ElvBox box(line, true);
  // No COM port is assigned, so the device has nothing to write to.
  TELVInterface device;
  device.SimStart();
  Run(device, box, 5);
  EXPECT_TRUE(box.Wire.isEmpty());
}

TEST_F(ElvFramed, GroupsPinsTextsRecordsAndTheSharedPort) {
  RegisterElvFramedDevices();
  struct Case {
    const char* cls;
    const char* prefix;
    int help;
    QStringList inputs, outputs;
    QStringList longIn;
  };
  const Case cases[] = {
      {"TELVInterface",
       "PC-IO-",
       18660,
       {"OA0", "OA1", "OA2", "OA3", "OA4", "OA5", "OA6", "OA7", "OB0", "OB1", "OB2", "OB3", "OB4", "OB5",
        "OB6", "OB7"},
       {"IA0", "IA1", "IA2", "IA3", "IA4", "IA5", "IA6", "IA7", "IB0", "IB1", "IB2", "IB3", "IB4", "IB5",
        "IB6", "IB7"},
       {"OUT A0 - Pin 2", "OUT A7 - Pin 9", "OUT B0 - Pin 15", "OUT B7 - Pin 22"}},
      {"TCSI7002",
       "CSI",
       18650,
       {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8"},
       {"IN1", "IN2", "IN3", "IN4", "IN5", "IN6", "IN7", "IN8"},
       {"Relais 1", "Relais 8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    const LanguageScope german(0);
    auto hw = std::make_unique<TBTHardware>();
    hw->SetDevice(CreateDevice(QLatin1String(c.cls)));
    TIOInterface& device = *hw->Device();
    EXPECT_EQ(hw->DesignatorPrefix, QLatin1String(c.prefix));
    EXPECT_EQ(device.HelpContext, c.help);
    QStringList inputs, outputs, longIn;
    for (int i = 0; i < device.InputCount; ++i)
      inputs << device.GetInputShortName(i);
    for (int j = 0; j < hw->OutputCount; ++j)
      outputs << device.GetOutputShortName(j);
    // Takes input names at 0, 7, 8 and 15 where they exist. The CSI has eight inputs, so only 0
    // and 7 apply.
    for (int i : {0, 7, 8, 15})
      if (i < device.InputCount) longIn << device.GetInputName(i);
    EXPECT_EQ(inputs, c.inputs);
    EXPECT_EQ(outputs, c.outputs);
    EXPECT_EQ(longIn, c.longIn);
    ExpectRecordsHold(c.cls);
  }
  TELVInterface first;
  TCSI7002 second;
  SetComPort(first, 6);
  SetComPort(second, 6);
  // Two devices on the same COM number share one port object, with odd parity.
  EXPECT_EQ(GetComm(first), GetComm(second)) << "one port object per COM number";
  EXPECT_EQ(GetComm(first)->Parity(), TParity::Odd);
  EXPECT_EQ(GetComm(first)->BaudRate(), 9);
  EXPECT_EQ(TCSI7002().GetOutputName(0), Tr("Optoeingang 1", "Input 1"));
}

TEST_F(ElvFramed, TheDialogDescribesTheInterfaceInEitherLanguage) {
  struct Case {
    uint8_t language;
    bool pcio;
    const char* memo;
  };
  const Case cases[] = {
      {0, true,
       "Das ELV PC-IO Interface wird\nüber eine COM-Schnittstelle\nangeschlossen und besitzt:\n\n- 16 "
       "Digitalausgänge\n- 16 Digitaleingänge"},
      {1, true,
       "The ELV PC-IO Interface is\nconnected to a COM port and\nis equipped with:\n\n- 16 Digital "
       "outputs\n- 16 "
       "Digital inputs"},
      {0, false,
       "Das CSI 7002-Interface wird\nüber eine COM-Schnittstelle\nangeschlossen und besitzt:\n\n-8 "
       "Relais\n-8 "
       "potentialfreie Eingänge"},
      {1, false,
       "The CSI 7002-Interface is\nconnected to a COM port and\noffers:\n\n-8 Relays\n-8 Inputs "
       "(Optoisolator)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memo);
    const LanguageScope language(c.language);
    std::unique_ptr<TElvFramedInterface> device;
    if (c.pcio)
      device = std::make_unique<TELVInterface>();
    else
      device = std::make_unique<TCSI7002>();
    // The dialog's COM list is expected to select index 2 for this COM 2.
    SetComPort(*device, 2);
    std::unique_ptr<QDialog> form(device->CreateDialog());
    // getKonfigData fills the dialog held in Dialog. The pointer is cleared before the form is
    // destroyed, so the device never holds a destroyed dialog.
    device->Dialog = form.get();
    device->getKonfigData();
    auto& dialog = static_cast<TCLabDlg&>(*form);
    EXPECT_EQ(dialog.Memo1->toPlainText(), QString::fromUtf8(c.memo));
    EXPECT_EQ(dialog.ComListe->currentIndex(), 2);
    EXPECT_EQ(device->Ports[0]->Name,
              c.pcio ? Tr("Digital-Ausgänge", "Digital outputs") : Tr("Relais 1-8", "Relay 1-8"));
    device->Dialog = nullptr;
  }
}

TEST_F(ElvFramed, RunsOnWhenTheBoxVanishes) {
  ElvBox box(line, true);
  box.Inputs = 0x8001;
  auto device = Make(true);
  // The device must keep running after the box side of the line goes away, once it has read
  // 0x8001.
  ExpectToOutliveTheBox(*device, box, [&] { return Bits(*device->Ports[1]) == 0x8001; });
}
