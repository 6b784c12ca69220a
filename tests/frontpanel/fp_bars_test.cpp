// LED bar and light bar: levels in whole numbers, LED and pixel positions, rise
// and fall steps, the step's stored value settled before the paint, records,
// dialogs and what the components hand their bars.
#include "component_fixture.h"

#include "core/registry.h"
#include "frontpanel/bt_bars.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_led.h"
#include "frontpanel/fp_ledbar.h"
#include "frontpanel/fp_leuchtbalken.h"
#include "frontpanel/registration.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Registers the front-panel classes once for the suite so the component tests can create elements
// by class. TearDown drops any dialog or message handler a test installed, so a test's handler
// cannot answer a dialog in a later test.
class Bars : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void TearDown() override {
    SetShowModalHandler(nullptr);
    SetMessageDlgHandler(nullptr);
  }
};

// The lit LEDs as a text, LED 1 first: '*' lit, '.' dark.
std::string Lit(const TLEDBAR& bar) {
  std::string s;
  // LED indexes run from 1 to LEDAnzahl, so the character at string position i - 1 belongs to LED
  // i.
  for (int i = 1; i <= bar.LEDAnzahl(); ++i)
    s += bar.Led(i).Eingeschaltet() ? '*' : '.';
  return s;
}

// Writes the element's record into a memory stream and returns the bytes, so two records can be
// compared byte for byte after a round trip.
template <class E> QByteArray Record(E& element) {
  TMemoryStream stream;
  TWriter writer(stream);
  element.SaveToStream(writer);
  return stream.Data();
}

// Loads a record with the given stream version, 3 unless told otherwise. The test fails unless the
// load used up every byte, so a field read too many or too few times shows as a position short of
// or past the end.
template <class E> void Read(E& element, const QByteArray& bytes, int version = 3) {
  TMemoryStream stream(bytes);
  TReader reader(stream);
  element.LoadFromStream(reader, version);
  EXPECT_EQ(stream.Position(), stream.Size());
}

// Paints the widget into an RGB32 image of its own size, so pixel coordinates are the widget's
// own.
QImage Render(QWidget& w) {
  QImage image(w.size(), QImage::Format_RGB32);
  w.render(&image);
  return image;
}

