// The component palette: layout of a group, captions, hit-testing in a scrolled
// view, the pick stream and its events, and groups that can't be read.
#include "app/bibo.h"

#include "app/dialogs_scrollbox.h"
#include "app/projectfile.h"
#include "app/registration.h"
#include "components/bt_gates.h"
#include "core/circuit_fixture.h"
#include "core/platine.h"
#include "platform/stream.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A library group holding one default prototype per class name.
QByteArray GroupBytes(const QStringList& classNames) {
  // Each class name becomes one default prototype from the class registry on a scratch board,
  // which WriteLibraryGroup then writes as a library group into memory.
  TPlatine board;
  for (const QString& name : classNames)
    board.AddObject(CreateRegistered(name));
  TMemoryStream stream;
  TWriter writer(stream);
  WriteLibraryGroup(writer, board);
  return stream.Data();
}

class BiboTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    RegisterStreamClasses();
    // The header hook reads the library header and keeps its version in FileVersion; the scrolled
    // test copies this hook to its own palette.
    bibo.OnReadHeader = [](TBibo& b, TStream&, TReader& r) { b.FileVersion = ReadLibraryHeader(r); };
    bibo.resize(200, 10);
  }
  void Load(const QStringList& classNames) {
    TMemoryStream stream(GroupBytes(classNames));
    bibo.LoadFromStream(stream);
  }
  // The pixel row in the middle of item i, in the control's coordinates.
  int ItemRow(int i) const {
    // Item 0 starts at y 20, the top margin of the layout; any later item starts at the bottom of
    // the one before it.
    const int top = i == 0 ? 20 : bibo.ItemBottoms()[i - 1];
    // Board units become pixels at 80 per 254, in integer steps: for a top of 20 and a bottom of
    // 200 the middle is 110, and 110 * 80 / 254 gives row 34.
    return int((top + bibo.ItemBottoms()[i]) / 2 * 80 / 254);
  }

  // Widgets need the application object first.
  struct TApplicationFirst {
    TApplicationFirst() { EnsureApplication(); }
  } application_;
  // Declared after application_, since members are built in order of declaration; the widget must
  // not be built before the application exists.
  TBibo bibo;
};

TEST_F(BiboTest, EmptyGroupIsTwentyUnitsHighOrNoneWithTextOnly) {
  for (bool textOnly : {false, true}) {
    bibo.SetTextOnly(textOnly);
    Load({});
    EXPECT_EQ(bibo.Count(), 0);
    // In text-only mode the layout has no top margin, so an empty group is zero units and zero
    // pixels high.
    EXPECT_EQ(bibo.LayoutY(), textOnly ? 0 : 20) << textOnly;
    EXPECT_EQ(bibo.height(), textOnly ? 0 : 6) << textOnly; // Round(20 * 80 / 254)
    EXPECT_EQ(bibo.ItemAt({10, 0}), nullptr);
  }
}

TEST_F(BiboTest, ItemsStackInOneColumnBelowEachOther) {
  Load({"TBTAnd", "TBTInverter"});
  ASSERT_EQ(bibo.Count(), 2);
  auto& gate = dynamic_cast<TIOBauteil&>(*bibo.Prototype(0));
  auto& inverter = dynamic_cast<TIOBauteil&>(*bibo.Prototype(1));
  const int h0 = gate.GetBounds().Height(), h1 = inverter.GetBounds().Height();
  EXPECT_EQ(gate.Y, 20);
  // An item's bottom lies 75 units below its body, and the next item starts 45 units below that
  // bottom.
  EXPECT_EQ(bibo.ItemBottoms()[0], 20 + h0 + 75);
  EXPECT_EQ(inverter.Y, 20 + h0 + 75 + 45);
  EXPECT_EQ(bibo.ItemBottoms()[1], inverter.Y + h1 + 75);
  // Centred, moved right by 30 as both have inputs and outputs.
  EXPECT_EQ(gate.X, bibo.PaletteWidth() / 2 - gate.GetBounds().Width() / 2 + 20 + 30);
  // Every pin of a prototype shows as connected.
  for (const TPinRec& pin : gate.Inputs)
    EXPECT_TRUE(pin.Connected);
  EXPECT_TRUE(gate.Outputs[0].Connected);

  bibo.SetTextOnly(true);
  // With text only, every item is 99 units high from a top of 0, whatever its body's size.
  EXPECT_EQ(bibo.ItemBottoms(), (std::vector<int>{99, 198}));
}

