// The fischertechnik interface against a box on the far side of a
// pseudo-terminal that checks every frame it gets and answers it as the
// interface does, or falls silent, answers late, drops or corrupts a byte.
#include "core/sprachen.h"
#include "devices/fischertechnik.h"
#include "hardware/clabdlg.h"
#include "serial_box.h"

namespace {

enum class Fault { None, Silent, Late, DropByte, CorruptByte, ExtraByte };

// The interface 30402, with the extension module 16554 when `extension`. A
// frame is the command and the motor bytes; the reply is the input bytes and
// the analogue input the command asks for, high byte first.
class FischertechnikBox {
public:
  // Keeps only a reference to the line, so the line must outlive the box.
  FischertechnikBox(MeterLine& line, bool extension) : line_(line), extension_(extension) {}
  // Bytes left in pending_ when the box dies are a frame that never completed. They fail the test
  // here and are printed in hex.
  ~FischertechnikBox() { EXPECT_EQ(pending_.toHex(' '), QByteArray()) << "a frame cut short"; }

  // Waits for the frames sent since the last call, checks and answers them; the bytes sent back.
  int Serve() {
    // A frame is the command byte plus one motor byte, or two motor bytes with the extension. This
    // is the smallest amount worth waiting for.
    const int length = extension_ ? 3 : 2;
    // Polls the line until at least one whole frame has gathered. If WaitFor gives up, the failure
    // is recorded and Serve goes on with whatever bytes came.
    EXPECT_TRUE(WaitFor([&] {
      pending_ += line_.Take();
      return pending_.size() >= length;
    })) << "no frame came";
    // A reply held back by a Late fault goes out ahead of the replies to the frames served now.
    // held_ is emptied first, so a Late fault in this call holds only this call's replies.
    QByteArray out = held_;
    held_.clear();
    // Answers every complete frame in arrival order. A trailing partial frame stays in pending_
    // for the next call, or for the destructor's check.
    while (pending_.size() >= length) {
      const QByteArray frame = pending_.left(length);
      pending_.remove(0, length);
      Check(frame);
      out += Answer(uint8_t(frame[0]));
    }
    // All replies go out in one write. The returned count lets Round call Arrived only when bytes
    // were actually sent, which Silent and Late suppress.
    if (!out.isEmpty()) line_.Send(out);
    return int(out.size());
  }
  // Sends what a late answer held back.
  int Release() {
    const QByteArray out = held_;
    held_.clear();
    if (!out.isEmpty()) line_.Send(out);
    return int(out.size());
  }

  // Set by the tests between rounds; the next Answer uses whatever values are set at that moment.
  Fault fault = Fault::None;
  uint8_t inputs = 0, extensionInputs = 0;
  uint16_t ex = 0, ey = 0;
  // Each frame is kept with spaced hex bytes, for example "c9 09". Check compares against it, and
  // so do the tests.
  QList<QByteArray> frames; // every frame received, in hex

private:
  void Check(const QByteArray& frame) {
    const uint8_t command = uint8_t(frame[0]);
    // Besides the base command, C5 without the extension or C6 with it, only that value plus 4 is
    // allowed: C9 or CA. The two differ in bit 0x08, which Answer uses to choose EY or EX.
    const uint8_t exCommand = extension_ ? 0xC6 : 0xC5;
    EXPECT_TRUE(command == exCommand || command == exCommand + 4) << frame.toHex(' ').toStdString();
    // Both strings begin with the command's two hex digits, one spaced and one not. The check
    // therefore says consecutive frames never repeat a command, and it holds across Serve calls
    // because frames persists.
    if (!frames.isEmpty()) {
      EXPECT_NE(frames.back().left(2), frame.toHex().left(2)) << "the commands alternate";
    }
    frames << frame.toHex(' ');
  }
  QByteArray Answer(uint8_t command) {
    // C9 and CA have bit 0x08 set and get EY; C5 and C6 get EX.
    const uint16_t value = command & 0x08 ? ey : ex;
    // The reply is the inputs byte, then the extension inputs byte when present, then the value
    // high byte first. For example, inputs 0x81 and ey 0x0200 answering C9 give 81 02 00.
    QByteArray reply(1, char(inputs));
    if (extension_) reply += char(extensionInputs);
    reply += char(value >> 8);
    reply += char(value & 0xFF);
    switch (fault) {
    case Fault::None:
      return reply;
    case Fault::Silent:
      return {};
    case Fault::Late:
      held_ += reply;
      return {};
    case Fault::DropByte:
      // Index 1 is the extension inputs byte with the extension. Without it, index 1 is the
      // value's high byte.
      return reply.remove(1, 1);
    case Fault::CorruptByte:
      // Size minus two is always the value's high byte, whether or not the extension is present.
      reply[reply.size() - 2] = char(0x84);
      return reply;
    case Fault::ExtraByte:
      return reply + char(0x55);
    }
    return {};
  }

