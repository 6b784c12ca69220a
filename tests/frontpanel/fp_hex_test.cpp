// HEX selector and display: digit texts, stepping with wrap-around by buttons,
// keys and wheel, the four bits, the settings key, records and the dialog.
#include "component_fixture.h"

#include "core/registry.h"
#include "frontpanel/bt_hex.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_hex.h"
#include "frontpanel/registration.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Clearing the modal handler after each test keeps one test's handler from answering another
// test's dialog.
class Hex : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void TearDown() override { SetShowModalHandler(nullptr); }
};

// Sends the key straight to the widget, so no focus is needed.
void Key(QWidget& w, int key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &event);
}

// A vertical angle delta of 120 is one wheel notch. A positive value rolls up, a negative one
// down.
void Wheel(QWidget& w, int dy) {
  QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&w, &event);
}

TEST_F(Hex, DigitTexts) {
  const std::pair<int, const char*> cases[] = {{0, "0"},  {9, "9"},   {10, "A"},
                                               {15, "F"}, {16, "16"}, {123, "12"}};
  for (const auto& [value, text] : cases)
    EXPECT_EQ(HexDigitText(value), text) << value;
}

// The widget is 27×41 with two 14×14 buttons along its bottom, sharing column 13. Steps wrap in
// both directions: 15 + 1 gives 0, and 0 - 1 gives 15. PageUp twice from 14 goes 15, then 0. Wheel
// down from 0 goes to 15.
TEST_F(Hex, SelectorStepsAndWrapsAround) {
  THexInput input;
  EXPECT_EQ(input.size(), QSize(27, 41));
  EXPECT_EQ(input.PlusButton().geometry(), QRect(0, 27, 14, 14));
  EXPECT_EQ(input.MinusButton().geometry(), QRect(13, 27, 14, 14));
  input.SetStand(15);
  input.PlusButton().click();
  EXPECT_EQ(input.Stand(), 0);
  input.MinusButton().click();
  EXPECT_EQ(input.Stand(), 15) << "shows F";
  Key(input, Qt::Key_Home);
  EXPECT_EQ(input.Stand(), 0);
  Key(input, Qt::Key_End);
  EXPECT_EQ(input.Stand(), 15);
  Key(input, Qt::Key_PageDown);
  EXPECT_EQ(input.Stand(), 14);
  Key(input, Qt::Key_PageUp);
  Key(input, Qt::Key_PageUp);
  EXPECT_EQ(input.Stand(), 0);
  Wheel(input, -120);
  EXPECT_EQ(input.Stand(), 15);
  Wheel(input, 120);
  EXPECT_EQ(input.Stand(), 0);

  // In decimal the range is 0 to 9, so 9 + 1 wraps to 0 and End gives 9.
  input.SetDezimal(true);
  input.SetStand(9);
  input.PlusButton().click();
  EXPECT_EQ(input.Stand(), 0);
  Key(input, Qt::Key_End);
  EXPECT_EQ(input.Stand(), 9);
  input.SetDezimal(false);
  input.SetStand(15);
  input.SetDezimal(true);
  EXPECT_EQ(input.Stand(), 9) << "the decimal range takes 15 to 9";
}

// The outputs run from D3 to D0, so cell 0 is the most significant bit: 11 gives 1011 and 4 gives
// 0100.
TEST_F(Hex, SelectorComponentDrivesFourBits) {
  TDesign design;
  TBTHexInput component;
  EXPECT_EQ(component.InputCount, 0);
  ASSERT_EQ(component.OutputCount, 4);
  EXPECT_EQ(component.Outputs[0].Name, "D3");
  EXPECT_EQ(component.Outputs[3].Name, "D0");
  component.Element = design.AddElement(component.ElementClass);
  auto& input = *static_cast<THexInput*>(static_cast<TFP_Element*>(component.Element));
  auto levels = [&] {
    std::string s;
    for (int k = 0; k < 4; ++k)
      s += component.OutputCells[size_t(k)] == LogicHigh ? '1' : '0';
    return s;
  };
  input.SetStand(11);
  component.Calculate();
  EXPECT_EQ(levels(), "1011");
  input.SetStand(4);
  component.Calculate();
  EXPECT_EQ(levels(), "0100");
  // An inverted D0 at value 0: the start writes it although 0 was remembered.
  TBTHexInput fresh;
  fresh.Element = design.AddElement(fresh.ElementClass);
  fresh.OutputInverted[3] = 1;
  fresh.Reset();
  fresh.Calculate();
  EXPECT_EQ(fresh.OutputCells[3], LogicHigh);
  EXPECT_EQ(fresh.OutputCells[0], LogicLow);
}

