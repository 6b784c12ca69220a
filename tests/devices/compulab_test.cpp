// CompuLAB and SIOS against a box on a pseudo-terminal: the order of requests,
// what replies set, the clearing at start and a reply that is lost or late.
#include "box_simulator.h"
#include "core/bauteil.h"
#include "devices/compulab.h"
#include "hardware/clabdlg.h"

#include <QPlainTextEdit>

namespace {

// Answers 0x40 with its digital inputs, ':' with AIB and '<' with AIA; 'H' sets its outputs.
class CompuLabBox final : public Box {
public:
  using Box::Box;
  uint8_t Digital = 0, AnalogA = 0, AnalogB = 0;
  int Outputs = -1;

protected:
  // The 'H' command is two bytes: the flag it sets makes the following byte the output value
  // rather than a command, so an output value equal to 0x40, ':' or '<' is never taken for a
  // request.
  void Receive(uint8_t byte) override {
    if (output_) {
      output_ = false;
      Outputs = byte;
      return;
    }
    switch (byte) {
    case 'H':
      output_ = true;
      break;
    case 0x40:
      Answer(QByteArray(1, char(Digital)));
      break;
    case ':':
      Answer(QByteArray(1, char(AnalogB)));
      break;
    case '<':
      Answer(QByteArray(1, char(AnalogA)));
      break;
    default:
      // Any other byte lands in Faults, which the tests check is empty at their end.
      Faults << QStringLiteral("unknown command %1").arg(byte);
    }
  }

private:
  bool output_ = false;
};

// 0x10 sets the digital outputs, 0x40 AOA and 'A' AOB; ' ' asks the digital inputs, '0'..'3' AIA..AID.
class SiosBox final : public Box {
public:
  using Box::Box;
  // Analog[0..3] answer '0'..'3'; AnalogOut[0] takes what follows 0x40 (AOA) and AnalogOut[1] what
  // follows 0x41, the ASCII 'A' (AOB); both stay -1 until written.
  uint8_t Digital = 0, Analog[4] = {};
  int Outputs = -1, AnalogOut[2] = {-1, -1};

protected:
  // The pending command decides where the data byte goes: 0x10 to Outputs, 0x40 and 0x41 to
  // AnalogOut by subtracting 0x40.
  void Receive(uint8_t byte) override {
    if (command_) {
      const uint8_t command = command_;
      command_ = 0;
      if (command == 0x10)
        Outputs = byte;
      else
        AnalogOut[command - 0x40] = byte;
      return;
    }
    if (byte == 0x10 || byte == 0x40 || byte == 0x41)
      command_ = byte;
    else if (byte == ' ')
      Answer(QByteArray(1, char(Digital)));
    else if (byte >= '0' && byte <= '3')
      Answer(QByteArray(1, char(Analog[byte - '0'])));
    else
      Faults << QStringLiteral("unknown command %1").arg(byte);
  }

private:
  uint8_t command_ = 0;
};

class CompuLab : public BoxTest {};

std::vector<Extended> Values(const TIOPort& port) {
  std::vector<Extended> values;
  for (const auto& pin : port.Pins)
    values.push_back(pin->Value);
  return values;
}

// 0xA5 spread over eight pins, bit 0 first: bits 1,0,1,0,0,1,0,1 read as 5 V for each set bit.
const std::vector<Extended> A5 = {5, 0, 5, 0, 0, 5, 0, 5};

} // namespace

