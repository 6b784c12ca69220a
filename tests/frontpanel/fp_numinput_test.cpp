// Numeric input element and component: typing and accepting, the default at
// start, the settings key, record, dialog and the output it drives.
#include "component_fixture.h"

#include "core/registry.h"
#include "frontpanel/bt_numinput.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_numinput.h"
#include "frontpanel/registration.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Registers the front-panel classes once per suite, so components and elements can be created by
// class. TearDown clears the modal handler so a dialog stub from one test never answers another
// test's dialogs.
class NumericInput : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void TearDown() override { SetShowModalHandler(nullptr); }

  struct Bound {
    std::unique_ptr<TBTNumEingabe> component;
    TNumEingabe* element;
  };
  // Creates a component, asks the shared design for an element of the component's element class
  // and binds it. The element is reached through its TFP_Element base before it is narrowed to
  // TNumEingabe.
  Bound Make() {
    auto component = std::make_unique<TBTNumEingabe>();
    component->Element = design.AddElement(component->ElementClass);
    EXPECT_NE(component->Element, nullptr);
    auto* element = static_cast<TNumEingabe*>(static_cast<TFP_Element*>(component->Element));
    return {std::move(component), element};
  }

  TDesign design;
};

// Reset drives the number shown in the field (7), not the default (1.5); only ApplyState brings in
// the default. Typed "2,5" stays as text and drives nothing until Return, which shows it as "2.5"
// and drives 2.5.
TEST_F(NumericInput, OutputChangesOnlyWhenAccepted) {
  auto [component, element] = Make();
  EXPECT_EQ(component->Outputs[0].Name, "A");
  element->Defaultwert = 1.5;
  element->ShowValue(7.0);
  component->Reset();
  EXPECT_EQ(component->OutputCells[0], 7.0L) << "the start takes the field's text";
  element->ApplyState();
  EXPECT_EQ(component->OutputCells[0], 1.5L) << "then the default";
  design.SetisEditing(false); // elements are operated in the run look
  element->show();
  QLineEdit& field = element->Field();
  field.setFocus();
  QTest::keyClicks(&field, "2,5");
  EXPECT_EQ(field.text(), "2,5") << "the first key empties the accepted value";
  EXPECT_FALSE(element->Angenommen());
  // While typing, the field's base is white; once the value is accepted it turns black.
  EXPECT_EQ(field.palette().color(QPalette::Base), QColor(Qt::white)) << "the editing look";
  EXPECT_EQ(component->OutputCells[0], 1.5L) << "typing drives nothing";
  QTest::keyClick(&field, Qt::Key_Return);
  EXPECT_EQ(component->OutputCells[0], 2.5L);
  EXPECT_EQ(field.text(), "2.5");
  EXPECT_TRUE(element->Angenommen());
  EXPECT_EQ(field.palette().color(QPalette::Base), QColor(Qt::black));
  // The value is accepted, so the first typed key replaces "2.5" and the field holds "-4" when the
  // accept button is clicked.
  QTest::keyClicks(&field, "-4");
  QTest::mouseClick(&element->AcceptButton(), Qt::LeftButton);
  EXPECT_EQ(component->OutputCells[0], -4.0L);
}

// Modifiers, cursor keys, Tab, Escape and F2 leave the accepted "2.5" and its accepted state.
// Backspace edits the accepted text in place, so a following "7" yields "2.7". After another
// Return, a typed "8" replaces the whole text.
TEST_F(NumericInput, KeysThatTypeNothingKeepTheAcceptedValue) {
  auto [component, element] = Make();
  design.SetisEditing(false); // elements are operated in the run look
  element->show();
  QLineEdit& field = element->Field();
  field.setFocus();
  QTest::keyClicks(&field, "2,5");
  QTest::keyClick(&field, Qt::Key_Return);
  for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_Tab,
                      Qt::Key_Escape, Qt::Key_F2}) {
    QTest::keyClick(&field, key);
    EXPECT_EQ(field.text(), "2.5") << key;
  }
  EXPECT_TRUE(element->Angenommen());
  // Reset after acceptance drives the accepted 2.5 and does not touch the field.
  component->Reset();
  EXPECT_EQ(component->OutputCells[0], 2.5L) << "the next start drives the accepted value";
  QTest::keyClick(&field, Qt::Key_Backspace);
  EXPECT_FALSE(element->Angenommen()) << "an edit of the accepted text starts typing";
  QTest::keyClicks(&field, "7");
  EXPECT_EQ(field.text(), "2.7");
  QTest::keyClick(&field, Qt::Key_Return);
  QTest::keyClicks(&field, "8");
  EXPECT_EQ(field.text(), "8") << "a key that types replaces the accepted value";
}

