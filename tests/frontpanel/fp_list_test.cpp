// Selection list element and component: the index on four outputs, default at
// start, the settings key, record and dialog.
#include "component_fixture.h"

#include "core/registry.h"
#include "frontpanel/bt_list.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_list.h"
#include "frontpanel/registration.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SelectionList : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void TearDown() override { SetShowModalHandler(nullptr); }

  // Gives n texts "T0", "T1", and so on.
  static QStringList Texts(int n) {
    QStringList texts;
    for (int i = 0; i < n; ++i)
      texts << QStringLiteral("T%1").arg(i);
    return texts;
  }
  // Reads output cells 0 to 3 into a string, so its first character is D3, the most significant
  // bit.
  static QString Levels(const TIOBauteil& c) {
    QString levels;
    for (int k = 0; k < 4; ++k)
      levels += c.OutputCells[size_t(k)] == LogicHigh ? '1' : '0';
    return levels;
  }

  TDesign design;
};

TEST_F(SelectionList, IndexGoesOutOnD3ToD0) {
  TBTAuswahlliste component;
  component.Element = design.AddElement(component.ElementClass);
  ASSERT_NE(component.Element, nullptr);
  auto& list = *static_cast<TAuswahlliste*>(static_cast<TFP_Element*>(component.Element));
  EXPECT_EQ(component.Outputs[0].Name, "D3");
  EXPECT_EQ(component.Outputs[3].Name, "D0");
  list.SetItems(Texts(12));
  list.Defaultwert = 3;
  // Reset followed by ApplyState puts the default index 3 into the list.
  component.Reset();
  list.ApplyState();
  struct Case {
    int select;
    const char* levels;
  };
  // The index goes out in binary with output 0 as D3: 3 is 0011 and 10 is 1010. Selecting 14,
  // beyond the 12 items, leaves the index at -1, whose low four bits put out 1111.
  for (const Case& c : {Case{3, "0011"}, Case{10, "1010"}, Case{0, "0000"}, Case{14, "1111"}}) {
    list.Select(c.select);
    component.Calculate();
    EXPECT_EQ(Levels(component), c.levels) << c.select;
  }
  EXPECT_EQ(list.Index(), -1) << "14 names no item";
  // Written only on a change.
  component.OutputCells[0] = LogicLow;
  component.Calculate();
  EXPECT_EQ(component.OutputCells[0], LogicLow);
  // A start writes the index even when it equals the one last put out.
  component.Reset();
  component.Calculate();
  EXPECT_EQ(Levels(component), "1111");
  // The list shows as many rows at once as it has items, here 12.
  EXPECT_EQ(list.List().maxVisibleItems(), 12);
}

TEST_F(SelectionList, SettingsKeyValue) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("a.est"));
  TAuswahlliste list;
  list.SetCaption("LI1");
  list.SetItems(Texts(5));
  list.Defaultwert = 2;
  // With no key in the file, the call with true reports false. The call with false falls back to
  // Defaultwert and reports true.
  EXPECT_FALSE(list.LoadState(ini, "MainModul", true));
  EXPECT_TRUE(list.LoadState(ini, "MainModul", false));
  EXPECT_EQ(list.Index(), 2) << "no key: the default";
  list.Select(4);
  // The value goes into section "MainModul.LI1", which is the given section and the caption joined
  // by a dot, under the name "Value".
  list.SaveState(ini, "MainModul");
  EXPECT_EQ(ini.ReadInteger("MainModul.LI1", "Value", 0), 4);
  list.Select(0);
  EXPECT_TRUE(list.LoadState(ini, "MainModul", false));
  EXPECT_EQ(list.Index(), 4);
}

TEST_F(SelectionList, RecordRoundTripAndTooManyTexts) {
  TAuswahlliste list;
  // The empty middle text is kept as an item, so the copy still holds three.
  list.SetItems({"aus", "", "ein"});
  list.SetColors(RGB(1, 2, 3), RGB(4, 5, 6));
  list.Defaultwert = 2;
  list.resize(150, 21);
  TMemoryStream stream;
  TWriter writer(stream);
  list.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  TAuswahlliste copy;
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(copy.List().count(), 3);
  EXPECT_EQ(copy.Index(), 2);
  EXPECT_EQ(copy.ZeichenFarbe(), RGB(4, 5, 6));
  TMemoryStream again;
  TWriter w2(again);
  copy.SaveToStream(w2);
  EXPECT_EQ(again.Data(), stream.Data());

  TMemoryStream bad;
  TWriter w(bad);
  // This record ends in a text count of 100000 with nothing after it, and loading it throws
  // EStreamError.
  w.WriteInteger(1);
  w.WriteBoolean(false);
  w.WriteInteger(0);
  w.WriteString("");
  w.WriteBoolean(false);
  w.WriteInteger(100000);
  bad.SetPosition(0);
  TReader r(bad);
  EXPECT_THROW(copy.LoadFromStream(r, 3), EStreamError);
}

TEST_F(SelectionList, DialogKeepsInnerEmptyTextsAndDropsTrailingOnes) {
  TAuswahlliste list;
  list.SetItems({"x"});
  SetShowModalHandler([](QDialog& d) {
    // Column 1 of the grid holds the texts, one row per item.
    auto* grid = d.findChild<QTableWidget*>(QStringLiteral("Grid"));
    EXPECT_EQ(grid->item(0, 1)->text(), "x");
    // Rows 0, 1 and 3 are filled and row 2 is left empty. The inner empty text stays as an item
    // and everything after row 3 is dropped, giving four items.
    grid->item(0, 1)->setText("null");
    grid->item(1, 1)->setText("eins");
    grid->item(3, 1)->setText("drei");
    d.findChild<QSpinBox*>(QStringLiteral("Default"))->setValue(9);
    d.findChild<QLineEdit*>(QStringLiteral("HintEdit"))->setText("Modus");
    return int(mrOk);
  });
  list.EditProperties();
  ASSERT_EQ(list.List().count(), 4);
  EXPECT_EQ(list.List().itemText(2), "");
  EXPECT_EQ(list.Defaultwert, 9);
  EXPECT_EQ(list.Index(), -1) << "a default beyond the last item selects nothing";
  EXPECT_EQ(list.Hint, "Modus");
}

TEST_F(SelectionList, Registered) {
  // Both the component and the element can be made by their class names, and the list does not
  // scale vertically.
  EXPECT_NE(CreateRegistered("TBTAuswahlliste"), nullptr);
  EXPECT_NE(CreateElement("TAuswahlliste"), nullptr);
  EXPECT_FALSE(TAuswahlliste().GetBisteVSkalierbar());
}

} // namespace
