// Edits that must keep the circuit a user built with macros and panel elements,
// live and through saving and reopening in the main window: reordering, pins
// deleted inside a used macro, panel elements pasted into a macro, and deep
// nesting saved as a macro.
#include "app/boardview.h"
#include "app/mainwindow.h"
#include "app/projectfile.h"
#include "components/bt_gates.h"
#include "components/bt_sources.h"
#include "core/circuit_fixture.h"
#include "file_bytes.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_schalter.h"
#include "frontpanel/frontplatte.h"
#include "frontpanel/macro_panel_fixture.h"
#include "platform/stream.h"
#include "run_levels.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class MacroEdits : public WindowTest {
protected:
  // A click on the component's body, as the user selects it.
  void Click(const TIOBauteil& component, bool shift = false) {
    TPlatineView& view = window->CurrentView();
    QTest::mouseClick(
        view.viewport(), Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier,
        view.BoardToDevice({(component.Body.Left + component.Body.Right) / 2, component.Body.Top + 10}));
  }
  void Trigger(const char* action) {
    QApplication::setActiveWindow(window.get());
    window->findChild<QAction*>(action)->trigger();
  }
};

template <class T> T* First(const TPlatine& board, int skip = 0) {
  for (const auto& o : board.Objects)
    if (auto* t = dynamic_cast<T*>(o.get()); t && skip-- == 0) return t;
  return nullptr;
}

// Vcc on input A and ground on input B of a macro whose AND gate drives its
// output Q, which two inverters watch; its fourth pin N is unused.
void SaveAndMacroProject(const QString& path) {
  TPlatine root;
  auto& vcc = Place<TBTVcc>(root, 300, 300);
  auto& ground = Place<TBTMasse>(root, 300, 1200);
  TMakro& macro = Place<TMakro>(root, 1500, 300);
  macro.Designation = QStringLiteral("UND");
  TPlatine& inner = root.MakeInnerBoard(macro);
  auto& a = Place<TBTPin>(inner, 300, 300);
  auto& b = Place<TBTPin>(inner, 300, 900);
  auto& q = Place<TBTPin>(inner, 2200, 300);
  auto& n = Place<TBTPin>(inner, 2200, 900);
  a.PinName = QStringLiteral("A");
  b.PinName = QStringLiteral("B");
  q.PinName = QStringLiteral("Q");
  n.PinName = QStringLiteral("N");
  auto& gate = Place<TBTAnd>(inner, 1000, 300);
  Wire(inner, a.Inputs[0], gate.Inputs[0]);
  Wire(inner, b.Inputs[0], gate.Inputs[1]);
  Wire(inner, gate.Outputs[0], q.Inputs[0]);
  macro.SetPinCount(4);
  for (int k = 1; k <= 4; ++k)
    macro.SetPinName(k, inner.GetMacroPinName(k));
  auto& watch = Place<TBTInverter>(root, 2800, 300);
  Wire(root, vcc.Outputs[0], macro.Inputs[0]);
  Wire(root, ground.Outputs[0], macro.Inputs[1]);
  Wire(root, macro.Outputs[0], watch.Inputs[0]);
  // A branch from the pin's tip: a junction dot there.
  auto& branch = Place<TBTInverter>(root, 2800, 900);
  Wire(root, macro.Outputs[0], branch.Inputs[0], true);
  root.DeselectAll();
  SaveProjectFile(path, root, TFrontPanelRecord());
}

// The outer pin labels of a macro, inputs then outputs.
QStringList OuterPins(const TMakro& macro) {
  QStringList names;
  for (const auto* pins : {&macro.Inputs, &macro.Outputs})
    for (const TPinRec& pin : *pins)
      names << pin.Name;
  return names;
}

