// Seven-segment element and component: glyphs, sizing, record, dialog and what
// the component hands its element in each step.
#include "component_fixture.h"

#include "core/registry.h"
#include "frontpanel/bt_seg7.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_seg7.h"
#include "frontpanel/lcddisplay.h"
#include "frontpanel/registration.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Tests the seven-segment element and its display on their own and through a component bound into
// a design, comparing rendered glyphs, sizes, records and dialog results. Bound creates the
// element from the component's element class, and DisplayOf reaches the display inside it.
// TearDown clears any modal handler a test installed.
class SevenSegment : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void TearDown() override { SetShowModalHandler(nullptr); }

  std::unique_ptr<TBT7Segment> Bound() {
    auto component = std::make_unique<TBT7Segment>();
    component->Element = design.AddElement(component->ElementClass);
    EXPECT_NE(component->Element, nullptr);
    return component;
  }
  static TLcdDisplay& DisplayOf(TBT7Segment& c) {
    return static_cast<T7Segment*>(static_cast<TFP_Element*>(c.Element))->Display();
  }

  TDesign design;
};

// The digit glyph of a display that shows digit patterns, at the given size.
QImage DigitGlyph(int digit, int w, int h, int line) {
  // A fresh display set to show digit patterns renders the reference glyph that the element's free
  // segments are compared against.
  TLcdDisplay display;
  display.SetBisteSeg7(false);
  display.SetBackgroundColor(clBlack);
  display.SetDigitSize(w, h, line);
  return display.Glyph(digit);
}

TEST_F(SevenSegment, FreeGlyphMatchesTheDigitPatterns) {
  T7Segment element;
  element.show();
  TLcdDisplay& d = element.Display();
  // The default element is 25 by 50 and its glyph 21 by 46, four pixels smaller each way; the
  // resize to 45 by 80 below keeps the same margin.
  EXPECT_EQ(element.size(), QSize(25, 50));
  EXPECT_EQ(d.NumDigits(), 1);
  // Bits 0 to 6 stand for segments a to g, so 0x7F lights all seven and 0x07 lights a, b and c.
  d.SetSegments(0x7F);
  EXPECT_EQ(d.Glyph(0), DigitGlyph(8, 21, 46, 8)) << "all segments lit are an 8";
  d.SetSegments(0x07);
  EXPECT_EQ(d.Glyph(0), DigitGlyph(7, 21, 46, 8)) << "a, b, c lit are a 7";
  EXPECT_NE(d.Glyph(0), DigitGlyph(1, 21, 46, 8));
  // Reference pixels: the middle of a (lit), of g (dark) and a corner (background).
  const QImage& g = d.Glyph(0);
  EXPECT_EQ(g.pixelColor(10, 3), ToQColor(d.LightOnColor()));
  EXPECT_EQ(g.pixelColor(10, 23), ToQColor(d.LightOffColor()));
  EXPECT_EQ(g.pixelColor(0, 0), ToQColor(clBlack));

  element.resize(45, 80);
  EXPECT_EQ(d.DigitWidth(), 41);
  EXPECT_EQ(d.DigitHeight(), 76);
  EXPECT_EQ(d.DigitLineWidth(), 11);
  EXPECT_EQ(d.Glyph(0).size(), QSize(41, 76));
  element.resize(2, 2);
  EXPECT_EQ(element.size(), QSize(10, 16)) << "the smallest size";
}

TEST_F(SevenSegment, DisplayRendersItsValueZeroPadded) {
  TLcdDisplay display;
  display.SetBisteSeg7(false);
  display.SetNumDigits(3);
  display.SetValue(7);
  display.resize(60, 30);
  const QImage shot = display.grab().toImage();
  // Three 20-pixel cells share the 60-pixel width, each glyph centred at x = (20 - DigitWidth) /
  // 2; the value 7, padded to 007, shows a 0 in the first cell and a 7 in the third.
  const int cell = 20, x = (cell - display.DigitWidth()) / 2;
  EXPECT_EQ(shot.copy(x, 0, 20, 30), display.Glyph(0).copy(0, 0, 20, 30));
  EXPECT_EQ(shot.copy(2 * cell + x, 0, 20, 30), display.Glyph(7).copy(0, 0, 20, 30));
}

