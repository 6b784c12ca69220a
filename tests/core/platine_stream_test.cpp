/*
 * Checks that boards survive writing to and reading from the binary stream format: byte-exact
 * round trips, selected-only saves, older file and record versions, case-insensitive class lookup,
 * and refusal of damaged data. The BoardStream fixture registers the test component classes once
 * per suite. Save writes a board through TWriter into memory, and Load reads bytes back through
 * TReader with a file version, 3 unless one is given. Several tests patch saved bytes in place and
 * expect either loaded defaults or an EStreamError whose message and offset name the fault, with
 * the loading board left as it was.
 */
#include "circuit_fixture.h"

#include "core/text.h"
#include "platform/stream.h"

#include <gtest/gtest.h>

namespace {

class BoardStream : public ::testing::Test {
protected:
  // Registers the test classes so the loader can find TTestNot and the others by their stored
  // class names.
  static void SetUpTestSuite() { RegisterTestClasses(); }

  static QByteArray Save(TPlatine& board, bool selectedOnly = false) {
    TMemoryStream stream;
    TWriter writer(stream);
    board.SaveToStream(writer, selectedOnly);
    return stream.Data();
  }
  static void Load(TPlatine& board, const QByteArray& bytes, int version = 3) {
    TMemoryStream stream(bytes);
    TReader reader(stream);
    board.LoadFromStream(reader, version);
  }
};

TEST_F(BoardStream, EmptyBoardWritesACountOfZero) {
  TPlatine board;
  EXPECT_EQ(Save(board), QByteArray::fromHex("0200"));
}

TEST_F(BoardStream, CircuitWithLabelsAndNestedMacrosRoundTripsByteForByte) {
  TPlatine board;
  TTestNot& gate = Place<TTestNot>(board, 0, 0);
  gate.OutputInverted[0] = 1;
  gate.SetMirrored(true);
  TSegment* wire = board.AddSegment({100, 100}, {300, 100});
  wire->DotAtP2 = true;
  board.AddSegment({300, 100}, {300, 400});
  auto label = std::make_unique<TText>();
  label->Text = QStringLiteral("Öl");
  label->X = 500;
  label->Y = 600;
  label->Font.Style = fsBold | fsItalic;
  label->Font.Color = RGB(1, 2, 3);
  board.AddObject(std::move(label));
  TMakro& outer = PlaceMacro(board, 800, 0, 3);
  outer.Designation = QStringLiteral("ADDER");
  outer.Panel = {4, true, 10, 20, 300, 200, 2};
  outer.InnerBoard->FindMacroPin(1)->PinName = QStringLiteral("CLK");
  TMakro& inner = PlaceMacro(*outer.InnerBoard, 900, 900, 2);
  Place<TTestNot>(*inner.InnerBoard, 500, 500);

  // Saving the loaded copy must reproduce the first save byte for byte, nested macros and the
  // non-ASCII label text included.
  const QByteArray first = Save(board);
  TPlatine copy;
  Load(copy, first);
  const QByteArray second = Save(copy);
  EXPECT_EQ(first.toHex(), second.toHex());

  // Same objects in the same order; stubs are made again, never stored.
  auto* macro = dynamic_cast<TMakro*>(copy.Object(copy.Count() - 1));
  ASSERT_NE(macro, nullptr);
  EXPECT_EQ(macro->Designation, QStringLiteral("ADDER"));
  EXPECT_EQ(macro->Panel.Page, 2);
  EXPECT_EQ(macro->InputCount, 2);
  ASSERT_NE(macro->InnerBoard, nullptr);
  EXPECT_EQ(macro->InnerBoard->GetMacroPinName(1), QStringLiteral("CLK"));
  EXPECT_EQ(macro->InnerBoard->ParentBoard, &copy);
  EXPECT_EQ(macro->Inputs[0].Stub->Owner, macro);
  bool foundLabel = false;
  for (auto& o : copy.Objects)
    if (auto* t = dynamic_cast<TText*>(o.get()))
      foundLabel = t->Text == QStringLiteral("Öl") && t->Font.Style == (fsBold | fsItalic);
  EXPECT_TRUE(foundLabel);
}

TEST_F(BoardStream, SelectedOnlyWritesNoStubs) {
  TPlatine board;
  TTestNot& a = Place<TTestNot>(board, 0, 0);
  TTestNot& b = Place<TTestNot>(board, 600, 0);
  Wire(board, a.Outputs[0], b.Inputs[0]); // one straight piece: same height
  board.DeselectAll();
  for (auto& o : board.Objects)
    o->SetSelected(true);
  TMemoryStream stream(Save(board, true));
  TReader reader(stream);
  // The first integer of a selected-only save is the object count: both gates and the wire, with
  // no stubs, even though the loop selected the stubs as well.
  EXPECT_EQ(reader.ReadInteger(), 3);

  TPlatine pasted;
  Load(pasted, stream.Data());
  // Loading makes the stubs afresh for each gate's pins.
  EXPECT_EQ(pasted.Count(), 3 + 4); // two pin stubs per gate besides
}

TEST_F(BoardStream, OldVersionsLoadWithDefaults) {
  TPlatine board;
  TTestNot& gate = Place<TTestNot>(board, 0, 0);
  gate.InputInverted[0] = 1;
  gate.OutputInverted[0] = 1;
  QByteArray bytes = Save(board);
  // FileVersion 2 stored no inversion flags: drop the two Booleans before the element flag.
  const int flags = bytes.size() - 3;
  // Checks the record's last three bytes first, so a changed layout fails here and does not load
  // garbage.
  ASSERT_EQ(bytes.mid(flags).toHex(), QByteArray("090908"));
  bytes.remove(flags, 2);
  TPlatine old;
  Load(old, bytes, 2);
  auto* loaded = dynamic_cast<TTestNot*>(old.Object(old.Count() - 1));
  ASSERT_NE(loaded, nullptr);
  // Version 2 leaves both inversion flags at 0, although they were set when saving.
  EXPECT_EQ(loaded->InputInverted[0], 0);
  EXPECT_EQ(loaded->OutputInverted[0], 0);
}

TEST_F(BoardStream, MacroPanelLayoutsWithoutPageOrMarker) {
  // A macro record by hand: IO record, designation, then panel data in an older layout.
  auto record = [](const QByteArray& panel) {
    TMemoryStream stream;
    TWriter w(stream);
    w.WriteInteger(1);
    w.WriteString(QStringLiteral("TMakro"));
    w.WriteInteger(0); // DataVersion
    for (int v : {300, 300, 1, 1})
      w.WriteInteger(v);
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    w.WriteString(QStringLiteral("M"));
    w.Write(panel.constData(), panel.size());
    w.WriteInteger(0);     // inner body
    w.WriteInteger(0);     // decorations
    w.WriteBoolean(false); // no element
    return stream.Data();
  };
  // Encodes integers but writes the value at position boolAt as a Boolean, so a layout with a
  // Transparent flag can be built.
  auto ints = [](std::initializer_list<int> values, int boolAt = -1) {
    TMemoryStream s;
    TWriter w(s);
    int k = 0;
    for (int v : values) {
      if (k++ == boolAt)
        w.WriteBoolean(v != 0);
      else
        w.WriteInteger(v);
    }
    return s.Data();
  };
  {
    TPlatine board;
    // Layout with a leading -1 and a Boolean third: z-order 7 and transparent. No page is stored,
    // so Page stays 0, and the last integer becomes the height.
    Load(board, record(ints({-1, 7, 1, 10, 20, 30, 40}, 2)));
    auto* m = dynamic_cast<TMakro*>(board.Object(board.Count() - 1));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Panel.ZOrder, 7);
    EXPECT_TRUE(m->Panel.Transparent);
    EXPECT_EQ(m->Panel.Page, 0);
    EXPECT_EQ(m->Panel.Height, 40);
  }
  {
    TPlatine board;
    // Four integers alone: z-order and transparency keep their defaults, and the values fill Left
    // through Height.
    Load(board, record(ints({10, 20, 30, 40})));
    auto* m = dynamic_cast<TMakro*>(board.Object(board.Count() - 1));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Panel.ZOrder, 0);
    EXPECT_FALSE(m->Panel.Transparent);
    EXPECT_EQ(m->Panel.Left, 10);
    EXPECT_EQ(m->Panel.Height, 40);
  }
}

