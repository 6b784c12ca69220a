// Switch and LED elements and their components: pictures, operation, settings
// keys, records, and what the components exchange with their elements.
#include "component_fixture.h"

#include "bound_component.h"

#include "controls/gradbtn.h"
#include "controls/iagaloled.h"
#include "core/globals.h"
#include "core/registry.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_colors.h"
#include "frontpanel/fp_led.h"
#include "frontpanel/fp_led_dialog.h"
#include "frontpanel/fp_pictures.h"
#include "frontpanel/fp_schalter.h"
#include "frontpanel/fp_schalter_dialog.h"
#include "frontpanel/fp_settle.h"
#include "frontpanel/registration.h"
#include "platform/dialogs.h"
#include "platform/ini.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

namespace {

class SwitchesAndLeds : public ApplicationTest {
protected:
  // Registering the front-panel classes once per suite is what lets design.AddElement create
  // elements from a class name.
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }

  // A component of the class with its element bound as the main window binds it.
  template <class T> std::unique_ptr<T> Bound() {
    auto component = std::make_unique<T>();
    // The element is created from the component's ElementClass. A null result fails the test, but
    // the null pointer is still stored.
    TFP_Element* element = design.AddElement(component->ElementClass);
    EXPECT_NE(element, nullptr);
    component->Element = element;
    // A push-button component needs a push-button element, so its switch is made a Taster here.
    // Other switch components keep a latching element.
    if constexpr (std::is_base_of_v<TBTSwitchBase, T>)
      if (component->IsPushButton()) static_cast<TSchalter*>(element)->SetTaster(true);
    return component;
  }
  template <class E> static E& ElementOf(TIOBauteil& c) {
    // Element is cast to TFP_Element first and then down to E. The caller must name the element
    // class the component really creates.
    return *static_cast<E*>(static_cast<TFP_Element*>(c.Element));
  }

  // Owns every element that Bound creates, so they stay alive until the test ends.
  TDesign design;
};

TEST_F(SwitchesAndLeds, PicturesFollowTypeColourAndState) {
  TSchalter s;
  s.SetFarbe(3);
  s.SetTyp(4);
  // Colour 3 with type 4 gives picture 12408 while off. Switching on moves to the next id, 12409.
  EXPECT_EQ(s.PictureId(), 12408);
  s.SetEingeschaltet(true);
  EXPECT_EQ(s.PictureId(), 12409);
  EXPECT_TRUE(s.GetBisteTransparent()) << "type 4 is always transparent";
  // Checks each of colours 0..4 with types 0..10. The id one above each pair's id must have a
  // picture.
  for (int farbe = 0; farbe < 5; ++farbe)
    for (int typ = 0; typ < 11; ++typ)
      EXPECT_FALSE(SwitchPicture(SwitchPictureId(farbe, typ) + 1).isNull()) << farbe << " " << typ;
  EXPECT_TRUE(SwitchPicture(12100 + 2 * 11).isNull());
  EXPECT_NE(SwitchPicture(12408), SwitchPicture(12409));
}

TEST_F(SwitchesAndLeds, KeysAndMouseOperateTheSwitch) {
  TSchalter s;
  s.show();
  // Space toggles, End forces on and Home forces off. A left click toggles again: off becomes on.
  QTest::keyClick(&s, Qt::Key_Space);
  EXPECT_TRUE(s.Eingeschaltet());
  QTest::keyClick(&s, Qt::Key_Space);
  EXPECT_FALSE(s.Eingeschaltet());
  QTest::keyClick(&s, Qt::Key_End);
  EXPECT_TRUE(s.Eingeschaltet());
  QTest::keyClick(&s, Qt::Key_Home);
  EXPECT_FALSE(s.Eingeschaltet());
  QTest::mouseClick(&s, Qt::LeftButton);
  EXPECT_TRUE(s.Eingeschaltet());

  TSchalter button;
  button.SetTaster(true);
  button.show();
  // A push button follows the mouse: on while pressed, off as soon as released.
  QTest::mousePress(&button, Qt::LeftButton);
  EXPECT_TRUE(button.Eingeschaltet());
  QTest::mouseRelease(&button, Qt::LeftButton);
  EXPECT_FALSE(button.Eingeschaltet());
}

