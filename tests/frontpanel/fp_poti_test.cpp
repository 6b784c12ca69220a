// Rotary knob: position to value, SetWert, operation, detent, settings key,
// record, dialog and the analog and digital components.
#include "component_fixture.h"

#include "bound_component.h"

#include "core/platine.h"
#include "frontpanel/binding.h"
#include "frontpanel/bt_poti.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_poti.h"
#include "frontpanel/registration.h"
#include "platform/ini.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Registers the front-panel classes once per suite so the components below can place knob
// elements.
class Knob : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
};

// With the default ends 0 and 100, positions run from 0 to 200. Characteristic 0 is linear, so
// position 100 gives 50. Characteristic 1 gives up100 (about 24.03) at the middle, and 2 mirrors
// it (about 75.97). All three reach the ends at 0 and 200.
TEST_F(Knob, PositionToValue) {
  struct Case {
    int characteristic, position;
    double value;
  };
  const double up100 = (std::pow(10.0, 0.5) - 1) * 200 / 9 / 2;
  for (const Case& c : {Case{0, 100, 50}, Case{0, 200, 100}, Case{1, 100, up100}, Case{2, 100, 100 - up100},
                        Case{1, 200, 100}, Case{2, 0, 0}}) {
    TPoti k;
    k.SetCharacteristic(c.characteristic);
    k.SetPosition(c.position);
    EXPECT_NEAR(k.GetWert(), c.value, 1e-9) << c.characteristic << " " << c.position;
  }
  // Steps are clamped to 10..1000, so 5 becomes 10 and 5000 becomes 1000. A right end equal to the
  // left end (0) is refused, and 100 is kept.
  TPoti k;
  k.SetSteps(5);
  EXPECT_EQ(k.Steps(), 10);
  k.SetSteps(5000);
  EXPECT_EQ(k.Steps(), 1000);
  k.SetRightEnd(0.0);
  EXPECT_EQ(k.RightEnd(), 100.0) << "equal ends are refused";
}

// Each step is 0.5 over 0..100. From position 0, SetWert(50.2) moves up to the first step at or
// above, 101 (50.5). From there, 49.9 goes down to 99 (49.5), and 500 clamps to 200. With the ends
// 10..0, each step is -0.05, so 3 lies at 10 - 140 x 0.05 = 3, position 140.
TEST_F(Knob, SetWertStopsAtTheFirstStepBeyond) {
  TPoti k;
  k.SetWert(50.2);
  EXPECT_EQ(k.Position(), 101);
  k.SetWert(49.9);
  EXPECT_EQ(k.Position(), 99) << "going down: the first step at or below";
  k.SetWert(500);
  EXPECT_EQ(k.Position(), 200);

  TPoti reversed;
  reversed.SetLeftEnd(10);
  reversed.SetRightEnd(0);
  EXPECT_EQ(reversed.GetWert(), 10.0);
  reversed.SetWert(3);
  EXPECT_EQ(reversed.Position(), 140);
  EXPECT_NEAR(reversed.GetWert(), 3.0, 1e-9);
}

// Pressing at y=40 and moving to y=35 turns the knob up five steps, from 90 to 95. With Detent on,
// the knob catches at the middle position 100. It holds there for 15 more mouse events and then
// moves on to 105. Of the keys, End goes to 200, PageUp stays at the top, PageDown goes one step
// down and Home goes to 0.
TEST_F(Knob, MouseWheelKeysAndDetent) {
  TPoti k;
  k.Detent = true;
  k.show();
  int changes = 0;
  k.OnChange = [&] { ++changes; };
  k.SetPosition(90);
  QTest::mousePress(&k, Qt::LeftButton, {}, QPoint(10, 40));
  QTest::mouseMove(&k, QPoint(10, 35));
  EXPECT_EQ(k.Position(), 95) << "up turns clockwise, one step per pixel";
  QTest::mouseMove(&k, QPoint(20, 35));
  EXPECT_EQ(k.Position(), 100) << "caught in the middle";
  for (int i = 0; i < 15; ++i)
    QTest::mouseMove(&k, QPoint(21 + i, 35));
  EXPECT_EQ(k.Position(), 100) << "held for 15 mouse events";
  QTest::mouseMove(&k, QPoint(40, 35));
  EXPECT_EQ(k.Position(), 105);
  QTest::mouseRelease(&k, Qt::LeftButton, {}, QPoint(40, 35));
  QTest::mouseMove(&k, QPoint(45, 35));
  EXPECT_EQ(k.Position(), 105) << "no drag after release";
  EXPECT_GT(changes, 0);

  k.setFocus();
  QTest::keyClick(&k, Qt::Key_End);
  EXPECT_EQ(k.Position(), 200);
  QTest::keyClick(&k, Qt::Key_PageUp);
  EXPECT_EQ(k.Position(), 200);
  QTest::keyClick(&k, Qt::Key_PageDown);
  EXPECT_EQ(k.Position(), 199);
  QTest::keyClick(&k, Qt::Key_Home);
  EXPECT_EQ(k.Position(), 0);
}

