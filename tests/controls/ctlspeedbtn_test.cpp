// The speed button: groups and AllowAllUp, press and release outside, glyph
// slicing and state images, hot tracking with the leave check, repeat click,
// the drop-down menu and the accelerator, with a hand-run timer service.
#include "controls/ctlapp.h"
#include "controls/ctlcontainers.h"
#include "controls/ctlspeedbtn.h"
#include "fake_timer_service.h"
#include "platform/clock.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

// A strip of `parts` squares of `size`, each filled with its own colour.
QImage Strip(int parts, int size, std::vector<QRgb> colours = {}) {
  QImage image(parts * size, size, QImage::Format_RGB32);
  // Part i covers columns i*size to i*size+size-1 and takes colours[i] when given, else red i*40;
  // so Strip(2, 16) is 32 x 16 with red 0 on the left and red 40 on the right.
  for (int i = 0; i < parts; ++i)
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        image.setPixel(i * size + x, y, i < int(colours.size()) ? colours[size_t(i)] : qRgb(i * 40, 0, 0));
  return image;
}

class SpeedButtonTest : public ApplicationTest {
protected:
  // The fake service is installed before the parent or any button exists, so the timers the tests
  // later drive with service.Fire() belong to it.
  void SetUp() override {
    SetTimerService(&service);
    parent = std::make_unique<QWidget>();
    parent->resize(300, 100);
  }
  // The buttons are Qt children of parent, so resetting it first destroys them while the fake
  // service is still installed; only then is it removed.
  void TearDown() override {
    parent.reset();
    SetTimerService(nullptr);
  }

  // A button of the parent, counting its clicks.
  TCtlSpeedButton* Add(int group, int x = 0) {
    // Buttons of one group are placed 30 pixels apart so they do not overlap; clicks[button]
    // starts at 0 through the map's operator[] and counts only OnClick calls.
    auto* button = new TCtlSpeedButton(parent.get());
    button->move(x, 0);
    button->SetGroupIndex(group);
    button->OnClick = [this, button](QWidget*) { ++clicks[button]; };
    return button;
  }
  // Press and release at (5, 5), a point inside the button near its top-left corner.
  static void Click(TCtlSpeedButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5)); }
  // A move without a button held, as the pointer passes over a hidden window.
  static void Hover(QWidget* widget, QPoint at) {
    // sendEvent delivers the move at once and needs no shown or exposed window; the global
    // position is still mapped so the event is consistent.
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  }

  const CursorScope cursor;
  FakeTimerService service;
  std::unique_ptr<QWidget> parent;
  std::map<TCtlSpeedButton*, int> clicks;
};

// State 3 is the down face and 0 the up face; in group 1 without AllowAllUp exactly one button
// stays down once any is.
TEST_F(SpeedButtonTest, GroupWithoutAllowAllUpKeepsOneButtonDown) {
  TCtlSpeedButton* first = Add(1, 0);
  TCtlSpeedButton* second = Add(1, 30);
  TCtlSpeedButton* third = Add(1, 60);
  // Pressing by SetPressed latches the button without an OnClick, which is why clicks[first] is
  // still 0 below.
  first->SetPressed(true);
  EXPECT_EQ(first->State(), 3);

  Click(second);
  EXPECT_TRUE(second->Pressed());
  EXPECT_EQ(second->State(), 3);
  EXPECT_FALSE(first->Pressed());
  EXPECT_EQ(first->State(), 0);
  EXPECT_FALSE(third->Pressed());
  EXPECT_EQ(clicks[second], 1);
  EXPECT_EQ(clicks[first], 0) << "a button released by its group does not click";

  Click(second);
  EXPECT_TRUE(second->Pressed());
  EXPECT_EQ(clicks[second], 1) << "clicking the down button again does nothing";

  second->SetPressed(false); // refused without AllowAllUp
  EXPECT_TRUE(second->Pressed());
}

// Setting AllowAllUp on one member of group 4 sets it for every member of that group and leaves
// group 5 alone.
TEST_F(SpeedButtonTest, AllowAllUpIsSharedAndLetsTheDownButtonGoUp) {
  TCtlSpeedButton* a = Add(4, 0);
  TCtlSpeedButton* b = Add(4, 30);
  TCtlSpeedButton* other = Add(5, 60);
  a->SetAllowAllUp(true);
  EXPECT_TRUE(b->AllowAllUp()) << "the group shares AllowAllUp";
  EXPECT_FALSE(other->AllowAllUp());

  Click(a);
  EXPECT_TRUE(a->Pressed());
  Click(b);
  EXPECT_TRUE(b->Pressed());
  EXPECT_FALSE(a->Pressed());
  // The third click releases b, so b has two clicks: one for going down and one for coming up.
  Click(b);
  EXPECT_FALSE(b->Pressed());
  EXPECT_EQ(b->State(), 0);
  EXPECT_EQ(clicks[b], 2) << "releasing the down button clicks";
  EXPECT_FALSE(a->Pressed());
}

