// Plastic lamp element and component: colour by voltage, record, dialog and the
// value handed over in each step.
#include "component_fixture.h"

#include "controls/iagaloled.h"
#include "core/registry.h"
#include "frontpanel/bt_lamp.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_lamp.h"
#include "frontpanel/registration.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Registers the front-panel classes once for the whole suite, which CreateRegistered("TBTLampe")
// below relies on. TearDown clears the modal handler so a dialog lambda set in one test never
// answers a dialog in the next.
class PlasticLamp : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void TearDown() override { SetShowModalHandler(nullptr); }
};

TEST_F(PlasticLamp, ColourFollowsTheVoltage) {
  struct Case {
    TColor base;
    Extended rated, volts;
    TColor shown;
  };
  // Below the rating each channel scales by volts/rated: 192 × 2.5/5 = 96, and 255 × 0.5 = 127.5
  // shows as 128. Above the rating every channel is lifted by the same amount, the brightest
  // channel's headroom times (volts − rated)/rated. Grey gets 63 × 0.5 = 31.5 added to 192, and
  // (100, 50, 0) at twice the rating gets the full 155 on each channel. Pure green has no
  // headroom, so it stays as it is at 9 V.
  const Case cases[] = {
      {RGB(192, 192, 192), 5.0L, 2.5L, RGB(96, 96, 96)},
      {RGB(192, 192, 192), 5.0L, 7.5L, RGB(224, 224, 224)},  // 223.5 to even
      {RGB(192, 192, 192), 5.0L, 20.0L, RGB(255, 255, 255)}, // clamped to 10 V
      {RGB(192, 192, 192), 5.0L, -2.5L, RGB(96, 96, 96)},    // by its magnitude
      {RGB(0, 255, 0), 5.0L, 9.0L, RGB(0, 255, 0)},          // no headroom
      {RGB(0, 255, 0), 5.0L, 2.5L, RGB(0, 128, 0)},
      {RGB(100, 50, 0), 5.0L, 10.0L, RGB(255, 205, 155)}, // all lifted alike
  };
  for (const Case& c : cases) {
    TPLampe lamp;
    lamp.Grundfarbe = c.base;
    lamp.SetNennSpannung(c.rated);
    lamp.SetIstSpannung(c.volts);
    // Every case has a nonzero magnitude, so the lamp reports itself on and switches its LED on as
    // well.
    EXPECT_EQ(lamp.Lamp().LedPlasticColor(), c.shown) << double(c.volts) << " V at " << double(c.rated);
    EXPECT_TRUE(lamp.Eingeschaltet());
    EXPECT_TRUE(lamp.Lamp().LedOn());
  }
  // The rating is first moved off its default of 5 V and then set to 0, so the zero goes in as a
  // change. With no rating, the voltage leaves the base colour untouched.
  TPLampe unrated;
  unrated.Grundfarbe = RGB(192, 192, 192);
  unrated.SetNennSpannung(1.0L);
  unrated.SetNennSpannung(0.0L);
  unrated.SetIstSpannung(3.0L);
  EXPECT_EQ(unrated.Lamp().LedPlasticColor(), RGB(192, 192, 192)) << "no rating: the base colour";
}

TEST_F(PlasticLamp, UnchangedVoltageTouchesNothing) {
  TPLampe lamp;
  lamp.SetIstSpannung(2.0L);
  // The colour is overwritten by hand between two equal voltages. It survives because a voltage
  // whose magnitude equals the last one, whatever its sign, does not recompute the colour.
  lamp.Lamp().SetLedPlasticColor(RGB(1, 2, 3));
  lamp.SetIstSpannung(2.0L);
  EXPECT_EQ(lamp.Lamp().LedPlasticColor(), RGB(1, 2, 3));
  lamp.SetIstSpannung(-2.0L);
  EXPECT_EQ(lamp.Lamp().LedPlasticColor(), RGB(1, 2, 3)) << "the same magnitude";
}

TEST_F(PlasticLamp, RecordRoundTripAndOldRecord) {
  TPLampe lamp;
  lamp.resize(40, 30);
  lamp.Grundfarbe = 0xFFFF00;
  lamp.Lamp().SetLedClass(ialcTriangle);
  lamp.Lamp().SetAngle(900);
  lamp.Lamp().SetOuterBorderDepth(4);
  lamp.Lamp().SetOuterBorderStyle(iablsUp);
  lamp.SetNennSpannung(12.0L);
  TMemoryStream stream;
  TWriter writer(stream);
  lamp.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  TPLampe copy;
  // The copy is loaded as version 3 and consumes the whole record. It comes up coloured as at its
  // rating, which is its base colour, and writes back the same bytes.
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(copy.NennSpannung(), 12.0L);
  EXPECT_EQ(copy.Lamp().LedClass(), ialcTriangle);
  EXPECT_EQ(copy.Lamp().Angle(), 900);
  EXPECT_EQ(copy.Lamp().LedPlasticColor(), TColor(0xFFFF00)) << "full brightness at the rating";
  TMemoryStream again;
  TWriter w2(again);
  copy.SaveToStream(w2);
  EXPECT_EQ(again.Data(), stream.Data());

  // A version-2 record ends before the rating; a damaged one brings a border of 1000.
  TMemoryStream v2;
  // These are the fields in the order a version-2 reader takes them, with no rating at the end.
  // The out-of-range values 9 and 1000 arrive as ialcTrapezium and a border depth of 6.
  TWriter w(v2);
  w.WriteInteger(1);
  w.WriteBoolean(false);
  w.WriteInteger(30);
  w.WriteInteger(20);
  w.WriteRawInt32(0x00FF00);
  w.WriteRawInt8(9);
  w.WriteInteger(0);
  w.WriteInteger(1000);
  w.WriteRawInt8(7);
  v2.SetPosition(0);
  TReader r2(v2);
  TPLampe old;
  old.LoadFromStream(r2, 2);
  // The reader stops exactly at the end of the shorter record, and the missing rating falls back
  // to 5 V.
  EXPECT_EQ(v2.Position(), v2.Size());
  EXPECT_EQ(old.NennSpannung(), 5.0L);
  EXPECT_EQ(old.Lamp().LedPlasticColor(), TColor(0x00FF00));
  EXPECT_EQ(old.Lamp().LedClass(), ialcTrapezium);
  EXPECT_EQ(old.Lamp().OuterBorderDepth(), 6);
}