TEST_F(MacroEdits, ReorderingAMacroPinKeepsEachOuterWireOnItsInnerPartner) {
  SaveAndMacroProject(Path("und.prj"));
  const QStringList pins{"A", "B", "Q", "N"};
  struct Case {
    const char* Action;
    int Pin; // the macro pin reordered
  };
  for (const Case c : {Case{"NachHinten", 3}, Case{"NachVorn", 1}, Case{"NachHinten", 2}}) {
    TForm1& form = Start();
    ASSERT_TRUE(form.OpenProject(Path("und.prj")));
    const std::vector<Extended> before = RunLevels(form.RootBoard());
    TMakro* macro = First<TMakro>(form.RootBoard());
    ASSERT_NE(macro, nullptr);
    ASSERT_EQ(OuterPins(*macro), pins);
    form.OpenMacroBoard(*macro);
    TPlatine& inner = *macro->InnerBoard;
    Click(*inner.FindMacroPin(c.Pin));
    const TBauteil* gate = First<TBTAnd>(inner);
    Trigger(c.Action);
    // Still drawn behind or before the gate, as asked.
    EXPECT_EQ(inner.IndexOf(inner.FindMacroPin(c.Pin)) < inner.IndexOf(gate),
              QLatin1String(c.Action) == QLatin1String("NachHinten"))
        << c.Action;
    form.ShowCircuit(0);
    ASSERT_TRUE(form.SaveProject(Path("reordered.prj")));
    ASSERT_TRUE(form.OpenProject(Path("reordered.prj")));
    macro = First<TMakro>(form.RootBoard());
    ASSERT_NE(macro, nullptr);
    EXPECT_EQ(OuterPins(*macro), pins) << c.Action << " " << c.Pin;
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(macro->InnerBoard->GetMacroPinName(k), pins[k - 1]) << c.Action << " " << c.Pin;
    EXPECT_EQ(RunLevels(form.RootBoard()), before) << c.Action << " " << c.Pin;
    window.reset();
  }
}

// Two switches remembered by the project's settings: the first on, the second off.
TEST_F(MacroEdits, ReorderingASwitchKeepsBothSwitchesCaptionsAndRememberedStates) {
  {
    TDesign design;
    TPlatine root;
    BindBoardToDesign(root, design);
    PlaceOnPanel<TBTLed>(root, 300, 900);
    PlaceOnPanel<TBTSchalter>(root, 300, 300);
    PlaceOnPanel<TBTSchalter>(root, 900, 300);
    root.DeselectAll();
    TFrontPanelRecord record;
    record.cb_AutoSave = true;
    SaveProjectFile(Path("start.prj"), root, record, false, &design);
  }
  struct Case {
    const char* Action;
    int Switch; // 0 the first, 1 the second
  };
  for (const Case c : {Case{"NachHinten", 1}, Case{"NachVorn", 0}}) {
    // The settings are remembered beside each project file.
    const QString project = Path(QStringLiteral("%1.prj").arg(QLatin1String(c.Action)));
    ASSERT_TRUE(QFile::copy(Path("start.prj"), project));
    TForm1& form = Start();
    ASSERT_TRUE(form.OpenProject(project));
    TPlatine& root = form.RootBoard();
    TBTSchalter* switches[] = {First<TBTSchalter>(root), First<TBTSchalter>(root, 1)};
    ASSERT_TRUE(switches[0] && switches[1]);
    const QString prefix = switches[0]->DesignatorPrefix;
    static_cast<TSchalter*>(switches[0]->Element)->SetEingeschaltet(true);
    static_cast<TSchalter*>(switches[1]->Element)->SetEingeschaltet(false);
    Click(*switches[c.Switch]);
    Trigger(c.Action);
    EXPECT_EQ(root.IndexOf(switches[c.Switch]) < root.IndexOf(First<TBTLed>(root)),
              QLatin1String(c.Action) == QLatin1String("NachHinten"))
        << c.Action;
    ASSERT_TRUE(form.SaveProject(project));
    ASSERT_TRUE(form.OpenProject(project));
    for (int k = 0; k < 2; ++k) {
      const TBTSchalter* s = First<TBTSchalter>(form.RootBoard(), k);
      ASSERT_NE(s, nullptr);
      // Told apart by where they stand.
      const int which = s->X == 300 ? 0 : 1;
      const auto* element = static_cast<const TSchalter*>(s->Element);
      EXPECT_EQ(element->Caption(), prefix + QString::number(which + 1)) << c.Action;
      EXPECT_EQ(element->Eingeschaltet(), which == 0) << c.Action;
    }
    window.reset();
  }
}