// Group 0 has no latch: SetPressed(true) is refused, yet a click still reaches OnClick.
TEST_F(SpeedButtonTest, ButtonOutsideAGroupNeverLatches) {
  TCtlSpeedButton* button = Add(0);
  button->SetPressed(true);
  EXPECT_FALSE(button->Pressed());
  EXPECT_EQ(button->State(), 0);
  Click(button);
  EXPECT_FALSE(button->Pressed());
  EXPECT_EQ(clicks[button], 1);
}

// The same sequence runs for an ungrouped button and a group button; State 4 is the held face,
// which follows the pointer in and out while the button is held.
TEST_F(SpeedButtonTest, DraggedOffAndReleasedDoesNotClick) {
  for (int group : {0, 2}) {
    TCtlSpeedButton* button = Add(group);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button->State(), 4);
    QTest::mouseMove(button, QPoint(80, 5));
    EXPECT_EQ(button->State(), 0) << "group " << group << ": up as soon as the pointer leaves";
    QTest::mouseMove(button, QPoint(5, 5));
    EXPECT_EQ(button->State(), 4);
    QTest::mouseMove(button, QPoint(80, 5));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(80, 5));
    EXPECT_EQ(clicks[button], 0) << "group " << group;
    EXPECT_FALSE(button->Pressed());
    // Deleting the button lets the next pass add its own at the same place without two widgets
    // under the pointer.
    delete button;
  }
}

// NumGlyphs is preset to 2 and SetGlyph recomputes it from the image: 64 x 16 gives 4, 80 x 16
// gives 5, 32 x 16 gives 2, 96 x 16 gives 1, and 20 x 16, not a whole multiple of the height, ends
// at 2.
TEST_F(SpeedButtonTest, GlyphWidthDecidesTheNumberOfImages) {
  struct Case {
    int width, height, numGlyphs;
  } cases[] = {{64, 16, 4}, {96, 16, 1}, {20, 16, 2}, {16, 16, 1}, {80, 16, 5}, {32, 16, 2}};
  for (const Case& c : cases) {
    TCtlSpeedButton* button = Add(0);
    button->SetNumGlyphs(2);
    QImage glyph(c.width, c.height, QImage::Format_RGB32);
    glyph.fill(Qt::gray);
    button->SetGlyph(glyph);
    EXPECT_EQ(button->NumGlyphs(), c.numGlyphs) << c.width << " x " << c.height;
    delete button;
  }
}

// Each 16 x 16 part has its own colour, so the pixel at (8, 8), the centre of the part returned,
// tells which part a state maps to: held (4) and menu-open (6) show the up part, disabled-down (7)
// the disabled part.
TEST_F(SpeedButtonTest, StatesShowTheirImagesOfTheStrip) {
  const QRgb up = qRgb(10, 0, 0), disabled = qRgb(20, 0, 0), hot = qRgb(30, 0, 0), down = qRgb(40, 0, 0);
  TCtlGlyph glyph;
  glyph.SetBitmap(Strip(4, 16, {up, disabled, hot, down}));
  struct Case {
    uint8_t state;
    QRgb colour;
  } cases[] = {{0, up}, {1, disabled}, {2, hot}, {3, down}, {4, up}, {6, up}, {7, disabled}};
  for (const Case& c : cases) {
    const QImage image = glyph.Image(c.state);
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixel(8, 8), c.colour) << "state " << int(c.state);
  }

  // One image: the disabled one is an embossed copy of it.
  TCtlGlyph single;
  // A teal field with a black 8 x 8 square in the middle; with one image only, the hot state
  // returns it as it is.
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(qRgb(0, 128, 128));
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x)
      picture.setPixel(x, y, qRgb(0, 0, 0));
  single.SetBitmap(picture);
  EXPECT_EQ(single.Image(2).pixel(8, 8), qRgb(0, 0, 0));
  const QImage grey = single.Image(1);
  EXPECT_NE(grey.pixel(8, 8), qRgb(0, 0, 0));
  EXPECT_EQ(grey.pixel(0, 0), qRgb(0, 128, 128)) << "the transparent colour stays";
}

TEST_F(SpeedButtonTest, GlyphsOfOneSizeShareAStrip) {
  // Other tests may leave strips in the cache, so the count is compared against the value read
  // here.
  const int before = CtlGlyphCache().Count();
  {
    TCtlGlyph a, b;
    a.SetBitmap(Strip(1, 16));
    b.SetBitmap(Strip(2, 16));
    a.Image(0);
    b.Image(0);
    b.Image(1);
    EXPECT_EQ(CtlGlyphCache().Count(), before + 1);
    // The use count 3 matches the three images fetched above, one of a and two of b, all from the
    // one 16 x 16 list.
    EXPECT_EQ(CtlGlyphCache().GetList(16, 16).UseCount(), 3);
  }
  // Leaving the block destroys a and b, and with them the last holders of the strip.
  EXPECT_EQ(CtlGlyphCache().Count(), before) << "the last holder gave the strip back";
}

