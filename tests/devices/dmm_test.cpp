// The serial meter devices: models and their protocols, records, the dialog,
// and the outputs of a meter on a pseudo-terminal that answers, falls silent,
// vanishes or cannot be opened.
#include "../hardware/hardware_fixture.h"
#include "devices/dmm.h"
#include "devices/dmmdlg.h"
#include "instrument.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Fixture for the meter tests. Construction registers the hardware and meter types, so tests can
// look them up by name. Destruction drops the dialog handler a test installed and the COM port
// assignments, so neither reaches the next test.
class Dmm : public MeterLineTest {
protected:
  Dmm() {
    RegisterHardwareForTests();
    RegisterDmmDevices();
  }
  ~Dmm() override {
    SetShowModalHandler({});
    ClearComPorts();
  }
  // The cast holds only for components built from the meter types (TBTDMM, TBTHygroTec,
  // TBTSartorius), which are all this file creates.
  static TDMMInterface& Device(TBTHardware& hw) { return static_cast<TDMMInterface&>(*hw.Device()); }
  // The component's output labels top to bottom (the device's last output first).
  static QStringList Labels(const TBTHardware& hw) {
    QStringList labels;
    // The outputs run from the last device output to the first. For the default meter this gives
    // {"ERR", "K2", "K1"}, while GetOutputName(0) is "Kanal 1".
    for (const TPinRec& pin : hw.Outputs)
      labels << pin.Name;
    return labels;
  }
  // A component of the hardware type with the model (the default when none) on the COM number.
  static std::unique_ptr<TBTHardware> Make(const char* type, const char* model = nullptr, int com = 0) {
    auto device = CreateDevice(HardwareClassByName(QLatin1String(type)));
    auto& meter = static_cast<TDMMInterface&>(*device);
    // Model and Name are set together so the pin group matches the stored name. Setting only Name
    // leaves the old pins, which makes a record that fails to load.
    if (model) {
      meter.SetModel(meter.ModelType(QLatin1String(model)));
      meter.Name = QLatin1String(model);
    }
    // With the default com of 0, the meter is assigned to no numbered port.
    SetComPort(meter, com);
    auto hw = std::make_unique<TBTHardware>();
    // The component takes ownership of the device.
    hw->SetDevice(std::move(device));
    return hw;
  }
};

// chars 1-2 mode, 3-9 number, 10-13 unit, 14 CR.
QByteArray MetexLine(const char* number, const char* unit) {
  // MetexLine("12.5", "mV") gives "DC" + "   12.5" + "mV  " + "\r", which is 14 bytes. Neither
  // part is cut if it is longer than its field.
  return QByteArray("DC") + QByteArray(number).rightJustified(7, ' ') +
         QByteArray(unit).leftJustified(4, ' ') + '\r';
}

} // namespace