TEST_F(BoardStream, RunningNumbersFollowListOrderAfterLoading) {
  TPlatine board;
  Place<TTestNot>(board, 0, 0);
  Place<TTestNot>(board, 0, 400);
  TTestNot& third = Place<TTestNot>(board, 0, 800);
  board.DeleteObject(board.Object(board.IndexOf(&third) - 0));
  Place<TTestNot>(board, 0, 800).ComponentNumber = 9;
  TPlatine copy;
  Load(copy, Save(board));
  std::vector<int> numbers;
  for (auto& o : copy.Objects)
    if (auto* g = dynamic_cast<TTestNot*>(o.get())) numbers.push_back(g->ComponentNumber);
  // The gate given number 9 loads as 3: numbers are counted again in list order on loading and are
  // not taken from the file.
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
}

// Files of the original store class names in whatever case their writer used.
TEST_F(BoardStream, StoredClassNamesAreFoundWithoutRegardToCase) {
  TPlatine source;
  Place<TTestNot>(source, 0, 0);
  const QByteArray saved = Save(source);
  for (const char* stored : {"TTestNot", "TTESTNOT", "ttestnot", "TtestNOT"}) {
    EXPECT_TRUE(IsClassRegistered(QLatin1String(stored))) << stored;
    TPlatine board;
    // Each variant has the same length as the stored name, so only the letters change and the rest
    // of the record still parses.
    Load(board, QByteArray(saved).replace("TTestNot", stored));
    EXPECT_EQ(std::count_if(board.Objects.begin(), board.Objects.end(),
                            [](const auto& o) { return dynamic_cast<TTestNot*>(o.get()) != nullptr; }),
              1)
        << stored;
  }
}

