// Numeric and text display: autorange, the cells that repaint, the components'
// steps, the record and both dialogs.
#include "component_fixture.h"

#include "frontpanel/bt_numdisplay.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_numdisplay.h"
#include "frontpanel/registration.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The regions of the paint events a widget receives.
class PaintSpy : public QObject {
public:
  // Installs itself as event filter on the widget and records the region of each paint event.
  // Returning false lets the widget paint as usual.
  explicit PaintSpy(QWidget& widget) { widget.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) Regions.push_back(static_cast<QPaintEvent*>(event)->region());
    return false;
  }
  std::vector<QRegion> Regions;
};

// Three rounds of event processing, so that updates posted while one round is handled still arrive
// before the spy is read.
void Settle() {
  for (int i = 0; i < 3; ++i)
    QCoreApplication::processEvents();
}

class NumDisplay : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void TearDown() override { SetShowModalHandler(nullptr); }

  // Makes a component, gives it an element from the design for its ElementClass and calls
  // ElementBound. It uses EXPECT rather than ASSERT because gtest's ASSERT macros work only in
  // functions returning void.
  template <class C> std::unique_ptr<C> Bound() {
    auto component = std::make_unique<C>();
    component->Element = design.AddElement(component->ElementClass);
    EXPECT_NE(component->Element, nullptr);
    component->ElementBound();
    return component;
  }
  // The element is held through its base, so it is cast through TFP_Element to reach the display.
  static TNumDisplay& DisplayOf(TIOBauteil& c) {
    return *static_cast<TNumDisplay*>(static_cast<TFP_Element*>(c.Element));
  }

  TDesign design;
};

TEST_F(NumDisplay, AutorangeChoosesThePrefix) {
  struct Case {
    double value;
    const char* number; // six significant digits, the default format
    const char* unit;
  };
  // Autorange picks the prefix that brings the value into 1 up to below 1000: 0.005 V is 5 mV and
  // 0.0005 V is 500 µV. Numbers below the smallest prefix, like 2e-13, show as 0 in plain V.
  // Positive numbers lead with a space and negative ones with '-', and the decimal mark is a
  // comma.
  const Case cases[] = {
      {0.005, " 5,00000", "mV"},  {0.0005, " 500,000", "µV"}, {2e-13, " 0,00000", "V"},
      {-0.005, "-5,00000", "mV"}, {1234.5, " 1,23450", "kV"}, {3e-12, " 3,00000", "pV"},
      {2.5e9, " 2,50000", "GV"},  {7e-9, " 7,00000", "nV"},   {1.0, " 1,00000", "V"},
      {4.2e6, " 4,20000", "MV"},
  };
  for (const Case& c : cases) {
    const TDisplayText text = FormatDisplay(c.value, 4, 6, 2, QStringLiteral("V"), true);
    EXPECT_EQ(text.Number, QLatin1String(c.number)) << c.value;
    EXPECT_EQ(text.Unit, QString::fromUtf8(c.unit)) << c.value;
  }
  // Format 1 with three places before the mark, two after and no autorange: 0.005 rounds to 0,01
  // and the integer part is padded to three zeros.
  const TDisplayText plain = FormatDisplay(0.005, 1, 3, 2, QStringLiteral("V"), false);
  EXPECT_EQ(plain.Number, " 000,01");
  EXPECT_EQ(plain.Unit, "V");
}

TEST_F(NumDisplay, DefaultsAndClampedDigits) {
  TNumDisplay display;
  EXPECT_EQ(display.size(), QSize(154, 32));
  EXPECT_EQ(display.NDEinheit(), "V");
  EXPECT_EQ(display.NDFormat(), 4);
  EXPECT_EQ(display.NDVorKomma(), 6);
  EXPECT_EQ(display.NDNachKomma(), 2);
  EXPECT_TRUE(display.NDEingeschaltet());
  EXPECT_EQ(display.Hint, "Display");
  // Places before the mark are held to at most 12, and places after it to at least 0.
  display.SetNDVorKomma(20);
  EXPECT_EQ(display.NDVorKomma(), 12);
  display.SetNDNachKomma(-3);
  EXPECT_EQ(display.NDNachKomma(), 0);
  display.SetAutorange(true);
  display.SetNDValue(0.0005);
  EXPECT_EQ(display.ShownUnit(), QString::fromUtf8("µV"));
}

