// Counter display: the wrapping count, the cells, the component's edges and
// its output, the settings key, the record and the dialog.
#include "component_fixture.h"

#include "frontpanel/bt_counter.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_counter.h"
#include "frontpanel/registration.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The component's element is created in a shown design, and counter is the same element seen as a
// TCounter. The tests drive it both directly and through the component's inputs.
class Counter : public ApplicationTest {
protected:
  // The front panel classes must be registered before SetUp, because AddElement finds the class by
  // name.
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void SetUp() override {
    component->Element = design.AddElement(component->ElementClass);
    ASSERT_NE(component->Element, nullptr);
    // The cast goes through TFP_Element because Element is held as another type; it relies on
    // AddElement creating a TCounter for ElementClass.
    counter = static_cast<TCounter*>(static_cast<TFP_Element*>(component->Element));
    design.show(); // the element lays itself out as it is resized
  }
  // Clears any dialog answer a test installed, so it cannot answer dialogs in later tests.
  void TearDown() override { SetShowModalHandler(nullptr); }

  // Steps through input levels "|UP |DN /RST" given as three characters each.
  void Steps(std::initializer_list<const char*> levels) {
    // Each string sets the three inputs in order UP, DN, RST, with "-" leaving an input open.
    // Calculate runs after every step, so an edge is seen between two consecutive strings.
    for (const char* l : levels) {
      in.Apply(*component, l);
      component->Calculate();
    }
  }

  TDesign design;
  std::unique_ptr<TBTCounter> component = std::make_unique<TBTCounter>();
  TCounter* counter = nullptr;
  DrivenInputs in;
};

TEST_F(Counter, CountWrapsAtTheDigitsBothWays) {
  // Four digits is the default, so the count wraps at 10^4: 9999 + 1 gives 0 and 0 - 1 gives 9999.
  EXPECT_EQ(counter->CStellen(), 4);
  EXPECT_EQ(counter->Ziffern().Shown(), "0000");
  counter->SetCZaehlerstand(9999);
  counter->Increment();
  EXPECT_EQ(counter->CZaehlerstand(), 0);
  EXPECT_EQ(counter->Ziffern().Shown(), "0000");
  counter->Decrement();
  EXPECT_EQ(counter->Ziffern().Shown(), "9999");
  counter->SetCStellen(3);
  counter->SetCZaehlerstand(7);
  EXPECT_EQ(counter->Ziffern().Shown(), "007");
  counter->SetCStellen(4);
  // With 150 stored, two digits show "50". The next increment gives 0, not 51, because 151 does
  // not fit in two digits.
  counter->SetCZaehlerstand(150);
  counter->SetCStellen(2);
  EXPECT_EQ(counter->CZaehlerstand(), 150) << "fewer digits keep the count";
  EXPECT_EQ(counter->Ziffern().Shown(), "50");
  counter->Increment();
  EXPECT_EQ(counter->CZaehlerstand(), 0);
  // Digits are clamped to 1..8: 0 and -4 become 1, while 9 and 1000 become 8.
  for (int digits : {0, -4, 9, 1000}) {
    counter->SetCStellen(digits);
    EXPECT_EQ(counter->CStellen(), std::clamp(digits, 1, 8));
  }
}

// The height is the user's; the width follows the cells.
TEST_F(Counter, WidthFollowsTheDigits) {
  EXPECT_FALSE(counter->GetBisteHSkalierbar());
  EXPECT_TRUE(counter->GetBisteVSkalierbar());
  EXPECT_EQ(counter->height(), 34);
  const int cell = counter->Ziffern().CellWidth();
  // Each cell takes its width and 4 pixels are added: four digits give cell * 4 + 4, and six give
  // cell * 6 + 4.
  EXPECT_EQ(counter->width(), cell * 4 + 4);
  counter->SetCStellen(6);
  EXPECT_EQ(counter->width(), cell * 6 + 4);
  // The requested width of 10 is ignored. The taller height makes each cell wider, and the digits
  // are inset by 3 pixels on every side, so 60 - 6 = 54.
  counter->resize(10, 60);
  EXPECT_EQ(counter->height(), 60);
  EXPECT_EQ(counter->width(), counter->Ziffern().CellWidth() * 6 + 4);
  EXPECT_GT(counter->Ziffern().CellWidth(), cell);
  EXPECT_EQ(counter->Ziffern().geometry(), QRect(3, 3, counter->width() - 6, 54));
}

