// Pin list editor, the generic device dialog through the hardware component,
// and the hardware overview with its settings file.
#include "failing_saves.h"
#include "hardware/clabdlg.h"
#include "hardware/comd.h"
#include "hardware/comdevices.h"
#include "hardware/comdlg.h"
#include "hardware/hardwaredlg.h"
#include "hardware/lptdlg.h"
#include "hardware/pinedit.h"
#include "hardware_fixture.h"
#include "platform/dialogs.h"
#include "platform/ini.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <optional>

namespace {

// TearDown removes the fake modal and message handlers, so that one test's scripted dialog results
// cannot reach the next test.
class HardwareDialogs : public ApplicationTest {
protected:
  void SetUp() override { RegisterHardwareForTests(); }
  void TearDown() override {
    SetShowModalHandler({});
    SetMessageDlgHandler({});
  }
};

} // namespace

// The first group is a TAInPort without pins, so the grid starts disabled and empty and the
// minimum field shows "0". The second group has its own fixed-range pins followed by the ranged
// pin that is added here.
TEST_F(HardwareDialogs, PinEditorShowsGroupsAndKeepsEditsAcrossGroups) {
  std::vector<std::unique_ptr<TIOPort>> ports;
  ports.push_back(std::make_unique<TAInPort>()); // no pins
  ports.push_back(std::make_unique<TDOutPort>());
  auto& ranged = AddPin(*ports[1], QStringLiteral("ranged"), QStringLiteral("R"), -1.0L, 1.0L, true);
  TPinEdit editor;
  editor.SetPortliste(&ports);
  EXPECT_FALSE(editor.Grid->isEnabled());
  EXPECT_EQ(editor.Grid->rowCount(), 0);
  EXPECT_FALSE(editor.MinEdit->isEnabled());
  EXPECT_EQ(editor.MinEdit->text(), QStringLiteral("0"));

  editor.PortList->setCurrentRow(1);
  EXPECT_TRUE(editor.Grid->isEnabled());
  EXPECT_FALSE(editor.MaxEdit->isEnabled()) << "a fixed range shows disabled";
  EXPECT_EQ(editor.MaxEdit->text(), QStringLiteral("5"));
  // Column 1 holds the long name, and row 2 is the group's third pin.
  editor.Grid->item(2, 1)->setText(QStringLiteral("my bit"));
  // Row 8 is the added pin, which comes after the group's own pins. Its range can be changed, so
  // the range fields become enabled.
  editor.Grid->setCurrentCell(8, 1);
  EXPECT_TRUE(editor.MinEdit->isEnabled());
  editor.MinEdit->setText(QStringLiteral("-2"));
  editor.MaxEdit->setText(QStringLiteral("x"));
  // Switching groups commits the pending edits. The text and the valid minimum are stored, while
  // the unparsable maximum "x" leaves the old value of 1 in place.
  editor.PortList->setCurrentRow(0);
  EXPECT_EQ(ports[1]->Pins[2]->LongName, QStringLiteral("my bit"));
  EXPECT_EQ(ranged.Minimum, -2.0L);
  EXPECT_EQ(ranged.Maximum, 1.0L) << "an invalid maximum stays";
}

