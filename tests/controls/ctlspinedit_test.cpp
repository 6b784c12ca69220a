// The spin edit: limits and when they apply, reading the text (empty, foreign,
// with a unit suffix), keys, and the spin button's press, repeat and release
// driven by a hand-run timer service.
#include "controls/ctlapp.h"
#include "controls/ctlhitimer.h"
#include "controls/ctlspinedit.h"
#include "fake_timer_service.h"
#include "platform/clock.h"
#include "test_support.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

// Pins the three alignment values to 0, 1 and 2 at compile time, so a renumbering fails the build
// here.
static_assert(taLeftJustify == 0 && taRightJustify == 1 && taCenter == 2);

class SpinEditTest : public ApplicationTest {
protected:
  // The fake service must be installed before the edit is built, since constructing it takes a
  // pool timer.
  void SetUp() override {
    SetTimerService(&service);
    edit = std::make_unique<TCtlSpinEdit>();
    edit->resize(80, 24);
  }
  // The edit is destroyed before the fake service is removed, while the timer it holds still
  // belongs to that service.
  void TearDown() override {
    edit.reset();
    SetTimerService(nullptr);
  }
  // Maximum first: against the default 0..100, Limits(1, 16) sets 16 above 0 and then 1 below 16,
  // and Limits(-999999, 999999) sets 999999 then -999999; the other order could be refused.
  void Limits(int32_t min, int32_t max) {
    edit->SetMaxValue(max);
    edit->SetMinValue(min);
  }
  // The pool ticks (by their running count) at which the value changed.
  std::vector<int> RunTicks(int n) {
    // The count is read before Fire, so each entry is the pool's running count at the tick that
    // moved the value.
    std::vector<int> steps;
    for (int i = 0; i < n; ++i) {
      const int32_t before = edit->Value();
      const int count = CtlApplication().TimerPool().TickCount();
      service.Fire();
      if (edit->Value() != before) steps.push_back(count);
    }
    return steps;
  }

  FakeTimerService service;
  std::unique_ptr<TCtlSpinEdit> edit;
};

TEST_F(SpinEditTest, SettingTheValueKeepsToTheLimits) {
  struct Case {
    int32_t min, max, set;
    const char* shown;
  } cases[] = {
      {1, 16, 500, "16"},
      {1, 16, -3, "1"},
      {1, 16, 7, "7"},
      {0, 0, 500, "500"},
      {0, 0, -70000, "-70000"}, // equal limits: none at all
      {-999999, 999999, 999999, "999999"},
  };
  for (const Case& c : cases) {
    // A fresh edit per case, so each starts from the default limits and value.
    edit = std::make_unique<TCtlSpinEdit>();
    Limits(c.min, c.max);
    edit->SetValue(c.set);
    EXPECT_EQ(edit->text(), QLatin1String(c.shown)) << c.min << ".." << c.max << " set " << c.set;
  }
}

TEST_F(SpinEditTest, LimitsThatWouldCrossAreIgnored) {
  // 200 would lie above the maximum 100, so the minimum stays 0.
  edit->SetMinValue(200); // above the maximum 100
  EXPECT_EQ(edit->MinValue(), 0);
  // The maximum 5 is accepted, but a minimum of 5 equal to it is refused.
  edit->SetMaxValue(5);
  edit->SetMinValue(5);
  EXPECT_EQ(edit->MinValue(), 0);
  // The minimum 2 is accepted, but a maximum equal to it is refused and stays 5.
  edit->SetMinValue(2);
  edit->SetMaxValue(2); // not above the minimum
  EXPECT_EQ(edit->MaxValue(), 5);

  // Maximum first, then minimum: wide limits pass against the defaults 0..100.
  edit = std::make_unique<TCtlSpinEdit>();
  Limits(-999999, 999999);
  EXPECT_EQ(edit->MinValue(), -999999);
  EXPECT_EQ(edit->MaxValue(), 999999);

  // A narrower limit pulls the value in.
  edit->SetValue(50);
  // 50 is pulled down to 9; raising the maximum to 15 afterwards keeps 9.
  edit->SetMaxValue(9);
  EXPECT_EQ(edit->text(), QStringLiteral("9"));
  edit->SetMaxValue(15);
  EXPECT_EQ(edit->text(), QStringLiteral("9"));
}