// Only the cells whose characters change are repainted; an equal text repaints nothing.
TEST_F(NumDisplay, RepaintsOnlyTheCellsThatChange) {
  TNumDisplay display;
  display.SetAutorange(true);
  display.SetNDValue(0.00125); // " 1,25000" "mV"
  display.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
  Settle();
  PaintSpy spy(display);
  // Going to 0.00126 changes only character 4, the '5' that becomes '6', so only that cell is
  // repainted.
  display.SetNDValue(0.00126);
  Settle();
  ASSERT_EQ(spy.Regions.size(), 1u);
  EXPECT_EQ(spy.Regions[0], QRegion(display.CharCell(4)));
  spy.Regions.clear();
  display.SetNDValue(0.001260000001); // the same text
  Settle();
  EXPECT_TRUE(spy.Regions.empty());
  // 1.26 shows the same eight characters in V, so only the unit area is repainted.
  display.SetNDValue(1.26); // the same digits in "V": only the unit
  Settle();
  ASSERT_EQ(spy.Regions.size(), 1u);
  EXPECT_EQ(spy.Regions[0], QRegion(display.UnitArea(8)));
}

TEST_F(NumDisplay, OffShowsOnlyBackgroundAndFrame) {
  TNumDisplay display;
  // TColor keeps red in its low byte: 0x0000FF is drawn as pure red and the background 0x000040 as
  // QColor(0x40, 0, 0).
  display.SetLook({QStringLiteral("Arial"), -20, fsBold, 0x0000FF, 0}, 0x000040);
  display.SetNDValue(888.888);
  auto red = [&] {
    const QImage image = display.grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        n += image.pixelColor(x, y) == QColor(255, 0, 0);
    return n;
  };
  EXPECT_GT(red(), 20);
  // Switched off, no red digit pixel remains. The corners show the sunken frame, black at top left
  // and white at bottom right, and the centre shows the background.
  display.SetNDEingeschaltet(false);
  EXPECT_EQ(red(), 0);
  const QImage off = display.grab().toImage();
  EXPECT_EQ(off.pixelColor(0, 0), QColor(Qt::black)) << "the sunken frame";
  EXPECT_EQ(off.pixelColor(off.width() - 1, off.height() - 1), QColor(Qt::white));
  EXPECT_EQ(off.pixelColor(off.width() / 2, off.height() / 2), QColor(0x40, 0, 0));
}

// The component hands over a value only when it differs as the display holds
// it: a value only the extended format tells apart repaints nothing.
TEST_F(NumDisplay, ComponentSetsTheValueOnlyWhenItChanged) {
  auto component = Bound<TBTNumDisplay>();
  EXPECT_EQ(component->InputCount, 1);
  EXPECT_EQ(component->Inputs[0].Name, "");
  TNumDisplay& display = DisplayOf(*component);
  design.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&design));
  // 0.1L and the double 0.1 differ as Extended but are equal once held as a double, so the
  // repeated steps below find no change and paint nothing.
  Extended cell = 0.1L;
  component->InputCells[0] = &cell;
  component->Reset();
  // Reset clears the display to 0 before the first step sends the input.
  EXPECT_EQ(display.NDValue(), 0.0);
  component->Calculate();
  EXPECT_EQ(display.NDValue(), 0.1);
  Settle();
  PaintSpy spy(display);
  for (int i = 0; i < 50; ++i)
    component->Calculate();
  Settle();
  EXPECT_TRUE(spy.Regions.empty());
  cell = 2.5L;
  component->Calculate();
  EXPECT_EQ(display.NDValue(), 2.5);
  // cell is destroyed before the component, so the pointer to it is cleared first.
  component->InputCells[0] = nullptr;
}

TEST_F(NumDisplay, TextDisplayShowsTheAddressedText) {
  auto component = Bound<TBTTextDisplay>();
  ASSERT_EQ(component->InputCount, 4);
  EXPECT_EQ(component->Inputs[3].Name, "E3");
  TNumDisplay& display = DisplayOf(*component);
  EXPECT_TRUE(display.TextMode());
  // Each of the TextCount texts becomes "Text n", and after Reset the display shows "Text".
  for (int a = 0; a < TBTTextDisplay::TextCount; ++a)
    component->Texts[size_t(a)] = QStringLiteral("Text %1").arg(a);
  component->Reset();
  EXPECT_EQ(display.NDUserText(), "Text");
  struct Case {
    const char* inputs; // E0..E3
    int address;
  };
  DrivenInputs in;
  // E0 is the lowest bit of the address: "1001" sets E0 and E3, so 1 + 8 = 9, and "0100" sets E1,
  // giving 2. The inputs "----" show text 15 and "xx00" show text 0.
  for (const Case& c : {Case{"1001", 9}, Case{"0000", 0}, Case{"1111", 15}, Case{"0100", 2}, Case{"----", 15},
                        Case{"xx00", 0}}) {
    in.Apply(*component, c.inputs);
    component->Calculate();
    EXPECT_EQ(display.NDUserText(), QStringLiteral("Text %1").arg(c.address)) << c.inputs;
  }
  component->Reset();
  EXPECT_EQ(display.NDUserText(), "Text");
  // Address 0 equals the one before the start, yet the first step after Reset still shows its
  // text.
  component->Calculate();
  EXPECT_EQ(display.NDUserText(), "Text 0") << "the first step after a start shows the text";
}

