// File lookup without regard to letter case, the place for settings, the
// private temporary folder and the one whose files outlive a crash.
#include "platform/files.h"

#include "platform/language.h"
#include "platform/stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

QString UserDataDir() {
  const QString dir = WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
                      QStringLiteral("tessovar-kestra/");
  QDir().mkpath(dir);
  return dir;
}

namespace {

// Private temporary folders are named so, whoever made them.
const QString PrivatePrefix = QStringLiteral("kestra-");
// Held in each private temporary folder while its process lives.
const QString PrivateLock = QStringLiteral(".lock");

// The lock of this process's private temporary folder, held until the process
// ends, however it ends. It is made under another name and renamed once held,
// so no start ever finds it free while this process lives. Without it the
// folder is still used; only no later start removes it.
void HoldPrivateLock(const QString& dir) {
  QByteArray made = QFile::encodeName(dir + QStringLiteral("/.lock-XXXXXX"));
  const int fd = ::mkostemp(made.data(), O_CLOEXEC);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      ::rename(made.constData(), QFile::encodeName(dir + QLatin1Char('/') + PrivateLock).constData()) != 0) {
    ::unlink(made.constData());
    ::close(fd);
  }
}

struct TPrivateDir {
  TPrivateDir() {
    if (Dir.isValid()) HoldPrivateLock(Dir.path());
  }
  QTemporaryDir Dir{QDir::tempPath() + QLatin1Char('/') + PrivatePrefix + QStringLiteral("XXXXXX")};
};

} // namespace

QString PrivateTempDir() {
  static TPrivateDir made;
  const QTemporaryDir& dir = made.Dir;
  if (!dir.isValid())
    throw EStreamError(Tr("Der temporäre Ordner \"%1\" kann nicht angelegt werden: %2",
                          "Cannot create the temporary folder \"%1\": %2")
                           .arg(QDir::tempPath(), dir.errorString()));
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return WithSlash(dir.path());
}

namespace {

// The surviving folders, one per process, each beside the lock that says
// whether its process still runs.
QString SurvivingParent() { return UserDataDir() + QStringLiteral("running/"); }

// This process's surviving folder. Its lock is taken before the folder is made,
// so a folder is never found without its lock held while its process lives; the
// system lets go of the lock when the process ends, however it ends.
class TSurvivingDir {
public:
  TSurvivingDir() {
    const QString parent = SurvivingParent(), suffix = QStringLiteral(".lock");
    QDir().mkpath(parent);
    QTemporaryFile lock(parent + QStringLiteral("XXXXXX") + suffix);
    lock.setAutoRemove(false);
    if (!lock.open()) Fail(parent, FileErrorReason(TFileAction::Write, parent, errno));
    lockPath_ = lock.fileName();
    fd_ = ::open(QFile::encodeName(lockPath_).constData(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0)
      Fail(lockPath_, FileErrorReason(TFileAction::Write, lockPath_, errno));
    path_ = lockPath_.chopped(suffix.size()) + QLatin1Char('/');
    if (::mkdir(QFile::encodeName(path_).constData(), 0700) != 0)
      Fail(path_, FileErrorReason(TFileAction::Write, path_, errno));
  }
  ~TSurvivingDir() {
    QDir(path_).removeRecursively();
    QFile::remove(lockPath_);
    if (fd_ >= 0) ::close(fd_);
  }
  TSurvivingDir(const TSurvivingDir&) = delete;
  TSurvivingDir& operator=(const TSurvivingDir&) = delete;
  const QString& Path() const { return path_; }

private:
  [[noreturn]] void Fail(const QString& name, const QString& reason) {
    if (!lockPath_.isEmpty()) QFile::remove(lockPath_);
    if (fd_ >= 0) ::close(fd_);
    throw EStreamError(
        Tr("\"%1\" kann nicht angelegt werden: %2", "Cannot create \"%1\": %2").arg(name, reason));
  }

  QString path_, lockPath_;
  int fd_ = -1;
};

} // namespace

QString SurvivingTempDir() {
  static std::unique_ptr<TSurvivingDir> dir;
  if (!dir || !QFileInfo(dir->Path()).isDir()) {
    dir.reset();
    dir = std::make_unique<TSurvivingDir>();
  }
  return dir->Path();
}

namespace {

// The private temporary folders of this user's processes that ended without
// removing them: named as PrivateTempDir names them, a folder (no link) of this
// user, with a lock that no process holds. A folder without that lock is being
// made just now, or is none of ours: it stays.
void TakeEndedPrivateTempDirs(const std::function<bool(const QString& dir)>& take) {
  static const QRegularExpression pattern(QLatin1Char('^') + PrivatePrefix +
                                          QStringLiteral("[A-Za-z0-9]{6}$"));
  const QString parent = WithSlash(QDir::tempPath());
  for (const QString& name :
       QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
    if (!pattern.match(name).hasMatch()) continue;
    const QString dir = parent + name + QLatin1Char('/');
    struct stat info {};
    if (::lstat(QFile::encodeName(parent + name).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid())
      continue;
    // Held while it is taken, so two starts don't take the same folder.
    const int fd = ::open(QFile::encodeName(dir + PrivateLock).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && take(dir)) QDir(dir).removeRecursively();
    ::close(fd);
  }
}

} // namespace

void TakeLeftBehindTempDirs(const std::function<bool(const QString& dir)>& take) {
  const QString parent = SurvivingParent();
  for (const QString& name : QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
    const QString lock = parent + name + QStringLiteral(".lock");
    // Held while it is taken, so two starts don't take the same folder.
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd); // its process runs
      continue;
    }
    const QString dir = parent + name + QLatin1Char('/');
    if (take(dir)) {
      QDir(dir).removeRecursively();
      QFile::remove(lock);
    }
    if (fd >= 0) ::close(fd);
  }
  TakeEndedPrivateTempDirs(take);
}

