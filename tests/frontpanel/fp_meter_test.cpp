// Pointer instrument: value to angle, damping, limits, record, dialog and the
// component that feeds it.
#include "component_fixture.h"

#include "frontpanel/bt_meter.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_meter.h"
#include "frontpanel/registration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

class Meter : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
};

TEST_F(Meter, ValueToAngle) {
  struct Case {
    double links, rechts;
    int characteristic;
    double value, readBack, angle;
  };
  // The scale runs from 5π/4 at the left limit to 3π/4 at the right, a quarter turn, so 50 of 0 to
  // 100 lands halfway at π. Values outside the limits are clamped: 150 reads back 100 and −5 reads
  // back 0. With characteristic 1, a ninth of the span (100/9) puts the pointer log10 2 of the
  // quarter turn from the left end, and characteristic 2 mirrors this from the right. Reversed
  // with left 100 and right 0, the value 25 lies three quarters of the way, and 150 clamps to 100,
  // the left end.
  const Case cases[] = {
      {0, 100, 0, 150, 100, 3 * Pi / 4},
      {0, 100, 0, -5, 0, 5 * Pi / 4},
      {0, 100, 0, 50, 50, Pi},
      {0, 100, 1, 100.0 / 9, 100.0 / 9, 5 * Pi / 4 - std::log10(2.0) * Pi / 2},
      {0, 100, 2, 100 - 100.0 / 9, 100 - 100.0 / 9, 3 * Pi / 4 + std::log10(2.0) * Pi / 2},
      // A reversed scale is linear whatever the characteristic.
      {100, 0, 1, 25, 25, 3 * Pi / 4 + 0.25 * Pi / 2},
      {100, 0, 0, 150, 100, 5 * Pi / 4},
  };
  for (const Case& c : cases) {
    TMeter m;
    m.SetMTraegheit(0);
    // Out of the way first: a limit equal to the other one is refused.
    m.SetMRechts(1e9);
    m.SetMLinks(c.links);
    m.SetMRechts(c.rechts);
    m.SetCharacteristic(c.characteristic);
    m.SetMWert(c.value);
    EXPECT_DOUBLE_EQ(m.MWert(), c.readBack) << c.value;
    EXPECT_NEAR(m.TargetAngle(), c.angle, 1e-12) << c.value;
    EXPECT_DOUBLE_EQ(m.CurrentAngle(), m.TargetAngle()) << "no damping: the pointer jumps";
  }
}

TEST_F(Meter, EqualLimitsAndRangesAreRefused) {
  TMeter m;
  // The right limit 0 equals the default left limit 0 and is refused. Divisions are held to 1
  // through 100, and the damping to at least 0.
  m.SetMRechts(0.0);
  EXPECT_EQ(m.MRechts(), 100.0) << "a maximum equal to the minimum is kept out";
  m.SetMSkalenteile(500);
  EXPECT_EQ(m.MSkalenteile(), 100);
  m.SetMSkalenteile(0);
  EXPECT_EQ(m.MSkalenteile(), 1) << "no scale without divisions";
  m.SetMTraegheit(-3);
  EXPECT_EQ(m.MTraegheit(), 0);
}

TEST_F(Meter, DampingMovesAFractionPerTick) {
  TMeter m;
  m.SetMTraegheit(10);
  m.SetMWert(100);
  const double start = m.CurrentAngle();
  const double d = m.TargetAngle() - start;
  // With damping 10 and the pointer far from its target, one tick covers 1/12 of the remaining
  // distance.
  m.Damp();
  EXPECT_NEAR(m.CurrentAngle() - start, d / 12, 1e-12) << "far from the target";
  // The new value lies within 0.6 rad of the pointer, and that close one tick covers 1/6 of the
  // distance.
  m.SetMWert(30);
  const double near = m.TargetAngle() - m.CurrentAngle();
  ASSERT_LE(std::abs(near), 0.6);
  const double before = m.CurrentAngle();
  m.Damp();
  EXPECT_NEAR(m.CurrentAngle() - before, near / 6, 1e-12);

  // Damping 1 overshoots near the target and settles swinging.
  m.SetMTraegheit(1);
  const double distance = m.TargetAngle() - m.CurrentAngle();
  const double from = m.CurrentAngle();
  m.Damp();
  EXPECT_NEAR(m.CurrentAngle() - from, distance * 5 / 3, 1e-12);
  for (int i = 0; i < 200; ++i)
    m.Damp();
  EXPECT_NEAR(m.CurrentAngle(), m.TargetAngle(), 1e-9);
}

