// The USB multimeter: report assembly and frame decoding on a fake HID
// backend, the device's record, dialog and runs.
#include "../hardware/hardware_fixture.h"
#include "core/sprachen.h"
#include "devices/hiddmm.h"
#include "devices/hiddmmdlg.h"
#include "fake_hid.h"
#include "meter_fixture.h"
#include "platform/stream.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The first of the two entries matching vendor 0x0925 and product 0x1234, which is the one
// Component's instance 1 selects.
const QString MeterPath = QStringLiteral("/dev/hidraw1");

// Time stands still: an enabled poll never ticks by itself; the test ticks it.
class StillClock final : public TMMTimeSource {
public:
  // Becomes the global time source for its lifetime and unregisters on destruction.
  StillClock() { SetMMTimeSource(this); }
  ~StillClock() override { SetMMTimeSource(nullptr); }
  // Time never moves, so no deadline is ever reached.
  TimePoint Now() override { return {}; }
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, TimePoint,
                 const std::function<bool()>& stopped) override {
    // Ignores the deadline and blocks until woken with stopped true. An enabled poll therefore
    // waits until it is stopped.
    wake.wait(lock, stopped);
    return true;
  }
};

// One display of a frame: sign, four digits as nibbles, decimal-point bits p and q.
struct Readout {
  bool negative = false;
  uint16_t digits = 0;
  bool p = false, q = false;
};

// The two reports of a frame, each with its report number first.
QList<QByteArray> Frame(uint8_t code, Readout d1, Readout d2 = {}, Readout d3 = {}) {
  QByteArray f(18, '\0');
  const auto set = [&f](int bit) { f[(bit - 1) / 8] = char(f[(bit - 1) / 8] | 0x80 >> (bit - 1) % 8); };
  const struct {
    Readout d;
    int sign, digitByte, p, q;
  } layout[] = {{d1, 16, 4, 14, 15}, {d2, 48, 8, 46, 47}, {d3, 88, 13, 86, 87}};
  for (const auto& l : layout) {
    if (l.d.negative) set(l.sign);
    if (l.d.p) set(l.p);
    if (l.d.q) set(l.q);
    f[l.digitByte - 1] = char(l.d.digits >> 8);
    f[l.digitByte] = char(l.d.digits & 0xFF);
  }
  f[6] = char(code);
  f[17] = char(0xFA);
  return {f.left(9), f.mid(9)};
}

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

class HidMeter : public ApplicationTest {
protected:
  // Registers the component types so CreateHardware finds "TBTUSBDMM". Two of the present entries
  // match the wanted vendor and product, so the instance decides between hidraw1 and hidraw2.
  // Message boxes are captured and answered with 1, and the earlier handler is restored by the
  // destructor.
  HidMeter() {
    RegisterHardwareForTests();
    RegisterHIDMeterDevices();
    hid.present = {HidEntry(0x046D, 0xC077, "/dev/hidraw0"), HidEntry(0x0925, 0x1234, "/dev/hidraw1"),
                   HidEntry(0x0925, 0x1234, "/dev/hidraw2")};
    saved_ = SetMessageDlgHandler([this](const TMessageRequest& request) {
      messages << request.Text;
      return 1;
    });
  }
  ~HidMeter() override {
    SetMessageDlgHandler(saved_);
    SetShowModalHandler({});
  }
  // A meter reading the fake device, not polling: the test ticks it.
  void Attach(THIDMultimeter& meter) {
    // The fixture owns the handle, and the meter gets only a raw pointer. The handle lives as long
    // as the test.
    handle_ = hid.Open(MeterPath);
    meter.SetHandle(handle_.get());
  }
  // Feeds the reports and ticks once per report.
  void Tick(THIDMultimeter& meter, const QList<QByteArray>& reports) {
    // One tick per report, since each tick reads one report.
    hid.Queue(MeterPath, reports);
    for (int i = 0; i < reports.size(); ++i)
      meter.TimerTick();
  }
  static TBTHardware& HardwareOn(TPlatine& board) {
    for (const auto& object : board.Objects)
      if (auto* hw = dynamic_cast<TBTHardware*>(object.get())) return *hw;
    // Reaching this line means the board holds no TBTHardware.
    throw std::runtime_error("no hardware component on the board");
  }
  static std::vector<double> Channels(const THIDMultimeter& meter) {
    // Channels 1 to 3 are the displays; channel 4 is 5.0 in the overrange case below.
    return {meter.GetValue(1), meter.GetValue(2), meter.GetValue(3), meter.GetValue(4)};
  }
  // A hardware component whose device wants the first M-3890D.
  static std::unique_ptr<TBTHardware> Component() {
    auto hw = CreateHardware(QStringLiteral("TBTUSBDMM"));
    auto& device = static_cast<THID_DMM&>(*hw->Device());
    device.Wanted.VendorID = 0x0925;
    device.Wanted.ProductID = 0x1234;
    // Instance 1 picks the first matching entry, MeterPath.
    device.Wanted.Instance = 1;
    return hw;
  }

