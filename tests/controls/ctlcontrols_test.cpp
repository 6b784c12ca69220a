// The control bases and labels: auto size and wrapping, the link label's click
// and jump, accelerators, image-list links, bounds notifications, the flat
// border, bevel panels and deferred focus events.
#include "controls/ctlcontrols.h"
#include "test_support.h"

#include "controls/ctlbrowse.h"
#include "controls/ctlspeedbtn.h"
#include "controls/gradbtn.h"
#include "controls/iagaloled.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Forms store these by their numbers.
static_assert(jmInternet == 0 && jmApplication == 1 && jmNone == 2 && jmCustom == 3);
static_assert(loPathEllipsis == 0 && loEndEllipsis == 1 && loEditControl == 2);

// TearDown removes the shell-open handler, because the handlers set in the tests capture their
// locals by reference and must not be called after the test ends.
class ControlsTest : public ApplicationTest {
protected:
  void TearDown() override { SetCtlShellOpenHandler(nullptr); }

  static QImage Render(QWidget& widget) {
    // The grab is converted to RGB32 so pixel values compare directly against qRgb and palette
    // colours.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(ControlsTest, AutoSizedLabelGrowsWithItsCaptionAndWrapsWhenMultiLine) {
  TCtlSimpleLabel label;
  label.SetCaption(QStringLiteral("Kurz"));
  const QSize small = label.size();
  label.SetCaption(QStringLiteral("Ein deutlich längerer Text"));
  EXPECT_GT(label.width(), small.width());
  // A single-line caption grows only in width.
  EXPECT_EQ(label.height(), small.height());

  label.SetAutoSize(false);
  label.resize(60, 20);
  label.SetMultiLine(true);
  // Auto size is turned on again only after the fixed width and multi-line are set, so the label
  // wraps within 60 pixels and grows downwards.
  label.SetAutoSize(true);
  EXPECT_LE(label.width(), 60) << "a wrapping label fits its longest line";
  // Two lines minus a four-pixel allowance, since the line spacing need not be exactly twice the
  // single-line height.
  EXPECT_GE(label.height(), 2 * small.height() - 4) << "and grows downwards";

  label.SetAutoSize(false);
  const QSize fixed = label.size();
  label.SetCaption(QStringLiteral("x"));
  EXPECT_EQ(label.size(), fixed);
}

// Inside a layout every control keeps the size it is made with (an edit 21 high).
TEST_F(ControlsTest, ControlsKeepTheirSizeInALayout) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* label = new TCtlSimpleLabel;
  label->SetCaption(QStringLiteral("Makros"));
  // The label's own auto-size height becomes the height it must keep in the layout.
  const int labelHeight = label->height();
  ASSERT_GT(labelHeight, 0);
  const std::pair<QWidget*, int> controls[] = {
      {new TCtlBrowseEdit, 21},  {new TCtlFileOpenEdit, 21}, {new TCtlFileSaveEdit, 21},
      {new TCtlSpeedButton, 22}, {new TGradBtn, 25},         {new TIAgaloLED, 14},
      {label, labelHeight},      {new TCtlCustomPanel, 40},
  };
  for (auto [control, height] : controls)
    layout->addWidget(control);
  layout->addStretch();
  form.resize(300, 400);
  form.show();
  // The layout runs only once events are processed, so the heights are checked after this call.
  QApplication::processEvents();
  for (auto [control, height] : controls)
    EXPECT_EQ(control->height(), height) << typeid(*control).name();

  // A speed button with an arrow part asks for the room of that part too.
  TCtlSpeedButton button;
  button.SetDropDownCombo(true);
  // The width is the plain 23 plus the arrow part the button reports.
  EXPECT_EQ(button.sizeHint(), QSize(23 + button.DropdownComboWidth(), 22));
}

TEST_F(ControlsTest, LabelWithoutJumpOnlyClicks) {
  std::vector<QString> opened;
  SetCtlShellOpenHandler([&](const QString& target) {
    opened.push_back(target);
    return true;
  });
  TCtlSimpleLabel label;
  // The caption looks like a web address, but with no jump mode set a click must only raise
  // OnClick.
  label.SetCaption(QStringLiteral("www.example.org"));
  int clicks = 0;
  label.OnClick = [&clicks](QWidget*) { ++clicks; };
  QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(opened.empty());
  QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(2, 2));
  // The press happens inside the label and the release outside it, which must not count as a
  // click.
  QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(label.width() + 5, 2));
  EXPECT_EQ(clicks, 1) << "released outside: no click";
}

