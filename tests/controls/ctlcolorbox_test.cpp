// The colour combo box: colour names and numbers, the item list by options and
// custom colours, selecting by colour, item drawing, the right-click colour dialog,
// the flat frame and the history of picked entries; and the fill control.
#include "controls/ctlcolorbox.h"

#include "platform/dialogs.h"
#include "test_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Converts through ToQColor to an opaque qRgb, the form pixel() returns for RGB32 images.
QRgb Rgb(TColor c) {
  const QColor q = ToQColor(c);
  return qRgb(q.red(), q.green(), q.blue());
}

QStringList Items(const QComboBox& combo) {
  QStringList items;
  for (int i = 0; i < combo.count(); ++i)
    items << combo.itemText(i);
  return items;
}

class ColorBoxTest : public ApplicationTest {
protected:
  // The modal handler is cleared because it captures locals of the finished test.
  void TearDown() override { SetShowModalHandler({}); }

  // Counts the change notifications of a combo.
  static void CountChanges(TCtlCustomComboBox& combo, int& changes) {
    // The lambda keeps a reference, so the counter must outlive every change the combo raises.
    combo.OnChange = [&changes](TCtlCustomComboBox*) { ++changes; };
  }

  // One list item drawn through the list's delegate onto a white image.
  static QImage DrawListItem(TCtlColorComboBox& combo, int index, QSize size, bool selected = false) {
    // Paints one item through the delegate alone, with no popup shown. The white start shows which
    // pixels the delegate actually paints.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    combo.view()->itemDelegate()->paint(&painter, option, combo.model()->index(index, 0));
    return image;
  }

  // Picks an item as the user does: open the list and click it.
  static void Pick(QComboBox& combo, int index) {
    // Opens the list and clicks the centre of the item's rectangle, the same path a user takes.
    combo.showPopup();
    QAbstractItemView* view = combo.view();
    const QRect r = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
  }
};

// TColor holds $00BBGGRR, so 0x0000FF is clRed and RGB(1, 2, 3) reads "$00030201". Colours with no
// name, such as 0x80000019, come out as "$" numbers, and every text must parse back to the same
// colour.
TEST_F(ColorBoxTest, ColorNamesAndNumbers) {
  struct Case {
    TColor color;
    const char* text;
  } cases[] = {
      {TColor(0x0000FF), "clRed"}, {clBlack, "clBlack"},
      {clWhite, "clWhite"},        {clBtnFace, "clBtnFace"},
      {clNone, "clNone"},          {clDefault, "clDefault"},
      {RGB(1, 2, 3), "$00030201"}, {TColor(0x80000019), "$80000019"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CtlColorToString(c.color), QString::fromLatin1(c.text));
    TColor back = 0;
    ASSERT_TRUE(CtlStringToColor(QString::fromLatin1(c.text), back)) << c.text;
    EXPECT_EQ(back, c.color) << c.text;
  }
  struct Parse {
    const char* text;
    bool ok;
    TColor color;
  } parses[] = {
      {"CLRED", true, clRed}, {"255", true, 255},       {"0xff00", true, 0xFF00}, {"$ff", true, 0xFF},
      {"-1", true, -1},       {"", false, 0},           {"Red", false, 0},        {"$", false, 0},
      {"12z", false, 0},      {"$1FFFFFFFF", false, 0}, {"4294967295", false, 0},
  };
  for (const Parse& p : parses) {
    TColor color = 0;
    EXPECT_EQ(CtlStringToColor(QString::fromLatin1(p.text), color), p.ok) << p.text;
    if (p.ok) {
      EXPECT_EQ(color, p.color) << p.text;
    }
  }
}

// By default only the 16 standard colours are listed. System colours follow them when both options
// are set, clNone never appears, and options 0 empty the list.
TEST_F(ColorBoxTest, ItemsFollowTheOptions) {
  TCtlColorComboBox combo;
  const QStringList standard = {"clBlack", "clMaroon",  "clGreen",  "clOlive", "clNavy", "clPurple",
                                "clTeal",  "clGray",    "clSilver", "clRed",   "clLime", "clYellow",
                                "clBlue",  "clFuchsia", "clAqua",   "clWhite"};
  EXPECT_EQ(Items(combo), standard);

  combo.SetOptions(CtlColorOption(coSystemColors));
  const QStringList system = Items(combo);
  EXPECT_FALSE(system.contains("clRed"));
  EXPECT_TRUE(system.contains("clBtnFace"));
  EXPECT_TRUE(system.contains("clWindowText"));

  combo.SetOptions(CtlColorOption(coDefaultColors) | CtlColorOption(coSystemColors));
  const QStringList all = Items(combo);
  EXPECT_EQ(all.mid(0, 16), standard);
  EXPECT_EQ(all.mid(16), system);
  EXPECT_FALSE(all.contains("clNone"));

  combo.SetOptions(0);
  EXPECT_EQ(combo.count(), 0);
}