// The narrow form leaves the pin editor outside; the options button widens it
// by the editor and back. The option boxes wait hidden for the devices.
TEST_F(HardwareDialogs, GenericDialogSizesItselfAndHoldsHiddenOptions) {
  // The options that remain German in the English case are what the form shows; they are the
  // expected texts as given.
  struct Case {
    uint8_t language;
    const char* options[4];
    const char* memoEnd;
  };
  const Case cases[] = {
      {0,
       {"DI0...DI3 als Analogeingang", "DI4...DI7 als Analogeingang", "Port &C als Ausgang",
        "DI0...DI3 als Analogeingang"},
       "\n2 Sensoreingängen 0..2,5 V"},
      {1,
       {"DI0..DI3 as analogue inputs", "DI4..DI7 as analogue inputs", "Port &C als Ausgang",
        "DI0...DI3 als Analogeingang"},
       "\nand 2 sensor inputs 0..2.5 V"},
  };
  for (const Case& c : cases) {
    LanguageScope language(c.language);
    TCLabDlg form;
    const int narrow = 205; // 2.5 x FeldTitel.Left (8) + FeldTitel.Width (185)
    EXPECT_EQ(form.width(), narrow);
    EXPECT_EQ(form.height(), 359); // 1.75 x 205 = 358.75
    QCheckBox* boxes[] = {form.cb_AD0bis3, form.cb_AD4bis7, form.cb_PortC, form.cb_0};
    // Each option box must stay hidden and sit above Button1, so the narrow form does not cut it
    // off.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(boxes[i]->text(), QString::fromUtf8(c.options[i]));
      EXPECT_TRUE(boxes[i]->isHidden());
      EXPECT_LE(boxes[i]->geometry().bottom(), form.Button1->geometry().top());
    }
    EXPECT_TRUE(form.Memo1->toPlainText().endsWith(QString::fromUtf8(c.memoEnd)));
    // The first click widens the form to four 8-pixel margins plus the 185-pixel title plus the
    // editor's width. The height stays 359, and the second click returns the form to the narrow
    // width.
    form.OptionsBtnClick();
    EXPECT_EQ(form.width(), 4 * 8 + 185 + form.PinEdit1->width());
    EXPECT_LE(form.PinEdit1->geometry().right(), form.width());
    EXPECT_EQ(form.height(), 359);
    form.OptionsBtnClick();
    EXPECT_EQ(form.width(), narrow);
    EXPECT_GE(form.PinEdit1->x(), narrow) << "hidden beyond the narrow edge";
  }
}

// On a rejected dialog, the edited pin text, the chosen COM index and the cell move, which commits
// the grid text, must all be undone. The pin keeps "Data terminal ready", and the address stays 0.
TEST_F(HardwareDialogs, CancelRevertsPinsAndOkKeepsInversion) {
  TBTHardware hw(QStringLiteral("TBTCOMD"));
  hw.InputInverted[1] = 1;
  SetShowModalHandler([](QDialog& dialog) {
    auto& form = static_cast<TCLabDlg&>(dialog);
    form.PinEdit1->Grid->item(0, 1)->setText(QStringLiteral("cancelled text"));
    form.ComListe->setCurrentIndex(5);
    form.PinEdit1->Grid->setCurrentCell(1, 1);
    return int(QDialog::Rejected);
  });
  hw.EditProperties();
  EXPECT_EQ(hw.Device()->Ports[0]->Pins[0]->LongName, QStringLiteral("Data terminal ready"));
  EXPECT_EQ(hw.Device()->Address, 0);

  SetModemLinesOpener([](int) { return nullptr; });
  SetShowModalHandler([](QDialog& dialog) {
    auto& form = static_cast<TCLabDlg&>(dialog);
    form.PinEdit1->Grid->item(0, 1)->setText(QStringLiteral("kept text"));
    form.ComListe->setCurrentIndex(5);
    form.accept();
    return int(QDialog::Accepted);
  });
  hw.EditProperties();
  SetModemLinesOpener({});
  EXPECT_EQ(hw.Device()->GetInputName(0), QStringLiteral("kept text"));
  EXPECT_EQ(hw.Device()->Address, 5);
  EXPECT_EQ(hw.InputInverted[1], 1);
}

