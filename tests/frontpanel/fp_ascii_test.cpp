// ASCII display and ASCII input field: the terminal rules, the bounded lines,
// the clocked characters, the keys on the outputs, the settings key, the
// records and the style dialog.
#include "component_fixture.h"

#include "bound_component.h"

#include "frontpanel/bt_ascii_display.h"
#include "frontpanel/bt_tastatur.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_ascii_display.h"
#include "frontpanel/fp_tastatur.h"
#include "frontpanel/registration.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fixture and so a fresh design. The front-panel classes are registered
// once for the suite, after the base suite setup. TearDown clears the modal handler so that a
// dialog answer scripted by one test cannot answer a dialog in the next.
class Ascii : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void TearDown() override { SetShowModalHandler(nullptr); }

  // Creates a component and asks the design for an element of the component's ElementClass, which
  // is stored in the component's Element. The element is cast through TFP_Element* to E. If the
  // design returns no element, EXPECT_NE only records the failure, and the pair still carries a
  // null E*.
  template <class C, class E> std::pair<std::unique_ptr<C>, E*> Bound() {
    auto component = std::make_unique<C>();
    component->Element = design.AddElement(component->ElementClass);
    EXPECT_NE(component->Element, nullptr);
    auto* element = static_cast<E*>(static_cast<TFP_Element*>(component->Element));
    return {std::move(component), element};
  }

  TDesign design;
};

TEST_F(Ascii, DisplayFollowsTheTerminalRules) {
  TASCII_Display display;
  EXPECT_EQ(display.size(), QSize(120, 35));
  EXPECT_EQ(display.Hint, "ASCII-Display");
  struct Case {
    std::vector<uint8_t> codes;
    QStringList lines;
  };
  // The rules these cases pin down: 13 starts a new line and 8 takes back the last character, but
  // never across a line break ({65,13,8,8,66} keeps "A" and "B"). 10 and 7 are dropped, 9 stays as
  // a tab, 18 empties the display, and the codes 0xE4 and 0x80 show as "ä€".
  const Case cases[] = {
      {{72, 105, 13}, {"Hi", ""}},
      {{8}, {""}},
      {{65, 66, 8, 67}, {"AC"}},
      {{65, 10, 66}, {"AB"}},
      {{65, 13, 66, 18}, {""}},
      {{65, 7, 9, 66}, {"A\tB"}},
      {{0xE4, 0x80}, {QString::fromUtf8("ä€")}},
      {{65, 13, 8, 8, 66}, {"A", "B"}},
  };
  for (const Case& c : cases) {
    // Without Clear, each case would start on the previous case's lines.
    display.Clear();
    for (uint8_t code : c.codes)
      display.AddChar(code);
    EXPECT_EQ(display.Lines(), c.lines) << c.lines.join('|').toStdString();
  }
}

TEST_F(Ascii, DisplayKeepsItsLinesBounded) {
  TASCII_Display display;
  // Writes 600 one-digit lines, each ended by 13, which gives 601 lines counting the empty one
  // after the last 13. Keeping 500 drops the first 101, so the first kept line comes from i = 101
  // and reads '0' + 1 = "1".
  for (int i = 0; i < 600; ++i) {
    display.AddChar(uint8_t('0' + i % 10));
    display.AddChar(13);
  }
  const QStringList lines = display.Lines();
  ASSERT_EQ(lines.size(), 500);
  EXPECT_EQ(lines.front(), "1") << "line 101 is the first kept";
  EXPECT_EQ(lines.back(), "");
  display.Clear();
  // Writing 2 × MaxLineLength + 5 characters with no line break wraps into two full lines and a
  // rest of five.
  for (int i = 0; i < 2 * TASCII_Display::MaxLineLength + 5; ++i)
    display.AddChar('x');
  const QStringList wrapped = display.Lines();
  ASSERT_EQ(wrapped.size(), 3);
  EXPECT_EQ(wrapped[0].size(), TASCII_Display::MaxLineLength);
  EXPECT_EQ(wrapped[1].size(), TASCII_Display::MaxLineLength);
  EXPECT_EQ(wrapped[2], "xxxxx");
}