// Each meter type, in each language, starts with its default model, protocol, port group,
// captions, help context and three outputs ranged 0 to 5 V. Only the Sartorius model name changes
// with the language.
TEST_F(Dmm, EachDeviceStartsWithItsDefaultModel) {
  struct Case {
    const char* type;
    uint8_t language;
    const char* name;
    int protocol;
    const char* group;
    const char* prefix;
    const char* caption;
    int help;
    QStringList labels, longNames;
  };
  const Case cases[] = {
      {"TBTDMM",
       0,
       "M 3610 D",
       0,
       "DMM-Kanäle",
       "DMM",
       "Multimeter\r(COM)",
       36000,
       {"ERR", "K2", "K1"},
       {"Kanal 1", "Kanal 2", "Error"}},
      {"TBTDMM",
       1,
       "M 3610 D",
       0,
       "DMM channels",
       "DMM",
       "Multimeter\r(COM)",
       36000,
       {"ERR", "CH2", "CH1"},
       {"Channel 1", "Channel 2", "Error"}},
      {"TBTHygroTec",
       0,
       "Hygrometer 8711",
       10,
       "Kanäle",
       "HYG",
       "Hygrotec\rMessgeräte",
       18785,
       {"ERR", "K2", "K1"},
       {"Kanal 1", "Kanal 2", "Error"}},
      {"TBTHygroTec",
       1,
       "Hygrometer 8711",
       10,
       "channels",
       "HYG",
       "Hygrotec\rmeter",
       18785,
       {"ERR", "CH2", "CH1"},
       {"Channel 1", "Channel 2", "Error"}},
      {"TBTSartorius",
       0,
       "Sartorius-Waage",
       12,
       "Sartorius-Waage",
       "SAR",
       "Sartorius-Waage",
       18765,
       {"ERR", "RDY", "Z"},
       {"Wert", "Ready", "Error"}},
      {"TBTSartorius",
       1,
       "Sartorius scale",
       12,
       "Sartorius scales",
       "SAR",
       "Sartorius-Scales",
       18765,
       {"ERR", "RDY", "Z"},
       {"Value", "Ready", "Error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << ", language " << int(c.language));
    // The language scope is set before CreateHardware, so the component is built with that
    // language's texts.
    LanguageScope language(c.language);
    auto hw = CreateHardware(QLatin1String(c.type));
    TDMMInterface& device = Device(*hw);
    EXPECT_EQ(device.Name, QString::fromUtf8(c.name));
    EXPECT_EQ(device.ProtocolType, c.protocol);
    EXPECT_EQ(device.InPort().Name, QString::fromUtf8(c.group));
    EXPECT_TRUE(device.InPort().Direction);
    EXPECT_EQ(hw->DesignatorPrefix, QLatin1String(c.prefix));
    EXPECT_EQ(hw->PaletteCaption, QString::fromUtf8(c.caption));
    EXPECT_EQ(hw->Beschriftung, QLatin1String(c.prefix));
    EXPECT_EQ(hw->HelpContext, c.help);
    EXPECT_EQ(hw->InputCount, 0);
    // The short labels come in reverse order to the long names indexed by j below. Output 0 is the
    // first channel and the last is "ERR".
    EXPECT_EQ(Labels(*hw), c.labels);
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(device.GetOutputName(j), c.longNames[j]);
      const TPin& pin = *device.InPort().Pins[size_t(j)];
      EXPECT_EQ(pin.Minimum, 0.0L);
      EXPECT_EQ(pin.Maximum, 5.0L);
      EXPECT_TRUE(pin.RangeEditable);
    }
    EXPECT_FALSE(device.Meter().WatchdogEnabled()) << "nothing to watch before the run";
  }
}

// Choosing a model sets the protocol and the number of outputs, and "ERR" is always the last
// output. An unknown name falls back to the type's default model: protocol 0 for TBTDMM and 10 for
// TBTHygroTec. For example, "VC 820" gives protocol 14 with two outputs, K1 and ERR.
TEST_F(Dmm, ModelNamesPickTheProtocolAndItsChannels) {
  struct Case {
    const char* type;
    const char* model;
    int protocol, outputs;
  };
  const Case cases[] = {
      {"TBTDMM", "M 3610 D", 0, 3},
      {"TBTDMM", "MS 9160", 0, 3},
      {"TBTDMM", "Protek 506", 2, 3},
      {"TBTDMM", "M 3860 M", 1, 6},
      {"TBTDMM", "M 4660", 1, 6},
      {"TBTDMM", "MXD 4660A", 1, 6},
      {"TBTDMM", "M 3850 M", 1, 6},
      {"TBTDMM", "GDM 703", 3, 3},
      {"TBTDMM", "GDM 705", 3, 3},
      {"TBTDMM", "GDM 704", 3, 3},
      {"TBTDMM", "ME-22", 4, 3},
      {"TBTDMM", "ME-32", 5, 3},
      {"TBTDMM", "ME-42", 11, 3},
      {"TBTDMM", "VC 350 (alt)", 6, 3},
      {"TBTDMM", "VC 350 (neu)", 8, 3},
      {"TBTDMM", "VC 630", 7, 2},
      {"TBTDMM", "VC 670", 7, 2},
      {"TBTDMM", "VC 635", 13, 2},
      {"TBTDMM", "VC 675", 13, 2},
      {"TBTDMM", "VC 820", 14, 2},
      {"TBTDMM", "VC 840", 14, 2},
      {"TBTDMM", "VC 608", 15, 2},
      {"TBTDMM", "DMM 750", 19, 3},
      {"TBTDMM", "no such meter", 0, 3},
      {"TBTHygroTec", "Hygrometer 8711", 10, 3},
      {"TBTHygroTec", "Anemometer 8903", 9, 3},
      {"TBTHygroTec", "Thermometer 8851", 16, 2},
      {"TBTHygroTec", "Manometer 82...", 17, 2},
      {"TBTHygroTec", "Anemometer 89...", 9, 3},
      {"TBTHygroTec", "Hygrometer 87...", 10, 3},
      {"TBTHygroTec", "Schallpegel 89...", 17, 2},
      {"TBTHygroTec", "pH/mV-Meter 86...", 17, 2},
      {"TBTHygroTec", "Thermometer 8856", 18, 3},
      {"TBTHygroTec", "no such meter", 10, 3},
      {"TBTSartorius", "Sartorius-Waage", 12, 3},
      {"TBTSartorius", "Sartorius scale", 12, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.model);
    auto hw = CreateHardware(QLatin1String(c.type));
    TDMMInterface& device = Device(*hw);
    device.SetModel(device.ModelType(QLatin1String(c.model)));
    EXPECT_EQ(device.ProtocolType, c.protocol);
    EXPECT_EQ(OutputCount(device), c.outputs);
    EXPECT_EQ(device.InPort().LayoutPinCount(), c.outputs);
    EXPECT_EQ(device.GetOutputShortName(c.outputs - 1), QStringLiteral("ERR"));
  }
  // Number of models each type offers. The DMM count matches the 31 entries of the dialog's model
  // list checked further down.
  const std::pair<const char*, int> lists[] = {{"TBTDMM", 31}, {"TBTHygroTec", 9}, {"TBTSartorius", 1}};
  for (const auto& [type, count] : lists)
    EXPECT_EQ(Device(*CreateHardware(QLatin1String(type))).Models.size(), count) << type;
}

// The stored name is the model; the type number beside it may be stale.
TEST_F(Dmm, LoadingTakesTheProtocolFromTheModelName) {
  auto hw = Make("TBTDMM", "VC 820", 5);
  // Stores a protocol number that contradicts the model, to show that loading ignores it.
  Device(*hw).ProtocolType = 3;
  TPlatine board;
  TBTHardware* loaded = Reopen(board, std::move(hw));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Device()->Name, QStringLiteral("VC 820"));
  EXPECT_EQ(Device(*loaded).ProtocolType, 14);
  // One channel plus "ERR" gives the two labels checked next.
  EXPECT_EQ(Device(*loaded).Meter().KanalAnz(), 1);
  EXPECT_EQ(Labels(*loaded), QStringList({"ERR", "K1"}));
  EXPECT_EQ(Device(*loaded).ComNumber, 5);
}