  MeterLine& line_;
  bool extension_;
  // pending_ gathers received bytes until they form whole frames. held_ keeps replies a Late fault
  // has withheld until Serve or Release sends them.
  QByteArray pending_, held_;
};

// Relies on line, clock, Start, Arrived, GetComm and messages from SerialBoxTest.
class Fischertechnik : public SerialBoxTest {
protected:
  // The component with its motor inputs at the levels ('1' high), started on the box's line.
  std::unique_ptr<TBTHardware> StartWith(const char* type, const std::string& motors) {
    auto hw = Start(type);
    // Applies the motor string one character per motor input, with '1' high. The tests use 8
    // characters for the base interface and 16 with the extension.
    inputs_.Apply(*hw, motors);
    return hw;
  }
  // Moves the clock on, steps, and lets the box answer the frame the step sent.
  void Round(TBTHardware& hw, FischertechnikBox& box, double seconds = 0.021) {
    // The default 0.021 s is the spacing that StepsCloserThan21MsDoNothing… shows a step needs
    // before it acts.
    clock.Advance(seconds);
    hw.Calculate();
    const int answered = box.Serve();
    if (answered > 0) Arrived(hw, answered);
  }
  // Digital inputs E1.. then EX, EY.
  static std::vector<Extended> Inputs(TBTHardware& hw) {
    // Gathers Value from every pin of each group whose Direction is set, in port order.
    std::vector<Extended> values;
    for (const auto& group : hw.Device()->Ports)
      if (group->Direction)
        for (const auto& pin : group->Pins)
          values.push_back(pin->Value);
    return values;
  }
  // The inputs the box's bytes give (none: all low), with EX and EY.
  static std::vector<Extended> Expected(std::vector<uint8_t> bytes, Extended ex, Extended ey,
                                        bool extension) {
    // resize pads missing bytes with zero, which means all low. For the base interface it also
    // cuts the extension byte, so Expected({0x81, 0x18}, …, false) keeps only 0x81.
    bytes.resize(extension ? 2 : 1);
    std::vector<Extended> values;
    for (uint8_t byte : bytes)
      for (int bit = 0; bit < 8; ++bit)
        values.push_back(byte >> bit & 1 ? 5.0L : 0.0L);
    values.push_back(ex);
    values.push_back(ey);
    return values;
  }

  DrivenInputs inputs_;
};

} // namespace