TEST_F(Ascii, DisplayComponentClocksCharactersIn) {
  auto [component, display] = Bound<TBTASCII_Display, TASCII_Display>();
  ASSERT_EQ(component->InputCount, 10);
  EXPECT_EQ(component->Inputs[0].Name, "D0");
  EXPECT_EQ(component->Inputs[7].Name, "D7");
  EXPECT_EQ(component->Inputs[8].Name, "CLK");
  EXPECT_EQ(component->Inputs[9].Name, "/CLR");
  component->Reset();
  DrivenInputs in;
  // D0..D7, CLK, /CLR
  auto step = [&](const char* levels) {
    in.Apply(*component, levels);
    component->Calculate();
  };
  step("0001001001"); // 'H' = 72, clock low
  step("0001001011"); // rising: latched
  EXPECT_EQ(display->Lines(), QStringList{""});
  // The character appears only on the falling edge, and it is the code latched at the rising edge,
  // not the data now on D0..D7.
  step("0000000001"); // falling: the latched code, whatever the data now
  EXPECT_EQ(display->Lines(), QStringList{"H"});
  step("0000000011");
  step("0000000001");
  EXPECT_EQ(display->Lines(), QStringList{"H"}) << "code 0 is never shown";
  // D0, D3, D5 and D6 are high: 1 + 8 + 32 + 64 = 105.
  step("1001011011"); // 'i' = 105
  step("1001011001");
  EXPECT_EQ(display->Lines(), QStringList{"Hi"});
  step("1001011010"); // clear while the clock rises
  EXPECT_EQ(display->Lines(), QStringList{""});
  // A character added straight to the display is wiped again by the next step while /CLR stays
  // low.
  display->AddChar('z');
  step("1001011010");
  EXPECT_EQ(display->Lines(), QStringList{""}) << "cleared in every step while low";
  step("1001011001"); // the clock fell while clear was low: no character
  EXPECT_EQ(display->Lines(), QStringList{""});
  display->AddChar('q');
  component->Reset();
  EXPECT_EQ(display->Lines(), QStringList{""});
}

TEST_F(Ascii, InputFieldPutsTheKeyOut) {
  auto [component, field] = Bound<TBTTastatur, TTastatur>();
  ASSERT_EQ(component->OutputCount, 9);
  EXPECT_EQ(component->Outputs[0].Name, "CLK");
  EXPECT_EQ(component->Outputs[1].Name, "D7");
  EXPECT_EQ(component->Outputs[8].Name, "D0");
  EXPECT_EQ(component->Inputs[0].Name, "/CLR");
  EXPECT_EQ(field->ZeichenFarbe, clLime);
  EXPECT_EQ(field->BKFarbe, clBlack);
  // The design is shown and exposed before the key events, so the memo can take focus and receive
  // them.
  design.SetisEditing(false); // elements are operated in the run look
  design.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&design));
  QPlainTextEdit& memo = field->Memo();
  memo.setFocus();
  component->Reset();
  // Reads OutputCells in output order: CLK first, then D7 down to D0. So "101100001" is CLK high
  // with 01100001 = 97.
  auto outputs = [&] {
    std::string bits;
    for (Extended v : component->OutputCells)
      bits += v == LogicHigh ? '1' : '0';
    return bits;
  };
  component->Calculate();
  EXPECT_EQ(outputs(), "000000000");
  QTest::keyPress(&memo, Qt::Key_A, Qt::NoModifier);
  component->Calculate();
  EXPECT_EQ(outputs(), "101100001") << "'a' = 97 while the key is held";
  component->Calculate();
  EXPECT_EQ(outputs(), "101100001");
  QTest::keyRelease(&memo, Qt::Key_A, Qt::NoModifier);
  component->Calculate();
  EXPECT_EQ(outputs(), "001100001") << "the code stays after the release";
  EXPECT_EQ(memo.toPlainText(), "a") << "the typed text stays";

  // "/CLR" clears the field once, on its falling edge.
  DrivenInputs in;
  // /CLR is the field's only input, so a one-character level string drives it alone.
  in.Apply(*component, "0");
  component->Calculate();
  EXPECT_EQ(memo.toPlainText(), "");
  QTest::keyClick(&memo, Qt::Key_B);
  component->Calculate();
  EXPECT_EQ(memo.toPlainText(), "b") << "held low it clears no more";
  // 'b' = 98 = 01100010, with CLK low because keyClick has already released the key.
  EXPECT_EQ(outputs(), "001100010");
  // Raising /CLR and lowering it again gives a second falling edge, and that edge clears the field
  // again.
  in.Apply(*component, "1");
  component->Calculate();
  in.Apply(*component, "0");
  component->Calculate();
  EXPECT_EQ(memo.toPlainText(), "");
}