// A group holding more or fewer pins than the named model has is a damaged record.
TEST_F(Dmm, ARecordWhosePinsDontFitItsModelIsRefused) {
  for (const char* model : {"VC 820", "M 3860 M"}) {
    SCOPED_TRACE(model);
    auto hw = Make("TBTDMM");
    // The record now names a two-output and a six-output model while holding the three pins of "M
    // 3610 D". Loading must throw before it returns, otherwise ADD_FAILURE fires.
    Device(*hw).Name = QLatin1String(model); // with the three pins of the default model
    TPlatine board;
    board.AddObject(std::move(hw));
    const QByteArray bytes = SaveBoard(board);
    TPlatine reopened;
    try {
      LoadBoard(reopened, bytes);
      ADD_FAILURE() << "read";
    } catch (const EStreamError& e) {
      // The message must name the pin count found and the model.
      EXPECT_TRUE(e.Message().contains(QStringLiteral("holds 3 pins, the model \"%1\"").arg(model)))
          << e.Message().toStdString();
    }
  }
}

// A record saved, loaded and saved again gives the same bytes. The cases include English texts,
// non-default models and COM numbers up to 19.
TEST_F(Dmm, EveryRecordSavesAndReopensByteIdentical) {
  struct Case {
    const char* type;
    const char* model; // nullptr: the default
    int com;
    uint8_t language;
  };
  const Case cases[] = {
      {"TBTDMM", nullptr, 0, 0},
      {"TBTDMM", "M 3860 M", 4, 0},
      {"TBTDMM", "VC 608", 19, 1},
      {"TBTHygroTec", nullptr, 0, 0},
      {"TBTHygroTec", "Thermometer 8856", 2, 1},
      {"TBTSartorius", nullptr, 9, 0},
      {"TBTSartorius", nullptr, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << (c.model ? c.model : "default"));
    LanguageScope language(c.language);
    auto hw = Make(c.type, c.model, c.com);
    const QStringList labels = Labels(*hw);
    const QString name = hw->Device()->Name;
    TPlatine first;
    first.AddObject(std::move(hw));
    const QByteArray saved = SaveBoard(first);
    TPlatine again;
    LoadBoard(again, saved);
    EXPECT_EQ(SaveBoard(again), saved);
    // The board may hold other objects, so the loop keeps the last hardware component it finds.
    TBTHardware* found = nullptr;
    for (const auto& object : again.Objects)
      if (auto* component = dynamic_cast<TBTHardware*>(object.get())) found = component;
    ASSERT_NE(found, nullptr);
    TBTHardware& loaded = *found;
    EXPECT_EQ(Labels(loaded), labels);
    EXPECT_EQ(loaded.Device()->Name, name);
    EXPECT_EQ(Device(loaded).ComNumber, c.com);
  }
}

