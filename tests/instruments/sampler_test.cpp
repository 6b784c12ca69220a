// The sampler: recording and playback on a fake performance counter, the file
// of frames, looping, the chosen file, record and dialog.
#include "component_fixture.h"
#include "failing_saves.h"
#include "fake_clock.h"

#include "controls/ctlbrowse.h"
#include "controls/ctlspinedit.h"
#include "core/globals.h"
#include "instruments/bt_sampler.h"
#include "instruments/sampler_dlg.h"
#include "platform/dialogs.h"
#include "platform/files.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class Sampler : public ApplicationTest {
protected:
  void SetUp() override {
    sampler.Period = 10;
    sampler.Reset();
  }
  // One step 5 ms after the last: "RUN", "P/R" as '1'/'0', then the channel values.
  void Step(const char* control, std::vector<Extended> values = {}) {
    values.resize(size_t(sampler.Channels()), 0.0L);
    cells.assign(size_t(sampler.InputCount), 0.0L);
    for (int i = 0; i < 2; ++i)
      cells[size_t(i)] = control[i] == '1' ? LogicHigh : LogicLow;
    for (size_t k = 0; k < values.size(); ++k)
      cells[k + 2] = values[k];
    for (int i = 0; i < sampler.InputCount; ++i)
      sampler.InputCells[size_t(i)] = &cells[size_t(i)];
    clock.Advance(0.005);
    sampler.Calculate();
  }
  // Output Ak.
  Extended A(int k) const { return sampler.OutputCells[size_t(sampler.Channels() - k)]; }
  bool Ply() const { return sampler.OutputCells[size_t(sampler.Channels())] == LogicHigh; }
  bool Rec() const { return sampler.OutputCells[size_t(sampler.Channels() + 1)] == LogicHigh; }
  QByteArray TempBytes() const {
    QFile f(sampler.TempFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  struct FoldersScope {
    ~FoldersScope() {
      ProjectDir = project;
      ProgramDir = program;
    }
    QString project = ProjectDir, program = ProgramDir;
  } folders;
  QTemporaryDir data;
  // Recordings go to a data folder of the test's own.
  const EnvScope dataHome{"XDG_DATA_HOME", data.path()};
  FakeClock clock;
  TBTSampler sampler;
  std::vector<Extended> cells;
};

TEST_F(Sampler, PinsAndTemporaryFile) {
  EXPECT_EQ(sampler.Inputs[0].Name, "RUN");
  EXPECT_EQ(sampler.Inputs[1].Name, "P/R");
  EXPECT_EQ(sampler.Inputs[5].Name, "E4");
  EXPECT_EQ(sampler.Outputs[0].Name, "A4");
  EXPECT_EQ(sampler.Outputs[3].Name, "A1");
  EXPECT_EQ(sampler.Outputs[4].Name, "PLY");
  EXPECT_EQ(sampler.Outputs[5].Name, "REC");
  EXPECT_TRUE(sampler.TempFile().startsWith(PrivateTempDir() + "SMP"));
  EXPECT_TRUE(QFile::exists(sampler.TempFile()));
  QString temp;
  {
    TBTSampler other;
    temp = other.TempFile();
    EXPECT_NE(temp, sampler.TempFile());
  }
  EXPECT_FALSE(QFile::exists(temp)) << "removed with its component";
}

TEST_F(Sampler, RecordsFramesAndPlaysThemBackIdentically) {
  // Four channels, three frames of one period each: 48 bytes.
  Step("11", {1.5L, -2, 3, 4});
  EXPECT_TRUE(Rec());
  EXPECT_FALSE(Ply());
  EXPECT_EQ(A(1), 1.5L) << "recording passes the inputs through";
  Step("11", {9, 9, 9, 9}); // 5 ms: no frame
  Step("11", {5, 6, 7, 8});
  Step("11");
  Step("11", {0.25L, 0, 0, 1e10L});
  Step("01");
  EXPECT_FALSE(Rec());
  const QByteArray bytes = TempBytes();
  ASSERT_EQ(bytes.size(), 48);
  float first;
  std::memcpy(&first, bytes.constData() + 4, 4);
  EXPECT_EQ(first, -2.0f);

  Step("10");
  EXPECT_TRUE(Ply());
  const std::vector<std::vector<float>> frames = {{1.5f, -2, 3, 4}, {5, 6, 7, 8}, {0.25f, 0, 0, 1e10f}};
  for (const auto& frame : frames) {
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(float(A(k)), frame[size_t(k - 1)]) << k;
    Step("10", {99, 99, 99, 99});
    Step("10", {99, 99, 99, 99});
  }
  // Looped: the first frame again, in the same period.
  EXPECT_TRUE(Ply());
  EXPECT_EQ(float(A(1)), 1.5f);
  sampler.Loop = false;
  Step("00");
  Step("10");
  for (int k = 0; k < 6; ++k)
    Step("10");
  EXPECT_FALSE(Ply()) << "without loop playback ends after the last frame";
}

TEST_F(Sampler, ValuesBeyondSinglesAreRecordedAsInfinity) {
  Step("11", {1e308L, -1e308L, Extended(std::nan("")), 1e-50L});
  Step("11");
  Step("01");
  Step("10");
  EXPECT_EQ(A(1), Extended(HUGE_VALF));
  EXPECT_EQ(A(2), -Extended(HUGE_VALF));
  EXPECT_TRUE(std::isnan(A(3)));
  EXPECT_EQ(A(4), 0.0L);
}

TEST_F(Sampler, ShortFileEndsPlaybackEvenWithLoop) {
  QFile f(sampler.TempFile());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("\0\0\x80\x3F\0\0", 6); // 1.0 and a bit, less than one frame of four
  f.close();
  int warnings = 0;
  const auto saved = SetMessageDlgHandler([&](const TMessageRequest&) { return ++warnings, int(mrOk); });
  for (bool loop : {false, true}) {
    sampler.Loop = loop;
    sampler.Reset();
    Step("10");
    EXPECT_FALSE(Ply()) << loop;
    EXPECT_FALSE(sampler.Active());
    Step("00");
  }
  QCoreApplication::processEvents();
  SetMessageDlgHandler(saved);
  EXPECT_EQ(warnings, 2) << "each playback warns once of the partial frame, after the step";
}

TEST_F(Sampler, PRChangesNothingWhileRunStaysHigh) {
  Step("11", {1, 2, 3, 4});
  Step("10", {5, 6, 7, 8});
  EXPECT_TRUE(sampler.Recording());
  EXPECT_TRUE(Rec());
  EXPECT_EQ(A(1), 5.0L) << "still recording, still passing through";
  Step("10");
  Step("00");
  EXPECT_EQ(TempBytes().size(), 32);
}

TEST_F(Sampler, KeepsTheRecordingInTheChosenFile) {
  QTemporaryDir dir;
  ProjectDir = dir.path() + '/';
  sampler.SaveToFile = true;
  sampler.FileName = "C:\\Daten\\Probe.smp";
  // A folder of another machine: the file goes beside the project.
  Step("11", {1, 2, 3, 4});
  Step("11");
  Step("01");
  const QString chosen = dir.filePath("Probe.smp");
  EXPECT_EQ(ReadFileContents(chosen).size(), 16);
  // A run stopped while recording keeps what it recorded.
  Step("11", {4, 3, 2, 1});
  Step("11");
  Step("11", {8, 7, 6, 5});
  sampler.SimStop();
  EXPECT_FALSE(Rec());
  EXPECT_EQ(ReadFileContents(chosen).size(), 32);
  // Playback takes the chosen file.
  QFile::remove(sampler.TempFile());
  sampler.Reset();
  Step("10");
  EXPECT_TRUE(Ply());
  EXPECT_EQ(A(1), 4.0L);
}

// A chosen file with 100 frames of four channels in it, the messages shown and
// the user's data folder, where a recording that can't be saved is kept.
class SamplerChosenFile : public Sampler {
protected:
  void SetUp() override {
    Sampler::SetUp();
    sampler.SaveToFile = true;
    sampler.FileName = chosen;
    SaveFileContents(chosen, old);
    saved = SetMessageDlgHandler([this](const TMessageRequest& r) { return messages << r.Text, int(mrOk); });
  }
  void TearDown() override {
    SetMessageDlgHandler(saved);
    TBTSampler::CopyChunk = size_t(1) << 20;
  }
  // The recordings kept in the data folder, oldest name first.
  QStringList Kept() const {
    QDir folder(UserDataDir());
    QStringList kept;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
      kept << folder.filePath(name);
    return kept;
  }
  // Frames of one period each while recording, then "RUN" falls.
  void Record(int frames) {
    for (int k = 0; k < frames; ++k) {
      Step("11", {float(k), 1, 2, 3});
      Step("11", {float(k), 1, 2, 3});
    }
    Step("01");
  }

  QTemporaryDir dir;
  QString chosen = dir.filePath("KEEP.SMP");
  QByteArray old = QByteArray(1600, '\x11');
  QStringList messages;
  TMessageDlgFn saved;
};

// A channel value as the file holds it.
void AppendValue(QByteArray& bytes, float v) {
  const uint32_t bits = qToLittleEndian(std::bit_cast<uint32_t>(v));
  bytes.append(reinterpret_cast<const char*>(&bits), 4);
}

// Frames of four channels {k, 1, 2, 3} for k = 0..n-1.
QByteArray Frames(int n) {
  QByteArray bytes;
  for (int k = 0; k < n; ++k)
    for (const float v : {float(k), 1.0f, 2.0f, 3.0f})
      AppendValue(bytes, v);
  return bytes;
}

// Two frames of four channels, each channel `v`.
QByteArray Filled(float v) {
  QByteArray bytes;
  for (int k = 0; k < 8; ++k)
    AppendValue(bytes, v);
  return bytes;
}

// Files of the chosen name beside the project and in the program folder (where
// SAMPLE.SMP is the default) may be another project's: while the chosen folder
// exists, a recording goes into the chosen file alone and playback plays that
// one. A folder that is not here takes the file of that name beside the
// project, and a compiled program its copy.
TEST_F(SamplerChosenFile, SameNamedFilesBesideTheProjectAndTheProgramStayAsTheyAre) {
  QTemporaryDir project, program;
  ProjectDir = project.path() + '/';
  ProgramDir = program.path() + '/';
  const QString beside = project.filePath("keep.smp"), inProgram = program.filePath("KEEP.SMP");
  SaveFileContents(chosen, Filled(5));
  SaveFileContents(beside, Filled(77));
  SaveFileContents(inProgram, Filled(88));
  Step("10");
  EXPECT_EQ(A(1), 5.0L) << "the chosen file is played";
  Step("00");
  Record(2);
  EXPECT_EQ(ReadFileContents(chosen), Frames(2));
  EXPECT_EQ(ReadFileContents(beside), Filled(77));
  EXPECT_EQ(ReadFileContents(inProgram), Filled(88));
  Step("10");
  EXPECT_EQ(A(2), 1.0L) << "what was recorded is played";
  Step("00");

  sampler.FileName = "D:\\rec\\KEEP.SMP";
  Step("10");
  EXPECT_EQ(A(1), 77.0L) << "a folder of another machine: the file beside the project";
  Step("00");
  ProjectDir = ProgramDir; // as a compiled program has it
  Step("10");
  EXPECT_EQ(A(1), 88.0L) << "a compiled program plays its copy";
  Step("00");
  Record(3);
  EXPECT_EQ(ReadFileContents(inProgram), Frames(3));
  EXPECT_EQ(ReadFileContents(chosen), Frames(2));
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The chosen folder goes while a recording runs: the recording is kept in the
// data folder, as for a full disk, and one message says why and where; no file
// of its name beside the project takes it. Once the folder is back, the next
// recording goes into it again.
TEST_F(SamplerChosenFile, AChosenFolderGoneDuringTheRecordingSendsItToTheDataFolder) {
  QTemporaryDir project;
  ProjectDir = project.path() + '/';
  const QString folder = dir.filePath("run1"), file = folder + "/rec.SMP";
  ASSERT_TRUE(QDir().mkpath(folder));
  sampler.FileName = file;
  Step("11", {0, 1, 2, 3});
  Step("11");
  ASSERT_TRUE(QDir(folder).removeRecursively());
  Step("11", {1, 1, 2, 3});
  Step("01");
  EXPECT_EQ(TempBytes(), Frames(2));
  QCoreApplication::processEvents();
  ASSERT_EQ(messages.size(), 1);
  const QStringList kept = Kept();
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(ReadFileContents(kept[0]), Frames(2));
  for (const QString& said : {file, folder + "\" existiert nicht", kept[0]})
    EXPECT_TRUE(messages[0].contains(said)) << messages[0].toStdString();
  EXPECT_FALSE(messages[0].contains("bleibt, wie sie war")) << "there is no file to stay";
  EXPECT_EQ(QDir(project.path()).entryList(QDir::Files), QStringList());

  ASSERT_TRUE(QDir().mkpath(folder));
  Record(3);
  EXPECT_EQ(ReadFileContents(file), Frames(3));
  EXPECT_EQ(QDir(project.path()).entryList(QDir::Files), QStringList());
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(SamplerChosenFile, IsCopiedPieceByPieceWithoutAWholeFileRead) {
  Record(100);
  ASSERT_EQ(TempBytes().size(), 1600);
  TBTSampler::CopyChunk = 16;
  int writes = 0;
  {
    TFailingSaves counting(TFailingSaves::TFault::None, [&] { ++writes; });
    EXPECT_TRUE(sampler.SaveChosenFile());
  }
  EXPECT_EQ(writes, 100) << "one write per piece";
  EXPECT_EQ(ReadFileContents(chosen), TempBytes());
}

TEST_F(SamplerChosenFile, AFailedRecordingLeavesTheChosenFileAndSaysSo) {
  {
    TFailingSaves full(TFailingSaves::TFault::FullOnWrite);
    Step("11", {1, 2, 3, 4});
    EXPECT_FALSE(sampler.Active()) << "the recording ends at the lost write";
    EXPECT_FALSE(Rec());
    Step("11");
    Step("01");
  }
  EXPECT_EQ(ReadFileContents(chosen), old);
  QCoreApplication::processEvents();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(chosen)) << messages[0].toStdString();
  // The next recording works again.
  Record(2);
  EXPECT_EQ(ReadFileContents(chosen).size(), 32);
}

// The private temporary folder goes with the program: a recording the chosen
// file can't take is kept in the user's data folder, where the recording is
// already and a second name needs no room on a full disk; one message gives the
// reason and says where. Only when the data folder can't take it either does
// the message say that it is lost.
TEST_F(SamplerChosenFile, ARecordingTheChosenFileCantTakeOutlivesTheProgram) {
  const struct {
    const char* what;
    bool readOnly;              // the chosen file is read-only
    TFailingSaves::TFault disk; // and the disk fails so
    bool dataFolder;            // the user's data folder can be made
  } cases[] = {
      {"read-only", true, TFailingSaves::TFault::None, true},
      {"full disk", false, TFailingSaves::TFault::FullOnSync, true},
      {"no data folder", true, TFailingSaves::TFault::None, false},
  };
  const QString blocked = dir.filePath("blocked");
  SaveFileContents(blocked, "a file where the data folder would be");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    ASSERT_TRUE(
        QFile::setPermissions(chosen, c.readOnly ? QFile::ReadOwner : QFile::ReadOwner | QFile::WriteOwner));
    Step("11", {1, 2, 3, 4});
    Step("11");
    Step("11", {5, 6, 7, 8});
    {
      const EnvScope noDataFolder("XDG_DATA_HOME", c.dataFolder ? data.path() : blocked + "/share");
      TFailingSaves failing(c.disk);
      Step("01");
    }
    EXPECT_EQ(ReadFileContents(chosen), old);
    const QByteArray recording = TempBytes();
    EXPECT_EQ(recording.size(), 32);
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(chosen)) << messages[0].toStdString();
    const QStringList kept = Kept();
    ASSERT_EQ(kept.size(), c.dataFolder ? 1 : 0);
    if (c.dataFolder) {
      EXPECT_TRUE(messages[0].contains(kept[0])) << messages[0].toStdString();
      EXPECT_EQ(ReadFileContents(kept[0]), recording);
      QFile::remove(kept[0]);
    } else {
      EXPECT_TRUE(messages[0].contains("Die Aufnahme geht verloren")) << messages[0].toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList({"KEEP.SMP", "blocked"}))
        << "no piece left behind";
    QFile::setPermissions(chosen, QFile::ReadOwner | QFile::WriteOwner);
  }
}

