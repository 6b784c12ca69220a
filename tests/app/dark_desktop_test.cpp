// The program on a dark desktop and on the default light one: every value,
// caption and symbol it draws stands out from what lies under it, measured from
// the pixels; on the light desktop each looks as it always did.
#include "controls/ctlspeedbtn.h"
#include "controls/ctlspinedit.h"
#include "dark_palette.h"
#include "frontpanel/fp_decorations.h"
#include "frontpanel/fp_numdisplay.h"
#include "frontpanel/fp_schalter.h"
#include "frontpanel/fp_schaltuhr.h"
#include "frontpanel/fp_stoppuhr.h"
#include "frontpanel/fp_wecker.h"
#include "frontpanel/frontplatte.h"
#include "frontpanel/schaltuhr_dlg.h"
#include "frontpanel/stoppuhr_dlg.h"
#include "frontpanel/wecker_dlg.h"
#include "instruments/fp_graf.h"
#include "instruments/inst_glyphs.h"
#include "platform/wallclock.h"
#include "window_fixture.h"

#include "controls/gradbtn.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace {

// What a widget shows with the text or symbol and without it, and where to
// look.
struct Drawn {
  QImage With, Without;
  QRect Area;
};

QImage Render(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  widget.render(&image);
  return image;
}

QIcon BlankIcon() {
  QPixmap blank(16, 16);
  blank.fill(Qt::transparent);
  return QIcon(blank);
}