TEST_F(Ascii, InputFieldSettingsKeyValue) {
  TTastatur field;
  field.SetCaption(QStringLiteral("KB1"));
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("a.est"));
  // Nothing is stored yet, so the load reports false. The save writes the key under the section
  // "MainModul.KB1".
  EXPECT_FALSE(field.LoadState(ini, QStringLiteral("MainModul"), true));
  field.Taste = 66;
  field.SaveState(ini, QStringLiteral("MainModul"));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("MainModul.KB1"), QStringLiteral("Value"), -1), 66);
  field.Taste = 0;
  // With true, the load reports the entry found but leaves Taste at 0. With false, it takes the
  // stored value cut to its low byte: 0x141 gives 0x41.
  EXPECT_TRUE(field.LoadState(ini, QStringLiteral("MainModul"), true));
  EXPECT_EQ(field.Taste, 0);
  ini.WriteInteger(QStringLiteral("MainModul.KB1"), QStringLiteral("Value"), 0x141);
  EXPECT_TRUE(field.LoadState(ini, QStringLiteral("MainModul"), false));
  EXPECT_EQ(field.Taste, 0x41) << "the low byte";
}

// Checks the round trip: a saved element loads into a copy that consumes every written byte and
// has the same look and size. Saving the copy must give the same bytes again.
template <class E> void ExpectLookRoundTrip() {
  E element;
  TMemoLook look;
  look.Font = {QStringLiteral("Courier New"), -16, fsBold | fsUnderline, 0x123456, 0};
  look.Color = 0x00FFFF;
  element.SetLook(look);
  element.resize(200, 90);
  element.Hint = QStringLiteral("Terminal");
  TMemoryStream stream;
  TWriter writer(stream);
  element.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  E copy;
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(copy.Look().Font, look.Font);
  EXPECT_EQ(copy.Look().Color, look.Color);
  EXPECT_EQ(copy.size(), QSize(200, 90));
  TMemoryStream again;
  TWriter w2(again);
  copy.SaveToStream(w2);
  EXPECT_EQ(again.Data(), stream.Data()) << element.ClassName();

  // System colours of the writing machine and sizes out of range.
  TMemoryStream odd;
  TWriter w(odd);
  // The qualified call writes only the base element's part of the record. The fields after it are
  // written by hand with values a normal save would not produce.
  E().TFP_Element::SaveToStream(w);
  w.WriteInteger(-5);
  w.WriteInteger(100000);
  w.WriteString(QStringLiteral("Arial"));
  w.WriteInteger(30000);
  w.WriteRawInt8(1);
  w.WriteRawInt32(int32_t(clWindowText));
  w.WriteRawInt32(int32_t(clWindow));
  odd.SetPosition(0);
  TReader r(odd);
  E loaded;
  const TMemoLook before = loaded.Look();
  loaded.LoadFromStream(r, 3);
  // The sizes -5 and 100000 load as 8 and 4000, and the font height 30000 loads as 1000. The two
  // system colours leave the colours of a default look untouched.
  EXPECT_EQ(loaded.size(), QSize(8, 4000));
  EXPECT_EQ(loaded.Look().Font.Height, 1000);
  EXPECT_EQ(loaded.Look().Font.Color, before.Font.Color);
  EXPECT_EQ(loaded.Look().Color, before.Color);
}

TEST_F(Ascii, RecordsRoundTrip) {
  ExpectLookRoundTrip<TASCII_Display>();
  ExpectLookRoundTrip<TTastatur>();
}

TEST_F(Ascii, StyleDialogTakesFontColourAndHint) {
  TASCII_Display display;
  display.SetUserEdit(true);
  // The handler stands in for the user. It receives the dialog, which is cast to TNDDialog, and
  // its return value becomes the dialog's result. The first tab is hidden and the style page is
  // open.
  SetShowModalHandler([](QDialog& d) {
    auto* dialog = static_cast<TNDDialog*>(&d);
    EXPECT_FALSE(dialog->Pages->isTabVisible(0));
    EXPECT_EQ(dialog->Pages->currentIndex(), 1);
    EXPECT_EQ(dialog->HintEdit->text(), "ASCII-Display");
    dialog->B_LEDGruen->click();
    dialog->HintEdit->setText(QStringLiteral("Ausgabe"));
    return mrOk;
  });
  display.EditProperties();
  // The green button sets the font colour to 0x00FF00 and the background to 0x004000. OK then
  // takes the changed hint as well.
  EXPECT_EQ(display.Look().Font.Color, TColor(0x00FF00));
  EXPECT_EQ(display.Look().Color, TColor(0x004000));
  EXPECT_EQ(display.Hint, "Ausgabe");
  TTastatur field;
  // Here the button is clicked and the dialog is cancelled, so the field's background stays
  // clWindow.
  SetShowModalHandler([](QDialog& d) {
    static_cast<TNDDialog*>(&d)->B_LEDRot->click();
    return mrCancel;
  });
  field.EditProperties();
  EXPECT_EQ(field.Look().Color, clWindow) << "cancel takes nothing";
}

} // namespace