// --- Reading and saving whole files -----------------------------------------

QString FileFault(TFileAction action, const QString& path, const QString& reason) {
  switch (action) {
  case TFileAction::Open:
    return Tr("Die Datei \"%1\" kann nicht geöffnet werden: %2", "Cannot open \"%1\": %2").arg(path, reason);
  case TFileAction::Read:
    return Tr("Die Datei \"%1\" kann nicht gelesen werden: %2", "Cannot read \"%1\": %2").arg(path, reason);
  case TFileAction::Write:
    break;
  }
  return Tr("Die Datei \"%1\" kann nicht gespeichert werden: %2", "Cannot write \"%1\": %2")
      .arg(path, reason);
}

QString FileErrorReason(TFileAction action, const QString& path, int error) {
  switch (error) {
  case ENOENT:
  case ENOTDIR: {
    const QDir folder = QFileInfo(path).absoluteDir();
    if (folder.exists()) return Tr("sie existiert nicht", "the file does not exist");
    return Tr("der Ordner \"%1\" existiert nicht", "the folder \"%1\" does not exist").arg(folder.path());
  }
  case EACCES:
  case EPERM: {
    // Root may write any file: a file without write bits is refused by its mode.
    struct stat info {};
    if (action == TFileAction::Write && ::stat(QFile::encodeName(path).constData(), &info) == 0 &&
        (info.st_mode & 0222) == 0)
      return Tr("sie ist schreibgeschützt", "the file is read-only");
    return Tr("keine Berechtigung", "permission denied");
  }
  case EROFS:
    return Tr("das Laufwerk ist schreibgeschützt", "the drive is read-only");
  case ENOSPC:
  case EDQUOT:
    return Tr("der Datenträger ist voll", "the disk is full");
  case EISDIR:
    return Tr("es ist ein Ordner", "it is a folder");
  case ENODEV:
    return Tr("es ist keine gewöhnliche Datei", "it is not a regular file");
  case ELOOP:
    return Tr("ihre Verknüpfungen führen im Kreis", "its links lead round in a circle");
  case ENAMETOOLONG:
    return Tr("der Name ist zu lang", "the name is too long");
  case ENOMEM:
    return Tr("nicht genug Speicher", "not enough memory");
  default:
    return QString::fromLocal8Bit(std::strerror(error));
  }
}