// A button as it lies on its window, with its icon and with a blank one.
Drawn ButtonGlyph(QWidget& window, QWidget& button, const QIcon& icon,
                  const std::function<void(QIcon)>& set) {
  const QRect area(button.mapTo(&window, QPoint()), button.size());
  const auto grab = [&window, &area] {
    return window.grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  Drawn drawn{grab(), {}, QRect(QPoint(), area.size())};
  set(BlankIcon());
  drawn.Without = grab();
  set(icon);
  return drawn;
}

// What happens between making an element and drawing it: nothing, or the
// desktop turning dark.
using Meanwhile = std::function<void()>;

// A clock element with its text and with the text in the face's colour.
template <class Clock> Drawn ClockText(int width, int height, const Meanwhile& meanwhile) {
  Clock clock;
  clock.resize(width, height);
  meanwhile();
  Drawn drawn{Render(clock), {}, clock.rect().adjusted(2, 2, -2, -2)};
  clock.ZeichenFarbe = clock.BKFarbe;
  if constexpr (std::is_same_v<Clock, TSchaltUhr>) clock.AlarmFarbe = clock.BKFarbe;
  drawn.Without = Render(clock);
  return drawn;
}

// A clock dialog's preview with the texts of `labels` and without them.
Drawn Preview(QDialog& dialog, std::initializer_list<QLabel*> labels, const Meanwhile& meanwhile) {
  // Laid out as shown, without a window; the preview at the size of its text,
  // whatever room the dialog gives it.
  auto* preview = dialog.findChild<QWidget*>(QStringLiteral("S_Vorschau"));
  dialog.ensurePolished();
  preview->setFixedSize(preview->sizeHint());
  dialog.setAttribute(Qt::WA_DontShowOnScreen);
  dialog.show();
  meanwhile();
  Drawn drawn{Render(*preview), {}, preview->rect()};
  for (QLabel* label : labels)
    label->clear();
  drawn.Without = Render(*preview);
  return drawn;
}

// The button of a tool bar that shows the tools which don't fit.
Drawn MoreButtonGlyph(QWidget& window, QToolBar& bar) {
  auto* more = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  EXPECT_TRUE(more && more->isVisible()) << qPrintable(bar.objectName());
  if (!more) return {};
  return ButtonGlyph(window, *more, more->icon(), [more](const QIcon& icon) { more->setIcon(icon); });
}

// One moment for every clock, so that each shows the same text on every run.
class FixedWallClock final : public TWallClock {
public:
  TLocalTime Now() override { return {2026, 12, 9, 4, 14, 35, 7, 0}; }
};

const char* const ToolModes[] = {"StandardBtn", "LineBtn", "ZoomBtn"};

class DarkDesktop : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetWallClock(&clock_);
  }
  void TearDown() override {
    SetWallClock(nullptr);
    WindowTest::TearDown();
  }

  struct Case {
    const char* Name;
    bool Symbol; // 3:1 is enough, text needs 4.5:1
    std::function<Drawn(const Meanwhile&)> Draw;
  };

  // Each element is made anew under the palette in force, as on a desktop that
  // starts dark, and drawn after `meanwhile`.
  std::vector<Case> Cases() {
    std::vector<Case> cases = {
        {"numeric display", false,
         [](const Meanwhile& meanwhile) {
           TNumDisplay display;
           display.SetNDValue(12.5);
           meanwhile();
           Drawn drawn{Render(display), {}, display.rect().adjusted(3, 3, -3, -3)};
           display.SetNDEingeschaltet(false);
           drawn.Without = Render(display);
           return drawn;
         }},
        {"panel label", false,
         [](const Meanwhile& meanwhile) {
           TBeschriftung label;
           label.resize(100, 20);
           label.Text = QStringLiteral("Neuer Text");
           meanwhile();
           Drawn drawn{Render(label), {}, label.rect()};
           label.Text.clear();
           drawn.Without = Render(label);
           return drawn;
         }},
        {"switch caption", false,
         [](const Meanwhile& meanwhile) {
           TSchalter button;
           button.SetRepresentation(1);
           button.resize(80, 30);
           button.SetButtonFont(button.ButtonFont()); // as a stored switch applies its font
           button.Button().SetCaption(QStringLiteral("Start"));
           meanwhile();
           Drawn drawn{Render(button), {}, button.rect().adjusted(2, 2, -2, -2)};
           button.Button().SetCaption({});
           drawn.Without = Render(button);
           return drawn;
         }},
        {"spin button arrows", true,
         [](const Meanwhile& meanwhile) {
           TCtlSpinButton spin;
           spin.resize(17, 17);
           meanwhile();
           // The up arrow's box, which the bevel and the diagonal pass by:
           // under it lies the face.
           QImage face(spin.size(), QImage::Format_ARGB32);
           face.fill(ToQColor(clBtnFace));
           return Drawn{Render(spin), face, QRect(2, 3, 5, 3)};
         }},
        {"scope's trigger edge", true,
         [](const Meanwhile& meanwhile) {
           QWidget panel;
           panel.resize(30, 30);
           QPushButton* button = MakeToolButton(&panel, "TriggerBtn", TInstrumentGlyph::RisingEdge, {});
           meanwhile();
           return ButtonGlyph(panel, *button, button->icon(),
                              [button](const QIcon& icon) { button->setIcon(icon); });
         }},
    };
    for (const char* hint : {"Zoom +", "Zoom -", "Y-Achse-Dialog", "Zoom alles"})
      cases.push_back({hint, true, [hint](const Meanwhile& meanwhile) {
                         TFPGraf recorder;
                         recorder.resize(300, 200);
                         meanwhile();
                         for (QToolButton* button : recorder.findChildren<QToolButton*>())
                           if (button->toolTip() == QLatin1String(hint))
                             return ButtonGlyph(recorder, *button, button->icon(),
                                                [button](const QIcon& icon) { button->setIcon(icon); });
                         ADD_FAILURE() << "no button " << hint;
                         return Drawn{};
                       }});
    cases.push_back({"recorder's bar toggle", true, [](const Meanwhile& meanwhile) {
                       TFPGraf recorder;
                       recorder.resize(300, 200);
                       recorder.show(); // else each picture lays it out anew,
                                        // which sets the toggle's glyph
                       meanwhile();
                       // The one button not on the bar.
                       auto* toggle = recorder.findChild<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
                       return ButtonGlyph(recorder, *toggle, toggle->icon(),
                                          [toggle](const QIcon& icon) { toggle->setIcon(icon); });
                     }});
    // Black artwork, and the dark blue of the save disk, made for a light face.
    for (const char* action : {"Ausschneiden1", "ToolButton15", "Raster", "Speichern1"})
      cases.push_back({action, true, [this, action](const Meanwhile& meanwhile) {
                         meanwhile();
                         return ToolbarGlyph(action);
                       }});
    // The clocks' black on the face that follows the desktop, and the alarm
    // line's dark red.
    cases.push_back({"week switching clock", false, [](const Meanwhile& meanwhile) {
                       return ClockText<TWochenSchaltuhr>(120, 40, meanwhile);
                     }});
    cases.push_back({"stopwatch", false,
                     [](const Meanwhile& meanwhile) { return ClockText<TStopUhr>(80, 20, meanwhile); }});
    cases.push_back({"alarm clock", false,
                     [](const Meanwhile& meanwhile) { return ClockText<TSchaltUhr>(120, 40, meanwhile); }});
    cases.push_back({"alarm clock's alarm line", false, [](const Meanwhile& meanwhile) {
                       TSchaltUhr clock;
                       clock.resize(120, 40);
                       meanwhile();
                       Drawn drawn{Render(clock), {}, clock.rect().adjusted(2, 2, -2, -2)};
                       clock.AlarmFarbe = clock.BKFarbe;
                       drawn.Without = Render(clock);
                       return drawn;
                     }});
    // The same in the clocks' dialogs, whose previews show the face.
    cases.push_back({"week switching clock's preview", false, [](const Meanwhile& meanwhile) {
                       TZeitschaltuhrDlg dialog(true, false);
                       dialog.Load(TWochenSchaltuhr());
                       return Preview(dialog, {dialog.L_Vorschau, dialog.L_Vorschau2}, meanwhile);
                     }});
    cases.push_back({"daily switching clock's preview", false, [](const Meanwhile& meanwhile) {
                       TZeitschaltuhrDlg dialog(false, false);
                       dialog.Load(TTagesSchaltuhr());
                       return Preview(dialog, {dialog.L_Vorschau, dialog.L_Vorschau2}, meanwhile);
                     }});
    cases.push_back({"stopwatch's preview", false, [](const Meanwhile& meanwhile) {
                       TStoppuhrDlg dialog(false);
                       dialog.Load(TStopUhr());
                       return Preview(dialog, {dialog.findChild<QLabel*>(QStringLiteral("S_Vorschau"))},
                                      meanwhile);
                     }});
    cases.push_back({"alarm clock's preview", false, [](const Meanwhile& meanwhile) {
                       TWeckerDlg dialog(false);
                       dialog.Load(TSchaltUhr());
                       return Preview(dialog, {dialog.L_Zeit}, meanwhile);
                     }});
    cases.push_back({"alarm clock's preview alarm line", false, [](const Meanwhile& meanwhile) {
                       TWeckerDlg dialog(false);
                       dialog.Load(TSchaltUhr());
                       return Preview(dialog, {dialog.L_Alarm}, meanwhile);
                     }});
    // The recorder's start and stop, inside their outline.
    for (const auto& [hint, fill] :
         {std::pair{"Start", QRect(9, 10, 3, 3)}, std::pair{"Stop", QRect(9, 9, 4, 4)}})
      cases.push_back({hint, true, [hint, fill](const Meanwhile& meanwhile) {
                         TFPGraf recorder;
                         recorder.resize(300, 200);
                         meanwhile();
                         for (QToolButton* button : recorder.findChildren<QToolButton*>())
                           if (button->toolTip() == QLatin1String(hint)) {
                             Drawn drawn =
                                 ButtonGlyph(recorder, *button, button->icon(),
                                             [button](const QIcon& icon) { button->setIcon(icon); });
                             drawn.Area = fill;
                             return drawn;
                           }
                         ADD_FAILURE() << "no button " << hint;
                         return Drawn{};
                       }});
    // The front panel's "more tools" button, where its status bar runs out of
    // room.
    cases.push_back({"panel tool bar's more button", true, [](const Meanwhile& meanwhile) {
                       TFrontplatte* panel = TFrontplatte::Instance();
                       EXPECT_NE(panel, nullptr);
                       if (!panel) return Drawn{};
                       panel->show();
                       panel->resize(260, 200);
                       QCoreApplication::processEvents();
                       meanwhile();
                       return MoreButtonGlyph(*panel,
                                              *panel->findChild<QToolBar*>(QStringLiteral("Statusbar")));
                     }});
    // The main window's: of the edit tool bar and of the run panel.
    for (const auto& [name, bar] : {std::pair{"edit tool bar's more button", "ToolBar1"},
                                    std::pair{"run panel's more button", "RunPanel"}})
      cases.push_back({name, true, [this, bar](const Meanwhile& meanwhile) {
                         const QSize size = window->size();
                         window->resize(200, size.height());
                         QCoreApplication::processEvents();
                         meanwhile();
                         const Drawn drawn =
                             MoreButtonGlyph(*window, *window->findChild<QToolBar*>(QLatin1String(bar)));
                         window->resize(size);
                         return drawn;
                       }});
    // The edit tool bar docked at the window's side, which turns its arrows.
    cases.push_back({"edit tool bar's more button at the side", true, [this](const Meanwhile& meanwhile) {
                       auto* bar = window->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
                       const QSize size = window->size();
                       window->addToolBar(Qt::LeftToolBarArea, bar);
                       window->resize(size.width(), 200);
                       QCoreApplication::processEvents();
                       meanwhile();
                       const Drawn drawn = MoreButtonGlyph(*window, *bar);
                       window->insertToolBar(window->findChild<QToolBar*>(QStringLiteral("RunPanel")), bar);
                       window->resize(size);
                       return drawn;
                     }});
    // The run panel's buttons: the wire tool's blue lines, the level display's
    // toggle, and the tool that is checked during a run, on its checkered face.
    for (const char* name : {"LineBtn", "SB_HILO"})
      cases.push_back({name, true, [this, name](const Meanwhile& meanwhile) {
                         QCoreApplication::processEvents(); // the run panel lays its buttons out
                         meanwhile();
                         return RunPanelGlyph(name);
                       }});
    cases.push_back({"StandardBtn during a run", true, [this](const Meanwhile& meanwhile) {
                       window->findChild<QAction*>(QStringLiteral("StandardBtn"))->setChecked(true);
                       const DuringARun run(*window);
                       meanwhile();
                       return RunPanelGlyph("StandardBtn");
                     }});
    return cases;
  }

  Drawn RunPanelGlyph(const char* name) {
    auto* action = window->findChild<QAction*>(QLatin1String(name));
    auto* button = window->findChild<TCtlSpeedButton*>(QLatin1String(name));
    EXPECT_TRUE(action && button) << name;
    if (!action || !button) return {};
    return ButtonGlyph(*window, *button, action->icon(),
                       [action](const QIcon& icon) { action->setIcon(icon); });
  }

  // The tool-mode actions as a run leaves them: disabled, the tool of before
  // still checked.
  class DuringARun {
  public:
    explicit DuringARun(TForm1& window) {
      for (const char* name : ToolModes)
        actions_.push_back(window.findChild<QAction*>(QLatin1String(name)));
      for (QAction* action : actions_)
        action->setEnabled(false);
      QCoreApplication::processEvents();
    }
    ~DuringARun() {
      for (QAction* action : actions_)
        action->setEnabled(true);
    }
    DuringARun(const DuringARun&) = delete;
    DuringARun& operator=(const DuringARun&) = delete;

  private:
    std::vector<QAction*> actions_;
  };

  Drawn ToolbarGlyph(const char* name) {
    auto* bar = window->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    auto* action = window->findChild<QAction*>(QLatin1String(name));
    EXPECT_TRUE(bar && action) << name;
    if (!bar || !action) return {};
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    return ButtonGlyph(*window, *button, button->icon(),
                       [action](const QIcon& icon) { action->setIcon(icon); });
  }

