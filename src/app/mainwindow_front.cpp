// The main window and the front panel: the window, its commands, the elements
// of components as they are placed, read, written and deleted, and the run look.
#include "app/mainwindow.h"
#include "app/printing.h"
#include "core/globals.h"
#include "core/iobauteil.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "frontpanel/dialogs_titel.h"
#include "frontpanel/frontplatte.h"
#include "hardware/hardwaredlg.h"
#include "platform/codec.h"
#include "platform/dialogs.h"
#include "platform/modalfront.h"

#include <QMenuBar>
#include <QTabBar>

void TForm1::CreateFrontPanel() {
  frontPlatte_ = new TFrontplatte(this);
  frontPlatte_->OnStop = [this] { FrontPanelStopRequest(); };
  frontPlatte_->OnStart = [this] { FrontPanelStartRequest(); };
  frontPlatte_->OnHardware = [this] { FrontPanelHardware(); };
  frontPlatte_->OnClose = [this] { close(); };
  frontPlatte_->OnPrinterSetup = [this](QPrinter& printer) {
    return PreparePrinter(printer, frontPlatte_, true);
  };
  TDesign& design = frontPlatte_->RootDesign();
  design.OnBeforeChange = [this] { CurrentBoard().BeforeChange(); };
  design.OnModified = [] { BoardModified = true; };

  SB_Front = NewAction("SB_Front", Tr("Frontplatte anzeigen (F12)", "Show front panel"));
  connect(SB_Front, &QAction::triggered, this, [this] { ShowFrontPanel(); });
  FPAnzeigen = NewAction("FPAnzeigen", Tr("&Anzeigen", "&Show"), QKeySequence(Qt::Key_F12));
  connect(FPAnzeigen, &QAction::triggered, this, [this] { ShowFrontPanel(); });
  Frontplatte1 = new QMenu(Tr("&Frontplatte", "&Front panel"), this);
  Frontplatte1->setObjectName(QStringLiteral("Frontplatte1"));
  Frontplatte1->addAction(FPAnzeigen);
  auto* add = Frontplatte1->addAction(Tr("&Neue Frontplatte hinzufügen", "&Add new front panel"), this,
                                      [this] { frontPlatte_->AddPage(); });
  add->setObjectName(QStringLiteral("NeueFrontplatteerzeugen1"));
  add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  auto* title = Frontplatte1->addAction(Tr("&Titelzeile...", "&Title..."), this, [this] {
    QString text = frontPlatte_->windowTitle();
    // The project stores the title in Windows-1252: other characters would come back as '?'.
    while (EditPanelTitle(text, this)) {
      bool storable = true;
      ToCp1252(text, &storable);
      if (storable) {
        frontPlatte_->SetTitle(text);
        return;
      }
      MessageDlg(Tr("Der Titel enthält Zeichen, die das Projekt nicht speichern kann.",
                    "The title holds characters that the project can't store."),
                 Tr("Titelzeile", "Title"), TMsgIcon::Warning);
    }
  });
  title->setObjectName(QStringLiteral("Benennen1"));
  title->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  auto* properties = Frontplatte1->addAction(Tr("&Eigenschaften...", "&Properties..."), this,
                                             [this] { frontPlatte_->SetupBtnClick(); });
  properties->setObjectName(QStringLiteral("Eigenschaften1"));
  properties->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  menuBar()->insertMenu(Option->menuAction(), Frontplatte1);
  addAction(FPAnzeigen);
  // The main menu's shortcuts serve the panel's window as the editor's, each as
  // its menu is enabled and locked with it during a run; but for the editing
  // keys, which act on the board the editor shows. A compiled program's panel
  // has no menu.
  if (!RuntimeMode)
    for (QMenu* menu : {Datei1, Frontplatte1, Option, Fenster1, Hilfe1})
      frontPlatte_->addAction(menu->menuAction());
}

void TForm1::FrontPanelHardware() {
  RootBoard().StopSimulation();
  ShowHardwareOverview(RootBoard(), frontPlatte_);
  OpenPortsOfCircuit(RootBoard());
  RootBoard().ResetComponents();
}

void TForm1::SaveDefaultSettings() {
  if (projectFile_.isEmpty()) return;
  try {
    frontPlatte_->SaveDefaultSettings(projectFile_);
  } catch (const EStreamError&) {
    // The settings beside the project are a convenience: the project itself is saved.
  }
}

TDesign& TForm1::CurrentDesign() const {
  TDesign* design = DesignOf(CurrentBoard());
  return design ? *design : frontPlatte_->RootDesign();
}

namespace {

// Shown means seen: a minimised panel comes back as it was before, normal or maximised.
void ShowUnminimised(QWidget& window) {
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
}

} // namespace

void TForm1::ShowFrontPanel() {
  ShowUnminimised(*frontPlatte_);
  ActivateInFront(*frontPlatte_->windowHandle());
}

void TForm1::FrontPanelRunLook(bool run) {
  TDesign& design = frontPlatte_->RootDesign();
  if (!run) {
    // The elements keep what the run left them with.
    frontPlatte_->SetRunMode(false);
    frontPlatte_->ShowDesign(&CurrentDesign());
    frontPlatte_->update();
    return;
  }
  CurrentDesign().Deselect(-1);
  CurrentDesign().RestoreZOrder();
  frontPlatte_->SetRunMode(true);
  if (!frontPlatte_->Options().cb_AutoSave) design.ApplyState();
  design.Reset();
  ShowFrontPanelForRun();
}

void TForm1::ShowFrontPanelForRun() {
  frontPlatte_->setAttribute(Qt::WA_ShowWithoutActivating, true);
  ShowUnminimised(*frontPlatte_);
  frontPlatte_->raise();
  frontPlatte_->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void TForm1::AddFrontElement(TPlatine& board, TIOBauteil& component, int fileVersion, TReader& reader) {
  // Each board's components put their elements on the board's own designer.
  TDesign* design = DesignOf(board);
  AddComponentElement(design ? *design : frontPlatte_->RootDesign(), board, component, fileVersion, reader);
  auto* element = static_cast<TFP_Element*>(component.Element);
  // A project's pages come with its window record, after the elements: they are checked then.
  if (element && !loadingProject_ && element->Designer == &frontPlatte_->RootDesign() &&
      element->FrontplattenNR >= frontPlatte_->Tabs().count())
    frontPlatte_->CheckeFrontplattenNummern();
}

void TForm1::WriteFrontElement(TIOBauteil& component, TWriter& writer) {
  WriteComponentElement(component, writer);
}

void TForm1::RemoveFrontElement(TIOBauteil& component) { RemoveComponentElement(component); }