  FakeHid hid;
  QStringList messages;

private:
  std::unique_ptr<THidDevice> handle_;
  TMessageDlgFn saved_;
};

} // namespace

TEST_F(HidMeter, FramesGiveTheThreeDisplaysInBaseUnits) {
  // -1.234 V, a blank second display, 12.34 V: written out by hand once, and in
  // the eight-byte form hidraw gives for a device without report numbers.
  const QList<QByteArray> literal = {Hex("000700123400010000"), Hex("0004001234000000FA")};
  // The same bytes without the leading report number; both forms must decode the same way.
  const QList<QByteArray> unnumbered = {Hex("0700123400010000"), Hex("04001234000000FA")};
  for (const auto& reports : {literal, unnumbered}) {
    TMetexHID meter;
    Attach(meter);
    Tick(meter, reports);
    EXPECT_EQ(Channels(meter), (std::vector<double>{-1.234, 0.0, 12.34, 0.0}));
    EXPECT_TRUE(meter.Connected());
  }

  const struct {
    uint8_t code;
    Readout d1, d2, d3;
    std::vector<double> channels;
  } cases[] = {
      {0x00, {false, 0x1234, false, true}, {}, {true, 0x0500}, {0.1234, 0.0, -0.5, 0.0}},  // mV
      {0x22, {false, 0x0123, true, false}, {}, {}, {1.23e6, 0.0, 0.0, 0.0}},               // MOhm
      {0x91, {false, 0x1000}, {false, 0x0250, true}, {false, 0x0005}, {1e9, 2.5e6, 5, 0}}, // MHz, MHz, V
      {0x60, {false, 0x0042}, {false, 0x0007}, {false, 0x0001}, {42e-6, 7e-6, 1e3, 0.0}},  // uA, uA, kHz
      {0xE3, {true, 0x0215, false, true}, {false, 0x0700}, {false, 0x0980}, {-21.5, 700, 980, 0}}, // °C °C °F
      {0xF6, {false, 0x0012}, {false, 0x0030}, {false, 0x0001}, {12, 30, 1e3, 0.0}}, // V, db, kHz
      {0x7F, {false, 0x0033}, {false, 0x0044}, {false, 0x0055}, {33, 44, 55, 0.0}},  // no unit
      {0x01, {false, 0xF000}, {false, 0x0011}, {false, 0x0022}, {0.0, 11, 22, 5.0}}, // overrange
  };
  for (const auto& c : cases) {
    TMetexHID meter;
    Attach(meter);
    Tick(meter, Frame(c.code, c.d1, c.d2, c.d3));
    const std::vector<double> got = Channels(meter);
    // DOUBLE_EQ allows rounding, since the values come from scaling digits by powers of ten.
    for (size_t i = 0; i < 4; ++i)
      EXPECT_DOUBLE_EQ(got[i], c.channels[i]) << "code " << int(c.code) << " channel " << i + 1;
  }
}

TEST_F(HidMeter, ReportsWithoutEndMarkWaitAndTheThirdEmptiesTheBuffer) {
  StillClock still;
  TMetexHID meter;
  Attach(meter);
  const QList<QByteArray> frame = Frame(0x01, {false, 0x0001}, {false, 0x0002}, {false, 0x0003});
  // Its ninth byte is 0, not 0xFA.
  const QByteArray open = frame[0]; // its ninth byte is no end mark
  Tick(meter, {open});
  EXPECT_EQ(meter.Buffer(), open);
  Tick(meter, {open});
  // Two open reports are kept side by side, 9 bytes each.
  EXPECT_EQ(meter.Buffer().size(), 18);
  Tick(meter, {open});
  EXPECT_TRUE(meter.Buffer().isEmpty()) << "the third report without an end mark";
  // The second half alone arrives with an empty buffer, so it sets nothing and the meter does not
  // count as connected.
  Tick(meter, {frame[1]});
  EXPECT_TRUE(meter.Buffer().isEmpty());
  EXPECT_EQ(meter.GetValue(1), 0.0) << "half a frame sets nothing";
  EXPECT_FALSE(meter.Connected());
  Tick(meter, frame);
  EXPECT_TRUE(meter.Buffer().isEmpty());
  EXPECT_EQ(Channels(meter), (std::vector<double>{1, 2, 3, 0}));
}

