// The Ravar USB I/O 24 II against a box on a pseudo-terminal: the configuration
// at start, outputs written per change, inputs asked in turn, and a reply lost.
#include "box_simulator.h"
#include "devices/usbio24.h"
#include "hardware/clabdlg.h"
#include "line_flood.h"
#include "stalled_line.h"

#include <QCheckBox>
#include <QPlainTextEdit>

namespace {

// Takes "!" + letter + value and answers 'a', 'b', 'c' with the value at that port.
class RavarBox final : public Box {
public:
  using Box::Box;
  uint8_t In[3] = {};
  QList<QByteArray> Commands; // "!A" + value, or the request letter

protected:
  void Receive(uint8_t byte) override {
    if (!command_.isEmpty() || byte == '!') {
      command_ += char(byte);
      if (command_.size() == 2 && (byte < 'A' || byte > 'C')) {
        Faults << QStringLiteral("no port %1").arg(byte);
        command_.clear();
      }
      if (command_.size() == 3) Commands << std::exchange(command_, QByteArray());
      return;
    }
    if (byte >= 'a' && byte <= 'c') {
      Commands << QByteArray(1, char(byte));
      Answer(QByteArray(1, char(In[byte - 'a'])));
      return;
    }
    Faults << QStringLiteral("unknown command %1").arg(byte);
  }

private:
  QByteArray command_;
};

class UsbIo24 : public BoxTest {
protected:
  // A and C inputs, B output, on the box line.
  static void MakeBOutput(TRavar_USB_IO24& device) {
    device.Ports[1]->Direction = false;
    RebuildPinList(device);
  }
};

QByteArray Command(const char* letters, int value) { return QByteArray(letters) + char(value); }

} // namespace

TEST_F(UsbIo24, ConfiguresAtStartWritesOncePerChangeAndReadsTheInputsInTurn) {
  RavarBox box(line);
  box.In[0] = 0x81;
  box.In[2] = 0x3C;
  TRavar_USB_IO24 device;
  MakeBOutput(device);
  ASSERT_EQ(device.InputCount, 8);
  SetComPort(device, BoxCom);
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    device.SimStart();
    box.Commands.clear();
    for (int i = 0; i < 8; ++i)
      device.SetValue(i, i == 2 ? 5.0L : 0.0L);
    ASSERT_TRUE(RunUntil(device, box, [&] { return box.Commands.size() >= 8; }));
    // Every output is written once after each start, even unchanged.
    EXPECT_EQ(box.Commands.mid(0, 8),
              (QList<QByteArray>{Command("!A", 0xFF), Command("!B", 0x00), Command("!C", 0xFF),
                                 Command("!B", 0x04), "a", "c", "a", "c"}));
    EXPECT_EQ(GetMaskFromPins(*device.Ports[0]), 0x81);
    EXPECT_EQ(GetMaskFromPins(*device.Ports[2]), 0x3C);
    device.SetValue(2, 0.0L);
    device.SetValue(7, 2.5L);
    box.Commands.clear();
    ASSERT_TRUE(RunUntil(device, box, [&] { return box.Commands.size() >= 6; }));
    EXPECT_EQ(box.Commands.count(Command("!B", 0x80)), 1);
    EXPECT_EQ(box.Commands.size() - 1, box.Commands.count("a") + box.Commands.count("c"));
    device.SimStop();
  }
  EXPECT_TRUE(box.Faults.isEmpty()) << box.Faults.join('\n').toStdString();
}

TEST_F(UsbIo24, TheLastOfTheWaitingBytesIsTheReply) {
  RavarBox box(line);
  box.In[0] = 0x11;
  box.ExtraNext = QByteArray("\x22", 1);
  TRavar_USB_IO24 device;
  SetComPort(device, BoxCom);
  device.SimStart();
  ASSERT_TRUE(RunUntil(device, box, [&] { return box.Commands.count("b") == 1; }));
  EXPECT_EQ(GetMaskFromPins(*device.Ports[0]), 0x22);
}

TEST_F(UsbIo24, ALostReplyIsAskedForAgainAndThePollingGoesOn) {
  RavarBox box(line);
  box.In[0] = 0x0F;
  box.In[1] = 0xF0;
  TRavar_USB_IO24 device;
  SetComPort(device, BoxCom);
  device.SimStart();
  box.DropNext = 0;
  Run(device, box, 30);
  EXPECT_EQ(box.Commands.mid(3), QList<QByteArray>{"a"}) << "nothing more before the time-out";
  clock.Advance(0.02); // ten byte times at 9600 baud are 10.4 ms
  ASSERT_TRUE(RunUntil(device, box, [&] { return GetMaskFromPins(*device.Ports[0]) == 0x0F; }));
  clock.Advance(0.02);
  ASSERT_TRUE(RunUntil(device, box, [&] { return GetMaskFromPins(*device.Ports[1]) == 0xF0; }));
  EXPECT_EQ(box.Commands.mid(3, 3), (QList<QByteArray>{"a", "a", "b"}));
  EXPECT_TRUE(box.Faults.isEmpty()) << box.Faults.join('\n').toStdString();
}