TEST_F(Meter, RecordRoundTripAndOldVersion) {
  TMeter m;
  m.SetMLinks(-10);
  m.SetMRechts(10);
  m.SetMEinheit("V");
  m.SetCaption("Spannung am Ausgang des Verstärkers");
  m.SetMSkalenteile(40);
  m.SetMGrossStart(2);
  m.SetMGrossSchritt(4);
  m.SetMTraegheit(7);
  m.SetFarbStil(TFarbStil::gelb);
  m.SetStyle(5);
  m.SetCharacteristic(1);
  m.SetDivision(2);
  m.PointerColor = RGB(1, 2, 3);
  m.resize(120, 120);
  TMemoryStream stream;
  TWriter writer(stream);
  m.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  TMeter copy;
  // Loading as version 3 reads the record to its end, and the caption comes back cut to its first
  // 20 characters.
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(copy.Caption(), "Spannung am Ausgang ") << "the caption is cut to 20 characters";
  EXPECT_EQ(copy.Style(), 5);
  EXPECT_EQ(copy.MLinks(), -10.0);
  EXPECT_EQ(copy.PointerColor, RGB(1, 2, 3));
  EXPECT_EQ(copy.size(), QSize(120, 120));
  TMemoryStream again;
  TWriter w2(again);
  copy.SaveToStream(w2);
  TMemoryStream first;
  TWriter w1(first);
  // To compare bytes, the original is saved with the same cut caption that the copy's record
  // already carries.
  copy.SetCaption("Spannung am Ausgang ");
  m.SetCaption("Spannung am Ausgang ");
  m.SaveToStream(w1);
  EXPECT_EQ(again.Data(), first.Data());

  // Version 2 stops after the width; the rest keeps its defaults, and wrong
  // counts from the file are brought into range.
  TMemoryStream v2;
  TWriter w(v2);
  // These are the fields of a version-2 record in reader order, ending with the width 243, and
  // both limits are 5. Black colour style, style 0 and a height of 133 come out for what the
  // record lacks, and the divisions come out as 1.
  w.WriteInteger(0);
  w.WriteBoolean(false);
  w.WriteRawDouble(5);
  w.WriteRawDouble(5);
  w.WriteShortString("A", 255);
  w.WriteShortString("I", 20);
  w.WriteRawInt16(3);
  w.WriteRawInt16(0);
  w.WriteRawInt16(1);
  w.WriteRawInt16(5);
  w.WriteRawInt8(0);
  w.WriteRawInt16(243);
  v2.SetPosition(0);
  TReader r2(v2);
  TMeter old;
  old.LoadFromStream(r2, 2);
  EXPECT_EQ(v2.Position(), v2.Size());
  EXPECT_EQ(old.FarbStil(), TFarbStil::schwarz);
  EXPECT_EQ(old.BackgroundColor, clBlack);
  EXPECT_EQ(old.Style(), 0);
  EXPECT_EQ(old.MSkalenteile(), 1);
  EXPECT_EQ(old.size(), QSize(243, 133));
  old.SetMWert(7);
  EXPECT_EQ(old.MWert(), 7.0) << "equal limits from a file: the pointer stays, nothing divides by zero";
}