// Values outside the range are held to 0 and 100. Halves go to the even whole number: 0.5 gives 0
// and 1.5 gives 2. A reversed range 10..0 gives 50 for 15 and 0 for 5. An empty range 3..3 gives 0
// at its value and 100 above it. A NaN in the value or in a bound gives 0. So does 50 in 0..1e308,
// where the share is far below one percent.
TEST_F(Bars, LevelOfAValueInItsRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Extended value;
    double von, bis;
    int level;
  } cases[] = {{35, 0, 100, 35},  {-5, 0, 100, 0},     {250, 0, 100, 100},
               {0.5, 0, 100, 0},  {1.5, 0, 100, 2},    {2.5, 0, 10, 25},
               {5, 10, 0, 0},     {15, 10, 0, 50},     {3, 3, 3, 0},
               {3.5, 3, 3, 100},  {1, nan, 100, 0},    {-1.0e8L, 0, 100, 0},
               {50, 0, 1e308, 0}, {1e300L, 0, 1, 100}, {Extended(nan), 0, 100, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(BarLevel(c.value, c.von, c.bis), c.level)
        << double(c.value) << " in " << c.von << ".." << c.bis;
}

// LED 1 is the top of the bar. At 35 % the lowest four LEDs, 7 to 10, light, and the target index
// is the first lit one. Level 0 puts the target at 11, one past the last LED, so nothing lights.
// With peak hold off and decay 0, each level shows at once.
TEST_F(Bars, LedBarLightsFromTheTargetIndex) {
  TLEDBAR bar;
  bar.SetLEDPeakHold(false);
  bar.SetLEDDecay(0);
  bar.SetLEDProzent(35);
  EXPECT_EQ(bar.TargetIndex(), 7);
  EXPECT_EQ(Lit(bar), "......****");
  for (int i = 7; i <= 10; ++i)
    EXPECT_EQ(bar.Led(i).LedColor, bar.Zones().Base()) << i;
  bar.SetLEDProzent(100);
  EXPECT_EQ(Lit(bar), "**********");
  EXPECT_EQ(bar.Led(1).LedColor, TColor(0x0000FF)) << "LED 1 stands for 90 %: colour 3";
  EXPECT_EQ(bar.Led(4).LedColor, TColor(0x0080FF)) << "60 %: colour 2";
  EXPECT_EQ(bar.Led(5).LedColor, TColor(0x00FFFF)) << "50 %: colour 1";
  EXPECT_EQ(bar.Led(6).LedColor, TColor(0x00FFFF)) << "40 %: colour 1";
  EXPECT_EQ(bar.Led(7).LedColor, bar.Zones().Base()) << "30 %";
  bar.SetLEDProzent(0);
  EXPECT_EQ(bar.TargetIndex(), 11);
  EXPECT_EQ(Lit(bar), "..........");
  bar.SetLEDPeakHold(true);
  EXPECT_EQ(Lit(bar), "*.........") << "the peak of 100 % stays lit";
  bar.SetLEDModus(TModus::Punkt);
  EXPECT_EQ(Lit(bar), "..........") << "a dot at level 0 is no LED";
  // In dot mode only the LED at the target index lights, here LED 7. The peak at LED 1 is not
  // shown.
  bar.SetLEDProzent(35);
  EXPECT_EQ(Lit(bar), "......*...");

  // 71 % of 100 LEDs is 71 LEDs: 29 / 100 * 100 in floating point is 28.999...
  TLEDBAR hundred;
  hundred.SetLEDAnzahl(100);
  hundred.SetLEDPeakHold(false);
  hundred.SetLEDDecay(0);
  // With no peak and no decay each level shows alone and at once, so the number of lit LEDs must
  // equal the percentage at every step from 0 to 100.
  for (int p = 0; p <= 100; ++p) {
    hundred.SetLEDProzent(p);
    const std::string lit = Lit(hundred);
    EXPECT_EQ(int(std::count(lit.begin(), lit.end(), '*')), p) << p << " %";
  }
}

// In the cases, shape 0 spaces LEDs 15 pixels apart: LED 10 is at 1 + 9 × 15 = 136 and the length
// is 10 × 15 + 2 = 152. Shapes 1 and 2 space them 7 apart: LED 10 is at 1 + 9 × 7 = 64 and the
// length is 72. Shape 2 makes an upward bar 9 wide instead of 17. LED 1 sits at the end the bar
// rises towards: top for LBoben, bottom for LBunten, right for LBrechts, left for LBlinks.
TEST_F(Bars, LedCountIsHeldToItsRangeAndSizesTheElement) {
  TLEDBAR bar;
  EXPECT_EQ(bar.size(), QSize(17, 152)) << "10 round LEDs of 15 upwards";
  // Counts are held to 3..100, so 200 becomes 100 and 1 becomes 3.
  bar.SetLEDAnzahl(200);
  EXPECT_EQ(bar.LEDAnzahl(), 100);
  bar.SetLEDAnzahl(1);
  EXPECT_EQ(bar.LEDAnzahl(), 3);
  bar.SetLEDAnzahl(10);
  struct Case {
    TOrientation orientation;
    int shape;
    QSize size;
    QPoint led1, led10;
  } cases[] = {{TOrientation::LBoben, 0, {17, 152}, {1, 1}, {1, 136}},
               {TOrientation::LBunten, 1, {17, 72}, {1, 64}, {1, 1}},
               {TOrientation::LBrechts, 0, {152, 17}, {136, 1}, {1, 1}},
               {TOrientation::LBlinks, 2, {72, 17}, {1, 1}, {64, 1}},
               {TOrientation::LBoben, 2, {9, 152}, {1, 1}, {1, 136}}};
  for (const Case& c : cases) {
    bar.SetLEDOrientation(c.orientation);
    bar.SetShapeAndSize(c.shape, 15);
    EXPECT_EQ(bar.size(), c.size) << int(c.orientation) << "/" << c.shape;
    EXPECT_EQ(bar.Led(1).pos(), c.led1) << int(c.orientation) << "/" << c.shape;
    EXPECT_EQ(bar.Led(10).pos(), c.led10) << int(c.orientation) << "/" << c.shape;
  }
}

// The default decay of 50 ms leaves the fall to FallTick. Each tick moves the shown index one LED
// toward the target, from 2 to 11 over ten ticks, and then it stops at the target.
TEST_F(Bars, LedBarFallsOneLedPerTickAndRisesByTenths) {
  TLEDBAR bar;
  bar.SetLEDPeakHold(false);
  bar.SetLEDProzent(100);
  ASSERT_EQ(Lit(bar), "**********");
  bar.SetLEDProzent(0);
  EXPECT_EQ(Lit(bar), "**********") << "decay 50 ms: nothing falls at once";
  for (int tick = 1; tick <= 10; ++tick) {
    bar.FallTick();
    EXPECT_EQ(bar.ShownIndex(), 1 + tick) << tick;
  }
  EXPECT_EQ(Lit(bar), "..........");
  bar.FallTick();
  EXPECT_EQ(bar.ShownIndex(), 11) << "no further than the target";

  TLEDBAR wide;
  wide.SetLEDAnzahl(100);
  wide.SetLEDAttack(100);
  wide.SetLEDProzent(100);
  EXPECT_EQ(wide.ShownIndex(), 101) << "attack 100 ms: nothing rises at once";
  // RiseTick moves a tenth of the distance to target 1, cut to a whole number: 101 - 100/10 = 91,
  // 91 - 9 = 82, 82 - 8 = 74, 74 - 7 = 67, 67 - 6 = 61.
  const int steps[] = {91, 82, 74, 67, 61};
  for (int expected : steps) {
    wide.RiseTick();
    EXPECT_EQ(wide.ShownIndex(), expected);
  }
}

// SetWert only stores the value. The posted settling, run here by processEvents, takes the last
// stored value, so of 10, 90 and 35 only 35 reaches the LEDs. SettleNow settles at once: after
// SetRange(0, 50), the stored 35 becomes 35 / 50 = 70 %.
TEST_F(Bars, StepValuesAreStoredAndSettledOnceBeforeThePaint) {
  TLEDBAR bar;
  bar.SetLEDPeakHold(false);
  for (int v : {10, 90, 35})
    bar.SetWert(v);
  EXPECT_EQ(Lit(bar), "..........") << "the step only stores";
  EXPECT_EQ(bar.Wert(), 35);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar.LEDProzent(), 35);
  EXPECT_EQ(Lit(bar), "......****");
  bar.SetRange(0, 50);
  bar.SettleNow();
  EXPECT_EQ(bar.LEDProzent(), 70);
  // A bar destroyed while marked is dropped from the posted settling.
  {
    TLeuchtbalken doomed;
    doomed.SetWert(5);
  }
  QCoreApplication::processEvents();
}

