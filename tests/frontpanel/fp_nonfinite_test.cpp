// Values no integer can hold, fed to every element that turns a value into a
// position, an index or a colour: what each shows, and that it recovers.
#include "component_fixture.h"

#include "frontpanel/bt_meter.h"
#include "frontpanel/bt_projector.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_lamp.h"
#include "frontpanel/fp_meter.h"
#include "frontpanel/fp_numdisplay.h"
#include "frontpanel/fp_projector.h"
#include "frontpanel/fp_wecker.h"
#include "frontpanel/registration.h"

#include "controls/iagaloled.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
// NaN, both infinities and ±1e308, none of which fits in an int.
constexpr double Hostile[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 1e308, -1e308};

class NonFinite : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  TDesign design;
};

TEST_F(NonFinite, MeterPointerStaysOnTheScaleAndRecovers) {
  TBTZeiger zeiger;
  auto* meter = static_cast<TMeter*>(design.AddElement(zeiger.ElementClass));
  zeiger.Element = meter;
  meter->resize(160, 88);
  meter->SetMLinks(0);
  meter->SetMRechts(10);
  // The meter runs from 0 to 10 through its component. After 20 damping ticks and a paint, the
  // pointer must lie on the quarter turn. Every value except NaN sets the target to the right end
  // when positive and to the left end when negative.
  for (double v : Hostile) {
    Extended in = v;
    zeiger.InputCells[0] = &in;
    zeiger.Calculate();
    for (int tick = 0; tick < 20; ++tick)
      meter->Damp();
    meter->grab();
    const double a = meter->CurrentAngle();
    EXPECT_TRUE(a >= 3 * Pi / 4 && a <= 5 * Pi / 4) << v << ": " << a;
    if (!std::isnan(v)) {
      EXPECT_DOUBLE_EQ(meter->TargetAngle(), v > 0 ? 3 * Pi / 4 : 5 * Pi / 4) << v;
    }
    // The next start sends the pointer home.
    zeiger.Reset();
    for (int tick = 0; tick < 400; ++tick)
      meter->Damp();
    EXPECT_NEAR(meter->CurrentAngle(), 5 * Pi / 4, 1e-9) << v;
  }
}

TEST_F(NonFinite, MeterWithEndsADoubleCannotSpan) {
  struct Ends {
    double Links, Rechts;
    int Characteristic;
  } cases[] = {{-1e308, 1e308, 0}, {0, 1e308, 1}, {0, 1e308, 2}, {1e308, -1e308, 0}};
  for (const Ends& e : cases)
    for (double v : Hostile) {
      TMeter meter;
      meter.SetMTraegheit(0);
      meter.SetMLinks(e.Links);
      meter.SetMRechts(e.Rechts);
      meter.SetCharacteristic(e.Characteristic);
      meter.SetMWert(v);
      meter.grab();
      const double a = meter.CurrentAngle();
      EXPECT_TRUE(a >= 3 * Pi / 4 && a <= 5 * Pi / 4) << e.Links << " " << e.Rechts << " " << v;
    }
}

TEST_F(NonFinite, ProjectorShowsNoSlideForNoNumber) {
  TBTProjektor projector;
  auto* element = static_cast<TProjektor*>(design.AddElement(projector.ElementClass));
  projector.Element = element;
  element->Bilder = {"a.bmp", "b.bmp", "c.bmp"};
  struct Case {
    double In;
    int Index;
  } cases[] = {{2, 2}, {Hostile[0], 0}, {Hostile[1], 3}, {Hostile[2], 0}, {1e308, 3}, {-1e308, 0}};
  for (const Case& c : cases) {
    Extended in = c.In;
    projector.InputCells[0] = &in;
    projector.Calculate();
    EXPECT_EQ(element->PictureIndex(), c.Index) << c.In;
  }
}

TEST_F(NonFinite, LampTakesNoNumberAsDark) {
  TPLampe dark;
  dark.SetIstSpannung(0);
  TPLampe full;
  full.SetIstSpannung(10);
  for (double v : Hostile) {
    TPLampe lamp;
    lamp.SetIstSpannung(v);
    // NaN shows as at 0 V. Every other value has a magnitude beyond twice the 5 V rating and shows
    // as at 10 V.
    const TColor expected = std::isnan(v) ? dark.Lamp().LedPlasticColor()
                                          : full.Lamp().LedPlasticColor(); // magnitude beyond twice 5 V
    EXPECT_EQ(lamp.Lamp().LedPlasticColor(), expected) << v;
  }
  TPLampe unrated;
  // An infinite rating is paired with each hostile voltage, and the loop only requires that
  // painting goes through.
  unrated.SetNennSpannung(std::numeric_limits<Extended>::infinity());
  for (double v : Hostile) {
    unrated.SetIstSpannung(v);
    unrated.grab();
  }
}

TEST_F(NonFinite, DisplayAndAlarmClockTakeAnyNumber) {
  TNumDisplay display;
  TSchaltUhr clock;
  for (double v : Hostile) {
    display.SetNDValue(v);
    display.grab();
    // Any value set as the alarm time must yield a second of the day from 0 to 86399.
    clock.AlarmZeit = v;
    EXPECT_GE(clock.AlarmSeconds(), 0) << v;
    EXPECT_LT(clock.AlarmSeconds(), 86400) << v;
    clock.grab();
  }
}

} // namespace