TEST_F(Counter, ComponentCountsFallingEdges) {
  EXPECT_EQ(component->Inputs[0].Name, "|UP");
  EXPECT_EQ(component->Inputs[2].Name, "/RST");
  EXPECT_EQ(component->Outputs[0].Name, "Z");
  component->Reset();
  // "101" only raises UP. The count moves when UP falls back in the next step, "001".
  Steps({"001", "101"});
  EXPECT_EQ(counter->CZaehlerstand(), 0) << "a rising edge alone does not count";
  Steps({"001"});
  EXPECT_EQ(counter->CZaehlerstand(), 1);
  EXPECT_EQ(component->OutputCells[0], 1.0L);
  // Both lines fall in the same step; up is applied before down, so 1 + 1 - 1 leaves 1.
  Steps({"111", "001"});
  EXPECT_EQ(counter->CZaehlerstand(), 1) << "up first, then down, in one step";
  // Two falls of DN take 1 to 0 and then wrap it to 9999.
  Steps({"011", "001", "011", "001"});
  EXPECT_EQ(counter->CZaehlerstand(), 9999);
  EXPECT_EQ(component->OutputCells[0], 9999.0L);
  // UP falls here, and 9999 wraps to 0. The open reset is what the message checks: it neither
  // resets the count nor stops it.
  Steps({"101", "00-"});
  EXPECT_EQ(counter->CZaehlerstand(), 0) << "an open reset input does not reset";

  // Held low, the reset keeps the start value whatever the edges.
  counter->StartValue = 42;
  // The third character is 0 throughout, so the reset is held low while both lines rise and fall.
  Steps({"100", "000", "110", "000", "010", "000"});
  EXPECT_EQ(counter->CZaehlerstand(), 42);
  EXPECT_EQ(component->OutputCells[0], 42.0L);
  Steps({"001"});
  EXPECT_EQ(counter->CZaehlerstand(), 42) << "the edges fell while the reset was low";
}

// "Z" follows the count whoever changed it, also the start value applied after
// the components were reset.
TEST_F(Counter, OutputFollowsEveryChangeOfTheCount) {
  // Reset leaves the count at 17 and outputs it. The start value 5 only reaches Z through
  // ApplyState and the next Calculate.
  counter->SetCZaehlerstand(17);
  counter->StartValue = 5;
  component->Reset();
  EXPECT_EQ(component->OutputCells[0], 17.0L);
  counter->ApplyState();
  Steps({"001"});
  EXPECT_EQ(component->OutputCells[0], 5.0L);
  component->OutputCells[0] = -1; // nothing drives an unchanged count again
  Steps({"001", "001"});
  EXPECT_EQ(component->OutputCells[0], -1.0L);
  // Setting the count directly is a change, so the next step drives Z with 8.
  counter->SetCZaehlerstand(8);
  Steps({"001"});
  EXPECT_EQ(component->OutputCells[0], 8.0L);
}

// The key lives in the section "MainModul.CO1", built from the module name and the caption.
TEST_F(Counter, SettingsKeyCount) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("a.est"));
  counter->SetCaption(QStringLiteral("CO1"));
  counter->StartValue = 3;
  // With true, LoadState only reports whether the key exists: it is false here, before anything
  // was saved, and true after SaveState. In that mode the count stays as it is.
  EXPECT_FALSE(counter->LoadState(ini, QStringLiteral("MainModul"), true));
  EXPECT_TRUE(counter->LoadState(ini, QStringLiteral("MainModul"), false));
  EXPECT_EQ(counter->CZaehlerstand(), 3) << "without the key: the start value";
  counter->SetCZaehlerstand(1234);
  counter->SaveState(ini, QStringLiteral("MainModul"));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("MainModul.CO1"), QStringLiteral("Count"), -1), 1234);
  counter->SetCZaehlerstand(0);
  EXPECT_TRUE(counter->LoadState(ini, QStringLiteral("MainModul"), true));
  EXPECT_EQ(counter->CZaehlerstand(), 0) << "the test changes nothing";
  counter->LoadState(ini, QStringLiteral("MainModul"), false);
  EXPECT_EQ(counter->CZaehlerstand(), 1234);
}