TEST_F(ControlsTest, JumpOpensItsTargetThroughTheDesktop) {
  struct Case {
    TCtlJumpModes mode;
    const char* jump;
    const char* caption;
    const char* opened;
  } cases[] = {
      {jmInternet, "", "info@example.org", "mailto:info@example.org"},
      {jmInternet, "", "www.example.org", "www.example.org"},
      {jmInternet, "https://example.org/a", "Seite", "https://example.org/a"},
      {jmApplication, "", "a@b", "a@b"},
  };
  for (const Case& c : cases) {
    QString opened;
    // A fresh handler per case writes into this iteration's opened string.
    SetCtlShellOpenHandler([&](const QString& target) {
      opened = target;
      return true;
    });
    TCtlSimpleLabel label;
    label.SetCaption(QLatin1String(c.caption));
    label.SetJump(QLatin1String(c.jump));
    label.SetJumpMode(c.mode);
    EXPECT_EQ(label.FontColor(), clBlue);
    EXPECT_TRUE(label.font().underline());
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(2, 2));
    // While pressed the link shows purple, and it returns to blue on release.
    EXPECT_EQ(label.FontColor(), clPurple);
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(label.FontColor(), clBlue);
    EXPECT_EQ(opened, QLatin1String(c.opened));
    EXPECT_EQ(label.Clicks(), 1);
  }
}

TEST_F(ControlsTest, FailedJumpTurnsTheLinkOff) {
  // The open fails, so the label must turn its link off: jump mode jmNone, disabled, black and not
  // underlined.
  SetCtlShellOpenHandler([](const QString&) { return false; });
  TCtlSimpleLabel label;
  label.SetCaption(QStringLiteral("www.example.org"));
  label.SetJumpMode(jmInternet);
  QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(label.JumpMode(), jmNone);
  EXPECT_FALSE(label.isEnabled());
  EXPECT_FALSE(label.font().underline());
  EXPECT_EQ(label.FontColor(), clBlack);
}

TEST_F(ControlsTest, LabelAcceleratorFocusesItsControl) {
  QWidget window;
  auto* label = new TCtlSimpleLabel(&window);
  auto* edit = new QLineEdit(&window);
  auto* other = new QLineEdit(&window);
  edit->move(0, 30);
  other->move(0, 60);
  label->SetCaption(QStringLiteral("&Name"));
  label->SetFocusControl(edit);
  window.show();
  window.activateWindow();
  // The window must be active for the Alt key to reach the label's accelerator.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  other->setFocus();
  // Alt+N matches the ampersand in the caption and moves focus from the other edit to the label's
  // focus control.
  QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(edit->hasFocus());
}

TEST_F(ControlsTest, LabelPaintsItsTextUnlessTransparentOverItsColour) {
  QWidget parent;
  parent.setAutoFillBackground(true);
  QPalette palette = parent.palette();
  palette.setColor(QPalette::Window, QColor(0, 128, 0));
  parent.setPalette(palette);
  auto* label = new TCtlSimpleLabel(&parent);
  label->SetCaption(QStringLiteral("IIII"));
  label->SetFontColor(clRed);
  parent.resize(label->size());
  // Text is smoothed: count the pixels that are mostly red.
  auto count = [](const QImage& image, auto match) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        n += match(image.pixel(x, y));
    return n;
  };
  auto red = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; };
  auto green = [](QRgb c) { return c == qRgb(0, 128, 0); };
  auto yellow = [](QRgb c) { return c == qRgb(255, 255, 0); };
  const QImage seeThrough = Render(parent);
  EXPECT_GT(count(seeThrough, red), 0);
  // A label is transparent unless set otherwise, so the parent's green shows around the text.
  EXPECT_GT(count(seeThrough, green), 0) << "the parent shows through";
  label->SetTransparent(false);
  label->SetColor(clYellow);
  const QImage opaque = Render(parent);
  EXPECT_GT(count(opaque, red), 0);
  // Once opaque and yellow, the label covers the whole parent, since the parent was resized to the
  // label's size.
  EXPECT_EQ(count(opaque, green), 0);
  EXPECT_GT(count(opaque, yellow), 0);
}

// Counts the ImageChange calls so the tests can see when the image-list link triggers a refresh.
// Paint does nothing because only the link is under test.
class ImageControl final : public TCtlBaseGraphicControl {
public:
  int refreshes = 0;

protected:
  void Paint(TCanvas&) override {}
  void ImageChange() override { ++refreshes; }
};

