// Table element and component: rows on falling edges of "|Add", clearing, the
// row limit, channel count, export, record and the two dialogs.
#include "component_fixture.h"

#include "controls/ctlspinedit.h"
#include "failing_saves.h"
#include "frontpanel/bt_tabelle.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_tabelle.h"
#include "frontpanel/registration.h"
#include "frontpanel/schaltzeiten.h"
#include "frontpanel/tabelle_dlg.h"
#include "locale_scope.h"
#include "platform/codec.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/wallclock.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Pins the wall clock to a fixed local time so the time cells are predictable. The tests move only
// its seconds.
class FixedWallClock final : public TWallClock {
public:
  TLocalTime Now() override { return now; }
  TLocalTime now{2026, 12, 13, 1, 10, 17, 34, 0};
};

class Table : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void SetUp() override { SetWallClock(&clock); }
  // Uninstalls the clock and every dialog handler so that neither a passing nor a failing test
  // leaves them behind.
  void TearDown() override {
    SetWallClock(nullptr);
    SetShowModalHandler(nullptr);
    SetMessageDlgHandler(nullptr);
    SetFileDlgHandler(nullptr);
  }

  // Creates the table element and binds it to the fixture's single component. It is called once
  // per test, before Element.
  TBTTabelle& Bound() {
    component.Element = design.AddElement(component.ElementClass);
    EXPECT_NE(component.Element, nullptr);
    return component;
  }
  TTabelle& Element() { return *static_cast<TTabelle*>(static_cast<TFP_Element*>(component.Element)); }
  // The rows as "value|time" texts, the empty first row of a clear table included.
  QStringList Rows() {
    QStringList rows;
    TTabelle& t = Element();
    // Row 0 holds the headings, so rows start at 1. The columns run through Kanal(), the time
    // column following the value columns.
    for (int r = 1; r < t.RowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c <= t.Kanal(); ++c)
        cells << t.Cell(c, r);
      rows << cells.join('|');
    }
    return rows;
  }
  static QByteArray Record(TTabelle& t) {
    TMemoryStream stream;
    TWriter writer(stream);
    t.SaveToStream(writer);
    return stream.Data();
  }

  FixedWallClock clock;
  TDesign design;
  TBTTabelle component;
  DrivenInputs inputs;
};

TEST_F(Table, FallingEdgesOfAddAppendRowsAndResetLowClears) {
  Bound();
  EXPECT_EQ(component.Inputs[0].Name, "E1");
  EXPECT_EQ(component.Inputs[1].Name, "|Add");
  EXPECT_EQ(component.Inputs[2].Name, "/RST");
  component.Reset();
  ASSERT_EQ(Rows(), QStringList{"|"}) << "one empty row under the headings";
  Extended value = 0.0L;
  // |Add is driven high before the first step, so the first step's high is not a falling edge.
  inputs.Apply(component, "010");
  component.InputCells[0] = &value;
  struct Step {
    Extended value;
    bool add, reset;
    int seconds; // of the wall clock
    QStringList rows;
  };
  // Rows stamp the wall-clock time in long format. The steps set seconds 34 and 35.
  const QString t34 = LongTimeText(10, 17, 34), t35 = LongTimeText(10, 17, 35);
  // Step 2 drops |Add and adds 1.5 at :34. Step 5 adds -2.25 at :35. Step 6 clears while /RST is
  // low, and step 7's edge is ignored. Step 9's edge adds 1/3, written to eight decimals.
  const Step steps[] = {
      {1.5L, true, true, 34, {"|"}},
      {1.5L, false, true, 34, {"1.5|" + t34}}, // the first row fills the empty one
      {1.5L, false, true, 34, {"1.5|" + t34}},
      {-2.25L, true, true, 35, {"1.5|" + t34}},
      {-2.25L, false, true, 35, {"1.5|" + t34, "-2.25|" + t35}},
      {3.0L, true, false, 35, {"|"}},  // cleared while /RST is low,
      {3.0L, false, false, 35, {"|"}}, // and a falling edge is ignored
      {3.0L, true, true, 35, {"|"}},
      {1.0L / 3.0L, false, true, 35, {"0.33333333|" + t35}},
  };
  for (const Step& s : steps) {
    value = s.value;
    clock.now.Second = s.seconds;
    // The first character stands for the value input, which is pointed at value again right after.
    // The other two drive |Add and /RST.
    inputs.Apply(component, std::string("-") + (s.add ? '1' : '0') + (s.reset ? '1' : '0'));
    component.InputCells[0] = &value;
    component.Calculate();
    EXPECT_EQ(Rows(), s.rows) << double(s.value);
  }
  component.SimStop();
  EXPECT_EQ(Rows(), QStringList{"0.33333333|" + t35}) << "kept after a stop";
  // The view learns of the rows once events run.
  QCoreApplication::processEvents();
  // The model leaves out the heading row, so it has one row less than RowCount.
  EXPECT_EQ(Element().Grid().model()->rowCount(), 1);
  EXPECT_EQ(Element().Grid().model()->index(0, 0).data().toString(), "0.33333333");
}

