// The recent-file list of the file menu and its keys in the settings file.
#include "app/recentfiles.h"

#include "core/globals.h"
#include "platform/ini.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString Section = QStringLiteral("History");
QString Key(int i) { return QStringLiteral("D%1").arg(i + 1); }
} // namespace

void TRecentFiles::Load(const TIniFile& ini) {
  for (int i = 0; i < Count; ++i)
    entries_[i] = ini.ReadString(Section, Key(i), QString());
}

bool TRecentFiles::Add(const QString& fileName) {
  if (RuntimeMode || QFileInfo(fileName).suffix().toLower() != QLatin1String("prj")) return false;
  // The working folder changes with each project opened: only a full path stays valid.
  const QString path = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
  // Names that differ in case are different files on Linux.
  for (const QString& entry : entries_)
    if (entry == path) return false;
  for (int i = Count - 1; i > 0; --i)
    entries_[i] = entries_[i - 1];
  entries_[0] = path;
  return true;
}

void TRecentFiles::Save(TIniFile& ini) const {
  if (RuntimeMode) return;
  for (int i = 0; i < Count; ++i)
    ini.WriteString(Section, Key(i), entries_[i]);
  ini.UpdateFile();
}

QString TRecentFiles::MenuCaption(int i) const { return QStringLiteral("&%1 ").arg(i + 1) + entries_[i]; }
