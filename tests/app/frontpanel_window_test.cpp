// The front-panel window as the main window uses it: the stacking of its elements
// through open, save and run, and when it comes up in front.
#include "app/mainwindow.h"
#include "frontpanel/tab_measures.h"

#include "controls/hintbox.h"
#include "core/circuit_fixture.h"
#include "file_bytes.h"
#include "frontpanel/binding.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/design.h"
#include "frontpanel/dialogs_titel.h"
#include "frontpanel/frontplatte.h"
#include "frontpanel/macro_panel_fixture.h"
#include "platform/dialogs.h"
#include "run_during.h"
#include "window_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using FrontPanelWindowTest = WindowTest;

// A switch with a shape sent behind it, as the panel designer leaves them: the
// shape is read after the switch, so only the stored stacking puts it back.
void SaveShapeBehindSwitch(const QString& path) {
  TDesign design;
  design.resize(300, 200);
  TPlatine root;
  BindBoardToDesign(root, design);
  auto& sw = PlaceOnPanel<TBTSchalter>(root, 300, 300);
  static_cast<TFP_Element*>(sw.Element)->move(60, 50);
  TFP_Element* shape = design.AddElement(QStringLiteral("TFlaeche"));
  shape->setGeometry(10, 10, 250, 160);
  design.show(); // only what is shown can be selected
  design.SelectElement(design.IndexOfElement(shape));
  design.ToBack();
  design.Deselect(-1);
  root.DeselectAll();
  SaveProjectFile(path, root, TFrontPanelRecord(), false, &design);
}

// A switch on the last page of a project whose record names one page: the open
// lays out the pages once, after the record, instead of building them for the
// element, taking them away for the record and building them again.
TEST_F(FrontPanelWindowTest, AProjectWithAFarPageLaysOutItsPagesOnce) {
  {
    TDesign design;
    TPlatine root;
    BindBoardToDesign(root, design);
    auto& sw = PlaceOnPanel<TBTSchalter>(root, 300, 300);
    static_cast<TFP_Element*>(sw.Element)->FrontplattenNR = MaxFrontPanelPages - 1;
    SaveProjectFile(Path("far.prj"), root, TFrontPanelRecord(), false, &design);
  }
  TForm1& form = Start();
  TTabMeasures style;
  QTabBar& tabs = TFrontplatte::Instance()->Tabs();
  tabs.setStyle(&style);
  ASSERT_TRUE(form.OpenProject(Path("far.prj")));
  QCoreApplication::processEvents();
  tabs.setStyle(nullptr);
  EXPECT_EQ(tabs.count(), MaxFrontPanelPages);
  // One layout of the bar measures each tab about eight times; building twice passed 14.
  EXPECT_LT(style.measured, 10 * MaxFrontPanelPages);
}

TEST_F(FrontPanelWindowTest, AShapeBehindASwitchStaysBehindThroughOpenSaveAndRun) {
  SaveShapeBehindSwitch(Path("stack.prj"));
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("stack.prj")));
  ASSERT_TRUE(form.SaveProject(Path("again.prj")));
  EXPECT_TRUE(FileBytes(Path("again.prj")) == FileBytes(Path("stack.prj")));

  TBTSchalter* sw = nullptr;
  for (auto& object : form.RootBoard().Objects)
    if (auto* s = dynamic_cast<TBTSchalter*>(object.get())) sw = s;
  ASSERT_NE(sw, nullptr);
  TDesign& design = TFrontplatte::Instance()->RootDesign();
  auto* element = static_cast<TFP_Element*>(sw->Element);
  Extended before = -1, after = -1;
  const QWidget* clicked = nullptr;
  DuringRun(&form, [&] {
    before = sw->OutputCells[0];
    // The click goes where the user's would: to the topmost widget at the point.
    const QPoint centre = element->geometry().center();
    QWidget* hit = design.childAt(centre);
    clicked = hit;
    if (hit) QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&design, centre));
    DuringRun(&form, [&] {
      after = sw->OutputCells[0];
      form.SB_StopClick();
    });
  });
  form.StartSimulation();
  ASSERT_NE(clicked, nullptr);
  EXPECT_TRUE(clicked == element || element->isAncestorOf(clicked));
  EXPECT_EQ(before, 0);
  EXPECT_GT(after, before) << "the switch turned on";
}

