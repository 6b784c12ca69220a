// The components that reach outside: byte files, the program starter, the
// sound player, the message sender, time, date and the frequency counter.
#include "fake_clock.h"
#include "local_receiver.h"
#include "logic_fixture.h"

#include "components/bt_dll.h"
#include "components/bt_exe.h"
#include "components/bt_files.h"
#include "components/bt_formel.h"
#include "components/bt_freqcount.h"
#include "components/bt_memory.h"
#include "components/bt_message.h"
#include "components/bt_sound.h"
#include "controls/ctlbrowse.h"
#include "controls/ctlspinedit.h"
#include "core/globals.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/wallclock.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

namespace {

// A project folder of the test's own as ProjectDir; restored afterwards.
class ProjectFolder {
public:
  // saved_ takes the old ProjectDir in the initialiser list before the body points ProjectDir at
  // the temporary folder; dir_ is declared first, so it already exists when the body reads its
  // path.
  ProjectFolder() : saved_(ProjectDir) { ProjectDir = dir_.path() + QLatin1Char('/'); }
  // Puts the old folder back before dir_ is destroyed, so no later code sees a ProjectDir that
  // points at the removed temporary folder.
  ~ProjectFolder() { ProjectDir = saved_; }
  QString Path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
  void Write(const char* name, const QByteArray& bytes) const {
    QFile file(Path(name));
    // A failed ASSERT here returns only from Write, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray Read(const char* name) const {
    QFile file(Path(name));
    // An absent or unreadable file yields the marker text, so it never compares equal to an
    // expected empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

private:
  QTemporaryDir dir_;
  QString saved_;
};

// Every launch request, and none started.
class LaunchLog {
public:
  // Swaps in a handler that records each request and reports success without starting anything;
  // saved_ keeps the previous handler for the destructor.
  LaunchLog()
      : saved_(SetLaunchHandler([this](const TLaunchRequest& r) {
          requests.push_back(r);
          return true;
        })) {}
  ~LaunchLog() { SetLaunchHandler(saved_); }
  std::vector<TLaunchRequest> requests;

private:
  TLaunchFn saved_;
};

// The byte on D7..D0 (outputs 1..8) of the reader.
int ReadByte(const TIOBauteil& c) {
  int b = 0;
  for (int k = 1; k <= 8; ++k)
    b = b * 2 + (c.OutputCells[k] == LogicHigh);
  return b;
}

} // namespace

// The stored name is a Windows path in capitals, yet the bytes come from data.bin in the project
// folder: only the last part of the name is used, matched despite its case.
TEST(FileRead, DeliversOneByteOnEachFallingEdgeThenReportsTheEnd) {
  ProjectFolder project;
  project.Write("data.bin", QByteArray("\x41\x00\xff", 3));
  auto reader = MakeComponent(QStringLiteral("TBTFileRead"));
  static_cast<TBTFileRead&>(*reader).FileName = QStringLiteral("C:\\Messung\\DATA.BIN");
  reader->Reset();
  DrivenInputs in;
  // Each call makes one clock pulse; the first level is CLK and the second /RST, so "11" then "01"
  // is a falling edge with /RST HIGH.
  auto clock = [&](const char* rstHigh, const char* rstLow) {
    in.Apply(*reader, rstHigh);
    reader->Calculate();
    in.Apply(*reader, rstLow);
    reader->Calculate();
  };
  const int bytes[] = {0x41, 0x00, 0xff};
  for (int b : bytes) {
    clock("11", "01");
    // Output 0 is HIGH while a byte has been delivered.
    EXPECT_EQ(reader->OutputCells[0], LogicHigh);
    EXPECT_EQ(ReadByte(*reader), b);
  }
  // A fourth falling edge finds the file used up: output 0 drops and D reads 0.
  clock("11", "01");
  EXPECT_EQ(reader->OutputCells[0], LogicLow);
  EXPECT_EQ(ReadByte(*reader), 0);
}

// "/RST" acts only when sampled at a rising clock edge; then reading starts again.
TEST(FileRead, ResetIsSampledAtTheRisingEdge) {
  ProjectFolder project;
  project.Write("data.bin", "AB");
  auto reader = MakeComponent(QStringLiteral("TBTFileRead"));
  static_cast<TBTFileRead&>(*reader).FileName = QStringLiteral("data.bin");
  reader->Reset();
  DrivenInputs in;
  for (const char* levels : {"11", "01", "00", "10"}) { // a byte, then /RST LOW before the clock rises
    in.Apply(*reader, levels);
    reader->Calculate();
  }
  EXPECT_EQ(ReadByte(*reader), 0) << "a rising edge with /RST LOW clears D";
  // CLK stays LOW while /RST goes LOW, then rises with /RST HIGH, then falls, so the first byte of
  // the file is delivered again.
  for (const char* levels : {"00", "11", "01"}) {
    in.Apply(*reader, levels);
    reader->Calculate();
  }
  EXPECT_EQ(ReadByte(*reader), 'A') << "the file is read from its start again";
}

// The stored name climbs two folders up, but the file is made in the project folder from its last
// part only, and no folder outside it is created.
TEST(FileWrite, AppendsOnRisingEdgesBesideTheProjectAndEmptiesOnReset) {
  ProjectFolder project;
  auto writer = MakeComponent(QStringLiteral("TBTFileWrite"));
  static_cast<TBTFileWrite&>(*writer).FileName = QStringLiteral("..\\..\\elsewhere\\out.bin");
  writer->Reset();
  DrivenInputs in;
  auto step = [&](const char* levels) {
    in.Apply(*writer, levels);
    writer->Calculate();
  };
  // D0..D7, CLK, /RST
  for (const char* levels : {"1000001001", "1000001011", "0100001001", "0100001011"})
    step(levels);
  // "1000001001" is D0..D7 = 10000010, which is 0x41 'A', with CLK LOW; the next string raises CLK
  // and writes it. "01000010" likewise gives 0x42 'B'.
  EXPECT_EQ(project.Read("out.bin"), QByteArray("AB"));
  EXPECT_FALSE(QDir(project.Path("../elsewhere")).exists());
  step("0000000000"); // /RST LOW at a falling edge
  EXPECT_EQ(project.Read("out.bin"), QByteArray());
  step("1000001010"); // a rising edge while /RST was sampled LOW writes nothing
  EXPECT_EQ(project.Read("out.bin"), QByteArray());
}

// A disk that fills while the writer appends: what fits stays, the rest is
// dropped, and the first failure of a run is reported once.
TEST(FileWrite, AFullDiskIsReportedOnceARun) {
  // Both runs must fit the same 2-byte limit, which holds only because the /RST step at the end of
  // each run empties the file.
  ProjectFolder project;
  QStringList messages;
  const TStatusFn saved = SetStatusHandler([&](const QString& text) { messages << text; });
  auto writer = MakeComponent(QStringLiteral("TBTFileWrite"));
  static_cast<TBTFileWrite&>(*writer).FileName = QStringLiteral("out.bin");
  DrivenInputs in;
  auto write = [&](const char* low, const char* high) { // D0..D7, CLK, /RST
    for (const char* levels : {low, high}) {
      in.Apply(*writer, levels);
      writer->Calculate();
    }
  };
  // Files may grow to 2 bytes: a write beyond fails as on a full disk, whoever runs the test.
  rlimit old{};
  // Keeps the current limits so they can be put back; only the soft limit is lowered below.
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 2;
  // By POSIX a write past RLIMIT_FSIZE raises SIGXFSZ, which would end the process; with the
  // signal ignored the write fails with an error instead, and that error is what the writer must
  // report.
  const sighandler_t oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // In each run 'A' and 'B' fit, then two writes of 0x43 go past the limit; both fail, but the run
  // yields one message, so two runs yield two.
  for (int run = 0; run < 2; ++run) {
    writer->Reset();
    write("1000001001", "1000001011");
    write("0100001001", "0100001011");
    write("1100001001", "1100001011");
    write("1100001001", "1100001011");
    // The failed bytes are dropped and nothing of them is written: the file holds exactly the two
    // that fit.
    EXPECT_EQ(project.Read("out.bin"), QByteArray("AB"));
    write("0000000000", "0000000010"); // /RST LOW at a falling edge empties the file
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  SetStatusHandler(saved);
  EXPECT_EQ(project.Read("out.bin"), QByteArray());
  ASSERT_EQ(messages.size(), 2) << "once in each run";
  // The message ends with the name of the file the write failed on.
  EXPECT_TRUE(messages[0].endsWith(QStringLiteral("out.bin")));
}

// Levels 1,0,0,0,1,0 hold two falling edges, at the second and the sixth step, so exactly two
// launches are expected; steady LOW steps add none.
TEST(Exe, StartsItsProgramOnceForEachFallingEdgeAndOnlyInARun) {
  LaunchLog log;
  auto exe = MakeComponent(QStringLiteral("TBTEXE"));
  // The quoted path contains a blank; the quotes keep it as one program name, and what follows
  // becomes the argument list.
  static_cast<TBTEXE&>(*exe).CommandLine = QStringLiteral("\"/opt/my tools/run\" -x");
  exe->Reset();
  DrivenInputs in;
  for (const char* level : {"1", "0", "0", "0", "1", "0"}) {
    in.Apply(*exe, level);
    exe->Calculate();
  }
  ASSERT_EQ(log.requests.size(), 2u);
  EXPECT_EQ(log.requests[0].File, QStringLiteral("/opt/my tools/run"));
  EXPECT_EQ(log.requests[0].Arguments, QStringList{QStringLiteral("-x")});
  // The last line of the info text shows the program's file name without its folder.
  EXPECT_EQ(exe->GetInfoText().section(QLatin1Char('\r'), -1), QStringLiteral("run"));
}

// Only the name part of the stored Windows path is used to find the sound in the project folder.
TEST(Sound, PlaysTheFileFoundInTheProjectFolderOnAFallingEdge) {
  ProjectFolder project;
  project.Write("ding.wav", "RIFF");
  QStringList played;
  const TPlaySoundFn saved =
      SetPlaySoundHandler([&](const QString& path, const QString&) { played << path; });
  auto sound = MakeComponent(QStringLiteral("TBTSound"));
  static_cast<TBTSound&>(*sound).FileName = QStringLiteral("D:\\Klang\\ding.wav");
  sound->Reset();
  DrivenInputs in;
  // 1, 0, 0 is one falling edge; the further LOW step plays nothing.
  for (const char* level : {"1", "0", "0"}) {
    in.Apply(*sound, level);
    sound->Calculate();
  }
  SetPlaySoundHandler(saved);
  EXPECT_EQ(played, QStringList{project.Path("ding.wav")});
  EXPECT_EQ(static_cast<TBTSound&>(*sound).FileName, QStringLiteral("D:\\Klang\\ding.wav"))
      << "the record keeps the stored name";
}

namespace {
// An audio output that plays nothing and counts the sounds playing at once.
class SoundLog final : public TSoundOutput {
public:
  // Installs itself as the sound output and keeps the previous one for the destructor.
  SoundLog() : saved_(SetSoundOutput(this)) {}
  ~SoundLog() override { SetSoundOutput(saved_); }
  // Counts the sounds playing at once; most keeps the peak reached after each start.
  void Start(const QString& path, const QString&) override {
    started << path;
    most = std::max(most, ++playing);
  }
  // Never lets playing drop below zero, so a Stop with nothing playing changes nothing.
  void Stop() override { playing = std::max(playing - 1, 0); }
  QStringList started;
  int playing = 0, most = 0;

private:
  TSoundOutput* saved_;
};
} // namespace

// Every falling edge starts the sound again; the one still playing stops.
TEST(Sound, ANewSoundReplacesTheOnePlaying) {
  ProjectFolder project;
  project.Write("ding.wav", "RIFF");
  SoundLog log;
  auto sound = MakeComponent(QStringLiteral("TBTSound"));
  static_cast<TBTSound&>(*sound).FileName = QStringLiteral("ding.wav");
  sound->Reset();
  DrivenInputs in;
  // Fifteen HIGH, LOW pairs make fifteen falling edges.
  for (int edge = 0; edge < 15; ++edge)
    for (const char* level : {"1", "0"}) {
      in.Apply(*sound, level);
      sound->Calculate();
    }
  EXPECT_EQ(log.started.size(), 15);
  // A peak of 1 means each start came after the previous sound had been stopped.
  EXPECT_EQ(log.most, 1);
}

// The record holds the name as 255 characters of Windows-1252: a name it
// cannot hold is not taken, and the dialog says why.
TEST(Sound, TheDialogTakesOnlyNamesTheRecordHolds) {
  EnsureApplication();
  // Language 1 gives the English message texts.
  LanguageScope english(1);
  struct Case {
    QString chosen;
    bool taken;
  };
  // The last case is 10 + 250 + 4 = 264 characters, more than the 255 the record holds, though
  // every character is in Windows-1252.
  const Case cases[] = {
      {QStringLiteral("/home/ola/Klänge/ding.wav"), true},
      {QStringLiteral("/home/ola/Grüße/\"groß\" 'ß'.wav"), true},
      {QStringLiteral("-Töne/-a.wav"), true},
      {QString::fromUtf8("/home/ola/dźwięki/ding.wav"), false},
      {QStringLiteral("/home/ola/Ήχοι/κουδούνι.wav"), false},
      {QStringLiteral("/home/ola/音/鐘.wav"), false},
      {QStringLiteral("/home/ola/🔔.wav"), false},
      {QStringLiteral("/home/ola/") + QString(250, QLatin1Char('x')) + QStringLiteral(".wav"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen.toStdString());
    auto sound = MakeComponent(QStringLiteral("TBTSound"));
    auto& player = static_cast<TBTSound&>(*sound);
    player.FileName = QStringLiteral("C:\\Klang\\alt.wav");
    QStringList messages;
    // The file dialog returns the case's name; the message dialog records its text and answers OK.
    const TFileDlgFn savedFile = SetFileDlgHandler([&](const TFileDialogRequest&, bool) { return c.chosen; });
    const TMessageDlgFn savedMessage = SetMessageDlgHandler([&](const TMessageRequest& r) {
      messages << r.Text;
      return int(mrOk);
    });
    sound->EditProperties();
    // Both handlers are restored in each pass, so the next case installs its own.
    SetMessageDlgHandler(savedMessage);
    SetFileDlgHandler(savedFile);
    // A refused name leaves the old one in place.
    EXPECT_EQ(player.FileName, c.taken ? c.chosen : QStringLiteral("C:\\Klang\\alt.wav"));
    EXPECT_EQ(messages.size(), c.taken ? 0 : 1);
    if (!c.taken && !messages.isEmpty()) {
      EXPECT_TRUE(messages[0].startsWith(c.chosen));
    }
    // What is taken comes back from the record as it was chosen.
    TPlatine board;
    board.AddObject(std::move(sound));
    TPlatine copy;
    LoadBoard(copy, SaveBoard(board));
    EXPECT_EQ(static_cast<TBTSound&>(*copy.Objects.back()).FileName, player.FileName);
  }
}

// Values go out rounded half to even: 12.5 gives 12 and 13.5 gives 14. The repeated 12.5 is not
// sent again; 25000, 21000 and -210000 lie outside the range and are skipped, while -150000 and
// 20999 pass.
TEST(SendMessage, SendsChangedValuesInRangeRoundedHalfToEven) {
  LocalReceiver receiver;
  receiver.Listen(QStringLiteral("TMelvantra"));
  auto sender = MakeComponent(QStringLiteral("TBtSendMessage"));
  // The function number becomes the second field of each message.
  static_cast<TBtSendMessage&>(*sender).FunctionNumber = 7;
  sender->Reset();
  Extended value = 0;
  sender->InputCells[0] = &value;
  for (Extended v : {12.5L, 12.5L, 13.5L, 25000.0L, 21000.0L, -150000.0L, -210000.0L, 20999.0L}) {
    value = v;
    sender->Calculate();
  }
  const std::vector<std::array<int64_t, 3>> expected{
      {1024, 7, 12}, {1024, 7, 14}, {1024, 7, -150000}, {1024, 7, 20999}};
  // Each message arrives as three integers; the first one is the same in all of them.
  EXPECT_EQ(receiver.Received(), expected);
  sender->SimStop();
  sender->Reset(); // a constant input is sent again once after a new start
  sender->Calculate();
  // Received() gives only what came since its last call: after the four above, just the resent
  // value is new.
  EXPECT_EQ(receiver.Received().size(), 1u);
}

// Passes as long as none of these calls throws.
TEST(SendMessage, NobodyListeningIsNoError) {
  LocalReceiver receiver; // a runtime folder without a listener
  auto sender = MakeComponent(QStringLiteral("TBtSendMessage"));
  sender->Reset();
  sender->Calculate();
  sender->SimStop();
}

namespace {
class FixedWallClock final : public TWallClock {
public:
  TLocalTime Now() override { return {2026, 12, 13, 1, 0, 45, 7, 250}; }
};
} // namespace

TEST(SysTimeDate, DriveTheLocalTimeAndDate) {
  FixedWallClock fixed;
  SetWallClock(&fixed);
  auto time = MakeComponent(QStringLiteral("TBTSysTime"));
  auto date = MakeComponent(QStringLiteral("TBTSysDate"));
  time->Calculate();
  date->Calculate();
  // Puts the default clock back while fixed is still alive, before the checks.
  SetWallClock(nullptr);
  // The time outputs are the last four fields of Now() in reverse order, the date outputs the
  // first four in reverse.
  EXPECT_EQ(time->OutputCells, (std::vector<Extended>{250, 7, 45, 0}));
  EXPECT_EQ(date->OutputCells, (std::vector<Extended>{1, 13, 12, 2026}));
}

// A clock of `hz` stepped every 50 microseconds for `seconds` on a fake counter.
TEST(FreqCount, CountsEdgesAbove100HzAndMeasuresThePeriodBelow) {
  struct Case {
    int hz;
    Extended expected, tolerance;
  };
  for (const Case& c : {Case{1000, 1000, 0}, Case{10, 10, 0.01L}}) {
    // Each case starts its own fake counter at 0, with a million counts a second.
    FakeClock clock(1'000'000); // microseconds
    clock.now = 0;
    auto counter = MakeComponent(QStringLiteral("TBTFreqCount"));
    counter->Reset();
    Extended level = 0;
    counter->InputCells[0] = &level;
    // 1000 Hz gives a half period of 500 us, ten 50-us steps a period; 10 Hz gives 50000 us.
    const int64_t halfPeriod = 500'000 / c.hz;
    for (; clock.now < 1'000'000; clock.now += 50) {
      // The level is LOW in the first half period and HIGH in the second, so at 1000 Hz the rising
      // edges fall at 500, 1500, ... 999500 us: 1000 of them in the second.
      level = (clock.now / halfPeriod) % 2 ? LogicHigh : LogicLow;
      counter->Calculate();
      EXPECT_EQ(counter->OutputCells[0], 0.0L) << "f stays until a full second has passed";
    }
    // At exactly one second a last step lets the counter put out its value.
    level = LogicLow;
    counter->Calculate();
    EXPECT_NEAR(double(counter->OutputCells[0]), double(c.expected), double(c.tolerance)) << c.hz << " Hz";
  }
}

TEST(OutsideTypes, CaptionsPrefixesAndRecordsRoundTrip) {
  struct Case {
    const char* type;
    const char* german;
    const char* english;
  };
  const Case cases[] = {
      {"TBTFileRead", "FileRead 1\rDatei\rBytes lesen", "FileRead 1\rFile\rRead bytes"},
      {"TBTFileWrite", "FileWrite 1\rDatei\rBytes schreiben\r", "FileWrite 1\rFile\rWrite bytes\r"},
      {"TBTEXE", "EXE 1\rProgramm starten\r", "EXE 1\rExecute\r"},
      {"TBTSound", "SND 1\rSoundmodul\r", "SND 1\rSound module\r"},
      {"TBtSendMessage", "ML 1\rMelvantra 2.0\rmessage\rMSG = 33", "ML 1\rMelvantra 2.0\rmessage\rMSG = 33"},
      {"TBTFreqCount", "FC 1\rFrequenzzähler", "FC 1\rFrequency counter"},
  };
  // Language 0 gives the German texts, 1 the English.
  for (uint8_t language : {0, 1}) {
    LanguageScope scope(language);
    for (const Case& c : cases) {
      TPlatine board;
      auto made = MakeComponent(QLatin1String(c.type));
      TIOBauteil& component = *made;
      // The reference is taken before the move hands ownership to the board; adding to a board
      // gives the number 1 in the first line.
      board.AddObject(std::move(made));
      EXPECT_EQ(component.GetInfoText(), QString::fromUtf8(language ? c.english : c.german));
    }
  }

  TPlatine board;
  std::vector<TIOBauteil*> placed;
  for (const char* type : {"TBTFileRead", "TBTFileWrite", "TBTEXE", "TBTSound", "TBtSendMessage",
                           "TBTSysTime", "TBTSysDate", "TBTFreqCount"}) {
    // The raw pointers stay valid because the board owns each object until it goes out of scope.
    placed.push_back(MakeComponent(QLatin1String(type)).release());
    board.AddObject(std::unique_ptr<TBauteil>(placed.back()));
  }
  auto at = [&](int k) { return placed[k]; };
  static_cast<TBTFileRead*>(at(0))->FileName = QStringLiteral("C:\\daten\\in.bin");
  static_cast<TBTFileWrite*>(at(1))->FileName = QStringLiteral("out.bin");
  static_cast<TBTEXE*>(at(2))->CommandLine = QStringLiteral("\"C:\\Programme\\x y.exe\" -a");
  static_cast<TBTSound*>(at(3))->FileName = QStringLiteral("C:\\Klang\\ding.wav");
  static_cast<TBtSendMessage*>(at(4))->FunctionNumber = 40000;
  // An inverted output on the time component checks that the flag survives the record.
  at(5)->OutputInverted[1] = 1;
  const QByteArray saved = SaveBoard(board);
  TPlatine copy;
  LoadBoard(copy, saved);
  // Saving the loaded copy must give the same bytes as the first save.
  EXPECT_EQ(SaveBoard(copy), saved);
  std::vector<TIOBauteil*> loaded;
  for (auto& object : copy.Objects)
    if (object->IsComponent) loaded.push_back(static_cast<TIOBauteil*>(object.get()));
  ASSERT_EQ(loaded.size(), 8u);
  EXPECT_EQ(static_cast<TBtSendMessage*>(loaded[4])->FunctionNumber, 40000);
  EXPECT_EQ(static_cast<TBTSound*>(loaded[3])->FileName, QStringLiteral("C:\\Klang\\ding.wav"));
}

// Names and texts outside Windows-1252 in typed strings come back whole (the
// record writes them as UTF-8); Windows-1252 ones stay one byte a character.
TEST(OutsideTypes, TypedNamesOutsideWindows1252ComeBackWhole) {
  const QString name = QString::fromUtf8("C:\\dźwięki\\plik.bin");
  TPlatine board;
  std::vector<TIOBauteil*> placed;
  for (const char* type :
       {"TBTFileRead", "TBTFileWrite", "TBTEXE", "TBTROM", "TBTRAM", "TBTDLL", "TBTFormel"}) {
    placed.push_back(MakeComponent(QLatin1String(type)).release());
    board.AddObject(std::unique_ptr<TBauteil>(placed.back()));
  }
  static_cast<TBTFileRead*>(placed[0])->FileName = name;
  // The writer gets only the name part, like the name its dialog stores.
  static_cast<TBTFileWrite*>(placed[1])->FileName = FileNamePart(name);
  static_cast<TBTEXE*>(placed[2])->CommandLine = name;
  static_cast<TBTMemory*>(placed[3])->FileName = name;
  static_cast<TBTMemory*>(placed[4])->FileName = name;
  static_cast<TBTDLL*>(placed[5])->DLLPath = name;
  static_cast<TBTFormel*>(placed[6])->SetFormula(QString::fromUtf8("E0+ŹDŹBŁO"));
  // Each typed string goes through save and load; saving the copy again must reproduce the bytes
  // exactly.
  const QByteArray saved = SaveBoard(board);
  TPlatine copy;
  LoadBoard(copy, saved);
  EXPECT_EQ(SaveBoard(copy), saved);
  std::vector<TBauteil*> loaded;
  for (auto& object : copy.Objects)
    if (object->IsComponent) loaded.push_back(object.get());
  ASSERT_EQ(loaded.size(), 7u);
  EXPECT_EQ(static_cast<TBTFileRead*>(loaded[0])->FileName, name);
  EXPECT_EQ(static_cast<TBTFileWrite*>(loaded[1])->FileName, FileNamePart(name));
  EXPECT_EQ(static_cast<TBTEXE*>(loaded[2])->CommandLine, name);
  EXPECT_EQ(static_cast<TBTMemory*>(loaded[3])->FileName, name);
  EXPECT_EQ(static_cast<TBTMemory*>(loaded[4])->FileName, name);
  EXPECT_EQ(static_cast<TBTDLL*>(loaded[5])->DLLPath, name);
  EXPECT_EQ(static_cast<TBTFormel*>(loaded[6])->FormelText(), QString::fromUtf8("E0+ŹDŹBŁO"));
}

TEST(OutsideTypes, RecordsWithOtherPinCountsAreRefused) {
  for (const char* type : {"TBTFileRead", "TBTEXE", "TBTSysDate"}) {
    TPlatine board;
    // A record with three inputs and three outputs fits none of these types, so loading throws.
    EXPECT_THROW(LoadBoard(board, BaseRecord(type, 3, 3)), EStreamError) << type;
  }
}

// The dialogs: OK stores what they show, cancel keeps the component as it was.
TEST(OutsideDialogs, OkStoresAndCancelKeeps) {
  EnsureApplication();
  auto exe = MakeComponent(QStringLiteral("TBTEXE"));
  auto writer = MakeComponent(QStringLiteral("TBTFileWrite"));
  auto sender = MakeComponent(QStringLiteral("TBtSendMessage"));
  int answer = mrOk;
  const TFileDlgFn savedFile =
      SetFileDlgHandler([](const TFileDialogRequest&, bool) { return QStringLiteral("/opt/my tools/run"); });
  // Fills whichever controls the shown dialog has: Browse takes the file dialog's answer, the file
  // edit gets a Windows path, the spin box 512. findChild returns null for controls a dialog
  // lacks.
  const TShowModalFn savedModal = SetShowModalHandler([&](QDialog& dialog) {
    if (auto* browse = dialog.findChild<QPushButton*>(QStringLiteral("BrowseBtn"))) browse->click();
    if (auto* edit = dialog.findChild<TCtlFileSaveEdit*>(QStringLiteral("FileEdit")))
      edit->SetText(QStringLiteral("C:\\Daten\\log.bin"));
    if (auto* spin = dialog.findChild<TCtlSpinEdit*>(QStringLiteral("SE_Funktion"))) spin->SetValue(512);
    return answer;
  });
  // The first pass cancels each dialog and the second confirms, so the end values come from the OK
  // pass and the cancel pass must not have spoilt them.
  for (int result : {int(mrCancel), int(mrOk)}) {
    answer = result;
    exe->EditProperties();
    writer->EditProperties();
    sender->EditProperties();
  }
  SetShowModalHandler(savedModal);
  SetFileDlgHandler(savedFile);
  // The chosen program path contains a blank, so it is stored in quotes.
  EXPECT_EQ(static_cast<TBTEXE&>(*exe).CommandLine, QStringLiteral("\"/opt/my tools/run\""));
  // Only the file name part of the typed path is kept.
  EXPECT_EQ(static_cast<TBTFileWrite&>(*writer).FileName, QStringLiteral("log.bin"));
  EXPECT_EQ(static_cast<TBtSendMessage&>(*sender).FunctionNumber, 512);
}