TEST_F(PlasticLamp, DialogTakesLookRatingAndHint) {
  TPLampe lamp;
  lamp.Grundfarbe = RGB(1, 2, 3);
  // The lambda receives the dialog that EditProperties opens, fills its controls and answers mrOk,
  // so every field is taken over.
  SetShowModalHandler([](QDialog& d) {
    // No entry of the colour list matches the base colour RGB(1, 2, 3), so nothing is selected.
    EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("CB_Farbe"))->currentIndex(), -1);
    d.findChild<QComboBox*>(QStringLiteral("CB_Farbe"))->setCurrentIndex(0); // grey
    d.findChild<QComboBox*>(QStringLiteral("CB_Form"))->setCurrentIndex(5);  // rhomb
    d.findChild<QRadioButton*>(QStringLiteral("RB_180"))->setChecked(true);
    d.findChild<QSpinBox*>(QStringLiteral("SE_Rand"))->setValue(3);
    d.findChild<QRadioButton*>(QStringLiteral("RB_Innen"))->setChecked(true);
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("SpannungEdit"))->text(), "5");
    d.findChild<QLineEdit*>(QStringLiteral("SpannungEdit"))->setText("10");
    d.findChild<QLineEdit*>(QStringLiteral("HintEdit"))->setText("Heizung");
    return mrOk;
  });
  lamp.EditProperties();
  // Colour index 0 is 0xC0C0C0, form 5 is ialcRomb, the 180 button gives an angle of 1800 and the
  // inner button gives iablsDown.
  EXPECT_EQ(lamp.Grundfarbe, TColor(0xC0C0C0));
  EXPECT_EQ(lamp.Lamp().LedClass(), ialcRomb);
  EXPECT_EQ(lamp.Lamp().Angle(), 1800);
  EXPECT_EQ(lamp.Lamp().OuterBorderDepth(), 3);
  EXPECT_EQ(lamp.Lamp().OuterBorderStyle(), iablsDown);
  EXPECT_EQ(lamp.NennSpannung(), 10.0L);
  EXPECT_EQ(lamp.Lamp().LedPlasticColor(), TColor(0xC0C0C0)) << "re-coloured at full brightness";
  EXPECT_EQ(lamp.Hint, "Heizung");

  // A cancelled dialog leaves the rating at 10 V even though its edit was changed to 1.
  SetShowModalHandler([](QDialog& d) {
    d.findChild<QLineEdit*>(QStringLiteral("SpannungEdit"))->setText("1");
    return mrCancel;
  });
  lamp.EditProperties();
  EXPECT_EQ(lamp.NennSpannung(), 10.0L);
}

TEST_F(PlasticLamp, ComponentFeedsItsInputEveryStep) {
  TDesign design;
  // CreateRegistered returns the base pointer, which is cast down to TIOBauteil. Its element is
  // added to the design for the component's ElementClass and reached through TFP_Element.
  auto component =
      std::unique_ptr<TIOBauteil>(static_cast<TIOBauteil*>(CreateRegistered("TBTLampe").release()));
  ASSERT_NE(component, nullptr);
  component->Element = design.AddElement(component->ElementClass);
  ASSERT_NE(component->Element, nullptr);
  auto& lamp = *static_cast<TPLampe*>(static_cast<TFP_Element*>(component->Element));
  lamp.Grundfarbe = RGB(192, 192, 192);
  EXPECT_TRUE(component->Inputs[0].Name.isEmpty());
  Extended volts = 2.5L;
  // Calculate reads the voltage through the input cell pointer. 2.5 V at the default 5 V rating
  // halves grey 192 to 96.
  component->InputCells[0] = &volts;
  component->Calculate();
  EXPECT_EQ(lamp.Lamp().LedPlasticColor(), RGB(96, 96, 96));
  // With no cell connected, the lamp gets 0 V, and 0 times the base colour is black.
  component->InputCells[0] = nullptr;
  component->Calculate();
  EXPECT_EQ(lamp.IstSpannung(), 0.0L) << "an unconnected input gives 0 V";
  EXPECT_EQ(lamp.Lamp().LedPlasticColor(), RGB(0, 0, 0));
}

} // namespace
