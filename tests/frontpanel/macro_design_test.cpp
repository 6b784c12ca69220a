// Macro panels: each macro's designer is an element of the designer above it,
// holds the elements of the components inside the macro, is written with its
// real placement, names the settings sections and operates in the run look.
#include "core/btpin.h"
#include "core/globals.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/registry.h"
#include "frontpanel/binding.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_led.h"
#include "frontpanel/fp_schalter.h"
#include "frontpanel/frontplatte.h"
#include "frontpanel/macro_panel_fixture.h"
#include "frontpanel/registration.h"
#include "platform/ini.h"
#include "platform/stream.h"
#include "test_support.h"

#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MacroPanel : public ApplicationTest {
protected:
  // Registers the core and front-panel classes once for the whole suite, before any test places,
  // saves or reads components.
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterCoreClasses();
    RegisterFrontPanelClasses();
  }

  // Writes the board into memory with the second SaveToStream argument false and returns the
  // bytes, so two saves can be compared byte for byte.
  static QByteArray Save(TPlatine& board) {
    TMemoryStream stream;
    TWriter writer(stream);
    board.SaveToStream(writer, false);
    return stream.Data();
  }

  // Read as a file is: a file carries the pages of macro panels, the clipboard doesn't.
  static void Load(TPlatine& board, const QByteArray& data) {
    // The temporary directory and its file are removed when Load returns, after the read has
    // finished.
    QTemporaryDir dir;
    const QString path = dir.filePath("circuit");
    {
      // The write stream sits in its own block so that it is committed and closed before the same
      // path is opened for reading.
      TFileStream out(path, TFileStream::Mode::Create);
      TWriter(out).Write(data.constData(), data.size());
      out.Commit();
    }
    TFileStream stream(path, TFileStream::Mode::Read);
    TReader reader(stream);
    // Read with the same version 3 that the fixture helpers use when placing components.
    board.LoadFromStream(reader, 3);
  }

  // Root design first: the board's components point into it.
  TDesign root;
  TPlatine board;
  // Runs before each test, so every component a test places on the board gets its element on root.
  void SetUp() override { BindBoardToDesign(board, root); }
};

TEST_F(MacroPanel, MacroDesignerIsAnElementOfTheDesignerAboveAndHoldsTheInnerElements) {
  // With the default designation PASS, the caption becomes "Makro 1: PASS", as the next checks
  // expect.
  TMakro& macro = PlaceMacroWithPanel(board);
  TDesign& design = NestedDesign(root);
  EXPECT_EQ(design.Designer, &root);
  EXPECT_EQ(design.Caption(), "Makro 1: PASS");
  EXPECT_EQ(DesignOf(*macro.InnerBoard), &design);

  auto& sw = PlaceOnPanel<TBTSchalter>(*macro.InnerBoard);
  EXPECT_EQ(static_cast<TFP_Element*>(sw.Element)->Designer, &design)
      << "inner elements live on the macro's panel";
  // The switch went to the macro's designer, so root still counts one element, the macro's panel
  // itself.
  EXPECT_EQ(root.Elements().size(), 1u) << "only the macro's panel on the root";

  // A macro inside the macro: its panel is an element of the macro's designer, on its active page.
  root.SetAktiveFrontplatte(2);
  TMakro& inner = PlaceMacroWithPanel(*macro.InnerBoard, "INNER");
  TDesign& nested = NestedDesign(design);
  EXPECT_EQ(nested.Designer, &design);
  // The nested panel's page is compared with the active page of the designer directly above it.
  EXPECT_EQ(nested.FrontplattenNR, design.AktiveFrontplatte());
  PlaceOnPanel<TBTLed>(*inner.InnerBoard);
  // ShowActivePanel runs after the LED is placed, and the nested panel must then be visible.
  design.ShowActivePanel();
  EXPECT_FALSE(nested.isHidden()) << "a macro inside a macro shows once it holds an element";

  // Deleting the outer macro takes both panels and every inner element along.
  board.DeleteObject(&macro);
  EXPECT_TRUE(root.Elements().empty());
}

