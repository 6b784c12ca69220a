// The program on a dark desktop and on the default light one: every value,
// caption and symbol it draws stands out from what lies under it, measured from
// the pixels; on the light desktop each looks as it always did.
#include "controls/ctlspeedbtn.h"
#include "controls/ctlspinedit.h"
#include "dark_palette.h"
#include "frontpanel/fp_decorations.h"
#include "frontpanel/fp_numdisplay.h"
#include "frontpanel/fp_schalter.h"
#include "instruments/fp_graf.h"
#include "instruments/inst_glyphs.h"
#include "window_fixture.h"

#include "controls/gradbtn.h"

#include <QAction>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace {

// What a widget shows with the text or symbol and without it, and where to look.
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

class DarkDesktop : public WindowTest {
protected:
  struct Case {
    const char* Name;
    bool Symbol; // 3:1 is enough, text needs 4.5:1
    std::function<Drawn()> Draw;
  };

  // Each element is made anew under the palette in force, as on a desktop that starts dark.
  std::vector<Case> Cases() {
    std::vector<Case> cases = {
        {"numeric display", false,
         [] {
           TNumDisplay display;
           display.SetNDValue(12.5);
           Drawn drawn{Render(display), {}, display.rect().adjusted(3, 3, -3, -3)};
           display.SetNDEingeschaltet(false);
           drawn.Without = Render(display);
           return drawn;
         }},
        {"panel label", false,
         [] {
           TBeschriftung label;
           label.resize(100, 20);
           label.Text = QStringLiteral("Neuer Text");
           Drawn drawn{Render(label), {}, label.rect()};
           label.Text.clear();
           drawn.Without = Render(label);
           return drawn;
         }},
        {"switch caption", false,
         [] {
           TSchalter button;
           button.SetRepresentation(1);
           button.resize(80, 30);
           button.SetButtonFont(button.ButtonFont()); // as a stored switch applies its font
           button.Button().SetCaption(QStringLiteral("Start"));
           Drawn drawn{Render(button), {}, button.rect().adjusted(2, 2, -2, -2)};
           button.Button().SetCaption({});
           drawn.Without = Render(button);
           return drawn;
         }},
        {"spin button arrows", true,
         [] {
           TCtlSpinButton spin;
           spin.resize(17, 17);
           // The up arrow's box, which the bevel and the diagonal pass by: under it lies the face.
           QImage face(spin.size(), QImage::Format_ARGB32);
           face.fill(ToQColor(clBtnFace));
           return Drawn{Render(spin), face, QRect(2, 3, 5, 3)};
         }},
        {"scope's trigger edge", true,
         [] {
           QWidget panel;
           panel.resize(30, 30);
           QPushButton* button = MakeToolButton(&panel, "TriggerBtn", TInstrumentGlyph::RisingEdge, {});
           return ButtonGlyph(panel, *button, button->icon(),
                              [button](const QIcon& icon) { button->setIcon(icon); });
         }},
    };
    for (const char* hint : {"Zoom +", "Zoom -", "Y-Achse-Dialog", "Zoom alles"})
      cases.push_back({hint, true, [hint] {
                         TFPGraf recorder;
                         recorder.resize(300, 200);
                         for (QToolButton* button : recorder.findChildren<QToolButton*>())
                           if (button->toolTip() == QLatin1String(hint))
                             return ButtonGlyph(recorder, *button, button->icon(),
                                                [button](const QIcon& icon) { button->setIcon(icon); });
                         ADD_FAILURE() << "no button " << hint;
                         return Drawn{};
                       }});
    cases.push_back({"recorder's bar toggle", true, [] {
                       TFPGraf recorder;
                       recorder.resize(300, 200);
                       recorder.show(); // else each picture lays it out anew, which sets the toggle's glyph
                       // The one button not on the bar.
                       auto* toggle = recorder.findChild<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
                       return ButtonGlyph(recorder, *toggle, toggle->icon(),
                                          [toggle](const QIcon& icon) { toggle->setIcon(icon); });
                     }});
    // Black artwork, and the dark blue of the save disk, made for a light face.
    for (const char* action : {"Ausschneiden1", "ToolButton15", "Raster", "Speichern1"})
      cases.push_back({action, true, [this, action] { return ToolbarGlyph(action); }});
    // The run panel's wire tool: blue lines only.
    cases.push_back({"LineBtn", true, [this] {
                       auto* action = window->findChild<QAction*>(QStringLiteral("LineBtn"));
                       auto* button = window->findChild<TCtlSpeedButton*>(QStringLiteral("LineBtn"));
                       EXPECT_TRUE(action && button);
                       if (!action || !button) return Drawn{};
                       QCoreApplication::processEvents(); // the run panel lays its buttons out
                       return ButtonGlyph(*window, *button, action->icon(),
                                          [action](const QIcon& icon) { action->setIcon(icon); });
                     }});
    return cases;
  }

  Drawn ToolbarGlyph(const char* name) {
    auto* bar = window->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    auto* action = window->findChild<QAction*>(QLatin1String(name));
    EXPECT_TRUE(bar && action) << name;
    if (!bar || !action) return {};
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    return ButtonGlyph(*window, *button, button->icon(),
                       [action](const QIcon& icon) { action->setIcon(icon); });
  }
};

TEST_F(DarkDesktop, EveryValueCaptionAndSymbolReadsOnADarkPalette) {
  const PaletteScope dark(DarkPalette());
  Start();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const Drawn drawn = c.Draw();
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
    EXPECT_EQ(c.Draw().With, expected.convertToFormat(QImage::Format_ARGB32));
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
