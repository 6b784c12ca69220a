// Decorations: their records, setters, painting rules, dialogs, the picture
// lookup, the designer's element menu and decorations kept inside macros.
#include "core/circuit_fixture.h"
#include "core/frontlink.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/registry.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_decoration_dialogs.h"
#include "frontpanel/fp_decorations.h"
#include "frontpanel/fp_led.h"
#include "frontpanel/frontplatte.h"
#include "frontpanel/registration.h"
#include "platform/dialogs.h"
#include "platform/stream.h"
#include "test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The core and front panel classes are registered once for the suite, so AddElement and
// ReadElement can create elements by class name.
class Decorations : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterCoreClasses();
    RegisterFrontPanelClasses();
  }
  void SetUp() override { design.resize(600, 400); }

  // The element's record exactly as the design writes it. It is used to compare an original with
  // its copy.
  QByteArray Record(TFP_Element& element) {
    TMemoryStream stream;
    TWriter writer(stream);
    design.WriteElement(&element, writer);
    return stream.Data();
  }
  // A temporary E supplies the class name, and the design creates the element; the cast assumes
  // the design created an E.
  template <class E> E& Add() { return *static_cast<E*>(design.AddElement(QLatin1String(E().ClassName()))); }
  // Returns the first action whose text matches exactly, or nullptr. The tests use it both to
  // trigger items and to check that an item is absent.
  QAction* Item(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
      if (action->text() == text) return action;
    return nullptr;
  }

  GlobalsScope globals;
  TDesign design;
};

// The element's full record minus the base record. This leaves the bytes a decoration adds, and it
// relies on the base part being written first.
QByteArray OwnData(TFP_Element& element) {
  TMemoryStream whole, base;
  TWriter w1(whole), w2(base);
  element.SaveToStream(w1);
  element.TFP_Element::SaveToStream(w2);
  return whole.Data().mid(base.Size());
}

TEST_F(Decorations, RecordsKeepTheirLayoutAndComeBackByteForByte) {
  auto& scale = Add<TSkale>();
  scale.SetSKTeile(12);
  scale.SetSKGrossStart(3);
  scale.SetSKGrossSchritt(4);
  scale.SetSKOrientierung(1);
  scale.resize(40, 150);
  auto& label = Add<TBeschriftung>();
  label.Text = QStringLiteral("Drehzahl");
  label.Font.Name = QStringLiteral("Courier New");
  label.Font.Style = fsBold | fsItalic;
  label.Font.Color = RGB(1, 2, 3);
  label.Alignment = 2;
  label.Hint = QStringLiteral("a hint");
  label.Editierbar = true;
  auto& frame = Add<TRahmen>();
  frame.BevelShape = TRahmen::bsBottomLine;
  frame.BevelStyle = TRahmen::bsLowered;
  frame.SetBisteTransparent(true);
  auto& logo = Add<TLogo>();
  auto& shape = Add<TFlaeche>();
  shape.ShapeKind = TFlaeche::stRoundSquare;
  shape.BrushColor = RGB(10, 20, 30);
  shape.PenColor = RGB(40, 50, 60);
  shape.PenWidth = 7;
  shape.resize(70, 50);
  shape.FrontplattenNR = 2;

  // The own data after the base record, in the stored widths.
  const struct {
    TFP_Element* element;
    int size;
  } sizes[] = {{&scale, 11}, {&label, 108}, {&frame, 6}, {&logo, 260}, {&shape, 15}};
  for (const auto& s : sizes)
    EXPECT_EQ(OwnData(*s.element).size(), s.size) << s.element->ClassName();
  // The hex strings fix the order and width of the scale's and the shape's fields, not only their
  // count.
  EXPECT_EQ(OwnData(scale).toHex(), "0c00030004000128009600");
  EXPECT_EQ(OwnData(shape).toHex(), "030a141e0028323c00070046003200");

  // Each decoration is moved, written and then read into a fresh element of the same class. The
  // read must end exactly at the end of the record, restore the geometry and write the same bytes
  // again.
  for (TFP_Element* element : {static_cast<TFP_Element*>(&scale), static_cast<TFP_Element*>(&label),
                               static_cast<TFP_Element*>(&frame), static_cast<TFP_Element*>(&logo),
                               static_cast<TFP_Element*>(&shape)}) {
    element->move(33, 44);
    const QByteArray bytes = Record(*element);
    TFP_Element* copy = design.AddElement(QLatin1String(element->ClassName()));
    TMemoryStream stream(bytes);
    TReader reader(stream);
    design.ReadElement(copy, reader, 3);
    EXPECT_EQ(stream.Position(), stream.Size()) << element->ClassName();
    EXPECT_EQ(copy->geometry(), element->geometry()) << element->ClassName();
    EXPECT_EQ(Record(*copy), bytes) << element->ClassName();
  }
}