TEST_F(NumDisplay, RecordRoundTrip) {
  TNumDisplay display;
  display.SetNDEinheit(QStringLiteral("°C"));
  display.SetNDFormat(3);
  display.SetNDVorKomma(3);
  display.SetNDNachKomma(1);
  display.SetAutorange(true);
  display.SetLook({QStringLiteral("Courier New"), -24, fsItalic, 0x00FF00, 0}, 0x004000);
  display.resize(200, 40);
  display.Hint = QStringLiteral("Temperatur");
  TMemoryStream stream;
  TWriter writer(stream);
  display.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  TNumDisplay copy;
  // Loading as version 3 reads the record to its end and restores unit, format, places, autorange,
  // font, background and size. Saving again gives the same bytes.
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(copy.NDEinheit(), QString::fromUtf8("°C"));
  EXPECT_EQ(copy.NDFormat(), 3);
  EXPECT_EQ(copy.NDVorKomma(), 3);
  EXPECT_TRUE(copy.Autorange());
  EXPECT_EQ(copy.DisplayFont().Height, -24);
  EXPECT_EQ(copy.Background(), TColor(0x004000));
  EXPECT_EQ(copy.size(), QSize(200, 40));
  TMemoryStream again;
  TWriter w2(again);
  copy.SaveToStream(w2);
  EXPECT_EQ(again.Data(), stream.Data());
}

// Out-of-range digits, sizes and font heights from a file are held to what a
// display can show; system colours leave the display's own.
TEST_F(NumDisplay, RecordValuesAreRangeChecked) {
  TMemoryStream stream;
  TWriter w(stream);
  // Only the base element part is written through TFP_Element. The display's own fields then
  // follow by hand with out-of-range values.
  TNumDisplay().TFP_Element::SaveToStream(w);
  w.WriteShortString(QStringLiteral("Arial"), 31);
  // A font height of -32000 loads as -1000 and style byte 0xFF as 0x0F. The system colour
  // clWindowText loads as black and 0x80000005 as clBtnShadow.
  w.WriteRawInt16(-32000);
  w.WriteRawInt8(int8_t(0xFF));
  w.WriteRawInt32(int32_t(clWindowText));
  w.WriteRawInt32(int32_t(0x80000005));
  w.WriteRawInt8(0);
  w.WriteShortString(QStringLiteral("A"), 255);
  w.WriteRawInt8(4);
  // Places of 300 and -5 load as 12 and 0, and -100 and 30000 end as a size of 8 × 4000.
  w.WriteRawInt16(300);
  w.WriteRawInt16(-5);
  w.WriteRawInt16(-100);
  w.WriteRawInt16(30000);
  stream.SetPosition(0);
  TReader reader(stream);
  TNumDisplay display;
  display.LoadFromStream(reader, 3);
  EXPECT_EQ(display.NDVorKomma(), 12);
  EXPECT_EQ(display.NDNachKomma(), 0);
  EXPECT_EQ(display.DisplayFont().Height, -1000);
  EXPECT_EQ(display.DisplayFont().Style, 0x0F);
  EXPECT_EQ(display.DisplayFont().Color, clBlack);
  EXPECT_EQ(display.Background(), clBtnShadow);
  EXPECT_EQ(display.size(), QSize(8, 4000));
}

