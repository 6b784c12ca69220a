// The 8255 chip: the control word at start, the data ports per step, port C
// bit by bit, the ports named by their direction, the dialog and the record.
#include "core/sprachen.h"
#include "devices/chip8255.h"
#include "devices/dlg8255.h"
#include "hardware/pinedit.h"
#include "port_devices.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

using Access = ScriptedPorts::Access;

class Chip8255 : public PortDeviceTest {};

// Directions as the dialog would set them.
void Program(T8255Interface& chip, int controlWord, uint16_t base) {
  chip.ControlWord = controlWord;
  const int bits[4] = {0x10, 0x02, 0x01, 0x08};
  for (int p = 0; p < 4; ++p) {
    auto& port = static_cast<T8255Port&>(*chip.Ports[p]);
    if (controlWord & bits[p])
      port.SetAsInput();
    else
      port.SetAsOutput();
  }
  chip.Address = base;
  chip.AddressChanged();
  RebuildPinList(chip);
}

QStringList ShortNames(const TIOPort& port) {
  QStringList names;
  for (const auto& pin : port.Pins)
    names << pin->ShortName;
  return names;
}

QStringList Names(const char* prefix, int first, int count) {
  QStringList names;
  for (int i = first; i < first + count; ++i)
    names << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
  return names;
}

} // namespace

// An unset base writes nothing; a base below 0xFF programs the chip but moves
// no data; a base whose registers wrap past 0xFFFF touches nothing at all.
TEST_F(Chip8255, BasesBelowTheDataPortsMoveNoData) {
  struct Case {
    uint16_t base;
    std::vector<Access> atStart;
  };
  const Case cases[] = {
      {0x0000, {}},
      {0x0010, {{0x13, 0x80, false}}},
      {0x00FC, {{0xFF, 0x80, false}}},
      {0x00FE, {{0x101, 0x80, false}}},
      {0xFFFE, {}},
  };
  for (const Case& c : cases)
    for (int controlWord : {0x80, 0x9B}) {
      SCOPED_TRACE(testing::Message() << std::hex << c.base << " " << controlWord);
      ScriptedPorts local;
      T8255Interface chip;
      Program(chip, controlWord, c.base);
      for (int i = 0; i < chip.InputCount; ++i)
        chip.SetValue(i, 5.0L);
      chip.SimStart();
      std::vector<Access> start = c.atStart;
      if (!start.empty()) start[0].Value = uint16_t(controlWord);
      EXPECT_EQ(local.Writes, start);
      chip.MachEsJetzt();
      chip.MachEsJetzt();
      chip.SimStop();
      EXPECT_EQ(local.Writes, start) << "no data port written";
      EXPECT_TRUE(local.Reads.empty()) << "no data port read";
    }
}

// All outputs: A and B as bytes, then one set/reset command per bit of port C,
// low half first, every step whether changed or not.
TEST_F(Chip8255, OutputsAreWrittenEveryStepPortCBitByBit) {
  auto [hw, chip] = MakeHardware<T8255Interface>("TBTChip8255");
  Program(*chip, 0x80, 0x300);
  chip->SimStart();
  EXPECT_EQ(ports.Writes, (std::vector<Access>{{0x303, 0x80, false}}));
  const char* levels = "10100101"
                       "00001111"
                       "1010"
                       "1100"; // A0..A7, B0..B7, C0..C3, C4..C7
  for (int i = 0; i < 24; ++i)
    chip->SetValue(i, levels[i] == '1' ? 5.0L : 0.0L);
  const std::vector<Access> step = {
      {0x300, 0xA5, false}, {0x301, 0xF0, false}, {0x303, 1, false},  {0x303, 2, false},  {0x303, 5, false},
      {0x303, 6, false},    {0x303, 9, false},    {0x303, 11, false}, {0x303, 12, false}, {0x303, 14, false}};
  for (int k = 1; k <= 2; ++k) {
    ports.Writes.clear();
    chip->MachEsJetzt();
    EXPECT_EQ(ports.Writes, step) << "step " << k;
  }
  EXPECT_TRUE(ports.Reads.empty());
}

// All inputs: A and B whole, each half of port C its own bits of base + 2.
TEST_F(Chip8255, InputsReadTheirRegisters) {
  T8255Interface chip;
  Program(chip, 0x9B, 0x300);
  ports.Sequence(0x300, {0xA5});
  ports.Sequence(0x301, {0x3C});
  ports.Sequence(0x302, {0x96});
  chip.SimStart();
  chip.MachEsJetzt();
  EXPECT_EQ(ports.Writes, (std::vector<Access>{{0x303, 0x9B, false}}));
  EXPECT_EQ(ports.Reads,
            (std::vector<Access>{
                {0x300, 0xA5, false}, {0x301, 0x3C, false}, {0x302, 0x96, false}, {0x302, 0x96, false}}));
  const uint16_t expected[4] = {0xA5, 0x3C, 0x6, 0x9};
  for (int p = 0; p < 4; ++p)
    EXPECT_EQ(GetMaskFromPins(*chip.Ports[p]), expected[p]) << "port " << p;
  EXPECT_EQ(chip.InputCount, 0);
  EXPECT_EQ(OutputCount(chip), 24);
}