TEST_F(MacroPanel, ProjectWithMacroPanelSavesOpensAndSavesAgainIdentically) {
  PlaceOnPanel<TBTSchalter>(board, 100, 100);
  TMakro& macro = PlaceMacroWithPanel(board);
  PlaceOnPanel<TBTSchalter>(*macro.InnerBoard, 0, 0);
  PlaceOnPanel<TBTLed>(*macro.InnerBoard, 600, 0);
  // A pin has no panel element, so the reloaded designer below still counts only the switch and
  // the LED.
  macro.InnerBoard->AddObject(std::make_unique<TBTPin>());
  TDesign& design = NestedDesign(root);
  // Bounds, page and transparency are all set away from their defaults, so the reload shows that
  // each one was written.
  design.setGeometry(40, 50, 230, 120);
  design.SetFrontplattenNR(1);
  design.SetBisteTransparent(true);
  // The stacking is numbered before the first save, so both saves carry the same numbering for the
  // byte comparison at the end.
  root.NumberZOrder();
  const QByteArray first = Save(board);

  TDesign root2;
  TPlatine board2;
  BindBoardToDesign(board2, root2);
  Load(board2, first);
  TDesign& read = NestedDesign(root2);
  EXPECT_EQ(read.geometry(), QRect(40, 50, 230, 120)) << "the panel record carries the designer's bounds";
  EXPECT_EQ(read.FrontplattenNR, 1);
  EXPECT_TRUE(read.GetBisteTransparent());
  EXPECT_EQ(read.Caption(), "Makro 1: PASS");
  EXPECT_EQ(read.Elements().size(), 2u);
  // Saving the reloaded board must give exactly the bytes of the first save.
  EXPECT_EQ(Save(board2), first);
}

TEST_F(MacroPanel, SettingsSectionsCarryTheMacroCaption) {
  TMakro& macro = PlaceMacroWithPanel(board);
  auto& sw = PlaceOnPanel<TBTSchalter>(*macro.InnerBoard);
  auto* element = static_cast<TSchalter*>(sw.Element);
  // The switch is switched on so that it has state to write.
  element->SetEingeschaltet(true);
  QTemporaryDir dir;
  const QString path = dir.filePath("a.set");
  {
    TIniFile ini(path);
    // The section name joins the prefix, the macro's caption and S1 for the switch, giving
    // "MainModul.Makro 1: PASS.S1".
    root.SaveState(ini, "MainModul");
    ini.UpdateFile();
  }
  TIniFile ini(path);
  EXPECT_TRUE(ini.ReadSections().contains("MainModul.Makro 1: PASS.S1"))
      << ini.ReadSections().join(", ").toStdString();
  QSet<QString> names;
  root.AddSectionNames("MainModul", names);
  // The set must hold exactly that one section, so root's own element adds no section of its own.
  EXPECT_EQ(names, QSet<QString>{"MainModul.Makro 1: PASS.S1"});

  // Renamed, the panel is captioned as a read gives it.
  SetEditMacroDialog([](QString& name) {
    // The stub renames the macro to NEU and returns true, which accepts the dialog.
    name = "NEU";
    return true;
  });
  macro.EditProperties();
  // Cleared so that later tests do not get the stub.
  SetEditMacroDialog(nullptr);
  EXPECT_EQ(NestedDesign(root).Caption(), "Makro 1: NEU");
}