TEST_F(NumDisplay, DialogShowsTheRangeAndTakesTheFormat) {
  TNumDisplay display;
  display.SetNDFormat(1);
  display.SetNDVorKomma(3);
  display.SetNDNachKomma(2);
  SetShowModalHandler([](QDialog& d) {
    auto* dialog = static_cast<TNDDialog*>(&d);
    EXPECT_TRUE(dialog->Pages->isTabVisible(0));
    // With format 1, three places before the mark and two after, the range labels read 000,01 up
    // to 999,99.
    EXPECT_EQ(dialog->von->text(), "von  +/- 000,01 V");
    EXPECT_EQ(dialog->bis->text(), "bis    +/- 999,99 V");
    // Checking Zero drops the padding zeros. With no places after the mark, the label loses the
    // decimal mark as well.
    dialog->Zero->setChecked(true);
    EXPECT_EQ(dialog->von->text(), "von  +/- 0,01 V");
    dialog->NK->setValue(0); // no decimals: no decimal mark
    EXPECT_EQ(dialog->von->text(), "von  +/- 1 V");
    EXPECT_EQ(dialog->bis->text(), "bis    +/- 999 V");
    dialog->Zero->setChecked(false);
    EXPECT_EQ(dialog->von->text(), "von  +/- 001 V");
    dialog->NK->setValue(2);
    dialog->Zero->setChecked(true);
    // The float button with four digits makes the range 0,001 to 9999, and Format() reports 2 | 4.
    // OK stores that as format 6, and the four digits become NDVorKomma.
    dialog->FloatBtn->setChecked(true);
    dialog->fStellen->setValue(4);
    EXPECT_EQ(dialog->von->text(), "von  +/- 0,001 V");
    EXPECT_EQ(dialog->bis->text(), "bis    +/- 9999 V");
    EXPECT_EQ(dialog->Format(), 2 | 4);
    dialog->EEinheit->setText(QStringLiteral("A"));
    dialog->Autorange->setChecked(true);
    // B_LEDRot gives red digits on dark red: font 0x0000FF on background 0x000040.
    dialog->B_LEDRot->click();
    dialog->HintEdit->setText(QStringLiteral("Strom"));
    return mrOk;
  });
  display.EditProperties();
  EXPECT_EQ(display.NDFormat(), 6);
  EXPECT_EQ(display.NDVorKomma(), 4);
  EXPECT_EQ(display.NDNachKomma(), 2);
  EXPECT_EQ(display.NDEinheit(), "A");
  EXPECT_TRUE(display.Autorange());
  EXPECT_EQ(display.DisplayFont().Color, TColor(0x0000FF));
  EXPECT_EQ(display.Background(), TColor(0x000040));
  EXPECT_EQ(display.Hint, "Strom");
  // The page showing when the dialog closed is kept in DialogPage.
  EXPECT_EQ(display.DialogPage, 0);

  // Cancel takes nothing; the page shown last opens again.
  SetShowModalHandler([](QDialog& d) {
    auto* dialog = static_cast<TNDDialog*>(&d);
    // The dialog opens on the stored page and shows the stored float format. Cancelling takes no
    // field, yet the page switched to is still recorded.
    EXPECT_EQ(dialog->Pages->currentIndex(), 0);
    EXPECT_TRUE(dialog->FloatBtn->isChecked());
    dialog->EEinheit->setText(QStringLiteral("W"));
    dialog->Pages->setCurrentIndex(1);
    return mrCancel;
  });
  display.EditProperties();
  EXPECT_EQ(display.NDEinheit(), "A");
  EXPECT_EQ(display.DialogPage, 1);
}

TEST_F(NumDisplay, TextModeDialogOffersOnlyTheStyle) {
  TNumDisplay display;
  display.SetTextMode(true);
  SetShowModalHandler([](QDialog& d) {
    auto* dialog = static_cast<TNDDialog*>(&d);
    // In text mode the format page is hidden and the dialog opens on page 1. The unit typed there
    // is ignored, and only the look, here B_LCDLight with background 0x09EAB7, is taken.
    EXPECT_FALSE(dialog->Pages->isTabVisible(0));
    EXPECT_EQ(dialog->Pages->currentIndex(), 1);
    dialog->EEinheit->setText(QStringLiteral("X"));
    dialog->B_LCDLight->click();
    return mrOk;
  });
  display.EditProperties();
  EXPECT_EQ(display.NDEinheit(), "V") << "the format is not taken in text mode";
  EXPECT_EQ(display.Background(), TColor(0x09EAB7));
}

TEST_F(NumDisplay, TextDialogKeepsFiftyCharactersPerText) {
  TBTTextDisplay component;
  component.Texts[3] = QStringLiteral("drei");
  SetShowModalHandler([](QDialog& d) {
    // Grid SG has one row per address from 0 to 15, with the address in column 0 and the text in
    // column 1. A 60-character text comes back cut to 50, and untouched rows keep their texts.
    auto* grid = d.findChild<QTableWidget*>(QStringLiteral("SG"));
    EXPECT_EQ(grid->rowCount(), 16);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Adr.");
    EXPECT_EQ(grid->item(15, 0)->text(), "15");
    EXPECT_EQ(grid->item(3, 1)->text(), "drei");
    grid->item(0, 1)->setText(QString(60, QLatin1Char('x')));
    return mrOk;
  });
  component.EditProperties();
  EXPECT_EQ(component.Texts[0], QString(50, QLatin1Char('x')));
  EXPECT_EQ(component.Texts[3], "drei");
}

} // namespace