TEST_F(SpinEditTest, ReadingTheTextNeverRewritesIt) {
  struct Case {
    const char* text;
    int32_t value;
    const char* afterLeaving;
  } cases[] = {
      {"", 1, "1"},       {"12a", 1, "1"},   {"-", 1, "1"},           {"+7", 7, "+7"},
      {"500", 500, "16"}, {"-40", -40, "1"}, {"99999999999", 1, "1"},
  };
  // Text that is no whole number in range of int32 reads as the minimum 1; reading never changes
  // the text, while the focus-out below rewrites it with the limited value: 500 becomes 16, -40
  // becomes 1.
  Limits(1, 16);
  int changes = 0;
  edit->OnChange = [&changes](QWidget*) { ++changes; };
  for (const Case& c : cases) {
    edit->setText(QLatin1String(c.text));
    // Reset after setText, which may itself fire OnChange, so only changes caused by Value() are
    // counted.
    changes = 0;
    EXPECT_EQ(edit->Value(), c.value) << c.text;
    EXPECT_EQ(edit->text(), QLatin1String(c.text));
    EXPECT_EQ(changes, 0) << c.text;
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit.get(), &out);
    EXPECT_EQ(edit->text(), QLatin1String(c.afterLeaving)) << c.text;
  }
}

TEST_F(SpinEditTest, TypedNumberIsLimitedWhenTheFocusLeaves) {
  QWidget window;
  auto* field = new TCtlSpinEdit(&window);
  auto* other = new QPushButton(&window);
  other->move(0, 40);
  field->SetMaxValue(16);
  field->SetMinValue(1);
  window.show();
  window.activateWindow();
  // The focus change below is real, so the window must be active for setFocus to move it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("500"));
  EXPECT_EQ(field->text(), QStringLiteral("500"));
  EXPECT_EQ(field->Value(), 500);
  other->setFocus();
  // Moving the focus away rewrites 500 to the maximum 16.
  EXPECT_EQ(field->text(), QStringLiteral("16"));
}

TEST_F(SpinEditTest, SuffixIsShownAndNeverReadAsDigits) {
  // The suffix is appended to the shown number and stripped before parsing.
  edit->SetSuffix(QStringLiteral(" ms"));
  edit->SetValue(20);
  EXPECT_EQ(edit->text(), QStringLiteral("20 ms"));
  EXPECT_EQ(edit->Value(), 20);

  // The digit 2 in the suffix " x2" is still not read as part of the number: the value stays 20.
  edit->SetSuffix(QStringLiteral(" x2"));
  EXPECT_EQ(edit->text(), QStringLiteral("20 x2"));
  EXPECT_EQ(edit->Value(), 20);
  edit->SetValue(5);
  EXPECT_EQ(edit->Value(), 5);

  // Blanks between digits are skipped, while a sign in the middle makes the text unreadable, so it
  // reads as the default minimum 0.
  edit->setText(QStringLiteral("1 2 x2")); // blanks typed between the digits
  EXPECT_EQ(edit->Value(), 12);
  edit->setText(QStringLiteral(" x2"));
  EXPECT_EQ(edit->Value(), 0);
  edit->setText(QStringLiteral("1-2 x2"));
  EXPECT_EQ(edit->Value(), 0);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(edit.get(), &out);
  // The focus-out rewrites the text as the limited value followed by the suffix.
  EXPECT_EQ(edit->text(), QStringLiteral("0 x2"));
}

TEST_F(SpinEditTest, KeysStepWithinTheLimits) {
  struct Case {
    Qt::Key key;
    int32_t from, to;
  } cases[] = {
      {Qt::Key_Up, 5, 6},      {Qt::Key_Down, 5, 4},    {Qt::Key_Up, 16, 16},      {Qt::Key_Down, 1, 1},
      {Qt::Key_PageUp, 5, 15}, {Qt::Key_PageUp, 8, 16}, {Qt::Key_PageDown, 12, 2},
  };
  // With limits 1..16: Up and Down move by 1 and stop at the limits, PageUp and PageDown move by
  // 10 here and clamp, so 8 goes to 16 rather than 18.
  Limits(1, 16);
  for (const Case& c : cases) {
    edit->SetValue(c.from);
    QTest::keyClick(edit.get(), c.key);
    EXPECT_EQ(edit->Value(), c.to) << c.key << " from " << c.from;
  }
  edit->SetLineSize(3);
  edit->SetValue(5);
  // One wheel notch of 120 steps by the line size 3, so 5 becomes 8.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(edit.get(), &wheel);
  EXPECT_EQ(edit->Value(), 8);

  // Read-only also blocks the keys that step the value.
  edit->setReadOnly(true);
  for (Qt::Key key : {Qt::Key_Up, Qt::Key_PageDown}) {
    QTest::keyClick(edit.get(), key);
    EXPECT_EQ(edit->Value(), 8);
  }
}