TEST_F(HardwareDialogs, OverviewShowsConnectionsAndWritesOnlyTheShownKey) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("TEMP.INI"));
  {
    TIniFile ini(file);
    ini.WriteString(QStringLiteral("DMM1.1"), QStringLiteral("Name"), QStringLiteral("Meter"));
    ini.WriteString(QStringLiteral("DMM1.1"), QStringLiteral("Device"), QStringLiteral("2"));
    ini.WriteString(QStringLiteral("DMM1.1"), QStringLiteral("DeviceIndex"), QStringLiteral("0001"));
    ini.WriteString(QStringLiteral("CRV1.1"), QStringLiteral("COM"), QStringLiteral("3"));
    ini.UpdateFile();
  }
  THardware_Dlg dialog;
  dialog.LoadFromIni(file);
  ASSERT_EQ(dialog.Grid->rowCount(), 2);
  EXPECT_EQ(dialog.Grid->item(0, 2)->text(), QStringLiteral("ID"));
  EXPECT_EQ(dialog.Grid->item(1, 1)->text(), QStringLiteral("???"));
  EXPECT_EQ(dialog.Grid->item(1, 2)->text(), QStringLiteral("COM"));
  SetShowModalHandler([](QDialog& d) {
    static_cast<TCLabDlg&>(d).ComListe->setCurrentIndex(7);
    return int(QDialog::Accepted);
  });
  // GridDblClick edits the current row, so row 1 is selected first. The faked device dialog picks
  // COM index 7, and column 3 then shows "7".
  dialog.Grid->setCurrentCell(1, 0);
  dialog.GridDblClick();
  EXPECT_EQ(dialog.Grid->item(1, 3)->text(), QStringLiteral("7"));
  // Saving writes the changed COM value but leaves DMM1.1's Device and DeviceIndex keys exactly as
  // they were written.
  dialog.SaveToIni(file);
  const TIniFile ini(file);
  EXPECT_EQ(ini.ReadString(QStringLiteral("CRV1.1"), QStringLiteral("COM"), {}), QStringLiteral("7"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("DMM1.1"), QStringLiteral("DeviceIndex"), {}),
            QStringLiteral("0001"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("DMM1.1"), QStringLiteral("Device"), {}), QStringLiteral("2"));
}

// A board without hardware writes an ini file with no sections. The overview then shows a single
// "-" row with the change button disabled, and saving still writes no section.
TEST_F(HardwareDialogs, ProjectWithoutHardwareShowsOneRowAndWritesNothing) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("TEMP.INI"));
  TPlatine board;
  SaveHardwareIni(board, file);
  THardware_Dlg dialog;
  dialog.LoadFromIni(file);
  ASSERT_EQ(dialog.Grid->rowCount(), 1);
  EXPECT_EQ(dialog.Grid->item(0, 1)->text(), QStringLiteral("-"));
  EXPECT_FALSE(dialog.ChangeBtn->isEnabled());
  dialog.SaveToIni(file);
  EXPECT_TRUE(TIniFile(file).ReadSections().isEmpty());
}

TEST_F(HardwareDialogs, HardwareSettingsGoOutAndComeBackPerSection) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("HARDWARE.INI"));
  TPlatine board;
  board.AddObject(std::make_unique<TBTHardware>(QStringLiteral("TBTLPT")));
  auto* lpt = static_cast<TBTHardware*>(board.Objects.back().get());
  lpt->Device()->Address = 0x378;
  SaveHardwareIni(board, file);
  // The ini section of a component is its designator prefix, then its component number, then ".1".
  const QString section =
      lpt->DesignatorPrefix + QString::number(lpt->ComponentNumber) + QStringLiteral(".1");
  {
    TIniFile ini(file);
    // The address is written as four hex digits. When "278" is read back it is taken as hex and
    // reaches the device's group 1 as 0x278.
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("Basisadresse"), {}), QStringLiteral("0378"));
    ini.WriteString(section, QStringLiteral("Basisadresse"), QStringLiteral("278"));
    ini.UpdateFile();
  }
  LoadHardwareIni(board, file);
  EXPECT_EQ(lpt->Device()->Ports[1]->Address, 0x278);
}

