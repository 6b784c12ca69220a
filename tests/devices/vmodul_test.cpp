// The VModul boards on a pseudo-terminal whose modem lines a model of the
// board plays: relays shifted on change only, inputs and A/D channels read at
// the boards' pace, and a port that goes away mid-transfer.
#include "../hardware/hardware_fixture.h"
#include "devices/kolterusb.h"
#include "devices/vmodul.h"
#include "hardware/clabdlg.h"
#include "platform/stream.h"
#include "shift_models.h"
#include "stalled_line.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class VModulLines : public ShiftTest {
protected:
  // Unlike the loops below, which set Address and then call SimStart, this also calls
  // AddressChanged between the two. The port defaults to ShiftCom.
  template <class T> std::unique_ptr<T> Started(int com = ShiftCom) {
    auto device = std::make_unique<T>();
    device->Address = uint16_t(com);
    device->AddressChanged();
    device->SimStart();
    return device;
  }
};

// One board kind. The loops below run each test over all three entries in Boards.
struct BoardCase {
  const char* name;
  std::function<std::unique_ptr<TVModul>()> make;
  bool chars; // clocked by 0x00 characters
  int period; // ms between input reads
};

const BoardCase Boards[] = {
    {"RS232", [] { return std::make_unique<TVModul>(); }, false, 11},
    {"USB", [] { return std::make_unique<TVModulUSB>(); }, true, 16},
    {"USB-PROTO", [] { return std::make_unique<TxcomUSB>(); }, true, 16},
};

// Bit i of the mask sets pin i to 5 or 0, so 0x8421 turns on pins 0, 5, 10 and 15.
void SetMask(TIOPort& group, uint16_t mask) {
  for (int i = 0; i < 16; ++i)
    group.Pins[i]->Value = (mask >> i) & 1 ? 5.0L : 0.0L;
}

} // namespace

TEST_F(VModulLines, RelaysAreShiftedOnlyWhenTheMaskChangesAndAFirstMaskOfOneIsTakenAsSent) {
  for (const BoardCase& c : Boards) {
    SCOPED_TRACE(c.name);
    // Boards clocked by 0x00 characters also hand the model the pty; the RS232 board works on the
    // modem lines alone.
    ShiftRegisterModel board(slot, c.chars ? &pty : nullptr);
    auto device = c.make();
    device->Address = ShiftCom;
    device->SimStart();
    ASSERT_TRUE(device->Handle->IsOpen());
    TIOPort& relays = *device->Ports[0];
    // Clear drops whatever the start shifted out, so Words holds only what the steps below send.
    board.Clear();

    SetMask(relays, 1);
    // The device starts out assuming R1 alone is on, so a first mask of 1 shifts nothing.
    EXPECT_EQ(ChangesDuring([&] { relays.MachEsJetzt(); }), 0u) << "only R1 on, as the start assumes";
    SetMask(relays, 0x8421);
    relays.MachEsJetzt();
    SetMask(relays, 1);
    relays.MachEsJetzt();
    EXPECT_EQ(ChangesDuring([&] { relays.MachEsJetzt(); }), 0u) << "an unchanged mask";
    // Each frame is a word with its bit count. The two changes give 16-bit frames of 0x8421 and
    // then 1, and the repeated 1 adds none.
    EXPECT_EQ(board.Words(), (std::vector<ShiftRegisterModel::Frame>{{0x8421, 16}, {1, 16}}));
    device->SimStop();
  }
}