// The pins go while the macro isn't selected on the main circuit (edited, the
// main circuit shown, something else selected there and back), or while it is.
TEST_F(MacroEdits, PinsDeletedInsideAUsedMacroLeaveItsOuterWiresTidyAtOnce) {
  SaveAndMacroProject(Path("und.prj"));
  struct Case {
    std::vector<int> Doomed;
    bool MacroSelected;
  };
  const Case cases[] = {{{2, 3}, false}, {{1, 4}, false}, {{3}, false}, {{2, 3}, true}, {{2}, true}};
  for (const Case& c : cases) {
    std::string name = c.MacroSelected ? "selected macro, pins" : "pins";
    for (int k : c.Doomed)
      name += " " + std::to_string(k);
    TForm1& form = Start();
    ASSERT_TRUE(form.OpenProject(Path("und.prj")));
    TPlatine& root = form.RootBoard();
    TMakro* macro = First<TMakro>(root);
    ASSERT_NE(macro, nullptr);
    Click(*macro);
    Trigger("Bearbeiten2");
    if (!c.MacroSelected) {
      form.ShowCircuit(0);
      Click(*First<TBTVcc>(root));
      form.naechstes1Click();
    }
    TPlatine& inner = *macro->InnerBoard;
    ASSERT_EQ(&form.CurrentBoard(), &inner);
    ASSERT_EQ(macro->Selected, c.MacroSelected);
    for (int k : c.Doomed)
      Click(*inner.FindMacroPin(k), true);
    Trigger("Lschen1");
    ASSERT_EQ(inner.CountMacroPins(), 4 - int(c.Doomed.size())) << name;
    EXPECT_EQ(ConnectionMarkProblem(root), QString()) << name;
    EXPECT_EQ(StubProblem(root), QString()) << name;
    form.ShowCircuit(0);
    ASSERT_TRUE(form.SaveProject(Path("first.prj")));
    ASSERT_TRUE(form.OpenProject(Path("first.prj")));
    ASSERT_TRUE(form.SaveProject(Path("second.prj")));
    EXPECT_EQ(FileBytes(Path("second.prj")).toHex(), FileBytes(Path("first.prj")).toHex()) << name;
    window.reset();
  }
}

// Shown when the front panel shows the page of the root that holds it.
bool ShownOnPanel(const TFP_Element& element) {
  TFrontplatte& panel = *TFrontplatte::Instance();
  const TFP_Element* top = &element;
  while (top->Designer && top->Designer != &panel.RootDesign())
    top = top->Designer;
  panel.ActivatePage(top->FrontplattenNR);
  return element.isVisibleTo(&panel.RootDesign());
}

const TFP_Element& ElementOf(const TIOBauteil* component) {
  if (!component || !component->Element) throw std::runtime_error("no element");
  return *static_cast<const TFP_Element*>(component->Element);
}