TEST_F(Meter, DialogCopiesOnOkOnly) {
  TMeter m;
  // With user editing on, the dialog offers all its controls. With it off, as further down, the
  // style buttons are disabled and the editable box is hidden.
  m.SetUserEdit(true);
  {
    // The dialog lives in its own block, so the checks below see only what Apply wrote into the
    // meter before the dialog was destroyed.
    TMeterDlg dialog(m);
    dialog.LWert->setText("-5.5");
    dialog.RWert->setText("abc");
    dialog.Einheit->setText("bar");
    dialog.STeile->setValue(10);
    dialog.SkaleCombo->setCurrentIndex(1);
    dialog.StyleButtons[4]->click();
    dialog.cb_Editierbar->setChecked(true);
    EXPECT_EQ(m.MEinheit(), "mA") << "nothing changes before OK";
    dialog.Apply();
  }
  EXPECT_EQ(m.MLinks(), -5.5);
  EXPECT_EQ(m.MRechts(), 0.0) << "text that is no number reads as 0";
  EXPECT_EQ(m.MEinheit(), "bar");
  EXPECT_EQ(m.MSkalenteile(), 10);
  EXPECT_EQ(m.Division(), 1);
  EXPECT_EQ(m.Style(), 4);
  EXPECT_EQ(m.width(), m.height()) << "style 4 is square";
  EXPECT_TRUE(m.Editierbar);

  m.SetUserEdit(false);
  TMeterDlg runTime(m);
  EXPECT_FALSE(runTime.StyleButtons[0]->isEnabled());
  EXPECT_TRUE(runTime.cb_Editierbar->isHidden());
}

TEST_F(Meter, DialogKeepsTheDampingItWasNotAskedToChange) {
  // For 20, 0 and 100, the Delay box opens on the meter's damping, and Apply writes back the same
  // value.
  for (int damping : {20, 0, 100}) {
    TMeter m;
    m.SetMTraegheit(damping);
    TMeterDlg dialog(m);
    EXPECT_EQ(dialog.Delay->value(), damping);
    dialog.Apply();
    EXPECT_EQ(m.MTraegheit(), damping);
  }
}

TEST_F(Meter, ComponentFeedsTheMeterOnChange) {
  TDesign design;
  TBTZeiger zeiger;
  auto* meter = static_cast<TMeter*>(design.AddElement(zeiger.ElementClass));
  ASSERT_NE(meter, nullptr);
  zeiger.Element = meter;
  EXPECT_EQ(zeiger.InputCount, 1);
  EXPECT_EQ(zeiger.OutputCount, 0);
  meter->SetMWert(40);
  // Reset sets the value back to 0. Calculate then sends 42.5 from the input cell.
  zeiger.Reset();
  EXPECT_EQ(meter->MWert(), 0.0) << "reset sends the pointer to the start";
  Extended v = 42.5L;
  zeiger.InputCells[0] = &v;
  zeiger.Calculate();
  EXPECT_EQ(meter->MWert(), 42.5);
  // The meter is set to 10 by hand while the input still holds the 42.5 last sent, so Calculate
  // sends nothing and 10 stays.
  meter->SetMWert(10);
  zeiger.Calculate();
  EXPECT_EQ(meter->MWert(), 10.0) << "an unchanged input is not sent again";
}

TEST_F(Meter, EveryStyleDrawsScaleAndPointer) {
  // Each of the eight styles is drawn 160 wide, style 0 only 88 high. Exact red pixels are counted
  // as pointer and exact black ones as scale and text, and each kind must be present.
  for (int style = 0; style < 8; ++style) {
    TMeter m;
    m.SetStyle(style);
    m.SetMTraegheit(0);
    m.resize(160, style == 0 ? 88 : 120);
    m.SetMWert(50);
    const QImage image = m.grab().toImage();
    int pointer = 0, text = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb c = image.pixel(x, y);
        pointer += c == qRgb(255, 0, 0);
        text += c == qRgb(0, 0, 0);
      }
    EXPECT_GT(pointer, 10) << style;
    EXPECT_GT(text, 50) << style;
  }
}

} // namespace