TEST_F(ColorBoxTest, CustomColorsBecomeNumberedItems) {
  TCtlColorComboBox combo;
  combo.SetOptions(CtlColorOption(coCustomColors));
  // Keys name slots FarbenA to FarbenD in any case, and "Other" is ignored. FFFFFFFF marks slot B
  // unused. "ABCDEF99" keeps its first six digits, giving $00ABCDEF, so the items follow slot
  // order A, C, D. CustomColors returns normalised keys and drops the unknown one.
  combo.SetCustomColors(
      {"FarbenC=00ff00", "Other=123456", "farbena=ABCDEF99", "FarbenB=FFFFFFFF", "FarbenD=7F"});
  // Slots in key order; an unused slot adds nothing; values are six digits at most.
  EXPECT_EQ(Items(combo), QStringList({"$00ABCDEF", "$0000FF00", "$0000007F"}));
  EXPECT_EQ(combo.CustomColors(),
            QStringList({"FarbenA=ABCDEF", "FarbenB=FFFFFFFF", "FarbenC=00ff00", "FarbenD=7F"}));
  combo.setCurrentIndex(1);
  // Item 1 comes from slot C, 00ff00, which is 0x00FF00.
  EXPECT_EQ(combo.SelectedColor(), TColor(0x00FF00));
}