TEST_F(Table, FullGridDropsFurtherRows) {
  TTabelle t;
  TTabelle::TValues values{};
  // The first addition fills the empty row, so MaxRows - 1 additions bring RowCount, heading row
  // included, to MaxRows. The last value, 29998, shows MaxRows is 30000.
  for (int i = 0; i < TTabelle::MaxRows - 1; ++i) {
    values[0] = i;
    t.AddRow(values);
  }
  EXPECT_EQ(t.RowCount(), TTabelle::MaxRows);
  values[0] = -1;
  // A row beyond the limit is dropped; it does not replace the last row.
  t.AddRow(values);
  EXPECT_EQ(t.RowCount(), TTabelle::MaxRows);
  EXPECT_EQ(t.Cell(0, TTabelle::MaxRows - 1), "29998");
  QCoreApplication::processEvents();
  EXPECT_EQ(t.Grid().model()->rowCount(), TTabelle::MaxRows - 1);
  // Clear leaves the heading row and one empty row.
  t.Clear();
  EXPECT_EQ(t.RowCount(), 2);
  QCoreApplication::processEvents();
  EXPECT_EQ(t.Grid().model()->rowCount(), 1);
}

TEST_F(Table, ChannelCountLaysOutColumnsAndKeepsHeadings) {
  TTabelle t;
  EXPECT_EQ(t.size(), QSize(208, 134));
  EXPECT_EQ(t.Heading(1), "Zeit");
  ASSERT_TRUE(t.SetKanal(4));
  // Each value column adds 61 and the time column 73: 4 * 61 + 73 = 317.
  EXPECT_EQ(t.width(), 4 * 61 + 73);
  EXPECT_EQ(t.Grid().model()->columnCount(), 5);
  EXPECT_EQ(t.Grid().columnWidth(3), 60);
  EXPECT_EQ(t.Grid().columnWidth(4), 70);
  EXPECT_EQ(t.Heading(1), "") << "the old time heading is cleared";
  EXPECT_EQ(t.Heading(4), "Zeit");
  for (int c = 0; c < 4; ++c)
    t.SetHeading(c, QStringLiteral("U%1").arg(c + 1));
  // Shrinking keeps the headings of the channels that remain, and the time heading moves to the
  // new last column.
  ASSERT_TRUE(t.SetKanal(2));
  EXPECT_EQ(t.Heading(0), "U1");
  EXPECT_EQ(t.Heading(1), "U2");
  EXPECT_EQ(t.Heading(2), "Zeit");
  EXPECT_EQ(t.Grid().model()->headerData(1, Qt::Horizontal).toString(), "U2");
  {
    LanguageScope english(1);
    ASSERT_TRUE(t.SetKanal(3));
    // The time heading is written in the current language.
    EXPECT_EQ(t.Heading(3), "Time");
  }
  // Counts must lie in 1..10. A refused count leaves the channel count at 3.
  for (int refused : {0, 11, -1})
    EXPECT_FALSE(t.SetKanal(refused)) << refused;
  EXPECT_EQ(t.Kanal(), 3);
}