// After the base record the counter writes digits as int16, the start value as int32, the height
// as int16 and one more int16. The loop writes these fields by hand to probe the range checks on
// reading.
TEST_F(Counter, RecordRoundTripAndRangeChecks) {
  counter->SetCStellen(6);
  counter->StartValue = 123;
  counter->resize(10, 50);
  counter->Hint = QStringLiteral("Stück");
  TMemoryStream stream;
  TWriter writer(stream);
  counter->SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  TCounter copy;
  copy.LoadFromStream(reader, 3);
  // The reader must consume the whole record; a field left over would shift every element read
  // after it.
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(copy.CStellen(), 6);
  EXPECT_EQ(copy.StartValue, 123);
  EXPECT_EQ(copy.CZaehlerstand(), 123);
  EXPECT_EQ(copy.size(), counter->size());
  TMemoryStream again;
  TWriter w2(again);
  copy.SaveToStream(w2);
  // Writing the loaded copy again must give the same bytes, so a load followed by a save changes
  // nothing.
  EXPECT_EQ(again.Data(), stream.Data());

  struct Case {
    int16_t digits;
    int32_t start;
    int16_t height;
    int wantDigits, wantCount, wantHeight;
  };
  // Digits 99 become 8 and -3 become 1. Height -40 becomes 8 and 32000 becomes 1000. A start of
  // 500 with 2 digits gives a count of 0, and -1 with 3 digits gives 999.
  for (const Case& c : {Case{99, 5, 34, 8, 5, 34}, Case{-3, 7, -40, 1, 7, 8}, Case{2, 500, 32000, 2, 0, 1000},
                        Case{3, -1, 20, 3, 999, 20}}) {
    TMemoryStream s;
    TWriter w(s);
    // Only the base part of a default counter is written, so the fields that follow come from the
    // case.
    TCounter().TFP_Element::SaveToStream(w);
    w.WriteRawInt16(c.digits);
    w.WriteRawInt32(c.start);
    w.WriteRawInt16(c.height);
    w.WriteRawInt16(-1);
    s.SetPosition(0);
    TReader r(s);
    TCounter loaded;
    loaded.LoadFromStream(r, 3);
    EXPECT_EQ(loaded.CStellen(), c.wantDigits) << c.digits;
    EXPECT_EQ(loaded.CZaehlerstand(), c.wantCount) << c.start;
    EXPECT_EQ(loaded.height(), c.wantHeight) << c.height;
  }
}

TEST_F(Counter, DialogTakesDigitsStartValueAndHint) {
  // Edit mode is on, which is why the count takes the new start value further down.
  counter->SetUserEdit(true);
  SetShowModalHandler([](QDialog& d) {
    auto* dialog = static_cast<TCountDlg*>(&d);
    EXPECT_EQ(dialog->Stellen->value(), 4);
    EXPECT_EQ(dialog->Stand->text(), "0");
    dialog->Stellen->setValue(5);
    dialog->Stand->setText(QStringLiteral("77"));
    dialog->HintEdit->setText(QStringLiteral("Teile"));
    return mrOk;
  });
  counter->EditProperties();
  EXPECT_EQ(counter->CStellen(), 5);
  EXPECT_EQ(counter->StartValue, 77);
  EXPECT_EQ(counter->CZaehlerstand(), 77) << "in edit mode the count takes the start value";
  EXPECT_EQ(counter->Hint, "Teile");

  // A start value that is no integer: digits and edit flag are taken, the
  // start value and the hint are not.
  QString shown;
  // The previous handler is kept and put back after the second dialog, so later tests see it
  // unchanged.
  const TMessageDlgFn saved = SetMessageDlgHandler([&](const TMessageRequest& r) {
    shown = r.Text;
    return int(mrOk);
  });
  SetShowModalHandler([](QDialog& d) {
    auto* dialog = static_cast<TCountDlg*>(&d);
    dialog->Stellen->setValue(3);
    dialog->Stand->setText(QStringLiteral("12a"));
    dialog->HintEdit->setText(QStringLiteral("anders"));
    dialog->cb_Editierbar->setChecked(true);
    return mrOk;
  });
  counter->EditProperties();
  SetMessageDlgHandler(saved);
  // The message quotes the rejected text.
  EXPECT_EQ(shown, "'12a' is not a valid integer value");
  EXPECT_EQ(counter->CStellen(), 3);
  EXPECT_TRUE(counter->Editierbar);
  EXPECT_EQ(counter->StartValue, 77);
  EXPECT_EQ(counter->Hint, "Teile");
}

} // namespace