TEST_F(BiboTest, TwoLineCaptionBecomesOneLine) {
  Load({"TBTAnd"});
  auto& gate = dynamic_cast<TIOBauteil&>(*bibo.Prototype(0));
  const std::pair<const char*, const char*> cases[] = {
      {"AND", "AND"}, {"Macro\rpin", "Macro pin"}, {"a\rb\rc", "a b\rc"}, {"", ""}};
  for (auto [caption, oneLine] : cases) {
    gate.PaletteCaption = QString::fromLatin1(caption);
    EXPECT_EQ(TBibo::OneLineCaption(gate), QString::fromLatin1(oneLine)) << caption;
  }
  // Drawing a two-line caption needs no more room than the layout gives it.
  gate.PaletteCaption = QStringLiteral("Macro\rpin");
  // No pixel is checked here: the render only has to finish.
  QImage image(bibo.size(), QImage::Format_RGB32);
  bibo.render(&image);
}

// The control scrolls inside its view, so mouse positions are content positions:
// a click on the last item of a scrolled palette picks that item.
TEST_F(BiboTest, ScrolledPalettePicksTheItemUnderTheMouse) {
  TScrollBoxEx view;
  view.resize(220, 120);
  auto* palette = new TBibo;
  // This palette is not the fixture's, so it needs the header hook too.
  palette->OnReadHeader = bibo.OnReadHeader;
  view.setWidget(palette);
  palette->resize(200, 10);
  TMemoryStream stream(GroupBytes({"TBTAnd", "TBTNand", "TBTOr", "TBTNor", "TBTExor", "TBTInverter"}));
  palette->LoadFromStream(stream);
  view.show();
  // Without a palette taller than the viewport the scroll below would move nothing, and the test
  // would not tell content positions from viewport positions.
  ASSERT_GT(palette->height(), view.viewport()->height());
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());

  QStringList picked;
  palette->OnPickComponent = [&](TBibo& b) {
    TReader reader(*b.PickStream());
    // The pick stream holds an integer before the class name; it is read only to reach the name.
    reader.ReadInteger();
    picked << reader.ReadString();
  };
  // Five pixels above the bottom of the last item, in the palette's own coordinates.
  const int last = int(palette->ItemBottoms().back()) * 80 / 254 - 5;
  EXPECT_EQ(palette->ItemAt({50, last}), palette->Prototype(5));
  QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(50, last));
  EXPECT_EQ(picked, QStringList{"TBTInverter"});
}

TEST_F(BiboTest, PickStreamIsAOneObjectBodyAtTheOrigin) {
  Load({"TBTAnd", "TBTInverter"});
  const auto& gate = dynamic_cast<const TIOBauteil&>(*bibo.Prototype(1));
  const int x = gate.X, y = gate.Y;
  QByteArray copied;
  int events = 0;
  bibo.OnPickComponent = [&](TBibo& b) {
    ++events;
    auto& stream = dynamic_cast<TMemoryStream&>(*b.PickStream());
    copied = stream.Data();
    // The stream is handed over rewound to its start.
    EXPECT_EQ(stream.Position(), 0);
  };
  bibo.OnPickMacro = [&](TBibo&) { ADD_FAILURE() << "no macro here"; };
  QTest::mouseClick(&bibo, Qt::LeftButton, {}, QPoint(50, ItemRow(1)));
  ASSERT_EQ(events, 1);
  // Picking copies the prototype: the copy in the stream sits at the origin, the prototype stays
  // put.
  EXPECT_EQ(gate.X, x); // the prototype stays where it was
  EXPECT_EQ(gate.Y, y);

  TPlatine board;
  TMemoryStream stream(copied);
  TReader reader(stream);
  board.LoadFromStream(reader, FormatVersion);
  EXPECT_EQ(stream.Remaining(), 0);
  ASSERT_EQ(board.Count(), 3); // the inverter and its two pin stubs
  const TBTInverter* pasted = nullptr;
  for (const auto& object : board.Objects)
    if (auto* inverter = dynamic_cast<const TBTInverter*>(object.get())) pasted = inverter;
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->X, 0);
  EXPECT_EQ(pasted->Y, 0);
  // The pasted copy arrives selected.
  EXPECT_TRUE(pasted->Selected);
}