TEST_F(SwitchesAndLeds, SettingsKeysOfSwitchesOnly) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("a.est"));
  TSchalter sw, button;
  sw.SetCaption("S1");
  button.SetCaption("T1");
  button.SetTaster(true);
  sw.SetEingeschaltet(true);
  button.SetEingeschaltet(true);
  // Both switches save under the MainModul prefix. The latching switch writes section
  // MainModul.S1, key Status.
  sw.SaveState(ini, "MainModul");
  button.SaveState(ini, "MainModul");
  EXPECT_TRUE(ini.ReadBool("MainModul.S1", "Status", false));
  EXPECT_FALSE(ini.SectionExists("MainModul.T1")) << "a push button writes nothing";
  EXPECT_TRUE(sw.LoadState(ini, "MainModul", true));

  TSchalter fresh;
  fresh.SetCaption("S2");
  fresh.SetStartState(true);
  // S2 has no key. With true, LoadState reports failure. With false, the missing key still counts
  // as success and the start state is applied.
  EXPECT_FALSE(fresh.LoadState(ini, "MainModul", true));
  EXPECT_TRUE(fresh.LoadState(ini, "MainModul", false));
  EXPECT_TRUE(fresh.Eingeschaltet()) << "no key: the start state";
}

TEST_F(SwitchesAndLeds, SwitchRecordRoundTrip) {
  // Each of the four representations writes its own record. Each must be read to the last byte and
  // written again identically.
  for (int representation : {0, 1, 2, 3}) {
    TSchalter s;
    s.SetFarbe(2);
    s.SetTyp(7);
    s.SetTurn(1);
    s.SetStartState(true);
    s.SetRepresentation(representation);
    s.resize(40, 60);
    TMemoryStream stream;
    TWriter writer(stream);
    s.SaveToStream(writer);
    TSchalter copy;
    stream.SetPosition(0);
    TReader reader(stream);
    // 3 is the format version the reader is told the record has.
    copy.LoadFromStream(reader, 3);
    EXPECT_EQ(stream.Position(), stream.Size()) << representation;
    EXPECT_EQ(copy.Representation(), representation);
    EXPECT_EQ(copy.Farbe(), 2);
    EXPECT_EQ(copy.Typ(), 7);
    EXPECT_EQ(copy.Turn(), 1);
    EXPECT_TRUE(copy.Eingeschaltet());
    TMemoryStream again;
    TWriter w2(again);
    copy.SaveToStream(w2);
    EXPECT_EQ(again.Data(), stream.Data()) << representation;
  }
}

// A hostile lamp border width would make the lamp control build an outline of
// millions of pixels; it is held to the dialog's 2..8.
TEST_F(SwitchesAndLeds, SwitchRecordHoldsTheLampBorderToTheDialogsRange) {
  TSchalter s;
  s.SetRepresentation(3);
  TMemoryStream stream;
  TWriter writer(stream);
  s.SaveToStream(writer);
  // The record ends in the lamp items. The test checks where they lie before splicing in its own
  // tail.
  ASSERT_TRUE(stream.Data().endsWith(QByteArray("\x02\x02\x02\x00", 4))) << "border 2, angle 0";
  // Replaces those four bytes with a seven-byte tail that carries an out-of-range border width.
  // Everything before the tail is left untouched.
  TMemoryStream hostile(stream.Data().chopped(4) + QByteArray("\x04\xff\xff\xff\x7f\x02\x00", 7));
  TReader reader(hostile);
  TSchalter copy;
  copy.LoadFromStream(reader, 3);
  TMemoryStream again;
  TWriter w2(again);
  copy.SaveToStream(w2);
  // Written again, the border comes back as the upper limit 8.
  EXPECT_TRUE(again.Data().endsWith(QByteArray("\x02\x08\x02\x00", 4)));
}