// The state lives in the section named by the module and the caption joined with a dot
// ("MainModul.NE1"), under the key "Value". LoadState with true reports whether the value is
// present: false before saving, true after.
TEST_F(NumericInput, SettingsKeyValue) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("a.est"));
  TNumEingabe element;
  element.SetCaption("NE1");
  EXPECT_FALSE(element.LoadState(ini, "MainModul", true));
  element.ShowValue(3.25);
  element.AcceptInput();
  element.SaveState(ini, "MainModul");
  EXPECT_EQ(ini.ReadFloat("MainModul.NE1", "Value", 0.0), 3.25);
  TNumEingabe other;
  other.SetCaption("NE1");
  double taken = 0.0;
  other.OnSetWert = [&](TNumEingabe& sender) { taken = sender.Wert(); };
  // Loading with false hands the stored 3.25 to OnSetWert and shows it as "3.25".
  EXPECT_TRUE(other.LoadState(ini, "MainModul", true));
  EXPECT_TRUE(other.LoadState(ini, "MainModul", false));
  EXPECT_EQ(taken, 3.25);
  EXPECT_EQ(other.Field().text(), "3.25");
}

// Reading with version 3 consumes the record to its end, shows the default -0.125 as the field's
// text and keeps the second colour as the text colour. Writing the copy again gives the same
// bytes.
TEST_F(NumericInput, RecordRoundTrip) {
  TNumEingabe element;
  element.resize(120, 24);
  element.Defaultwert = -0.125;
  element.SetColors(RGB(1, 2, 3), RGB(4, 5, 6));
  TMemoryStream stream;
  TWriter writer(stream);
  element.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  TNumEingabe copy;
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(copy.Field().text(), "-0.125");
  EXPECT_EQ(copy.ZeichenFarbe(), RGB(4, 5, 6));
  TMemoryStream again;
  TWriter w2(again);
  copy.SaveToStream(w2);
  EXPECT_EQ(again.Data(), stream.Data());
}

// The stub sets the colour dialog to (10,20,30). In the properties dialog it checks that the
// default starts at "0", enters 2.75, opens the background picker through P_BK and sets the hint.
// The text colour stays at 0xFFFF00, and the field's base takes the new background.
TEST_F(NumericInput, DialogTakesDefaultColoursAndHint) {
  TNumEingabe element;
  element.SetUserEdit(true);
  SetShowModalHandler([](QDialog& d) {
    if (auto* colours = qobject_cast<QColorDialog*>(&d)) {
      colours->setCurrentColor(QColor(10, 20, 30));
      return int(mrOk);
    }
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("E_Default"))->text(), "0");
    d.findChild<QLineEdit*>(QStringLiteral("E_Default"))->setText("2.75");
    d.findChild<QPushButton*>(QStringLiteral("P_BK"))->click();
    d.findChild<QLineEdit*>(QStringLiteral("HintEdit"))->setText("Sollwert");
    return int(mrOk);
  });
  element.EditProperties();
  EXPECT_EQ(element.Defaultwert, 2.75);
  EXPECT_EQ(element.Field().text(), "2.75") << "in edit mode the field shows the new default";
  EXPECT_EQ(element.Hint, "Sollwert");
  EXPECT_EQ(element.BKFarbe(), RGB(10, 20, 30));
  EXPECT_EQ(element.ZeichenFarbe(), TColor(0xFFFF00));
  EXPECT_EQ(element.Field().palette().color(QPalette::Base), QColor(10, 20, 30));
}

// Both classes can be created from their registered names.
TEST_F(NumericInput, Registered) {
  EXPECT_NE(CreateRegistered("TBTNumEingabe"), nullptr);
  EXPECT_NE(CreateElement("TNumEingabe"), nullptr);
}

} // namespace