private:
  FixedWallClock clock_;
};

TEST_F(DarkDesktop, EveryValueCaptionAndSymbolReadsOnADarkPalette) {
  const PaletteScope dark(DarkPalette());
  Start();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const Drawn drawn = c.Draw([] {});
    const Ink ink = StrongestInk(drawn.With, drawn.Without, drawn.Area);
    EXPECT_GE(ink.Contrast, c.Symbol ? 3.0 : 4.5) << qPrintable(ink.Color.name());
  }
}

// Each as drawn before dark desktops were thought of.
TEST_F(DarkDesktop, TheLightPaletteLooksAsBefore) {
  Start();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const QString path =
        SourcePath(QStringLiteral("tests/app/renders/light/%1.png").arg(QLatin1String(c.Name)));
    const QImage expected(path);
    ASSERT_FALSE(expected.isNull()) << path.toStdString();
    EXPECT_EQ(c.Draw([] {}).With, expected.convertToFormat(QImage::Format_ARGB32));
  }
}

// What was made on the light desktop reads once the desktop turns dark, as on
// a desktop that switches its scheme at nightfall.
TEST_F(DarkDesktop, EveryValueCaptionAndSymbolFollowsTheDesktopOfTheMoment) {
  Start();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Name);
    std::optional<PaletteScope> dark;
    const Drawn drawn = c.Draw([&dark] {
      dark.emplace(DarkPalette());
      QCoreApplication::processEvents();
    });
    const Ink ink = StrongestInk(drawn.With, drawn.Without, drawn.Area);
    EXPECT_GE(ink.Contrast, c.Symbol ? 3.0 : 4.5) << qPrintable(ink.Color.name());
    // As if made on the dark desktop.
    EXPECT_EQ(drawn.With, c.Draw([] {}).With);
  }
}