TEST_F(SwitchesAndLeds, LedStatesAndRecord) {
  TDuoLED led;
  // Status 7 counts as off and shows grey. Status 3 shows yellow and status 2 shows red.
  led.SetDuoLEDStatus(7);
  EXPECT_FALSE(led.Eingeschaltet());
  EXPECT_EQ(led.LampColor(), RGB(0x80, 0x80, 0x80));
  led.SetDuoLEDStatus(3);
  EXPECT_EQ(led.LampColor(), RGB(255, 255, 0));
  led.SetDuoLEDStatus(2);
  EXPECT_EQ(led.LampColor(), RGB(255, 0, 0));

  led.LedColor = RGB(1, 2, 3);
  led.Led2Color = RGB(4, 5, 6);
  led.SetShape(1);
  // Shape 1 halves the height: size 40 becomes 40x20.
  led.SetGroesse(40);
  EXPECT_EQ(led.size(), QSize(40, 20));
  TMemoryStream stream;
  TWriter writer(stream);
  led.SaveToStream(writer);
  TDuoLED same;
  stream.SetPosition(0);
  TReader reader(stream);
  same.LoadFromStream(reader, 3);
  EXPECT_EQ(same.Led2Color, RGB(4, 5, 6));
  EXPECT_EQ(stream.Position(), stream.Size());

  // A version-2 record: base items 1 and 2, LED colour, panel colour, shape, size.
  TMemoryStream v2;
  TWriter w(v2);
  w.WriteInteger(1);
  w.WriteBoolean(false);
  w.WriteRawInt32(RGB(1, 2, 3));
  w.WriteRawInt32(clBtnFace);
  w.WriteRawInt8(1);
  w.WriteRawInt16(40);
  v2.SetPosition(0);
  TReader r2(v2);
  TDuoLED old;
  // A version-2 record has no second or mixed colour, so both keep their defaults.
  old.LoadFromStream(r2, 2);
  EXPECT_EQ(old.LedColor, RGB(1, 2, 3));
  EXPECT_EQ(old.Led2Color, RGB(255, 0, 0)) << "a version-2 record keeps red and yellow";
  EXPECT_EQ(old.Led12Color, RGB(255, 255, 0));
  // The shape byte 1 of the old record still halves the height of size 40.
  EXPECT_EQ(old.size(), QSize(40, 20));
}

TEST_F(SwitchesAndLeds, LogicSwitchDrivesOnChange) {
  auto sw = Bound<TBTSchalter>();
  TSchalter& element = ElementOf<TSchalter>(*sw);
  // Reset drives the output low before any step.
  sw->Reset();
  EXPECT_EQ(sw->OutputCells[0], LogicLow);
  element.SetEingeschaltet(true);
  sw->Calculate();
  EXPECT_EQ(sw->OutputCells[0], LogicHigh);
  // Flipped twice between two steps: no change to drive.
  sw->OutputCells[0] = 1.0L;
  element.SetEingeschaltet(false);
  element.SetEingeschaltet(true);
  // The element ends where it was at the last step. Calculate therefore leaves the output at the
  // 1.0 the test put there instead of rewriting it.
  sw->Calculate();
  EXPECT_EQ(sw->OutputCells[0], 1.0L);
  // Binding a push-button component turns its element into a push button.
  EXPECT_TRUE(ElementOf<TSchalter>(*Bound<TBTTaster>()).Taster());
}

// Records which objects a board asks its view to repaint.
class RepaintLog final : public TBoardView {
public:
  bool IsShown() const override { return true; }
  // Keeps every repaint request in order, repeats included, so the count can be checked.
  void RepaintObject(TBauteil& object) override { repainted.push_back(&object); }
  std::vector<const TBauteil*> repainted;
};