TEST_F(Decorations, ScaleSettersHoldTheirRange) {
  TSkale scale;
  // All three setters clamp to 1..100: 0 and -5 become 1, and 150 becomes 100.
  const struct { int given, kept; } cases[] = {{0, 1}, {150, 100}, {-5, 1}, {1, 1}, {100, 100}, {37, 37}};
  for (const auto& c : cases) {
    scale.SetSKTeile(c.given);
    scale.SetSKGrossSchritt(c.given);
    scale.SetSKGrossStart(c.given);
    EXPECT_EQ(scale.SKTeile(), c.kept) << c.given;
    EXPECT_EQ(scale.SKGrossSchritt(), c.kept) << c.given;
    EXPECT_EQ(scale.SKGrossStart(), c.kept) << c.given;
  }
}

TEST_F(Decorations, ScaleDrawsLongTicksEveryFifthDivisionFromTheFirst) {
  TSkale scale; // 20 divisions, long every 5 from 1, ticks from the bottom edge, 200 x 30
  std::vector<int> longTicks;
  for (int i = 1; i <= 21; ++i)
    if (scale.IsLongTick(i)) longTicks.push_back(i);
  // Long ticks are every fifth division counted from 1, so divisions 1, 6, 11, 16 and 21.
  EXPECT_EQ(longTicks, (std::vector<int>{1, 6, 11, 16, 21}));

  QImage image(scale.size(), QImage::Format_ARGB32);
  scale.render(&image);
  const QRgb black = qRgb(0, 0, 0);
  for (int i = 1; i <= 21; ++i) {
    // The 200 pixels wide scale spreads 20 intervals over 199 pixels: division 1 is at x 0,
    // division 2 at 9 and division 21 at 199.
    const int x = (i - 1) * 199 / 20;
    EXPECT_EQ(image.pixel(x, 29), black) << "every tick starts at the bottom edge, division " << i;
    EXPECT_EQ(image.pixel(x, 16), black) << "every tick reaches half the height, division " << i;
    // Only long ticks reach the top row.
    EXPECT_EQ(image.pixel(x, 0) == black, scale.IsLongTick(i)) << "division " << i;
  }
}

TEST_F(Decorations, TurningAScaleBetweenKindsSwapsItsSides) {
  const struct {
    int from, to;
    QSize after;
  } cases[] = {{2, 1, {30, 200}}, {2, 3, {200, 30}}, {0, 3, {30, 200}}, {1, 0, {200, 30}}};
  for (const auto& c : cases) {
    TSkale scale;
    scale.SetSKOrientierung(c.from);
    TSkaleDlg dialog(true);
    dialog.CopyIn(scale);
    // The radio buttons are listed in orientation order, so an orientation's number is also its
    // button's index.
    QRadioButton* const buttons[4] = {dialog.RKnopf, dialog.LKnopf, dialog.OKnopf, dialog.UKnopf};
    EXPECT_TRUE(buttons[c.from]->isChecked());
    buttons[c.to]->setChecked(true);
    dialog.CopyOut(scale);
    EXPECT_EQ(scale.SKOrientierung(), c.to);
    EXPECT_EQ(scale.size(), c.after) << c.from << " to " << c.to;
  }
}