namespace {

[[noreturn]] void ThrowFileError(TFileAction action, const QString& path, int error) {
  throw EStreamError(FileFault(action, path, FileErrorReason(action, path, error)));
}

// A save of `path` that failed on `target`, the file at the end of its links.
[[noreturn]] void ThrowSaveError(const QString& path, const QString& target, int error) {
  throw EStreamError(FileFault(TFileAction::Write, path, FileErrorReason(TFileAction::Write, target, error)));
}

[[noreturn]] void ThrowTooLarge(const QString& path) {
  throw EStreamError(
      FileFault(TFileAction::Open, path,
                Tr("sie ist größer als %1 MB", "the file is larger than %1 MB").arg(MaxFileSize >> 20)));
}

// How many links in a row a save follows before it takes them for a circle, as
// many as the system itself follows.
constexpr int MaxLinks = 40;

// The file a save of `path` replaces: the end of its chain of symbolic links, or
// `path` itself. The end may not exist yet.
QByteArray SaveTarget(const QString& path) {
  QByteArray current = QFile::encodeName(QFileInfo(path).absoluteFilePath());
  for (int links = 0;; ++links) {
    struct stat info {};
    if (::lstat(current.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    if (links == MaxLinks) ThrowFileError(TFileAction::Write, path, ELOOP);
    char next[PATH_MAX];
    const ssize_t n = ::readlink(current.constData(), next, sizeof next);
    if (n < 0) ThrowFileError(TFileAction::Write, path, errno);
    if (size_t(n) == sizeof next) ThrowFileError(TFileAction::Write, path, ENAMETOOLONG);
    // A relative link names a place beside the link itself.
    const QByteArray target(next, n);
    current = target.startsWith('/') ? target : current.left(current.lastIndexOf('/') + 1) + target;
  }
}

// A file that exists is replaced only when it is a regular file that may be
// written. Root may write any file, so the file's own write bits decide as well.
// Messages name `path`, the file the user saves, which may be a link to `target`.
void CheckReplaceable(const QString& path, const QByteArray& target) {
  struct stat info {};
  if (::stat(target.constData(), &info) != 0) return; // a new file: its folder decides
  int error = 0;
  if (S_ISDIR(info.st_mode))
    error = EISDIR;
  else if (!S_ISREG(info.st_mode))
    error = ENODEV;
  else if ((info.st_mode & 0222) == 0)
    error = EACCES; // which its mode tells as read-only
  else if (::access(target.constData(), W_OK) != 0)
    error = errno;
  if (error != 0) ThrowSaveError(path, QFile::decodeName(target), error);
}

} // namespace

int OpenRegularFile(const char* path, int flags, mode_t mode) {
  auto refuse = [](const struct stat& info) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
    return -1;
  };
  // Opening some devices acts on them (a serial port raises its lines), so a
  // file that is known to be none is not opened at all.
  struct stat info {};
  const bool exists = ::stat(path, &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) return refuse(info);
  // Root's open would write into a read-only file: its mode decides for everyone.
  if (exists && (flags & O_ACCMODE) != O_RDONLY && (info.st_mode & 0222) == 0) {
    errno = EACCES;
    return -1;
  }
  // It may have changed since: the open must not wait, and fstat has the last word.
  const int fd = SaveCalls().Open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return refuse(info);
  }
  return fd;
}

namespace {

// A regular file opened for reading, closed when it goes; anything else throws,
// naming the file.
struct TReadableFile {
  explicit TReadableFile(const QString& path)
      : fd(OpenRegularFile(QFile::encodeName(path).constData(), O_RDONLY)) {
    if (fd < 0) ThrowFileError(TFileAction::Open, path, errno);
  }
  ~TReadableFile() { ::close(fd); }
  TReadableFile(const TReadableFile&) = delete;
  TReadableFile& operator=(const TReadableFile&) = delete;
  const int fd;
};

} // namespace

