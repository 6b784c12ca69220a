// The ELV analyser and the CSI 7001 on a printer port's registers, against the
// scripted register model: the order of every access, the alternating steps of
// the analyser, the serial inputs of the CSI, names, dialog and records.
#include "core/sprachen.h"
#include "devices/lptdevices.h"
#include "hardware/lptdlg.h"
#include "port_devices.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

using Access = ScriptedPorts::Access;

class LptDevices : public PortDeviceTest {
protected:
  SteppingClock clock;
};

std::unique_ptr<TIOInterface> Make(const char* className, uint16_t base) {
  auto device = CreateDevice(QLatin1String(className));
  device->Address = base;
  device->AddressChanged();
  return device;
}

void SetInputs(TIOInterface& device, uint16_t mask) {
  for (int i = 0; i < device.InputCount; ++i)
    device.SetValue(i, (mask >> i) & 1 ? 5.0L : 0.0L);
}

} // namespace

// An unset base, or one whose registers wrap past 0xFFFF, touches no register in
// a run, at its end or in a reset.
TEST_F(LptDevices, UnusableBasesTouchNothing) {
  struct Case {
    const char* device;
    uint16_t base;
    QStringList description;
  };
  const Case cases[] = {
      {"TELVAnalyser", 0x0000, {"ELV-Analyzer: keine"}},
      {"TELVAnalyser", 0x00FE, {"ELV-Analyzer: keine"}},
      {"TELVAnalyser", 0xFFFE, {}},
      {"TCSI7001", 0x0000, {"ELV-CSI 7001: keine"}},
      {"TCSI7001", 0xFFFD, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.device << " " << c.base);
    auto device = Make(c.device, c.base);
    SetInputs(*device, 0xFFF);
    device->ResetValues();
    device->SimStart();
    for (int k = 0; k < 4; ++k)
      device->MachEsJetzt();
    device->ResetValues();
    device->SimStop();
    EXPECT_TRUE(ports.Writes.empty());
    EXPECT_TRUE(ports.Reads.empty());
    device->Describe();
    EXPECT_EQ(device->Description, c.description);
  }
}

TEST_F(LptDevices, DescribeNamesThePrinterPort) {
  struct Case {
    uint16_t base;
    const char* line; // nullptr: none
  };
  for (const char* type : {"TELVAnalyser", "TCSI7001"})
    for (const Case& c :
         {Case{0x378, ": LPT 1"}, Case{0x278, ": LPT 2"}, Case{0x3BC, nullptr}, Case{0x10, ": keine"}}) {
      auto device = Make(type, c.base);
      device->Describe();
      EXPECT_EQ(device->Description,
                c.line ? QStringList{device->Name + QLatin1String(c.line)} : QStringList{})
          << type << " " << c.base;
    }
}

// Inputs first, then outputs, one group per step: a pin changed before an input
// step reaches the latches one step later.
TEST_F(LptDevices, AnalyserServesInputsAndOutputsInTurn) {
  auto device = Make("TELVAnalyser", 0x378);
  ports.Script(0x379, [] { return uint8_t(0x40); });
  device->SimStart();
  const auto outputsOf = [](uint16_t mask) {
    return std::vector<Access>{{0x378, uint16_t(mask & 0xFF), false},
                               {0x37A, 0, false},
                               {0x37A, 6, false},
                               {0x378, uint16_t(mask >> 8), false},
                               {0x37A, 5, false},
                               {0x37A, 6, false},
                               {0x378, 0, false}};
  };
  struct Step {
    uint16_t pins;    // set before the step
    bool outputs;     // the step served the outputs
    uint16_t latched; // what they wrote
  };
  const Step steps[] = {{0x9A5, false, 0}, {0x9A5, true, 0x9A5}, {0x123, false, 0}, {0x123, true, 0x123}};
  for (const Step& s : steps) {
    SetInputs(*device, s.pins);
    ports.Writes.clear();
    ports.Reads.clear();
    device->MachEsJetzt();
    if (s.outputs) {
      EXPECT_EQ(ports.Writes, outputsOf(s.latched));
      EXPECT_TRUE(ports.Reads.empty());
    } else {
      EXPECT_EQ(ports.ReadsOf(0x379), 12);
    }
  }
  device->SimStop();
  EXPECT_EQ(ports.Writes.back(), (Access{0x37A, 4, false}));
}

// E12 is read first; a status bit 6 of 0 reads as 1, whatever the other bits.
TEST_F(LptDevices, AnalyserReadsTwelveInputsThroughTheMultiplexer) {
  auto device = Make("TELVAnalyser", 0x278);
  ports.Sequence(0x279, {0x00, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0xBF, 0x40, 0x40, 0x40, 0x00});
  device->SimStart();
  device->MachEsJetzt();
  std::vector<uint16_t> data, control;
  for (int k = 11; k >= 0; --k) {
    data.push_back(k < 8 ? uint16_t(0x80 + k) : uint16_t(0x08 + 0x10 * (k - 8)));
    data.push_back(0);
    control.push_back(0);
    control.push_back(6);
  }
  EXPECT_EQ(ports.WritesTo(0x278), data);
  EXPECT_EQ(ports.WritesTo(0x27A), control);
  EXPECT_EQ(GetMaskFromPins(*device->Ports[1]), 0x811);
  EXPECT_EQ(device->GetOutputValue(0), 5.0L) << "E1";
  EXPECT_EQ(device->GetOutputValue(1), 0.0L) << "E2";
}