TEST_F(Fischertechnik, FramesAlternateTheirCommandAndCarryTheMotorBytes) {
  struct Case {
    const char* type;
    std::string motors;
    QList<QByteArray> frames;
  };
  // The first motor character is bit 0 of the first motor byte. "10010000" gives bits 0 and 3,
  // 0x09. "01011111" gives 0x02+0x08+0x10+0x20+0x40+0x80 = 0xFA. With 16 characters, the last
  // eight fill the second byte, so character 9 gives "00 02". Every run starts with the EY command
  // C9 or CA.
  const Case cases[] = {
      {"TBTIntelligent", "10010000", {"c9 09", "c5 09", "c9 09", "c5 09"}},
      {"TBTIntelligent", "01011111", {"c9 fa", "c5 fa", "c9 fa", "c5 fa"}},
      {"TBTIntelligentExtension", "0000000001000000", {"ca 00 02", "c6 00 02", "ca 00 02", "c6 00 02"}},
      {"TBTIntelligentExtension", "1000000000000001", {"ca 01 80", "c6 01 80", "ca 01 80", "c6 01 80"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.motors);
    auto hw = StartWith(c.type, c.motors);
    // The length of the motor string decides whether the box expects the extension's longer
    // frames.
    FischertechnikBox box(line, c.motors.size() == 16);
    for (int i = 0; i < 4; ++i)
      Round(*hw, box);
    EXPECT_EQ(box.frames, c.frames);
    hw->SimStop();
  }
}

TEST_F(Fischertechnik, RepliesSetTheInputsAndTheAnalogueInputTheirFrameAskedFor) {
  struct Case {
    const char* type;
    std::vector<uint8_t> inputs;
    uint16_t ex, ey;
    Extended exPercent, eyPercent;
  };
  // The analogue percentage is raw*100/1024: 0x0100 = 256 gives 25, 0x0200 = 512 gives 50, and
  // 0x0300 = 768 gives 75.
  const Case cases[] = {
      {"TBTIntelligent", {0x81}, 0x0100, 0x0200, 25.0L, 50.0L}, // the reply to C9 is 81 02 00
      {"TBTIntelligentExtension", {0x81, 0x42}, 0x0100, 0x0300, 25.0L, 75.0L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const bool extension = c.inputs.size() == 2;
    auto hw = StartWith(c.type, std::string(extension ? 16 : 8, '0'));
    FischertechnikBox box(line, extension);
    box.inputs = c.inputs[0];
    box.extensionInputs = extension ? c.inputs[1] : 0;
    box.ex = c.ex;
    box.ey = c.ey;
    // A reply is read only at the next step, so the first round leaves every input at zero.
    Round(*hw, box); // asks for EY
    EXPECT_EQ(Inputs(*hw), Expected({}, 0.0L, 0.0L, extension)) << "nothing before the reply";
    Round(*hw, box); // takes EY, asks for EX
    EXPECT_EQ(Inputs(*hw), Expected(c.inputs, 0.0L, c.eyPercent, extension));
    Round(*hw, box); // takes EX
    EXPECT_EQ(Inputs(*hw), Expected(c.inputs, c.exPercent, c.eyPercent, extension));
    hw->SimStop();
  }
}

TEST_F(Fischertechnik, StepsCloserThan21MsDoNothingEvenWithAReplyWaiting) {
  auto hw = StartWith("TBTIntelligent", "10000000");
  FischertechnikBox box(line, false);
  box.inputs = 0x01;
  // Sends C9, and the box answers with three bytes: inputs 01 and EY 00 00.
  Round(*hw, box);
  const auto comm = GetComm(Serial(*hw));
  for (double ms : {0.0, 5.0, 15.0, 20.0}) {
    // Each step moves the clock forward and straight back. The step therefore sees less than 21 ms
    // since the last round, and the time for later rounds is not disturbed.
    clock.Advance(ms / 1000);
    hw->Calculate();
    clock.Advance(-ms / 1000);
  }
  // Three bytes wait unread: the inputs byte and the two bytes of the value.
  EXPECT_EQ(comm->InQueue(), 3) << "the reply still waits";
  EXPECT_EQ(Inputs(*hw), Expected({}, 0.0L, 0.0L, false));
  // A full 21 ms step reads the waiting reply and sends the next frame, C5.
  Round(*hw, box);
  EXPECT_EQ(Inputs(*hw), Expected({0x01}, 0.0L, 0.0L, false));
  EXPECT_EQ(box.frames, QList<QByteArray>({"c9 01", "c5 01"})) << "no frame in between";
  hw->SimStop();
}

TEST_F(Fischertechnik, ASilentOrVanishedInterfaceKeepsTheInputsWithoutAWord) {
  for (const char* type : {"TBTIntelligent", "TBTIntelligentExtension"}) {
    SCOPED_TRACE(type);
    const bool extension = type == std::string("TBTIntelligentExtension");
    // A line of its own, so that hanging it up leaves the fixture's line alone. ptsname names the
    // pseudo-terminal's slave side, and that becomes the COM device path.
    MeterLine boxLine;
    SetComDevicePath(MeterCom, QString::fromLocal8Bit(ptsname(boxLine.Master())));
    auto hw = StartWith(type, std::string(extension ? 16 : 8, '0'));
    {
      FischertechnikBox box(boxLine, extension);
      box.inputs = 0x0F;
      // 1024 is the raw maximum, so EY reads 100 %.
      box.ey = 1024;
      Round(*hw, box);
      Round(*hw, box);
      const auto kept = Inputs(*hw);
      EXPECT_EQ(kept, Expected({0x0F}, 0.0L, 100.0L, extension));
      box.fault = Fault::Silent;
      // A reply is given up after ten of its transfer times; then the next frame goes out.
      for (int i = 0; i < 20; ++i)
        Round(*hw, box, 0.050);
      EXPECT_EQ(box.frames.size(), 22) << "a frame per time-out";
      EXPECT_EQ(Inputs(*hw), kept);
    }
    const auto kept = Inputs(*hw);
    boxLine.HangUp();
    for (int i = 0; i < 100; ++i) {
      clock.Advance(0.021);
      hw->Calculate();
      // Lets Qt deliver queued events between steps, so the hang-up is noticed during the run.
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(Inputs(*hw), kept);
    EXPECT_LE(messages.size(), 1) << messages.join(u'|').toStdString();
    hw->SimStop();
    // Cleared so the next type's check counts only its own messages.
    messages.clear();
  }
}

TEST_F(Fischertechnik, BrokenRepliesSetNothingAndTheNextGoodOneIsRead) {
  for (Fault fault : {Fault::DropByte, Fault::CorruptByte, Fault::ExtraByte}) {
    for (const char* type : {"TBTIntelligent", "TBTIntelligentExtension"}) {
      SCOPED_TRACE(testing::Message() << type << " fault " << int(fault));
      const bool extension = type == std::string("TBTIntelligentExtension");
      auto hw = StartWith(type, std::string(extension ? 16 : 8, '0'));
      FischertechnikBox box(line, extension);
      box.inputs = 0x81;
      box.extensionInputs = 0x18;
      box.ex = 512;
      box.ey = 256;
      for (int i = 0; i < 3; ++i)
        Round(*hw, box);
      // For the base interface, Expected drops 0x18. 0x81 sets E1 and E8, 512 gives EX 50 % and
      // 256 gives EY 25 %. The three rounds ask for EY, take EY, then take EX.
      const auto good = Expected({0x81, 0x18}, 50.0L, 25.0L, extension);
      ASSERT_EQ(Inputs(*hw), good);
      box.fault = fault;
      // New values that would show if any broken reply were read.
      box.inputs = box.extensionInputs = 0x7E;
      box.ex = box.ey = 1000;
      for (int i = 0; i < 6; ++i)
        Round(*hw, box, 0.050); // past a lost reply's time-out
      EXPECT_EQ(Inputs(*hw), good);
      box.fault = Fault::None;
      // The first 50 ms step lets the last broken reply's wait run out. After that, normal 21 ms
      // rounds read good replies for both EY and EX.
      for (int i = 0; i < 4; ++i)
        Round(*hw, box, i == 0 ? 0.050 : 0.021); // the last broken reply is given up first
      // 1000*100/1024, about 97.66 %.
      const Extended percent = Extended(1000) * 100 / 1024;
      EXPECT_EQ(Inputs(*hw), Expected({0x7E, 0x7E}, percent, percent, extension));
      hw->SimStop();
    }
  }
}

TEST_F(Fischertechnik, ALateReplyLandsOnTheFrameItAnswers) {
  auto hw = StartWith("TBTIntelligent", "00000000");
  FischertechnikBox box(line, false);
  box.ex = 256;
  box.ey = 768;
  box.fault = Fault::Late;
  // The box's Serve returns 0 here, so Round reports nothing as arrived.
  Round(*hw, box); // C9 asks for EY; its reply is held
  clock.Advance(0.021);
  hw->Calculate(); // the reply is not overdue yet: no frame
  // The held three bytes arrive within the time-out and are read as the answer to C9.
  Arrived(*hw, box.Release());
  box.fault = Fault::None;
  Round(*hw, box); // takes EY, asks for EX
  // Takes EX: 256 gives 25 %, while EY stays at 768, that is 75 %.
  Round(*hw, box);
  EXPECT_EQ(Inputs(*hw), Expected({}, 25.0L, 75.0L, false));
  EXPECT_EQ(box.frames, QList<QByteArray>({"c9 00", "c5 00", "c9 00"}));
  // Later than its time-out the reply is dropped with the one after it, never taken for the next frame.
  box.ex = box.ey = 0;
  box.fault = Fault::Late;
  clock.Advance(0.021);
  // The reply taken here was made before the values were zeroed, so EY stays at 75 %.
  hw->Calculate(); // takes the last EY, asks for EX; the reply is held
  box.Serve();
  // 35 ms exceeds the reply's time-out, so the next C9 goes out without the C5 reply.
  clock.Advance(0.035);
  hw->Calculate(); // overdue: asks for EY again
  box.fault = Fault::None;
  Arrived(*hw, box.Serve()); // the late EX reply and the EY reply together
  clock.Advance(0.021);
  // Both replies now waiting are dropped. EX and EY keep 25 and 75.
  hw->Calculate();
  EXPECT_EQ(Inputs(*hw), Expected({}, 25.0L, 75.0L, false));
  hw->SimStop();
}

TEST_F(Fischertechnik, RecordsReopenByteForByteAndRefuseAGroupOfAnotherSize) {
  for (const char* type : {"TBTIntelligent", "TBTIntelligentExtension"}) {
    SCOPED_TRACE(type);
    const bool extension = type == std::string("TBTIntelligentExtension");
    // All motors high, so the record carries a nonzero motor state.
    auto hw = StartWith(type, std::string(extension ? 16 : 8, '1'));
    FischertechnikBox box(line, extension);
    box.inputs = 0x55;
    box.ey = 300;
    Round(*hw, box);
    Round(*hw, box);
    hw->SimStop();
    // EX is pin 0 of the analogue group. That group is at index 2 with three groups and at index 4
    // with five.
    PinOf(*hw, extension ? 4 : 2, 0).Maximum = 50.0L; // EX's range is the user's, as the dialog sets it
    // Rebuilt after the range change, so the saved record carries the new maximum.
    RebuildPinList(*hw->Device());
    // Two consecutive saves being equal means a reopened record saves byte for byte the same.
    const auto [first, second] = SaveTwice(std::move(hw));
    EXPECT_EQ(first, second);
    TPlatine reopened;
    LoadBoard(reopened, first);
    TBTHardware* loaded = nullptr;
    for (const auto& object : reopened.Objects)
      if (auto* found = dynamic_cast<TBTHardware*>(object.get())) loaded = found;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Serial(*loaded).ComNumber, MeterCom);
    EXPECT_EQ(PinOf(*loaded, extension ? 4 : 2, 0).Maximum, 50.0L);
    ExpectEachShortGroupRefused(type);
  }
}

TEST_F(Fischertechnik, TextsInBothLanguages) {
  struct Case {
    const char* type;
    uint8_t language;
    QStringList groups;
    const char *motor, *input, *analogue, *memo;
  };
  const Case cases[] = {
      {"TBTIntelligent",
       0,
       {"Motor-Ausgänge", "Digital-Eingänge", "Analog-Eingänge"},
       "Motor 4 rechts",
       "Digitaleingang E8",
       "Analog EY [%]",
       "Das Intelligent Interface von\nfischertechnik (30402) wird über\neine COM-Schnittstelle "
       "angeschlossen."},
      {"TBTIntelligent",
       1,
       {"Motor outputs", "Digital inputs", "Analogue inputs"},
       "Motor 4 right",
       "Digital input E8",
       "Analogue EY [%]",
       "The fischertechnik Intelligent\nInterface is connected to a COM port."},
      {"TBTIntelligentExtension",
       0,
       {"Motor-Ausgänge", "Digital-Eingänge", "Digital-Eingänge (Extension)", "Motor-Ausgänge (Extension)",
        "Analog-Eingänge"},
       "Motor 8 rechts",
       "Digitaleingang E16",
       "Analog EY [%]",
       "Das Intelligent Interface\nvon fischertechnik (30402)\nwird über eine COM-Schnitt-\nstelle "
       "angeschlossen, "
       "und\nkann mit einem Extension\nModule(16554) erweitert werden."},
      {"TBTIntelligentExtension",
       1,
       {"Motor outputs", "Digital inputs", "Digital inputs (Extension)", "Motor outputs (Extension)",
        "Analogue inputs"},
       "Motor 8 right",
       "Digital input E16",
       "Analogue EY [%]",
       "The fischertechnik Intelligent\nInterface (30402) is connected\nto a COM port, and can be \nextended "
       "with "
       "an Extension \nModule (16554)."},
  };
  // Language is global; it is restored after the cases so later tests see the original.
  const uint8_t saved = Language;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " language " << int(c.language));
    Language = c.language;
    auto hw = CreateHardware(QLatin1String(c.type));
    TIOInterface& device = *hw->Device();
    QStringList groups;
    for (const auto& group : device.Ports)
      groups << group->Name;
    EXPECT_EQ(groups, c.groups);
    const int last = int(device.Ports.size()) - 1;
    // With three groups, motors are group 0 and inputs group 1. With five, pin 7 of the extension
    // groups 3 and 2 is Motor 8 and E16.
    const int motors = last == 2 ? 0 : 3, inputs = last == 2 ? 1 : 2;
    EXPECT_EQ(PinOf(*hw, motors, 7).LongName, QString::fromUtf8(c.motor));
    EXPECT_EQ(PinOf(*hw, inputs, 7).LongName, QString::fromUtf8(c.input));
    // Pin 1 of the last group, the analogue group, is EY.
    EXPECT_EQ(PinOf(*hw, last, 1).LongName, QString::fromUtf8(c.analogue));
    TCLabDlg form;
    // The dialog pointer is set only for getKonfigData and cleared right after, because form is
    // destroyed at the end of the iteration.
    device.Dialog = &form;
    device.getKonfigData();
    device.Dialog = nullptr;
    EXPECT_EQ(form.Memo1->toPlainText(), QString::fromUtf8(c.memo));
  }
  Language = saved;
  const auto base = CreateHardware(QStringLiteral("TBTIntelligent"));
  const auto extension = CreateHardware(QStringLiteral("TBTIntelligentExtension"));
  EXPECT_EQ(base->Device()->Name, QStringLiteral("fischertechnik - Intelligent Interface"));
  EXPECT_EQ(extension->Device()->Name,
            QStringLiteral("fischertechnik - Intelligent Interface mit Extension Module"));
  EXPECT_EQ(std::tuple(base->DesignatorPrefix, base->PaletteCaption, base->Beschriftung, base->HelpContext),
            std::tuple(QStringLiteral("FTI"), QStringLiteral("fischertechnik\rInterface 30402"),
                       QStringLiteral("fischertechnik 30402"), 18825));
  EXPECT_EQ(std::tuple(extension->DesignatorPrefix, extension->PaletteCaption, extension->Beschriftung),
            std::tuple(QStringLiteral("FTIE"), QStringLiteral("fischertechnik\r30402 + 16554"),
                       QStringLiteral("fischertechnik 30402 + 16554")));
  // Component inputs are the motor directions, M1L to M4R. Outputs are the 8 digital inputs plus
  // EX and EY; with the extension these become 16 and 18.
  EXPECT_EQ(std::pair(base->InputCount, base->OutputCount), std::pair(8, 10));
  EXPECT_EQ(std::pair(extension->InputCount, extension->OutputCount), std::pair(16, 18));
  QStringList names;
  for (int i = 0; i < extension->InputCount; ++i)
    names << extension->Inputs[size_t(i)].Name;
  EXPECT_EQ(names.join(u' '),
            QStringLiteral("M1L M1R M2L M2R M3L M3R M4L M4R M5L M5R M6L M6R M7L M7R M8L M8R"));
  // EX has a 0 to 100 range the user may edit, over a raw maximum of 1024.
  const TPin& ex = PinOf(*base, 2, 0);
  EXPECT_EQ(std::tuple(ex.ShortName, ex.Minimum, ex.Maximum, ex.RangeEditable, ex.RawMaximum),
            std::tuple(QStringLiteral("EX"), 0.0L, 100.0L, true, uint16_t(1024)));
}