TEST_F(VModulLines, InputsAreReadAtTheBoardsPaceAndNotMoreOften) {
  for (const BoardCase& c : Boards) {
    SCOPED_TRACE(c.name);
    ShiftRegisterModel board(slot, c.chars ? &pty : nullptr);
    board.Reply = [] { return uint16_t(0xA5C3); };
    auto device = c.make();
    device->Address = ShiftCom;
    device->SimStart();
    TIOPort& inputs = *device->Ports[1];
    board.Clear();

    inputs.MachEsJetzt();
    // The first call after the start reads at once. 0xA5C3 has bit 0 set, so pin 0 is at 5.
    EXPECT_EQ(board.Loads, 1);
    EXPECT_EQ(GetMaskFromPins(inputs), 0xA5C3);
    EXPECT_EQ(inputs.Pins[0]->Value, 5.0L);
    board.Reply = [] { return uint16_t(0x0F0F); };
    // This call comes right after the read, so it must not read again.
    inputs.MachEsJetzt();
    // Advance takes seconds. Stopping 1.5 ms short of the period (9.5 ms for RS232, 14.5 ms for
    // USB) gives no read; the 1.5 ms after it completes the period and brings the second read.
    clock.Advance((c.period - 1.5) / 1000.0);
    inputs.MachEsJetzt();
    EXPECT_EQ(board.Loads, 1) << "read again before " << c.period << " ms";
    clock.Advance(0.0015);
    inputs.MachEsJetzt();
    EXPECT_EQ(board.Loads, 2);
    EXPECT_EQ(GetMaskFromPins(inputs), 0x0F0F);
    EXPECT_TRUE(board.Words().empty()) << "reading shifts nothing in";
    device->SimStop();
  }
}

TEST_F(VModulLines, WithoutAPortNothingTouchesALine) {
  for (const BoardCase& c : Boards) {
    SCOPED_TRACE(c.name);
    // Port 9 is mapped to a path that does not exist, so its case is a chosen port that fails to
    // open.
    SetComDevicePath(9, QStringLiteral("/nonexistent/ttyKestra"));
    for (const int com : {0, 9}) { // none chosen; chosen but not there
      auto device = c.make();
      device->Address = uint16_t(com);
      device->SimStart();
      const int64_t start = clock.now;
      // A changed relay mask and a step are both given, and neither may move a line.
      const size_t changes = ChangesDuring([&] {
        SetMask(*device->Ports[0], 0x1234);
        device->MachEsJetzt();
        device->MachEsJetzt();
      });
      EXPECT_EQ(changes, 0u);
      // The bound on clock.now catches a step that waited on the absent port.
      EXPECT_LT(clock.now - start, 10000) << "a step waited a millisecond without a port";
      EXPECT_EQ(lines.StatusReads, 0);
      device->Describe();
      // Only the chosen port that failed to open is described with the phrase the test looks for;
      // with no port chosen, the phrase is absent.
      EXPECT_EQ(device->Description.join(QString()).contains(QStringLiteral("nicht geöffnet")), com != 0);
      device->SimStop();
    }
    // The mapping of port 9 is undone so it does not carry into the next board.
    SetComDevicePath(9, QString());
  }
}

TEST_F(VModulLines, AnADChannelIsRequestedAndReadInTwoTurns) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TVModulAD>()> make;
    // invertedCts makes the model give a one with CTS clear, and answers set to false keeps the
    // board silent.
    bool chars, invertedCts, answers;
    uint16_t expected; // raw of channel 0 and 1 when the board answers 1000 + channel
  };
  const Case cases[] = {
      {"RS232", [] { return std::make_unique<TVModulAD>(); }, false, false, true, 1000},
      {"USB: a one reads with CTS clear", [] { return std::make_unique<TVModulADUSB>(); }, true, true, true,
       1000},
      {"RS232, silent board: zeros", [] { return std::make_unique<TVModulAD>(); }, false, false, false, 0},
      {"USB, silent board: ones", [] { return std::make_unique<TVModulADUSB>(); }, true, false, false, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShiftRegisterModel board(slot, c.chars ? &pty : nullptr);
    board.InvertCts = c.invertedCts;
    board.Answers = c.answers;
    // The reply follows the last request: channel 0 is asked with word 1 and answers 1000, and
    // channel 1 is asked with word 2 and answers 1001.
    board.Reply = [&board] { return uint16_t(1000 + board.LastFrame().Word - 1); };
    auto device = c.make();
    device->Address = ShiftCom;
    device->SimStart();
    board.Clear();
    TIOPort& analog = *device->Ports[0];
    // Each turn advances 11.5 ms. Over four turns, channel 0 is asked and read, then channel 1,
    // which gives two 8-bit frames and two loads.
    for (int turn = 0; turn < 4; ++turn) {
      clock.Advance(0.0115);
      device->MachEsJetzt();
    }
    device->MachEsJetzt(); // within 10 ms: nothing
    EXPECT_EQ(board.Words(), (std::vector<ShiftRegisterModel::Frame>{{1, 8}, {2, 8}}));
    EXPECT_EQ(board.Loads, 2);
    // A silent RS232 board leaves 0 in both channels and a silent USB board leaves 65535. Only a
    // board that answers gives channel 1 one more than channel 0.
    EXPECT_EQ(analog.Pins[0]->GetRaw(), c.expected);
    EXPECT_EQ(analog.Pins[1]->GetRaw(), c.answers ? c.expected + 1 : c.expected);
    device->SimStop();
  }
}