// The LED bar component has one input and no outputs. Calculate hands the input cell to the bar as
// its step value, and SettleNow applies it. With a decay of 500 ms, a drop from 100 to 20 leaves
// every LED lit until the fall moves them.
TEST_F(Bars, LedBarComponentEmptiesTheBarAndClearsThePeakAtReset) {
  TDesign design;
  TBTLedBar component;
  EXPECT_EQ(component.InputCount, 1);
  EXPECT_EQ(component.OutputCount, 0);
  component.Element = design.AddElement(component.ElementClass);
  auto& bar = *static_cast<TLEDBAR*>(static_cast<TFP_Element*>(component.Element));
  bar.SetLEDDecay(500);
  Extended cell = 100;
  component.InputCells[0] = &cell;
  component.Calculate();
  bar.SettleNow();
  EXPECT_EQ(Lit(bar), "**********");
  cell = 20;
  component.Calculate();
  bar.SettleNow();
  EXPECT_EQ(bar.Wert(), 20);
  EXPECT_EQ(Lit(bar), "**********") << "still falling";
  // Reset stores -1e8, which BarLevel maps to 0, empties the bar and clears the peak to index 11.
  // It keeps the decay and peak hold settings. The cell still holds 20, yet the next Calculate
  // shows 20 % as LEDs 9 and 10.
  component.Reset();
  EXPECT_EQ(bar.Wert(), -1.0e8L);
  EXPECT_EQ(Lit(bar), "..........") << "at once, and no peak";
  EXPECT_EQ(bar.LEDDecay(), 500);
  EXPECT_TRUE(bar.LEDPeakHold());
  EXPECT_EQ(bar.PeakIndex(), 11);
  component.Calculate();
  bar.SettleNow();
  EXPECT_EQ(Lit(bar), "........**") << "the first step after a start always updates";
}