// A disabled tool button shows its glyph fainter, on either palette.
TEST_F(DarkDesktop, EnabledAndDisabledToolButtonsDiffer) {
  for (const QPalette& palette : {DarkPalette(), QApplication::palette()}) {
    const PaletteScope scope(palette);
    Start();
    auto* cut = window->findChild<QAction*>(QStringLiteral("Ausschneiden1"));
    ASSERT_NE(cut, nullptr);
    cut->setEnabled(true);
    const Drawn enabled = ToolbarGlyph("Ausschneiden1");
    cut->setEnabled(false);
    const Drawn disabled = ToolbarGlyph("Ausschneiden1");
    const double on = StrongestInk(enabled.With, enabled.Without, enabled.Area).Contrast;
    const double off = StrongestInk(disabled.With, disabled.Without, disabled.Area).Contrast;
    EXPECT_GE(on, 3.0);
    EXPECT_GE(on / off, 2.0) << on << " against " << off;
  }
}

} // namespace

// The share of pixels in which two pictures differ by `ratio` or more.
double ShareApart(const QImage& a, const QImage& b, double ratio) {
  int apart = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (ContrastRatio(a.pixelColor(x, y), b.pixelColor(x, y)) >= ratio) ++apart;
  return double(apart) / (a.width() * a.height());
}

