// The compiled program's folder: the program's name, and the copies of the files
// a project refers to, each with its line in the compile log.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class TFP_Element;
class TPlatine;

// The files a compiled program keeps beside it under fixed names.
inline const QStringList& CompiledProgramFiles() {
  static const QStringList names{QStringLiteral("comp.mod"), QStringLiteral("HARDWARE.INI"),
                                 QStringLiteral("COMP_Default.set"), QStringLiteral("KESTRA.INI")};
  return names;
}

// A name the compiled program may take: a plain file name, not the editor's own
// nor one of the fixed files beside it. Returns the reason when it may not, else empty.
QString RefuseProgramName(const QString& name);

// The folder proposed for a project: its folder, or `programDir` without one, then
// "compilation_" and the lower-case base name; the program name is that base name
// ("compilation" without a project file).
struct TCompileTarget {
  QString Folder;
  QString Program;
};
TCompileTarget ProposeCompileTarget(const QString& projectFile, const QString& projectDir,
                                    const QString& programDir);

// Copies files into one folder. Every copy writes a log line: the destination,
// " ... ", then "OK" or "*** FEHLER ***" with the reason. A copy never replaces
// a file the compile wrote itself or one it copied from elsewhere.
class TCompileCopier {
public:
  struct TLog {
    std::function<void(const QString&)> Begin;    // a new line
    std::function<void(const QString&)> Complete; // the end of the last line
  };
  TCompileCopier(const QString& folder, TLog log);

  // A name the compile itself writes; a copy onto it is an error.
  void Reserve(const QString& fileName);
  // Copies `source` to `fileName` in the folder; false on any failure.
  bool CopyFileLogged(const QString& source, const QString& fileName);
  // The same under the source's own file name.
  bool CopyIntoFolder(const QString& source);
  // The files of the board's components, macros' inner boards first where they stand.
  void CopyComponentFiles(const TPlatine& board);
  // The pictures of the panel's elements, nested designers included.
  void CopyFrontPanelFiles(const TFP_Element& design);

  const QString& Folder() const { return folder_; }

private:
  QString folder_;
  TLog log_;
  QHash<QString, QString> taken_; // lower-case file name -> source it came from ("" for reserved)
};
