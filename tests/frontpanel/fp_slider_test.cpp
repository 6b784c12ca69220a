// Slider: track, value and position, operation, detent, orientation, record,
// dialog and the analog and digital components.
#include "component_fixture.h"

#include "bound_component.h"

#include "core/platine.h"
#include "frontpanel/binding.h"
#include "frontpanel/bt_poti.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_slider.h"
#include "frontpanel/registration.h"
#include "platform/dialogs.h"
#include "platform/ini.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Drives slider widgets directly and through key, wheel and mouse events, and checks the analog
// and digital components that read them. SetStellung and Stellung work in pixels along the track,
// and Wert is mapped onto that track between the slider's limits, so most checks set one and read
// back the other. The fixture only registers the front-panel classes, and each test builds its own
// sliders, dialogs or design.
class Slider : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
};

TEST_F(Slider, TrackValueAndPosition) {
  TSlider s;
  s.resize(32, 300);
  // A 300-pixel slider leaves 9 pixels at each end; positions count from the bottom, so position 9
  // lies at y = 291, and the knob's top is 6 pixels above it.
  EXPECT_EQ(s.TrackStart(), 9);
  EXPECT_EQ(s.TrackEnd(), 291);
  s.SetStellung(s.TrackStart());
  EXPECT_EQ(s.Wert(), 0.0) << "the minimum at the bottom";
  EXPECT_EQ(s.KnobRect().top(), 300 - 9 - 6);
  // A position past the track is clamped to its end, giving the maximum, 255.
  s.SetStellung(1000);
  EXPECT_EQ(s.Wert(), 255.0);
  s.SetWert(100);
  EXPECT_EQ(s.Wert(), 100.0);

  struct Case {
    int characteristic;
    bool whole;
    double value;
  };
  for (const Case& c :
       {Case{0, false, 37.3}, Case{1, false, 50.0}, Case{2, false, 200.0}, Case{1, true, 12.0}}) {
    TSlider t;
    t.resize(32, 1000);
    t.SetCharacteristic(c.characteristic);
    t.GanzWert = c.whole;
    t.SetWert(c.value);
    EXPECT_NEAR(t.Wert(), c.value, 1.0) << c.characteristic;
  }
  TSlider out;
  out.SetCharacteristic(1);
  out.SetWert(-50);
  EXPECT_EQ(out.Wert(), 0.0) << "out of range: the end of the track, no NaN";
}

TEST_F(Slider, WheelStepsByValueOrPixel) {
  TSlider shortTrack;
  shortTrack.resize(32, 118); // 100 pixels for 255 values
  shortTrack.show();
  const int p = shortTrack.Stellung();
  // With fewer pixels than values, PageUp moves one pixel; on the 300-pixel track below it moves
  // one whole value.
  QTest::keyClick(&shortTrack, Qt::Key_PageUp);
  EXPECT_EQ(shortTrack.Stellung(), p + 1);

  TSlider longTrack;
  longTrack.resize(32, 318); // 300 pixels
  longTrack.show();
  longTrack.SetWert(10);
  QTest::keyClick(&longTrack, Qt::Key_PageUp);
  EXPECT_EQ(longTrack.Wert(), 11.0);
  QTest::keyClick(&longTrack, Qt::Key_End);
  EXPECT_EQ(longTrack.Wert(), 255.0);
  QTest::keyClick(&longTrack, Qt::Key_Home);
  EXPECT_EQ(longTrack.Wert(), 0.0);
}

TEST_F(Slider, WheelStepsBothWaysAndOtherKeysPassOn) {
  TSlider s;
  s.resize(32, 318); // 300 pixels: steps by whole values
  s.SetWert(10);
  // Each wheel event moves one step in its direction, whatever its size: -240 steps only from 10
  // to 9, and a zero delta moves nothing but is still accepted.
  const std::pair<int, double> notches[] = {{120, 11.0}, {-120, 10.0}, {-240, 9.0}, {0, 9.0}};
  for (const auto& [dy, value] : notches) {
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&s, &event);
    EXPECT_EQ(s.Wert(), value) << dy;
    EXPECT_TRUE(event.isAccepted()) << dy;
  }
  // PageDown steps down one value; a key the slider does not use stays unaccepted.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QCoreApplication::sendEvent(&s, &down);
  EXPECT_EQ(s.Wert(), 8.0);
  EXPECT_TRUE(down.isAccepted());
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QCoreApplication::sendEvent(&s, &other);
  EXPECT_FALSE(other.isAccepted()) << "left to the panel";
  EXPECT_EQ(s.Wert(), 8.0);
}

TEST_F(Slider, DragWithDetent) {
  TSlider s;
  s.SetSenkrecht(false);
  s.resize(218, 32); // track 9..209, centre 109
  s.Detent = true;
  s.GanzWert = false;
  s.show();
  s.SetStellung(100);
  const QPoint knob = s.KnobRect().center();
  QTest::mousePress(&s, Qt::LeftButton, {}, knob);
  QTest::mouseMove(&s, QPoint(105, knob.y()));
  EXPECT_EQ(s.Stellung(), 105);
  // The move to 115 comes within reach of the centre, (9 + 209) / 2 = 109, and the knob snaps
  // there.
  QTest::mouseMove(&s, QPoint(115, knob.y()));
  EXPECT_EQ(s.Stellung(), 109) << "caught in the middle";
  for (int i = 0; i < 10; ++i)
    QTest::mouseMove(&s, QPoint(120 + i, knob.y()));
  EXPECT_EQ(s.Stellung(), 109) << "held for 10 mouse events";
  // After the hold a move to 150 frees the knob; once the button is released, further moves no
  // longer drag.
  QTest::mouseMove(&s, QPoint(150, knob.y()));
  EXPECT_EQ(s.Stellung(), 150);
  QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(150, knob.y()));
  QTest::mouseMove(&s, QPoint(160, knob.y()));
  EXPECT_EQ(s.Stellung(), 150);
}

