// Relay cards on a COM port: the frames the cards receive, the card count, the
// dialog and the record.
#include "core/sprachen.h"
#include "devices/serrelais.h"
#include "hardware/hardware_fixture.h"
#include "hardware/pinedit.h"
#include "line_boxes.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>

namespace {

class SerialRelayCards : public ApplicationTest {
protected:
  // Registration is repeated for each test; TearDown clears the modal handler so one dialog test's
  // answers reach no later test.
  void SetUp() override {
    RegisterHardwareForTests();
    RegisterSerRelaisDevices();
  }
  void TearDown() override { SetShowModalHandler({}); }

  // A component with `cards` cards on the box's port.
  static std::unique_ptr<TBTHardware> Cards(int cards, int com) {
    // The component takes ownership of the device. A COM number of 0 leaves the card without a
    // port, as the closed-port test relies on.
    auto device = std::make_unique<TSerRelais>();
    device->SetKartenAnz(cards);
    SetComPort(*device, com);
    auto hw = std::make_unique<TBTHardware>();
    hw->SetDevice(std::move(device));
    return hw;
  }
};

} // namespace

// Levels are the relays 1..8 of card 1, then of card 2 and card 3.
TEST_F(SerialRelayCards, CardsReceiveAChangedPatternOnceAndTheSetupEachRun) {
  RelayBox box;
  const auto hw = Cards(3, box.Com());
  // In these frames the first byte is 01 for the setup and 03 for a pattern. Then come the card's
  // number and the pattern, with relay 1 in bit 0 and relay 8 in bit 7. The last byte is the XOR
  // of the first three: 03 ^ 02 ^ FF = FE.
  const struct {
    const char* levels;
    bool newRun; // stop and start again before the step
    QStringList frames;
  } steps[] = {
      {"00000000"
       "00000000"
       "00000000",
       false,
       {}},
      {"00000000"
       "00000000"
       "10000001",
       false,
       {"03 03 81 81"}},
      {"00000000"
       "00000000"
       "10000001",
       false,
       {}},
      {"01000000"
       "11111111"
       "00000000",
       false,
       {"03 01 02 00", "03 02 ff fe", "03 03 00 00"}},
      {"01000000"
       "11111111"
       "00000000",
       true,
       {"01 01 00 00"}},
      {"01000000"
       "11111110"
       "00000000",
       false,
       {"03 02 7f 7e"}},
  };
  DrivenInputs inputs;
  hw->Reset();
  // Reset sends the setup frame before any pattern.
  QStringList expected{"01 01 00 00"};
  // A repeated pattern sends nothing. A restart sends only the setup frame, because patterns
  // already sent are not repeated.
  for (const auto& step : steps) {
    if (step.newRun) {
      // The frames of the run are on the line, where its stop drops what a busy
      // machine has not passed on yet: a real card took them during their pauses.
      box.AwaitFrames(int(expected.size()));
      hw->SimStop();
      hw->Reset();
    }
    inputs.Apply(*hw, step.levels);
    hw->Calculate();
    expected << step.frames;
  }
  // The last step's frame comes last, so anything sent in between would show.
  EXPECT_EQ(box.AwaitFrames(int(expected.size())), expected);
  // 0x7F is the last pattern sent, "11111110" with relay 8 off.
  EXPECT_EQ(box.relays[2], 0x7F);
  hw->SimStop();
}

// With no port, Calculate sends nothing and LastSent stays 0. Once a port is set, the pending
// "11000000" (0x03) follows the setup frame: 03 ^ 01 ^ 03 = 01.
TEST_F(SerialRelayCards, ClosedPortSendsNothingAndKeepsThePatternToSend) {
  RelayBox box;
  const auto hw = Cards(1, 0);
  DrivenInputs inputs;
  hw->Reset();
  inputs.Apply(*hw, "11000000");
  hw->Calculate();
  auto& device = static_cast<TSerRelais&>(*hw->Device());
  EXPECT_EQ(static_cast<TSerRelaisOutPort&>(*device.Ports[0]).LastSent, 0);
  device.Describe();
  EXPECT_EQ(device.Description.join(QLatin1Char('|')), device.Name + QStringLiteral(": keine"));
  hw->SimStop();

  SetComPort(device, box.Com());
  hw->Reset();
  hw->Calculate();
  EXPECT_EQ(box.AwaitFrames(2), QStringList({"01 01 00 00", "03 01 03 01"}));
  hw->SimStop();
}

