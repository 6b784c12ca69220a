// Element base and designer: the base record and its version gate, section
// names, element creation, pages, hit tests, stacking, alignment and the
// decorations record.
#include "frontpanel/design.h"
#include "frontpanel/fp_led.h"
#include "frontpanel/fp_record.h"
#include "frontpanel/fp_schalter.h"
#include "frontpanel/registration.h"
#include "frontpanel/sizer.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"
#include "test_support.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

// Each test gets a fresh design of 400×300, so points such as (200, 200) lie inside it and outside
// any element. The class registration happens once per suite.
class Designer : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void SetUp() override { design.resize(400, 300); }
  TDesign design;
};

// The qualified call writes only the TFP_Element part of the record, bypassing any override in the
// element's class.
QByteArray BaseRecord(TFP_Element& element) {
  TMemoryStream stream;
  TWriter writer(stream);
  element.TFP_Element::SaveToStream(writer);
  return stream.Data();
}

TEST_F(Designer, BaseRecordBytesAndVersionGate) {
  TPLED led;
  led.SetZOrder(1);
  led.FrontplattenNR = 2;
  led.Hint = QStringLiteral("abc");
  led.Editierbar = true;
  // Int8 1, False, Int8 2, String "abc", True.
  EXPECT_EQ(BaseRecord(led), QByteArray::fromHex("0201080202060361626309"));

  // Read as version 2, only the Z order and the transparency flag are taken. Page, hint and edit
  // flag keep their defaults, and three bytes are consumed.
  TMemoryStream stream(BaseRecord(led));
  TReader reader(stream);
  TPLED old;
  old.TFP_Element::LoadFromStream(reader, 2);
  EXPECT_EQ(old.ZOrder(), 1);
  EXPECT_EQ(old.FrontplattenNR, 0);
  EXPECT_TRUE(old.Hint.isEmpty());
  EXPECT_FALSE(old.Editierbar);
  EXPECT_EQ(stream.Position(), 3) << "a version-2 record ends after the transparency";
}

// A section name is the prefix and the caption joined by dots, with the design's caption inserted
// once it has one. Case is kept, so the lower-case form must not appear.
TEST_F(Designer, MatchesSectionExactly) {
  TFP_Element* led = design.AddElement(QStringLiteral("TPLed"));
  led->SetCaption(QStringLiteral("LED3"));
  QSet<QString> names;
  led->AddSectionNames(QStringLiteral("MainModul"), names);
  EXPECT_EQ(names, QSet<QString>{QStringLiteral("MainModul.LED3")});
  EXPECT_FALSE(names.contains(QStringLiteral("mainmodul.led3")));
  design.SetCaption(QStringLiteral("M1"));
  names.clear();
  design.AddSectionNames(QStringLiteral("MainModul"), names);
  EXPECT_EQ(names, QSet<QString>{QStringLiteral("MainModul.M1.LED3")});
}

