// The main window's file commands: new, open, save, save as, examples, recent
// files and the macro files. A file that can't be read changes nothing; a save
// that is cancelled or fails keeps the circuit.
#include "app/boardview.h"
#include "app/library.h"
#include "app/mainwindow.h"
#include "core/globals.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "frontpanel/design.h"
#include "frontpanel/frontplatte.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTabBar>

namespace {

QString FolderOf(const QString& fileName) { return QFileInfo(fileName).absolutePath() + QLatin1Char('/'); }

// Opening a project changes the working folder, so names are made full paths first.
QString FullPath(const QString& fileName) { return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()); }

TFileDialogRequest ProjectDialog(const QString& initialDir) {
  TFileDialogRequest request;
  request.FileName = QStringLiteral("*.prj");
  request.DefaultExt = QStringLiteral("prj");
  request.Filter = Tr("Projekte (*.prj);;Makros (*.mak)", "Projects (*.prj);;Macros (*.mak)");
  request.InitialDir = initialDir;
  return request;
}

} // namespace

void TForm1::NewProject() {
  while (open_.size() > 1)
    RemoveTab(int(open_.size()) - 1);
  InstallRoot(CreateBoard());
  frontPlatte_->RootDesign().RemoveDecorations();
  // A new project resets the panel's options, not where its window is.
  const TFrontPanelRecord current = frontPlatte_->Record();
  frontPanel_ = TFrontPanelRecord();
  frontPanel_.Left = current.Left;
  frontPanel_.Top = current.Top;
  frontPanel_.Width = current.Width;
  frontPanel_.Height = current.Height;
  frontPlatte_->ApplyRecord(frontPanel_);
  SetProjectFileName({});
  BoardModified = false;
}

QString TForm1::LoadProject(const QString& name) {
  const QString fileName = FullPath(name);
  std::unique_ptr<TPlatine> board = CreateBoard();
  TReadOptions options;
  options.Compiled = compiling_;
  options.Design = &frontPlatte_->RootDesign();
  // Relative file names of components resolve in the project's folder, and
  // what its elements look up beside the project is looked up there.
  const QString previousFolder = QDir::currentPath();
  const QString previousProjectDir = ProjectDir;
  QDir::setCurrent(QFileInfo(fileName).absolutePath());
  ProjectDir = FolderOf(fileName);
  TProjectInfo info;
  try {
    loadingProject_ = true;
    info = OpenProjectFile(fileName, *board, options);
    loadingProject_ = false;
  } catch (const std::exception& e) {
    loadingProject_ = false;
    QDir::setCurrent(previousFolder);
    ProjectDir = previousProjectDir;
    return QString::fromLocal8Bit(e.what());
  }
  while (open_.size() > 1)
    RemoveTab(int(open_.size()) - 1);
  InstallRoot(std::move(board));
  frontPanel_ = info.FrontPanel;
  frontPlatte_->ApplyRecord(frontPanel_, info.FileVersion);
  frontPlatte_->CheckeFrontplattenNummern();
  if (frontPanel_.cb_AutoSave) frontPlatte_->LoadDefaultSettings(fileName);
  SetProjectFileName(fileName);
  root_->DeselectAll();
  CurrentView().ZoomToObjectsUntilUsed();
  if (history_.Add(fileName)) UpdateHistoryMenu();
  FitFormsToScreen();
  BoardModified = false;
  UpdateEditActions();
  return {};
}

bool TForm1::OpenProject(const QString& fileName) {
  if (!AskSaveChanges()) return false;
  const QString error = LoadProject(fileName);
  if (error.isEmpty()) {
    ShowFrontPanel();
    frontPlatte_->RootDesign().ShowActivePanel();
    return true;
  }
  ShowError(QStringLiteral("Tessovar"), error);
  return false;
}

bool TForm1::SaveProject(const QString& name) {
  const QString fileName = FullPath(name);
  const bool macro = IsMacroFileName(fileName);
  // Macro panels are written from their places in the designers that hold them.
  frontPlatte_->ShowDesign(&frontPlatte_->RootDesign());
  try {
    TPlatine& board = macro ? CurrentBoard() : *root_;
    TDesign* design = macro ? &CurrentDesign() : &frontPlatte_->RootDesign();
    design->NumberZOrder();
    frontPanel_ = frontPlatte_->Record();
    SaveProjectFile(fileName, board, frontPanel_, compiling_, design);
  } catch (const std::exception& e) {
    frontPlatte_->ShowDesign(&CurrentDesign());
    ShowError(QStringLiteral("Tessovar"), QString::fromLocal8Bit(e.what()));
    return false;
  }
  frontPlatte_->ShowDesign(&CurrentDesign());
  if (macro) {
    // A macro is a copy of one level: the project keeps its own name.
    macroFolder_ = FolderOf(fileName);
  } else {
    SetProjectFileName(fileName);
    BoardModified = false;
    SaveDefaultSettings();
  }
  if (history_.Add(fileName)) UpdateHistoryMenu();
  return true;
}

void TForm1::DateiNeuBtnClick() {
  if (inRun_ || !AskSaveChanges()) return;
  NewProject();
}

void TForm1::ffnen2Click() {
  if (inRun_) return;
  const QString name = OpenFileDialog(ProjectDialog(ProjectDir));
  if (!name.isEmpty()) OpenProject(name);
}

bool TForm1::Speichern1Click() {
  if (projectFile_.isEmpty()) return Speichernals1Click();
  return SaveProject(projectFile_);
}

bool TForm1::Speichernals1Click() {
  const QString name = SaveFileDialog(ProjectDialog(ProjectDir));
  if (name.isEmpty() || !SaveProject(name)) return false;
  ProjectDir = FolderOf(name);
  return true;
}

void TForm1::Beispiele1Click() {
  if (inRun_) return;
  const QString name = OpenFileDialog(ProjectDialog(ProgramDir + Tr("Beispiele", "Examples")));
  if (!name.isEmpty()) OpenProject(name);
}

void TForm1::HistoryClick(int number) {
  if (inRun_) return;
  const QString name = history_.Entry(number - 1);
  if (!name.isEmpty()) OpenProject(name);
}

void TForm1::MakroSpeichern1Click() {
  if (inRun_) return;
  const QString problem = MacroSaveProblem(CurrentBoard(), current_ == 0, frontPlatte_->Tabs().count());
  if (!problem.isEmpty()) {
    MessageDlg(problem, MacroSaveCaption(tabSet_->tabText(current_)), TMsgIcon::Information);
    return;
  }
  TFileDialogRequest request;
  request.FileName = QStringLiteral("*.mak");
  request.DefaultExt = QStringLiteral("mak");
  request.Filter = Tr("Makros (*.mak)", "Macros (*.mak)");
  request.InitialDir = macroFolder_;
  const QString name = SaveFileDialog(request);
  if (name.isEmpty()) return;
  SaveProject(name);
  // The macro page shows the folder the macro went to.
  if (P_Bibo) {
    P_Bibo->SetMacroFolder(QFileInfo(name).absolutePath());
    P_Bibo->MakroClick();
  }
}

void TForm1::Makroimportieren1Click() {
  if (inRun_) return;
  TFileDialogRequest request = ProjectDialog(macroFolder_);
  request.FileName = QStringLiteral("*.mak");
  request.DefaultExt = QStringLiteral("mak");
  request.FilterIndex = 2;
  const QString name = OpenFileDialog(request);
  if (!name.isEmpty()) PlaceMacroFile(name, false);
}