TEST_F(SwitchesAndLeds, SwitchSymbolRedrawsWhenTheElementIsOperated) {
  TPlatine board;
  RepaintLog view;
  // The board reports repaints through View. It is reset at the end because the view, declared
  // later, is destroyed before the board.
  board.View = &view;
  for (auto* made :
       {static_cast<TIOBauteil*>(new TBTSchalter), static_cast<TIOBauteil*>(new TBTAnalogTaster2)}) {
    // PlaceBound takes ownership of the new component and hands back a reference to it.
    TIOBauteil& sw = PlaceBound(design, board, std::unique_ptr<TIOBauteil>(made));
    TSchalter& element = ElementOf<TSchalter>(sw);
    QImage image(400, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    TCanvas canvas(painter);
    sw.Paint(canvas);
    view.repainted.clear();
    element.SetEingeschaltet(true);
    EXPECT_EQ(view.repainted, std::vector<const TBauteil*>{&sw}) << sw.ClassName();
    sw.Paint(canvas);
    // After the paint, switching off asks for a second repaint. Switching back on before any paint
    // asks for none, so the total stays at 2.
    element.SetEingeschaltet(false);
    element.SetEingeschaltet(true);
    EXPECT_EQ(view.repainted.size(), 2u) << "flipped back before a redraw: the symbol still shows it";
  }
  board.View = nullptr;
}

TEST_F(SwitchesAndLeds, AnalogPushButtonPassesE1WhileHeld) {
  auto button = Bound<TBTAnalogTaster>();
  // The two values differ so the output shows which input passes: E0 while released, E1 while
  // held.
  Extended e0 = 1.5L, e1 = 3.0L;
  button->InputCells[0] = &e0;
  button->InputCells[1] = &e1;
  EXPECT_EQ(button->Inputs[0].Name, "E0");
  EXPECT_EQ(button->Inputs[1].Name, "E1");
  TSchalter& element = ElementOf<TSchalter>(*button);
  design.SetisEditing(false); // elements are operated in the run look
  // The element must be shown to receive the mouse events.
  element.show();
  button->Calculate();
  EXPECT_EQ(button->OutputCells[0], 1.5L);
  QTest::mousePress(&element, Qt::LeftButton);
  button->Calculate();
  EXPECT_EQ(button->OutputCells[0], 3.0L);
  QTest::mouseRelease(&element, Qt::LeftButton);
  button->Calculate();
  EXPECT_EQ(button->OutputCells[0], 1.5L);

  auto changeover = Bound<TBTAnalogSchalter2>();
  Extended v = 2.0L;
  changeover->InputCells[0] = &v;
  // The changeover switch is off at start, so its input goes to the second output and the first
  // output is 0.
  changeover->Calculate();
  EXPECT_EQ(changeover->OutputCells[0], 0.0L);
  EXPECT_EQ(changeover->OutputCells[1], 2.0L);
  EXPECT_EQ(changeover->Outputs[0].Name, "A1");
}

TEST_F(SwitchesAndLeds, LedComponentsFollowTheirInputs) {
  DrivenInputs in;
  auto led = Bound<TBTLed>();
  led->Reset();
  // The string drives the inputs one character per input, in order.
  in.Apply(*led, "1");
  led->Calculate();
  EXPECT_TRUE(ElementOf<TPLED>(*led).Eingeschaltet());
  auto duo = Bound<TBTDuoLED>();
  EXPECT_EQ(duo->Inputs[1].Name, "L2");
  duo->Reset();
  in.Apply(*duo, "11");
  duo->Calculate();
  // With both inputs high the lamp is yellow. "01" leaves only L2 high and shows red.
  EXPECT_EQ(ElementOf<TPLED>(*duo).LampColor(), RGB(255, 255, 0));
  in.Apply(*duo, "01");
  duo->Calculate();
  EXPECT_EQ(ElementOf<TPLED>(*duo).LampColor(), RGB(255, 0, 0));
}

TEST_F(SwitchesAndLeds, ComponentHintNamesTheElementHint) {
  auto sw = Bound<TBTSchalter>();
  const QString plain = Bound<TBTSchalter>()->TBTTyped::GetInfoText();
  ElementOf<TSchalter>(*sw).Hint = "Start";
  // A hint adds a carriage return and the hint in double quotes to the end of the text.
  EXPECT_TRUE(sw->GetInfoText().endsWith("\r\"Start\""));
  ElementOf<TSchalter>(*sw).Hint.clear();
  // With the hint cleared, the text is exactly that of the base class.
  EXPECT_EQ(sw->GetInfoText(), sw->TBTTyped::GetInfoText());
  EXPECT_FALSE(plain.isEmpty());
}

} // namespace

