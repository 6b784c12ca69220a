// File lookup without regard to case, the settings place and the private temporary folder.
#include "platform/files.h"

#include "platform/language.h"
#include "platform/stream.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets a fresh temporary root holding four empty files whose names mix upper and lower
// case, two of them in the nested folders Daten/Sub and other; QTemporaryDir removes the whole
// tree when the fixture is destroyed.
class Files : public ::testing::Test {
protected:
  void SetUp() override {
    // The global Language is set to 1 for every test here and reset to 0 in TearDown, so no test
    // starts or leaves it in another state.
    Language = 1;
    // ASSERT ends SetUp, and with it the test, when no temporary folder could be made, since every
    // path below would otherwise point nowhere.
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("Daten/Sub"));
    QDir(dir.path()).mkpath(QStringLiteral("other"));
    // The stored names differ in case from the names the tests ask for, for example KESTRA.INI
    // against kestra.ini, and that is what the lookups must bridge.
    for (const char* name : {"KESTRA.INI", "Bild.GIF", "Daten/Sub/Werte.TXT", "other/comp.mod"}) {
      QFile file(dir.filePath(QLatin1String(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
  }
  void TearDown() override { Language = 0; }
  // Root always ends in a slash, so names can be appended to it directly; SettingsDir is expected
  // to return a folder in this same form.
  QString Root() const { return dir.path() + QLatin1Char('/'); }
  QTemporaryDir dir;
};

TEST_F(Files, StoredNamesAreFoundInAnyCaseWithEitherSeparator) {
  const QString other = Root() + QStringLiteral("other");
  struct Case {
    QString stored;
    QStringList folders;
    QString found; // relative to the root, empty: not found
  };
  // Traced cases: "C:\Projekte\bild.gif" searched in other and then the root loses its drive and
  // folders and matches Bild.GIF in the root. "COMP.MOD" is not in the root and is found in other,
  // the second folder. An absolute Linux path with no folders is resolved on its own.
  // "sub/werte.txt" fails because Sub lies under Daten, not under the root.
  const Case cases[] = {
      {QStringLiteral("kestra.ini"), {Root()}, QStringLiteral("KESTRA.INI")},
      {QStringLiteral("KESTRA.INI"), {Root()}, QStringLiteral("KESTRA.INI")},
      {QStringLiteral("daten\\sub\\werte.txt"), {Root()}, QStringLiteral("Daten/Sub/Werte.TXT")},
      {QStringLiteral("DATEN/Sub/werte.TXT"), {Root()}, QStringLiteral("Daten/Sub/Werte.TXT")},
      {QStringLiteral("COMP.MOD"), {Root(), other}, QStringLiteral("other/comp.mod")},
      {QStringLiteral("C:\\Projekte\\bild.gif"), {other, Root()}, QStringLiteral("Bild.GIF")},
      {QStringLiteral("\\Projekte\\Bild.gif"), {Root()}, QStringLiteral("Bild.GIF")},
      {Root() + QStringLiteral("daten/SUB/werte.txt"), {}, QStringLiteral("Daten/Sub/Werte.TXT")},
      {QStringLiteral("daten"), {Root()}, QStringLiteral("Daten")},
      {QStringLiteral("C:\\Projekte\\Werte.txt"),
       {Root()},
       QString()}, // only the last component is looked for
      {QStringLiteral("sub/werte.txt"), {Root()}, QString()},
      {QStringLiteral("fehlt.txt"), {Root()}, QString()},
      {QString(), {Root()}, QString()},
  };
  // SCOPED_TRACE names the stored name in any failure, because one loop runs every case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    // FindFile takes the stored name and the folders to search in the order given.
    const QString found = FindFile(c.stored, c.folders);
    if (c.found.isEmpty())
      EXPECT_EQ(found, QString());
    else
      EXPECT_EQ(QFileInfo(found).canonicalFilePath(), QFileInfo(Root() + c.found).canonicalFilePath());
  }
}

TEST_F(Files, WindowsNamesBecomeLinuxPaths) {
  // A drive letter followed by a backslash becomes a path from /, a drive letter without one
  // becomes a relative path, backslashes become slashes, and a Linux path passes through
  // unchanged.
  EXPECT_EQ(ToLinuxPath(QStringLiteral("C:\\Daten\\x.dat")), QStringLiteral("/Daten/x.dat"));
  EXPECT_EQ(ToLinuxPath(QStringLiteral("d:relative\\x.dat")), QStringLiteral("relative/x.dat"));
  EXPECT_EQ(ToLinuxPath(QStringLiteral("Daten\\x.dat")), QStringLiteral("Daten/x.dat"));
  EXPECT_EQ(ToLinuxPath(QStringLiteral("/usr/x")), QStringLiteral("/usr/x"));
}

TEST_F(Files, SettingsStayBesideTheProgramOnlyWhereFilesCanBeCreated) {
  // Test mode points QStandardPaths at test folders, so the config location created below is not
  // the user's real one; it is switched off again at the end.
  QStandardPaths::setTestModeEnabled(true);
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  EXPECT_EQ(SettingsDir(Root()), Root());
  EXPECT_EQ(SettingsDir(dir.path()), Root());
  // An existing settings file is found in any case (kestra.ini gives KESTRA.INI), and a name that
  // matches no file is kept as asked (SPRACHE.INI).
  EXPECT_EQ(SettingsPath(Root(), QStringLiteral("kestra.ini")), Root() + QStringLiteral("KESTRA.INI"));
  EXPECT_EQ(SettingsPath(Root(), QStringLiteral("SPRACHE.INI")), Root() + QStringLiteral("SPRACHE.INI"));
  // /proc/, where no file can be created, a folder that does not exist and an empty name all fall
  // back to a folder under the config location, which must exist and end in a slash.
  for (const QString& program : {QStringLiteral("/proc/"), Root() + QStringLiteral("fehlt/"), QString()}) {
    SCOPED_TRACE(program.toStdString());
    const QString place = SettingsDir(program);
    EXPECT_TRUE(place.startsWith(config + QLatin1Char('/'))) << place.toStdString();
    EXPECT_TRUE(place.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(place).isDir());
    EXPECT_EQ(SettingsPath(program, QStringLiteral("KESTRA.INI")), place + QStringLiteral("KESTRA.INI"));
  }
  QStandardPaths::setTestModeEnabled(false);
}

TEST_F(Files, PrivateTemporaryFolderIsOnlyOursAndStaysTheSame) {
  const QString temp = PrivateTempDir();
  EXPECT_TRUE(temp.endsWith(QLatin1Char('/')));
  const QFileInfo info(temp);
  EXPECT_TRUE(info.isDir());
  // The masked group and other bits must all be clear, so only the owner can reach the folder.
  EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                  QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
            QFileDevice::Permissions());
  EXPECT_TRUE(info.permissions().testFlag(QFileDevice::WriteOwner));
  // A second call returns the same folder, and that folder is not the system temporary folder
  // itself.
  EXPECT_EQ(PrivateTempDir(), temp);
  EXPECT_NE(QDir(temp).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
}

// The private temporary folders that processes killed or crashed left behind
// are taken at a later start: only folders of this user named as ours, and only
// when no process holds their lock. A live second instance holds its own; a
// folder without a lock may be one being made, or another program's.
TEST_F(Files, PrivateTemporaryFoldersOfEndedProcessesAreTakenAndNoOthers) {
  // The lock file lies inside the folder, because PrivateTempDir ends in a slash. flock locks
  // belong to an open file description, so this new descriptor conflicts even within the process
  // that holds the lock.
  const int own = ::open(QFile::encodeName(PrivateTempDir() + QStringLiteral(".lock")).constData(), O_RDWR);
  ASSERT_GE(own, 0) << "this process's folder has its lock";
  EXPECT_NE(::flock(own, LOCK_EX | LOCK_NB), 0) << "held while the process lives";
  ::close(own);

  QTemporaryDir temp;
  // TMPDIR points at an empty folder of this test's own, so the scan sees only the folders made
  // here; both variables hold only while the EnvScope objects live.
  const EnvScope tmp("TMPDIR", temp.path()), data("XDG_DATA_HOME", Root() + QStringLiteral("share"));
  // make creates a folder holding one temporary file, and an unheld .lock file when lock is true,
  // and returns the path without a trailing slash.
  const auto make = [&](const QString& name, bool lock) {
    const QString folder = temp.filePath(name);
    QDir().mkpath(folder);
    SaveFileContents(folder + QStringLiteral("/SMPabc123.tmp"), {});
    if (lock) SaveFileContents(folder + QStringLiteral("/.lock"), {});
    return folder;
  };
  const QString dead = make(QStringLiteral("kestra-Ab12Cd"), true);
  const QString kept = make(QStringLiteral("kestra-Zz99Zz"), true); // its taker keeps it for later
  const QString live = make(QStringLiteral("kestra-Ef34Gh"), true);
  // This descriptor takes the lock on live's lock file, so the scan's own attempt to lock it fails
  // for as long as it stays open.
  const int held = ::open(QFile::encodeName(live + QStringLiteral("/.lock")).constData(), O_RDWR);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  // The folders that must stay: one with a held lock, one without a lock, one whose name has a
  // seventh character after the dash, and one with the prefix other-.
  QStringList stay = {live, make(QStringLiteral("kestra-Ij56Kl"), false),
                      make(QStringLiteral("kestra-Ab12Cd7"), true),
                      make(QStringLiteral("other-Ab12Cd"), true)};
  const QString elsewhere = make(QStringLiteral("elsewhere"), true);
  // A link with a name in the expected form points at elsewhere; the file inside elsewhere must
  // survive the scan.
  ASSERT_EQ(
      ::symlink("elsewhere", QFile::encodeName(temp.filePath(QStringLiteral("kestra-Mn78Op"))).constData()),
      0);
  // Only root can give a folder to another owner; that folder then has the right name and an
  // unheld lock, yet must stay.
  if (::geteuid() == 0) {
    const QString foreign = make(QStringLiteral("kestra-Qr90St"), true);
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    stay << foreign;
  }

  QStringList taken;
  // The callback gets each folder with a trailing slash, and its return value decides whether the
  // folder is removed. The expected list also fixes the order: dead before kept.
  TakeLeftBehindTempDirs([&](const QString& folder) {
    taken << folder;
    return folder != kept + QLatin1Char('/');
  });
  ::close(held);
  EXPECT_EQ(taken, QStringList({dead + QLatin1Char('/'), kept + QLatin1Char('/')}));
  EXPECT_FALSE(QFileInfo::exists(dead));
  EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral("/SMPabc123.tmp")));
  for (const QString& folder : stay)
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/SMPabc123.tmp"))) << folder.toStdString();
  EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/SMPabc123.tmp"))) << "a link is never followed";
}