// AllowAllUp is set so that the later SetPressed(false) on the only button of group 3 is accepted;
// 7 is the disabled-down face and 1 the disabled-up face.
TEST_F(SpeedButtonTest, DisablingAPressedButtonShowsDisabledDown) {
  TCtlSpeedButton* button = Add(3);
  button->SetAllowAllUp(true);
  button->SetPressed(true);
  button->setEnabled(false);
  EXPECT_EQ(button->State(), 7);
  button->setEnabled(true);
  EXPECT_EQ(button->State(), 3);
  button->SetPressed(false);
  button->setEnabled(false);
  EXPECT_EQ(button->State(), 1);
}

TEST_F(SpeedButtonTest, HotButtonReturnsUpWhenThePointerLeftUnnoticed) {
  // The leave check reads the real pointer position, so the parent must be a shown, exposed window
  // for mapToGlobal and QCursor::setPos to agree.
  parent->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.get()));
  TCtlSpeedButton* button = Add(0, 100);
  button->show();
  QCursor::setPos(button->mapToGlobal(QPoint(5, 5)));
  // A hand-made enter event makes the button hot (State 2) without moving the pointer through the
  // window system.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(button->mapToGlobal(QPoint(5, 5))));
  QApplication::sendEvent(button, &enter);
  EXPECT_EQ(button->State(), 2);
  service.FireTimes(4);
  EXPECT_EQ(button->State(), 2) << "still over the button";
  // The pointer now sits 200 pixels right of the button's left edge, outside it; two timer ticks
  // are enough for the check to notice and drop the hot face.
  QCursor::setPos(button->mapToGlobal(QPoint(200, 5)));
  service.FireTimes(2);
  EXPECT_EQ(button->State(), 0);
}

TEST_F(SpeedButtonTest, RepeatedClickFiresWhileHeld) {
  TCtlSpeedButton* button = Add(0);
  button->SetRepeatedClick(true);
  // The leave check reads the real pointer, wherever an earlier test left it.
  QCursor::setPos(button->mapToGlobal(QPoint(5, 5)));
  Hover(button, QPoint(5, 5));
  // The first click comes from the press itself, before any timer tick.
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicks[button], 1) << "the first click comes with the press";
  // 500 ms to the first repeat, then every 100 ms (the new pool timer restarted the pool's count).
  std::vector<int> at;
  // Each tick is fired singly and recorded only if it added a click, so the vector holds the tick
  // numbers of the repeats.
  for (int tick = 1; tick <= 16; ++tick) {
    const int before = clicks[button];
    service.Fire();
    if (clicks[button] != before) at.push_back(tick);
  }
  // At 50 ms a tick, tick 10 is 500 ms after the press and ticks 12, 14 and 16 are 100 ms apart.
  EXPECT_EQ(at, (std::vector<int>{10, 12, 14, 16}));
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
  const int held = clicks[button];
  service.FireTimes(20);
  EXPECT_EQ(clicks[button], held) << "no click on release and none after it";
}

TEST_F(SpeedButtonTest, DropDownMenuOpensBelowTheButton) {
  // The menu pops up at a global position, so the parent is shown and exposed for mapToGlobal to
  // give screen coordinates.
  parent->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.get()));
  TCtlSpeedButton* button = Add(0, 40);
  button->show();
  QMenu menu;
  menu.addAction(QStringLiteral("Gruppe"));
  button->SetDropDownMenu(&menu);
  button->SetDropDownIndent(3);
  int dropDowns = 0;
  uint8_t stateWhileOpen = 0;
  QPoint shownAt;
  button->OnDropDown = [&](QWidget*) { ++dropDowns; };
  // The zero-time timer runs once the menu's own loop is going; it reads where the menu opened and
  // closes it, so Click returns with shownAt and stateWhileOpen already set.
  QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&] {
    stateWhileOpen = button->State();
    QTimer::singleShot(0, &menu, [&] {
      shownAt = menu.pos();
      menu.close();
    });
  });
  Click(button);
  EXPECT_EQ(dropDowns, 1);
  EXPECT_EQ(stateWhileOpen, 6);
  // Without DropDownRight the menu opens under the button, shifted right by the indent: (3,
  // height) in button coordinates.
  EXPECT_EQ(shownAt, button->mapToGlobal(QPoint(3, button->height())));
  EXPECT_EQ(clicks[button], 0) << "the menu replaces the click";
  EXPECT_NE(button->State(), 6);

  button->SetDropDownRight(true);
  button->DropDown();
  // With DropDownRight it opens at the button's right edge, shifted down by the indent: (width,
  // 3).
  EXPECT_EQ(shownAt, button->mapToGlobal(QPoint(button->width(), 3)));

  // A destroyed menu is forgotten.
  auto* transient = new QMenu;
  // Once the menu is deleted the button holds no menu, so the next click goes to OnClick instead.
  button->SetDropDownMenu(transient);
  delete transient;
  EXPECT_EQ(button->DropDownMenu(), nullptr);
  Click(button);
  EXPECT_EQ(clicks[button], 1);
}