TEST_F(Table, ExportLocalisesOnlyTheValues) {
  TTabelle t;
  t.SetKanal(2);
  t.SetHeading(0, "U.a");
  t.SetHeading(1, "I");
  t.AddRow({1.5L, -0.25L});
  clock.now.Second = 38;
  t.AddRow({1e-20L, 2.0L});
  // A third channel added after the rows leaves their cells empty, hence the doubled semicolon
  // below.
  t.SetKanal(3); // a later channel has no values in the rows before it
  const QString t34 = LongTimeText(10, 17, 34), t38 = LongTimeText(10, 17, 38);
  // 1e-20 is written in exponent form without a point, so it reads the same in any locale.
  const QString tiny = FloatToStrPoint(1e-20L);
  ASSERT_FALSE(tiny.contains('.'));
  {
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    // Cells are separated by semicolons and rows end in CRLF. Under German only value points
    // become commas; the heading U.a and the grid keep theirs.
    EXPECT_EQ(t.ExportText(), "U.a;I;;Zeit\r\n1,5;-0,25;;" + t34 + "\r\n" + tiny + ";2;;" + t38 + "\r\n");
    EXPECT_EQ(t.Cell(0, 1), "1.5") << "the grid keeps the point";
  }
  LocaleScope c(QLocale::c());
  LanguageScope english(1);
  EXPECT_EQ(t.ExportText(), "U.a;I;;Time\r\n1.5;-0.25;;" + t34 + "\r\n" + tiny + ";2;;" + t38 + "\r\n");
  TTabelle empty;
  // An empty table exports just the time heading and its one empty row.
  EXPECT_EQ(empty.ExportText(), ";Time\r\n;\r\n") << "the empty first row as the grid holds it";
}

TEST_F(Table, ExportReportsAFileItCannotWrite) {
  QTemporaryDir dir;
  const QString path = dir.filePath("werte.txt");
  SaveFileContents(path, "old");
  TTabelle t;
  t.AddRow({2.5L});
  QStringList messages;
  SetMessageDlgHandler([&](const TMessageRequest& r) {
    messages << r.Text;
    return int(mrOk);
  });
  QString offered;
  SetFileDlgHandler([&](const TFileDialogRequest& r, bool save) {
    EXPECT_TRUE(save);
    offered = r.Filter;
    return path;
  });
  {
    // With writes failing as on a full disk, the export must report once and leave the existing
    // file as it was.
    TFailingSaves failing(TFailingSaves::TFault::FullOnWrite);
    t.ExportClick();
  }
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("Die Tabelle wurde nicht exportiert")) << messages[0].toStdString();
  EXPECT_EQ(ReadFileContents(path), "old") << "the old file stays whole";
  EXPECT_EQ(offered, "Textdateien (*.txt)");
  // Without the fault the same export succeeds without a message, and the file holds the export
  // text in Windows-1252.
  t.ExportClick();
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(FromCp1252(ReadFileContents(path)), t.ExportText());
}