TEST_F(BoardStream, BadDataFailsCleanlyAndLeavesTheBoardAsItWas) {
  TPlatine source;
  Place<TTestNot>(source, 0, 0);
  PlaceMacro(source, 600, 0, 2);
  const QByteArray good = Save(source);

  struct Case {
    const char* name;
    QByteArray bytes;
    const char* message;
  };
  QByteArray unknown = good;
  // TNoSuchX also has eight letters, which keeps every other byte where it was.
  unknown.replace(QByteArray("TTestNot"), QByteArray("TNoSuchX"));
  QByteArray hugeCount = QByteArray::fromHex("047f000000");
  const Case cases[] = {
      {"unknown class", unknown, "Unknown class \"TNoSuchX\""},
      {"truncated", good.left(good.size() - 5), "offset"},
      {"count past the end", hugeCount, "Invalid object count"},
  };
  for (const Case& c : cases) {
    TPlatine board;
    Place<TTestProbe>(board, 0, 0);
    const int before = board.Count();
    const QString message = MessageOf<EStreamError>([&] { Load(board, c.bytes); });
    EXPECT_TRUE(message.contains(QLatin1String(c.message))) << c.name << ": " << message.toStdString();
    // The board keeps its probe and that probe's stub: a failed load adds nothing and removes
    // nothing.
    EXPECT_EQ(board.Count(), before) << c.name;
  }
}

TEST_F(BoardStream, DeepMacroNestingIsRefused) {
  TPlatine board;
  TPlatine* level = &board;
  // The loop runs MaxMacroDepth + 1 times, one level past the limit. Saving still works, but
  // loading throws and leaves the copy empty.
  for (int d = 0; d <= MaxMacroDepth; ++d)
    level = PlaceMacro(*level, 0, 0, 2).InnerBoard.get();
  const QByteArray bytes = Save(board);
  TPlatine copy;
  EXPECT_THROW(Load(copy, bytes), EStreamError);
  EXPECT_EQ(copy.Count(), 0);
}

// A record read in an old layout version is written back in the current one.
class TVersioned final : public TGrundBT {
public:
  TVersioned() { DataVersion = 2; }
  const char* ClassName() const override { return "TVersioned"; }
  void SaveToStream(TWriter& w) override {
    TIOBauteil::SaveToStream(w);
    w.WriteInteger(Extra);
  }
  void LoadFromStream(TReader& r, int version) override {
    TIOBauteil::LoadFromStream(r, version);
    // A stored version below 2 has no Extra field, so 42 is set instead of reading on into the
    // next record.
    Extra = StoredVersion >= 2 ? r.ReadInteger() : 42;
  }
  int Extra = 0;
};