// Reports that lose bytes, fail or carry digits no display shows never set a
// channel; the next whole frame reads as ever.
TEST_F(HidMeter, BrokenReportsSetNoChannel) {
  const QList<QByteArray> known = Frame(0x01, {false, 0x0001}, {false, 0x0002}, {false, 0x0003});
  const QList<QByteArray> other = Frame(0x01, {false, 0x0009}, {false, 0x0008}, {false, 0x0007});
  const struct {
    const char* what;
    QList<QByteArray> reports;
  } cases[] = {
      {"truncated second report", {other[0], other[1].left(5)}},
      {"truncated first report", {other[0].left(3), other[1]}},
      {"a torn report between the halves of two frames", {known[0], other[1].left(4), other[1]}},
      {"empty report", {QByteArray(), other[1]}},
      {"end mark alone", {QByteArray(8, '\0') + char(0xFA)}},
      {"digits no display shows",
       Frame(0x01, {false, 0x12AB}, {false, 0xC000, true}, {false, 0x0DE0, false, true})},
      {"random bytes",
       {Hex("5a17e3c2991b0f6ad2"), Hex("47c0ffee00badc0d"), Hex("fa"), Hex("00112233445566778899aabbcc")}},
  };
  for (const auto& c : cases) {
    TMetexHID meter;
    Attach(meter);
    // A known frame is read first, so anything a broken report set would show as a change.
    Tick(meter, known);
    Tick(meter, c.reports);
    EXPECT_EQ(Channels(meter), (std::vector<double>{1, 2, 3, 0})) << c.what;
    // Whatever remains in the buffer never exceeds one frame.
    EXPECT_LE(meter.Buffer().size(), 18) << c.what;
    // What the bytes left in the buffer cost at most one more frame.
    Tick(meter, other);
    // Two full frames: leftover bytes may spoil the first one, but the second must decode.
    Tick(meter, other);
    EXPECT_EQ(Channels(meter), (std::vector<double>{9, 8, 7, 0})) << c.what;
  }
  // A failed read between two halves: the halves are not joined.
  TMetexHID meter;
  Attach(meter);
  Tick(meter, {known[0]});
  // Marks the line gone, so the next read fails.
  hid.With(MeterPath, [](FakeHid::Line& line) { line.gone = true; });
  meter.TimerTick();
  hid.With(MeterPath, [](FakeHid::Line& line) { line.gone = false; });
  Tick(meter, {other[1]});
  // Nothing was ever read, because known[0] and other[1] are not joined across the failed read.
  EXPECT_EQ(Channels(meter), (std::vector<double>{0, 0, 0, 0}));
}

TEST_F(HidMeter, ARunWithoutDeviceReadsNothingAndShowsTheError) {
  StillClock still;
  hid.present.clear();
  auto hw = Component();
  auto& device = static_cast<THID_DMM&>(*hw->Device());
  hw->Reset();
  EXPECT_TRUE(hid.opened.isEmpty());
  EXPECT_EQ(device.Meter().Handle(), nullptr);
  EXPECT_TRUE(device.Meter().Polling());
  device.Meter().TimerTick();
  hw->Calculate();
  // Five outputs, with Outputs[0] named ERR. With no device, ERR reads 5.0 and every channel 0.
  const int n = hw->OutputCount;
  ASSERT_EQ(n, 5);
  EXPECT_EQ(hw->Outputs[0].Name, QStringLiteral("ERR"));
  EXPECT_EQ(hw->OutputCells[0], 5.0L);
  for (int j = 1; j < n; ++j)
    EXPECT_EQ(hw->OutputCells[size_t(j)], 0.0L) << j;
  hw->SimStop();
  EXPECT_FALSE(device.Meter().Polling());
}

