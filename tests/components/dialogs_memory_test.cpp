// The memory editor driven as a user would: its texts, the three display modes,
// cells checked as they are left, fill, load and save.
#include "component_fixture.h"

#include "components/dialogs_memory.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The fixture replaces the modal-show, message and file dialogs with handlers. Every message box
// is recorded as "Caption:Text" and answered with the answer field.
class HexEditor : public ::testing::Test {
protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  void SetUp() override {
    // The answer is read on each call, so a test can change it between clicks.
    SetMessageDlgHandler([this](const TMessageRequest& r) {
      messages << r.Caption + QLatin1Char(':') + r.Text;
      return answer;
    });
  }
  // The handlers capture the fixture and test locals, so they are cleared before those objects go
  // away.
  void TearDown() override {
    SetShowModalHandler(nullptr);
    SetMessageDlgHandler(nullptr);
    SetFileDlgHandler(nullptr);
  }

  // Runs the editor on `contents`; `act` plays the user and returns the button to press.
  bool Edit(TMemoryContents& contents, std::function<const char*(QDialog&)> act) {
    // The modal handler shows the dialog and lets act play the user. It then clicks the named
    // button if act returned one, and returns the dialog's result.
    SetShowModalHandler([&](QDialog& d) {
      d.show();
      const char* button = act(d);
      if (button) d.findChild<QPushButton*>(QLatin1String(button))->click();
      return d.result();
    });
    // EditMemory runs the handler above while act, which is captured by reference, is still alive.
    return EditMemory(contents, 18385);
  }

  static QTableView* Grid(QDialog& d) { return d.findChild<QTableView*>(QStringLiteral("HexGrid")); }
  static QString Cell(QDialog& d, int row, int column) {
    return Grid(d)->model()->index(row, column).data().toString();
  }
  static void Click(QDialog& d, const char* name) {
    d.findChild<QAbstractButton*>(QLatin1String(name))->click();
  }

  // Every message box shown during the test is stored here, in order.
  QStringList messages;
  int answer = mrOk;
};

// The texts are collected in a fixed order for each language. The second group box has an empty
// title in German and "File" in English. Button2 is the cancel button.
TEST_F(HexEditor, TextsFollowTheLanguage) {
  for (uint8_t language : {0, 1}) {
    LanguageScope scope(language);
    TMemoryContents contents;
    QStringList texts;
    Edit(contents, [&](QDialog& d) {
      texts << d.windowTitle();
      for (const char* name : {"GroupBox1", "GroupBox2"})
        texts << d.findChild<QGroupBox*>(QLatin1String(name))->title();
      for (const char* name : {"RB_Hex", "RB_Bin", "RB_Dez", "Button5", "Button3", "Button4", "Button1",
                               "Button2", "CB_AutoLoad"})
        texts << d.findChild<QAbstractButton*>(QLatin1String(name))->text();
      for (const char* name : {"Label1", "Label2", "L_Bin"})
        texts << d.findChild<QLabel*>(QLatin1String(name))->text();
      return "Button2";
    });
    const QStringList expected = language == 0 ? QStringList{"Speicher RAM/ROM",
                                                             "Darstellung",
                                                             "",
                                                             "&Hex",
                                                             "&Binär",
                                                             "&Dezimal",
                                                             "&Füllen... ",
                                                             "&Laden...",
                                                             "&Speichern...",
                                                             "&OK",
                                                             "&Abbrechen",
                                                             "Datei bei Si&mulationsbeginn einlesen:",
                                                             "Speichergrösse [Byte] :",
                                                             "Füllbyte (dez):",
                                                             "(Doppelklick invertiert die Bits)"}
                                               : QStringList{"Memory RAM/ROM",
                                                             "Display",
                                                             "File",
                                                             "Hex",
                                                             "Binary",
                                                             "Decimal",
                                                             "&Fill...",
                                                             "&Load...",
                                                             "&Save...",
                                                             "&OK",
                                                             "&Cancel",
                                                             "Load file &on project start",
                                                             "Memory size [bytes] :",
                                                             "Fill byte [Dec]",
                                                             "Invert bits with double click!"};
    EXPECT_EQ(texts, expected);
  }
}