// Relays on the data register; the inputs loaded by a pulse on control bit 1
// and clocked out on bit 0, each change read from the register first.
TEST_F(LptDevices, CsiSwitchesRelaysAndShiftsItsInputsIn) {
  auto device = Make("TCSI7001", 0x378);
  ports.Registers[0x37A] = 0xF0;
  ports.Sequence(0x379, {0x00, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0xBF});
  SetInputs(*device, 0x5A);
  device->SimStart();
  device->MachEsJetzt();
  std::vector<Access> expected = {{0x378, 0x5A, false}, {0x37A, 0xF2, false}, {0x37A, 0x00, false}};
  for (int k = 0; k < 8; ++k) {
    expected.push_back({0x37A, 0x01, false});
    expected.push_back({0x37A, 0x00, false});
  }
  EXPECT_EQ(ports.Writes, expected);
  EXPECT_EQ(ports.ReadsOf(0x37A), 18);
  EXPECT_EQ(GetMaskFromPins(*device->Ports[1]), 0x81) << "IN8 read first";
}

// An older CSI record with a strobe pin reads as the eight relays of today.
TEST_F(LptDevices, OlderCsiRecordLosesItsStrobePin) {
  auto [hw, csi] = MakeHardware<TCSI7001>("TBTCSI7001");
  auto [fresh, unused] = MakeHardware<TCSI7001>("TBTCSI7001");
  const QByteArray today = BoardWith(std::move(fresh));
  AddPin(*csi->Ports[0], QStringLiteral("Strobe"), QStringLiteral("STR"), 0.0L, 5.0L, false);
  RebuildPinList(*csi);
  TPlatine reopened;
  LoadBoard(reopened, BoardWith(std::move(hw)));
  auto* back = DeviceOn<TCSI7001>(reopened);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Ports[0]->PinCount(), 8);
  EXPECT_EQ(back->Ports[0]->Pins[7]->ShortName, QStringLiteral("R8"));
  EXPECT_EQ(back->InputCount, 8);
  EXPECT_EQ(SaveBoard(reopened), today);
}

// Each record reopens byte-identical; a group with another pin count is refused.
TEST_F(LptDevices, RecordsReopenByteIdentical) {
  for (const char* type : {"TBTELV_Analyzer", "TBTCSI7001"}) {
    SCOPED_TRACE(type);
    auto [hw, device] = MakeHardware<TIOInterface>(type);
    device->Address = 0x278;
    device->AddressChanged();
    device->Ports[1]->Pins[2]->LongName = QStringLiteral("Tür");
    RebuildPinList(*device);
    const QByteArray saved = BoardWith(std::move(hw));
    TPlatine reopened;
    LoadBoard(reopened, saved);
    EXPECT_EQ(DeviceOn<TIOInterface>(reopened)->Ports[1]->Pins[2]->LongName, QStringLiteral("Tür"));
    EXPECT_EQ(SaveBoard(reopened), saved);

    auto [damaged, inner] = MakeHardware<TIOInterface>(type);
    inner->Ports[1]->Pins.pop_back();
    const QString refusal = Refusal(BoardWith(std::move(damaged)));
    EXPECT_TRUE(refusal.contains(QStringLiteral("pins, the device has"))) << refusal.toStdString();
  }
}

// Names, pins and the printer-port dialog of both devices, in either language.
TEST_F(LptDevices, NamedAndSetInThePrinterPortDialog) {
  struct Case {
    const char* type;
    uint8_t language;
    int pins, help;
    const char *outputs, *lastInput, *memoStart;
    int memoLines;
  };
  const Case cases[] = {
      {"TBTELV_Analyzer", 0, 12, 18645, "ELV-Analyzer Digital-Ausgänge", "Eingang E12",
       "Der ELV-Analyzer wird", 5},
      {"TBTELV_Analyzer", 1, 12, 18645, "Digital outputs", "Input E12", "The ELV-Analyzer is connected", 4},
      {"TBTCSI7001", 0, 8, 18650, "CSI 7001 - Relaisaugänge", "Optoeingang 8",
       "ELV - CSI 7001 Schaltinterface", 4},
      {"TBTCSI7001", 1, 8, 18650, "CSI 7001 - Relay outputs", "Input 8", "ELV - CSI 7001 Interface", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << int(c.language));
    LanguageScope language(c.language);
    auto [hw, device] = MakeHardware<TIOInterface>(c.type);
    EXPECT_EQ(hw->InputCount, c.pins);
    EXPECT_EQ(hw->OutputCount, c.pins);
    EXPECT_EQ(hw->HelpContext, c.help);
    EXPECT_EQ(device->Ports[0]->Name, QString::fromUtf8(c.outputs));
    EXPECT_EQ(device->GetOutputName(c.pins - 1), QLatin1String(c.lastInput));
    device->Address = 0x378;
    QStringList memo;
    SetShowModalHandler([&](QDialog& dialog) {
      auto& form = static_cast<TLPTDlg&>(dialog);
      EXPECT_TRUE(form.LPT1Btn->isChecked());
      EXPECT_EQ(dialog.windowTitle(), device->Name);
      memo = form.Memo1->toPlainText().split(QLatin1Char('\n'));
      form.AndereBtn->click();
      form.PortEdit->setText(QStringLiteral("2bc"));
      return QDialog::Accepted;
    });
    hw->EditProperties();
    EXPECT_EQ(memo.value(0), QString::fromUtf8(c.memoStart));
    EXPECT_EQ(memo.size(), c.memoLines);
    EXPECT_EQ(device->Address, 0x2BC);
    EXPECT_EQ(device->Ports[1]->Address, 0x2BC);
  }
}