// Both passes make the same edits. The handler checks each time that the dialog opens on "VC 820"
// at COM2, which proves the rejected first pass changed nothing. Only the accepted second pass
// takes effect.
TEST_F(Dmm, ChoosingProtek506RebuildsTheOutputsAndCancelReverts) {
  LanguageScope german(0);
  auto hw = Make("TBTDMM", "VC 820", 2);
  for (const int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
    SetShowModalHandler([answer](QDialog& dialog) {
      auto& form = dynamic_cast<TDMMDlg&>(dialog);
      EXPECT_EQ(form.windowTitle(), QStringLiteral("Multimeter-Interface"));
      EXPECT_EQ(form.ModellListe->count(), 31);
      EXPECT_EQ(form.ModellListe->currentText(), QStringLiteral("VC 820"));
      EXPECT_EQ(form.ComListe->currentText(), QStringLiteral("COM2"));
      form.ModellListe->setCurrentText(QStringLiteral("Protek 506"));
      // Index 0 of the port list is the "none" entry, so index 3 is COM3. The device's Address
      // follows the COM number.
      form.ComListe->setCurrentIndex(3);
      return answer;
    });
    hw->EditProperties();
  }
  EXPECT_EQ(hw->Device()->Name, QStringLiteral("Protek 506"));
  EXPECT_EQ(Device(*hw).ProtocolType, 2);
  EXPECT_EQ(Labels(*hw), QStringList({"ERR", "K2", "K1"}));
  EXPECT_EQ(Device(*hw).ComNumber, 3);
  EXPECT_EQ(hw->Device()->Address, 3);
}

TEST_F(Dmm, CancelKeepsModelPinsAndPort) {
  auto hw = Make("TBTDMM", "VC 820", 2);
  SetShowModalHandler([](QDialog& dialog) {
    auto& form = dynamic_cast<TDMMDlg&>(dialog);
    // Both edits would change the outputs: "M 3860 M" has six and index 7 is COM7. Rejecting must
    // keep the two outputs of "VC 820" and COM2.
    form.ModellListe->setCurrentText(QStringLiteral("M 3860 M"));
    form.ComListe->setCurrentIndex(7);
    return int(QDialog::Rejected);
  });
  hw->EditProperties();
  EXPECT_EQ(hw->Device()->Name, QStringLiteral("VC 820"));
  EXPECT_EQ(Device(*hw).ProtocolType, 14);
  EXPECT_EQ(Labels(*hw), QStringList({"ERR", "K1"}));
  EXPECT_EQ(Device(*hw).ComNumber, 2);
}