namespace {

TEST_F(SwitchesAndLeds, LedDialogCopiesBackOnOkOnly) {
  TDuoLED led;
  led.Hint = "old";
  // The first run edits size, shape and hint and then cancels, so none of it may reach the LED.
  SetShowModalHandler([](QDialog& dialog) {
    auto* d = static_cast<TLEDDialog*>(&dialog);
    EXPECT_FALSE(d->S_LED2Farbe->isHidden()) << "a duo LED shows its extra colours";
    d->TrackBar1->setValue(30);
    d->QuerKnopf->setChecked(true);
    d->HintEdit->setText("Pumpe");
    return int(mrCancel);
  });
  led.EditProperties();
  EXPECT_EQ(led.Hint, "old");
  SetShowModalHandler([](QDialog& dialog) {
    auto* d = static_cast<TLEDDialog*>(&dialog);
    // A track bar value of 30 gives size 40. The horizontal shape halves its height, hence 40x20
    // below.
    d->TrackBar1->setValue(30);
    d->QuerKnopf->setChecked(true);
    d->HintEdit->setText("Pumpe");
    return int(mrOk);
  });
  led.EditProperties();
  SetShowModalHandler(nullptr);
  EXPECT_EQ(led.Hint, "Pumpe");
  EXPECT_EQ(led.Groesse(), 40);
  EXPECT_EQ(led.size(), QSize(40, 20));
}

TEST_F(SwitchesAndLeds, LedResizedInTheDesignerKeepsItsShape) {
  // Each case sets an LED of size 20 to a shape and drags it. Shape 1 keeps the height half the
  // width and shape 2 the width half the height. Shape 0 stays square on the width. A 150-wide
  // drag is held to 100, and a zero drag grows to 1x1.
  struct Case {
    int shape;
    QSize dragged, expected;
  } cases[] = {{1, {20, 20}, {20, 10}},
               {2, {20, 20}, {10, 20}},
               {0, {20, 8}, {20, 20}},
               {1, {150, 40}, {100, 50}},
               {0, {0, 0}, {1, 1}}};
  for (const Case& c : cases) {
    TPLED led;
    led.SetShape(c.shape);
    led.SetGroesse(20);
    led.show();
    led.resize(c.dragged);
    EXPECT_EQ(led.size(), c.expected) << c.shape << " " << c.dragged.width() << "x" << c.dragged.height();
  }
}

TEST_F(SwitchesAndLeds, LedDialogPreviewFollowsSizeShapeAndColour) {
  TPLED led;
  led.LedColor = RGB(0, 0, 255);
  led.SetGroesse(30);
  TLEDDialog dialog(false, true);
  dialog.CopyIn(led);
  // The preview keeps its centre at (66, 70): 30x30 at (51, 55), 40x20 at (46, 60), and 20x40 at
  // (56, 50).
  EXPECT_EQ(dialog.Preview->geometry(), QRect(51, 55, 30, 30));
  EXPECT_EQ(dialog.Preview->LampColor(), RGB(0, 0, 255));
  dialog.TrackBar1->setValue(30);
  dialog.QuerKnopf->setChecked(true);
  EXPECT_EQ(dialog.Preview->geometry(), QRect(46, 60, 40, 20));
  dialog.HochKnopf->setChecked(true);
  EXPECT_EQ(dialog.Preview->geometry(), QRect(56, 50, 20, 40));
}

TEST_F(SwitchesAndLeds, CancelledColourDialogLeavesColorsDatAlone) {
  QTemporaryDir dir;
  // ProgramDir points at an empty temporary folder, so any Colors.dat found later was written by
  // the pick.
  const QString saved = ProgramDir;
  ProgramDir = dir.path() + "/";
  TColor color = RGB(1, 2, 3);
  SetShowModalHandler([](QDialog&) { return int(mrCancel); });
  // A cancelled pick returns false and must not create the colours file.
  EXPECT_FALSE(PickElementColor(color, nullptr));
  EXPECT_FALSE(QFile::exists(dir.filePath("Colors.dat")));
  SetShowModalHandler([](QDialog& dialog) {
    static_cast<QColorDialog&>(dialog).setCurrentColor(Qt::blue);
    return int(mrOk);
  });
  // Only an accepted pick changes the colour and writes Colors.dat.
  EXPECT_TRUE(PickElementColor(color, nullptr));
  SetShowModalHandler(nullptr);
  ProgramDir = saved;
  EXPECT_EQ(color, RGB(0, 0, 255));
  EXPECT_TRUE(QFile::exists(dir.filePath("Colors.dat")));
}

} // namespace

