// Opening and saving projects through the main window: what the user reads when
// a file can't be opened, read or saved, in either language, and saves through
// links that reach the file itself.
#include "app/mainwindow.h"

#include "components/bt_gates.h"
#include "core/circuit_fixture.h"
#include "core/globals.h"
#include "failing_saves.h"
#include "file_bytes.h"
#include "platform/dialogs.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One case of ExpectEachCauseSaid: a label for the trace, the path handed to the action, the fault
// injected while it runs, and the reason expected after the sentence in each language.
struct TCause {
  const char* what;
  QString path;
  // None injects nothing, so the path alone must make the call fail, as for the missing file, the
  // folder and the FIFO.
  TFailingSaves::TFault fault;
  const char* german; // the reason after the sentence; %1 the test's folder
  const char* english;
};

// Each test starts a form under the editor's program name in its own temporary folder and first
// saves a one-inverter project as p.prj.
class FileMessages : public ApplicationTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Only texts shown with the error icon are collected, so each expected list holds just the
    // failure sentence even when a question is asked on the way.
    previous_ = SetMessageDlgHandler([this](const TMessageRequest& r) {
      if (r.Icon == TMsgIcon::Error) errors << r.Text;
      return int(mrNo); // nothing kept when a question comes
    });
    form = std::make_unique<TForm1>(TStartOptions{Path("tessovar30"), {}, false});
    form->ShowAndStart();
    // A project of one inverter, to open and save.
    form->RootBoard().AddObject(std::make_unique<TBTInverter>());
    // A failed save here ends the test at once, since the opening and saving cases both assume
    // p.prj was written.
    ASSERT_TRUE(form->SaveProject(Path("p.prj")));
  }
  void TearDown() override {
    // The form goes first, while this fixture's handler, which captures the fixture, still
    // receives anything shown on shutdown.
    form.reset();
    SetMessageDlgHandler(previous_);
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  // Counts only the root board's inverters, so the link test can see that one save through a link
  // added exactly one.
  int Inverters() const {
    int count = 0;
    for (const auto& object : form->RootBoard().Objects)
      count += dynamic_cast<TBTInverter*>(object.get()) != nullptr;
    return count;
  }
  // Each cause in German and in English: `act` on its file fails under its
  // fault, the user reads `sentence` in that language (%1 the file, %2 the
  // cause's reason), and `check` holds after it.
  void ExpectEachCauseSaid(std::span<const TCause> causes, const char* const (&sentence)[2],
                           const std::function<bool(const QString&)>& act,
                           const std::function<void()>& check) {
    // Six causes give twelve passes: each cause in German (language 0) and then in English
    // (language 1), the same index that picks the sentence.
    for (const TCause& c : causes)
      for (const uint8_t language : {0, 1}) {
        SCOPED_TRACE(std::string(c.what) + (language == 0 ? " German" : " English"));
        // The interface language is global, so each pass sets it before acting; the message is
        // worded when it is shown.
        Language = language;
        errors.clear();
        {
          // The fault holds only inside this block, so `check` and the next cause run without it.
          const TFailingSaves failing(c.fault);
          EXPECT_FALSE(act(c.path));
        }
        // The reason's %1 is the test's folder: the English missing-folder reason becomes "the
        // folder \"<dir>/Fehlt\" does not exist".
        const QString reason = QString::fromUtf8(language == 0 ? c.german : c.english).arg(dir.path());
        // Exactly one error per pass; for the missing file in English that is "Cannot open
        // \"<dir>/fehlt.prj\": the file does not exist".
        EXPECT_EQ(errors, QStringList{QString::fromUtf8(sentence[language]).arg(c.path, reason)});
        check();
      }
  }

  // Declared first, so it is built before the folder and the form and destroyed after them.
  const GlobalsScope globals;
  QTemporaryDir dir;
  std::unique_ptr<TForm1> form;
  QStringList errors;

private:
  TMessageDlgFn previous_;
};

// The common causes, each said in the interface's language, naming the file.
TEST_F(FileMessages, OpeningSaysWhyInTheInterfacesLanguage) {
  using TFault = TFailingSaves::TFault;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Ordner.prj")));
  // A named pipe with mode 0600: an entry that exists but is not a regular file.
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("Rohr.prj")).constData(), 0600), 0);
  QFile big(Path("gross.prj"));
  // One byte over MaxFileSize, the smallest size that must be refused.
  ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(MaxFileSize + 1)); // sparse: takes no disk
  big.close();
  // The no-permission case reuses the readable p.prj and relies on the injected fault instead of
  // file modes.
  const TCause causes[] = {
      {"missing file", Path("fehlt.prj"), TFault::None, "sie existiert nicht", "the file does not exist"},
      {"missing folder", Path("Fehlt/p.prj"), TFault::None, "der Ordner \"%1/Fehlt\" existiert nicht",
       "the folder \"%1/Fehlt\" does not exist"},
      {"no permission", Path("p.prj"), TFault::NoPermission, "keine Berechtigung", "permission denied"},
      {"a folder", Path("Ordner.prj"), TFault::None, "es ist ein Ordner", "it is a folder"},
      {"a FIFO", Path("Rohr.prj"), TFault::None, "es ist keine gewöhnliche Datei",
       "it is not a regular file"},
      {"too large", Path("gross.prj"), TFault::None, "sie ist größer als 256 MB",
       "the file is larger than 256 MB"},
  };
  // Whatever failed, the form still holds p.prj, the project SetUp saved.
  ExpectEachCauseSaid(
      causes, {"Die Datei \"%1\" kann nicht geöffnet werden: %2", "Cannot open \"%1\": %2"},
      [&](const QString& path) { return form->OpenProject(path); },
      [&] { EXPECT_EQ(form->ProjectFileName(), Path("p.prj")) << "the open project stays"; });
}