TEST_F(MacroPanel, MacroSwitchDrivesMacroLedInTheRunLook) {
  TFrontplatte window;
  TPlatine own;
  // This test uses its own board, bound to the window's root designer instead of the fixture's
  // root.
  BindBoardToDesign(own, window.RootDesign());
  TMakro& macro = PlaceMacroWithPanel(own);
  auto& sw = PlaceOnPanel<TBTSchalter>(*macro.InnerBoard, 0, 0);
  auto& led = PlaceOnPanel<TBTLed>(*macro.InnerBoard, 600, 0);
  const TPoint a{sw.Outputs[0].X, sw.Outputs[0].Y}, b{led.Inputs[0].X, led.Inputs[0].Y};
  // The wire runs from the switch output to the LED input in two segments that meet at the corner
  // (b.x, a.y).
  macro.InnerBoard->AddSegment(a, {b.x, a.y});
  macro.InnerBoard->AddSegment({b.x, a.y}, b);
  auto* swElement = static_cast<TSchalter*>(sw.Element);
  auto* ledElement = static_cast<TPLED*>(led.Element);
  TDesign& design = NestedDesign(window.RootDesign());

  // Run mode must clear WA_TransparentForMouseEvents on both the macro's panel and the switch
  // inside it, so the switch can be clicked.
  window.SetRunMode(true);
  EXPECT_FALSE(design.testAttribute(Qt::WA_TransparentForMouseEvents))
      << "the run look reaches the macro's panel";
  EXPECT_FALSE(swElement->testAttribute(Qt::WA_TransparentForMouseEvents));
  own.StartSimulation();
  // One step with the switch off leaves the LED off.
  own.SimulationStep();
  EXPECT_FALSE(ledElement->Eingeschaltet());
  swElement->SetEingeschaltet(true);
  // Two steps are taken before the LED is checked, and the on state must reach the LED through the
  // wire within them.
  own.SimulationStep();
  own.SimulationStep();
  EXPECT_TRUE(ledElement->Eingeschaltet());
  own.StopSimulation();
  // The edit look gives both widgets back their mouse transparency.
  window.SetRunMode(false);
  EXPECT_TRUE(design.testAttribute(Qt::WA_TransparentForMouseEvents))
      << "in the edit look the root moves the panel";
  EXPECT_TRUE(swElement->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(MacroPanel, WindowShowsAMacroDesignerAndPutsItBack) {
  TFrontplatte window;
  TPlatine own;
  BindBoardToDesign(own, window.RootDesign());
  // A title is set so that the check after returning can see it restored.
  window.SetTitle("Anlage");
  TMakro& macro = PlaceMacroWithPanel(own);
  PlaceOnPanel<TBTSchalter>(*macro.InnerBoard);
  TDesign& design = NestedDesign(window.RootDesign());
  // The bounds are set so that the check after returning can see them kept.
  design.setGeometry(30, 40, 200, 100);

  // The designer is moved onto the window and root is hidden; the title becomes the caption in
  // upper case, "MAKRO 1: PASS".
  window.ShowDesign(&design);
  EXPECT_EQ(&window.ShownDesign(), &design);
  EXPECT_EQ(design.parentWidget(), &window);
  EXPECT_TRUE(window.RootDesign().isHidden());
  EXPECT_EQ(window.windowTitle(), "MAKRO 1: PASS");
  EXPECT_FALSE(window.ToolsVisible()) << "the tools belong to the root panel";
  EXPECT_FALSE(design.testAttribute(Qt::WA_TransparentForMouseEvents)) << "the shown panel takes the mouse";

  // A null pointer returns to root, which moves the designer back under root with bounds 30, 40,
  // 200, 100 and the title "Anlage".
  window.ShowDesign(nullptr);
  EXPECT_EQ(&window.ShownDesign(), &window.RootDesign());
  EXPECT_EQ(design.parentWidget(), &window.RootDesign());
  EXPECT_EQ(design.geometry(), QRect(30, 40, 200, 100));
  EXPECT_EQ(window.windowTitle(), "Anlage");

  // A panel deleted while shown leaves the root in the window.
  window.ShowDesign(&design);
  // The macro is deleted while its panel is shown; the following null pointer must still leave
  // root visible.
  own.DeleteObject(&macro);
  window.ShowDesign(nullptr);
  EXPECT_FALSE(window.RootDesign().isHidden());
}

TEST_F(MacroPanel, APanelPageNoPanelCanHaveRefusesTheFileAndLeavesNothing) {
  // Each page number is tried twice: once on the macro's panel and once on the switch element
  // inside it.
  for (const int32_t page : {65536, -1}) {
    for (bool macroPanel : {true, false}) {
      TDesign root2;
      TPlatine board2;
      BindBoardToDesign(board2, root2);
      TMakro& macro = PlaceMacroWithPanel(board2);
      PlaceOnPanel<TBTSchalter>(*macro.InnerBoard);
      if (macroPanel)
        NestedDesign(root2).SetFrontplattenNR(page);
      else
        NestedDesign(root2).Elements().front()->SetFrontplattenNR(page);
      const QByteArray data = Save(board2);
      TDesign root3;
      TPlatine board3;
      BindBoardToDesign(board3, root3);
      // MessageOf yields the text of the EStreamError, which must name the page, for example "page
      // number 65536".
      const QString message = MessageOf<EStreamError>([&] { Load(board3, data); });
      EXPECT_TRUE(message.contains(QStringLiteral("page number %1").arg(page))) << message.toStdString();
      // After the refusal, neither the designer nor the board keeps anything from the partial
      // read.
      EXPECT_TRUE(root3.Elements().empty()) << page << macroPanel;
      EXPECT_EQ(board3.Objects.size(), 0u);
    }
  }
}

TEST_F(MacroPanel, MacroPanelBoundsFarOutsideAnyScreenAreBroughtIn) {
  TMakro& macro = PlaceMacroWithPanel(board);
  // The most extreme 32-bit values are given for every side, to test the clamping.
  macro.MacroDesign->SetPanelBounds(INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN);
  EXPECT_EQ(NestedDesign(root).geometry(),
            QRect(-MaxPanelCoordinate - 1, MaxPanelCoordinate, MaxPanelCoordinate, 0));
  const TRect r = macro.MacroDesign->PanelBounds();
  // The clamped left of -MaxPanelCoordinate - 1 plus the width of MaxPanelCoordinate gives a Right
  // of -1.
  EXPECT_EQ(r.Right, -1);
}

TEST_F(MacroPanel, PastedCopiesLieOnTopOfThePanel) {
  auto& sw = PlaceOnPanel<TBTSchalter>(board, 100, 100);
  PlaceOnPanel<TBTLed>(board, 600, 100);
  TMakro& macro = PlaceMacroWithPanel(board);
  root.NumberZOrder();
  // Only the switch and the macro are selected, so the LED is not copied.
  board.SelectAll(false);
  board.SelectObject(sw, true);
  board.SelectObject(macro, true);
  TMemoryStream copy;
  board.CopySelection(copy);
  ASSERT_TRUE(board.PasteFromStream(copy, 3));
  TFP_Element* switchCopy = nullptr;
  // The pasted objects are the ones left selected, and among them the switch copy is found by its
  // class name.
  for (const auto& object : board.Objects)
    if (object->Selected && QLatin1String(object->ClassName()) == QLatin1String("TBTSchalter"))
      switchCopy = static_cast<TFP_Element*>(static_cast<TIOBauteil&>(*object).Element);
  ASSERT_NE(switchCopy, nullptr);
  TDesign& panelCopy = NestedDesign(root, 1);
  // The stacking numbers order the panel at the next run start or undo.
  root.RestoreZOrder();
  // Five elements: the switch, the LED, the macro panel and the two copies, with both copies
  // stacked above every original.
  ASSERT_EQ(root.Elements().size(), 5u);
  EXPECT_EQ(root.Elements()[3], switchCopy);
  EXPECT_EQ(root.Elements()[4], &panelCopy);
}

TEST_F(MacroPanel, UndoBringsBackADecorationDeletedFromTheMenu) {
  // Designer changes are routed into the board's undo history through BeforeChange.
  root.OnBeforeChange = [this] { board.BeforeChange(); };
  root.OnModified = [] { BoardModified = true; };
  root.resize(400, 300);
  root.show();
  PlaceOnPanel<TBTSchalter>(board, 100, 100);
  BoardModified = true;
  // Looks up a popup-menu action by its German or English text, so the test runs under either
  // language; it throws if neither text is found.
  const auto item = [this](const char* german, const char* english) {
    root.PrepareMenu();
    for (QAction* action : root.PopupMenu().actions())
      if (action->text() == QString::fromUtf8(german) || action->text() == QLatin1String(english))
        return action;
    throw std::runtime_error(english);
  };
  item("Neuer Text", "Add label")->trigger();
  ASSERT_EQ(root.Elements().size(), 2u);
  TFP_Element* label = root.Elements().back();
  label->move(200, 150);
  // The new label is sent to the back, so it moves to index 0, under the switch.
  root.SelectElement(root.IndexOfElement(label));
  root.ToBack();
  // All are deselected and only index 0, the label, is selected before the delete.
  root.Deselect(-1);
  root.SelectElement(0);
  item("Löschen", "Delete")->trigger();
  ASSERT_EQ(root.Elements().size(), 1u);

  board.Undo();
  ASSERT_EQ(root.Elements().size(), 2u);
  EXPECT_TRUE(TDesign::IsDecoration(root.Elements().front())) << "back under the switch";
  EXPECT_EQ(root.Elements().front()->pos(), QPoint(200, 150));
  // Redo removes the label again, and a second undo restores it again.
  board.Redo();
  EXPECT_EQ(root.Elements().size(), 1u);
  board.Undo();
  EXPECT_EQ(root.Elements().size(), 2u);
}

} // namespace