// Names a project may give that are no regular file: refused at once, never waited on.
TEST_F(Files, OnlyRegularFilesAreOpened) {
  const QByteArray fifo = QFile::encodeName(Root() + QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  // Both ends held open here, so that a regression fails below instead of waiting.
  const int ends = ::open(fifo.constData(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(ends, 0);
  const QByteArray regular = QFile::encodeName(Root() + QStringLiteral("KESTRA.INI"));
  const QByteArray created = QFile::encodeName(Root() + QStringLiteral("neu.bin"));
  const QByteArray locked = QFile::encodeName(Root() + QStringLiteral("Bild.GIF"));
  // Mode 0444 lets the file be read but refuses opening it for writing; the cases expect EACCES
  // for that, as user or as root.
  ASSERT_EQ(::chmod(locked.constData(), 0444), 0);
  const QByteArray folder = QFile::encodeName(Root() + QStringLiteral("Daten"));
  struct Case {
    const char* path;
    int flags;
    int error; // 0: opened
  };
  // A FIFO and the devices under /dev give ENODEV, a folder gives EISDIR, and a missing path gives
  // ENOENT. Every flag combination that would create or truncate is refused the same way, O_CREAT
  // included.
  const Case cases[] = {
      {regular.constData(), O_RDONLY, 0},
      {regular.constData(), O_WRONLY | O_APPEND, 0},
      {created.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0},
      {locked.constData(), O_RDONLY, 0},
      {locked.constData(), O_WRONLY | O_TRUNC, EACCES}, // whoever opens it, root too
      {locked.constData(), O_RDWR | O_APPEND, EACCES},
      {fifo.constData(), O_RDONLY, ENODEV},
      {fifo.constData(), O_WRONLY | O_CREAT | O_APPEND, ENODEV},
      {folder.constData(), O_RDONLY, EISDIR},
      {folder.constData(), O_WRONLY | O_CREAT, EISDIR},
      {"/dev/zero", O_RDONLY, ENODEV},
      {"/dev/null", O_WRONLY | O_TRUNC, ENODEV},
      {"/nonexistent/x", O_RDONLY, ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // errno is cleared so that a value left from an earlier call cannot pass the check on error,
    // and so the message after a failed open shows this call's cause.
    errno = 0;
    const int fd = OpenRegularFile(c.path, c.flags);
    if (c.error == 0) {
      EXPECT_GE(fd, 0) << std::strerror(errno);
      if (fd >= 0) ::close(fd);
    } else {
      EXPECT_EQ(fd, -1);
      EXPECT_EQ(errno, c.error) << std::strerror(errno);
    }
  }
  ::close(ends);
  // The O_CREAT case really created neu.bin as a regular file.
  EXPECT_TRUE(QFileInfo(QFile::decodeName(created)).isFile());
  EXPECT_EQ(QFileInfo(QFile::decodeName(locked)).size(), 0);
}

// Every save goes through one place, which refuses to replace what it must not,
// says why and leaves it as it was: a read-only file by its mode, whoever saves
// (root could), and what is no regular file.
TEST_F(Files, ASaveRefusesAReadOnlyFileAFolderAndAFifo) {
  const QString locked = Root() + QStringLiteral("locked.dat");
  const QString linked = Root() + QStringLiteral("link.dat");
  const QString fifo = Root() + QStringLiteral("pipe");
  SaveFileContents(locked, "old contents");
  ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
  // The link's target is relative and resolves within the root; the refusal must name the link's
  // own path, as the expected message uses c.path.
  ASSERT_EQ(::symlink("locked.dat", QFile::encodeName(linked).constData()), 0);
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString source = Root() + QStringLiteral("KESTRA.INI");
  const struct {
    QString path;
    const char* reason;
  } cases[] = {
      {locked, "the file is read-only"},
      {linked, "the file is read-only"},
      {fifo, "it is not a regular file"},
      {Root() + QStringLiteral("Daten"), "it is a folder"},
  };
  const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const QString expected = QStringLiteral("Cannot write \"%1\": %2").arg(c.path, QLatin1String(c.reason));
    // SaveFileContents and CopyFileContents must both throw EStreamError with exactly the same
    // message for each case.
    EXPECT_EQ(MessageOf<EStreamError>([&] { SaveFileContents(c.path, "new"); }), expected);
    EXPECT_EQ(MessageOf<EStreamError>([&] { CopyFileContents(source, c.path); }), expected);
  }
  // The refused saves neither changed the contents nor made the file writable again.
  EXPECT_EQ(ReadFileContents(locked), "old contents");
  EXPECT_EQ(QFileInfo(locked).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden), before);
}

// A save through links reaches the file at the end of the chain, however long,
// and every link stays a link. A chain that ends at no file makes that file; one
// whose end lies in a missing folder, or that leads round in a circle, is
// refused and changes nothing.
TEST_F(Files, ASaveFollowsEveryLinkToTheFileItself) {
  // Each link target is relative to the folder that holds the link: Daten/Aktuell.prj points at
  // ../echt.prj, which is the echt.prj in the root.
  const auto link = [&](const char* name, const QString& target) {
    return ::symlink(QFile::encodeName(target).constData(),
                     QFile::encodeName(Root() + QLatin1String(name)).constData());
  };
  SaveFileContents(Root() + QStringLiteral("echt.prj"), "old");
  // Chains traced: Kette goes by an absolute path to Daten/Aktuell and on to echt.prj. Offen goes
  // through Zwischen to neu.prj, which does not exist yet. Leer leads into the missing folder
  // Fehlt. Kreis and Rund point at each other.
  ASSERT_EQ(link("Daten/Aktuell.prj", QStringLiteral("../echt.prj")), 0);
  ASSERT_EQ(link("Kette.prj", Root() + QStringLiteral("Daten/Aktuell.prj")), 0);
  ASSERT_EQ(link("Eins.prj", QStringLiteral("echt.prj")), 0);
  ASSERT_EQ(link("Offen.prj", QStringLiteral("Zwischen.prj")), 0);
  ASSERT_EQ(link("Zwischen.prj", QStringLiteral("neu.prj")), 0);
  ASSERT_EQ(link("Leer.prj", QStringLiteral("Fehlt/neu.prj")), 0);
  ASSERT_EQ(link("Kreis.prj", QStringLiteral("Rund.prj")), 0);
  ASSERT_EQ(link("Rund.prj", QStringLiteral("Kreis.prj")), 0);
  const auto links = [&] {
    QStringList targets;
    for (const char* name : {"Daten/Aktuell.prj", "Kette.prj", "Eins.prj", "Offen.prj", "Zwischen.prj",
                             "Leer.prj", "Kreis.prj", "Rund.prj"}) {
      // readlink writes no terminating null, so only its count n of bytes is decoded; a negative n
      // means the entry is no longer a link and yields an empty target.
      char target[256];
      const ssize_t n =
          ::readlink(QFile::encodeName(Root() + QLatin1String(name)).constData(), target, sizeof target);
      targets << QLatin1String(name) + QStringLiteral(" -> ") +
                     (n < 0 ? QString() : QString::fromUtf8(target, n));
    }
    return targets;
  };
  // The text of every link is taken before the saves and compared after each case, so a save that
  // turned a link into a file would show.
  const QStringList before = links();
  const struct {
    const char* name;
    const char* saved;  // the file that takes the bytes; null: refused
    const char* reason; // with the root for %1
  } cases[] = {
      {"Eins.prj", "echt.prj", nullptr},
      {"Kette.prj", "echt.prj", nullptr},
      {"Offen.prj", "neu.prj", nullptr},
      {"Leer.prj", nullptr, "the folder \"%1Fehlt\" does not exist"},
      {"Kreis.prj", nullptr, "its links lead round in a circle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Root() + QLatin1String(c.name);
    const QByteArray bytes = QByteArray("new ") + c.name;
    // When saved is set, the bytes must arrive in that file. When it is null, the save must throw,
    // and the reason text's %1 is filled with the root.
    if (c.saved) {
      SaveFileContents(path, bytes);
      EXPECT_EQ(ReadFileContents(Root() + QLatin1String(c.saved)), bytes);
    } else {
      EXPECT_EQ(MessageOf<EStreamError>([&] { SaveFileContents(path, bytes); }),
                QStringLiteral("Cannot write \"%1\": %2").arg(path, QLatin1String(c.reason).arg(Root())));
    }
    EXPECT_EQ(links(), before);
  }
  // Only the root is checked for leftover .tmp files; Daten is not listed.
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
  // The refused save through Leer did not create the missing folder.
  EXPECT_FALSE(QFileInfo::exists(Root() + QStringLiteral("Fehlt")));
}

} // namespace