namespace {

TEST_F(SwitchesAndLeds, SwitchDialogSetsPictureAndStartState) {
  TSchalter s;
  SetShowModalHandler([](QDialog& dialog) {
    auto* d = static_cast<TSchalterDlg*>(&dialog);
    // A new switch opens the dialog with type 4 chosen.
    EXPECT_EQ(d->Typ->currentIndex(), 4);
    d->Typ->setCurrentIndex(4);
    d->Farbe->setCurrentIndex(3);
    d->RB_DefOn->setChecked(true);
    return int(mrOk);
  });
  s.EditProperties();
  SetShowModalHandler(nullptr);
  // Choosing default-on also switches the element on now, hence the on picture of type 4 in colour
  // 3.
  EXPECT_EQ(s.PictureId(), 12409);
  EXPECT_TRUE(s.StartState());
}

// The switch read back from its own record.
std::unique_ptr<TSchalter> ReadBack(TSchalter& s) {
  TMemoryStream stream;
  TWriter writer(stream);
  s.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  auto copy = std::make_unique<TSchalter>();
  copy->LoadFromStream(reader, 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  return copy;
}

TEST_F(SwitchesAndLeds, SwitchDialogShowsTheGroupAndPreviewOfEachRepresentation) {
  TSchalter s;
  TSchalterDlg dialog(true);
  dialog.CopyIn(s);
  // The groups are listed in representation order 0..3, so group k must be visible exactly when
  // representation k is chosen.
  QGroupBox* groups[] = {dialog.PropertiesGroup, dialog.ButtonGroup, dialog.BitmapGroup, dialog.LampGroup};
  for (int representation = 0; representation < 4; ++representation) {
    dialog.TypCombo->setCurrentIndex(representation);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(!groups[k]->isHidden(), k == representation) << representation << " " << k;
    // Every representation except the gradient button, 1, animates its preview with a timer.
    EXPECT_EQ(dialog.PreviewTimer().isActive(), representation != 1) << representation;
  }
  dialog.TypCombo->setCurrentIndex(0);
  const QImage off = dialog.PicturePreview->pixmap().toImage();
  // One animation step switches both the lamp and the picture preview to the on state.
  dialog.AnimatePreview();
  EXPECT_TRUE(dialog.LampPreview->LedOn());
  EXPECT_NE(dialog.PicturePreview->pixmap().toImage(), off) << "the preview shows the on picture";
  // BitBtn2 turns the picture by one step. Turn 1 shows the built-in picture rotated by 270
  // degrees.
  dialog.BitBtn2->click();
  EXPECT_EQ(dialog.Turn, 1);
  EXPECT_EQ(dialog.PicturePreview->pixmap().size(), RotateBitmap270(SwitchPicture(12109)).size());
}

// Whichever representation is chosen, in either language, the dialog keeps one
// size, and that size holds the settings of each representation whole.
TEST_F(SwitchesAndLeds, SwitchDialogKeepsOneSizeForEveryRepresentation) {
  for (const uint8_t language : {0, 1}) {
    // Each language lays out its own captions, so the size checks run in both.
    LanguageScope scope(language);
    TSchalter s;
    TSchalterDlg dialog(true);
    dialog.CopyIn(s);
    dialog.show();
    const QSize size = dialog.size();
    QGroupBox* groups[] = {dialog.PropertiesGroup, dialog.ButtonGroup, dialog.BitmapGroup, dialog.LampGroup};
    // The order ends on representation 0, which was shown when the size was taken.
    for (int representation : {1, 2, 3, 0}) {
      dialog.TypCombo->setCurrentIndex(representation);
      // Layout changes are applied through events, so these are processed before measuring.
      QCoreApplication::processEvents();
      EXPECT_EQ(dialog.width(), size.width()) << int(language) << " " << representation;
      EXPECT_EQ(dialog.height(), size.height()) << int(language) << " " << representation;
      const QGroupBox& group = *groups[representation];
      // The visible group must get at least its preferred size, so none of its settings is cut
      // off.
      EXPECT_GE(group.width(), group.sizeHint().width()) << int(language) << " " << representation;
      EXPECT_GE(group.height(), group.sizeHint().height()) << int(language) << " " << representation;
    }
  }
}

TEST_F(SwitchesAndLeds, SwitchDialogMakesAGradientButton) {
  TSchalter s;
  {
    TSchalterDlg dialog(true);
    dialog.CopyIn(s);
    EXPECT_TRUE(dialog.RB_Horz->isChecked());
    dialog.TypCombo->setCurrentIndex(1);
    dialog.VonColor = RGB(1, 2, 3);
    dialog.BisColor = RGB(4, 5, 6);
    // A vertical gradient and lowered text are stored as gsVertical and tsInset, as checked after
    // read-back.
    dialog.RB_Vert->setChecked(true);
    dialog.RB_Lowered->setChecked(true);
    dialog.Text->setText("P&umpe");
    // The font dialog is answered with a fixed font. Its colour must reach the preview and,
    // through CopyOut, the switch.
    SetFontDlgHandler([](TFont& font) {
      font.Name = "DejaVu Serif";
      font.Height = -16;
      font.Style = fsBold;
      font.Color = RGB(9, 8, 7);
      return true;
    });
    dialog.Button3->click();
    SetFontDlgHandler(nullptr);
    EXPECT_EQ(dialog.ButtonPreview->Caption(), "P&umpe");
    EXPECT_EQ(dialog.ButtonPreview->FontColor(), RGB(9, 8, 7));
    dialog.CopyOut(s);
  }
  const std::unique_ptr<TSchalter> copy = ReadBack(s);
  // Checks both the switch filled by CopyOut and its copy read back from the record.
  for (const TSchalter* made : {&s, copy.get()}) {
    EXPECT_EQ(made->Representation(), 1);
    EXPECT_FALSE(made->Button().isHidden());
    EXPECT_EQ(made->Button().Caption(), "P&umpe");
    EXPECT_EQ(made->Button().BeginColor(), RGB(1, 2, 3));
    EXPECT_EQ(made->Button().EndColor(), RGB(4, 5, 6));
    EXPECT_EQ(made->Button().GradientStyle(), gsVertical);
    EXPECT_EQ(made->Button().TextStyle(), tsInset);
    EXPECT_EQ(made->ButtonFont().Name, "DejaVu Serif");
    EXPECT_EQ(made->ButtonFont().Height, -16);
    EXPECT_EQ(made->ButtonFont().Style, fsBold);
    EXPECT_EQ(made->ButtonFont().Color, RGB(9, 8, 7));
  }
  TSchalterDlg again(true);
  again.CopyIn(s);
  EXPECT_EQ(again.TypCombo->currentIndex(), 1);
  EXPECT_TRUE(again.RB_Vert->isChecked());
  EXPECT_TRUE(again.RB_Lowered->isChecked());
  EXPECT_EQ(again.Text->text(), "P&umpe");
}

TEST_F(SwitchesAndLeds, SwitchDialogLoadsAndTurnsUserBitmaps) {
  QTemporaryDir dir;
  const QString offFile = dir.filePath("off.png"), onFile = dir.filePath("on.bmp"),
                junk = dir.filePath("junk.bmp");
  QImage off(30, 10, QImage::Format_RGB32);
  off.fill(Qt::white);
  off.setPixel(5, 5, qRgb(0, 0, 255));
  ASSERT_TRUE(off.save(offFile));
  QImage on = off;
  on.setPixel(6, 5, qRgb(255, 0, 0));
  ASSERT_TRUE(on.save(onFile));
  QFile bad(junk);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // The file begins like a bitmap file but holds no picture.
  bad.write("BM no picture");
  bad.close();

  TSchalter s;
  QStringList answers = {offFile, onFile, junk};
  // The file dialog answers in order: the off picture, the on picture, then the junk file for the
  // second on load.
  SetFileDlgHandler([&answers](const TFileDialogRequest&, bool) { return answers.takeFirst(); });
  QStringList messages;
  SetMessageDlgHandler([&messages](const TMessageRequest& request) {
    messages << request.Text;
    return int(mrOk);
  });
  {
    TSchalterDlg dialog(true);
    dialog.CopyIn(s);
    dialog.TypCombo->setCurrentIndex(2);
    dialog.BitBtn3->click();
    dialog.BitBtn4->click();
    const QByteArray loaded = dialog.OnBitmap;
    dialog.BitBtn4->click();
    EXPECT_EQ(messages.size(), 1) << "a file that holds no picture is refused with a message";
    EXPECT_EQ(dialog.OnBitmap, loaded) << "and the loaded picture stays";
    // BitBtn5 turns both pictures a quarter, so 30x10 becomes 10x30.
    dialog.BitBtn5->click();
    EXPECT_EQ(dialog.BitmapPreview->pixmap().size(), QSize(10, 30)) << "turned by a quarter";
    dialog.cb_Transparent->setChecked(true);
    dialog.CopyOut(s);
  }
  SetFileDlgHandler(nullptr);
  SetMessageDlgHandler(nullptr);
  const std::unique_ptr<TSchalter> copy = ReadBack(s);
  for (const TSchalter* made : {&s, copy.get()}) {
    EXPECT_EQ(made->Representation(), 2);
    ASSERT_EQ(made->OnPicture().size(), QSize(10, 30));
    EXPECT_EQ(made->OffPicture().size(), QSize(10, 30));
    EXPECT_TRUE(made->GetBisteTransparent());
    // Pixel (0, 0) has the white of the top-left corner, so with transparency on it reads back as
    // 0.
    EXPECT_EQ(made->OnPicture().pixel(0, 0), 0u) << "the colour of the top-left pixel is see-through";
    // Turning 90 degrees clockwise moves a pixel at (x, y) of the 10-high image to (9 - y, x). The
    // red (6, 5) therefore lands at (4, 6).
    EXPECT_EQ(QColor(made->OnPicture().pixel(4, 6)), QColor(255, 0, 0)) << "90 degrees clockwise";
  }
}

TEST_F(SwitchesAndLeds, SwitchDialogMakesAPlasticLampSwitch) {
  TSchalter s;
  {
    TSchalterDlg dialog(true);
    dialog.CopyIn(s);
    // A new switch starts with lamp border 2, the lower end of the dialog's range.
    EXPECT_EQ(dialog.SE_Rand->value(), 2);
    dialog.TypCombo->setCurrentIndex(3);
    dialog.CB_Farbe->setCurrentIndex(4);
    dialog.SE_Rand->setValue(5);
    // Shape entry 2 is the half circle, as the preview shows at once.
    dialog.CB_Form->setCurrentIndex(2);
    dialog.RB_270->setChecked(true);
    EXPECT_EQ(dialog.LampPreview->LedClass(), ialcHalfCircle);
    EXPECT_EQ(dialog.LampPreview->LedPlasticColor(), TColor(0xFF0000));
    dialog.CopyOut(s);
  }
  const std::unique_ptr<TSchalter> copy = ReadBack(s);
  for (const TSchalter* made : {&s, copy.get()}) {
    EXPECT_EQ(made->Representation(), 3);
    EXPECT_FALSE(made->Lamp().isHidden());
    EXPECT_EQ(made->Lamp().LedPlasticColor(), TColor(0xFF0000)) << "blue";
    EXPECT_EQ(made->Lamp().OuterBorderDepth(), 5);
    EXPECT_EQ(made->Lamp().LedClass(), ialcHalfCircle);
    EXPECT_EQ(made->Lamp().Angle(), -900);
  }
  TSchalterDlg again(true);
  again.CopyIn(s);
  EXPECT_TRUE(again.RB_270->isChecked()) << "-900 is shown as 270 degrees";
  EXPECT_EQ(again.CB_Form->currentIndex(), 2);
  // Going back to representation 0 hides the lamp and sizes the element to its built-in picture.
  again.TypCombo->setCurrentIndex(0);
  again.CopyOut(s);
  EXPECT_EQ(s.Representation(), 0);
  EXPECT_TRUE(s.Lamp().isHidden());
  EXPECT_EQ(s.size(), SwitchPicture(s.PictureId()).size()) << "back to the built-in picture";
}

TEST_F(SwitchesAndLeds, SwitchFromAFileAtTheEndsOfTheIntegerRange) {
  const QString cls = QStringLiteral("TSchalter");
  for (int position : {std::numeric_limits<int>::max() - 5, std::numeric_limits<int>::max(),
                       std::numeric_limits<int>::min()}) {
    // Two extreme integers are written ahead of the element's own record. After ReadElement the
    // position must lie within a million of zero, and the element must still render.
    TFP_Element* source = design.AddElement(cls);
    ASSERT_NE(source, nullptr);
    // position & 3 gives representations 2, 3 and 0 for the three cases.
    static_cast<TSchalter*>(source)->SetRepresentation(position & 3);
    TMemoryStream stream;
    TWriter writer(stream);
    writer.WriteInteger(position);
    writer.WriteInteger(position);
    source->SaveToStream(writer);
    TFP_Element* read = design.AddElement(cls);
    stream.SetPosition(0);
    TReader reader(stream);
    design.ReadElement(read, reader, 3);
    EXPECT_LE(std::abs(read->x()), 1000000) << position;
    EXPECT_LE(std::abs(read->y()), 1000000) << position;
    // grab() renders the element into a pixmap, so it is painted with the geometry read.
    read->grab();
  }
}

} // namespace

namespace {

// Counts the paints of an LED and notes the state each showed.
class PaintCounter final : public QObject {
public:
  // Filters the LED's events through a reference, so the counter must not outlive the LED.
  explicit PaintCounter(TPLED& led) : led_(led) { led.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++Paints;
      PaintedOn = led_.Eingeschaltet();
    }
    // Returning false lets each paint go through after it is counted.
    return false;
  }
  int Paints = 0;
  bool PaintedOn = false;

private:
  TPLED& led_;
};

} // namespace

// A running circuit may switch an LED in every step: each change must not cost a
// repaint, yet the latest state shows within one display refresh.
TEST_F(SwitchesAndLeds, AnLedSwitchedInEveryStepIsPaintedAtTheDisplaysPace) {
  static_assert(DisplayPaceMs <= 20, "a change shows within one display refresh");
  QWidget window;
  window.resize(100, 100);
  TPLED led(&window);
  window.show();
  // The window is exposed and pending events are drained before the counter is installed, so the
  // first paints are not counted.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  PaintCounter counter(led);
  // With SimRunning set, the LED is expected to paint at the display pace rather than once per
  // change.
  SimRunning = true;
  // The last of the 1001 steps is step 1000, which is even, so the last state set is on.
  for (int step = 0; step < 1001; ++step) {
    led.SetEingeschaltet(step % 2 == 0);
    QCoreApplication::processEvents(); // the run loop lets events in between steps
  }
  QTRY_VERIFY_WITH_TIMEOUT(counter.PaintedOn, 5000); // the latest state shows
  SimRunning = false;
  // However long the thousand steps took, they were painted frame by frame, never once per change.
  EXPECT_LT(counter.Paints, 100);
}