// During a run the tool-mode buttons are disabled: each still shows its glyph,
// fainter, and the tool that is checked stands out from the others as a whole
// face, not by an edge; on the light desktop they look as they always did.
TEST_F(DarkDesktop, DuringARunTheToolModeButtonsShowTheirGlyphsAndTheCheckedTool) {
  for (const bool dark : {true, false}) {
    const PaletteScope scope(dark ? DarkPalette() : QApplication::palette());
    Start();
    auto* standard = window->findChild<QAction*>(QStringLiteral("StandardBtn"));
    auto* line = window->findChild<QAction*>(QStringLiteral("LineBtn"));
    ASSERT_TRUE(standard && line);
    standard->setChecked(true);
    const DuringARun run(*window);
    for (const char* name : ToolModes) {
      SCOPED_TRACE(testing::Message() << name << (dark ? " on the dark palette" : " on the light one"));
      auto* action = window->findChild<QAction*>(QLatin1String(name));
      auto* button = window->findChild<TCtlSpeedButton*>(QLatin1String(name));
      ASSERT_TRUE(action && button);
      const Drawn drawn = ButtonGlyph(*window, *button, action->icon(),
                                      [action](const QIcon& icon) { action->setIcon(icon); });
      if (dark) {
        EXPECT_GE(StrongestInk(drawn.With, drawn.Without, drawn.Area).Contrast, 2.0);
      } else {
        const QString path = SourcePath(
            QStringLiteral("tests/app/renders/light/%1 during a run.png").arg(QLatin1String(name)));
        EXPECT_EQ(drawn.With, QImage(path).convertToFormat(QImage::Format_ARGB32)) << path.toStdString();
      }
    }
    auto* button = window->findChild<TCtlSpeedButton*>(QStringLiteral("StandardBtn"));
    const QRect area(button->mapTo(window.get(), QPoint()), button->size());
    const QImage checked = window->grab(area).toImage();
    line->setChecked(true);
    const QImage unchecked = window->grab(area).toImage();
    if (dark) {
      EXPECT_GE(ShareApart(checked, unchecked, 3.0), 0.25);
    }
  }
}
