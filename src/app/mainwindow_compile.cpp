// The main window's compile command: a folder with a copy of this program under
// a new name, the project as "comp.mod", its settings, the files it refers to
// and "HARDWARE.INI". Started from there, the copy runs the project behind its
// front panel.
#include "app/compiler.h"
#include "app/dialogs_compiler.h"
#include "app/mainwindow.h"
#include "core/globals.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "frontpanel/design.h"
#include "frontpanel/frontplatte.h"
#include "hardware/hardwaredlg.h"
#include "platform/dialogs.h"
#include "platform/files.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

// Does nothing during a run. The dialog is created on first use and then reused, and its compile
// button leads to CompileBtnClick. Each time it opens, it is filled with the proposed target
// folder and program name.
void TForm1::CompilierenClick() {
  if (inRun_) return;
  if (!Compiler) {
    Compiler = new TCompiler(this);
    Compiler->OnCompile = [this] { CompileBtnClick(); };
  }
  const TCompileTarget target = ProposeCompileTarget(projectFile_, ProjectDir, ProgramDir);
  // chopped(1) drops the folder's trailing separator, so fileName() gives the last folder name:
  // "C:/Work/Demo/" becomes "C:/Work/Demo", then "Demo".
  Compiler->FolderName = QFileInfo(target.Folder.chopped(1)).fileName();
  Compiler->CompilePath->setText(target.Folder);
  Compiler->FileEdit->setText(target.Program);
  ShowModal(*Compiler);
}

// Returns true only when the folder can be used. An existing folder needs a Yes from the user. A
// missing one is created together with any missing parents.
bool TForm1::CheckTargetDir(const QString& folder) {
  if (QFileInfo(folder).isDir()) {
    return MessageDlg(
               Tr("Das Zielerzeichnis existiert schon. Darin enthaltene Dateien werden überschrieben.\r"
                  "Möchten Sie das Projekt trotzdem compilieren?",
                  "The destination directory already exists! Existing files will be overwritten.\r"
                  "Continue compilation?"),
               QStringLiteral("Compiler"), TMsgIcon::Question, TMsgButtons::YesNo) == mrYes;
  }
  // If mkpath fails, for example because a plain file already has that name, an error is shown and
  // nothing is compiled.
  if (QDir().mkpath(folder)) return true;
  MessageDlg(
      Tr("Zielverzeichnis konnte nicht angelegt werden.", "Error in creation of destination directory."),
      QStringLiteral("Compiler"), TMsgIcon::Error);
  return false;
}

void TForm1::CompileBtnClick() {
  Compiler->StatusLines->clear();
  // The folder is joined directly to the program name when Compile is called, so it is taken with
  // WithSlash.
  const QString folder = WithSlash(Compiler->CompilePath->text().trimmed());
  const QString program = Compiler->FileEdit->text().trimmed();
  // A bad name is refused before anything is written.
  if (const QString refusal = RefuseProgramName(program); !refusal.isEmpty()) {
    MessageDlg(refusal, QStringLiteral("Compiler"), TMsgIcon::Error);
    return;
  }
  // On an empty field or a refusal, the log shows the folder as not created and nothing is copied.
  if (folder.isEmpty() || !CheckTargetDir(folder)) {
    Compiler->AddLine(folder + Tr(" ... *** NICHT ERSTELLT ***", " ... *** NOT CREATED ***"));
    return;
  }
  Compiler->AddLine(folder + QStringLiteral(" ... OK"));
  Compile(folder + program);
}

// Each step adds a status line and completes it with its result. A failed write of comp.mod or
// HARDWARE.INI is logged, and the later steps still run.
void TForm1::Compile(const QString& programPath) {
  Status->setText(QStringLiteral("Compilation..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QFileInfo program(programPath);
  // The copier writes into the program's folder and reports through two callbacks: one starts a
  // new log line, the other finishes the current one.
  TCompileCopier copier(program.absolutePath(),
                        {[this](const QString& line) { Compiler->AddLine(line); },
                         [this](const QString& text) { Compiler->CompleteLine(text); }});
  // The fixed file names are reserved before any file is copied.
  for (const QString& fixed : CompiledProgramFiles())
    copier.Reserve(fixed);
  // The running program's own file is copied under the chosen name.
  copier.CopyFileLogged(options_.ProgramFile, program.fileName());
  // Each of these is copied only if it is found in ProgramDir. A missing one is skipped without a
  // log line.
  for (const char* name : {"SPRACHE.INI", "Colors.dat"})
    if (const QString found = FindFile(QLatin1String(name), {ProgramDir}); !found.isEmpty())
      copier.CopyIntoFolder(found);

  // The project as it is now, without touching its own name, modified state or recent files.
  const QString compMod = copier.Folder() + QStringLiteral("comp.mod");
  Compiler->AddLine(compMod + QStringLiteral(" ... "));
  try {
    // The panel's current state is taken first, so the saved file matches what is on screen. Its
    // help and icon names are also used further down.
    frontPanel_ = frontPlatte_->Record();
    // The compile flag is passed as true here, whereas a normal save passes compiling_.
    SaveProjectFile(compMod, *root_, frontPanel_, true, &frontPlatte_->RootDesign());
    frontPlatte_->SaveDefaultSettings(compMod, true);
    Compiler->CompleteLine(QStringLiteral("OK"));
  } catch (const std::exception& e) {
    Compiler->CompleteLine(Tr("*** FEHLER *** (", "*** ERROR *** (") + QString::fromLocal8Bit(e.what()) +
                           QLatin1Char(')'));
  }

  copier.CopyComponentFiles(*root_);
  copier.CopyFrontPanelFiles(frontPlatte_->RootDesign());
  // An empty name is skipped. Other names are looked up in ProjectDir.
  for (const QString& file : {frontPanel_.HelpFile, frontPanel_.IconFile})
    if (const QString found = file.isEmpty() ? QString() : FindFile(file, {ProjectDir}); !found.isEmpty())
      copier.CopyIntoFolder(found);

  const QString hardware = copier.Folder() + QStringLiteral("HARDWARE.INI");
  Compiler->AddLine(hardware + QStringLiteral(" ... "));
  try {
    SaveHardwareIni(*root_, hardware);
    Compiler->CompleteLine(QStringLiteral("OK"));
  } catch (const std::exception& e) {
    Compiler->CompleteLine(Tr("*** FEHLER *** (", "*** ERROR *** (") + QString::fromLocal8Bit(e.what()) +
                           QLatin1Char(')'));
  }

  // Undoes the status text and the wait cursor set at the start.
  Status->clear();
  QApplication::restoreOverrideCursor();
  Compiler->AddLine(QString());
  Compiler->AddLine(Tr("Fertig.", "Completed."));
}