// Value 30 is position 60 and is saved under "MainModul.PT1". LoadState with true only asks and
// leaves the position at 0; with false it moves to 60.
TEST_F(Knob, SettingsKeyAndRecord) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("a.est"));
  TPoti k;
  k.SetCaption("PT1");
  k.SetWert(30);
  k.SaveState(ini, "MainModul");
  EXPECT_DOUBLE_EQ(ini.ReadFloat("MainModul.PT1", "Value", 0), 30.0);
  TPoti other;
  other.SetCaption("PT1");
  EXPECT_TRUE(other.LoadState(ini, "MainModul", true));
  EXPECT_EQ(other.Position(), 0) << "the test only asks";
  other.LoadState(ini, "MainModul", false);
  EXPECT_EQ(other.Position(), 60);

  // The record keeps skin, steps, detent and size. Reading it applies StartValue 12 as the value,
  // and writing the copy again reproduces the same bytes.
  k.SetSkin(4);
  k.SetScaleType(3);
  k.SetSteps(400);
  k.StartValue = 12;
  k.Detent = true;
  k.resize(80, 80);
  TMemoryStream stream;
  TWriter writer(stream);
  k.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  TPoti copy;
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(copy.Skin(), 4);
  EXPECT_EQ(copy.Steps(), 400);
  EXPECT_TRUE(copy.Detent);
  EXPECT_DOUBLE_EQ(copy.GetWert(), 12.0) << "reading applies the start value";
  TMemoryStream again;
  TWriter w2(again);
  copy.SaveToStream(w2);
  EXPECT_EQ(again.Data(), stream.Data());

  // Version 2 ends after the start value and sets 40 x 40.
  TMemoryStream v2;
  // The hand-built version-2 record holds an integer, a boolean, the colour, two doubles, 3 as
  // steps, a byte and the start value 5. Reading it consumes the record exactly, sets the size to
  // 40 x 40, raises the steps to 10 and applies 5.
  TWriter w(v2);
  w.WriteInteger(0);
  w.WriteBoolean(false);
  w.WriteRawInt32(clSilver);
  w.WriteRawDouble(0);
  w.WriteRawDouble(10);
  w.WriteRawInt16(3);
  w.WriteRawInt8(0);
  w.WriteRawDouble(5);
  v2.SetPosition(0);
  TReader r2(v2);
  TPoti old;
  old.LoadFromStream(r2, 2);
  EXPECT_EQ(v2.Position(), v2.Size());
  EXPECT_EQ(old.size(), QSize(40, 40));
  EXPECT_EQ(old.Steps(), 10) << "steps from the file are brought into range";
  EXPECT_DOUBLE_EQ(old.GetWert(), 5.0);
}