// With page 1 active, a new element lands at (16, 16) on that page in the edit look: transparent
// to the mouse and disabled. An unknown class name gives nullptr. Leaving edit mode undoes both.
TEST_F(Designer, AddsOnActivePageAtSixteen) {
  design.SetAktiveFrontplatte(1);
  TFP_Element* led = design.AddElement(QStringLiteral("TPLed"));
  ASSERT_NE(led, nullptr);
  EXPECT_EQ(led->pos(), QPoint(16, 16));
  EXPECT_EQ(led->FrontplattenNR, 1);
  EXPECT_TRUE(led->UserEdit());
  EXPECT_TRUE(led->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_FALSE(led->isEnabled()) << "disabled in the edit look";
  EXPECT_EQ(design.AddElement(QStringLiteral("TNoSuchElement")), nullptr);

  design.SetisEditing(false);
  EXPECT_FALSE(led->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(led->isEnabled());
}

// b moves to page 1, and ShowActivePanel before show hides the elements of other pages. (20, 20)
// therefore hits index 0 on page 0 and index 1 on page 1, while (200, 200) hits nothing and gives
// -1.
TEST_F(Designer, PagesAndHitTests) {
  TFP_Element* a = design.AddElement(QStringLiteral("TPLed"));
  TFP_Element* b = design.AddElement(QStringLiteral("TPLed"));
  b->SetFrontplattenNR(1);
  design.ShowActivePanel();
  design.show();
  EXPECT_EQ(design.HitTest(QPoint(20, 20)), 0) << "the element of another page is hidden";
  design.SetAktiveFrontplatte(1);
  EXPECT_EQ(design.HitTest(QPoint(20, 20)), 1);
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(design.HitTest(QPoint(200, 200)), -1);
}

// Lefts are 10, 50 and 30, and the third element is selected last. Align mode 0 moves every left
// edge to 30, and the selection is emptied afterwards.
TEST_F(Designer, AlignsToLastSelected) {
  TFP_Element* e[3];
  const int lefts[3] = {10, 50, 30};
  for (int i = 0; i < 3; ++i) {
    e[i] = design.AddElement(QStringLiteral("TPLed"));
    e[i]->move(lefts[i], 20 + 30 * i);
  }
  design.show();
  for (int i = 0; i < 3; ++i)
    design.SelectElement(i);
  design.AlignSelection(0);
  for (TFP_Element* element : e)
    EXPECT_EQ(element->x(), 30);
  EXPECT_TRUE(design.Selection().empty());
}

// ToFront moves a to the end of the list and renumbers the stack, giving a 2 and b 1. After the
// numbers are swapped by hand, RestoreZOrder sorts the list by number, which puts b last.
TEST_F(Designer, StackingNumbersFollowTheList) {
  TFP_Element* a = design.AddElement(QStringLiteral("TPLed"));
  TFP_Element* b = design.AddElement(QStringLiteral("TPLed"));
  design.show();
  design.SelectElement(0);
  design.ToFront();
  EXPECT_EQ(design.Elements().back(), a);
  EXPECT_EQ(a->ZOrder(), 2);
  EXPECT_EQ(b->ZOrder(), 1);
  a->SetZOrder(1);
  b->SetZOrder(2);
  design.RestoreZOrder();
  EXPECT_EQ(design.Elements().back(), b);
}

// A decoration record is a count followed by class names. An unknown class, an element class the
// decoration reader refuses, a negative count and a very large count must each throw, and none of
// them may leave an element behind.
TEST_F(Designer, UnknownDecorationEndsTheRead) {
  struct Case {
    QByteArray bytes;
    const char* message;
  };
  // A null name writes the count alone, so the two count cases hold just one integer.
  auto stream = [](int count, const char* name) {
    TMemoryStream s;
    TWriter w(s);
    w.WriteInteger(count);
    if (name) w.WriteString(QLatin1String(name));
    return s.Data();
  };
  const Case cases[] = {{stream(1, "TMystery"), "TMystery"},
                        {stream(1, "TSchalter"), "TSchalter"},
                        {stream(-1, nullptr), "Invalid decoration count"},
                        {stream(100000, nullptr), "Invalid decoration count"}};
  for (const Case& c : cases) {
    TMemoryStream s(c.bytes);
    TReader reader(s);
    const QString message = MessageOf<EStreamError>([&] { design.LoadDecorations(reader, 3); });
    EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
  }
  EXPECT_TRUE(design.Elements().empty());
}

// WriteElement and ReadElement must carry position and hint, and the read must consume exactly
// what was written.
TEST_F(Designer, ElementRecordRoundTrip) {
  TFP_Element* led = design.AddElement(QStringLiteral("TDuoLED"));
  led->move(40, 50);
  led->Hint = QStringLiteral("Motor");
  TMemoryStream stream;
  TWriter writer(stream);
  design.WriteElement(led, writer);
  TFP_Element* copy = design.AddElement(QStringLiteral("TDuoLED"));
  stream.SetPosition(0);
  TReader reader(stream);
  design.ReadElement(copy, reader, 3);
  EXPECT_EQ(copy->pos(), QPoint(40, 50));
  EXPECT_EQ(copy->Hint, QStringLiteral("Motor"));
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST_F(Designer, PageNumbersNoPanelCanHaveAreRefused) {
  struct Case {
    int32_t page;
    bool refused;
  };
  // Pages 0 to MaxFrontPanelPages - 1 are read back as written. One past the top, 65536, negatives
  // and both int32 extremes are each refused with "page number".
  const Case cases[] = {{0, false},
                        {MaxFrontPanelPages - 1, false},
                        {MaxFrontPanelPages, true},
                        {65536, true},
                        {INT32_MAX, true},
                        {-1, true},
                        {INT32_MIN, true}};
  for (const Case& c : cases) {
    TPLED source;
    source.FrontplattenNR = c.page;
    TMemoryStream stream(BaseRecord(source));
    TReader reader(stream);
    TPLED read;
    if (c.refused) {
      const QString message = MessageOf<EStreamError>([&] { read.TFP_Element::LoadFromStream(reader, 3); });
      EXPECT_TRUE(message.contains(QLatin1String("page number"))) << c.page << message.toStdString();
    } else {
      read.TFP_Element::LoadFromStream(reader, 3);
      EXPECT_EQ(read.FrontplattenNR, c.page);
    }
  }
  // The window record's page count likewise.
  for (const int32_t pages : {MaxFrontPanelPages, MaxFrontPanelPages + 1}) {
    // A window record with MaxFrontPanelPages tab captions reads back, while one more caption is
    // refused with "page count".
    TFrontPanelRecord record;
    record.TabCaptions = QStringList(pages, QStringLiteral("P"));
    TMemoryStream stream;
    TWriter writer(stream);
    record.Write(writer);
    stream.SetPosition(0);
    TReader reader(stream);
    TFrontPanelRecord read;
    if (pages > MaxFrontPanelPages)
      EXPECT_TRUE(
          MessageOf<EStreamError>([&] { read.Read(reader, 3); }).contains(QLatin1String("page count")));
    else
      read.Read(reader, 3);
  }
}

TEST_F(Designer, RestoringTheStackingOrdersByNumber) {
  struct Case {
    std::vector<int> numbers; // of the elements in list order
    std::vector<int> order;   // list positions after restoring, bottom first
  };
  // Restoring is a stable sort by number. For {2, 1, 3} it gives positions {1, 0, 2}. For {2, 2,
  // 1} the two 2s keep their order after the 1, giving {2, 0, 1}. Gaps and INT32_MAX sort like any
  // other value.
  const Case cases[] = {
      {{2, 1, 3}, {1, 0, 2}},
      {{5, 1}, {1, 0}},       // a number beyond the count, left by a deletion
      {{2, 2, 1}, {2, 0, 1}}, // equal numbers keep their order
      {{0, 3, INT32_MAX}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    TDesign panel;
    std::vector<TFP_Element*> made;
    for (const int z : c.numbers) {
      made.push_back(panel.AddElement(QStringLiteral("TPLed")));
      made.back()->SetZOrder(z);
    }
    panel.RestoreZOrder();
    std::vector<TFP_Element*> expected;
    for (const int i : c.order)
      expected.push_back(made[i]);
    EXPECT_EQ(panel.Elements(), expected) << c.numbers.size() << " " << c.numbers[0];
    // The widgets stack as the list does.
    std::vector<TFP_Element*> stacked;
    // Qt keeps sibling widgets in children() in stacking order, bottom first, so this list shows
    // the real stacking.
    for (QObject* child : panel.children())
      if (auto* element = dynamic_cast<TFP_Element*>(child)) stacked.push_back(element);
    EXPECT_EQ(stacked, expected);
  }
}

// Restoring moves only the widgets out of their places, yet ends as a sort of
// the list by number does whatever the widgets' stacking was before: the
// widgets stack as the list, the frames of the selection above them.
TEST_F(Designer, RestoringTheStackingSortsAnyStackingByNumber) {
  // A fixed seed makes every trial repeatable. pick(n) yields 0 to n-1.
  std::mt19937 random(56);
  auto pick = [&](int n) { return int(random() % uint32_t(n)); };
  for (int trial = 0; trial < 300; ++trial) {
    TDesign panel;
    panel.resize(400, 300);
    panel.show();
    // Between 1 and 12 elements, placed side by side.
    const int count = 1 + pick(12);
    for (int k = 0; k < count; ++k)
      panel.AddElement(QStringLiteral("TPLed"))->move(20 * k, 10);
    // Widgets stacked as To front and To back and an earlier restoring may leave them.
    for (int k = pick(2 * count); k > 0; --k) {
      TFP_Element* element = panel.Elements()[size_t(pick(count))];
      pick(2) ? element->raise() : element->lower();
    }
    const int numbers[] = {-1, 0, 1, 2, 3, 5, 8, 13, INT32_MAX};
    for (TFP_Element* element : panel.Elements())
      element->SetZOrder(pick(3) ? pick(count + 2) : numbers[pick(int(std::size(numbers)))]);
    // One trial in three has a selection, so visible sizer frames take part.
    if (pick(3) == 0) panel.SelectElement(pick(count));
    // The expected order is taken before restoring, as a stable sort of the current list by
    // number.
    std::vector<TFP_Element*> expected = panel.Elements();
    std::stable_sort(expected.begin(), expected.end(),
                     [](const TFP_Element* a, const TFP_Element* b) { return a->ZOrder() < b->ZOrder(); });
    panel.RestoreZOrder();
    ASSERT_EQ(panel.Elements(), expected) << trial;
    std::vector<TFP_Element*> stacked;
    // lastElement is the child index of the topmost element, and firstFrame that of the lowest
    // visible sizer. Every frame must lie above every element.
    int lastElement = -1, firstFrame = INT32_MAX;
    for (int k = 0; k < int(panel.children().size()); ++k) {
      QObject* child = panel.children()[k];
      if (auto* element = dynamic_cast<TFP_Element*>(child)) {
        stacked.push_back(element);
        lastElement = k;
      } else if (dynamic_cast<TSizer*>(child) && child->isWidgetType() &&
                 static_cast<QWidget*>(child)->isVisible()) {
        firstFrame = std::min(firstFrame, k);
      }
    }
    ASSERT_EQ(stacked, expected) << trial;
    EXPECT_LT(lastElement, firstFrame) << trial;
  }
}

// The number that puts an element on top is one above the highest number of the
// others and at least the count, through every way the numbers change: adding,
// removing, duplicating, numbering, reading a record, stacking on top.
TEST_F(Designer, TheNumberOnTopFollowsEveryChangeOfTheNumbers) {
  std::mt19937 random(56);
  auto pick = [&](int n) { return int(random() % uint32_t(n)); };
  // The expected top number is at least the count and one above each other element's number, kept
  // at INT32_MAX instead of overflowing. With three elements whose others are numbered 1 and 7, it
  // is max(3, 2, 8) = 8.
  auto onTop = [&](const TFP_Element* element) {
    int top = int(design.Elements().size());
    for (const TFP_Element* other : design.Elements())
      if (other != element)
        top = std::max(top, other->ZOrder() == INT32_MAX ? INT32_MAX : other->ZOrder() + 1);
    return top;
  };
  const int numbers[] = {-5, -1, 0, 1, 2, 7, 40, INT32_MAX - 1, INT32_MAX};
  for (int step = 0; step < 1000; ++step) {
    const auto& elements = design.Elements();
    TFP_Element* some = elements.empty() ? nullptr : elements[size_t(pick(int(elements.size())))];
    // An empty design can only grow. Otherwise one of seven actions is chosen, and action 6 falls
    // to the default, which sets a random number.
    switch (elements.empty() ? 0 : pick(7)) {
    case 0:
      if (elements.size() < 12) design.AddElement(QStringLiteral("TFlaeche"));
      break;
    case 1:
      // Removal happens only above three elements, and adding or duplicating only below twelve, so
      // the design stays between those sizes once it has grown.
      if (elements.size() > 3) design.RemoveElement(some);
      break;
    case 2:
      if (elements.size() < 12) design.DuplicateElement(some);
      break;
    case 3:
      design.NumberZOrder();
      break;
    case 4:
      some->StackOnTop();
      break;
    case 5: {
      // A record of the element with another number, read back into it.
      const int z = some->ZOrder();
      some->SetZOrder(numbers[pick(int(std::size(numbers)))]);
      TMemoryStream stream;
      TWriter writer(stream);
      design.WriteElement(some, writer);
      some->SetZOrder(z);
      stream.SetPosition(0);
      TReader reader(stream);
      design.ReadElement(some, reader, 3);
      break;
    }
    default:
      some->SetZOrder(numbers[pick(int(std::size(numbers)))]);
      break;
    }
    // After every step, TopZOrder must agree with the expected top for each element.
    for (const TFP_Element* element : design.Elements())
      ASSERT_EQ(design.TopZOrder(element), onTop(element)) << step;
  }
}

// Elements one over the other, as new elements lie: a repaint of one that
// others cover paints nothing, and one of the element on top paints it alone;
// under a transparent element the one below shows, and is painted with it.
TEST_F(Designer, ARepaintOfStackedElementsPaintsOnlyWhatShows) {
  // Counts Paint events per widget. Returning false lets each paint go ahead.
  class TPaints final : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++Count[watched];
      return false;
    }
    std::map<QObject*, int> Count;
  } paints;
  std::vector<TFP_Element*> stack;
  // All five LEDs land at the same new-element position, each later one over the earlier ones.
  for (int k = 0; k < 5; ++k) {
    stack.push_back(design.AddElement(QStringLiteral("TPLed")));
    stack.back()->installEventFilter(&paints);
  }
  design.show();
  // Waits for the window to appear and flushes its first paints, so only the paints caused by each
  // update are counted.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&design));
  QCoreApplication::processEvents();
  // Clears the counts, requests a repaint of one element, runs the event loop, and returns each
  // element's paint count in stacking order.
  auto paintedAfter = [&](TFP_Element* element) {
    paints.Count.clear();
    element->update();
    QCoreApplication::processEvents();
    std::vector<int> painted;
    for (TFP_Element* e : stack)
      painted.push_back(paints.Count[e]);
    return painted;
  };
  EXPECT_EQ(paintedAfter(stack[1]), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(paintedAfter(stack[4]), (std::vector<int>{0, 0, 0, 0, 1}));
  stack[4]->SetBisteTransparent(true);
  // Once the top element is transparent, the one under it is painted along with it.
  EXPECT_EQ(paintedAfter(stack[4]), (std::vector<int>{0, 0, 0, 1, 1}));
}

// Qt paints nothing under an element that is not transparent, so every element
// class must then cover its whole area, as made and in the looks that change
// what it paints; a transparent one lets Qt paint what lies under it.
TEST_F(Designer, ElementsThatHideWhatLiesUnderThemPaintTheirWholeArea) {
  const char* const names[] = {
      "TDesign",         "TSchalter",  "TPLED",         "TDuoLED",       "TWochenSchaltuhr",
      "TTagesSchaltuhr", "TSchaltUhr", "TStopUhr",      "TMeter",        "TPoti",
      "TSlider",         "TPLampe",    "TProjektor",    "TAuswahlliste", "TNumEingabe",
      "T7Segment",       "TTabelle",   "TSkale",        "TBeschriftung", "TRahmen",
      "TLogo",           "TFlaeche",   "TNumDisplay",   "TCounter",      "TASCII_Display",
      "TTastatur",       "TLEDBAR",    "TLeuchtbalken", "THexInput",     "THexDisplay"};
  // The image is filled with this colour before rendering, and any pixel still holding it counts
  // as unpainted.
  const QColor unpainted(1, 2, 3);
  auto check = [&](TFP_Element& element, const std::string& look) {
    // WA_OpaquePaintEvent must be set exactly when the element is not transparent.
    const bool opaque = !element.GetBisteTransparent();
    EXPECT_EQ(element.testAttribute(Qt::WA_OpaquePaintEvent), opaque) << look;
    if (!opaque) return;
    QImage image(element.size(), QImage::Format_ARGB32);
    image.fill(unpainted);
    // Passing only DrawChildren leaves out the window background, so the element's own painting
    // must cover every pixel.
    element.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int left = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        left += image.pixelColor(x, y) == unpainted;
    EXPECT_EQ(left, 0) << look;
  };
  for (const char* name : names) {
    std::unique_ptr<TFP_Element> element = CreateElement(QLatin1String(name));
    ASSERT_TRUE(element) << name;
    check(*element, name);
    element->SetBisteTransparent(true);
    check(*element, std::string(name) + " transparent");
  }
  TSchalter looks;
  // The switch is also checked in several representations and one type, since these change what it
  // paints.
  for (const int representation : {1, 3, 0}) {
    looks.SetRepresentation(representation);
    check(looks, "switch look " + std::to_string(representation));
  }
  looks.SetTyp(4);
  check(looks, "switch type 4");
}

TEST_F(Designer, ANewElementStaysOnTopWhenTheStackingIsRestored) {
  TFP_Element* shape = design.AddElement(QStringLiteral("TFlaeche"));
  TFP_Element* led = design.AddElement(QStringLiteral("TPLed"));
  design.NumberZOrder();
  design.show();
  design.SelectElement(0);
  // The shape goes over the LED before the switch is placed. The restore must then keep the new
  // switch above both.
  design.ToFront(); // the shape goes over the LED
  ASSERT_EQ(design.Elements().back(), shape);
  TFP_Element* placed = design.AddElement(QStringLiteral("TSchalter"));
  design.RestoreZOrder(); // as at the start of a run
  EXPECT_EQ(design.Elements(), (std::vector<TFP_Element*>{led, shape, placed}));
  // The same with numbers left at the top by whatever came before.
  shape->SetZOrder(INT32_MAX);
  TFP_Element* next = design.AddElement(QStringLiteral("TPLed"));
  design.RestoreZOrder();
  EXPECT_EQ(design.Elements().back(), next);
}

TEST_F(Designer, PositionsFarOutsideAnyScreenAreBroughtIn) {
  struct Case {
    int32_t left, top;
    QPoint read;
  };
  // Coordinates beyond the limits are clamped to MaxPanelCoordinate above and -MaxPanelCoordinate
  // - 1 below, while ordinary values such as -20 and 300 are kept.
  const Case cases[] = {{INT32_MAX, INT32_MIN, {MaxPanelCoordinate, -MaxPanelCoordinate - 1}},
                        {INT32_MIN, INT32_MAX - 5, {-MaxPanelCoordinate - 1, MaxPanelCoordinate}},
                        {-20, 300, {-20, 300}}};
  design.show();
  for (const Case& c : cases) {
    TFP_Element* source = design.AddElement(QStringLiteral("TPLed"));
    TMemoryStream stream;
    TWriter writer(stream);
    // The record is built by hand as left, top and then the element's own record, the layout
    // ReadElement reads.
    writer.WriteInteger(c.left);
    writer.WriteInteger(c.top);
    source->SaveToStream(writer);
    design.RemoveElement(source);
    TFP_Element* led = design.AddElement(QStringLiteral("TPLed"));
    stream.SetPosition(0);
    TReader reader(stream);
    design.ReadElement(led, reader, 3);
    EXPECT_EQ(led->pos(), c.read);
    // Selected, hit, moved and aligned without overflowing.
    design.SelectElement(design.IndexOfElement(led));
    design.HitTest(c.read);
    design.MoveSelection(4, -4);
    design.Deselect(-1);
    design.GetElementsBounds();
    design.RemoveElement(led);
  }
}

TEST_F(Designer, ElementsAreInertInTheEditLook) {
  auto* s = static_cast<TSchalter*>(design.AddElement(QStringLiteral("TSchalter")));
  design.show();
  // Editing, running, then editing again. In the edit look Space does nothing and the switch stays
  // off. While running, Space turns it on and the press turns it back off.
  for (const bool editing : {true, false, true}) {
    design.SetisEditing(editing);
    s->SetEingeschaltet(false);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(s, &space);
    EXPECT_EQ(s->Eingeschaltet(), !editing) << "Space, editing " << editing;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), s->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s, &press);
    EXPECT_FALSE(s->Eingeschaltet()) << "a click toggles back, editing " << editing;
  }
  // The property dialog opened from the designer is not disabled with its element.
  bool dialogEnabled = false;
  // The handler records whether the dialog is enabled and cancels it, so nothing changes.
  SetShowModalHandler([&](QDialog& dialog) {
    dialogEnabled = dialog.isEnabled();
    return int(mrCancel);
  });
  s->OpenProperties();
  SetShowModalHandler(nullptr);
  EXPECT_TRUE(dialogEnabled);
  // The element itself stays disabled, since the design is still in the edit look.
  EXPECT_FALSE(s->isEnabled());
}

} // namespace