TEST_F(Bars, LedBarRecordRoundTripAndHostileValues) {
  TLEDBAR bar;
  TBarZones zones;
  zones.Colours = {1, 2, 3, 4};
  zones.Thresholds = {10, 20, 30};
  bar.SetZones(zones);
  bar.SetLEDAnzahl(12);
  bar.SetLEDOrientation(TOrientation::LBrechts);
  bar.SetShapeAndSize(1, 20);
  bar.SetLEDModus(TModus::Punkt);
  bar.SetLEDPeakHold(false);
  bar.SetLEDAttack(100);
  bar.SetLEDDecay(0);
  bar.SetRange(-5, 5.5);
  bar.Hint = "Pegel";
  const QByteArray bytes = Record(bar);
  TLEDBAR copy;
  Read(copy, bytes);
  EXPECT_EQ(copy.LEDAnzahl(), 12);
  EXPECT_EQ(copy.size(), bar.size());
  EXPECT_EQ(copy.Led(12).LedColor, TColor(4));
  // Writing the copy again and comparing bytes checks every field, including those the
  // expectations above do not look at.
  EXPECT_EQ(Record(copy), bytes);

  // Count, thresholds, shape and orientation beyond their ranges.
  QByteArray hostile = bytes;
  // Offsets count back from the end of the record, so they stay right however long the earlier
  // fields and the hint are. Two-byte values go low byte first: C8 00 is 200 and E8 03 is 1000.
  // The load holds each value to its range: threshold 100, shape 2, count 100, and orientation 7
  // becomes LBlinks.
  const int at = int(bytes.size()) - 50; // the bar's own fields
  hostile[at + 16] = char(0xC8);         // threshold 1: 200
  hostile[at + 17] = 0;
  hostile[at + 22] = 9;          // shape
  hostile[at + 23] = char(0xE8); // 1000 LEDs
  hostile[at + 24] = char(0x03);
  hostile[at + 31] = 7; // orientation
  TLEDBAR held;
  Read(held, hostile);
  EXPECT_EQ(held.Zones().Thresholds[0], 100);
  EXPECT_EQ(held.Shape(), 2);
  EXPECT_EQ(held.LEDAnzahl(), 100);
  EXPECT_EQ(held.LEDOrientation(), TOrientation::LBlinks);
}