TEST_F(CompuLab, AsksDigitalAndAnalogueInTurnWithTheOutputsBeforeEachRequest) {
  CompuLabBox box(line);
  box.Digital = 0xA5;
  box.AnalogB = 255;
  box.AnalogA = 51;
  TCompuLab lab;
  SetComPort(lab, BoxCom);
  auto& analog = *lab.Ports[2];
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    lab.SimStart();
    box.ClearWire();
    // Inputs 0 and 3 count as set and input 7 does not, so the output byte is 0x01 | 0x08 = 0x09,
    // sent after 'H' before each request.
    lab.SetValue(0, 5.0L);
    lab.SetValue(3, 2.5L); // 2.5 V counts as set
    lab.SetValue(7, 2.4L);
    // The first analogue value after every start lands in AIB.
    ASSERT_TRUE(RunUntil(lab, box, [&] { return analog.Pins[1]->Value != 0.0L; }));
    EXPECT_EQ(analog.Pins[0]->Value, 0.0L);
    EXPECT_EQ(Values(*lab.Ports[1]), A5);
    // The byte 255 from the box scales to 5 V.
    EXPECT_EQ(analog.Pins[1]->Value, 5.0L);
    EXPECT_EQ(box.Wire, QByteArray("H\x09\x40H\x09:"));
    lab.SimStop();
  }
  // After this restart only input 0 is set again and the wire carries 0x01, so the 2.5 V given to
  // input 3 before no longer counts; this time the cycle runs on to the second analogue request
  // '<'.
  lab.SimStart();
  box.ClearWire();
  lab.SetValue(0, 5.0L);
  ASSERT_TRUE(RunUntil(lab, box, [&] { return analog.Pins[0]->Value != 0.0L; }));
  // AIA answered 51, which scales to 51 / 255 * 5 = 1 V.
  EXPECT_EQ(analog.Pins[0]->Value, 1.0L);
  EXPECT_EQ(box.Wire.left(12), QByteArray("H\x01\x40H\x01:H\x01\x40H\x01<"));
  EXPECT_EQ(box.Outputs, 0x01);
  EXPECT_TRUE(box.Faults.isEmpty()) << box.Faults.join('\n').toStdString();
}

TEST_F(CompuLab, SiosClearsItsOutputsAtEveryStartAndScalesSensorInputsToTwoAndAHalfVolts) {
  SiosBox box(line);
  box.Digital = 0xA5;
  box.Analog[0] = 255;
  box.Analog[1] = 0;
  box.Analog[2] = 255;
  box.Analog[3] = 51;
  TSios sios;
  SetComPort(sios, BoxCom);
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    sios.SimStart();
    box.Serve();
    // Three command pairs with zero data clear the digital outputs, AOA and AOB, on the second
    // start as on the first.
    EXPECT_EQ(box.Wire, QByteArray("\x10\x00\x40\x00\x41\x00", 6));
    box.ClearWire();
    sios.SimStop();
  }
  sios.SimStart();
  box.Serve();
  box.ClearWire();
  // DO1 is bit 1, so the digital byte is 0x02; AOA at 5 V goes out as 0xFF and AOB at 1 V as 0x33
  // (51).
  sios.SetValue(1, 5.0L); // DO1
  sios.SetValue(8, 5.0L); // AOA
  sios.SetValue(9, 1.0L); // AOB
  auto& analog = *sios.Ports[3];
  ASSERT_TRUE(RunUntil(sios, box, [&] { return analog.Pins[3]->Value != 0.0L; }));
  EXPECT_EQ(Values(*sios.Ports[2]), A5);
  // AIA 255 and AIB 0 read 5 V and 0 V on the 0..5 V scale, while the sensor inputs scale 255 to
  // 2.5 V and 51 to 0.5 V.
  EXPECT_EQ(Values(analog), (std::vector<Extended>{5.0L, 0.0L, 2.5L, 0.5L}));
  // Outputs alternate digital and analogue, the analogue ones AOB first.
  EXPECT_EQ(box.Wire.left(24), QByteArray("\x10\x02 A\x33"
                                          "0\x10\x02 \x40\xFF"
                                          "1\x10\x02 A\x33"
                                          "2\x10\x02 \x40\xFF"
                                          "3",
                                          24));
  // Each of the four 6-byte groups is digital output, ' ', one analogue output and the next
  // request '0'..'3'; AOA reaches AnalogOut[0] through 0x40 and AOB reaches AnalogOut[1] through
  // 'A'.
  EXPECT_EQ(box.AnalogOut[0], 255);
  EXPECT_EQ(box.AnalogOut[1], 51);
  EXPECT_TRUE(box.Faults.isEmpty()) << box.Faults.join('\n').toStdString();
}

