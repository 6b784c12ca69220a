// The gradient button: its six gradients and frame, pixel by pixel and against a
// reference render, tiny sizes, the caption text, and the press, latch and click rules.
#include "controls/gradbtn.h"

#include "reference_image.h"
#include "test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Front-panel records store these numbers.
static_assert(gsHorizontal == 0 && gsVertical == 1 && gsElliptic == 2 && gsRectangle == 3 &&
              gsVertCenter == 4 && gsHorizCenter == 5);
static_assert(tsNormal == 0 && tsRaised == 1 && tsInset == 2);

constexpr TColor kBegin = RGB(200, 40, 0), kEnd = RGB(0, 220, 255);

QRgb Rgb(TColor c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

class GradBtnTest : public ApplicationTest {
protected:
  // A button without frame and caption, in two known colours.
  static void Plain(TGradBtn& button, TGradientStyle style) {
    button.SetBtnFrameSize(0);
    button.SetBeginColor(kBegin);
    button.SetEndColor(kEnd);
    button.SetGradientStyle(style);
  }

  static QImage Render(TGradBtn& button) {
    return button.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

// Bands that round to nothing leave their pixels to the next band, so the ends
// show exactly at the edges only where every step has a pixel of its own.
TEST_F(GradBtnTest, GradientEnds) {
  struct Case {
    TGradientStyle style;
    int w, h;
    QPoint beginAt[2], endAt[2];
  } cases[] = {
      {gsHorizontal, 512, 25, {{0, 0}, {1, 24}}, {{511, 0}, {510, 24}}},
      {gsVertical, 30, 256, {{0, 0}, {29, 0}}, {{0, 255}, {29, 255}}},
      {gsVertCenter, 75, 24, {{0, 0}, {0, 23}}, {{5, 11}, {5, 12}}}, // even height: the middle pair
      {gsHorizCenter, 76, 25, {{0, 3}, {75, 3}}, {{37, 3}, {38, 3}}},
  };
  for (const Case& c : cases) {
    TGradBtn button;
    Plain(button, c.style);
    button.resize(c.w, c.h);
    const QImage image = Render(button);
    for (const QPoint& p : c.beginAt)
      EXPECT_EQ(image.pixel(p), Rgb(kBegin)) << int(c.style) << " at " << p.x() << "," << p.y();
    for (const QPoint& p : c.endAt)
      EXPECT_EQ(image.pixel(p), Rgb(kEnd)) << int(c.style) << " at " << p.x() << "," << p.y();
  }
}

TEST_F(GradBtnTest, StepsDivideTowardZero) {
  TGradBtn button; // 75 wide: x = 37 lies in band 129 of 256
  Plain(button, gsHorizontal);
  // Red falls by 200 * 129 / 255 = 101.2, so 99 (not 98); green rises to 131, blue to 129.
  EXPECT_EQ(Render(button).pixel(37, 5), qRgb(99, 131, 129));
}

// A centred gradient across 0 or 1 pixel has no steps: it shows the begin colour
// instead of dividing by zero. Every other style paints such a button as well.
TEST_F(GradBtnTest, TinyButtons) {
  const QSize sizes[] = {{1, 1}, {1, 4}, {4, 1}, {2, 1}, {1, 2}};
  for (int style = gsHorizontal; style <= gsHorizCenter; ++style)
    for (const QSize& size : sizes) {
      TGradBtn button;
      Plain(button, TGradientStyle(style));
      button.resize(size);
      const QImage image = Render(button);
      if ((style == gsVertCenter && size.height() == 1) || (style == gsHorizCenter && size.width() == 1)) {
        for (int y = 0; y < size.height(); ++y)
          for (int x = 0; x < size.width(); ++x) {
            EXPECT_EQ(image.pixel(x, y), Rgb(kBegin)) << style << " " << size.width() << "x" << size.height();
          }
      }
    }
}

TEST_F(GradBtnTest, FrameFlipsWhenDown) {
  TGradBtn button;
  Plain(button, gsVertical);
  button.SetBtnFrameSize(2);
  button.SetBtnHiliteClr(clWhite);
  button.SetBtnShadowClr(clBlack);
  struct Probe {
    QPoint at;
    bool hilite; // while up
  } probes[] = {{{0, 0}, true},   {{1, 1}, true},   {{72, 1}, true},   {{1, 22}, true},   {{74, 0}, false},
                {{73, 1}, false}, {{0, 24}, false}, {{74, 24}, false}, {{73, 12}, false}, {{30, 23}, false}};
  for (bool released : {true, false}) {
    button.SetReleased(released);
    const QImage image = Render(button);
    for (const Probe& p : probes)
      EXPECT_EQ(image.pixel(p.at), (p.hilite == released) ? Rgb(clWhite) : Rgb(clBlack))
          << p.at.x() << "," << p.at.y() << (released ? " up" : " down");
  }
}

TEST_F(GradBtnTest, FrameSizeMustFitTheButton) {
  struct Case {
    int set, stored;
  } cases[] = {{8, 1}, {7, 7}, {-1, -1}, {0, 0}}; // 75 x 25: at most 25 div 2 - 5 = 7
  for (const Case& c : cases) {
    TGradBtn button;
    button.SetBtnFrameSize(c.set);
    EXPECT_EQ(button.BtnFrameSize(), c.stored) << c.set;
  }
}

TEST_F(GradBtnTest, OutOfRangeStylesAreIgnored) {
  TGradBtn button;
  button.SetGradientStyle(TGradientStyle(6));
  button.SetTextStyle(TTextStyle(3));
  button.SetJustification(TJustification(3));
  EXPECT_EQ(button.GradientStyle(), gsVertCenter);
  EXPECT_EQ(button.TextStyle(), tsRaised);
  EXPECT_EQ(button.Justification(), jCenter);
}

TEST_F(GradBtnTest, DisplayCaptionDropsMnemonicMarks) {
  struct Case {
    const char16_t* caption;
    const char16_t* shown;
  } cases[] = {{u"&Start", u"Start"},
               {u"Ein&&Aus", u"Ein&Aus"},
               {u"A&B&C", u"ABC"},
               {u"Ende&", u"Ende&"},
               {u"&&", u"&"},
               {u"&", u"&"},
               {u"", u""}};
  for (const Case& c : cases) {
    TGradBtn button;
    button.SetCaption(QString::fromUtf16(c.caption));
    EXPECT_EQ(button.DisplayCaption(), QString::fromUtf16(c.shown))
        << QString::fromUtf16(c.caption).toStdString();
  }
}

// Mouse and key scripts against the events and the up or down state.
class GradBtnInputTest : public GradBtnTest {
protected:
  void SetUp() override {
    log.clear();
    inside = true;
    button = std::make_unique<TGradBtn>();
    button->OnClick = [this](TGradBtn*) { log += "click "; };
    button->OnDblClick = [this](TGradBtn*) { log += "dbl "; };
    button->OnMouseDown = [this](TGradBtn*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
      log += "down ";
    };
    button->OnMouseUp = [this](TGradBtn*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { log += "up "; };
    button->OnMouseEnter = [this](TGradBtn*) { log += "enter "; };
    button->OnMouseLeave = [this](TGradBtn*) { log += "leave "; };
  }

  void Mouse(QEvent::Type type, Qt::MouseButton which, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, button->mapToGlobal(at), which, held, Qt::NoModifier);
    QCoreApplication::sendEvent(button.get(), &event);
  }
  // One step of a script: P press left, R release left, p press right, r release
  // right, D double click (second press), O move out, I move in (both with the
  // left button held), H hover in, L hover out, E Enter key.
  void Play(char step) {
    const QPoint in(10, 10), out(100, 10);
    switch (step) {
    case 'P':
      Mouse(QEvent::MouseButtonPress, Qt::LeftButton, in, Qt::LeftButton);
      break;
    case 'D':
      Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, in, Qt::LeftButton);
      break;
    case 'R':
      Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, inside ? in : out, Qt::NoButton);
      break;
    case 'p':
      Mouse(QEvent::MouseButtonPress, Qt::RightButton, in, Qt::RightButton);
      break;
    case 'r':
      Mouse(QEvent::MouseButtonRelease, Qt::RightButton, in, Qt::NoButton);
      break;
    case 'O':
      inside = false;
      Mouse(QEvent::MouseMove, Qt::NoButton, out, Qt::LeftButton);
      break;
    case 'I':
      inside = true;
      Mouse(QEvent::MouseMove, Qt::NoButton, in, Qt::LeftButton);
      break;
    case 'H': {
      QEnterEvent event(in, in, button->mapToGlobal(in));
      QCoreApplication::sendEvent(button.get(), &event);
      break;
    }
    case 'L': {
      QEvent event(QEvent::Leave);
      QCoreApplication::sendEvent(button.get(), &event);
      break;
    }
    case 'E': {
      QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      QCoreApplication::sendEvent(button.get(), &event);
      break;
    }
    }
  }

  std::unique_ptr<TGradBtn> button;
  std::string log;
  bool inside = true;
};

TEST_F(GradBtnInputTest, Scripts) {
  struct Case {
    const char* what;
    bool latching;
    const char* script;
    const char* events;
    const char* states; // after each step: u up, d down
  } cases[] = {
      {"click", false, "PR", "down click up ", "du"},
      {"let go outside", false, "POR", "down up leave up ", "duu"},
      {"dragged off and back", false, "POIR", "down up leave down enter click up ", "dudu"},
      {"latching toggles", true, "PRPR", "down up down up ", "dduu"},
      {"latching toggles on re-entry", true, "POIR", "down up leave down enter up ", "dduu"},
      {"hovering", false, "HL", "enter leave ", "uu"},
      {"hovering, pressing, letting go outside", false, "HPORL", "enter down up leave up ", "uduuu"},
      {"Enter clicks", false, "E", "click ", "u"},
      {"Enter on a latching button", true, "E", "", "u"},
      {"right press leaves it up", false, "pr", "down up ", "uu"},
      {"right press releases a latched one", true, "PRpr", "down up down up ", "dduu"},
      {"double click", false, "PRDR", "down click up dbl down up ", "dudu"},
      {"Enter, then let go outside", false, "EPOIOR", "click down up leave down enter up leave up ",
       "ududuu"},
  };
  for (const Case& c : cases) {
    SetUp();
    button->SetBisteKnopf(c.latching);
    std::string states;
    for (const char* s = c.script; *s; ++s) {
      Play(*s);
      states += button->Released() ? 'u' : 'd';
    }
    EXPECT_EQ(log, c.events) << c.what;
    EXPECT_EQ(states, c.states) << c.what;
  }
}

TEST_F(GradBtnInputTest, ColoursRunTheOtherWayWhileDown) {
  button->SetBeginColor(kBegin);
  button->SetEndColor(kEnd);
  Play('P');
  EXPECT_EQ(button->BeginColor(), kEnd);
  EXPECT_EQ(button->EndColor(), kBegin);
  Play('R');
  EXPECT_EQ(button->BeginColor(), kBegin);
  button->SetSwapColors(false);
  Play('P');
  EXPECT_EQ(button->BeginColor(), kBegin);
  Play('p'); // another button on a released one changes nothing
  Play('R');
  Play('p');
  EXPECT_EQ(button->BeginColor(), kBegin);
}

// Focus needs an active window.
class GradBtnFocusTest : public GradBtnTest {
protected:
  void SetUp() override {
    window.resize(120, 60);
    button = new TGradBtn(&window);
    button->move(10, 10);
    Plain(*button, gsVertical);
    button->SetEndColor(kBegin); // one colour all over
    window.setFocusPolicy(Qt::StrongFocus);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  QWidget window;
  TGradBtn* button = nullptr;
};

TEST_F(GradBtnFocusTest, ParentFocusMarkAndFocusRectangle) {
  window.setFocus();
  QImage image = Render(*button);
  EXPECT_EQ(image.pixel(3, 3), qRgb(255, 0, 0)); // inside the triangle (3,0) (5,5) (0,3)
  EXPECT_EQ(image.pixel(3, 8), Rgb(kBegin));

  button->SetShowFocus(true);
  button->setFocus();
  image = Render(*button);
  EXPECT_EQ(image.pixel(3, 3), Rgb(kBegin)); // the parent lost the focus
  // The dotted rectangle from (2, 2) to (W-2, H-2) inverts every other pixel of its edge.
  const QRgb inverted = Rgb(kBegin) ^ 0x00FFFFFF;
  for (int x = 2; x < 73; ++x)
    EXPECT_EQ(image.pixel(x, 2), x % 2 == 0 ? inverted : Rgb(kBegin)) << x;
  for (int y = 2; y < 23; ++y)
    EXPECT_EQ(image.pixel(72, y), y % 2 == 0 ? inverted : Rgb(kBegin)) << y;
  EXPECT_EQ(image.pixel(73, 12), Rgb(kBegin));
  button->SetShowFocus(false);
  EXPECT_EQ(Render(*button).pixel(10, 2), Rgb(kBegin));
}

TEST_F(GradBtnFocusTest, MnemonicClicksWhenEnabled) {
  int clicks = 0;
  button->OnClick = [&clicks](TGradBtn*) { ++clicks; };
  button->SetCaption(QStringLiteral("&Go"));
  QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
  EXPECT_EQ(clicks, 1);
  button->setEnabled(false);
  QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
  EXPECT_EQ(clicks, 1);
}

// The six gradients, top to bottom in the order of their numbers.
TEST_F(GradBtnTest, GradientsMatchTheirReference) {
  QWidget sheet;
  sheet.resize(80, 6 * 30);
  for (int style = gsHorizontal; style <= gsHorizCenter; ++style) {
    auto* button = new TGradBtn(&sheet);
    button->setGeometry(0, style * 30, 80, 30);
    button->SetBtnHiliteClr(clWhite);
    button->SetBtnShadowClr(clBlack);
    button->SetBeginColor(kBegin);
    button->SetEndColor(kEnd);
    button->SetGradientStyle(TGradientStyle(style));
  }
  ExpectMatchesReference(sheet.grab().toImage(), "gradients.png");
}

} // namespace