TEST_F(Bars, LedBarDialogTakesEveryPage) {
  TLEDBAR bar;
  // The handler runs in place of the dialog's own loop. It sets the controls and returns mrOk, and
  // EditProperties then takes the values over.
  SetShowModalHandler([](QDialog& d) {
    EXPECT_EQ(d.findChild<QTabWidget*>("Pages")->currentIndex(), 2) << "opens on the LED page";
    EXPECT_EQ(d.findChild<QTabWidget*>("Pages")->count(), 4);
    // Thresholds keep their order. Raising threshold 2 to 90 pushes threshold 3 up with it,
    // raising threshold 1 to 95 pushes 2 and 3 to 95, and lowering 1 to 20 leaves the others,
    // giving 20, 95, 95.
    d.findChild<QScrollBar*>("Schwelle2")->setValue(90);
    EXPECT_EQ(d.findChild<QScrollBar*>("Schwelle3")->value(), 90) << "pushed along";
    d.findChild<QScrollBar*>("Schwelle1")->setValue(95);
    EXPECT_EQ(d.findChild<QScrollBar*>("Schwelle2")->value(), 95);
    d.findChild<QScrollBar*>("Schwelle1")->setValue(20);
    d.findChild<QRadioButton*>("RB_Punkt")->setChecked(true);
    d.findChild<QCheckBox*>("cb_PeakHold")->setChecked(false);
    // The attack and decay boxes count 50 ms steps, so 2 becomes an attack of 100 ms.
    d.findChild<QSpinBox*>("Attack")->setValue(2);
    d.findChild<QSpinBox*>("Decay")->setValue(0);
    d.findChild<QRadioButton*>("RB_Richtung2")->setChecked(true);
    d.findChild<QRadioButton*>("RB_Form1")->setChecked(true);
    d.findChild<QSpinBox*>("Anzahl")->setValue(20);
    d.findChild<QSpinBox*>("Groesse")->setValue(30);
    // The range fields take a comma or a point as the decimal sign, so -1,5 and 1.5 both read as
    // numbers.
    d.findChild<QLineEdit*>("E_Von")->setText("-1,5");
    d.findChild<QLineEdit*>("E_Bis")->setText("1.5");
    d.findChild<QLineEdit*>("HintEdit")->setText("Aussteuerung");
    d.findChild<QTabWidget*>("Pages")->setCurrentIndex(3);
    return mrOk;
  });
  bar.EditProperties();
  EXPECT_EQ(bar.Zones().Thresholds, (std::array<int, 3>{20, 95, 95}));
  EXPECT_EQ(bar.LEDModus(), TModus::Punkt);
  EXPECT_FALSE(bar.LEDPeakHold());
  EXPECT_EQ(bar.LEDAttack(), 100);
  EXPECT_EQ(bar.LEDDecay(), 0);
  EXPECT_EQ(bar.LEDOrientation(), TOrientation::LBrechts);
  EXPECT_EQ(bar.Shape(), 1);
  EXPECT_EQ(bar.LEDAnzahl(), 20);
  EXPECT_EQ(bar.Groesse(), 30);
  // The bar points sideways, so the length of 20 × 30 + 2 runs along the width.
  EXPECT_EQ(bar.size(), QSize(20 * 30 + 2, 15 + 2));
  EXPECT_EQ(bar.Von(), -1.5);
  EXPECT_EQ(bar.Bis(), 1.5);
  EXPECT_EQ(bar.Hint, "Aussteuerung");
  EXPECT_EQ(bar.LastPage, 3);

  // A range that is no number is refused with a message; cancel keeps all.
  int shown = 0, messages = 0;
  // The first OK, with E_Bis set to viel, is refused with one message and the dialog is shown
  // again. The second show cancels, and the count of 5 set in the refused round is not taken
  // either.
  SetMessageDlgHandler([&](const TMessageRequest&) { return ++messages, mrOk; });
  SetShowModalHandler([&](QDialog& d) {
    if (++shown > 1) return mrCancel;
    d.findChild<QLineEdit*>("E_Bis")->setText("viel");
    d.findChild<QSpinBox*>("Anzahl")->setValue(5);
    return mrOk;
  });
  bar.EditProperties();
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(bar.LEDAnzahl(), 20);
  EXPECT_EQ(bar.Bis(), 1.5);
}