TEST_F(CompuLab, ALostReplyIsAskedForAgainAfterItsTimeOutWhileThePinsKeepTheirValues) {
  CompuLabBox box(line);
  box.Digital = 0xA5;
  box.AnalogB = 255;
  TCompuLab lab;
  SetComPort(lab, BoxCom);
  lab.SimStart();
  ASSERT_TRUE(RunUntil(lab, box, [&] { return lab.Ports[2]->Pins[1]->Value == 5.0L; }));
  box.Digital = 0x01;
  // With the next reply lost and Digital changed to 0x01, the pins must keep 0xA5 until a repeated
  // request is answered.
  box.DropNext = 0;
  Run(lab, box, 30);
  EXPECT_TRUE(box.Wire.endsWith("\x40")) << "no further request before the time-out";
  EXPECT_EQ(Values(*lab.Ports[1]), A5);

  box.ClearWire();
  clock.Advance(0.006); // ten byte times at 19200 baud are 5.7 ms
  // Bit 2 is set in 0xA5 and clear in 0x01, so pin 2 falling to 0 shows the repeat was answered;
  // pin 0 stays at 5 V because both values set bit 0.
  ASSERT_TRUE(RunUntil(lab, box, [&] { return lab.Ports[1]->Pins[2]->Value == 0.0L; }));
  EXPECT_EQ(box.Wire, QByteArray("\x40")) << "the request alone goes out again";
  EXPECT_EQ(lab.Ports[1]->Pins[0]->Value, 5.0L);
  clock.Advance(0.006); // the line stays quiet: no second answer
  // The first cycle already asked ':', so the next analogue request is '<', and it goes out only
  // after a further quiet time.
  ASSERT_TRUE(RunUntil(lab, box, [&] { return box.Wire.endsWith("<"); }));
}

TEST_F(CompuLab, AnAnswerThatComesLateIsTakenOnceAndNeverForTheNextQuestion) {
  CompuLabBox box(line);
  box.Digital = 0xA5;
  box.AnalogB = 255;
  // Both the first request and its repeat stay unanswered until released below.
  box.Hold = true;
  TCompuLab lab;
  SetComPort(lab, BoxCom);
  lab.SimStart();
  ASSERT_TRUE(RunUntil(lab, box, [&] { return box.Wire.endsWith("\x40"); }));
  clock.Advance(0.006);
  ASSERT_TRUE(RunUntil(lab, box, [&] { return box.Wire.endsWith("\x40\x40"); }));
  Release(lab, box, 1); // the answer to the first request, late
  ASSERT_TRUE(RunUntil(lab, box, [&] { return lab.Ports[1]->Pins[0]->Value == 5.0L; }));
  Run(lab, box, 5);
  Release(lab, box, 1); // the answer to the repeat
  Run(lab, box, 30);
  // The held second answer is 0xA5, which as an analogue value would read about 3.2 V (165 / 255 *
  // 5); AIB staying 0 shows it was dropped rather than taken as the reply to ':'.
  EXPECT_EQ(lab.Ports[2]->Pins[1]->Value, 0.0L) << "the repeat's answer is no analogue value";
  box.Hold = false;
  clock.Advance(0.006);
  // Once the box answers again and the quiet time has passed, AIB gets the real 255, that is 5 V.
  ASSERT_TRUE(RunUntil(lab, box, [&] { return lab.Ports[2]->Pins[1]->Value != 0.0L; }));
  EXPECT_EQ(lab.Ports[2]->Pins[1]->Value, 5.0L);
  EXPECT_EQ(Values(*lab.Ports[1]), A5);
}