TEST_F(VModulLines, APortThatVanishesEndsTheTransferAndTheRunGoesOn) {
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "inputs" : "relays");
    // No pty is given here, because only the RS232 TVModul is started.
    ShiftRegisterModel board(slot);
    board.Reply = [] { return uint16_t(0xFFFF); };
    auto device = Started<TVModul>();
    TIOPort& relays = *device->Ports[0];
    TIOPort& inputs = *device->Ports[1];
    // Returns how far the test clock moved during one step of the given group.
    const auto timed = [&](TIOPort& group) {
      const int64_t start = clock.now;
      group.MachEsJetzt();
      return clock.now - start;
    };
    SetMask(relays, reading ? 1 : 0xFFFF);
    // full is the clock time of a whole transfer: either a read of the inputs, or shifting 0xFFFF
    // into relays the start assumed to be at 1.
    const int64_t full = timed(reading ? inputs : relays);
    // The inputs are cleared and a second passes before the next step. The relays stay at 1,
    // unchanged, when reading, and change to 0 otherwise.
    SetPinsFromMask(inputs, 0);
    clock.Advance(1.0);
    SetMask(relays, reading ? 1 : 0);
    QCoreApplication::processEvents();
    // Earlier messages are dropped so only the ones about the lost port are counted.
    messages.clear();
    // The transfer is let begin, and the port then goes away partway through.
    VanishAfter(lines, 6);
    // The step must end well before a whole transfer would, which shows it stopped once the port
    // was gone.
    EXPECT_LT(timed(*device), full / 2) << "the step went on waiting on a closed port";
    EXPECT_FALSE(device->Handle->IsOpen());
    EXPECT_EQ(GetMaskFromPins(inputs), 0) << "nothing set from a broken read";
    // With the port closed, a changed mask and a due read move no line.
    EXPECT_EQ(ChangesDuring([&] {
                SetMask(relays, 0x00FF);
                clock.Advance(1.0);
                device->MachEsJetzt();
              }),
              0u);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.size(), 1) << "the lost port is told once";
    device->Describe();
    EXPECT_TRUE(device->Description.join(QString()).contains(QStringLiteral("nicht geöffnet")));
    device->SimStop();
    // With lines.Error back at 0, the next SimStart opens the port again.
    lines.Error = 0;
    device->SimStart();
    EXPECT_TRUE(device->Handle->IsOpen()) << "the next start opens the port again";
    device->SimStop();
  }
}