// Captions per device and language; a COM number beyond the list stays when confirmed.
TEST_F(Dmm, TheDialogShowsTheDevicesModelsAndPorts) {
  struct Case {
    const char* type;
    uint8_t language;
    const char* caption;
    const char* labels[2];
    const char* none;
    const char* cancel;
    const char* selected;
  };
  const Case cases[] = {
      {"TBTDMM", 0, "Multimeter-Interface", {"Modell", "Anschluss"}, "KEIN", "&Abbruch", "M 3610 D"},
      {"TBTDMM", 1, "Multimeter-Interface", {"Type", "COM port"}, "None", "&Cancel", "M 3610 D"},
      {"TBTHygroTec", 0, "HYGROTEC", {"Modell", "Anschluss"}, "KEIN", "&Abbruch", "Hygrometer 8711"},
      {"TBTSartorius", 0, "Sartorius-Waage", {"Modell", "Anschluss"}, "KEIN", "&Abbruch", "Sartorius-Waage"},
      // The English name is not in the list: the first entry is shown.
      {"TBTSartorius", 1, "Sartorius scales", {"Type", "COM port"}, "None", "&Cancel", "Sartorius-Waage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << ", language " << int(c.language));
    LanguageScope language(c.language);
    auto hw = Make(c.type, nullptr, 12);
    SetShowModalHandler([&c](QDialog& dialog) {
      auto& form = dynamic_cast<TDMMDlg&>(dialog);
      EXPECT_EQ(form.windowTitle(), QLatin1String(c.caption));
      EXPECT_EQ(form.Label1->text(), QLatin1String(c.labels[0]));
      EXPECT_EQ(form.Label2->text(), QLatin1String(c.labels[1]));
      EXPECT_EQ(form.Button1->text(), QStringLiteral("&OK"));
      EXPECT_EQ(form.Button2->text(), QLatin1String(c.cancel));
      EXPECT_EQ(form.ModellListe->currentText(), QLatin1String(c.selected));
      QStringList ports;
      for (int i = 0; i < form.ComListe->count(); ++i)
        ports << form.ComListe->itemText(i);
      EXPECT_EQ(ports, QStringList(
                           {c.none, "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9"}));
      EXPECT_EQ(form.ComListe->currentIndex(), -1) << "COM12 is not in the list";
      return int(QDialog::Accepted);
    });
    hw->EditProperties();
    EXPECT_EQ(Device(*hw).ComNumber, 12);
    EXPECT_EQ(hw->Device()->Name, QLatin1String(c.selected));
  }
}

namespace {

const Extended Reading = 0.0125; // what 12.5 mV gives as a Double

// A Metex meter on the line, started: output 0 is "ERR", 1 the overrange channel, 2 the value.
class DmmOnLine : public Dmm {
protected:
  // A Metex meter on MeterCom whose instrument side answers with a reading of 12.5 mV.
  DmmOnLine() : hw(Make("TBTDMM", "M 3610 D", MeterCom)), meterSide(line, "D") {
    meterSide.reading = MetexLine("12.5", "mV");
  }
  // Stops the run at the end of each test, so every test starts from a stopped meter.
  ~DmmOnLine() override { hw->SimStop(); }
  TSerialMultimeter& Meter() { return Device(*hw).Meter(); }
  Extended Err() { return Step(0); }
  Extended Value() { return Step(2); }
  // Each read runs one Calculate before taking the output cell. Err() and Value() therefore each
  // advance the device by a step.
  Extended Step(int output) {
    hw->Calculate();
    return hw->OutputCells[size_t(output)];
  }
  void Start() {
    // Reset opens the port and starts the run. The instrument is then served until the reading
    // arrives, at which point "ERR" must be low.
    hw->Reset();
    ASSERT_TRUE(Meter().Port().IsOpen());
    ASSERT_TRUE(ServeUntil(Meter(), meterSide, [&] { return Value() == Reading; }));
    EXPECT_EQ(Err(), 0.0L);
  }

  std::unique_ptr<TBTHardware> hw;
  AskedInstrument meterSide;
};

} // namespace

// "ERR" rises at the first silent period, the values drop at the second; an answer clears "ERR".
TEST_F(DmmOnLine, ASilentMeterRaisesErrAndThenDropsItsValues) {
  Start();
  // From here the instrument ignores requests, so only the watchdog periods move the outputs.
  meterSide.behaviour = Behaviour::Silent;
  ServeRounds(Meter(), meterSide, 1);
  watchdogs.Fire(); // the period in which the last reply came
  EXPECT_EQ(Err(), 0.0L);
  watchdogs.Fire();
  EXPECT_EQ(Err(), LogicHigh);
  EXPECT_EQ(Value(), Reading) << "kept for one period";
  watchdogs.Fire();
  EXPECT_EQ(Err(), LogicHigh);
  EXPECT_EQ(Value(), 0.0L);
  // The overrange channel is dropped together with the value.
  EXPECT_EQ(Step(1), 0.0L);
  meterSide.behaviour = Behaviour::Normal;
  // Each watchdog period asks again, until an answer restores the reading and clears "ERR".
  ASSERT_TRUE(ServeUntil(Meter(), meterSide, [&] {
    watchdogs.Fire(); // asks again
    return Value() == Reading;
  }));
  EXPECT_EQ(Err(), 0.0L);
}

// The far end of the line closes mid-run: the run goes on, the port failure is told once.
TEST_F(DmmOnLine, AnInstrumentThatVanishesLeavesErrAndZeros) {
  Start();
  line.HangUp();
  // Twenty watchdog periods with 50 steps each and event processing, so the failed write and the
  // port closing are handled.
  for (int tick = 0; tick < 20; ++tick) {
    watchdogs.Fire();
    for (int step = 0; step < 50; ++step)
      hw->Calculate();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(Err(), LogicHigh);
  EXPECT_EQ(Value(), 0.0L);
  EXPECT_FALSE(Meter().Port().IsOpen());
  // One failure message over all twenty periods: the closed port is not written to again.
  EXPECT_EQ(messages.filter(QStringLiteral("Write error")).size(), 1) << messages.join(u'\n').toStdString();
  Device(*hw).Describe();
  // No language scope is active, so the description uses the German "geschlossen".
  EXPECT_EQ(Device(*hw).Description, QStringList({"M 3610 D: Com 3 (geschlossen)"}));
}

TEST_F(DmmOnLine, ARunStartsWithoutTheReadingsOfTheLastRun) {
  Start();
  hw->SimStop();
  line.HangUp();
  // A fresh run after the line is gone starts with "ERR" high and zeros, not the 12.5 mV of the
  // run before.
  hw->Reset();
  EXPECT_EQ(Err(), LogicHigh);
  EXPECT_EQ(Value(), 0.0L);
  watchdogs.Fire();
  EXPECT_EQ(Meter().Misses(), 1) << "the first period counts";
}

TEST_F(Dmm, APortThatCannotBeOpenedRaisesNothingAndIsDescribedClosed) {
  // The path does not exist, so opening COM MeterCom fails.
  SetComDevicePath(MeterCom, QStringLiteral("/nonexistent/tty"));
  auto hw = Make("TBTDMM", "M 3610 D", MeterCom);
  TDMMInterface& device = Device(*hw);
  device.Describe();
  // Before any run the port was never tried, so the description has no "closed" suffix.
  EXPECT_EQ(device.Description, QStringList({"M 3610 D: Com 3"}));
  hw->Reset();
  device.Describe();
  EXPECT_EQ(device.Description, QStringList({"M 3610 D: Com 3 (geschlossen)"}));
  watchdogs.FireTimes(3);
  hw->Calculate();
  // After three watchdog periods the outputs are "ERR" high and both channels zero.
  EXPECT_EQ(hw->OutputCells, std::vector<Extended>({LogicHigh, 0.0L, 0.0L}));
  hw->SimStop();
  // A port that cannot be opened produces no message, unlike a write failure in mid-run.
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  // The suffix follows the language active when Describe runs.
  LanguageScope english(1);
  hw->Reset();
  device.Describe();
  EXPECT_EQ(device.Description, QStringList({"M 3610 D: Com 3 (closed)"}));
  hw->SimStop();
}

// Each of the 1000 runs opens the port, serves one reply, runs three steps and stops, with a
// watchdog period in every tenth run. After each stop both timers must be off. After the loop the
// port must be closed, and a normal start must still read the value.
TEST_F(DmmOnLine, StartsAndStopsAThousandTimesWhileTheInstrumentTalks) {
  for (int run = 0; run < 1000; ++run) {
    hw->Reset();
    meterSide.Serve();
    for (int step = 0; step < 3; ++step)
      hw->Calculate();
    if (run % 10 == 0) watchdogs.Fire();
    QCoreApplication::processEvents();
    hw->SimStop();
    EXPECT_FALSE(Meter().WatchdogEnabled());
    EXPECT_FALSE(Meter().GapTimer().Enabled());
  }
  EXPECT_FALSE(Meter().Port().IsOpen());
  Start();
}