TEST_F(SerialRelayCards, CardCountIsClampedAndNamesEachCardsRelays) {
  const struct {
    int asked, cards;
  } counts[] = {{0, 1}, {-7, 1}, {1, 1}, {2, 2}, {60, 60}, {61, 60}, {2147483647, 60}};
  TSerRelais device;
  for (const auto& c : counts) {
    device.SetKartenAnz(c.asked);
    EXPECT_EQ(device.KartenAnz(), c.cards) << c.asked;
    EXPECT_EQ(int(device.Ports.size()), c.cards) << c.asked;
    EXPECT_EQ(device.InputCount, 8 * c.cards) << c.asked;
    EXPECT_EQ(OutputCount(device), 0);
  }
  device.SetKartenAnz(2);
  const struct {
    uint8_t language;
    const char *group, *pin, *name, *caption;
  } texts[] = {
      {0, "Relaiskarte 2", "Relais 5", "serielle Relaiskarten", "Relaiskarte an COM"},
      {1, "Relay card 2", "Relay 5", "Relay cards (COM)", "Relay card (COM)"},
  };
  for (const auto& t : texts) {
    LanguageScope language(t.language);
    TSerRelais named;
    named.SetKartenAnz(2);
    EXPECT_EQ(named.Ports[1]->Name, QLatin1String(t.group));
    EXPECT_EQ(named.Ports[1]->Pins[4]->LongName, QString::fromUtf8(t.pin));
    EXPECT_EQ(named.Ports[1]->Pins[4]->ShortName, QStringLiteral("2K5"));
    EXPECT_EQ(named.Name, QLatin1String(t.name));
    EXPECT_EQ(named.Beschriftung(), QLatin1String(t.caption));
    // Input 12 is card 2 (inputs 8..15), relay 5 (offset 4), so its short name "2K5" is the same
    // in both languages.
    EXPECT_EQ(named.GetInputShortName(12), QStringLiteral("2K5"));
  }
}

// The record must save back byte for byte after reopening, keeping the count, the COM number and a
// renamed pin.
TEST_F(SerialRelayCards, RecordReopensByteIdenticalAndAShortCardIsRefused) {
  auto hw = Cards(3, 4);
  hw->Device()->Ports[2]->Pins[7]->LongName = QStringLiteral("Pumpe");
  RebuildPinList(*hw->Device());
  TPlatine board;
  board.AddObject(std::move(hw));
  const QByteArray saved = SaveBoard(board);
  TPlatine reopened;
  LoadBoard(reopened, saved);
  EXPECT_EQ(SaveBoard(reopened), saved);
  TBTHardware* loaded = nullptr;
  for (const auto& object : reopened.Objects)
    if (auto* h = dynamic_cast<TBTHardware*>(object.get())) loaded = h;
  ASSERT_NE(loaded, nullptr);
  const auto& device = static_cast<TSerRelais&>(*loaded->Device());
  EXPECT_EQ(device.KartenAnz(), 3);
  EXPECT_EQ(device.ComNumber, 4);
  EXPECT_EQ(device.Ports[2]->Pins[7]->LongName, QStringLiteral("Pumpe"));

  // A card whose group lost one pin must make the load fail with the pin-count message.
  auto damaged = Cards(2, 0);
  damaged->Device()->Ports[1]->Pins.pop_back();
  TPlatine shortBoard;
  shortBoard.AddObject(std::move(damaged));
  TPlatine refused;
  EXPECT_TRUE(MessageOf<EStreamError>([&] {
                LoadBoard(refused, SaveBoard(shortBoard));
              }).contains(QStringLiteral("holds 7 pins")));
}

TEST_F(SerialRelayCards, DialogChangesTheCardsAtOnceAndCancelRestoresThem) {
  const auto hw = Cards(2, 0);
  auto& device = static_cast<TSerRelais&>(*hw->Device());
  struct Case {
    int result, cards, com;
    int keptCards, keptCom;
  };
  // The spin resizes the device while the dialog is open. Rejecting restores 2 cards and no port;
  // accepting keeps 5 cards, and list index 2 becomes COM number 2.
  for (const Case c : {Case{QDialog::Rejected, 5, 2, 2, 0}, Case{QDialog::Accepted, 5, 2, 5, 2}}) {
    SetShowModalHandler([&](QDialog& dialog) {
      auto& form = static_cast<TsRelDlg&>(dialog);
      EXPECT_EQ(form.AnzahlSpin->value(), 2);
      form.AnzahlSpin->setValue(c.cards);
      EXPECT_EQ(int(device.Ports.size()), c.cards) << "the groups follow the spin at once";
      EXPECT_EQ(form.PinEdit1->PortList->count(), c.cards);
      form.ComListe->setCurrentIndex(c.com);
      return c.result;
    });
    hw->EditProperties();
    EXPECT_EQ(device.KartenAnz(), c.keptCards);
    EXPECT_EQ(int(device.Ports.size()), c.keptCards);
    EXPECT_EQ(hw->InputCount, 8 * c.keptCards);
    EXPECT_EQ(device.ComNumber, c.keptCom);
  }
}

TEST_F(SerialRelayCards, DialogListsNinePortsAndSizesItself) {
  for (const uint8_t language : {0, 1}) {
    LanguageScope scope(language);
    TsRelDlg form;
    // Entry 0 is "none", then COM1..COM9.
    EXPECT_EQ(form.ComListe->count(), 10);
    EXPECT_EQ(form.ComListe->itemText(0), language ? QStringLiteral("None") : QStringLiteral("KEIN"));
    EXPECT_EQ(form.ComListe->itemText(9), QStringLiteral("COM9"));
    // The narrow form is 2.5 title offsets plus the title's width wide and 1.75 times that tall.
    // The options button widens it by the pin editor and toggles back on a second click.
    const int narrow = int(Round(2.5L * form.FeldTitel->x())) + form.FeldTitel->width();
    EXPECT_EQ(form.width(), narrow);
    EXPECT_EQ(form.height(), int(Round(1.75L * narrow)));
    form.OptionsBtn->click();
    EXPECT_EQ(form.width(), 4 * form.FeldTitel->x() + form.FeldTitel->width() + form.PinEdit1->width());
    form.OptionsBtn->click();
    EXPECT_EQ(form.width(), narrow);
  }
}