// Size index 0 shows 32 rows of 8 bytes. Column 0 holds the address and columns 1 to 8 hold
// offsets +0 to +7, so byte 9 is at row 1, column 2.
TEST_F(HexEditor, ShowsTheBytesInEachModeAndKeepsTheMode) {
  TMemoryContents contents;
  contents.SizeIndex = 0;
  contents.Bytes[0] = 0x12;
  contents.Bytes[9] = 0xA5;
  EXPECT_TRUE(Edit(contents, [&](QDialog& d) {
    QTableView* grid = Grid(d);
    EXPECT_EQ(grid->model()->rowCount(), 32);
    EXPECT_EQ(Cell(d, 0, 0), QStringLiteral("$0000"));
    EXPECT_EQ(Cell(d, 1, 0), QStringLiteral("$0008"));
    EXPECT_EQ(Cell(d, 0, 1), QStringLiteral("12"));
    EXPECT_EQ(Cell(d, 1, 2), QStringLiteral("A5"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("+0"));
    EXPECT_FALSE(d.findChild<QLabel*>(QStringLiteral("L_Bin"))->isVisible());

    Click(d, "RB_Dez");
    // In decimal mode the address column turns decimal too: $0008 becomes 8, and A5 becomes 165.
    EXPECT_EQ(Cell(d, 1, 0), QStringLiteral("8"));
    EXPECT_EQ(Cell(d, 1, 2), QStringLiteral("165"));

    // Binary mode shows one byte per row, with bit 0 in column 1 up to bit 7 in column 8. A5 is
    // 10100101, so bit 0 is 1 and bit 1 is 0.
    Click(d, "RB_Bin");
    EXPECT_EQ(grid->model()->rowCount(), 256);
    EXPECT_EQ(Cell(d, 9, 0), QStringLiteral("$0009"));
    EXPECT_EQ(Cell(d, 9, 1), QStringLiteral("1")); // bit 0 of A5
    EXPECT_EQ(Cell(d, 9, 2), QStringLiteral("0"));
    EXPECT_EQ(grid->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("bit 7"));
    EXPECT_TRUE(d.findChild<QLabel*>(QStringLiteral("L_Bin"))->isVisible());
    // A double click flips the bit.
    const QModelIndex bit1 = grid->model()->index(9, 2);
    // Row 9 may lie outside the view, so the cell is scrolled in first. The single click makes it
    // current before the double click.
    grid->scrollTo(bit1);
    const QPoint at = grid->visualRect(bit1).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Cell(d, 9, 2), QStringLiteral("1"));
    return "Button1";
  }));
  // Flipping bit 1 turns A5 into A7. The mode chosen last is kept in the contents as 1.
  EXPECT_EQ(contents.Bytes[9], 0xA7);
  EXPECT_EQ(contents.DisplayMode, 1);
}

// An invalid entry raises a message, keeps the dialog open and leaves the byte at 0x33. In hex,
// "123" is refused and "" is taken as 0. In decimal, "007" is taken as 7.
TEST_F(HexEditor, AnInvalidCellIsRefusedAndKeepsTheEditorOpen) {
  struct Case {
    const char* mode;
    const char* typed;
    const char* message; // empty: valid
    uint8_t byte;
  };
  const Case cases[] = {
      {"RB_Hex", "G1", "Fehleingabe:Kein gültiger HEX-Wert", 0x33},
      {"RB_Hex", "123", "Fehleingabe:Kein gültiger HEX-Wert", 0x33},
      {"RB_Hex", "f", "", 0x0F},
      {"RB_Hex", "", "", 0x00},
      {"RB_Dez", "256", "Fehleingabe:Kein gültiger Dezimalwert", 0x33},
      {"RB_Dez", "007", "", 0x07},
      {"RB_Bin", "2", "Fehleingabe:Kein gültiger Binärwert", 0x33},
  };
  for (const Case& c : cases) {
    messages.clear();
    TMemoryContents contents;
    contents.Bytes[0] = 0x33;
    bool closed = true;
    const bool ok = Edit(contents, [&](QDialog& d) {
      Click(d, c.mode);
      QTableView* grid = Grid(d);
      const QModelIndex cell = grid->model()->index(0, 1);
      grid->setCurrentIndex(cell);
      grid->edit(cell);
      auto* editor = grid->viewport()->findChild<QLineEdit*>();
      EXPECT_NE(editor, nullptr);
      if (editor) editor->setText(QString::fromUtf8(c.typed));
      // OK is pressed while the cell editor is still open, so checking the typed text decides
      // whether the dialog closes.
      d.done(mrOk); // OK while the cell is being edited
      closed = !d.isVisible();
      // A closed dialog needs no button. An open one is cancelled, so Edit returns false.
      return closed ? nullptr : "Button2";
    });
    // An empty message marks the typed text as valid.
    const bool valid = *c.message == 0;
    EXPECT_EQ(ok, valid) << c.typed;
    EXPECT_EQ(closed, valid) << c.typed;
    EXPECT_EQ(messages, valid ? QStringList() : QStringList{QString::fromUtf8(c.message)}) << c.typed;
    EXPECT_EQ(contents.Bytes[0], valid ? c.byte : 0x33) << c.typed;
  }
}