TEST_F(ControlsTest, ImageListLinkRefreshesAndForgetsARemovedList) {
  ImageControl control;
  control.SetImageIndex(2);
  EXPECT_EQ(control.refreshes, 0) << "no list, nothing to refresh";
  auto list = std::make_unique<TCtlCustomImageList>();
  control.SetImageList(list.get());
  EXPECT_EQ(control.refreshes, 1);
  control.SetImageIndex(-1);
  // A negative image or list index is ignored, and setting the same image index again triggers no
  // refresh.
  control.SetListIndex(-4);
  control.SetImageIndex(2);
  EXPECT_EQ(control.refreshes, 1) << "negative and unchanged indices are ignored";
  control.SetListIndex(1);
  EXPECT_EQ(control.refreshes, 2);
  // The list's Change reaches the control through its change link.
  list->Change();
  EXPECT_EQ(control.refreshes, 3);
  list.reset();
  // Destroying the list clears the control's pointer, so the control never holds a dangling list.
  EXPECT_EQ(control.ImageList(), nullptr);
}

TEST_F(ControlsTest, BoundsChangeReportsWhatMoved) {
  QWidget parent;
  auto* control = new ImageControl;
  control->setParent(&parent);
  parent.show();
  std::vector<int> flags;
  control->OnBoundsChanged = [&flags](QWidget*, uint8_t f) { flags.push_back(f); };
  control->move(5, 0);
  control->resize(50, 40);
  control->setGeometry(1, 1, 20, 20);
  control->setGeometry(1, 1, 20, 20);
  // A move alone reports 2, a resize alone 1, both at once 3, and a setGeometry that changes
  // nothing reports no flag.
  EXPECT_EQ(flags, (std::vector<int>{2, 1, 3}));
}

class Panel final : public TCtlCustomBevelPanel {
public:
  using TCtlCustomBevelPanel::TCtlCustomBevelPanel;
};

TEST_F(ControlsTest, BevelPanelKeepsChildrenInsideItsBevel) {
  Panel panel;
  panel.resize(60, 40);
  panel.Bevel().SetStyleOuter(bvRaised);
  panel.Bevel().SetStyleInner(bvFrameLowered);
  panel.Bevel().SetWidthInner(2);
  panel.Bevel().SetBorderWidth(1);
  // The margins cover the outer bevel, the inner frame and the border, so children placed by a
  // layout stay inside the bevel.
  EXPECT_EQ(panel.contentsMargins(), QMargins(5, 5, 5, 5));
  const QImage image = Render(panel);
  EXPECT_EQ(image.pixel(30, 20), ToQColor(clBtnFace).rgb());
  EXPECT_NE(image.pixel(0, 20), ToQColor(clBtnFace).rgb()) << "the bevel is drawn";
}

TEST_F(ControlsTest, FlatControlShowsItsBorderOnlyWhileHot) {
  Panel panel;
  panel.resize(40, 30);
  panel.Bevel().SetMode(bmWindows);
  panel.SetFlat(true);
  const QRgb face = ToQColor(clBtnFace).rgb();
  const QImage idle = Render(panel);
  // While idle the flat panel draws no border, so both edge pixels show the face colour.
  EXPECT_EQ(idle.pixel(0, 15), face);
  EXPECT_EQ(idle.pixel(1, 15), face);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&panel, &enter);
  EXPECT_TRUE(panel.MouseOver());
  // An enter event makes the panel hot, and its edge is drawn in the shadow colour until the leave
  // event.
  EXPECT_EQ(Render(panel).pixel(0, 15), ToQColor(clBtnShadow).rgb());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&panel, &leave);
  EXPECT_EQ(Render(panel).pixel(0, 15), face);
}

TEST_F(ControlsTest, FocusEventsFollowTheFocusChange) {
  QWidget window;
  auto* panel = new Panel(&window);
  panel->setFocusPolicy(Qt::StrongFocus);
  auto* other = new QLineEdit(&window);
  other->move(0, 50);
  std::vector<QString> seen;
  panel->OnAfterEnter = [&](QWidget*) { seen.push_back(QStringLiteral("enter")); };
  // The handler records whether focus had already moved to the other edit when OnAfterExit ran.
  panel->OnAfterExit = [&](QWidget* sender) {
    seen.push_back(QApplication::focusWidget() == other && sender == panel ? QStringLiteral("exit after")
                                                                           : QStringLiteral("exit early"));
  };
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  panel->setFocus();
  // The enter event is deferred, so nothing is recorded inside setFocus itself; it arrives only
  // once events are processed.
  EXPECT_TRUE(seen.empty()) << "not inside the focus change";
  QCoreApplication::processEvents();
  other->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("enter"), QStringLiteral("exit after")}));
}

} // namespace