TEST_F(Hex, DisplayComponentShowsTheFourInputs) {
  TDesign design;
  TBTHexDisplay component;
  ASSERT_EQ(component.InputCount, 4);
  EXPECT_EQ(component.Inputs[0].Name, "E0");
  EXPECT_EQ(component.Inputs[3].Name, "E3");
  component.Element = design.AddElement(component.ElementClass);
  auto& display = *static_cast<THexDisplay*>(static_cast<TFP_Element*>(component.Element));
  EXPECT_EQ(display.size(), QSize(21, 26));
  // Levels apply to E0 to E3 in order, so E0 is the least significant bit: "0101" is 2 + 8 = 10,
  // and "1111" is 15.
  DrivenInputs in;
  const std::pair<const char*, int> cases[] = {{"0101", 10}, {"1111", 15}, {"x000", 0}, {"-000", 1}};
  for (const auto& [levels, value] : cases) {
    in.Apply(component, levels);
    component.Calculate();
    EXPECT_EQ(display.Stand(), value) << levels;
  }
  // Reset brings the display back to 0.
  component.Reset();
  EXPECT_EQ(display.Stand(), 0);
}

TEST_F(Hex, SelectorSettingsKeyIsRangeChecked) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("a.est"));
  THexInput input;
  input.SetCaption("HI1");
  input.SetStartValue(5);
  // Called with true and no key, LoadState returns false. Called with false, it returns true and
  // applies the start value, 5.
  EXPECT_FALSE(input.LoadState(ini, "MainModul", true));
  EXPECT_TRUE(input.LoadState(ini, "MainModul", false));
  EXPECT_EQ(input.Stand(), 5) << "no key: the start value";
  input.SetStand(12);
  input.SaveState(ini, "MainModul");
  EXPECT_EQ(ini.ReadInteger("MainModul.HI1", "Value", 0), 12);
  // ApplyState brings back the start value 5, although 12 was saved.
  input.ApplyState();
  EXPECT_EQ(input.Stand(), 5);
  EXPECT_TRUE(input.LoadState(ini, "MainModul", true));
  EXPECT_TRUE(input.LoadState(ini, "MainModul", false));
  EXPECT_EQ(input.Stand(), 12);
  // Stored values outside the range are clamped: 99 gives 15 and -7 gives 0.
  ini.WriteInteger("MainModul.HI1", "Value", 99);
  input.LoadState(ini, "MainModul", false);
  EXPECT_EQ(input.Stand(), 15);
  ini.WriteInteger("MainModul.HI1", "Value", -7);
  input.LoadState(ini, "MainModul", false);
  EXPECT_EQ(input.Stand(), 0);
}