TEST_F(HardwareDialogs, SerialDialogSetsPortLinesFrameAndSync) {
  TBTHardware hw(QStringLiteral("TBTCOM_ReceiveValue"));
  // The same handler serves two dialogs. One is the sync dialog that SyncBtn opens from inside the
  // serial dialog; there the preview shows the bytes of the text typed in. The other is the serial
  // dialog itself.
  SetShowModalHandler([](QDialog& dialog) {
    if (auto* sync = dynamic_cast<TSync_Dlg*>(&dialog)) {
      sync->SynchronEdit->setText(QStringLiteral("$0D $0A"));
      EXPECT_EQ(sync->Preview->text(), QStringLiteral(" 0D 0A"));
      return int(QDialog::Accepted);
    }
    auto& form = dynamic_cast<TComDlg&>(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("serielle Schnittstelle - Zahlenwert empfangen"));
    EXPECT_FALSE(form.FrameBtn->isVisibleTo(&form));
    // The serial dialog starts with a sync string of "13", and the frame button is not shown for
    // this device.
    EXPECT_EQ(form.SyncString, QStringLiteral("13"));
    form.SyncBtn->click();
    form.ComListe->setCurrentIndex(4);
    form.BaudCombo->setCurrentIndex(8); // 19200
    form.ParityCombo->setCurrentIndex(2);
    return int(QDialog::Accepted);
  });
  // The language is set before EditProperties, so the serial dialog's title comes out in German.
  LanguageScope german(0);
  hw.EditProperties();
  auto& device = static_cast<TComInterface&>(*hw.Device());
  // Index 4 of the COM list becomes COM number 4, and parity index 2 becomes even parity. The
  // device keeps its single clock input.
  EXPECT_EQ(device.ComNumber, 4);
  EXPECT_EQ(static_cast<TComZahlInPort&>(*device.Ports[0]).SyncString(), QStringLiteral("$0D $0A"));
  const auto comm = GetComm(device);
  EXPECT_EQ(TCate::BaudRates[comm->BaudRate()], 19200);
  EXPECT_EQ(comm->Parity(), TParity::Even);
  EXPECT_EQ(hw.InputCount, 1) << "the clock input stays";
  ClearComPorts();
}

TEST_F(HardwareDialogs, NumberFormatDialogShowsTheRange) {
  TFormat_Dlg dialog;
  dialog.SetFormat(1, 5, 3, 2);
  LanguageScope english(1);
  // UpdateRange recomputes the range labels from the format. Checking the float button recomputes
  // them again and sets the flags to 4.
  dialog.UpdateRange();
  EXPECT_EQ(dialog.RangeFrom->text(), QStringLiteral("from  +/- 000,01"));
  EXPECT_EQ(dialog.RangeTo->text(), QStringLiteral("to    +/- 999,99"));
  dialog.FloatBtn->setChecked(true);
  EXPECT_EQ(dialog.Flags(), 4);
  EXPECT_EQ(dialog.RangeFrom->text(), QStringLiteral("from  +/- 0,0001"));
  EXPECT_EQ(dialog.RangeTo->text(), QStringLiteral("to    +/- 99999"));
}

// Address 0x278 preselects LPT2 and locks the address field. LPT1 fills in "378", and only the
// "other" choice unlocks the field. The "3bc" typed there is read as hex and reaches both the
// device and its group 0.
TEST_F(HardwareDialogs, ParallelPortDialogOffersLpt1Lpt2OrAnAddress) {
  TBTHardware hw(QStringLiteral("TBTLPT"));
  hw.Device()->Address = 0x278;
  SetShowModalHandler([](QDialog& dialog) {
    auto& form = dynamic_cast<TLPTDlg&>(dialog);
    EXPECT_TRUE(form.LPT2Btn->isChecked());
    EXPECT_EQ(form.PortEdit->text(), QStringLiteral("278"));
    EXPECT_FALSE(form.PortEdit->isEnabled());
    form.LPT1Btn->click();
    EXPECT_EQ(form.PortEdit->text(), QStringLiteral("378"));
    form.AndereBtn->click();
    EXPECT_TRUE(form.PortEdit->isEnabled());
    form.PortEdit->setText(QStringLiteral("3bc"));
    form.accept();
    return int(QDialog::Accepted);
  });
  hw.EditProperties();
  EXPECT_EQ(hw.Device()->Address, 0x3BC);
  EXPECT_EQ(hw.Device()->Ports[0]->Address, 0x3BC);
}

