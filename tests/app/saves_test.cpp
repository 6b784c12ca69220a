// Every save of the program onto a read-only file: refused with the reason the
// user reads, and the file keeps its bytes and its mode, whoever saves (root
// could write it).
#include "app/mainwindow.h"
#include "app/projectfile.h"
#include "app/slist.h"
#include "components/memoryfile.h"
#include "core/circuit_fixture.h"
#include "core/globals.h"
#include "frontpanel/fp_tabelle.h"
#include "frontpanel/frontplatte.h"
#include "instruments/bt_sampler.h"
#include "instruments/fp_graf.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Every message box in these tests goes to a handler that records its text and answers OK, so no
// dialog waits for a user; TearDown puts the earlier handler back.
class ReadOnlySaves : public ApplicationTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid() && data.isValid());
    saved_ = SetMessageDlgHandler([this](const TMessageRequest& r) { return messages << r.Text, int(mrOk); });
  }
  void TearDown() override { SetMessageDlgHandler(saved_); }
  // What an exception of the save says, or else what the user was shown.
  QString Reported(const std::function<void()>& save) {
    // Reported turns both ways a save can refuse into one string: an EStreamError's message, or
    // else every message box text the save showed.
    try {
      save();
    } catch (const EStreamError& e) {
      return e.Message();
    }
    QCoreApplication::processEvents(); // messages kept for after a step
    // Joining with newlines lets contains() find the reason in any one of several messages.
    return messages.join(QLatin1Char('\n'));
  }

  const GlobalsScope globals;
  // dir holds the files under test. data backs XDG_DATA_HOME, so whatever the sampler keeps there
  // stays out of dir and cannot upset the listing check.
  QTemporaryDir dir, data;
  // A recording the sampler can't save is kept in the user's data folder: this one.
  const EnvScope dataHome{"XDG_DATA_HOME", data.path()};
  QStringList messages;

private:
  TMessageDlgFn saved_;
};

TEST_F(ReadOnlySaves, EverySaveRefusesAReadOnlyFileAndLeavesIt) {
  // The program-settings case expects its KESTRA.INI in dir, so ProgramDir points there.
  ProgramDir = WithSlash(dir.path());
  const QString project = dir.filePath(QStringLiteral("p.prj"));
  TPlatine board;
  const uint8_t memory[2] = {0x12, 0x34};
  // Each case names what is saved, the file that save must refuse, and a save that returns what
  // was reported. The default-settings and program-settings saves take no path: their file is
  // where they write on their own.
  const struct {
    const char* what;
    QString file;
    std::function<QString(const QString& path)> save;
  } cases[] = {
      {"project", project,
       [&](const QString& path) {
         return Reported([&] { SaveProjectFile(path, board, TFrontPanelRecord()); });
       }},
      {"settings", dir.filePath(QStringLiteral("a.EST")),
       [&](const QString& path) {
         TFrontplatte panel;
         return Reported([&] { panel.SaveSettings(path, project); });
       }},
      {"default settings", DefaultSettingsFile(project),
       [&](const QString&) {
         TFrontplatte panel;
         return Reported([&] { panel.SaveDefaultSettings(project); });
       }},
      {"recorder file", dir.filePath(QStringLiteral("a.GRF")),
       [&](const QString& path) {
         TFPGraf graf;
         return Reported([&] { graf.SaveToFile(path); });
       }},
      {"table export", dir.filePath(QStringLiteral("a.txt")),
       [&](const QString& path) {
         const TTabelle table;
         // The table export returns its report itself, so it does not go through Reported.
         return table.ExportTo(path);
       }},
      {"parts list", dir.filePath(QStringLiteral("b.txt")),
       [&](const QString& path) {
         TSList list;
         return Reported([&] { list.SaveToFile(path); });
       }},
      {"memory file", dir.filePath(QStringLiteral("a.hex")),
       [&](const QString& path) { return Reported([&] { SaveMemoryFile(path, memory, 2); }); }},
      {"sampler's recording", dir.filePath(QStringLiteral("a.SMP")),
       [&](const QString& path) {
         TBTSampler sampler;
         // With SaveToFile set and FileName on the read-only file, SaveChosenFile has a 16-byte
         // recording in its temp file to write there.
         sampler.SaveToFile = true;
         sampler.FileName = path;
         SaveFileContents(sampler.TempFile(), QByteArray(16, '\x22'));
         return Reported([&] { sampler.SaveChosenFile(); });
       }},
      {"program settings", dir.filePath(QStringLiteral("KESTRA.INI")),
       [&](const QString&) {
         // Starting and closing the main window is the path on which its settings file is written
         // here.
         TForm1 form(TStartOptions{dir.filePath(QStringLiteral("tessovar30")), {}, false});
         return Reported([&] {
           form.ShowAndStart();
           form.close();
         });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    // Each case starts from known bytes and mode 0444, with no write bit for owner, group or
    // others. If chmod fails, the case would prove nothing, so it stops there.
    SaveFileContents(c.file, "old contents");
    ASSERT_EQ(::chmod(QFile::encodeName(c.file).constData(), 0444), 0);
    // The listing is taken before the save, hidden files included, so a temporary or backup file
    // left beside the target fails the last check.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const QString reported = c.save(c.file);
    const QString reason =
        QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: sie ist schreibgeschützt")
            .arg(c.file);
    EXPECT_TRUE(reported.contains(reason)) << reported.toStdString();
    EXPECT_EQ(ReadFileContents(c.file), "old contents");
    // Only the write bits are compared: the file must still be read-only afterwards, even for a
    // user whom the mode does not stop.
    EXPECT_EQ(QFile::permissions(c.file) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), files) << "nothing left beside it";
  }
}

} // namespace