TEST_F(SpinEditTest, OnlyWholeNumbersCanBeTyped) {
  struct Case {
    bool editorEnabled;
    const char* typed;
    const char* shown;
  } cases[] = {
      {true, "-12a.5", "-125"},
      {true, "+3,4e", "+34"},
      {false, "42", "7"}, // the buttons and keys still step, but nothing is typed
  };
  // Characters other than digits and signs are dropped as they are typed, so "-12a.5" shows
  // "-125"; with the editor disabled the text stays the 7 set before.
  for (const Case& c : cases) {
    edit->SetValue(7);
    edit->SetEditorEnabled(c.editorEnabled);
    if (c.editorEnabled) edit->clear();
    QTest::keyClicks(edit.get(), QLatin1String(c.typed));
    EXPECT_EQ(edit->text(), QLatin1String(c.shown)) << c.typed;
  }
  // The editor is still disabled from the last case, so Backspace and Delete at either end leave
  // "7" while Up still steps to 8.
  edit->end(false);
  for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete})
    QTest::keyClick(edit.get(), key);
  edit->home(false);
  QTest::keyClick(edit.get(), Qt::Key_Delete);
  EXPECT_EQ(edit->text(), QStringLiteral("7"));
  QTest::keyClick(edit.get(), Qt::Key_Up);
  EXPECT_EQ(edit->text(), QStringLiteral("8"));
}

TEST_F(SpinEditTest, EnterLimitsTheValueBeforeTheDialogTakesIt) {
  QDialog dialog;
  auto* field = new TCtlSpinEdit(&dialog);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setDefault(true);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(field);
  layout->addWidget(ok);
  field->SetMaxValue(16);
  field->SetMinValue(2);
  int read = 0;
  // The default button's handler reads the value, so the test sees whatever the field holds when
  // Return reaches the dialog.
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    read = field->Value();
    dialog.accept();
  });
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  field->setFocus();
  field->setText(QStringLiteral("40"));
  QTest::keyClick(field, Qt::Key_Return);
  // 40 was limited to 16 before OK read it; without that, Value would return the unlimited 40.
  EXPECT_EQ(read, 16);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SpinEditTest, HeldButtonStepsOncePausesThenRepeatsEvery100ms) {
  Limits(0, 1000);
  edit->SetValue(10);
  TCtlSpinButton& button = edit->Button();
  const int w = button.width(), h = button.height();
  ASSERT_GT(w, 8);
  // The pool is fresh at count 1, which the tick counts below depend on.
  ASSERT_EQ(CtlApplication().TimerPool().TickCount(), 1);

  // Y 2 lies in the upper half, so State is 1 and the value goes up.
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(2, 2)); // the top half
  EXPECT_EQ(edit->Value(), 11) << "the first step comes with the press";
  EXPECT_EQ(button.State(), 1);
  // 300 ms to the first repeat (pool count 6), then every other 50 ms tick.
  EXPECT_EQ(RunTicks(11), (std::vector<int>{6, 8, 10}));
  // Three repeats at pool counts 6, 8 and 10 take the value from 11 to 14.
  EXPECT_EQ(edit->Value(), 14);

  // Off the pressed half the repeat pauses; back on it, it resumes.
  QTest::mouseMove(&button, QPoint(w - 2, h - 2));
  EXPECT_EQ(button.State(), 0);
  EXPECT_TRUE(RunTicks(4).empty());
  QTest::mouseMove(&button, QPoint(2, 2));
  EXPECT_EQ(button.State(), 1);
  // Two ticks hold one repeat, as repeats come every other tick.
  EXPECT_EQ(RunTicks(2).size(), 1u);

  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(button.State(), 0);
  EXPECT_TRUE(RunTicks(8).empty());

  // The bottom half steps down; let go outside, the button still comes up.
  const int32_t before = edit->Value();
  // The lower-right corner presses the lower half: State 2 and one step down.
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(w - 2, h - 2));
  EXPECT_EQ(edit->Value(), before - 1);
  EXPECT_EQ(button.State(), 2);
  // The release far outside still ends the press: the face goes up and no more steps follow.
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(w + 30, h + 30));
  EXPECT_EQ(button.State(), 0);
  EXPECT_TRUE(RunTicks(8).empty());
}