// Dialog edits reach the knob only on Apply; before that the left end is still 0. A digital knob
// spans 0..255 in 255 steps, and its dialog disables the left end and the step count.
TEST_F(Knob, DialogAndDigitalRange) {
  TPoti k;
  {
    TPotiDlg dialog(k);
    dialog.LWert->setText("-1");
    dialog.Schritte->setValue(20);
    dialog.Characteristic[2]->setChecked(true);
    dialog.Default->setText("0.5");
    dialog.KnopfCombo->setCurrentIndex(9);
    dialog.CB_Raste->setChecked(true);
    EXPECT_EQ(k.LeftEnd(), 0.0);
    dialog.Apply();
  }
  EXPECT_EQ(k.LeftEnd(), -1.0);
  EXPECT_EQ(k.Steps(), 20);
  EXPECT_EQ(k.Characteristic(), 2);
  EXPECT_EQ(k.StartValue, 0.5);
  EXPECT_EQ(k.Skin(), 9);
  EXPECT_TRUE(k.Detent);

  TPoti digital;
  digital.SetDigital(true);
  EXPECT_EQ(digital.RightEnd(), 255.0);
  EXPECT_EQ(digital.Steps(), 255);
  TPotiDlg dialog(digital);
  EXPECT_FALSE(dialog.LWert->isEnabled());
  EXPECT_FALSE(dialog.Schritte->isEnabled());
}

// The analog knob at position 50 drives 25 on the linear 0..100 scale. The digital outputs run
// from D7 at index 0 to D0 at index 7, so the bits read most significant first. The position is
// the byte driven: 128 sets only D7.
TEST_F(Knob, ComponentsDriveValueAndBits) {
  TDesign design;
  TPlatine board;
  BindBoardToDesign(board, design);
  auto& analog = PlaceBound(design, board, std::make_unique<TBTPoti>());
  auto& digital = PlaceBound(design, board, std::make_unique<TBTDPoti>());
  auto& knob = *static_cast<TPoti*>(static_cast<TFP_Element*>(analog.Element));
  auto& dknob = *static_cast<TPoti*>(static_cast<TFP_Element*>(digital.Element));
  EXPECT_TRUE(dknob.Digital()) << "the binding makes the digital knob's element digital";
  EXPECT_EQ(digital.Outputs[0].Name, "D7");
  EXPECT_EQ(digital.Outputs[7].Name, "D0");

  analog.Reset();
  knob.SetPosition(50);
  analog.Calculate();
  EXPECT_EQ(analog.OutputCells[0], 25.0L);

  struct Case {
    int position;
    const char* bits; // D7..D0
  };
  digital.Reset();
  for (const Case& c :
       {Case{255, "11111111"}, Case{1, "00000001"}, Case{128, "10000000"}, Case{0, "00000000"}}) {
    dknob.SetPosition(c.position);
    digital.Calculate();
    EXPECT_EQ(OutputBits(digital), c.bits) << c.position;
  }
  // A new start drives the outputs again even when the knob stayed.
  for (int i = 0; i < 8; ++i)
    digital.OutputCells[size_t(i)] = LogicHigh;
  // The position is still 0 from the last case, so D7 dropping from the forced high back to low
  // shows that Calculate after Reset writes the outputs again.
  digital.Reset();
  digital.Calculate();
  EXPECT_EQ(digital.OutputCells[0], LogicLow);
  board.Clear();
}

// The dot's pixels are found by the magenta dot colour and averaged to their centre, giving
// (-1,-1) when none are found. That centre must lie within 3 pixels of DotCentre. On the 90-pixel
// width it sits left of 45 at position 0 and right of 45 at 200.
TEST_F(Knob, DotFollowsThePosition) {
  TPoti k;
  k.resize(90, 90);
  k.SetDotColor(RGB(255, 0, 255));
  auto dotPixels = [&] {
    const QImage image = k.grab().toImage();
    QPoint sum;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == qRgb(255, 0, 255)) sum += QPoint(x, y), ++n;
    return n ? sum / n : QPoint(-1, -1);
  };
  const QPoint start = dotPixels();
  EXPECT_LT((start - k.DotCentre()).manhattanLength(), 3);
  EXPECT_LT(start.x(), 45) << "at 0 the dot sits lower left";
  k.SetPosition(200);
  const QPoint end = dotPixels();
  EXPECT_GT(end.x(), 45) << "at the end lower right";
  EXPECT_LT((end - k.DotCentre()).manhattanLength(), 3);
}

} // namespace