TEST_F(ColorBoxTest, SelectedColorSelectsByNameOrNumber) {
  TCtlColorComboBox combo;
  int changes = 0;
  CountChanges(combo, changes);
  // With nothing selected the colour reads −1.
  EXPECT_EQ(combo.SelectedColor(), -1); // nothing selected yet

  combo.SetSelectedColor(TColor(0x0000FF));
  EXPECT_EQ(combo.currentText(), "clRed");
  EXPECT_EQ(combo.SelectedColor(), clRed);
  EXPECT_EQ(changes, 1);
  // Selecting the colour already shown changes no text, so no change is raised.
  combo.SetSelectedColor(clRed); // the same text: nothing
  EXPECT_EQ(changes, 1);

  // A colour without a name is added as a number.
  combo.SetSelectedColor(RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(combo.currentText(), "$00563412");
  EXPECT_EQ(combo.count(), 17);
  EXPECT_EQ(combo.SelectedColor(), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(changes, 2);

  // No colour is never added.
  combo.SetSelectedColor(clNone);
  EXPECT_EQ(combo.count(), 17);
  EXPECT_EQ(combo.currentText(), "$00563412");
}

// With only coDefaultColors, an unlisted colour is neither added nor selected, and the previous
// choice stays.
TEST_F(ColorBoxTest, WithoutAnyColorAnUnlistedColourLeavesTheText) {
  TCtlColorComboBox combo;
  combo.SetOptions(CtlColorOption(coDefaultColors));
  combo.SetSelectedColor(clBlue);
  combo.SetSelectedColor(RGB(1, 2, 3));
  EXPECT_EQ(combo.count(), 16);
  EXPECT_EQ(combo.currentText(), "clBlue");
  EXPECT_EQ(combo.SelectedColor(), clBlue);
}

TEST_F(ColorBoxTest, TextThatIsNoColourReadsMinusOne) {
  TCtlColorComboBox combo;
  combo.addItem("Nonsense");
  combo.setCurrentIndex(combo.count() - 1);
  EXPECT_EQ(combo.SelectedColor(), -1);
}

// Rebuilding the list reselects the previous colour. If the colour is gone it is appended again
// only while any colour is allowed. Otherwise nothing is selected and the colour reads −1.
TEST_F(ColorBoxTest, RebuildingKeepsTheSelectedColour) {
  TCtlColorComboBox combo;
  combo.SetSelectedColor(clTeal);
  combo.SetOptions(CtlColorOption(coDefaultColors) | CtlColorOption(coSystemColors));
  EXPECT_EQ(combo.currentText(), "clTeal");
  combo.SetOptions(CtlColorOption(coSystemColors) | CtlColorOption(coAllowAnyColor));
  EXPECT_EQ(combo.currentText(), "clTeal"); // no longer listed: added again
  EXPECT_EQ(combo.currentIndex(), combo.count() - 1);
  combo.SetOptions(CtlColorOption(coSystemColors));
  EXPECT_EQ(combo.currentIndex(), -1); // and now not even that
  EXPECT_EQ(combo.SelectedColor(), -1);
}

// In csText the height is the text height plus 9. In csColor it is fixed at 25, with items 15
// high. A larger font raises the text height again.
TEST_F(ColorBoxTest, HeightFollowsTheDisplayStyle) {
  TCtlColorComboBox combo;
  const int text = combo.ItemTextHeight();
  EXPECT_GT(text, 2);
  EXPECT_EQ(combo.height(), text + 9);
  combo.SetDisplayStyle(csColor);
  EXPECT_EQ(combo.height(), 25);
  EXPECT_EQ(combo.view()->itemDelegate()->sizeHint({}, combo.model()->index(0, 0)).height(), 15);
  combo.SetDisplayStyle(csText);
  combo.setFont(QFont(combo.font().family(), 30));
  EXPECT_GT(combo.ItemTextHeight(), text);
  EXPECT_EQ(combo.height(), combo.ItemTextHeight() + 9);
}

// The red item shows the name "Red", and a swatch of raw $0000FF beside it.
TEST_F(ColorBoxTest, ItemShowsTheNameWithoutItsPrefix) {
  TCtlColorComboBox combo;
  combo.SetDisplayStyle(csText);
  const int red = combo.findText("clRed");
  const QSize size(80, 18);
  // The expected image is the combo colour with "Red" drawn at (2, 2), compared pixel for pixel.
  const QImage drawn = DrawListItem(combo, red, size);

  QImage expected(size, QImage::Format_RGB32);
  expected.fill(Rgb(combo.Color()));
  {
    QPainter painter(&expected);
    TCanvas canvas(painter);
    canvas.Font = combo.Font();
    canvas.Brush.Style = bsClear;
    canvas.TextOut(2, 2, "Red");
  }
  EXPECT_EQ(drawn, expected);

  combo.SetDisplayStyle(csColorText);
  const QImage swatch = DrawListItem(combo, red, size);
  // Swatch from (4, 2) to (8 + 18, 16): framed, filled red inside.
  EXPECT_EQ(swatch.pixel(4, 2), Rgb(clBlack));
  EXPECT_EQ(swatch.pixel(10, 9), Rgb(clRed));
  EXPECT_EQ(swatch.pixel(25, 15), Rgb(clBlack));
  EXPECT_EQ(swatch.pixel(26, 9), Rgb(combo.Color()));

  combo.SetDisplayStyle(csColor);
  // Selected in csColor, a one-pixel highlight margin surrounds a black frame from (3, 3) to (76,
  // 14) that is filled red.
  const QImage only = DrawListItem(combo, red, size, true);
  EXPECT_EQ(only.pixel(1, 1), Rgb(clHighlight)); // selected: highlighted background
  EXPECT_EQ(only.pixel(3, 3), Rgb(clBlack));
  EXPECT_EQ(only.pixel(40, 9), Rgb(clRed));
  EXPECT_EQ(only.pixel(76, 14), Rgb(clBlack));
  EXPECT_EQ(only.pixel(77, 15), Rgb(clHighlight));
}

// A clNone item leaves every pixel at the background colour.
TEST_F(ColorBoxTest, NoColourItemIsNeverDrawn) {
  TCtlColorComboBox combo;
  combo.SetDisplayStyle(csColor);
  combo.addItem("clNone");
  const QImage image = DrawListItem(combo, combo.count() - 1, QSize(40, 15));
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 15; ++y)
      ASSERT_EQ(image.pixel(x, y), Rgb(combo.Color())) << x << "," << y;
}

// A right click opens the colour dialog only with coAllowDialog, showing the current colour.
// Yellow has a name and is selected. The unnamed RGB(1, 2, 3) is accepted only with
// coAllowAnyColor, as a number. A rejected dialog changes nothing.
TEST_F(ColorBoxTest, RightClickOpensTheColourDialog) {
  struct Case {
    TCtlColorCBOptions options;
    bool accept;
    bool opens;
    const char* text; // after the dialog, which picks yellow or an unnamed colour
    int changes;      // the new custom colours restore the selection, then the choice
  } cases[] = {
      {CtlColorOption(coDefaultColors) | CtlColorOption(coAllowAnyColor), true, false, "clGreen", 0},
      {CtlColorOption(coDefaultColors) | CtlColorOption(coAllowDialog), false, true, "clGreen", 0},
      {CtlColorOption(coDefaultColors) | CtlColorOption(coAllowDialog), true, true, "clYellow", 2},
      {CtlColorOption(coDefaultColors) | CtlColorOption(coAllowDialog) | CtlColorOption(coAllowAnyColor),
       true, true, "$00030201", 2},
  };
  for (const Case& c : cases) {
    TCtlColorComboBox combo;
    combo.SetOptions(c.options);
    combo.SetSelectedColor(clGreen);
    int changes = 0;
    CountChanges(combo, changes);
    // The case text picks the colour the dialog returns.
    const TColor choice = c.text == QString("$00030201") ? RGB(1, 2, 3) : clYellow;
    int opened = 0, before = 0, after = 0;
    TColor shown = 0;
    combo.OnBeforeDialog = [&](QColorDialog& dialog) {
      ++before;
      shown = FromQColor(dialog.currentColor());
    };
    combo.OnAfterDialog = [&](QColorDialog&) { ++after; };
    SetShowModalHandler([&](QDialog& dialog) {
      ++opened;
      static_cast<QColorDialog&>(dialog).setCurrentColor(ToQColor(choice));
      return c.accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    QTest::mouseClick(&combo, Qt::RightButton);
    EXPECT_EQ(opened, c.opens ? 1 : 0);
    EXPECT_EQ(before, opened);
    EXPECT_EQ(after, opened);
    if (opened) {
      EXPECT_EQ(shown, clGreen);
    }
    EXPECT_EQ(combo.currentText(), QString::fromLatin1(c.text));
    EXPECT_EQ(changes, c.changes);
  }
}

// The dialog's 16 custom slots are expected to come back as FarbenA to FarbenP. A slot set to
// QColor(0, 0, 255), which is blue, is stored as "FF0000" in TColor's BGR order. Both slot colours
// then appear as items.
TEST_F(ColorBoxTest, DialogCustomColoursComeBack) {
  TCtlColorComboBox combo;
  combo.SetOptions(CtlColorOption(coAllowDialog) | CtlColorOption(coCustomColors));
  combo.SetCustomColors({"FarbenB=0000FF"});
  SetShowModalHandler([](QDialog&) {
    EXPECT_EQ(QColorDialog::customColor(1), QColor(255, 0, 0)); // the stored slot, $0000FF = red
    QColorDialog::setCustomColor(2, QColor(0, 0, 255));
    return int(QDialog::Accepted);
  });
  QTest::mouseClick(&combo, Qt::RightButton);
  const QStringList colors = combo.CustomColors();
  ASSERT_EQ(colors.size(), 16);
  EXPECT_EQ(colors[0], "FarbenA=FFFFFFFF"); // left unused
  EXPECT_EQ(colors[1], "FarbenB=0000FF");
  EXPECT_EQ(colors[2], "FarbenC=FF0000");
  EXPECT_TRUE(Items(combo).contains("$000000FF"));
  EXPECT_TRUE(Items(combo).contains("$00FF0000"));
}

// When flat, pixels 0 and 1 of the border take the button face colour and the white interior
// starts at x = 2. When not flat, x = 1 is expected to hold something else.
TEST_F(ColorBoxTest, FlatFrameOnlyWhileIdle) {
  TCtlColorComboBox combo;
  combo.resize(80, combo.height());
  combo.SetColor(clWhite);
  combo.SetFlat(true);
  const QImage flat = combo.grab().toImage();
  EXPECT_EQ(flat.pixel(0, 0), Rgb(clBtnFace));
  EXPECT_EQ(flat.pixel(1, 5), Rgb(clBtnFace));
  EXPECT_EQ(flat.pixel(2, 5), Rgb(clWhite));
  combo.SetFlat(false);
  const QImage framed = combo.grab().toImage();
  EXPECT_NE(framed.pixel(1, 5), Rgb(clBtnFace));
}

// History mode makes items 4 pixels taller and puts picked entries on top as copies of list items,
// at most HistoryMax of them. In the last step, index 5 is "d", and the oldest entry "c" is
// dropped to make room for it. Each of the 4 picks counts as a change, including reselecting "c".
TEST_F(ColorBoxTest, HistoryKeepsPickedEntriesOnTop) {
  TCtlCustomComboBox combo;
  combo.addItems({"a", "b", "c", "d"});
  auto itemHeight = [&combo] {
    return combo.view()->itemDelegate()->sizeHint({}, combo.model()->index(0, 0)).height();
  };
  const int plain = itemHeight();
  combo.SetHistory(true);
  EXPECT_EQ(itemHeight(), plain + 4);
  combo.SetHistoryMax(2);
  int changes = 0;
  CountChanges(combo, changes);
  combo.show();

  struct Step {
    int pick;
    const char* text;
    QStringList items;
    int historyCount;
  } steps[] = {
      {2, "c", {"c", "a", "b", "c", "d"}, 1},
      {1, "a", {"a", "c", "a", "b", "c", "d"}, 2},
      {1, "c", {"a", "c", "a", "b", "c", "d"}, 2}, // already in the history: just selected
      {5, "d", {"d", "a", "a", "b", "c", "d"}, 2}, // the oldest entry makes room
  };
  for (const Step& s : steps) {
    Pick(combo, s.pick);
    EXPECT_EQ(Items(combo), s.items) << s.text;
    EXPECT_EQ(combo.HistoryCount(), s.historyCount) << s.text;
    EXPECT_EQ(combo.currentText(), QString(s.text));
  }
  EXPECT_EQ(changes, 4);

  // Lowering the maximum trims the history at once, and turning history off removes it.
  combo.SetHistoryMax(1);
  EXPECT_EQ(Items(combo), QStringList({"d", "a", "b", "c", "d"}));
  combo.SetHistory(false);
  EXPECT_EQ(Items(combo), QStringList({"a", "b", "c", "d"}));
  EXPECT_EQ(combo.HistoryCount(), 0);
}

// After a pick, focus moves to the focus control. Deleting that control clears it, and picks still
// work afterwards.
TEST_F(ColorBoxTest, PickHandsTheFocusOn) {
  QWidget form;
  auto* combo = new TCtlCustomComboBox(&form);
  combo->addItems({"a", "b"});
  auto* next = new QLineEdit(&form);
  next->move(0, 40);
  combo->SetFocusControl(next);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  combo->setFocus();
  Pick(*combo, 1);
  EXPECT_TRUE(next->hasFocus());

  delete next; // a released focus control is forgotten
  EXPECT_EQ(combo->FocusControl(), nullptr);
  Pick(*combo, 0);
  EXPECT_EQ(combo->currentText(), "a");
}

TEST_F(ColorBoxTest, DropDownWidthWidensTheList) {
  TCtlColorComboBox combo;
  combo.resize(49, combo.height());
  // The drop-down width becomes the list view's minimum width, and 0 removes the minimum.
  combo.SetDropDownWidth(150);
  EXPECT_EQ(combo.view()->minimumWidth(), 150);
  combo.SetDropDownWidth(0);
  EXPECT_EQ(combo.view()->minimumWidth(), 0);
}

TEST_F(ColorBoxTest, FillShowsBevelFillAndCaption) {
  TCtlFill fill;
  fill.resize(40, 30);
  // A raised bevel 2 wide lights (0, 0) and shades (39, 29), and the red fill starts inside at (3,
  // 3).
  fill.Bevel().SetStyleOuter(bvRaised);
  fill.Bevel().SetWidthOuter(2);
  fill.FillObject().SetBrush({clRed, bsSolid});
  EXPECT_FALSE(fill.Transparent());
  const QImage image = fill.grab().toImage();
  EXPECT_EQ(image.pixel(0, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(image.pixel(39, 29), Rgb(clBtnShadow));
  EXPECT_EQ(image.pixel(3, 3), Rgb(clRed));

  TFont font = fill.Caption().Font();
  font.Color = clBlue;
  font.Height = 20;
  fill.Caption().SetFont(font);
  fill.Caption().SetCaption("W");
  const QImage captioned = fill.grab().toImage();
  bool blue = false;
  // The caption only has to leave at least one blue pixel somewhere, so its exact position does
  // not matter.
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 30; ++y)
      blue = blue || captioned.pixel(x, y) == Rgb(clBlue);
  EXPECT_TRUE(blue);

  fill.FillObject().SetStyle(sfNone); // nothing to fill: the parent shows through
  EXPECT_TRUE(fill.Transparent());
}

TEST_F(ColorBoxTest, FillTakesItsListBitmapFromTheImageList) {
  TCtlCustomImageList list;
  TCtlImageListItem& strip = list.Add(4, 4);
  // An 8×4 strip added with 4×4 items yields two images. Image 1 starts at x = 4, so the navy
  // pixel at (4, 0) becomes pixel (0, 0) of the list bitmap.
  QImage images(8, 4, QImage::Format_RGB32);
  images.fill(Rgb(clLime));
  images.setPixel(4, 0, Rgb(clNavy));
  strip.Add(images);
  list.Change();

  TCtlFill fill;
  fill.FillObject().SetStyle(sfBitmapList);
  // A bitmap-list fill with no bitmap yet counts as transparent.
  EXPECT_TRUE(fill.Transparent()); // no list bitmap yet
  fill.SetImageList(&list);
  fill.SetImageIndex(1);
  EXPECT_FALSE(fill.Transparent());
  EXPECT_EQ(fill.FillObject().ListBitmap().pixel(0, 0), Rgb(clNavy));
}

} // namespace