// A USB adapter that takes no more characters: the first clock character that
// times out ends the transfer, told once; the steps after it don't wait, and
// the relays get their mask once the adapter takes characters again.
TEST_F(VModulLines, AStalledAdapterEndsTheTransferAndTheMaskGoesOutLater) {
  auto device = Started<TVModulUSB>();
  ASSERT_TRUE(device->Handle->IsOpen());
  TIOPort& relays = *device->Ports[0];
  {
    ShiftRegisterModel deaf(slot); // sees the lines only: nothing reaches the board
    // The port's path gets a line that takes no characters.
    StalledLine stalled(ComDevicePath(ShiftCom));
    QCoreApplication::processEvents();
    messages.clear();
    // A 20 ms write timeout makes the first stalled clock character give up quickly. Fewer than
    // six line changes shows the transfer stopped there.
    device->Handle->WriteTimeout = 20;
    SetMask(relays, 0x00FF);
    EXPECT_LT(ChangesDuring([&] { relays.MachEsJetzt(); }), 6u) << "the transfer went on past its clock";
    // With the timeout back at 1000 ms, any step that wrote to the stalled adapter would take a
    // second. QElapsedTimer measures real time here, not the test clock.
    device->Handle->WriteTimeout = 1000;
    QElapsedTimer timer;
    timer.start();
    for (int step = 0; step < 5; ++step)
      device->MachEsJetzt();
    EXPECT_LT(timer.elapsed(), 1000) << "a step waited on the stalled adapter again";
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    // Unlike a port that vanishes, a stall leaves the port open.
    EXPECT_TRUE(device->Handle->IsOpen());
  }
  // Once the stalled line and the deaf model are gone, a model with the pty sees the step send the
  // mask that was held back.
  ShiftRegisterModel board(slot, &pty);
  relays.MachEsJetzt();
  EXPECT_EQ(board.Words(), (std::vector<ShiftRegisterModel::Frame>{{0x00FF, 16}}));
  device->SimStop();
}

TEST_F(VModulLines, TheADRangeTravelsWithTheRecordAndScalesEveryChannel) {
  struct Case {
    int range;
    Extended minimum, maximum;
  };
  // Range index and the span every channel's pins take for it.
  const Case cases[] = {{0, -10.0L, 10.0L}, {1, 0.0L, 10.0L}, {2, -5.0L, 5.0L},
                        {3, 0.0L, 5.0L},    {4, 0.0L, 2.5L},  {5, 0.0L, 25.0L}};
  for (const Case& c : cases) {
    TVModulAD device;
    device.ChooseRange(c.range);
    TMemoryStream stream;
    TWriter writer(stream);
    // The range goes out with the record and is read into a fresh device, so the new pins get
    // their span from the record alone.
    device.SaveToStream(writer);
    TVModulAD reopened;
    TMemoryStream in(stream.Data());
    TReader reader(in);
    reopened.LoadFromStream(reader);
    EXPECT_EQ(reopened.Range, c.range);
    for (const auto& pin : reopened.Ports[0]->Pins) {
      EXPECT_EQ(pin->Minimum, c.minimum);
      EXPECT_EQ(pin->Maximum, c.maximum);
      // RawMaximum stays 65535 for every range; only the span scales.
      EXPECT_EQ(pin->RawMaximum, 65535);
    }
  }
}

TEST_F(VModulLines, TheADDialogTakesPortAndRangeAndCancelRestoresTheRange) {
  RegisterHardwareForTests();
  RegisterShiftModuleDevices();
  struct Case {
    uint8_t language;
    const char *none, *group, *lastRange, *options;
  };
  const Case cases[] = {{0, "KEIN", "AD-Bereich (Jumper!)", "0...25 mA (Shunt)", "erweitert >>>"},
                        {1, "None", "A/D-Range (Jumper!)", "0...25 mA (Shunt)", "&Pin information"}};
  for (const Case& c : cases) {
    LanguageScope language(c.language);
    TBTHardware hw(QStringLiteral("TBTVModulAD"));
    auto& device = static_cast<TVModulAD&>(*hw.Device());
    // The handler stands in for showing the dialog. It checks the labels, picks port 20 and range
    // 4, and returns Accepted as if OK were pressed; the old handler is kept to be put back.
    const TShowModalFn saved = SetShowModalHandler([&](QDialog& dialog) {
      auto& form = static_cast<TVModulAD_Dlg&>(dialog);
      EXPECT_EQ(form.FeldTitel->title(), QStringLiteral("COM-Port"));
      EXPECT_EQ(form.ComListe->itemText(0), QLatin1String(c.none));
      // The 21 entries are the none entry at 0 and ports 1 to 20, so index 20 chooses port 20.
      EXPECT_EQ(form.ComListe->count(), 21);
      EXPECT_EQ(form.GroupBox1->title(), QLatin1String(c.group));
      EXPECT_EQ(form.Spannungscombo->itemText(5), QLatin1String(c.lastRange));
      EXPECT_EQ(form.OptionsBtn->text(), QLatin1String(c.options));
      form.ComListe->setCurrentIndex(20);
      form.Spannungscombo->setCurrentIndex(4);
      // Range 4 spans 0 to 2.5, and the pins take it while the dialog is still open.
      EXPECT_EQ(device.Ports[0]->Pins[7]->Maximum, 2.5L) << "the range takes effect at once";
      return int(QDialog::Accepted);
    });
    hw.EditProperties();
    EXPECT_EQ(device.Address, 20);
    EXPECT_EQ(device.Range, 4);
    // Choosing range 2 and then cancelling must leave range 4 with its 0 to 2.5 span, not the -5
    // to 5 of range 2.
    SetShowModalHandler([&](QDialog& dialog) {
      static_cast<TVModulAD_Dlg&>(dialog).Spannungscombo->setCurrentIndex(2);
      return int(QDialog::Rejected);
    });
    hw.EditProperties();
    SetShowModalHandler(saved);
    EXPECT_EQ(device.Range, 4);
    EXPECT_EQ(device.Ports[0]->Pins[7]->Minimum, 0.0L);
    EXPECT_EQ(device.Ports[0]->Pins[7]->Maximum, 2.5L);
  }
}

