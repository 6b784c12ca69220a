// The main window's parts list and print preview of the current board.
#include "app/boardview.h"
#include "app/library.h"
#include "app/mainwindow.h"
#include "app/printpreview.h"
#include "app/slist.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QApplication>

// Print is on Ctrl+P. The parts list has no shortcut.
void TForm1::CreatePrintActions() {
  Drucken1 = NewAction("Drucken1", Tr("&Drucken...", "&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P));
  Drucken1->setToolTip(Tr("Drucken", "Print"));
  connect(Drucken1, &QAction::triggered, this, [this] { Drucken1Click(); });
  Stueckliste = NewAction("Stueckliste", Tr("&Stückliste erstellen...", "&Components list..."));
  Stueckliste->setToolTip(Tr("Stückliste", "Components list"));
  connect(Stueckliste, &QAction::triggered, this, [this] { SB_SListClick(); });
}

// The list window is created once. Its rebuild request calls this method again, which reloads the
// catalog and recomputes the lines. Without the library panel, the catalog stays empty.
void TForm1::SB_SListClick() {
  if (!SList) {
    SList = new TSList(this);
    SList->OnRebuild = [this] { SB_SListClick(); };
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SList->show();
  SList->raise();
  TPartsCatalog catalog;
  if (P_Bibo) catalog.Load(P_Bibo->LibraryFolder);
  SList->SetLines(PartsList(CurrentBoard(), catalog, SList->Options()));
  QApplication::restoreOverrideCursor();
}

// The selection is cleared and the view repainted before the dialog is handed the view. The dialog
// holds the view only while it is open and is unbound afterwards.
void TForm1::Drucken1Click() {
  if (!PrintDlg) PrintDlg = new TPrintDlg(this);
  CurrentBoard().DeselectAll();
  CurrentView().viewport()->update();
  PrintDlg->SetBoard(&CurrentView());
  ShowModal(*PrintDlg);
  PrintDlg->SetBoard(nullptr);
}