QByteArray ReadFileContents(const QString& path) {
  const TReadableFile file(path);
  const int fd = file.fd;
  struct stat info {};
  if (::fstat(fd, &info) != 0) ThrowFileError(TFileAction::Read, path, errno);
  if (info.st_size > MaxFileSize) ThrowTooLarge(path);
  // The file may change while it is read: read to its end, within the limit.
  QByteArray data(qsizetype(info.st_size) + 1, Qt::Uninitialized);
  qsizetype used = 0;
  for (;;) {
    if (used == data.size()) {
      if (used > MaxFileSize) ThrowTooLarge(path);
      data.resize(std::min<qsizetype>(2 * used, MaxFileSize + 1));
    }
    const ssize_t n = ::read(fd, data.data() + used, size_t(data.size() - used));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowFileError(TFileAction::Read, path, errno);
    if (n == 0) break;
    used += n;
  }
  data.truncate(used);
  return data;
}

TSaveCalls& SaveCalls() {
  static TSaveCalls calls{
      [](int fd, const void* buffer, size_t count) { return ::write(fd, buffer, count); },
      [](int fd) { return ::fsync(fd); },
      [](int fd) { return ::close(fd); },
      [](const char* from, const char* to) { return ::rename(from, to); },
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
  };
  return calls;
}

void SaveFileContents(const QString& path, const QByteArray& bytes) {
  SaveFileWith(path, [&bytes](const TPutBytes& put) { put(bytes.constData(), size_t(bytes.size())); });
}

void SaveFileWith(const QString& path, const std::function<void(const TPutBytes& put)>& fill) {
  const QByteArray targetName = SaveTarget(path);
  const QString target = QFile::decodeName(targetName);
  CheckReplaceable(path, targetName);
  const TSaveCalls& calls = SaveCalls();
  QByteArray tempName;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    tempName =
        targetName + '.' + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16) + ".tmp";
    // 0666 less the umask, as any new file gets.
    fd = calls.Open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt == 9)) ThrowSaveError(path, target, errno);
  }
  auto fail = [&](int error) {
    if (fd >= 0) calls.Close(fd);
    fd = -1;
    ::unlink(tempName.constData());
    ThrowSaveError(path, target, error);
  };
  struct stat old {};
  if (::stat(targetName.constData(), &old) == 0) {
    // The file stays its owner's when someone else (root) saves it; a user who may not
    // give a file away keeps at least its group where allowed.
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
      // Neither can be kept: the new file is the user's, as any file the user makes.
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) fail(errno);
  }
  const TPutBytes put = [&](const char* next, size_t left) {
    while (left > 0) {
      const ssize_t n = calls.Write(fd, next, left);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(errno);
      if (n == 0) fail(ENOSPC); // no progress and no reason: the disk took nothing
      next += n;
      left -= size_t(n);
    }
  };
  try {
    fill(put);
  } catch (const EStreamError&) {
    if (fd >= 0) calls.Close(fd);
    ::unlink(tempName.constData());
    throw;
  }
  if (calls.Sync(fd) != 0) fail(errno);
  const int closed = calls.Close(fd);
  const int closeError = errno;
  fd = -1;
  if (closed != 0) fail(closeError);
  if (calls.Rename(tempName.constData(), targetName.constData()) != 0) fail(errno);
}

void CopyFileContents(const QString& from, const QString& to, size_t chunk) {
  const TReadableFile file(from);
  const int fd = file.fd;
  std::vector<char> buffer(std::max<size_t>(chunk, 1));
  SaveFileWith(to, [&](const TPutBytes& put) {
    for (;;) {
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ThrowFileError(TFileAction::Read, from, errno);
      if (n == 0) return;
      put(buffer.data(), size_t(n));
    }
  });
}