TEST_F(VModulLines, TheIODialogDescribesTheBoardInEitherLanguage) {
  RegisterHardwareForTests();
  RegisterShiftModuleDevices();
  struct Case {
    const char* type;
    uint8_t language;
    const char* memo;
  };
  const Case cases[] = {
      {"TBTVModul", 0,
       "Das Kolter-VModul-I/O wird \nan einen COM-Port angeschlossen.\nDas VModul-I/O enthält:\n"
       " - 16 Relaisausgänge\n - 16 Opto-Eingänge"},
      {"TBTVModul", 1,
       "The Kolter-VModul-I/O is \nconnected to a COM port\nand is equipped with:\n - 16 relay outputs\n"
       " - 16 digital inputs"},
      {"TBTxcomUSB", 0,
       "Das Kolter USB-PROTO wird \nan einem USB-COM-Port betrieben.\nDas Kolter USB-PROTO enthält:\n\n"
       " - 16 TTL-Ausgänge\n - 16 TTL-Eingänge"},
      {"TBTxcomUSB", 1,
       "The Kolter USB-PROTO is \nconnected to a USB-COM port\nand is equipped with:\n\n - 16 TTL outputs\n"
       " - 16 TTL inputs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    LanguageScope language(c.language);
    ShiftRegisterModel board(slot, &pty);
    TBTHardware hw(QLatin1String(c.type));
    QString memo;
    const TShowModalFn saved = SetShowModalHandler([&](QDialog& dialog) {
      auto& form = static_cast<TCLabDlg&>(dialog);
      // The memo text is copied out while the dialog exists and is compared after it has closed.
      memo = form.Memo1->toPlainText();
      EXPECT_EQ(form.windowTitle(), hw.Device()->Name);
      // The ComListe index equals the port number, so index ShiftCom chooses ShiftCom.
      form.ComListe->setCurrentIndex(ShiftCom);
      return int(QDialog::Accepted);
    });
    hw.EditProperties();
    SetShowModalHandler(saved);
    EXPECT_EQ(memo, QString::fromUtf8(c.memo));
    EXPECT_EQ(hw.Device()->Address, ShiftCom);
    // After OK the port is reopened on the chosen address and closed again, so the handle ends
    // closed.
    EXPECT_FALSE(static_cast<TVModul&>(*hw.Device()).Handle->IsOpen()) << "reopened and closed again";
  }
  // The highest entry, 20, is mapped to a missing path. OK must leave the address at 20 even
  // though that port cannot open.
  TBTHardware hw(QStringLiteral("TBTVModul"));
  hw.Device()->Address = 20;
  const TShowModalFn saved = SetShowModalHandler([](QDialog&) { return int(QDialog::Accepted); });
  SetComDevicePath(20, QStringLiteral("/nonexistent/ttyKestra"));
  hw.EditProperties();
  SetComDevicePath(20, QString());
  SetShowModalHandler(saved);
  EXPECT_EQ(hw.Device()->Address, 20) << "OK keeps the highest port";
}