// An LED on the second page of the panel, and a macro whose panel lies on the
// first page and holds an LED stored with the second page, as a paste used to
// store it.
TEST_F(MacroEdits, APanelElementInAMacroShowsOnTheMacrosPanel) {
  {
    TDesign design;
    TPlatine root;
    BindBoardToDesign(root, design);
    auto& led = PlaceOnPanel<TBTLed>(root, 300, 300);
    static_cast<TFP_Element*>(led.Element)->SetFrontplattenNR(1);
    TMakro& macro = PlaceMacroWithPanel(root);
    macro.MoveBy({1500 - macro.X, 300 - macro.Y});
    auto& inside = PlaceOnPanel<TBTLed>(*macro.InnerBoard, 300, 300);
    static_cast<TFP_Element*>(inside.Element)->SetFrontplattenNR(1);
    macro.InnerBoard->AddObject(std::make_unique<TBTPin>());
    root.DeselectAll();
    TFrontPanelRecord record;
    record.TabCaptions = QStringList{"Frontplatte 1", "Frontplatte 2"};
    SaveProjectFile(Path("stored.prj"), root, record, false, &design);
  }
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("stored.prj")));
  TMakro* macro = First<TMakro>(form.RootBoard());
  ASSERT_NE(macro, nullptr);
  EXPECT_TRUE(ShownOnPanel(ElementOf(First<TBTLed>(*macro->InnerBoard)))) << "stored on the second page";

  // The LED of the second page copied into the macro.
  Click(*First<TBTLed>(form.RootBoard()));
  Trigger("Kopieren1");
  form.OpenMacroBoard(*macro);
  Trigger("Einfgen1");
  form.CurrentView().SetMode(1, 0);
  const TBTLed* pasted = First<TBTLed>(*macro->InnerBoard, 1);
  EXPECT_TRUE(ShownOnPanel(ElementOf(pasted))) << "pasted";

  // Saved and reopened, and saved as a macro placed in a new project.
  ASSERT_TRUE(form.SaveProject(Path("led.mak")));
  form.ShowCircuit(0);
  ASSERT_TRUE(form.SaveProject(Path("pasted.prj")));
  ASSERT_TRUE(form.OpenProject(Path("pasted.prj")));
  macro = First<TMakro>(form.RootBoard());
  ASSERT_NE(macro, nullptr);
  for (int k = 0; k < 2; ++k)
    EXPECT_TRUE(ShownOnPanel(ElementOf(First<TBTLed>(*macro->InnerBoard, k)))) << "reopened, LED " << k;
  form.NewProject();
  messages.clear();
  form.InsertMacroFromLibrary(Path("led.mak"));
  form.CurrentView().SetMode(1, 0);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  macro = First<TMakro>(form.RootBoard());
  ASSERT_NE(macro, nullptr);
  for (int k = 0; k < 2; ++k)
    EXPECT_TRUE(ShownOnPanel(ElementOf(First<TBTLed>(*macro->InnerBoard, k)))) << "imported, LED " << k;
}

// A macro pin on the main circuit, and macros nested `levels` deep below it.
void SaveDeepProject(const QString& path, int levels) {
  TPlatine root;
  Place<TBTPin>(root, 300, 300);
  TPlatine* board = &root;
  for (int level = 1; level <= levels; ++level)
    board = &board->MakeInnerBoard(Place<TMakro>(*board, 1000, 300));
  root.DeselectAll();
  SaveProjectFile(path, root, TFrontPanelRecord());
}

// Placed, a macro is one level above the circuit it holds.
TEST_F(MacroEdits, ACircuitSavedAsAMacroCanBePlacedOrItsSaveIsRefused) {
  struct Case {
    int Levels;
    bool Saved;
  };
  for (const Case c : {Case{MaxMacroDepth - 1, true}, Case{MaxMacroDepth, false}}) {
    const QString project = Path(QStringLiteral("deep%1.prj").arg(c.Levels));
    const QString macroFile = Path(QStringLiteral("deep%1.mak").arg(c.Levels));
    SaveDeepProject(project, c.Levels);
    TForm1& form = Start();
    ASSERT_TRUE(form.OpenProject(project)) << messages.join('\n').toStdString();
    chosenFile = macroFile;
    messages.clear();
    Trigger("MakroSpeichern1");
    EXPECT_EQ(QFile::exists(macroFile), c.Saved) << c.Levels;
    if (c.Saved) {
      EXPECT_EQ(messages, QStringList()) << "the macro page took it";
      form.InsertMacroFromLibrary(macroFile);
      form.CurrentView().SetMode(1, 0);
      EXPECT_EQ(messages, QStringList());
      EXPECT_NE(First<TMakro>(form.RootBoard(), 1), nullptr) << "placed beside the first";
    } else {
      EXPECT_EQ(messages, QStringList(QStringLiteral("Die Makros dieser Schaltung sind 32 Ebenen tief "
                                                     "verschachtelt.\rAls Makro eingesetzt wären es 33 "
                                                     "Ebenen, mehr als die 32 möglichen.")));
    }
    window.reset();
  }
}

} // namespace