// The pool takes only multiples of 50 ms: an interval of 10 keeps the 300 ms of creation.
TEST_F(SpinEditTest, IntervalThePoolCannotKeepRepeatsEvery300ms) {
  // The tick counts 6, 12 and 18 are 6 ticks, that is 300 ms, apart.
  edit->SetInterval(10);
  QTest::mousePress(&edit->Button(), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(RunTicks(19), (std::vector<int>{6, 12, 18}));
  QTest::mouseRelease(&edit->Button(), Qt::LeftButton, {}, QPoint(2, 2));
}

TEST_F(SpinEditTest, TheDiagonalSplitsTheButton) {
  TCtlSpinButton& button = edit->Button();
  button.resize(20, 20);
  struct Case {
    QPoint at;
    uint8_t half;
  } cases[] = {{{1, 1}, 1},   {{18, 1}, 1},  {{1, 18}, 1}, {{10, 10}, 1},
               {{11, 11}, 2}, {{18, 18}, 2}, {{2, 19}, 2}};
  for (const Case& c : cases) {
    QTest::mousePress(&button, Qt::LeftButton, {}, c.at);
    EXPECT_EQ(button.State(), c.half) << c.at.x() << "," << c.at.y();
    QTest::mouseRelease(&button, Qt::LeftButton, {}, c.at);
  }
}

TEST_F(SpinEditTest, DisabledButtonShowsItsOwnFaceAndIgnoresPresses) {
  const QImage released = edit->Button().grab().toImage();
  edit->setEnabled(false);
  // State 3 is the disabled face, and the grabbed image differs from the enabled one.
  EXPECT_EQ(edit->Button().State(), 3);
  EXPECT_NE(edit->Button().grab().toImage(), released);
  QTest::mousePress(&edit->Button(), Qt::LeftButton, {}, QPoint(2, 2));
  // The press is ignored: the value stays at the default 0.
  EXPECT_EQ(edit->Value(), 0);
  edit->setEnabled(true);
  EXPECT_EQ(edit->Button().State(), 0);
  EXPECT_EQ(edit->Button().grab().toImage(), released);
}

TEST_F(SpinEditTest, PressedHalfShowsItsOwnFace) {
  TCtlSpinButton& button = edit->Button();
  const QImage released = button.grab().toImage();
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(2, 2));
  const QImage top = button.grab().toImage();
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(2, 2));
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(button.width() - 2, button.height() - 2));
  const QImage bottom = button.grab().toImage();
  // The release point does not have to be in the pressed half; once released, the face matches the
  // first grab again.
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_NE(top, released);
  EXPECT_NE(bottom, released);
  EXPECT_NE(top, bottom);
  EXPECT_EQ(button.grab().toImage(), released);
}

TEST_F(SpinEditTest, NoFreePoolTimerRefusesTheControl) {
  std::vector<uint16_t> ids;
  // AddTimer returns 0 once no pool timer is free, so the loop takes every free timer.
  while (const uint16_t id = CtlApplication().AddTimer(100, nullptr))
    ids.push_back(id);
  // Without a free pool timer the constructor throws EOutOfResources, whose message MessageOf
  // returns.
  EXPECT_EQ(MessageOf<EOutOfResources>([] { TCtlSpinEdit refused; }),
            QString::fromUtf8("Nicht genügend Timer verfügbar"));
  // Every taken timer goes back so later tests find a free one.
  for (uint16_t id : ids)
    CtlApplication().RemoveTimer(id);
}

} // namespace