// COM 10 and COM 19 must both be in the list of ComPortCount entries and be preselected. An accept
// without changes keeps the number.
TEST_F(HardwareDialogs, SerialDialogKeepsEveryComNumberOfTheLocalMap) {
  TBTHardware hw(QStringLiteral("TBTCOM_SendByte"));
  auto& device = static_cast<TComInterface&>(*hw.Device());
  for (const int com : {10, 19}) {
    SetComPort(device, com);
    SetShowModalHandler([com](QDialog& dialog) {
      auto& form = dynamic_cast<TComDlg&>(dialog);
      EXPECT_EQ(form.ComListe->count(), ComPortCount);
      EXPECT_EQ(form.ComListe->currentText(), QStringLiteral("COM%1").arg(com));
      return int(QDialog::Accepted);
    });
    hw.EditProperties();
    EXPECT_EQ(device.ComNumber, com);
  }
  ClearComPorts();
}

// Each commit reads back the text the editor shows for the minimum and maximum. After three
// commits, the stored Extended values must still compare equal, including repeating thirds, many
// digits and magnitudes near 1e300 and 1e-300.
TEST_F(HardwareDialogs, PinEditorKeepsRangesConfirmedUnchangedBitForBit) {
  const Extended values[][2] = {{1.0L / 3.0L, 2.0L / 3.0L}, {-1234.56789012345678L, 1e-300L}, {0.1L, 1e300L}};
  for (const auto& range : values) {
    std::vector<std::unique_ptr<TIOPort>> ports;
    ports.push_back(std::make_unique<TAInPort>());
    TPin& pin =
        AddPin(*ports[0], QStringLiteral("calibrated"), QStringLiteral("C"), range[0], range[1], true);
    TPinEdit editor;
    editor.SetPortliste(&ports);
    for (int ok = 0; ok < 3; ++ok)
      editor.CommitPending();
    EXPECT_EQ(pin.Minimum, range[0]) << editor.MinEdit->text().toStdString();
    EXPECT_EQ(pin.Maximum, range[1]) << editor.MaxEdit->text().toStdString();
  }
}

// "°C" exists in Windows-1252 and previews as B0 43. "℃" is a single character outside that code
// page, so it goes out as 3F ("?"), and the preview adds a note saying so.
TEST_F(HardwareDialogs, BytePreviewsSayWhenACharacterCannotGoOut) {
  LanguageScope english(1);
  TSync_Dlg sync;
  sync.SynchronEdit->setText(QStringLiteral("\"°C\" $0D"));
  EXPECT_EQ(sync.Preview->text(), QStringLiteral(" B0 43 0D"));
  sync.SynchronEdit->setText(QString::fromUtf8("\"℃\" $0D"));
  EXPECT_EQ(sync.Preview->text(), QStringLiteral(" 3F 0D (characters outside Windows-1252 go out as \"?\")"));
}