// After a repeated request the line must fall quiet before the next one; a line
// that never does holds the interface no longer than the port's read time-out.
TEST_F(CompuLab, ALineThatNeverFallsQuietHoldsTheRequestsNoLongerThanTheReadTimeOut) {
  CompuLabBox box(line);
  box.Digital = 0xA5;
  box.AnalogB = 255;
  TCompuLab lab;
  SetComPort(lab, BoxCom);
  lab.SimStart();
  // The port object is read directly so that each noise byte is known to have arrived before the
  // step that should see it.
  TCate& comm = *GetComm(lab);
  ASSERT_TRUE(RunUntil(lab, box, [&] { return Values(*lab.Ports[1]) == A5; }));
  box.DropNext = 0; // the analogue reply is lost, so its request goes out again
  box.ClearWire();
  ASSERT_TRUE(RunUntil(lab, box, [&] { return box.Wire.endsWith(":"); }));
  clock.Advance(0.006);
  ASSERT_TRUE(RunUntil(lab, box, [&] { return lab.Ports[2]->Pins[1]->Value == 5.0L; }));
  // Noise from now on: a byte waits at every step, a millisecond apart.
  box.ClearWire();
  // 1100 steps a millisecond apart on the test clock span 1.1 s, and a new digital request must go
  // out within that span even though the line never falls quiet.
  for (int ms = 0; ms < 1100; ++ms) {
    line.Send("\x55");
    QElapsedTimer waited;
    waited.start();
    // This wait is on wall time, bounded at ten seconds, because the byte crosses a real
    // pseudo-terminal.
    while (comm.Received() == 0)
      ASSERT_LT(waited.elapsed(), 10'000);
    lab.MachEsJetzt();
    Answer(lab, box);
    clock.Advance(0.001);
  }
  EXPECT_TRUE(box.Wire.contains('\x40')) << "the inputs are asked for again within the read time-out";
  // Once the line is quiet, a full cycle reads every input.
  box.Digital = 0x5A;
  box.AnalogA = 51;
  box.AnalogB = 102;
  // The condition advances the clock itself, so the quiet times between requests can pass while it
  // is polled.
  ASSERT_TRUE(RunUntil(lab, box, [&] {
    clock.Advance(0.001);
    // 0x5A, AIA 51 as 1 V and AIB 102 as 2 V all differ from the values read before, so each must
    // have been read afresh.
    return GetMaskFromPins(*lab.Ports[1]) == 0x5A && lab.Ports[2]->Pins[0]->Value == 1.0L &&
           lab.Ports[2]->Pins[1]->Value == 2.0L;
  }));
  EXPECT_TRUE(box.Faults.isEmpty()) << box.Faults.join('\n').toStdString();
}

TEST_F(CompuLab, WithoutAComPortNothingIsSent) {
  CompuLabBox box(line);
  TCompuLab lab;
  lab.SimStart();
  Run(lab, box, 5);
  EXPECT_TRUE(box.Wire.isEmpty());
  // Description is filled only by Describe; without a COM port it names none ("keine").
  EXPECT_EQ(lab.Description, QStringList()); // not described yet
  lab.Describe();
  EXPECT_EQ(lab.Description, QStringList({"CompuLAB-Interface: keine"}));
}

TEST_F(CompuLab, GroupsPinsTextsAndRecords) {
  RegisterCompuLabDevices();
  struct Case {
    const char* cls;
    const char* prefix;
    int help, inputs;
    QStringList outputs;
  };
  const Case cases[] = {
      {"TCompuLab", "CLAB", 18705, 8, {"DI0", "DI1", "DI2", "DI3", "DI4", "DI5", "DI6", "DI7", "AIA", "AIB"}},
      {"TSios",
       "SIOS",
       18700,
       10,
       {"DI0", "DI1", "DI2", "DI3", "DI4", "DI5", "DI6", "DI7", "AIA", "AIB", "AIC", "AID"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    // The device is made by class name through CreateDevice, which relies on the registration call
    // above.
    auto hw = std::make_unique<TBTHardware>();
    hw->SetDevice(CreateDevice(QLatin1String(c.cls)));
    TIOInterface& device = *hw->Device();
    EXPECT_EQ(hw->DesignatorPrefix, QLatin1String(c.prefix));
    EXPECT_EQ(device.HelpContext, c.help);
    // SIOS has two more inputs than CompuLab because its analogue outputs AOA and AOB follow the
    // eight digital ones, so its input 8 is AOA.
    EXPECT_EQ(device.InputCount, c.inputs);
    QStringList outputs;
    for (int j = 0; j < hw->OutputCount; ++j)
      outputs << device.GetOutputShortName(j);
    EXPECT_EQ(outputs, c.outputs);
    ExpectRecordsHold(c.cls);
  }
  TSios sios;
  EXPECT_EQ(sios.GetInputShortName(8), "AOA");
  // The SIOS sensor inputs top out at 2.5 V, whereas the CompuLab analogue inputs keep an editable
  // range.
  EXPECT_EQ(sios.Ports[3]->Pins[2]->Maximum, 2.5L);
  EXPECT_TRUE(TCompuLab().Ports[2]->Pins[0]->RangeEditable);
}

TEST_F(CompuLab, TheDialogDescribesTheInterfaceInEitherLanguage) {
  struct Case {
    uint8_t language;
    bool sios;
    const char* memo;
  };
  const Case cases[] = {
      {0, false,
       "Das CompuLab-Interface wird\nüber eine COM-Schnittstelle\nangeschlossen und besitzt:\n\n- 8 digitale "
       "Ausgänge\n- 8 digitale Eingänge\n- 2 analoge Eingänge 0..5 V"},
      {1, false,
       "The CompuLab is connected\nto a COM port and is equipped\nwith:\n\n- 8 digital outputs\n- 8 digital "
       "inputs\n- 2 analogue inputs 0..5 V"},
      {0, true,
       "Das SIOS-Interface wird\nüber eine COM-Schnittstelle\nangeschlossen und besitzt:\n\n- 8 digitale "
       "Ausgänge\n- 8 digitale Eingänge\n- 2 analoge Ausgänge 0..5 V\n- 2 analoge Eingänge 0..5 V\n- 2 "
       "Sensor-Eingänge 0..2,5 V"},
      {1, true,
       "A SIOS-Interface is connected\nto a COM port and is equipped\nwith:\n\n- 8 digital outputs\n- 8 "
       "digitale "
       "inputs\n- 2 analogue outputs 0..5 V\n- 2 analogue inputs 0..5 V\n- 2 sensor inputs 0..2,5 V"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memo);
    const LanguageScope language(c.language);
    std::unique_ptr<TByteAskingInterface> device;
    if (c.sios)
      device = std::make_unique<TSios>();
    else
      device = std::make_unique<TCompuLab>();
    SetComPort(*device, 4);
    std::unique_ptr<QDialog> form(device->CreateDialog());
    // Dialog points at the form while getKonfigData and setKonfigData move the COM number into and
    // out of ComListe, whose index equals the COM number: 4 in, 6 out.
    device->Dialog = form.get();
    device->getKonfigData();
    auto& dialog = static_cast<TCLabDlg&>(*form);
    EXPECT_EQ(dialog.Memo1->toPlainText(), QString::fromUtf8(c.memo));
    EXPECT_EQ(dialog.ComListe->currentIndex(), 4);
    dialog.ComListe->setCurrentIndex(6);
    device->setKonfigData();
    EXPECT_EQ(device->ComNumber, 6);
    // form is declared after device, so it is destroyed first at the end of the iteration;
    // clearing Dialog here leaves the device with no pointer to a deleted dialog.
    device->Dialog = nullptr;
  }
}

TEST_F(CompuLab, RunsOnWhenTheBoxVanishes) {
  CompuLabBox box(line);
  box.Digital = 0xA5;
  TCompuLab lab;
  SetComPort(lab, BoxCom);
  lab.SimStart();
  // Pin 0 reaching 5 V shows that a reply from the box was taken.
  ExpectToOutliveTheBox(lab, box, [&] { return lab.Ports[1]->Pins[0]->Value == 5.0L; });
}