// Without a data folder the recording goes to the private temporary folder,
// which a crash leaves behind and a later start takes only once it can make the
// data folder: the first recording of a run says where it is, and records all
// the same.
TEST_F(SamplerChosenFile, ARecordingInThePrivateTemporaryFolderSaysWhereItIs) {
  sampler.SaveToFile = false;
  const QString blocked = dir.filePath("blocked");
  SaveFileContents(blocked, "a file where the data folder would be");
  QString first;
  {
    const EnvScope noDataFolder("XDG_DATA_HOME", blocked + "/share");
    for (int run = 0; run < 2; ++run) {
      Step("11", {1, 2, 3, 4});
      Step("11");
      Step("01");
      EXPECT_EQ(TempBytes().size(), 16) << run;
      if (run == 0) first = sampler.TempFile();
    }
  }
  QCoreApplication::processEvents();
  ASSERT_EQ(messages.size(), 1) << "said once a run";
  EXPECT_TRUE(messages[0].contains(
      QStringLiteral("Der Sampler %1 zeichnet in \"%2\" auf")
          .arg(sampler.DesignatorPrefix + QString::number(sampler.ComponentNumber), first)))
      << messages[0].toStdString();
  EXPECT_TRUE(first.startsWith(PrivateTempDir()));
}

// The disk under the recording fills: the recording ends at the write it
// refuses, and the whole frames recorded until then are kept, in the chosen
// file on another disk, else in the data folder, else for playback. One
// message says why and where.
TEST_F(SamplerChosenFile, AFullDiskUnderTheRecordingKeepsWhatWasRecorded) {
  const struct {
    const char* what;
    bool save, readOnly;
    const char* said;
  } cases[] = {
      {"in the chosen file", true, false, "3 Datensätze bis dahin sind in"},
      {"in the data folder", true, true, "aufbewahrt"},
      {"for playback", false, false, "3 Datensätze bis dahin bleiben für die Wiedergabe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    sampler.SaveToFile = c.save;
    ASSERT_TRUE(
        QFile::setPermissions(chosen, c.readOnly ? QFile::ReadOwner : QFile::ReadOwner | QFile::WriteOwner));
    for (int k = 0; k < 3; ++k) {
      Step("11", {float(k), 1, 2, 3});
      Step("11");
    }
    {
      TFailingSaves full(TFailingSaves::TFault::FullOnWrite, {}, sampler.TempFile());
      Step("11", {3, 1, 2, 3}); // half of the fourth frame reaches the disk
    }
    EXPECT_FALSE(sampler.Active());
    EXPECT_FALSE(Rec());
    Step("11");
    Step("01");
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages[0].contains(QStringLiteral("kann nicht gespeichert werden: der Datenträger ist voll")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(c.said)) << messages[0].toStdString();
    EXPECT_EQ(TempBytes(), Frames(3));
    const QStringList kept = Kept();
    EXPECT_EQ(ReadFileContents(chosen), c.save && !c.readOnly ? Frames(3) : old);
    ASSERT_EQ(kept.size(), c.readOnly ? 1 : 0);
    if (c.readOnly) {
      EXPECT_TRUE(messages[0].contains(kept[0])) << messages[0].toStdString();
      EXPECT_EQ(ReadFileContents(kept[0]), Frames(3));
      QFile::remove(kept[0]);
    }
    QFile::setPermissions(chosen, QFile::ReadOwner | QFile::WriteOwner);
    SaveFileContents(chosen, old);
  }
}

// Not a test of its own: the child process of the test below, run with the
// disabled tests, records three frames, says so and waits to be killed.
TEST(SamplerKilled, DISABLED_RecordsUntilKilled) {
  EnsureApplication();
  FakeClock clock;
  TBTSampler sampler;
  sampler.Period = 10;
  std::vector<Extended> cells(size_t(sampler.InputCount), LogicHigh);
  for (size_t i = 0; i < cells.size(); ++i)
    sampler.InputCells[i] = &cells[i];
  sampler.Reset();
  for (int k = 0; k < 3; ++k) {
    cells[2] = k;
    cells[3] = 1;
    cells[4] = 2;
    cells[5] = 3;
    clock.Advance(0.01);
    sampler.Calculate();
  }
  std::puts("recording");
  std::fflush(stdout);
  std::getchar();
}

// Starts the child above with its private temporary folder below `tmp` and its
// data folder `dataHome`, and returns once it records.
void StartRecordingChild(QProcess& child, const QString& tmp, const QString& dataHome) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
  env.insert(QStringLiteral("TMPDIR"), tmp);
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
  env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"),
               QStringLiteral("--gtest_filter=SamplerKilled.DISABLED_RecordsUntilKilled")});
  QByteArray out;
  while (!out.contains("recording\n") && child.waitForReadyRead(60000))
    out += child.readAllStandardOutput();
  ASSERT_TRUE(out.contains("recording\n")) << out.toStdString();
}

