// Front-panel settings files: ".EST" files the operator saves and loads, and the
// default file beside each project.
#include "frontpanel/design.h"
#include "frontpanel/frontplatte.h"

#include "controls/windowplace.h"
#include "core/globals.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"
#include "platform/ini.h"

#include <QFileInfo>

namespace {

// Section holding the project's name and the window placement; LoadSettings accepts any other
// section only if the root designer names it.
const QString Tessovar = QStringLiteral("Tessovar");
const QString MainModul = QStringLiteral("MainModul");

QString SettingsFilter() { return Tr("Einstellungen (*.EST)", "Settings (*.EST)"); }

} // namespace

// For "dir/demo.prj" this gives "DEMO"; with no separator both searches give -1 and the whole name
// is kept.
QString ExtractUpperBaseName(const QString& fileName) {
  // Written on Windows, read here: either separator ends the folder.
  QString name = fileName.mid(
      std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\'))) + 1);
  // Only the last dot cuts, so "demo.v2.prj" gives "DEMO.V2" and a name without a dot keeps all of
  // it.
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  return name.toUpper();
}

// The folder keeps its separator, so "dir/demo.prj" gives "dir/DEMO_Default.set"; a bare
// "demo.prj" has slash -1, left(0) is empty, and the result is "DEMO_Default.set".
QString DefaultSettingsFile(const QString& projectFile) {
  const int slash =
      std::max(projectFile.lastIndexOf(QLatin1Char('/')), projectFile.lastIndexOf(QLatin1Char('\\')));
  return projectFile.left(slash + 1) + ExtractUpperBaseName(projectFile) + QStringLiteral("_Default.set");
}

// Minimised is tested first, so it wins if both flags hold.
void TFrontplatte::WritePlacement(TIniFile& ini) const {
  WritePlacement(ini, isMinimized() ? 1 : isMaximized() ? 2 : 0);
}

void TFrontplatte::WritePlacement(TIniFile& ini, int state) const {
  ini.WriteInteger(Tessovar, QStringLiteral("Window state"), state);
  // A minimised or maximised window writes only its state, so reading such a file keeps the bounds
  // the window already has.
  if (state != 0) return;
  const QRect g = StoredBounds(*this);
  ini.WriteInteger(Tessovar, QStringLiteral("Left"), g.x());
  ini.WriteInteger(Tessovar, QStringLiteral("Top"), g.y());
  ini.WriteInteger(Tessovar, QStringLiteral("Width"), g.width());
  // A compiled program stays in the run look; its files keep edit-look heights as the editor's do.
  ini.WriteInteger(Tessovar, QStringLiteral("Height"), g.height() + (RuntimeMode ? HiddenBarsHeight() : 0));
}

void TFrontplatte::ReadPlacement(TIniFile& ini) {
  // What the file lacks stays as the window has it: the project's record set it.
  const QRect now = StoredBounds(*this);
  // What writing added for the hidden bars comes off again.
  const int hidden = RuntimeMode ? HiddenBarsHeight() : 0;
  // Missing keys fall back to the current bounds, the height raised by the same hidden bars so it
  // comes back unchanged. With 30 hidden pixels a stored Height of 430 yields 400. Width and
  // height end at least 40.
  const QRect bounds(
      ClampPosition(ini.ReadInteger(Tessovar, QStringLiteral("Left"), now.x())),
      ClampPosition(ini.ReadInteger(Tessovar, QStringLiteral("Top"), now.y())),
      std::max(40, ClampExtent(ini.ReadInteger(Tessovar, QStringLiteral("Width"), now.width()))),
      std::max(40, ClampExtent(ini.ReadInteger(Tessovar, QStringLiteral("Height"), now.height() + hidden)) -
                       hidden));
  if (bounds != now) SetBounds(bounds);
  // -1 means the file has no state, and the window's state stays as it is; 0 and any unknown value
  // give the normal state.
  switch (ini.ReadInteger(Tessovar, QStringLiteral("Window state"), -1)) {
  case -1:
    break;
  case 1:
    setWindowState(Qt::WindowMinimized);
    break;
  case 2:
    setWindowState(Qt::WindowMaximized);
    break;
  default:
    setWindowState(Qt::WindowNoState);
    break;
  }
}

// Every old section goes first, so states of elements the project no longer has are not carried
// into the new file.
void TFrontplatte::SaveSettings(const QString& path, const QString& projectFile) {
  TIniFile ini(path);
  for (const QString& section : ini.ReadSections())
    ini.EraseSection(section);
  // LoadSettings takes this key as the sign that a file holds settings.
  ini.WriteString(Tessovar, QStringLiteral("Project"), ExtractUpperBaseName(projectFile));
  WritePlacement(ini);
  design_->SaveState(ini, MainModul);
  ini.UpdateFile();
}

// Returns true also when the user declines to load a mismatching file; false only when the Project
// key is missing.
bool TFrontplatte::LoadSettings(const QString& path) {
  TIniFile ini(path);
  if (ini.ReadString(Tessovar, QStringLiteral("Project"), QStringLiteral("ERROR")) ==
      QLatin1String("ERROR")) {
    MessageDlg(
        Tr("Diese Datei enthält keine gültigen Einstellungen!", "No valid setting found in this file!"),
        windowTitle(), TMsgIcon::Warning);
    return false;
  }
  // A file matches only if each section besides Tessovar is one the root designer names under
  // MainModul and a first LoadState call with true also succeeds.
  QSet<QString> names;
  design_->AddSectionNames(MainModul, names);
  bool matches = true;
  for (const QString& section : ini.ReadSections())
    if (section != Tessovar && !names.contains(section)) matches = false;
  if (matches) matches = design_->LoadState(ini, MainModul, true);
  // A mismatch loads only after Yes; any other answer returns before the window or the elements
  // are touched.
  if (!matches &&
      MessageDlg(
          Tr("Die Einstellungsdatei stimmt nicht mit dem Projekt überein.\rDas Laden kann zu unerwarteten "
             "Einstellungen führen.\r\rMöchten Sie die Einstellung trotzdem laden?",
             "The setting in this file does not match the project.\rUnexpected settings can occur.\r\rLoad "
             "setting file anyway?"),
          Tr("Warnung", "Warning"), TMsgIcon::Warning, TMsgButtons::YesNo) != mrYes)
    return true;
  // Placement comes before the element states, and the states load with false as the editor's
  // default load does.
  ReadPlacement(ini);
  design_->LoadState(ini, MainModul, false);
  if (!matches)
    MessageDlg(Tr("Bitte überprüfen Sie die Einstellungen und\rspeichern Sie die Einstellungsdatei neu ab.",
                  "Please verify all settings and \rsave the setting file again."),
               Tr("Hinweis", "Information"), TMsgIcon::Information);
  return true;
}

// With shownNormal the current stored bounds go out under state 0, whatever state the window has.
void TFrontplatte::SaveDefaultSettings(const QString& projectFile, bool shownNormal) {
  TIniFile ini(DefaultSettingsFile(projectFile));
  if (shownNormal)
    WritePlacement(ini, 0);
  else
    WritePlacement(ini);
  design_->SaveState(ini, MainModul);
  ini.UpdateFile();
}

void TFrontplatte::LoadDefaultSettings(const QString& projectFile) {
  TIniFile ini(DefaultSettingsFile(projectFile));
  ReadPlacement(ini);
  design_->LoadState(ini, MainModul, false);
}

// The dialog suggests the file last chosen in OpenBtnClick, else the project's base name with
// ".EST", e.g. "DEMO.EST", or the translated new-project name when the project has no name.
void TFrontplatte::SaveBtnClick(const QString& projectFile) {
  QString name = ExtractUpperBaseName(projectFile);
  if (name.isEmpty()) name = Tr("Neues_Projekt", "New_project");
  TFileDialogRequest request;
  request.FileName = lastSettingsFile_.isEmpty() ? name + QStringLiteral(".EST") : lastSettingsFile_;
  request.DefaultExt = QStringLiteral("EST");
  request.Filter = SettingsFilter();
  const QString path = SaveFileDialog(request);
  if (path.isEmpty()) return;
  // Any std::exception thrown while saving is shown as an error message instead of leaving the
  // handler.
  try {
    SaveSettings(path, projectFile);
  } catch (const std::exception& e) {
    MessageDlg(QString::fromLocal8Bit(e.what()), windowTitle(), TMsgIcon::Error);
  }
}

void TFrontplatte::OpenBtnClick() {
  TFileDialogRequest request;
  request.DefaultExt = QStringLiteral("EST");
  request.Filter = SettingsFilter();
  const QString path = OpenFileDialog(request);
  if (path.isEmpty()) return;
  // The path is kept before loading, whatever the load's outcome, and becomes the save dialog's
  // suggestion.
  lastSettingsFile_ = path;
  LoadSettings(path);
}