TEST_F(BiboTest, OnlyALeftClickOnAnItemFiresAnEvent) {
  Load({"TBTAnd"});
  int events = 0;
  bibo.OnPickComponent = [&](TBibo&) { ++events; };
  QTest::mouseClick(&bibo, Qt::RightButton, {}, QPoint(50, ItemRow(0)));
  EXPECT_EQ(events, 0);
  // Three pixels below the bottom of the only item hit no item.
  QTest::mouseClick(&bibo, Qt::LeftButton, {}, QPoint(50, bibo.ItemBottoms()[0] * 80 / 254 + 3));
  EXPECT_EQ(events, 0) << "below the last item";
  // Without a pick there is no pick stream.
  EXPECT_EQ(bibo.PickStream(), nullptr);
}

TEST_F(BiboTest, MacroItemsArePickedAsMacros) {
  TPlatine board;
  PlaceMacro(board, 300, 300, 2);
  TMemoryStream stream;
  TWriter writer(stream);
  WriteLibraryGroup(writer, board);
  bibo.LoadFromStream(stream);
  ASSERT_EQ(bibo.Count(), 1);
  auto* macro = dynamic_cast<TMakro*>(bibo.Prototype(0));
  ASSERT_NE(macro, nullptr);
  int macros = 0;
  bibo.OnPickMacro = [&](TBibo& b) {
    ++macros;
    EXPECT_EQ(b.PickedMacro, macro);
  };
  bibo.OnPickComponent = [&](TBibo&) { ADD_FAILURE() << "a macro is not a component pick"; };
  // A right click on a macro sets PickedMacro but fires no event; only the left click fires
  // OnPickMacro.
  QTest::mouseClick(&bibo, Qt::RightButton, {}, QPoint(50, ItemRow(0)));
  EXPECT_EQ(macros, 0);
  EXPECT_EQ(bibo.PickedMacro, macro) << "a right click remembers the macro";
  QTest::mouseClick(&bibo, Qt::LeftButton, {}, QPoint(50, ItemRow(0)));
  EXPECT_EQ(macros, 1);
}

TEST_F(BiboTest, GroupThatCantBeReadKeepsWhatIsShown) {
  QTemporaryDir dir;
  const QString good = dir.filePath("gatter.bib");
  {
    TFileStream file(good, TFileStream::Mode::Create);
    const QByteArray bytes = GroupBytes({"TBTAnd", "TBTOr"});
    file.Write(bytes.constData(), bytes.size());
    file.Commit();
  }
  bibo.LoadGroup(good);
  ASSERT_EQ(bibo.Count(), 2);

  QByteArray unknown = GroupBytes({"TBTAnd"});
  // Both names are six characters, so the bytes keep their lengths and only the class lookup
  // fails.
  unknown.replace("TBTAnd", "TBTXyz");
  QByteArray truncated = GroupBytes({"TBTAnd"});
  // Cutting three bytes makes the reader run out inside the object.
  truncated.chop(3);
  const std::pair<const char*, QByteArray> cases[] = {
      {"unknown class", unknown},
      {"type not built", GroupBytes({}).chopped(1) + QByteArray("\x01\x06\x07TBTGraf", 10)},
      {"truncated", truncated},
  };
  for (const auto& [what, bytes] : cases) {
    TMemoryStream stream(bytes);
    EXPECT_THROW(bibo.LoadFromStream(stream), EStreamError) << what;
    // A load that throws leaves the two items read before.
    EXPECT_EQ(bibo.Count(), 2) << what;
  }
  EXPECT_THROW(bibo.LoadGroup(dir.filePath("missing.bib")), EStreamError);
  EXPECT_EQ(bibo.Count(), 2);
  // A failed load keeps the name of the file last read.
  EXPECT_EQ(bibo.FileName(), good);

  // What is wrong inside a group file names the file.
  const QString cut = dir.filePath("cut.bib");
  {
    TFileStream file(cut, TFileStream::Mode::Create);
    file.Write(truncated.constData(), truncated.size());
    file.Commit();
  }
  try {
    bibo.LoadGroup(cut);
    ADD_FAILURE() << "no error";
  } catch (const EStreamError& e) {
    // A corrupt group file is reported with its path at the start of the message.
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die Datei \"%1\" ist beschädigt").arg(cut)))
        << e.what();
    // The offset is mentioned exactly once in the message.
    EXPECT_EQ(e.Message().count(QStringLiteral("offset")), 1) << e.what();
  }
  EXPECT_EQ(bibo.Count(), 2);
}

} // namespace