// The base record written by hand ends after the stacking number and the transparency. Read as
// version 2, it still yields text and size, but the alignment stays 0.
TEST_F(Decorations, LabelAlignmentNeedsVersionThreeAndAKnownValue) {
  TBeschriftung label;
  label.Text = QStringLiteral("Druck");
  label.Alignment = 2;
  label.resize(90, 20);
  const QByteArray own = OwnData(label);
  TMemoryStream old;
  TWriter writer(old);
  writer.WriteInteger(1);     // stacking number
  writer.WriteBoolean(false); // transparency; a version-2 base ends here
  writer.Write(own.constData(), own.size());
  old.SetPosition(0);
  TReader reader(old);
  TBeschriftung back;
  back.LoadFromStream(reader, 2);
  EXPECT_EQ(back.Alignment, 0);
  EXPECT_EQ(back.Text, QStringLiteral("Druck"));
  EXPECT_EQ(back.size(), QSize(90, 20));
  EXPECT_EQ(old.Position(), old.Size());

  // Alignments outside 0..2 read back as 0, so stored values 3 and -1 both come back as 0.
  for (const int stored : {1, 2, 3, -1}) {
    label.Alignment = stored;
    TMemoryStream stream;
    TWriter w(stream);
    label.SaveToStream(w);
    stream.SetPosition(0);
    TReader r(stream);
    TBeschriftung read;
    read.LoadFromStream(r, 3);
    EXPECT_EQ(read.Alignment, stored >= 0 && stored <= 2 ? stored : 0) << stored;
  }
}

TEST_F(Decorations, LabelDialogTakesTextFontAndAlignmentButNotTheSize) {
  // Language 0 gives German texts and 1 gives English ones.
  for (const int language : {0, 1}) {
    Language = uint8_t(language);
    TBeschriftung label;
    label.resize(120, 30);
    TLabelDialog dialog(true);
    EXPECT_EQ(dialog.windowTitle(), language ? "Label" : "Beschriftung");
    EXPECT_EQ(dialog.RB_Center->text(), language ? "&Center" : "&Mitte");
    EXPECT_EQ(dialog.cb_Editierbar->text(),
              language ? "&Editable at run-time" : "Eigenschaften zur Laufzeit einstellbar");
    dialog.CopyIn(label);
    EXPECT_TRUE(dialog.RB_Left->isChecked());
    // Seventy characters are entered; CopyOut keeps 60 of them.
    dialog.Edit1->setText(QString(70, QLatin1Char('x')));
    dialog.RB_Right->setChecked(true);
    // The handler sees the character height as 12 and returns 20, which the label stores as -20.
    const TFontDlgFn was = SetFontDlgHandler([](TFont& font) {
      EXPECT_EQ(font.Height, 12) << "the dialog gets the character height";
      font.Name = QStringLiteral("Times");
      font.Height = 20;
      return true;
    });
    dialog.FontBtnClick();
    SetFontDlgHandler(was);
    dialog.CopyOut(label);
    EXPECT_EQ(label.Text.size(), 60);
    EXPECT_EQ(label.Alignment, 1);
    EXPECT_EQ(label.Font.Name, QStringLiteral("Times"));
    EXPECT_EQ(label.Font.Height, -20);
    // The label keeps its own size whatever the text and font.
    EXPECT_EQ(label.size(), QSize(120, 30));
  }
}