TEST_F(BoardStream, OldRecordVersionIsWrittenBackAsCurrent) {
  RegisterClass<TVersioned>();
  TMemoryStream old;
  TWriter w(old);
  w.WriteInteger(1);
  w.WriteString(QStringLiteral("TVersioned"));
  // The base fields follow, four integers and two Booleans, with no Extra after them.
  w.WriteInteger(1); // stored version 1: no Extra field
  for (int v : {0, 0, 0, 0})
    w.WriteInteger(v);
  w.WriteBoolean(false);
  w.WriteBoolean(false);
  TPlatine board;
  Load(board, old.Data());
  auto* v = dynamic_cast<TVersioned*>(board.Object(0));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Extra, 42);
  TMemoryStream again(Save(board));
  TReader r(again);
  // Skips the object count and class name to reach the record version, which comes back as the
  // current 2.
  r.ReadInteger();
  r.ReadString();
  EXPECT_EQ(r.ReadInteger(), 2);
}

} // namespace

namespace {

TEST(BoardStreamStubs, PinCountsDifferentFromTheDefaultGetOneStubEach) {
  // This test is outside the fixture, so it registers the classes itself and rewinds one stream to
  // read it back.
  RegisterTestClasses();
  TPlatine board;
  Place<TTestProbe>(board, 0, 0, 3);
  TMemoryStream stream;
  TWriter writer(stream);
  board.SaveToStream(writer, false);
  stream.SetPosition(0);
  TReader reader(stream);
  TPlatine copy;
  copy.LoadFromStream(reader, 3);
  // The probe made with three inputs comes back with one stub per input, not the default count,
  // and StubProblem has nothing to report.
  EXPECT_EQ(copy.Count(), 1 + 3);
  EXPECT_EQ(StubProblem(copy), QString());
}

} // namespace

// Positions near ±2^31 would overflow the geometry: they are refused where they stand.
TEST_F(BoardStream, CoordinatesFarOffTheBoardAreRefusedWithTheirOffset) {
  TPlatine source;
  Place<TTestNot>(source, 12340, 0);
  source.AddSegment({0, 0}, {12360, 0});
  const QByteArray good = Save(source);
  const QByteArray stored = QByteArray::fromHex("033430"); // Int16 12340
  const QByteArray wire = QByteArray::fromHex("034830");   // Int16 12360
  // Each pattern must occur exactly once, so each replacement below changes only the coordinate it
  // targets.
  ASSERT_EQ(good.count(stored), 1);
  ASSERT_EQ(good.count(wire), 1);
  const struct {
    QByteArray from;
    const char* to;
    const char* message;
  } cases[] = {
      {stored, "04ffffff7f", "Coordinate 2147483647 lies far off the board"},
      {stored, "0400000080", "Coordinate -2147483648 lies far off the board"},
      {stored, "04419c0000", "Coordinate 40001 lies far off the board"},
      {wire, "04ffffff7f", "Coordinate 2147483647 lies far off the board"},
      {wire, "03dfb1", "Coordinate -20001 lies far off the board"},
  };
  for (const auto& c : cases) {
    QByteArray bytes = good;
    // The position of the replaced bytes is the offset the error must report.
    const qsizetype at = bytes.indexOf(c.from);
    bytes.replace(at, c.from.size(), QByteArray::fromHex(c.to));
    TPlatine board;
    try {
      Load(board, bytes);
      ADD_FAILURE() << c.message << ": no error";
    } catch (const EStreamError& e) {
      EXPECT_EQ(e.Message(), QLatin1String(c.message));
      EXPECT_EQ(e.Offset(), at) << c.message;
    }
    // Nothing from the failed load stays on the board.
    EXPECT_EQ(board.Count(), 0);
  }
  // The edges of the range still load.
  QByteArray edge = good;
  // 40000 for the gate and -20000 for the wire still load, next to the refused 40001 and -20001.
  edge.replace(stored, QByteArray::fromHex("04409c0000")); // 40000
  edge.replace(wire, QByteArray::fromHex("03e0b1"));       // -20000
  TPlatine board;
  Load(board, edge);
  EXPECT_EQ(board.Count(), source.Count());
}

// A damaged file may hold megabytes where a name belongs; laying that out in a
// message box would freeze the program.
TEST_F(BoardStream, MessagesQuoteOnlyTheBeginningOfANameRead) {
  const QByteArray name(16 << 20, 'A');
  QByteArray bytes =
      QByteArray::fromHex("0201") + QByteArray::fromHex("0c") + QByteArray::fromHex("00000001") + name;
  TPlatine board;
  try {
    Load(board, bytes);
    ADD_FAILURE() << "no error";
  } catch (const EStreamError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Unknown class \"AAAA"))) << e.what();
    EXPECT_LT(e.Message().size(), 100);
  }
}