// The start asks once; what the meter queued by the first tick is dropped,
// after which every tick asks and reads one report.
TEST_F(HidMeter, StartAsksAndDropsWhatCameBeforeTheFirstTick) {
  StillClock still;
  auto hw = Component();
  auto& device = static_cast<THID_DMM&>(*hw->Device());
  // A value set before the start, so the clear done by Reset can be seen.
  device.Meter().SetValue(1, 7.0);
  hw->Reset();
  EXPECT_EQ(hid.opened, QStringList{MeterPath});
  EXPECT_EQ(device.Meter().GetValue(1), 0.0);
  // The start writes exactly one report, which these bytes give.
  EXPECT_EQ(hid.With(MeterPath, [](FakeHid::Line& line) { return line.written; }),
            QList<QByteArray>{Hex("004141")});
  // A whole frame plus half of the wanted one are queued before the first tick. That tick drops
  // all of it and writes the second request.
  hid.Queue(MeterPath, Frame(0x01, {false, 0x0005}));
  const QList<QByteArray> wanted = Frame(0x01, {false, 0x0006});
  hid.Queue(MeterPath, {wanted[0]});
  device.Meter().TimerTick();
  EXPECT_EQ(device.Meter().GetValue(1), 0.0) << "the queued frame was dropped";
  EXPECT_EQ(hid.With(MeterPath, [](FakeHid::Line& line) { return line.written.size(); }), 2);
  // Queued again in full; the two ticks that follow read both halves.
  hid.Queue(MeterPath, wanted);
  device.Meter().TimerTick();
  device.Meter().TimerTick();
  EXPECT_EQ(device.Meter().GetValue(1), 6.0);
  // GetOutputValue(4) is the error value, 0.0 once a frame has been read.
  EXPECT_EQ(device.GetOutputValue(4), 0.0L) << "connected";
  hw->SimStop();
}

// A meter unplugged during a run: the poll keeps going on its timer, the
// channels drop to 0.0, "ERR" goes to 5.0 and nobody is told per tick.
TEST_F(HidMeter, AMeterThatVanishesMidRunShowsTheErrorAndTheRunGoesOn) {
  // The clock runs by itself, so the poll ticks on its own timer.
  SelfAdvancingClock clock;
  auto hw = Component();
  auto& device = static_cast<THID_DMM&>(*hw->Device());
  hw->Reset();
  const auto reads = [this] { return hid.With(MeterPath, [](FakeHid::Line& line) { return line.reads; }); };
  ASSERT_TRUE(WaitFor([&] { return reads() > 0; })) << "the flush read";
  hid.Queue(MeterPath, Frame(0x01, {false, 0x0042}));
  // Calculate copies the meter's state into the cells. Cell 4 holds channel 1 and cell 0 holds
  // ERR.
  ASSERT_TRUE(WaitFor([&] {
    hw->Calculate();
    return hw->OutputCells[4] == 42.0L && hw->OutputCells[0] == 0.0L;
  }));
  hid.Drop(MeterPath);
  ASSERT_TRUE(WaitFor([&] {
    hw->Calculate();
    return hw->OutputCells[0] == 5.0L;
  }));
  // More than ten further reads after the drop show that polling continues without a device.
  const int before = reads();
  ASSERT_TRUE(WaitFor([&] {
    hw->Calculate();
    return reads() > before + 10;
  })) << "the poll goes on";
  EXPECT_EQ(hw->OutputCells[4], 0.0L);
  EXPECT_EQ(device.GetOutputValue(4), 5.0L);
  EXPECT_TRUE(messages.isEmpty());
  hw->SimStop();
}

TEST_F(HidMeter, StartingAndStoppingOverAndOverLeavesNothingBehind) {
  SelfAdvancingClock clock;
  auto hw = Component();
  for (int i = 0; i < 1000; ++i) {
    hid.Queue(MeterPath, Frame(0x01, {false, uint16_t(i % 10)}));
    hw->Reset();
    hw->Calculate();
    hw->SimStop();
  }
  EXPECT_FALSE(static_cast<THID_DMM&>(*hw->Device()).Meter().Polling());
  hw->Reset();
  // Destroys the component while its poll is running.
  hw.reset(); // freed while it polls
}

// The handle closes only after the poll has stopped, whether the run ends or
// the device is freed in the middle of one.
TEST_F(HidMeter, TheHandleClosesAfterThePollStopped) {
  StillClock still;
  for (const bool freed : {false, true}) {
    auto hw = Component();
    const THIDMultimeter* meter = &static_cast<THID_DMM&>(*hw->Device()).Meter();
    hw->Reset();
    std::vector<bool> pollingAtClose;
    hid.With(MeterPath, [&](FakeHid::Line& line) {
      // Records Polling at the moment the handle closes; exactly one close, seen with polling off,
      // is expected.
      line.onClose = [&] { pollingAtClose.push_back(meter->Polling()); };
    });
    if (freed)
      hw.reset();
    else
      hw->SimStop();
    // Cleared because the callback refers to pollingAtClose and meter, which go out of scope with
    // the iteration.
    hid.With(MeterPath, [](FakeHid::Line& line) { line.onClose = nullptr; });
    EXPECT_EQ(pollingAtClose, std::vector<bool>{false}) << freed;
  }
}