TEST_F(Table, RecordCutsHeadingsAndRefusesBadChannelCounts) {
  TTabelle t;
  t.SetKanal(2);
  t.SetHeading(0, "Spannung");
  t.SetColours(RGB(1, 2, 3), RGB(4, 5, 6));
  t.resize(t.width(), 90);
  t.AddRow({1.0L, 2.0L});
  // The record is taken while the heading is long, to show that the record cuts it and the live
  // table does not.
  const QByteArray record = Record(t);
  EXPECT_EQ(t.Heading(0), "Spannung") << "shown in full";
  TTabelle copy;
  {
    TMemoryStream stream(record);
    TReader reader(stream);
    copy.LoadFromStream(reader, 3);
    EXPECT_EQ(stream.Position(), stream.Size());
  }
  EXPECT_EQ(copy.Kanal(), 2);
  // Headings are stored as short strings of four characters, so Spannung reads back as Span.
  EXPECT_EQ(copy.Heading(0), "Span");
  EXPECT_EQ(copy.Heading(2), "Zeit");
  EXPECT_EQ(copy.height(), 90);
  EXPECT_EQ(copy.ZeichenFarbe(), RGB(1, 2, 3));
  EXPECT_EQ(copy.BKFarbe(), RGB(4, 5, 6));
  EXPECT_EQ(copy.RowCount(), 2) << "rows are not stored";
  // Saving the copy reproduces the record byte for byte.
  EXPECT_EQ(Record(copy), record);

  // Records written by hand: base record (the short one before version 3), height,
  // colours, channel count, headings.
  const auto crafted = [](int version, int kanal, TColor zeichen, int headings) {
    TMemoryStream stream;
    TWriter w(stream);
    w.WriteInteger(0);
    w.WriteBoolean(false);
    // From version 3 the base record carries three more items.
    if (version >= 3) {
      w.WriteInteger(0);
      w.WriteString("");
      w.WriteBoolean(false);
    }
    w.WriteRawInt16(134);
    w.WriteRawInt32(zeichen);
    w.WriteRawInt32(clWhite);
    w.WriteRawInt16(int16_t(kanal));
    for (int i = 0; i < headings; ++i)
      w.WriteShortString(QStringLiteral("H%1").arg(i), 4);
    return stream.Data();
  };
  {
    // Before format version 2 four headings follow whatever the count; a system colour is ignored.
    TMemoryStream stream(crafted(1, 2, clWindowText, 4));
    TReader reader(stream);
    TTabelle old;
    old.LoadFromStream(reader, 1);
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(old.Heading(0), "H0");
    EXPECT_EQ(old.Heading(1), "H1");
    EXPECT_EQ(old.Heading(2), "Zeit");
    EXPECT_EQ(old.ZeichenFarbe(), clBlack);
  }
  // A count outside 1..10 throws an EStreamError naming the channels, and the table keeps its
  // default single channel.
  for (int kanal : {0, 11, -5}) {
    TMemoryStream stream(crafted(3, kanal, clBlack, 0));
    TReader reader(stream);
    TTabelle bad;
    EXPECT_TRUE(MessageOf<EStreamError>([&] { bad.LoadFromStream(reader, 3); }).contains("channels"))
        << kanal;
    EXPECT_EQ(bad.Kanal(), 1);
  }
}

TEST_F(Table, ChannelDialogSetsInputsAndRefusesCountsBeyondTen) {
  Bound();
  Element().SetHeading(0, "A");
  QStringList messages;
  SetMessageDlgHandler([&](const TMessageRequest& r) {
    messages << r.Text;
    return int(mrOk);
  });
  int typed = 3;
  // The handler types into the spin box without leaving it and presses OK, so the dialog must take
  // the typed text itself.
  SetShowModalHandler([&](QDialog& d) {
    auto* spin = d.findChild<TCtlSpinEdit*>("KanalAnz");
    EXPECT_NE(spin, nullptr);
    spin->setText(QString::number(typed)); // typed, the field not left
    d.done(mrOk);
    return d.result();
  });
  component.EditProperties();
  EXPECT_EQ(Element().Kanal(), 3);
  // Three channels give five inputs: E1..E3, |Add and /RST.
  ASSERT_EQ(component.InputCount, 5);
  EXPECT_EQ(component.Inputs[2].Name, "E3");
  EXPECT_EQ(component.Inputs[3].Name, "|Add");
  EXPECT_EQ(component.Inputs[4].Name, "/RST");
  EXPECT_TRUE(messages.isEmpty());
  // Reducing keeps the heading of the remaining channel.
  typed = 1;
  component.EditProperties();
  EXPECT_EQ(component.InputCount, 3);
  EXPECT_EQ(Element().Heading(0), "A");
  typed = 11;
  // 11 is refused with a message and the dialog stays open, so the handler then cancels and
  // nothing changes.
  SetShowModalHandler([&](QDialog& d) {
    d.findChild<TCtlSpinEdit*>("KanalAnz")->setText("11");
    d.done(mrOk);
    EXPECT_EQ(messages.size(), 1) << "refused, the dialog stays";
    d.done(mrCancel);
    return d.result();
  });
  component.EditProperties();
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(Element().Kanal(), 1);
  EXPECT_EQ(component.InputCount, 3);
  // A record whose pin counts no table has is refused.
  TPlatine board;
  // At least one channel and at most ten, plus |Add and /RST, allow 3 to 12 inputs and no output.
  // Each of these counts lies outside that.
  for (const auto& [inputs, outputs] : {std::pair{0, 0}, {1, 0}, {2, 0}, {13, 0}, {3, 1}})
    EXPECT_THROW(LoadBoard(board, BaseRecord("TBTTabelle", inputs, outputs)), EStreamError)
        << inputs << " " << outputs;
}