TEST_F(Hex, RecordsRoundTrip) {
  THexInput input;
  input.SetColours(0x123456, 0x654321);
  input.SetDezimal(true);
  input.SetStartValue(7);
  TMemoryStream stream;
  TWriter writer(stream);
  // The copy's second save must reproduce the first byte for byte.
  input.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  THexInput copy;
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(copy.Stand(), 7);
  EXPECT_EQ(copy.BKFarbe(), TColor(0x654321));
  EXPECT_TRUE(copy.Dezimal());
  TMemoryStream again;
  TWriter w2(again);
  copy.SaveToStream(w2);
  EXPECT_EQ(again.Data(), stream.Data());
  // A version-2 record has no page, hint, edit flag or range flag.
  TMemoryStream old;
  // The version-2 record is written by hand: Z order, transparency, two raw colours and the start
  // value. It must be consumed exactly, leave decimal off and give the value 12.
  TWriter ow(old);
  ow.WriteInteger(1);
  ow.WriteBoolean(false);
  ow.WriteRawInt32(0x00FF00);
  ow.WriteRawInt32(0);
  ow.WriteInteger(12);
  old.SetPosition(0);
  TReader oldReader(old);
  THexInput fromOld;
  fromOld.LoadFromStream(oldReader, 2);
  EXPECT_EQ(old.Position(), old.Size());
  EXPECT_FALSE(fromOld.Dezimal());
  EXPECT_EQ(fromOld.Stand(), 12);
  // A start value beyond the range is taken to its end.
  THexInput wild;
  wild.SetStartValue(15);
  TMemoryStream wildStream;
  TWriter ww(wildStream);
  wild.SaveToStream(ww);
  QByteArray bytes = wildStream.Data();
  // Writing 100 as the start value with the decimal flag set must be clamped to 9, both as start
  // value and as current value.
  bytes[bytes.size() - 2] = char(100);  // the start value (Int8)
  bytes[bytes.size() - 1] = char(0x09); // True: decimal
  TMemoryStream hostile(bytes);
  TReader hr(hostile);
  THexInput held;
  held.LoadFromStream(hr, 3);
  EXPECT_EQ(held.StartValue(), 9);
  EXPECT_EQ(held.Stand(), 9);

  THexDisplay display;
  display.SetColours(1, 2);
  TMemoryStream ds;
  TWriter dw(ds);
  display.SaveToStream(dw);
  ds.SetPosition(0);
  TReader dr(ds);
  THexDisplay dcopy;
  dcopy.LoadFromStream(dr, 3);
  EXPECT_EQ(dcopy.ZeichenFarbe(), TColor(1));
  EXPECT_EQ(dcopy.BKFarbe(), TColor(2));
  EXPECT_EQ(ds.Position(), ds.Size());
}

TEST_F(Hex, DialogPresetsStartValueAndRange) {
  THexInput input;
  input.SetUserEdit(true);
  // After RB09 is checked the spin box's maximum is 9, so setValue(12) leaves 9. Pressing the
  // colour preset sets both colours.
  SetShowModalHandler([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "HEX");
    EXPECT_TRUE(d.findChild<QGroupBox*>()->isVisibleTo(&d));
    d.findChild<QPushButton*>("B_LEDRot")->click();
    d.findChild<QRadioButton*>("RB09")->setChecked(true);
    auto* start = d.findChild<QSpinBox*>("Default");
    EXPECT_EQ(start->maximum(), 9);
    start->setValue(12);
    return mrOk;
  });
  input.EditProperties();
  EXPECT_EQ(input.ZeichenFarbe(), TColor(0x0000FF));
  EXPECT_EQ(input.BKFarbe(), TColor(0x000040));
  EXPECT_TRUE(input.Dezimal());
  EXPECT_EQ(input.StartValue(), 9);
  EXPECT_EQ(input.Stand(), 9) << "in the edit look the value follows the start value";

  THexDisplay display;
  // The display's dialog hides the start value and range controls. A preset applied and then
  // cancelled leaves the earlier colours.
  SetShowModalHandler([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "HEX-Display");
    EXPECT_FALSE(d.findChild<QSpinBox*>("Default")->isVisibleTo(&d));
    EXPECT_FALSE(d.findChild<QRadioButton*>("RB09")->isVisibleTo(&d));
    d.findChild<QPushButton*>("B_LCDLight")->click();
    return mrOk;
  });
  display.EditProperties();
  EXPECT_EQ(display.ZeichenFarbe(), TColor(0x808000));
  EXPECT_EQ(display.BKFarbe(), TColor(0x09EAB7));
  SetShowModalHandler([](QDialog& d) {
    d.findChild<QPushButton*>("B_LCD")->click();
    return mrCancel;
  });
  display.EditProperties();
  EXPECT_EQ(display.BKFarbe(), TColor(0x09EAB7));
}

TEST_F(Hex, RegisteredAsComponentsAndElements) {
  // Each registered component's ElementClass must name a class that CreateElement can build.
  for (const char* name : {"TBTHexInput", "TBTHexDisplay"}) {
    auto component = CreateRegistered(name);
    ASSERT_NE(component, nullptr) << name;
    EXPECT_NE(CreateElement(static_cast<TIOBauteil&>(*component).ElementClass), nullptr) << name;
  }
}

} // namespace