// Long names stay; short names and captions follow the direction, in either language.
TEST_F(Chip8255, PortsAreNamedByTheirDirection) {
  struct Case {
    uint8_t language;
    const char* captions[4][2]; // output, input
  };
  const Case cases[] = {
      {0,
       {{"8255 Port A als Ausgang", "8255 Port A als Eingang"},
        {"8255 Port B als Ausgang", "8255 Port B als Eingang"},
        {"8255 Port C als Ausgang (Bit 0..3)", "8255 Port C als Eingang (Bit 0..3)"},
        {"8255 Port C als Ausgang (Bit 4..7)", "8255 Port C als Eingang (Bit 4..7)"}}},
      {1,
       {{"8255 Port A as output", "8255 Port A as input"},
        {"8255 Port B as output", "8255 Port B as input"},
        {"8255 Port C as output (Bit 0..3)", "8255 Port C as input (Bit 0..3)"},
        {"8255 Port C as output (Bit 4..7)", "8255 Port C as input (Bit 4..7)"}}},
  };
  const char letters[4] = {'A', 'B', 'C', 'C'};
  const int first[4] = {0, 0, 0, 4}, count[4] = {8, 8, 4, 4};
  for (const Case& c : cases) {
    LanguageScope language(c.language);
    auto [hw, chip] = MakeHardware<T8255Interface>("TBTChip8255");
    // The default: A and C low are outputs of the chip, so their 12 pins are component inputs.
    EXPECT_EQ(chip->ControlWord, 0x8A);
    EXPECT_EQ(hw->InputCount, 12);
    EXPECT_EQ(hw->OutputCount, 12);
    EXPECT_EQ(hw->HelpContext, 18760);
    EXPECT_EQ(hw->DesignatorPrefix, QStringLiteral("8255-"));
    for (int flip = 0; flip < 2; ++flip) {
      Program(*chip, flip ? 0x80 | (0x8A ^ 0x1B) : 0x8A, 0);
      for (int p = 0; p < 4; ++p) {
        auto& port = *chip->Ports[p];
        const bool input = port.Direction;
        EXPECT_EQ(port.Name, QLatin1String(c.captions[p][input ? 1 : 0]));
        const char prefix[3] = {input ? 'E' : 'A', letters[p], 0};
        EXPECT_EQ(ShortNames(port), Names(prefix, first[p], count[p]));
        EXPECT_EQ(port.Pins[1]->LongName,
                  QStringLiteral("Port %1 - Bit %2").arg(QLatin1Char(letters[p])).arg(first[p] + 1));
      }
    }
  }
}

// The chosen directions rename the pins while the dialog is open; Cancel leaves
// directions, names and edited comments as they were; OK takes the choice.
TEST_F(Chip8255, DialogFollowsTheChoiceAndCancelRevertsIt) {
  struct Case {
    bool accept;
    int controlWord;
    uint16_t base;
    const char* firstInput;
    const char* comment;
  };
  const Case cases[] = {
      {false, 0x8A, 0x000, "AA0", "Port A - Bit 0"},
      {true, 0x98, 0x300, "AB0", "mine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accept);
    auto [hw, chip] = MakeHardware<T8255Interface>("TBTChip8255");
    QStringList seen;
    SetShowModalHandler([&](QDialog& dialog) {
      auto& form = static_cast<TDlg8255&>(dialog);
      EXPECT_TRUE(form.A_alsAusgang->isChecked());
      EXPECT_TRUE(form.B_alsEingang->isChecked());
      EXPECT_EQ(form.PortEdit->text(), QStringLiteral("000"));
      form.PinEdit1->Grid->item(0, 1)->setText(QStringLiteral("mine"));
      form.A_alsEingang->click();
      form.B_alsAusgang->click();
      seen = ShortNames(*chip->Ports[0]);
      form.PortEdit->setText(QStringLiteral("300"));
      return c.accept ? QDialog::Accepted : QDialog::Rejected;
    });
    hw->EditProperties();
    EXPECT_EQ(seen, Names("EA", 0, 8)) << "the names followed the choice";
    EXPECT_EQ(chip->ControlWord, c.controlWord);
    EXPECT_EQ(chip->Address, c.base);
    EXPECT_EQ(chip->Ports[0]->Direction, c.accept);
    EXPECT_EQ(chip->Ports[1]->Direction, !c.accept);
    EXPECT_EQ(chip->Ports[0]->Pins[0]->LongName, QLatin1String(c.comment));
    EXPECT_EQ(chip->GetInputShortName(0), QLatin1String(c.firstInput));
    EXPECT_EQ(hw->Inputs[0].Name, QLatin1String(c.firstInput));
    EXPECT_EQ(chip->Ports[3]->Address, c.base + 3);
  }
}

// Port B saved as an output comes back as one, with its control word.
TEST_F(Chip8255, RecordReopensByteIdentical) {
  for (int controlWord : {0x8A, 0x99, 0x80, 0x9B}) {
    SCOPED_TRACE(controlWord);
    auto device = std::make_unique<T8255Interface>();
    T8255Interface* chip = device.get();
    Program(*chip, controlWord, 0x2A0);
    auto hw = CreateHardware(QStringLiteral("TBTChip8255"));
    hw->SetDevice(std::move(device));
    const QString portB = chip->Ports[1]->Name;
    const QByteArray saved = BoardWith(std::move(hw));
    TPlatine reopened;
    LoadBoard(reopened, saved);
    auto* back = DeviceOn<T8255Interface>(reopened);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ControlWord, controlWord);
    EXPECT_EQ(back->Ports[1]->Direction, bool(controlWord & 0x02));
    EXPECT_EQ(back->Ports[1]->Name, portB);
    EXPECT_EQ(back->Ports[2]->Address, 0x2A3);
    EXPECT_EQ(SaveBoard(reopened), saved);
  }
}

