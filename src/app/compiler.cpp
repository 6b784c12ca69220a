// The compiled program's folder: name checks, the proposed target, and copies
// that go through a temporary file so a failed copy never leaves half a file.
#include "app/compiler.h"

#include "app/mainwindow.h"
#include "core/bauteil.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "frontpanel/fp_element.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QFile>
#include <QFileInfo>

QString RefuseProgramName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    return Tr("Der Programmname fehlt.", "The program name is missing.");
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QLatin1String("..")))
    return Tr("Der Programmname darf keinen Ordner enthalten.",
              "The program name must not contain a folder.");
  if (IsEditorFileName(name))
    return Tr("Das Programm darf nicht wie der Editor heißen.",
              "The program must not have the editor's name.");
  for (const QString& fixed : CompiledProgramFiles())
    if (name.compare(fixed, Qt::CaseInsensitive) == 0)
      return Tr("Dieser Name gehört einer Datei des Programms: ",
                "This name belongs to a file of the program: ") +
             fixed;
  return {};
}

TCompileTarget ProposeCompileTarget(const QString& projectFile, const QString& projectDir,
                                    const QString& programDir) {
  const QString base = QFileInfo(ToLinuxPath(projectFile)).completeBaseName();
  TCompileTarget target;
  // Linux names keep their case: only the folder name added here is lower case.
  target.Folder = WithSlash(projectDir.isEmpty() ? programDir : projectDir) + QStringLiteral("compilation_") +
                  base.toLower() + QLatin1Char('/');
  target.Program = projectFile.isEmpty() ? QStringLiteral("compilation") : base.toLower();
  return target;
}

TCompileCopier::TCompileCopier(const QString& folder, TLog log)
    : folder_(WithSlash(folder)), log_(std::move(log)) {}

void TCompileCopier::Reserve(const QString& fileName) { taken_.insert(fileName.toLower(), QString()); }

namespace {

// Copies through the checked save in pieces, since a program file or a recording
// may be larger than a whole-file read takes, keeping the source's permissions
// (the program stays executable).
QString CopyThroughTemporary(const QString& source, const QString& destination) {
  try {
    CopyFileContents(source, destination);
  } catch (const EStreamError& e) {
    return e.Message();
  }
  QFile::setPermissions(destination, QFileInfo(source).permissions());
  return {};
}

} // namespace

bool TCompileCopier::CopyFileLogged(const QString& source, const QString& fileName) {
  const QString destination = folder_ + fileName;
  log_.Begin(destination + QStringLiteral(" ... "));
  const QFileInfo from(source);
  const QString canonical = from.canonicalFilePath();
  QString error;
  const auto taken = taken_.constFind(fileName.toLower());
  if (!from.isFile())
    error = Tr("keine Datei", "not a file");
  else if (taken != taken_.constEnd() && taken.value() != canonical)
    error = Tr("der Name ist schon vergeben", "the name is taken already");
  else if (QFileInfo(destination).canonicalFilePath() != canonical) // a file copied onto itself stays
    error = CopyThroughTemporary(source, destination);
  if (!error.isEmpty()) {
    log_.Complete(QStringLiteral("*** ") + Tr("FEHLER", "ERROR") + QStringLiteral(" *** (") + error +
                  QLatin1Char(')'));
    return false;
  }
  taken_.insert(fileName.toLower(), canonical);
  log_.Complete(QStringLiteral("OK"));
  return true;
}

bool TCompileCopier::CopyIntoFolder(const QString& source) {
  return CopyFileLogged(source, QFileInfo(source).fileName());
}

void TCompileCopier::CopyComponentFiles(const TPlatine& board) {
  for (const auto& object : board.Objects) {
    if (const auto* macro = dynamic_cast<const TMakro*>(object.get()); macro && macro->InnerBoard)
      CopyComponentFiles(*macro->InnerBoard);
    for (const QString& file : object->ReferencedFiles())
      CopyIntoFolder(file);
  }
}

void TCompileCopier::CopyFrontPanelFiles(const TFP_Element& design) {
  for (const QString& file : design.ReferencedFiles())
    CopyIntoFolder(file);
}