TEST_F(Decorations, LabelDialogRefusesTextItsRecordCannotHold) {
  TLabelDialog dialog(true);
  int messages = 0;
  const TMessageDlgFn was = SetMessageDlgHandler([&](const TMessageRequest&) {
    ++messages;
    return int(mrOk);
  });
  // The text with U+2126 raises one message and leaves the dialog open. The same text with U+00B5
  // is accepted without a message.
  dialog.Edit1->setText(QStringLiteral("20 \u2126"));
  dialog.accept();
  EXPECT_EQ(messages, 1);
  EXPECT_NE(dialog.result(), QDialog::Accepted) << "the dialog stays open for a correction";
  dialog.Edit1->setText(QStringLiteral("20 \u00b5V"));
  dialog.accept();
  SetMessageDlgHandler(was);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(Decorations, FrameAndShapeDialogsMapTheirChoices) {
  TRahmen frame;
  // A dialog built with false hides the edit check box.
  TRahmenDlg frames(false);
  frames.CopyIn(frame);
  EXPECT_TRUE(frames.HochKnopf->isChecked());
  EXPECT_TRUE(frames.FormKnopf[0]->isChecked()) << "a new frame is a raised bevel frame";
  EXPECT_TRUE(frames.cb_Editierbar->isHidden()) << "offered only in the edit look";
  frames.TiefKnopf->setChecked(true);
  frames.FormKnopf[1]->setChecked(true);
  frames.CopyOut(frame);
  EXPECT_EQ(frame.BevelShape, TRahmen::bsBox);
  EXPECT_EQ(frame.BevelStyle, TRahmen::bsLowered);

  // This order matches the combo box items, so index 2 is the rectangle that a new shape starts
  // with.
  const uint8_t kinds[6] = {TFlaeche::stCircle,    TFlaeche::stEllipse, TFlaeche::stRectangle,
                            TFlaeche::stRoundRect, TFlaeche::stSquare,  TFlaeche::stRoundSquare};
  for (int item = 0; item < 6; ++item) {
    TFlaeche shape;
    TFlaecheDlg dialog(true);
    dialog.CopyIn(shape);
    EXPECT_EQ(dialog.StyleBox->currentIndex(), 2) << "a new shape is a rectangle";
    dialog.StyleBox->setCurrentIndex(item);
    // A pen width of 25 is kept at 20.
    dialog.PenWidth->setValue(25);
    dialog.CopyOut(shape);
    EXPECT_EQ(shape.ShapeKind, kinds[item]);
    EXPECT_EQ(shape.PenWidth, 20);
  }
  Language = 1;
  TFlaecheDlg english(true);
  EXPECT_EQ(english.windowTitle(), "Shape");
  EXPECT_EQ(english.StyleBox->itemText(3), "Rounded rectangle");
}

TEST_F(Decorations, PictureIsFoundAgainByItsFileName) {
  QTemporaryDir program, project, elsewhere;
  // The picture lookup searches these two folders, so both point at empty temporary folders.
  ProgramDir = program.path() + QLatin1Char('/');
  ProjectDir = project.path() + QLatin1Char('/');
  QImage small(12, 8, QImage::Format_RGB32), large(30, 20, QImage::Format_RGB32);
  small.fill(Qt::red);
  large.fill(Qt::blue);
  ASSERT_TRUE(small.save(project.filePath("logo.bmp"), "BMP"));
  ASSERT_TRUE(large.save(elsewhere.filePath("firma.bmp"), "BMP"));
  ASSERT_TRUE(QDir(program.path()).mkdir("folder.bmp"));

  // Writes a logo record by hand: a default base, the file name as a short string of up to 255
  // characters, then width and height as int16.
  auto stored = [](const QString& name, int w, int h) {
    TLogo logo;
    TMemoryStream stream;
    TWriter writer(stream);
    logo.TFP_Element::SaveToStream(writer);
    writer.WriteShortString(name, 255);
    writer.WriteRawInt16(int16_t(w));
    writer.WriteRawInt16(int16_t(h));
    return stream.Data();
  };
  const struct {
    QString name;
    int w, h;
    QSize picture; // 0 x 0: the placeholder
  } cases[] = {
      {QStringLiteral("C:\\Alte Projekte\\LOGO.BMP"), 12, 8, {12, 8}}, // moved: found in the project folder
      {elsewhere.filePath("firma.bmp"), 30, 20, {30, 20}},             // still where it was
      {QStringLiteral("D:\\fort.bmp"), 40, 40, {0, 0}},                // gone
      {QStringLiteral("folder.bmp"), 40, 40, {0, 0}},                  // not a regular file
      {QStringLiteral("logo.bmp"), 0, 8, {0, 0}},                      // no size: not read
  };
  // A stored path that no longer exists is found again by its file name in the program or project
  // folder, regardless of case. A folder, a missing file or a zero size leave the 0 x 0
  // placeholder.
  for (const auto& c : cases) {
    TMemoryStream stream(stored(c.name, c.w, c.h));
    TReader reader(stream);
    TLogo logo;
    logo.LoadFromStream(reader, 3);
    EXPECT_EQ(logo.Picture().size(), c.picture) << c.name.toStdString();
    EXPECT_EQ(logo.FileName(), c.name);
    // The stored name and size are kept even when only the placeholder is shown.
    EXPECT_EQ(logo.size(), QSize(c.w, c.h));
    EXPECT_FALSE(logo.GetBisteHSkalierbar() || logo.GetBisteVSkalierbar());
  }

  // The program folder comes before the project folder.
  ASSERT_TRUE(large.save(program.filePath("LOGO.bmp"), "BMP"));
  // Once a match exists in both folders, the one in the program folder is returned.
  EXPECT_EQ(TLogo::FindPicture(QStringLiteral("x:\\logo.bmp")), program.filePath("LOGO.bmp"));
}

TEST_F(Decorations, PictureChosenInTheEditLookSizesTheElement) {
  QTemporaryDir dir;
  QImage image(25, 15, QImage::Format_RGB32);
  image.fill(Qt::green);
  ASSERT_TRUE(image.save(dir.filePath("bild.bmp"), "BMP"));
  auto& logo = Add<TLogo>();
  const TFileDlgFn was = SetFileDlgHandler([&](const TFileDialogRequest& request, bool save) {
    EXPECT_FALSE(save);
    EXPECT_TRUE(request.Filter.contains("*.BMP"));
    return dir.filePath("bild.bmp");
  });
  // Outside the edit look EditProperties does not open the file dialog, so the picture stays
  // empty.
  logo.SetUserEdit(false);
  logo.EditProperties();
  EXPECT_TRUE(logo.Picture().isNull()) << "only in the edit look";
  logo.SetUserEdit(true);
  logo.EditProperties();
  SetFileDlgHandler(was);
  // A picture chosen in the edit look sets the element to its own size of 25 x 15.
  EXPECT_EQ(logo.size(), QSize(25, 15));
  EXPECT_EQ(logo.FileName(), dir.filePath("bild.bmp"));
}

TEST_F(Decorations, ElementMenuAddsDeletesAndDuplicatesDecorationsOnly) {
  for (const int language : {0, 1}) {
    Language = uint8_t(language);
    TDesign menuDesign;
    QStringList texts;
    for (QAction* action : menuDesign.PopupMenu().actions())
      texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // The item texts are compared exactly as they stand, including "Dublicate".
    EXPECT_EQ(texts,
              language ? QStringList({"Properties", "Transparent", "-", "To front", "To back", "-",
                                      "Add label", "Add shape", "Add frame", "Add bitmap", "Add scale", "-",
                                      "Delete", "Dublicate", "-"})
                       : QStringList({"Eigenschaften", "Transparent", "-", "Nach vorne holen",
                                      "Nach hinten setzen", "-", "Neuer Text", "Neue Fläche", "Neuer Rahmen",
                                      "Neue Bitmap", "Neue Skale", "-", "Löschen", "Duplizieren", "-"}));
  }
  Language = 0;
  design.show();
  QMenu& menu = design.PopupMenu();
  // Page 1 is active, so the new decorations below are placed on it.
  design.SetAktiveFrontplatte(1);
  int changes = 0;
  design.OnBeforeChange = [&] { ++changes; };
  // The scale is added first at 16,16, and the label after it gets the next stacking number, 2.
  Item(menu, "Neue Skale")->trigger();
  Item(menu, "Neuer Text")->trigger();
  ASSERT_EQ(design.Elements().size(), 2u);
  TFP_Element* scale = design.Elements()[0];
  EXPECT_STREQ(scale->ClassName(), "TSkale");
  EXPECT_EQ(scale->FrontplattenNR, 1);
  EXPECT_EQ(scale->pos(), QPoint(16, 16));
  EXPECT_EQ(design.Elements()[1]->ZOrder(), 2) << "a new decoration stays on top when reopened";

  // With nothing selected, delete and properties are disabled.
  design.PrepareMenu();
  EXPECT_FALSE(Item(menu, "Löschen")->isEnabled());
  EXPECT_FALSE(Item(menu, "Eigenschaften")->isEnabled());
  design.SelectElement(0);
  design.PrepareMenu();
  EXPECT_TRUE(Item(menu, "Löschen")->isEnabled());
  EXPECT_TRUE(Item(menu, "Eigenschaften")->isEnabled());
  EXPECT_FALSE(Item(menu, "Transparent")->isChecked());
  Item(menu, "Transparent")->trigger();
  EXPECT_TRUE(scale->GetBisteTransparent());

  Item(menu, "Duplizieren")->trigger();
  ASSERT_EQ(design.Elements().size(), 3u);
  TFP_Element* twin = design.Elements()[2];
  EXPECT_STREQ(twin->ClassName(), "TSkale");
  // The duplicate is offset by 4,4 and keeps the transparency it copied.
  EXPECT_EQ(twin->pos(), scale->pos() + QPoint(4, 4));
  EXPECT_TRUE(twin->GetBisteTransparent());

  // The scale and an LED are selected together. Because the LED is no decoration, delete,
  // duplicate and transparent are disabled, while the stacking items stay enabled.
  TFP_Element* led = design.AddElement(QStringLiteral("TPLED"));
  design.SelectElement(design.IndexOfElement(scale));
  design.SelectElement(design.IndexOfElement(led));
  design.PrepareMenu();
  EXPECT_FALSE(Item(menu, "Löschen")->isEnabled()) << "one selected element is no decoration";
  EXPECT_FALSE(Item(menu, "Duplizieren")->isEnabled());
  EXPECT_FALSE(Item(menu, "Transparent")->isEnabled());
  EXPECT_TRUE(Item(menu, "Nach vorne holen")->isEnabled());
  design.DeselectElement(led);
  design.PrepareMenu();
  // Only the scale is deleted, leaving the label, the duplicate and the LED.
  Item(menu, "Löschen")->trigger();
  EXPECT_EQ(design.IndexOfElement(scale), -1);
  EXPECT_EQ(design.Elements().size(), 3u);
  EXPECT_EQ(changes, 2) << "delete and duplicate take the undo snapshot";
  EXPECT_EQ(Item(menu, "Neue Frontplatte hinzufügen"), nullptr) << "page items belong to the panel window";
}

TEST_F(Decorations, RootDesignerMovesTheSelectionToAnotherPage) {
  // Only the panel window's root designer offers the page items.
  TFrontplatte window;
  window.show();
  TDesign& root = window.RootDesign();
  TFP_Element* scale = root.AddElement(QStringLiteral("TSkale"));
  root.SelectElement(0);
  root.PrepareMenu();
  QMenu& menu = root.PopupMenu();
  QAction* newPage = Item(menu, "Neue Frontplatte hinzufügen");
  ASSERT_NE(newPage, nullptr);
  // The new page becomes the current tab, and the selected scale stays on page 0.
  newPage->trigger();
  EXPECT_EQ(window.Tabs().count(), 2);
  EXPECT_EQ(window.Tabs().currentIndex(), 1);
  EXPECT_EQ(scale->FrontplattenNR, 0) << "adding a page moves nothing";

  root.SetAktiveFrontplatte(0);
  root.SelectElement(0);
  root.PrepareMenu();
  root.PrepareMenu(); // opened twice: the page items are there once
  int submenus = 0;
  QMenu* move = nullptr;
  for (QAction* action : menu.actions())
    if (action->menu()) {
      ++submenus;
      move = action->menu();
    }
  // Exactly one submenu exists, so preparing the menu again did not add a second one.
  ASSERT_EQ(submenus, 1);
  EXPECT_EQ(move->title(), "Auf andere Frontplatte setzen...");
  EXPECT_TRUE(move->isEnabled());
  // Choosing the second tab's text moves the selection to page 1 and shows that page.
  Item(*move, window.Tabs().tabText(1))->trigger();
  EXPECT_EQ(scale->FrontplattenNR, 1);
  EXPECT_EQ(window.Tabs().currentIndex(), 1);
  // After the move nothing is selected, so the submenu is disabled.
  root.PrepareMenu();
  for (QAction* action : menu.actions())
    if (action->menu()) {
      EXPECT_FALSE(action->menu()->isEnabled()) << "nothing selected";
    }
}

// The stream holds a count of 2, a readable scale and then an unknown class name. The read fails
// with a message naming that class and removes the scale it had already added; the frame added
// before the read stays.
TEST_F(Decorations, AFailedReadLeavesNoDecorationBehind) {
  TDesign source;
  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteInteger(2);
  writer.WriteString(QStringLiteral("TSkale"));
  source.WriteElement(source.AddElement(QStringLiteral("TSkale")), writer);
  writer.WriteString(QStringLiteral("TNixda"));
  design.AddElement(QStringLiteral("TRahmen"));
  stream.SetPosition(0);
  TReader reader(stream);
  const QString message = MessageOf<EStreamError>([&] { design.LoadDecorations(reader, 3); });
  EXPECT_TRUE(message.contains("TNixda")) << message.toStdString();
  EXPECT_EQ(design.Elements().size(), 1u) << "only what was there before";
}

// A macro's decoration bytes pass through saving and loading the board unchanged, and a second
// save gives the same bytes as the first.
TEST_F(Decorations, MacroKeepsItsDecorationsWithoutAFrontPanel) {
  // The decorations of a macro's panel, as its designer writes them.
  TDesign panel;
  panel.AddElement(QStringLiteral("TBeschriftung"));
  panel.AddElement(QStringLiteral("TLogo"));
  TMemoryStream record;
  TWriter recordWriter(record);
  panel.SaveDecorations(recordWriter);

  TPlatine board;
  auto macro = std::make_unique<TMakro>();
  macro->Designation = QStringLiteral("M");
  board.MakeInnerBoard(*macro);
  macro->Decorations = record.Data();
  board.AddObject(std::move(macro));
  TMemoryStream first;
  TWriter firstWriter(first);
  board.SaveToStream(firstWriter, false);

  first.SetPosition(0);
  TReader reader(first);
  TPlatine copy;
  copy.LoadFromStream(reader, 3);
  const TMakro* read = nullptr;
  for (const auto& object : copy.Objects)
    if (auto* m = dynamic_cast<const TMakro*>(object.get())) read = m;
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Decorations, record.Data());
  TMemoryStream second;
  TWriter secondWriter(second);
  copy.SaveToStream(secondWriter, false);
  EXPECT_EQ(second.Data(), first.Data());

  // Without a front panel in the program only an empty record reads.
  const auto hook = std::exchange(CoreHooks().ReadDetachedDecorations, nullptr);
  first.SetPosition(0);
  TReader plain(first);
  TPlatine none;
  EXPECT_THROW(none.LoadFromStream(plain, 3), EStreamError);
  CoreHooks().ReadDetachedDecorations = hook;
}

} // namespace