TEST_F(Table, ElementDialogTakesColoursHeadingsAndHint) {
  TTabelle t;
  t.SetKanal(2);
  t.SetHeading(1, "I");
  SetShowModalHandler([](QDialog& d) {
    // Row k of the heading grid is channel k + 1, with its label in column 0 and its heading in
    // column 1.
    auto* headings = d.findChild<QTableWidget*>("SG_Einheiten");
    EXPECT_EQ(headings->rowCount(), 2);
    EXPECT_EQ(headings->item(1, 0)->text(), "Kanal 2");
    EXPECT_EQ(headings->item(1, 1)->text(), "I");
    headings->item(0, 1)->setText("U");
    d.findChild<QLineEdit*>("HintEdit")->setText("Messreihe");
    auto* preview = d.findChild<QTableWidget*>("Tab");
    EXPECT_FALSE(preview->isEnabled());
    EXPECT_EQ(preview->item(0, 0)->text(), "123.4567");
    return int(mrOk);
  });
  t.EditProperties();
  EXPECT_EQ(t.Heading(0), "U");
  EXPECT_EQ(t.Heading(1), "I");
  EXPECT_EQ(t.Hint, "Messreihe");
  EXPECT_EQ(t.Grid().model()->headerData(0, Qt::Horizontal).toString(), "U");
  // A double-click on the grid is one on the element: the dialog when editable at run time.
  int shown = 0;
  SetShowModalHandler([&](QDialog&) {
    ++shown;
    return int(mrCancel);
  });
  // A double-click opens the dialog only when Editierbar is set, so the two clicks give one
  // showing.
  for (const bool editable : {false, true}) {
    t.Editierbar = editable;
    QTest::mouseDClick(t.Grid().viewport(), Qt::LeftButton, {}, QPoint(20, 10));
  }
  EXPECT_EQ(shown, 1);
}

TEST_F(Table, TableFromAFileAtTheEndsOfTheIntegerRange) {
  const QString cls = QStringLiteral("TTabelle");
  // The same extreme positions are applied to a table as to a switch: the position read must stay
  // within a million of zero.
  for (int position : {std::numeric_limits<int>::max() - 5, std::numeric_limits<int>::max(),
                       std::numeric_limits<int>::min()}) {
    TFP_Element* source = design.AddElement(cls);
    ASSERT_NE(source, nullptr);
    TMemoryStream stream;
    TWriter writer(stream);
    writer.WriteInteger(position);
    writer.WriteInteger(position);
    source->SaveToStream(writer);
    TFP_Element* read = design.AddElement(cls);
    stream.SetPosition(0);
    TReader reader(stream);
    design.ReadElement(read, reader, 3);
    EXPECT_LE(std::abs(read->x()), 1000000) << position;
    EXPECT_LE(std::abs(read->y()), 1000000) << position;
    read->grab();
  }
}

} // namespace