TEST_F(SevenSegment, ComponentDrivesTheSegmentsOnChange) {
  auto seg = Bound();
  EXPECT_EQ(seg->Inputs[0].Name, "a");
  EXPECT_EQ(seg->Inputs[6].Name, "g");
  TLcdDisplay& d = DisplayOf(*seg);
  struct Case {
    const char* inputs; // a..g; '-' unconnected (high), 'x' unconnected and inverted (low)
    int segments;
  };
  const Case cases[] = {{"1110000", 0x07}, {"1111111", 0x7F}, {"0000000", 0x00},
                        {"-000000", 0x01}, {"x000001", 0x40}, {"0110000", 0x06}};
  // Each string sets inputs a to g in order: "-000000" gives 0x01 because the unconnected a reads
  // high, and "x000001" gives 0x40 because the inverted unconnected a reads low while g is high.
  DrivenInputs in;
  seg->Reset();
  for (const Case& c : cases) {
    in.Apply(*seg, c.inputs);
    seg->Calculate();
    EXPECT_EQ(d.Segments(), c.segments) << c.inputs;
  }
  // An unchanged code neither rebuilds the glyph nor touches the display.
  const qint64 key = d.Glyph(0).cacheKey();
  seg->Calculate();
  EXPECT_EQ(d.Glyph(0).cacheKey(), key);
  // Segments set behind the component's back stay until the code changes.
  d.SetSegments(0x7F);
  seg->Calculate();
  EXPECT_EQ(d.Segments(), 0x7F);
  // Reset sets the segments back to 0, whatever was set by hand.
  seg->Reset();
  EXPECT_EQ(d.Segments(), 0);
}

TEST_F(SevenSegment, RecordRoundTrip) {
  T7Segment element;
  element.resize(40, 70);
  element.Display().SetLightColors(0x0000FF, 0x000080);
  element.Hint = "Stunden";
  element.FrontplattenNR = 2;
  TMemoryStream stream;
  TWriter writer(stream);
  element.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  T7Segment copy;
  // Read as record version 3, the size, light colours and the other fields must survive well
  // enough that writing the copy reproduces the original bytes.
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(copy.size(), QSize(40, 70));
  EXPECT_EQ(copy.Display().LightOffColor(), TColor(0x000080));
  TMemoryStream again;
  TWriter w2(again);
  copy.SaveToStream(w2);
  EXPECT_EQ(again.Data(), stream.Data());
}

TEST_F(SevenSegment, DialogSetsColourPairHintAndEditFlag) {
  T7Segment element;
  element.Display().SetLightColors(0x123456, 0x000000);
  // In the first pass a cancelling handler replaces the editing one, so nothing changes; in the
  // second, entry 1 sets the on colour 0x0000FF and the off colour 0x000080 together as a pair.
  for (bool ok : {false, true}) {
    SetShowModalHandler([](QDialog& d) {
      auto* colours = d.findChild<QComboBox*>(QStringLiteral("CB_Farbe"));
      EXPECT_EQ(colours->currentIndex(), -1) << "a colour not in the list selects none";
      EXPECT_EQ(colours->count(), 8);
      colours->setCurrentIndex(1);
      d.findChild<QLineEdit*>(QStringLiteral("HintEdit"))->setText("Minuten");
      d.findChild<QCheckBox*>(QStringLiteral("cb_Editierbar"))->setChecked(true);
      return mrOk;
    });
    if (!ok) SetShowModalHandler([](QDialog&) { return mrCancel; });
    element.EditProperties();
    EXPECT_EQ(element.Display().LightOnColor(), ok ? TColor(0x0000FF) : TColor(0x123456));
  }
  EXPECT_EQ(element.Display().LightOffColor(), TColor(0x000080));
  EXPECT_EQ(element.Hint, "Minuten");
  EXPECT_TRUE(element.Editierbar);
  // Reopening the dialog shows the stored pair selected as entry 1.
  SetShowModalHandler([](QDialog& d) {
    EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("CB_Farbe"))->currentIndex(), 1);
    return mrCancel;
  });
  element.EditProperties();
}

TEST_F(SevenSegment, RegisteredAsComponentAndElement) {
  auto component = CreateRegistered("TBT7Segment");
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(static_cast<TIOBauteil&>(*component).ElementClass, "T7Segment");
  EXPECT_NE(CreateElement("T7Segment"), nullptr);
}

} // namespace