// A program killed while its sampler records: the next start finds what was
// recorded, moves it into the data folder and says where, once. The folder of
// a program that still runs is left alone.
TEST_F(SamplerChosenFile, ARecordingIsFoundAfterTheProgramWasKilled) {
  // The killed program can't remove its private temporary folder: it lies in this one.
  QTemporaryDir temp;
  const EnvScope tmp("TMPDIR", temp.path());
  QProcess child;
  ASSERT_NO_FATAL_FAILURE(StartRecordingChild(child, temp.path(), data.path()));
  KeepSamplerRecordingsLeftBehind();
  EXPECT_TRUE(messages.isEmpty()) << "its program still runs";
  child.kill();
  ASSERT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  KeepSamplerRecordingsLeftBehind();
  ASSERT_EQ(messages.size(), 1);
  const QStringList kept = Kept();
  ASSERT_EQ(kept.size(), 1);
  EXPECT_TRUE(messages[0].contains(kept[0])) << messages[0].toStdString();
  EXPECT_EQ(ReadFileContents(kept[0]), Frames(3));
  KeepSamplerRecordingsLeftBehind();
  EXPECT_EQ(messages.size(), 1) << "said once";
}

// A program killed while its sampler records into its private temporary
// folder, as it does without a data folder: the next start takes the folder
// and moves the recording into the data folder, while the folder of a program
// that still runs stays.
TEST_F(SamplerChosenFile, AKilledProgramsTemporaryFolderGoesAtTheNextStart) {
  QTemporaryDir temp;
  const EnvScope tmp("TMPDIR", temp.path());
  const QString blocked = dir.filePath("blocked");
  SaveFileContents(blocked, "a file where the data folder would be");
  const auto left = [&] { return QDir(temp.path()).entryList({"kestra-*"}, QDir::Dirs); };
  QProcess child;
  ASSERT_NO_FATAL_FAILURE(StartRecordingChild(child, temp.path(), blocked + "/share"));
  ASSERT_EQ(left().size(), 1);
  KeepSamplerRecordingsLeftBehind();
  EXPECT_EQ(left().size(), 1) << "its program still runs";
  EXPECT_TRUE(messages.isEmpty());
  child.kill();
  ASSERT_TRUE(child.waitForFinished(60000));
  KeepSamplerRecordingsLeftBehind();
  EXPECT_EQ(left(), QStringList());
  ASSERT_EQ(messages.size(), 1);
  const QStringList kept = Kept();
  ASSERT_EQ(kept.size(), 1);
  EXPECT_TRUE(messages[0].contains(kept[0])) << messages[0].toStdString();
  EXPECT_EQ(ReadFileContents(kept[0]), Frames(3));
}