// A control word of another mode, one that disagrees with the stored
// directions, or a port with another pin count is refused with the reason.
TEST_F(Chip8255, HostileRecordsAreRefused) {
  struct Case {
    std::function<void(T8255Interface&)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {[](T8255Interface& chip) { chip.ControlWord = 0x0A; }, "control word 10 is no mode-0 setting"},
      {[](T8255Interface& chip) { chip.ControlWord = 0x8E; }, "control word 142 is no mode-0 setting"},
      {[](T8255Interface& chip) { chip.ControlWord = 0x18A; }, "control word 394 is no mode-0 setting"},
      {[](T8255Interface& chip) { chip.ControlWord = 0x88; },
       "port 1 stored as input, the control word 136 makes it an output"},
      {[](T8255Interface& chip) { chip.Ports[2]->Pins.pop_back(); }, "holds 3 pins, the device has 4"},
      {[](T8255Interface& chip) {
         AddPin(*chip.Ports[0], QStringLiteral("x"), QStringLiteral("x"), 0.0L, 5.0L, false);
       },
       "holds 9 pins, the device has 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    auto [hw, chip] = MakeHardware<T8255Interface>("TBTChip8255");
    c.damage(*chip);
    RebuildPinList(*chip);
    const QString refusal = Refusal(BoardWith(std::move(hw)));
    EXPECT_TRUE(refusal.contains(QLatin1String(c.reason))) << refusal.toStdString();
  }
}

// The dialog's texts in either language; it opens narrow and the options button
// shows the pin editor beside the port choice and hides it again.
TEST_F(Chip8255, DialogTextsAndWidths) {
  struct Case {
    uint8_t language;
    const char *address, *input, *output, *options, *cancel, *memo;
  };
  const Case cases[] = {
      {0, "Basisadresse [HEX]", "als Eingang", "als Ausgang", "&erweitert >>>", "&Abbruch",
       "Um Karten mit mehreren 8255 anzusteuern\nverwenden Sie dieses Bauteil mehrmals.\n"
       "Die Adresse bezieht sich auf den Chip."},
      {1, "Port address [hex]", "as input", "as output", "&Pin information >>>", "&Cancel",
       "Use this component several times to\ncontrol cards with more than one \n8255-Chip."},
  };
  for (const Case& c : cases) {
    LanguageScope language(c.language);
    TDlg8255 form;
    EXPECT_EQ(form.FeldTitel->title(), QLatin1String(c.address));
    EXPECT_EQ(form.Box3->title(), QStringLiteral("Port C, Bit 0..3"));
    EXPECT_EQ(form.CH_alsEingang->text(), QLatin1String(c.input));
    EXPECT_EQ(form.A_alsAusgang->text(), QLatin1String(c.output));
    EXPECT_EQ(form.OptionsBtn->text(), QLatin1String(c.options));
    EXPECT_EQ(form.Button2->text(), QLatin1String(c.cancel));
    EXPECT_EQ(form.Memo1->toPlainText(), QLatin1String(c.memo));
    EXPECT_FALSE(form.PortEdit->isVisibleTo(&form));
    const int narrow = form.width();
    EXPECT_EQ(narrow, 20 + form.FeldTitel->width());
    form.OptionsBtn->click();
    EXPECT_EQ(form.width(), 32 + form.FeldTitel->width() + form.PinEdit1->width());
    form.OptionsBtn->click();
    EXPECT_EQ(form.width(), narrow);
  }
}
