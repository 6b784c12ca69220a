// File lookup without regard to letter case, the place for settings and the
// private temporary folder.
#include "platform/files.h"

#include "platform/stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace {

bool IsDriveName(const QString& name) {
  return name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter();
}

// Walks the path one component at a time; a component missing as written is
// matched against the folder's entries without regard to case.
QString ResolveCaseInsensitive(const QString& path) {
  if (QFileInfo::exists(path)) return path;
  const bool absolute = path.startsWith(QLatin1Char('/'));
  QString resolved = absolute ? QStringLiteral("/") : QString();
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    const QString base = resolved.isEmpty() ? QStringLiteral(".") : resolved;
    QString next = part;
    if (part != QLatin1String(".") && part != QLatin1String("..") &&
        !QFileInfo::exists(base + QLatin1Char('/') + part)) {
      const QStringList entries = QDir(base).entryList(
          QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
      next.clear();
      for (const QString& entry : entries)
        if (entry.compare(part, Qt::CaseInsensitive) == 0) {
          next = entry;
          break;
        }
      if (next.isEmpty()) return {};
    }
    if (!resolved.isEmpty() && !resolved.endsWith(QLatin1Char('/'))) resolved += QLatin1Char('/');
    resolved += next;
  }
  return QFileInfo::exists(resolved) ? resolved : QString();
}

bool CanCreateFileIn(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
  QTemporaryFile probe(WithSlash(folder) + QStringLiteral("probe-XXXXXX"));
  return probe.open();
}

QString UserConfigDir() {
  const QString dir = WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) +
                      QStringLiteral("tessovar-kestra/");
  QDir().mkpath(dir);
  return dir;
}

} // namespace

QString WithSlash(QString folder) {
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

QString ToLinuxPath(const QString& storedName) {
  QString path = storedName;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (IsDriveName(path)) path.remove(0, 2);
  return path;
}

QString FindFile(const QString& storedName, const QStringList& folders) {
  if (storedName.trimmed().isEmpty()) return {};
  const QString path = ToLinuxPath(storedName);
  const bool windowsAbsolute = IsDriveName(storedName) || storedName.startsWith(QLatin1Char('\\'));
  if (!windowsAbsolute && path.startsWith(QLatin1Char('/'))) {
    if (QString found = ResolveCaseInsensitive(path); !found.isEmpty()) return found;
  } else if (!windowsAbsolute) {
    for (const QString& folder : folders)
      if (!folder.isEmpty())
        if (QString found = ResolveCaseInsensitive(WithSlash(folder) + path); !found.isEmpty()) return found;
  }
  if (!windowsAbsolute) return {};
  QString trimmed = path;
  while (trimmed.endsWith(QLatin1Char('/')))
    trimmed.chop(1);
  const QString name = trimmed.section(QLatin1Char('/'), -1);
  if (name.isEmpty()) return {};
  for (const QString& folder : folders)
    if (!folder.isEmpty())
      if (QString found = ResolveCaseInsensitive(WithSlash(folder) + name); !found.isEmpty()) return found;
  return {};
}

QString SettingsDir(const QString& programDir) {
  return CanCreateFileIn(programDir) ? WithSlash(programDir) : UserConfigDir();
}

QString SettingsPath(const QString& programDir, const QString& fileName) {
  const QString dir = SettingsDir(programDir);
  const QString found = FindFile(fileName, {dir});
  return found.isEmpty() ? dir + fileName : found;
}

QString PrivateTempDir() {
  static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kestra-XXXXXX"));
  if (!dir.isValid())
    throw EStreamError(QStringLiteral("Cannot create a temporary folder: %1").arg(dir.errorString()));
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return WithSlash(dir.path());
}
