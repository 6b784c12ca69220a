// The display components' records on a board: each saves and reopens byte for
// byte with its element, and a record with pin counts its type can't have is
// refused before any pin is made.
#include "component_fixture.h"

#include "bound_component.h"

#include "core/registry.h"
#include "frontpanel/bt_ascii_display.h"
#include "frontpanel/bt_counter.h"
#include "frontpanel/bt_numdisplay.h"
#include "frontpanel/bt_tastatur.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_ascii_display.h"
#include "frontpanel/fp_counter.h"
#include "frontpanel/fp_numdisplay.h"
#include "frontpanel/registration.h"

#include <gtest/gtest.h>

namespace {

// Pin counts each display type's component has: the refusal test checks that a refused record
// leaves them unchanged, and builds its wrong counts by moving one of them by one or setting it to
// zero.
struct TypeCase {
  const char* type;
  int inputs, outputs;
};
// The same five types that the round trip places on a board, with their input and output counts.
// For example, TBTTastatur has 1 input and 9 outputs.
constexpr TypeCase Types[] = {{"TBTNumDisplay", 1, 0},
                              {"TBTTextDisplay", 4, 0},
                              {"TBTCounter", 3, 1},
                              {"TBTASCII_Display", 10, 0},
                              {"TBTTastatur", 1, 9}};

// Registers the front panel classes once for the whole suite, after the base application setup.
// CreateRegistered and the element creation can then find each class by its name.
class DisplayRecords : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
};

// Casts through TFP_Element to the class the caller names. static_cast does no check, so E must be
// the class of element the component really made; the text display's element, for instance, is
// used as a TNumDisplay.
template <class E> E& ElementOf(TIOBauteil& c) {
  return *static_cast<E*>(static_cast<TFP_Element*>(c.Element));
}

// Each of the five components gets settings that differ from its defaults. The board is saved,
// loaded into a second board bound to a second design, and saved again, so every field that was
// set must survive the read for the bytes to match.
TEST_F(DisplayRecords, EveryRecordReopensByteIdentical) {
  TDesign design;
  TPlatine board;
  BindBoardToDesign(board, design);
  auto& nd = PlaceBound(design, board, std::make_unique<TBTNumDisplay>());
  ElementOf<TNumDisplay>(nd).SetNDEinheit(QStringLiteral("mA"));
  ElementOf<TNumDisplay>(nd).SetAutorange(true);
  auto& td = static_cast<TBTTextDisplay&>(PlaceBound(design, board, std::make_unique<TBTTextDisplay>()));
  td.Texts[0] = QStringLiteral("Aus");
  // A 50-character text in the last slot checks that a long string is written and read whole.
  td.Texts[15] = QString(50, QLatin1Char('z'));
  ElementOf<TNumDisplay>(td).SetLook({QStringLiteral("Arial"), -14, 0, 0x0000FF, 0}, 0x000040);
  auto& co = PlaceBound(design, board, std::make_unique<TBTCounter>());
  ElementOf<TCounter>(co).SetCStellen(6);
  ElementOf<TCounter>(co).StartValue = -3;
  co.InputInverted[2] = 1;
  auto& ad = PlaceBound(design, board, std::make_unique<TBTASCII_Display>());
  ElementOf<TASCII_Display>(ad).resize(300, 120);
  auto& kb = PlaceBound(design, board, std::make_unique<TBTTastatur>());
  ElementOf<TFP_Element>(kb).Hint = QStringLiteral("Eingabe");
  kb.OutputInverted[0] = 1;
  const QByteArray written = SaveBoard(board);

  TDesign design2;
  TPlatine copy;
  BindBoardToDesign(copy, design2);
  LoadBoard(copy, written);
  // Elements come back in placement order, so element 1 belongs to the text display and must be in
  // text mode, while element 0, the number display's, must not.
  ASSERT_EQ(design2.Elements().size(), 5u);
  EXPECT_TRUE(static_cast<TNumDisplay*>(design2.Elements()[1])->TextMode());
  EXPECT_FALSE(static_cast<TNumDisplay*>(design2.Elements()[0])->TextMode());
  EXPECT_EQ(SaveBoard(copy), written);
  copy.Clear();
  board.Clear();
}

// A component record of the given pin counts, after its class name.
QByteArray ComponentRecord(int inputs, int outputs) {
  // Writes five integers (0, 300, 300, then the two counts) followed by inputs + outputs + 1 false
  // booleans. For 4 inputs and 0 outputs that is five booleans.
  TMemoryStream stream;
  TWriter w(stream);
  for (int v : {0, 300, 300, inputs, outputs})
    w.WriteInteger(v);
  for (int k = 0; k <= inputs + outputs; ++k)
    w.WriteBoolean(false);
  return stream.Data();
}

TEST_F(DisplayRecords, WrongPinCountsAreRefusedBeforeAnyPinIsMade) {
  for (const TypeCase& t : Types) {
    const int own = t.inputs, outs = t.outputs;
    struct Counts {
      int inputs, outputs;
    };
    // These are six pairs around the type's own counts. For TBTTastatur (1/9) they are 0/9, 1/9,
    // 1/9, 2/9, 1/10 and 1/0; the two 1/9 pairs are skipped. For TBTNumDisplay (1/0), three of the
    // six pairs equal its own counts.
    for (Counts c : {Counts{0, outs}, Counts{1, outs}, Counts{own, outs}, Counts{own + 1, outs},
                     Counts{own, outs + 1}, Counts{own, 0}}) {
      SCOPED_TRACE(std::string(t.type) + " " + std::to_string(c.inputs) + "/" + std::to_string(c.outputs));
      if (c.inputs == own && c.outputs == outs) continue; // read whole by the round trip
      auto object = CreateRegistered(QLatin1String(t.type));
      auto& component = static_cast<TIOBauteil&>(*object);
      int pinChanges = 0;
      // Counts every OnPinsChanging callback. It must stay at zero, which shows the counts are
      // refused before any pin is changed.
      component.OnPinsChanging = [&](TIOBauteil&) { ++pinChanges; };
      TMemoryStream stream(ComponentRecord(c.inputs, c.outputs));
      TReader reader(stream);
      try {
        // Read as a version-3 record; any return without an exception fails the case.
        component.LoadFromStream(reader, 3);
        ADD_FAILURE() << "no error";
      } catch (const EStreamError& e) {
        // The error text must name the type whose record was refused.
        EXPECT_TRUE(e.Message().contains(QLatin1String(t.type))) << e.what();
      }
      EXPECT_EQ(pinChanges, 0);
      // After the refusal the component keeps the pin counts it was made with.
      EXPECT_EQ(component.InputCount, own);
      EXPECT_EQ(component.OutputCount, outs);
      // The fixture's own check runs on the same type and counts.
      ExpectRecordRefused(t.type, c.inputs, c.outputs, t.type);
    }
  }
}

} // namespace