// A module that sends faster than the program reads holds no step: each takes
// no more than waited when it began. Once the flood ends, the inputs are polled as before.
TEST_F(UsbIo24, AFloodHoldsNoStepAndThePollingGoesOnAfterIt) {
  RavarBox box(line);
  box.In[0] = 0x0F;
  box.In[2] = 0xF0;
  TRavar_USB_IO24 device;
  SetComPort(device, BoxCom);
  device.SimStart();
  TCate& comm = *GetComm(device);
  // Before the request what waits is dropped; with the request out, it is the reply.
  for (const char* when : {"before the request", "after it"}) {
    SCOPED_TRACE(when);
    LineBacklog backlog(line.Master(), comm, '\x55');
    device.MachEsJetzt();
    EXPECT_LE(backlog.Taken(), backlog.Waiting()) << "of " << backlog.Written();
  }
  ASSERT_TRUE(RunUntil(device, box, [&] {
    clock.Advance(0.001);
    return GetMaskFromPins(*device.Ports[0]) == 0x0F && GetMaskFromPins(*device.Ports[2]) == 0xF0;
  }));
  EXPECT_TRUE(box.Faults.isEmpty()) << box.Faults.join('\n').toStdString();
}

// A USB adapter that takes no more bytes: the write that times out ends the
// step, told once; the steps after it don't wait, and the change that could
// not go out is written once the adapter takes bytes again.
TEST_F(UsbIo24, AStalledAdapterEndsTheStepAndTheChangeGoesOutLater) {
  RavarBox box(line);
  TRavar_USB_IO24 device;
  MakeBOutput(device);
  SetComPort(device, BoxCom);
  device.SimStart();
  ASSERT_TRUE(RunUntil(device, box, [&] { return box.Commands.size() >= 4; }));
  const auto comm = GetComm(device);
  auto stalled = std::make_unique<StalledLine>(ComDevicePath(BoxCom));
  QCoreApplication::processEvents();
  messages.clear();
  comm->WriteTimeout = 20;
  device.SetValue(0, 5.0L);
  device.MachEsJetzt();
  comm->WriteTimeout = 1000;
  QElapsedTimer timer;
  timer.start();
  for (int step = 0; step < 5; ++step) {
    device.SetValue(1, step % 2 ? 5.0L : 0.0L);
    device.MachEsJetzt();
  }
  EXPECT_LT(timer.elapsed(), 1000) << "a step waited on the stalled adapter again";
  QCoreApplication::processEvents();
  EXPECT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
  stalled.reset(); // the adapter takes bytes again
  box.Commands.clear();
  EXPECT_TRUE(RunUntil(device, box, [&] { return box.Commands.contains(Command("!B", 0x01)); }));
}

TEST_F(UsbIo24, WithoutAComPortNothingIsSent) {
  RavarBox box(line);
  TRavar_USB_IO24 device;
  device.SimStart();
  Run(device, box, 5);
  EXPECT_TRUE(box.Wire.isEmpty());
}

TEST_F(UsbIo24, PinsRecordsAndTheDialogThatChoosesTheOutputs) {
  RegisterUsbIo24Devices();
  TRavar_USB_IO24 device;
  EXPECT_EQ(device.InputCount, 0);
  EXPECT_EQ(device.GetOutputShortName(0), "A0");
  EXPECT_EQ(device.GetOutputName(23), "Port C; Bit 7");
  EXPECT_EQ(device.Ports[1]->Name, "Port B");
  EXPECT_EQ(device.HelpContext, 18830);
  EXPECT_TRUE(HardwareClassByName(QStringLiteral("TRavar_USB_IO24")).isEmpty())
      << "known by its class name only";
  ExpectRecordsHold("TRavar_USB_IO24",
                    [](TSerialInterface& d) { MakeBOutput(static_cast<TRavar_USB_IO24&>(d)); });

  for (const uint8_t language : {0, 1}) {
    const LanguageScope scope(language);
    SetComPort(device, 3);
    std::unique_ptr<QDialog> form(device.CreateDialog());
    device.Dialog = form.get();
    device.getKonfigData();
    auto& dialog = static_cast<TCLabDlg&>(*form);
    const QCheckBox* boxes[] = {dialog.cb_AD0bis3, dialog.cb_AD4bis7, dialog.cb_PortC};
    for (int i = 0; i < 3; ++i) {
      const QString letter(QLatin1Char(char('A' + i)));
      EXPECT_EQ(boxes[i]->text(), language == 0 ? QStringLiteral("Port %1 als Ausgang").arg(letter)
                                                : QStringLiteral("Use Port %1 for output").arg(letter));
      EXPECT_TRUE(boxes[i]->isVisibleTo(&dialog));
      EXPECT_EQ(boxes[i]->isChecked(), language == 1 && i == 2) << "C made an output before";
    }
    EXPECT_FALSE(dialog.cb_0->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.Memo1->toPlainText(), "Ravar");
    EXPECT_EQ(dialog.ComListe->currentIndex(), 3);
    dialog.cb_PortC->setChecked(language == 0);
    device.setKonfigData();
    device.Dialog = nullptr;
    EXPECT_EQ(device.InputCount, language == 0 ? 8 : 0);
    EXPECT_EQ(device.GetInputShortName(0), language == 0 ? "C0" : "Pin nicht vorhanden!");
  }
}

TEST_F(UsbIo24, RunsOnWhenTheBoxVanishes) {
  RavarBox box(line);
  box.In[2] = 0x42;
  TRavar_USB_IO24 device;
  SetComPort(device, BoxCom);
  device.SimStart();
  ExpectToOutliveTheBox(device, box, [&] { return GetMaskFromPins(*device.Ports[2]) == 0x42; });
}
