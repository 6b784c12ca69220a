// The main window's library panel: created beside the boards, its settings, and
// the prototypes and macros it hands over for placing on the current board.
#include "app/boardview.h"
#include "app/library.h"
#include "app/mainwindow.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QSplitter>

void TForm1::CreateLibraryPanel() {
  P_Bibo = new TLibraryPanel(this);
  const QString folder = FindFile(QStringLiteral("KES_BIBO"), {ProgramDir});
  P_Bibo->LibraryFolder =
      (folder.isEmpty() ? ProgramDir + QStringLiteral("KES_BIBO") : folder) + QLatin1Char('/');
  P_Bibo->SetMacroFolder(macroFolder_);
  P_Bibo->SetTextOnly(textOnly_);
  P_Bibo->OnMacroFolderChanged = [this](const QString& f) { macroFolder_ = f; };
  P_Bibo->OnTextOnlyChanged = [this](bool on) { textOnly_ = on; };
  P_Bibo->OnInsert = [this](TStream& pick) { InsertFromLibrary(pick); };
  P_Bibo->OnInsertMacro = [this](const QString& file) { InsertMacroFromLibrary(file); };

  P_Bibo->ShowLibraryCategory(StartCategory, true);
  // The panel opens at its own width; the board takes the rest.
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("P_BiboSplitter"));
  splitter->setChildrenCollapsible(false);
  splitter->setHandleWidth(6);
  splitter->addWidget(P_Bibo);
  splitter->addWidget(takeCentralWidget());
  splitter->setStretchFactor(1, 1);
  // A plain strip the user can see and grab, whatever the style draws.
  QSplitterHandle* handle = splitter->handle(1);
  QPalette strip = handle->palette();
  strip.setColor(QPalette::Window, strip.color(QPalette::Mid));
  handle->setPalette(strip);
  handle->setAutoFillBackground(true);
  setCentralWidget(splitter);
}

void TForm1::InsertFromLibrary(TStream& pick) { Place(pick, true); }

void TForm1::InsertMacroFromLibrary(const QString& macroFile) { PlaceMacroFile(macroFile, true); }

void TForm1::Place(TStream& pick, bool fromPalette) {
  if (inRun_) return;
  try {
    CurrentView().PasteFromStream(pick, FormatVersion, fromPalette);
  } catch (const std::exception& e) {
    ShowError(Tr("Einfügen", "Paste"), QString::fromLocal8Bit(e.what()));
    return;
  }
  CurrentBoard().SetDisplayFlag(SB_Status->isChecked());
  UpdateEditActions();
}

// The macro is read once on a board of its own and placed like a pasted copy, so
// it hangs at the mouse as any prototype does; the clipboard keeps what it holds.
void TForm1::PlaceMacroFile(const QString& macroFile, bool fromPalette) {
  if (inRun_) return;
  TMemoryStream pick;
  try {
    // The elements inside the macro need a panel to be read onto.
    TDesign panel;
    TPlatine scratch;
    BindBoardToDesign(scratch, panel);
    TMakro& macro = ImportMacroFile(macroFile, scratch);
    scratch.DeselectAll();
    macro.Selected = true;
    TWriter writer(pick);
    scratch.SaveToStream(writer, true);
  } catch (const std::exception& e) {
    ShowError(Tr("Makro importieren", "Import macro"), QString::fromLocal8Bit(e.what()));
    return;
  }
  pick.SetPosition(0);
  Place(pick, fromPalette);
}