TEST_F(SpeedButtonTest, DropDownComboWidensTheButton) {
  TCtlSpeedButton* button = Add(0);
  // The combo adds 12 pixels by default and SetDropdownComboWidth replaces that: a width w becomes
  // w + 12, then w + 20, and w again when the combo is turned off.
  const int width = button->width();
  button->SetDropDownCombo(true);
  EXPECT_EQ(button->width(), width + 12);
  button->SetDropdownComboWidth(20);
  EXPECT_EQ(button->width(), width + 20);
  button->SetDropDownCombo(false);
  EXPECT_EQ(button->width(), width);
}

TEST_F(SpeedButtonTest, AcceleratorTogglesAGroupButton) {
  // The shortcut reaches the button only through an active window, hence the wait for activation.
  parent->show();
  parent->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(parent.get()));
  TCtlSpeedButton* button = Add(6);
  button->SetAllowAllUp(true);
  // The ampersand makes Alt+G the accelerator; with AllowAllUp in group 6 a second Alt+G can bring
  // the button up.
  button->SetCaption(QStringLiteral("&Go"));
  button->show();
  QTest::keyClick(parent.get(), Qt::Key_G, Qt::AltModifier);
  EXPECT_TRUE(button->Pressed());
  EXPECT_EQ(clicks[button], 1);
  QTest::keyClick(parent.get(), Qt::Key_G, Qt::AltModifier);
  EXPECT_FALSE(button->Pressed());
  EXPECT_EQ(clicks[button], 1) << "going up by the accelerator does not click";
}

TEST_F(SpeedButtonTest, ActionLendsStateGlyphAndClick) {
  QAction action;
  QPixmap icon(16, 16);
  icon.fill(Qt::red);
  action.setIcon(QIcon(icon));
  action.setToolTip(QStringLiteral("Start"));
  int triggered = 0;
  QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
  // Built without Add, so no OnClick counter is set and only the action's triggered signal is
  // counted.
  auto* button = new TCtlSpeedButton(parent.get());
  button->SetAction(&action);
  // The action's icon becomes the glyph at its 16 x 16 size, red in the middle.
  EXPECT_EQ(button->Glyph().size(), QSize(16, 16));
  EXPECT_EQ(button->Glyph().pixel(8, 8), qRgb(255, 0, 0));
  EXPECT_EQ(button->toolTip(), QStringLiteral("Start"));
  Click(button);
  EXPECT_EQ(triggered, 1);
  action.setEnabled(false);
  EXPECT_FALSE(button->isEnabled());
}

TEST_F(SpeedButtonTest, FacePaintsTheGlyphWithoutItsTransparentColour) {
  TCtlSpeedButton* button = Add(0);
  // A fuchsia field with a blue 4 x 4 square; the grabbed face must show the blue and no fuchsia
  // pixel anywhere.
  button->SetStyle(ubsFlat);
  QImage glyph(16, 16, QImage::Format_RGB32);
  glyph.fill(qRgb(255, 0, 255));
  for (int y = 6; y < 10; ++y)
    for (int x = 6; x < 10; ++x)
      glyph.setPixel(x, y, qRgb(0, 0, 255));
  button->SetGlyph(glyph);
  const QImage face = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
  bool blue = false, fuchsia = false;
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x) {
      blue |= face.pixel(x, y) == qRgb(0, 0, 255);
      fuchsia |= face.pixel(x, y) == qRgb(255, 0, 255);
    }
  EXPECT_TRUE(blue);
  EXPECT_FALSE(fuchsia);
}

TEST(BuiltinGlyph, PartsAre13By14) {
  QImage part;
  // Index 3 yields a 13 x 14 image and index 1 a different one; loading index 9 into the same
  // image leaves it null.
  LoadBuiltinGlyph(part, 3);
  EXPECT_EQ(part.size(), QSize(13, 14));
  QImage first;
  LoadBuiltinGlyph(first, 1);
  EXPECT_NE(first, part);
  LoadBuiltinGlyph(part, 9);
  EXPECT_TRUE(part.isNull());
}

} // namespace