// Switches and LEDs whose stacking the designer changed at both ends, with a
// shape among them: the open puts back what was saved, moving some elements to
// the bottom and some to the top, and saves the same bytes again.
TEST_F(FrontPanelWindowTest, AStackingChangedAtBothEndsComesBackThroughOpenAndSave) {
  {
    TDesign design;
    design.resize(300, 200);
    TPlatine root;
    BindBoardToDesign(root, design);
    for (int k = 0; k < 3; ++k) {
      PlaceOnPanel<TBTSchalter>(root, 300, 300 + 400 * k);
      PlaceOnPanel<TBTLed>(root, 900, 300 + 400 * k);
    }
    design.AddElement(QStringLiteral("TFlaeche"));
    design.show(); // only what is shown can be selected
    const auto select = [&](std::initializer_list<int> indices) {
      design.Deselect(-1);
      const std::vector<TFP_Element*> elements = design.Elements();
      for (const int i : indices)
        design.SelectElement(design.IndexOfElement(elements[size_t(i)]));
    };
    select({3, 5});
    design.ToBack();
    select({2, 4});
    design.ToFront();
    design.Deselect(-1);
    root.DeselectAll();
    design.NumberZOrder();
    SaveProjectFile(Path("stacked.prj"), root, TFrontPanelRecord(), false, &design);
  }
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("stacked.prj")));
  TDesign& design = TFrontplatte::Instance()->RootDesign();
  std::vector<std::string> order, stacked;
  for (const TFP_Element* element : design.Elements())
    order.push_back(element->ClassName() + (" " + element->Caption().toStdString()));
  for (const QObject* child : design.children())
    if (const auto* element = dynamic_cast<const TFP_Element*>(child))
      stacked.push_back(element->ClassName() + (" " + element->Caption().toStdString()));
  // Saved bottom first: the two sent back, the rest in their order, the two brought forward.
  EXPECT_EQ(order, (std::vector<std::string>{"TPLED LED2", "TPLED LED3", "TPLED LED1", "TSchalter S3",
                                             "TFlaeche ", "TSchalter S1", "TSchalter S2"}));
  EXPECT_EQ(stacked, order);
  ASSERT_TRUE(form.SaveProject(Path("again.prj")));
  EXPECT_TRUE(FileBytes(Path("again.prj")) == FileBytes(Path("stacked.prj")));
}

// Each way of opening a project brings up its front panel, as the command line does.
TEST_F(FrontPanelWindowTest, EachWayOfOpeningAProjectShowsItsFrontPanel) {
  SaveShapeBehindSwitch(Path("stack.prj"));
  chosenFile = Path("stack.prj");
  for (const char* command : {"ffnen2", "Beispiele1", "History1"}) {
    TForm1& form = Start();
    if (QLatin1String(command) == QLatin1String("History1")) {
      ASSERT_TRUE(form.OpenProject(Path("stack.prj"))); // now in the recent list
      TFrontplatte::Instance()->hide();
    }
    ASSERT_FALSE(TFrontplatte::Instance()->isVisible()) << command;
    form.findChild<QAction*>(QLatin1String(command))->trigger();
    EXPECT_EQ(form.ProjectFileName(), Path("stack.prj")) << command;
    EXPECT_TRUE(TFrontplatte::Instance()->isVisible()) << command;
    window.reset();
  }
}

// A drag on the panel that ends outside its window leaves no hint of the element it left.
TEST_F(FrontPanelWindowTest, ThePanelsHintGoesWhenTheCursorIsOutsideItsWindow) {
  SaveShapeBehindSwitch(Path("stack.prj"));
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("stack.prj")));
  TFrontplatte& panel = *TFrontplatte::Instance();
  const CursorScope cursor;
  const QPoint inside = panel.RootDesign().mapToGlobal(QPoint(10, 10));
  QCursor::setPos(inside);
  panel.ShowHintBox(QStringLiteral("Schalter 1"));
  ASSERT_TRUE(panel.HintBox().isVisible());
  // Sent to the designer itself: offscreen, a move by the cursor goes to whichever
  // window lies at that place first, and the main window may cover the panel.
  const QPoint next = inside + QPoint(10, 0);
  QMouseEvent move(QEvent::MouseMove, QPointF(panel.RootDesign().mapFromGlobal(next)), QPointF(next),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&panel.RootDesign(), &move); // inside: it stays
  EXPECT_TRUE(panel.HintBox().isVisible());
  const QPoint outside = panel.frameGeometry().bottomRight() + QPoint(40, 40);
  QCursor::setPos(outside);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(panel.mapFromGlobal(outside)), QPointF(outside),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&panel.RootDesign(), &release);
  EXPECT_FALSE(panel.HintBox().isVisible());
}

// The title is stored as Windows-1252 text: other characters are refused when
// entered, and the dialog comes back with the text for correcting.
TEST_F(FrontPanelWindowTest, ATitleThatTheProjectCannotStoreIsRefusedWhenEntered) {
  TForm1& form = Start();
  QStringList shown;
  const TShowModalFn previous = SetShowModalHandler([&](QDialog& dialog) {
    auto& titleDialog = static_cast<TFPTitelDlg&>(dialog);
    shown << titleDialog.Titel->text();
    titleDialog.Titel->setText(shown.size() == 1 ? QStringLiteral("dźwięki") : QStringLiteral("Klänge"));
    return int(mrOk);
  });
  form.findChild<QAction*>("Benennen1")->trigger();
  SetShowModalHandler(previous);
  EXPECT_EQ(shown, (QStringList{"Frontplatte", "dźwięki"}));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(TFrontplatte::Instance()->windowTitle(), QStringLiteral("Klänge"));
}

} // namespace