TEST_F(HidMeter, TheRecordKeepsTheWantedDeviceAndReopensByteIdentical) {
  auto hw = Component();
  auto& device = static_cast<THID_DMM&>(*hw->Device());
  // Instance 2 is the second matching entry, hidraw2.
  device.Wanted.Instance = 2;
  device.Name = QStringLiteral("Bench meter");
  TPlatine board;
  board.AddObject(std::move(hw));
  const QByteArray first = SaveBoard(board);
  // Vendor 0x0925 and product 0x1234 are stored low byte first.
  EXPECT_TRUE(first.contains(Hex("25093412"))) << "vendor and product as raw 16-bit values";
  TPlatine reopened;
  LoadBoard(reopened, first);
  const auto& loaded = static_cast<THID_DMM&>(*HardwareOn(reopened).Device());
  EXPECT_EQ(loaded.Wanted.VendorID, 0x0925);
  EXPECT_EQ(loaded.Wanted.ProductID, 0x1234);
  EXPECT_EQ(loaded.Wanted.Instance, 2);
  // The device's Address follows the wanted instance.
  EXPECT_EQ(loaded.Address, 2);
  EXPECT_EQ(loaded.Name, QStringLiteral("Bench meter"));
  EXPECT_EQ(loaded.Group().PinCount(), 5);
  // Saving the reopened board reproduces the first record exactly.
  EXPECT_EQ(SaveBoard(reopened), first);
}

TEST_F(HidMeter, ChannelNamesTextsAndGroupInEitherLanguage) {
  const struct {
    uint8_t language;
    const char* group;
  } cases[] = {{0, "DMM-Kanäle"}, {1, "DMM channels"}};
  for (const auto& c : cases) {
    // Sets the language for this iteration only.
    LanguageScope language(c.language);
    auto hw = CreateHardware(QStringLiteral("TBTUSBDMM"));
    THID_DMM& device = static_cast<THID_DMM&>(*hw->Device());
    EXPECT_EQ(device.Group().Name, QString::fromUtf8(c.group));
    QStringList longNames, shortNames;
    for (const auto& pin : device.Group().Pins) {
      longNames << pin->LongName;
      shortNames << pin->ShortName;
      EXPECT_TRUE(pin->RangeEditable);
      EXPECT_EQ(pin->Maximum, 5.0L);
    }
    // The channel names are the same in both languages; only the group name differs.
    EXPECT_EQ(longNames, QStringList({"Kanal 1", "Kanal 2", "Kanal 3", "Overrange", "Error"}));
    EXPECT_EQ(shortNames, QStringList({"K1", "K2", "K3", "OL", "ERR"}));
    EXPECT_EQ(device.Name, QStringLiteral("Multimeter M-3890D USB"));
    EXPECT_EQ(hw->InputCount, 0);
    EXPECT_EQ(hw->DesignatorPrefix, QStringLiteral("DMM"));
    EXPECT_EQ(hw->PaletteCaption, QStringLiteral("Multimeter\r(USB)"));
    EXPECT_EQ(hw->Beschriftung, QStringLiteral("DMM"));
    EXPECT_EQ(hw->HelpContext, 36000);
  }
}