// A damaged project says so first, then what the reader found and where.
TEST_F(FileMessages, ADamagedProjectIsSaidToBeDamagedBeforeTheDetail) {
  // The first 20 bytes of a good project, so the reader runs out of data partway and its detail is
  // expected to name offset 20.
  SaveFileContents(Path("kaputt.prj"), FileBytes(Path("p.prj")).left(20));
  // The trailing \r ends the headline; the reader's own detail follows it in the same message.
  const char* const sentences[2] = {
      "Die Datei \"%1\" ist beschädigt oder in einem Format, das dieses Programm nicht liest.\r",
      "The file \"%1\" is damaged or in a format this program does not read.\r"};
  for (const uint8_t language : {0, 1}) {
    SCOPED_TRACE(int(language));
    Language = language;
    errors.clear();
    EXPECT_FALSE(form->OpenProject(Path("kaputt.prj")));
    ASSERT_EQ(errors.size(), 1);
    const QString sentence = QString::fromUtf8(sentences[language]).arg(Path("kaputt.prj"));
    // The detail is searched only after the headline, so an "offset" inside the path could not
    // satisfy the next check.
    EXPECT_TRUE(errors[0].startsWith(sentence)) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].mid(sentence.size()).contains(QStringLiteral("at offset 20")))
        << errors[0].toStdString();
  }
}

TEST_F(FileMessages, SavingSaysWhyInTheInterfacesLanguageAndKeepsTheOldFile) {
  using TFault = TFailingSaves::TFault;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Ordner.prj")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("Rohr.prj")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::copy(Path("p.prj"), Path("fest.prj")));
  // Mode 0444 makes the copy exist but refuse writing.
  ASSERT_EQ(::chmod(QFile::encodeName(Path("fest.prj")).constData(), 0444), 0);
  const TCause causes[] = {
      {"read-only file", Path("fest.prj"), TFault::None, "sie ist schreibgeschützt", "the file is read-only"},
      {"full disk", Path("p.prj"), TFault::FullOnWrite, "der Datenträger ist voll", "the disk is full"},
      {"full disk at the end", Path("p.prj"), TFault::FullOnSync, "der Datenträger ist voll",
       "the disk is full"},
      {"no permission", Path("p.prj"), TFault::NoPermission, "keine Berechtigung", "permission denied"},
      {"missing folder", Path("Fehlt/p.prj"), TFault::None, "der Ordner \"%1/Fehlt\" existiert nicht",
       "the folder \"%1/Fehlt\" does not exist"},
      {"a folder", Path("Ordner.prj"), TFault::None, "es ist ein Ordner", "it is a folder"},
      {"a FIFO", Path("Rohr.prj"), TFault::None, "es ist keine gewöhnliche Datei",
       "it is not a regular file"},
  };
  // Taken before any failing save; the inverter added next makes any save that got through change
  // these bytes.
  const QByteArray kept = FileBytes(Path("p.prj"));
  form->RootBoard().AddObject(std::make_unique<TBTInverter>());
  // Hidden and system entries are listed too, so a temporary file left behind by a failed save
  // shows as a difference after its cause.
  const QStringList files = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
  ExpectEachCauseSaid(
      causes, {"Die Datei \"%1\" kann nicht gespeichert werden: %2", "Cannot write \"%1\": %2"},
      [&](const QString& path) { return form->SaveProject(path); },
      [&] { EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden), files); });
  // After all fourteen failing saves both files still hold the bytes SetUp wrote.
  EXPECT_EQ(FileBytes(Path("p.prj")), kept);
  EXPECT_EQ(FileBytes(Path("fest.prj")), kept);
}

// Kette.prj -> Aktuell.prj -> echt.prj: the save reaches echt.prj and both links
// stay links, as with a single link.
TEST_F(FileMessages, ASaveThroughLinksReachesTheFileItself) {
  // echt.prj becomes the only real project file; both links name their target relative to the
  // folder.
  ASSERT_TRUE(QFile::rename(Path("p.prj"), Path("echt.prj")));
  const QByteArray old = FileBytes(Path("echt.prj"));
  ASSERT_EQ(::symlink("echt.prj", QFile::encodeName(Path("Aktuell.prj")).constData()), 0);
  ASSERT_EQ(::symlink("Aktuell.prj", QFile::encodeName(Path("Kette.prj")).constData()), 0);
  // The first pass saves through one link, the second through the chain of two.
  for (const char* name : {"Aktuell.prj", "Kette.prj"}) {
    SCOPED_TRACE(name);
    const QString link = Path(QLatin1String(name));
    ASSERT_TRUE(form->OpenProject(link));
    // Counted before the change, so the reopened file must hold exactly one inverter more.
    const int count = Inverters();
    form->RootBoard().AddObject(std::make_unique<TBTInverter>());
    // The save goes to whatever name the form reports after opening through the link.
    EXPECT_TRUE(form->SaveProject(form->ProjectFileName()));
    EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
    // symLinkTarget yields an absolute path, hence the comparison with Path(); a save that had
    // replaced the link with a plain file would fail here.
    EXPECT_EQ(QFileInfo(Path("Kette.prj")).symLinkTarget(), Path("Aktuell.prj"));
    EXPECT_EQ(QFileInfo(Path("Aktuell.prj")).symLinkTarget(), Path("echt.prj"));
    EXPECT_NE(FileBytes(Path("echt.prj")), old);
    ASSERT_TRUE(form->OpenProject(Path("echt.prj")));
    EXPECT_EQ(Inverters(), count + 1);
  }
}

} // namespace