// The connection names and the headers show whole in either language; the
// descriptions take what is left of the grid.
TEST_F(HardwareDialogs, PinEditorAndOverviewShowTheirHeadersWhole) {
  for (const uint8_t language : {0, 1}) {
    LanguageScope scope(language);
    std::vector<std::unique_ptr<TIOPort>> ports;
    ports.push_back(std::make_unique<TDOutPort>());
    AddPin(*ports[0], QStringLiteral("long"), QStringLiteral("LONGNAME10"), 0.0L, 5.0L, false);
    TPinEdit editor;
    editor.SetPortliste(&ports);
    editor.show();
    QCoreApplication::processEvents(); // the last column takes what is left once laid out
    QHeaderView& pinHeader = *editor.Grid->horizontalHeader();
    // The connection column must be at least as wide as its header hint and as the text
    // "LONGNAME10". Both columns together must fit into the viewport, and a header offset of 0
    // means the grid is not scrolled sideways.
    EXPECT_GE(editor.Grid->columnWidth(0), pinHeader.sectionSizeHint(0)) << int(language);
    EXPECT_GE(editor.Grid->columnWidth(0), editor.Grid->fontMetrics().horizontalAdvance("LONGNAME10"));
    EXPECT_LE(editor.Grid->columnWidth(0) + editor.Grid->columnWidth(1), editor.Grid->viewport()->width());
    EXPECT_EQ(pinHeader.offset(), 0) << "the selected description does not push the connections aside";

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("TEMP.INI"));
    {
      TIniFile ini(file);
      const QString section = QStringLiteral("FT1.1");
      ini.WriteString(section, QStringLiteral("Name"),
                      QStringLiteral("fischertechnik - Intelligent Interface mit Extension Module"));
      ini.WriteString(section, QStringLiteral("COM"), QStringLiteral("2"));
      ini.UpdateFile();
    }
    THardware_Dlg overview;
    overview.LoadFromIni(file);
    overview.show();
    QHeaderView& header = *overview.Grid->horizontalHeader();
    // In the overview, each of the four columns must fit both its header and the text of row 0.
    // The horizontal scroll bar must have nothing to scroll.
    for (int c = 0; c < 4; ++c) {
      EXPECT_GE(overview.Grid->columnWidth(c), header.sectionSizeHint(c)) << int(language) << " column " << c;
      EXPECT_GE(overview.Grid->columnWidth(c),
                overview.Grid->fontMetrics().horizontalAdvance(overview.Grid->item(0, c)->text()))
          << int(language) << " column " << c;
    }
    EXPECT_EQ(overview.Grid->horizontalScrollBar()->maximum(), 0) << "every column shows at once";
  }
}

// A full temporary folder when the overview writes its file, or when it writes
// the edits back: the overview says what failed and nothing escapes the command.
TEST_F(HardwareDialogs, OverviewOnAFullTemporaryFolderSaysWhatFailed) {
  TPlatine board;
  board.AddObject(std::make_unique<TBTHardware>(QStringLiteral("TBTLPT")));
  TIOInterface& device = *static_cast<TBTHardware&>(*board.Objects.back()).Device();
  device.Address = 0x378;
  QStringList messages;
  // Every message box is recorded and answered with OK, so the test can count the failure reports.
  SetMessageDlgHandler([&](const TMessageRequest& request) {
    messages << request.Text;
    return int(mrOk);
  });
  int shown = 0;
  std::optional<TFailingSaves> full;
  SetShowModalHandler([&](QDialog& dialog) {
    ++shown;
    static_cast<THardware_Dlg&>(dialog).Grid->item(0, 3)->setText(QStringLiteral("278"));
    // The fault is armed inside the dialog, so the overview file is written normally beforehand.
    // Only the write-back of the edited address then fails.
    full.emplace(TFailingSaves::TFault::FullOnWrite);
    return int(QDialog::Accepted);
  });
  // The failed write-back must be reported once, in a message naming TEMP.INI, without an
  // exception. The device keeps 0x378 instead of the edited 278.
  EXPECT_NO_THROW(ShowHardwareOverview(board, nullptr));
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QLatin1String("TEMP.INI"))) << messages[0].toStdString();
  EXPECT_EQ(device.Address, 0x378) << "no half-written edits reach the device";

  messages.clear();
  shown = 0;
  // The fault object is still in place, so now the overview file itself cannot be written. No
  // dialog is shown, and the one message again names TEMP.INI.
  EXPECT_NO_THROW(ShowHardwareOverview(board, nullptr)); // the folder is still full
  EXPECT_EQ(shown, 0) << "no overview without its file";
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QLatin1String("TEMP.INI"))) << messages[0].toStdString();
}