TEST_F(Bars, LightBarFillsUpToTheLevelInZoneColours) {
  TLeuchtbalken bar;
  // The length snaps to 4n + 1, here 81 = 4 × 20 + 1.
  EXPECT_EQ(bar.size(), QSize(10, 81)) << "the length snaps to 4n + 1";
  bar.SetLEDProzent(50);
  // At 50 % of an upward bar the shown position is 41, the middle of rows 1 to 81. The render is
  // grey above it, with a grey separator row at 40. Colour 1 runs from 41 to 47, another separator
  // sits at 48, and the base colour runs down to 79. The edge columns 0 and 9 are grey.
  EXPECT_EQ(bar.ShownPosition(), 41);
  const QImage image = Render(bar);
  const QRgb grey = qRgb(0x80, 0x80, 0x80), colour1 = ToQColor(0x00FFFF).rgb(),
             base = ToQColor(0x00FF80).rgb();
  EXPECT_EQ(image.pixel(5, 39), grey);
  EXPECT_EQ(image.pixel(5, 40), grey) << "separator";
  EXPECT_EQ(image.pixel(5, 41), colour1);
  EXPECT_EQ(image.pixel(5, 47), colour1);
  EXPECT_EQ(image.pixel(5, 48), grey) << "separator";
  EXPECT_EQ(image.pixel(5, 49), base);
  EXPECT_EQ(image.pixel(5, 79), base);
  EXPECT_EQ(image.pixel(0, 45), grey) << "the edge column";
  EXPECT_EQ(image.pixel(9, 45), grey);

  bar.SetLEDProzent(40);
  const QImage at40 = Render(bar);
  for (int y = 0; y < 81; ++y)
    EXPECT_NE(at40.pixel(5, y), colour1) << "a level at threshold 1 is base colour only; y = " << y;

  // In dot mode with no decay, level 0 draws only a mark at the zero end, the bottom row 80, with
  // grey above it.
  bar.SetLEDModus(TModus::Punkt);
  bar.SetLEDDecay(0);
  bar.SetLEDProzent(0);
  const QImage mark = Render(bar);
  EXPECT_EQ(mark.pixel(5, 80), base) << "the mark at the zero end";
  EXPECT_EQ(mark.pixel(5, 78), grey);
}

// Downwards, position 1 is empty and 82 is full, one past the 81 rows. With attack 0 a rise is
// whole at once. With decay 500, each FallTick takes a tenth of the distance to position 1, at
// least one: 82 - 8 = 74, 74 - 7 = 67, then 61, 55 and 50.
TEST_F(Bars, LightBarRisesAtOnceAndFallsByTicks) {
  TLeuchtbalken bar;
  bar.SetLEDOrientation(TOrientation::LBunten);
  bar.SetLEDDecay(500);
  EXPECT_EQ(bar.ShownPosition(), 1);
  bar.SetLEDProzent(100);
  EXPECT_EQ(bar.ShownPosition(), 82) << "attack 0: full at once";
  bar.SetLEDProzent(0);
  EXPECT_EQ(bar.ShownPosition(), 82);
  int position = 82;
  for (int tick = 0; tick < 5; ++tick) {
    bar.FallTick();
    position -= std::max(1, (position - 1) / 10);
    EXPECT_EQ(bar.ShownPosition(), position);
  }
  // Sideways, rising to the left means smaller positions.
  bar.resize(41, 10);
  bar.SetLEDOrientation(TOrientation::LBlinks);
  EXPECT_EQ(bar.width(), 41);
  bar.SetLEDAttack(50);
  bar.SetLEDProzent(100);
  EXPECT_EQ(bar.TargetPosition(), 1);
  EXPECT_EQ(bar.ShownPosition(), 42);
  bar.RiseTick();
  EXPECT_EQ(bar.ShownPosition(), 38);
  bar.FallTick();
  EXPECT_EQ(bar.ShownPosition(), 38) << "the fall timer does not move a rising bar";
}