TEST_F(Slider, TurningKeepsTheValue) {
  TSlider s;
  s.SetWert(77);
  const QSize vertical = s.size();
  // Turning swaps width and height and keeps the value; a horizontal slider then scales only in
  // width.
  s.SetSenkrecht(false);
  EXPECT_EQ(s.size(), vertical.transposed());
  EXPECT_EQ(s.Wert(), 77.0);
  EXPECT_TRUE(s.GetBisteHSkalierbar());
  EXPECT_FALSE(s.GetBisteVSkalierbar());
  s.show();
  s.resize(s.width() + 200, s.height());
  EXPECT_NEAR(s.Wert(), 77.0, 1.0) << "a longer track keeps the value";
}

TEST_F(Slider, SettingsKeyAndRecord) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("a.est"));
  TSlider s;
  s.resize(32, 300);
  s.SetCaption("SR1");
  s.SetWert(42);
  s.SaveState(ini, "MainModul");
  TSlider other;
  other.resize(32, 300);
  other.SetCaption("SR1");
  EXPECT_TRUE(other.LoadState(ini, "MainModul", true));
  other.LoadState(ini, "MainModul", false);
  EXPECT_EQ(other.Wert(), 42.0);

  s.SetMaxWert(1000);
  s.SetMinWert(-1000);
  s.SetSenkrecht(false);
  // The record restores the start value, read back within one pixel's share of the 2000-wide
  // range.
  s.StartValue = 300;
  s.SetScaleType(2);
  s.Detent = true;
  TMemoryStream stream;
  TWriter writer(stream);
  s.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  TSlider copy;
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_FALSE(copy.Senkrecht());
  EXPECT_EQ(copy.size(), s.size());
  EXPECT_EQ(copy.MinWert(), -1000);
  EXPECT_NEAR(copy.Wert(), 300.0, 2000.0 / (copy.TrackEnd() - copy.TrackStart()))
      << "reading applies the start value";
  TMemoryStream again;
  TWriter w2(again);
  copy.SaveToStream(w2);
  EXPECT_EQ(again.Data(), stream.Data());

  // Equal limits from a file: no division by zero.
  TMemoryStream bad;
  TWriter w(bad);
  w.WriteInteger(0);
  w.WriteBoolean(false);
  w.WriteRawInt32(0);
  w.WriteRawInt32(0);
  w.WriteRawInt8(1);
  w.WriteRawInt16(5);
  w.WriteRawInt16(5);
  w.WriteRawInt8(1);
  w.WriteRawInt16(100);
  w.WriteRawInt16(32);
  w.WriteInteger(5);
  bad.SetPosition(0);
  TReader r(bad);
  TSlider flat;
  // The hand-written record is read as version 2; it must be consumed fully, and the value lands
  // on the common limit, 5.
  flat.LoadFromStream(r, 2);
  EXPECT_EQ(bad.Position(), bad.Size());
  EXPECT_EQ(flat.Wert(), 5.0);
}

TEST_F(Slider, DialogRefusesAnEmptyRange) {
  QString shown;
  const TMessageDlgFn saved = SetMessageDlgHandler([&](const TMessageRequest& r) {
    shown = r.Text;
    return mrOk;
  });
  TSlider s;
  {
    TSliderDlg dialog(s);
    dialog.Max->setValue(10);
    dialog.Min->setValue(10);
    // With Max equal to Min, accept shows a message naming the maximum and leaves the dialog not
    // accepted.
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(shown.contains("Maximum") || shown.contains("maximum"));
    dialog.Min->setValue(-10);
    dialog.Default->setValue(50);
    dialog.RB_Waagerecht->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Apply writes the dialog to the slider; the default of 50 lies above the new maximum and is
    // kept at 10.
    dialog.Apply();
  }
  SetMessageDlgHandler(saved);
  EXPECT_EQ(s.MaxWert(), 10);
  EXPECT_EQ(s.MinWert(), -10);
  EXPECT_EQ(s.StartValue, 10) << "the start value is kept inside the range";
  EXPECT_EQ(s.Wert(), 10.0);
  EXPECT_FALSE(s.Senkrecht());

  TSlider digital;
  // A digital slider's range and whole-value setting are fixed, so the dialog disables both
  // controls.
  digital.SetBisteDigital(true);
  TSliderDlg locked(digital);
  EXPECT_FALSE(locked.Max->isEnabled());
  EXPECT_FALSE(locked.GanzWert->isEnabled());
}

TEST_F(Slider, ComponentsDriveValueAndBits) {
  TDesign design;
  TPlatine board;
  // Binding the board to the design lets PlaceBound create an element for each component it
  // places.
  BindBoardToDesign(board, design);
  auto& analog = PlaceBound(design, board, std::make_unique<TBTSlider>());
  auto& digital = PlaceBound(design, board, std::make_unique<TBTDSlider>());
  auto& slider = *static_cast<TSlider*>(static_cast<TFP_Element*>(analog.Element));
  auto& dslider = *static_cast<TSlider*>(static_cast<TFP_Element*>(digital.Element));
  EXPECT_TRUE(dslider.BisteDigital());
  analog.Reset();
  slider.SetWert(17);
  analog.Calculate();
  EXPECT_EQ(analog.OutputCells[0], 17.0L);

  digital.Reset();
  dslider.SetWert(128);
  digital.Calculate();
  EXPECT_EQ(OutputBits(digital), "10000000") << "128 drives only D7";
  EXPECT_EQ(digital.Outputs[0].Name, "D7");
  board.Clear();
}

} // namespace