TEST_F(SamplerChosenFile, AFifoAsTheChosenFileIsNeitherReadNorReplaced) {
  QFile::remove(chosen);
  ASSERT_EQ(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
  Step("10"); // playback reads the chosen file first: refused, not waited for
  Step("00");
  Record(2);
  EXPECT_FALSE(QFileInfo(chosen).isFile()) << "still the FIFO";
  EXPECT_EQ(TempBytes().size(), 32) << "the recording stays";
  QCoreApplication::processEvents();
  ASSERT_EQ(messages.size(), 2); // playback and keeping the recording
  for (const QString& text : messages)
    EXPECT_TRUE(text.contains(chosen)) << text.toStdString();
  QFile::remove(chosen);
}

TEST_F(SamplerChosenFile, AnUnsavedRecordingOutlivesItsComponent) {
  QString temp;
  {
    TBTSampler other;
    other.SaveToFile = true;
    other.FileName = chosen;
    temp = other.TempFile();
    SaveFileContents(temp, QByteArray(16, '\x22'));
    ASSERT_TRUE(QFile::setPermissions(chosen, QFile::ReadOwner));
    EXPECT_FALSE(other.SaveChosenFile());
  }
  EXPECT_FALSE(QFile::exists(temp));
  QCoreApplication::processEvents();
  ASSERT_EQ(messages.size(), 1); // the system's reason and where the recording stays
  ASSERT_EQ(Kept().size(), 1);
  EXPECT_TRUE(messages[0].contains(Kept()[0])) << messages[0].toStdString();
  EXPECT_EQ(ReadFileContents(Kept()[0]), QByteArray(16, '\x22'));
  EXPECT_EQ(ReadFileContents(chosen), old);
}

// While a recording waits for the chosen file it could not reach, another file
// picked in the dialog takes neither the recording nor puts its bytes over it:
// the old chosen file, the new one and the kept recording all stay as they are.
TEST_F(SamplerChosenFile, PickingAnotherFileLeavesBothFilesAndTheWaitingRecording) {
  ASSERT_TRUE(QFile::setPermissions(chosen, QFile::ReadOwner));
  Record(2);
  const QByteArray recording = TempBytes();
  ASSERT_EQ(recording.size(), 32);
  const QString other = dir.filePath("OTHER.SMP");
  SaveFileContents(other, QByteArray(48, '\x33'));
  const auto savedModal = SetShowModalHandler([&](QDialog& dialog) {
    static_cast<TSamplerDlg&>(dialog).SaveFileEdit->SetText(other);
    return int(mrOk);
  });
  sampler.EditProperties();
  SetShowModalHandler(savedModal);
  QCoreApplication::processEvents();
  EXPECT_EQ(ReadFileContents(chosen), old);
  EXPECT_EQ(ReadFileContents(other), QByteArray(48, '\x33'));
  EXPECT_EQ(TempBytes(), QByteArray(48, '\x33')) << "the new file is played";
  ASSERT_EQ(Kept().size(), 1);
  EXPECT_EQ(ReadFileContents(Kept()[0]), recording);
  // A playback start saves nothing anywhere.
  Step("10");
  Step("00");
  EXPECT_EQ(ReadFileContents(chosen), old);
  EXPECT_EQ(ReadFileContents(other), QByteArray(48, '\x33'));
  EXPECT_EQ(messages.size(), 1) << messages.join('|').toStdString();
}

TEST_F(Sampler, RecordAndDialog) {
  QTemporaryDir dir;
  sampler.SetChannels(2);
  sampler.Period = 250;
  sampler.SaveToFile = true;
  sampler.FileName = dir.filePath("A.SMP");
  TMemoryStream stream;
  TWriter w(stream);
  sampler.SaveToStream(w);
  stream.SetPosition(0);
  TReader r(stream);
  TBTSampler copy;
  copy.LoadFromStream(r, 3);
  EXPECT_EQ(stream.Remaining(), 0);
  EXPECT_EQ(copy.Channels(), 2);
  EXPECT_EQ(copy.OutputCount, 4);
  EXPECT_EQ(copy.Outputs[2].Name, "PLY");
  EXPECT_EQ(copy.Period, 250);
  EXPECT_TRUE(copy.SaveToFile);
  EXPECT_TRUE(copy.GetInfoText().endsWith("\rA.SMP\rT = 250 ms"));
  // A file name Windows-1252 can't hold is kept whole.
  sampler.FileName = dir.filePath("Ωmega.SMP");
  TMemoryStream wide;
  TWriter ww(wide);
  sampler.SaveToStream(ww);
  wide.SetPosition(0);
  TReader wr(wide);
  copy.LoadFromStream(wr, 3);
  EXPECT_EQ(copy.FileName, sampler.FileName);
  sampler.FileName = dir.filePath("A.SMP");

  // A newly named file that exists is loaded, not overwritten.
  const QString existing = dir.filePath("B.SMP");
  SaveFileContents(existing, QByteArray(8, '\x01'));
  const auto saved = SetShowModalHandler([&](QDialog& dialog) {
    auto& d = static_cast<TSamplerDlg&>(dialog);
    EXPECT_TRUE(d.CB_Save->isChecked());
    d.SaveFileEdit->SetText(existing);
    d.SE_Kanal->SetValue(3);
    return int(mrOk);
  });
  sampler.EditProperties();
  SetShowModalHandler(saved);
  EXPECT_EQ(sampler.Channels(), 3);
  EXPECT_EQ(sampler.InputCount, 5);
  EXPECT_EQ(ReadFileContents(existing), QByteArray(8, '\x01'));
  EXPECT_EQ(TempBytes(), QByteArray(8, '\x01'));
}

TEST_F(Sampler, RecordsRefusedOrClamped) {
  TBTSampler source;
  TMemoryStream stream;
  TWriter w(stream);
  source.TIOBauteil::SaveToStream(w);
  w.WriteInteger(5); // channels that don't match the 6 pins
  w.WriteInteger(5000);
  w.WriteBoolean(false);
  w.WriteBoolean(true);
  w.WriteString("x.smp");
  stream.SetPosition(0);
  TReader r(stream);
  TBTSampler read;
  EXPECT_TRUE(Thrown<EStreamError>([&] { read.LoadFromStream(r, 3); }));
  TMemoryStream again;
  TWriter w2(again);
  source.TIOBauteil::SaveToStream(w2);
  w2.WriteInteger(4);
  w2.WriteInteger(5000);
  w2.WriteBoolean(false);
  w2.WriteBoolean(true);
  w2.WriteString("x.smp");
  again.SetPosition(0);
  TReader r2(again);
  read.LoadFromStream(r2, 3);
  EXPECT_EQ(read.Period, 1000);
}

} // namespace