TEST_F(Bars, LightBarComponentEmptiesTheBarAtReset) {
  TDesign design;
  TBTLeuchtbalken component;
  EXPECT_EQ(component.InputCount, 1);
  component.Element = design.AddElement(component.ElementClass);
  auto& bar = *static_cast<TLeuchtbalken*>(static_cast<TFP_Element*>(component.Element));
  bar.SetLEDDecay(500);
  Extended cell = 75;
  component.InputCells[0] = &cell;
  component.Calculate();
  bar.SettleNow();
  EXPECT_EQ(bar.LEDProzent(), 75);
  // Reset stores -1e8 and puts the shown position at once at Position(0), the empty end, keeping
  // the decay. The next Calculate applies the cell's 75 again.
  component.Reset();
  EXPECT_EQ(bar.Wert(), -1.0e8L);
  EXPECT_EQ(bar.ShownPosition(), bar.Position(0)) << "empty at once";
  EXPECT_EQ(bar.LEDDecay(), 500);
  component.Calculate();
  bar.SettleNow();
  EXPECT_EQ(bar.LEDProzent(), 75);
}

TEST_F(Bars, LightBarRecordRoundTripAndDialog) {
  TLeuchtbalken bar;
  // The height 121 is 4 × 30 + 1, already snapped, so the copy keeps the size exactly and writes
  // the same record.
  bar.resize(30, 121);
  bar.SetLEDModus(TModus::Punkt);
  bar.SetLEDAttack(150);
  bar.SetLEDOrientation(TOrientation::LBunten);
  bar.SetRange(1, 2);
  const QByteArray bytes = Record(bar);
  TLeuchtbalken copy;
  Read(copy, bytes);
  EXPECT_EQ(copy.size(), QSize(30, 121));
  EXPECT_EQ(copy.LEDAttack(), 150);
  EXPECT_EQ(Record(copy), bytes);

  // For LBunten the dialog checks RB_Richtung1 and has no peak hold box. Decay counts 50 ms steps,
  // so 10 becomes 500. Turning the bar to LBlinks snaps the new length, now the width: 30 becomes
  // 29 = 4 × 7 + 1.
  SetShowModalHandler([](QDialog& d) {
    EXPECT_EQ(d.findChild<QTabWidget*>("Pages")->currentIndex(), 2) << "opens on the direction page";
    EXPECT_EQ(d.findChild<QCheckBox*>("cb_PeakHold"), nullptr);
    EXPECT_TRUE(d.findChild<QRadioButton*>("RB_Richtung1")->isChecked());
    d.findChild<QRadioButton*>("RB_Richtung3")->setChecked(true);
    d.findChild<QRadioButton*>("RB_Balken")->setChecked(true);
    d.findChild<QSpinBox*>("Decay")->setValue(10);
    d.findChild<QLineEdit*>("E_Von")->setText("0");
    d.findChild<QLineEdit*>("E_Bis")->setText("10");
    return mrOk;
  });
  copy.EditProperties();
  EXPECT_EQ(copy.LEDOrientation(), TOrientation::LBlinks);
  EXPECT_EQ(copy.width(), 29) << "snapped along the new direction";
  EXPECT_EQ(copy.LEDModus(), TModus::Balken);
  EXPECT_EQ(copy.LEDDecay(), 500);
  EXPECT_EQ(copy.Bis(), 10);
}

TEST_F(Bars, RegisteredAsComponentsAndElements) {
  // Each name must create a registered component, and that component's ElementClass must create a
  // front-panel element.
  for (const char* name : {"TBTLedBar", "TBTLeuchtbalken"}) {
    auto component = CreateRegistered(name);
    ASSERT_NE(component, nullptr) << name;
    EXPECT_NE(CreateElement(static_cast<TIOBauteil&>(*component).ElementClass), nullptr) << name;
  }
}

} // namespace