TEST_F(HidMeter, DialogPicksTheDeviceAndItsInstance) {
  const struct {
    uint8_t language;
    const char* driver;
    const char* model;
    const char* memo;
    const char* cancel;
  } texts[] = {{0, "HID-Gerätetreiber", "Unterstütztes Gerät",
                "Bitte wählen Sie den Treiber und das gewünschte Gerät. Das Gerät muß\n"
                "am USB angeschlossen sein, damit es erkannt wird.",
                "&Abbruch"},
               {1, "Device driver", "Supported device",
                "Please select the driver and the device.\nThe device must be connected to the USB.",
                "&Cancel"}};
  for (const auto& t : texts) {
    LanguageScope language(t.language);
    THIDDlg form;
    EXPECT_EQ(form.TreiberBox->title(), QString::fromUtf8(t.driver));
    EXPECT_EQ(form.ModellBox->title(), QString::fromUtf8(t.model));
    EXPECT_EQ(form.Memo1->toPlainText(), QString::fromUtf8(t.memo));
    EXPECT_EQ(form.Button1->text(), QStringLiteral("&OK"));
    EXPECT_EQ(form.Button2->text(), QString::fromUtf8(t.cancel));
  }

  auto hw = Component();
  auto& device = static_cast<THID_DMM&>(*hw->Device());
  // Cancel keeps everything, also pins renamed in the meantime.
  SetShowModalHandler([](QDialog& dialog) {
    auto& form = static_cast<THIDDlg&>(dialog);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("HID-Interface"));
    // The combo's entries are "Kein" followed by the three present devices in their listed order.
    // The wanted first M-3890D is therefore index 2.
    EXPECT_EQ(form.TreiberCombo->count(), 4);
    EXPECT_EQ(form.TreiberCombo->itemText(0), QStringLiteral("Kein"));
    EXPECT_EQ(form.TreiberCombo->currentIndex(), 2) << "the wanted first M-3890D";
    EXPECT_EQ(form.ModellListe->currentText(), QStringLiteral("Multimeter M-3890D USB"));
    // Changes the selection and then cancels; the Instance check below proves the change is
    // discarded.
    form.TreiberCombo->setCurrentIndex(0);
    return int(QDialog::Rejected);
  });
  hw->EditProperties();
  EXPECT_EQ(device.Wanted.Instance, 1);

  const struct {
    int index;
    uint16_t vendor, product, instance;
  } picks[] = {{3, 0x0925, 0x1234, 2}, {1, 0x046D, 0xC077, 1}, {0, 0, 0, 0}};
  for (const auto& p : picks) {
    SetShowModalHandler([&](QDialog& dialog) {
      static_cast<THIDDlg&>(dialog).TreiberCombo->setCurrentIndex(p.index);
      return int(QDialog::Accepted);
    });
    hw->EditProperties();
    EXPECT_EQ(device.Wanted.VendorID, p.vendor) << p.index;
    EXPECT_EQ(device.Wanted.ProductID, p.product) << p.index;
    EXPECT_EQ(device.Wanted.Instance, p.instance) << p.index;
    // FindDevice returns the same combo index the dialog chose.
    EXPECT_EQ(device.FindDevice(), p.index);
    EXPECT_EQ(hw->OutputCount, 5);
  }
}

// Settings taken while a run goes on leave the meter read: the new protocol
// object polls on the same handle.
TEST_F(HidMeter, SettingsTakenDuringARunKeepTheMeterRead) {
  StillClock still;
  auto hw = Component();
  auto& device = static_cast<THID_DMM&>(*hw->Device());
  hw->Reset();
  // Accepts without changes while the run is going on.
  SetShowModalHandler([](QDialog&) { return int(QDialog::Accepted); });
  hw->EditProperties();
  EXPECT_TRUE(device.Meter().Polling());
  EXPECT_NE(device.Meter().Handle(), nullptr);
  hid.Queue(MeterPath, Frame(0x01, {false, 0x0003}));
  // The first tick after the settings drops what was queued, just as after a start.
  device.Meter().TimerTick(); // drops what came since the start
  hid.Queue(MeterPath, Frame(0x01, {false, 0x0004}));
  device.Meter().TimerTick();
  device.Meter().TimerTick();
  EXPECT_EQ(device.Meter().GetValue(1), 4.0);
  hw->SimStop();
}

// A damaged record can't turn the readings into component inputs.
TEST_F(HidMeter, AStoredGroupStaysAGroupOfOutputs) {
  auto hw = Component();
  TPlatine board;
  board.AddObject(std::move(hw));
  QByteArray bytes = SaveBoard(board);
  // The group's record: its name, address 0, then the direction True (tag 9).
  const QByteArray group =
      QByteArray("\x06") + char(10) + QByteArray("DMM-Kan\xe4le") + QByteArray("\x02\x00\x09", 3);
  const qsizetype at = bytes.indexOf(group);
  ASSERT_GE(at, 0);
  // Overwrites the direction tag with 0x08. The loaded component must still have no inputs and
  // five outputs.
  bytes[at + group.size() - 1] = '\x08';
  TPlatine reopened;
  LoadBoard(reopened, bytes);
  const TBTHardware& loaded = HardwareOn(reopened);
  EXPECT_EQ(loaded.InputCount, 0);
  EXPECT_EQ(loaded.OutputCount, 5);
}