TEST_F(HexEditor, FillLoadAndSave) {
  LanguageScope english(1);
  QTemporaryDir dir;
  const QString good = dir.filePath(QStringLiteral("good.hex")),
                bad = dir.filePath(QStringLiteral("bad.hex")),
                saved = dir.filePath(QStringLiteral("saved.hex"));
  auto write = [](const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  write(good, "0102\r\n03\r\n");
  write(bad, QByteArray("04\r\n\0\r\n", 7));
  QString chosen;
  // The file dialog returns whatever chosen holds, and chosen is set before each click.
  SetFileDlgHandler([&](const TFileDialogRequest& r, bool) {
    EXPECT_FALSE(r.Filter.isEmpty());
    return chosen;
  });
  TMemoryContents contents;
  contents.SizeIndex = 0;
  EXPECT_TRUE(Edit(contents, [&](QDialog& d) {
    d.findChild<QLineEdit*>(QStringLiteral("SE_Fill"))->setText(QStringLiteral("170"));
    // Cancelling the fill confirmation leaves the cells at 00. Confirming it fills them with 170,
    // shown as AA in the last cell, row 31, column 8.
    answer = mrCancel;
    Click(d, "Button5");
    EXPECT_EQ(Cell(d, 0, 1), QStringLiteral("00")) << "fill cancelled";
    answer = mrOk;
    Click(d, "Button5");
    EXPECT_EQ(Cell(d, 31, 8), QStringLiteral("AA"));

    chosen = good;
    Click(d, "Button3");
    EXPECT_EQ(Cell(d, 0, 1), QStringLiteral("01"));
    // Cell (0, 4) is byte 3, which the load clears because good.hex holds only three bytes.
    EXPECT_EQ(Cell(d, 0, 4), QStringLiteral("00")) << "the rest is cleared";
    chosen = bad;
    Click(d, "Button3");
    // Byte 2 still shows 03 from the good file, so the failed load left the contents as they were.
    EXPECT_EQ(Cell(d, 0, 3), QStringLiteral("03")) << "a bad file changes nothing";
    chosen = saved;
    Click(d, "Button4");
    return "Button1";
  }));
  // Four messages are expected: the two fill confirmations, the import count and the error for the
  // bad file. messages[1] is the second confirmation.
  ASSERT_EQ(messages.size(), 4);
  EXPECT_EQ(messages[0], QStringLiteral("Fill:Current contents will be overwritten!."));
  EXPECT_EQ(messages[2], QStringLiteral("Tessovar:3 bytes imported."));
  EXPECT_EQ(messages[3], QStringLiteral("Tessovar:Memory file \"%1\", line 2: not text").arg(bad));
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // The saved file holds 256 lines of two hex digits plus CR LF, so it is 4 bytes per byte, 1024
  // in all.
  EXPECT_EQ(text.size(), 256 * 4);
  EXPECT_TRUE(text.startsWith("01\r\n02\r\n03\r\n00\r\n"));
}

} // namespace
