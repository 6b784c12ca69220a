// Data recorder: the LOG file's name and lines, emptying, a failed write, the
// record and the dialog.
#include "component_fixture.h"
#include "failing_saves.h"

#include "controls/ctlspinedit.h"
#include "core/circuit_fixture.h"
#include "core/globals.h"
#include "frontpanel/schaltzeiten.h"
#include "instruments/bt_messwertrecorder.h"
#include "instruments/registration.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/wallclock.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class FixedWallClock final : public TWallClock {
public:
  // A fixed local time, so the time and date fields of log lines are known in advance.
  TLocalTime Now() override { return {2026, 12, 13, 1, 9, 5, 7, 0}; }
};

class DataRecorder : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    // Instrument classes are registered once per suite so LoadBoard can create the recorder by its
    // class name.
    RegisterInstrumentClasses();
  }
  void SetUp() override {
    // Log files go beside the project, here a fresh temporary folder for each test.
    ProjectDir = WithSlash(dir.path());
    SetWallClock(&clock);
  }
  void TearDown() override {
    // Handlers and locale are reset because tests switch to German number formats and install
    // message catchers.
    SetWallClock(nullptr);
    SetMessageDlgHandler(nullptr);
    SetShowModalHandler(nullptr);
    QLocale::setDefault(savedLocale);
  }
  // One step with the channel values and the two control inputs.
  void Step(std::vector<Extended> values, char add, char rst) {
    values_ = std::move(values);
    std::string levels(values_.size(), '0');
    inputs.Apply(recorder, levels + add + rst);
    for (size_t i = 0; i < values_.size(); ++i)
      recorder.InputCells[i] = &values_[i];
    recorder.Calculate();
  }
  QByteArray Log() const { return ReadFileContents(recorder.FileName()); }
  void CatchMessages() {
    // Messages are collected instead of shown, and each is answered with OK.
    SetMessageDlgHandler([this](const TMessageRequest& r) {
      messages << r.Text;
      return int(mrOk);
    });
  }

  GlobalsScope globals;
  QTemporaryDir dir;
  FixedWallClock clock;
  QLocale savedLocale;
  TBTMesswertRecorder recorder;
  DrivenInputs inputs;
  std::vector<Extended> values_;
  QStringList messages;
};

TEST_F(DataRecorder, OneLinePerFallingEdgeOfAdd) {
  EXPECT_EQ(recorder.Inputs[0].Name, "E1");
  EXPECT_EQ(recorder.Inputs[1].Name, "|Add");
  EXPECT_EQ(recorder.Inputs[2].Name, "/RST");
  // Four inputs with Kanal 2 means two channels followed by the Add and /RST inputs.
  recorder.SetInputCount(4);
  recorder.Kanal = 2;
  recorder.RecordDate = true;
  recorder.Reset();
  EXPECT_EQ(recorder.FileName(), dir.filePath("Datei.LOG")) << "beside the project";
  EXPECT_EQ(Log(), "");
  QLocale::setDefault(QLocale::c());
  const QString time = LongTimeText(9, 5, 7);
  const QString date = QLocale().toString(QDate(2026, 12, 13), QLocale::ShortFormat);
  // A line is written on each falling edge of Add: 0 to 1 writes nothing, 1 to 0 writes once, and
  // holding 0 writes no more. Values are separated by ';', followed by the time, then the date,
  // and the line ends with CRLF.
  Step({1.5L, 2.0L}, '0', '-');
  Step({1.5L, 2.0L}, '1', '-'); // rising: nothing
  EXPECT_EQ(Log(), "");
  Step({1.5L, 2.0L}, '0', '-');
  Step({1.5L, 2.0L}, '0', '-'); // held low: once
  EXPECT_EQ(Log(), ("1.5;2;" + time + ";" + date + "\r\n").toLatin1());
  // Under a German locale the values use a decimal comma: -0.125 gives "-0,125" and 1e-3 gives
  // "0,001". With both flags off there is no time or date.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  recorder.RecordTime = false;
  recorder.RecordDate = false;
  Step({-0.125L, 1e-3L}, '1', '-');
  Step({-0.125L, 1e-3L}, '0', '-');
  EXPECT_TRUE(Log().endsWith("\r\n-0,125;0,001\r\n")) << Log().toStdString();
}

TEST_F(DataRecorder, NumberedFilesTakeTheFirstFreeNumber) {
  recorder.Prefix = "PROBE";
  // Without Overwrite the name takes the lowest unused number: 1, 2 and 4 exist, so 3 is used, and
  // the existing files are left unchanged.
  recorder.Overwrite = false;
  for (const char* name : {"PROBE1.LOG", "PROBE2.LOG", "PROBE4.LOG"})
    SaveFileContents(dir.filePath(name), "alt");
  recorder.Reset();
  EXPECT_EQ(recorder.FileName(), dir.filePath("PROBE3.LOG"));
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(ReadFileContents(dir.filePath("PROBE2.LOG")), "alt");
  // With Overwrite the unnumbered PROBE.LOG is used and emptied by Reset.
  recorder.Overwrite = true;
  SaveFileContents(dir.filePath("PROBE.LOG"), "alt");
  recorder.Reset();
  EXPECT_EQ(recorder.FileName(), dir.filePath("PROBE.LOG"));
  EXPECT_EQ(Log(), "") << "rewritten empty";
  // Without a project the files go to the writable program folder.
  ProjectDir.clear();
  ProgramDir = WithSlash(dir.path());
  EXPECT_EQ(recorder.NextFileName(), SettingsDir(ProgramDir) + "PROBE.LOG");
}

TEST_F(DataRecorder, ResetLowEmptiesAFileThatHoldsSomething) {
  CatchMessages();
  recorder.Reset();
  // With /RST high, the Add edge writes a line. With /RST open, a second line is added. Driving
  // /RST low then empties the file.
  Step({1.0L}, '1', '1');
  Step({1.0L}, '0', '1');
  EXPECT_FALSE(Log().isEmpty());
  Step({1.0L}, '1', '-');
  Step({1.0L}, '0', '-');
  EXPECT_EQ(Log().count('\n'), 2) << "an open /RST never empties";
  Step({1.0L}, '1', '0');
  EXPECT_EQ(Log(), "");
  // An empty file is left alone: a folder in its place shows that nothing is tried.
  QFile::remove(recorder.FileName());
  ASSERT_TRUE(QDir().mkdir(recorder.FileName()));
  Step({1.0L}, '0', '0'); // a falling edge while /RST is low: nothing
  Step({1.0L}, '1', '0');
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DataRecorder, AFailedAppendIsReportedOnceAndStopsTheRecording) {
  CatchMessages();
  recorder.Reset();
  QFile::remove(recorder.FileName());
  ASSERT_TRUE(QDir().mkdir(recorder.FileName()));
  // Three falling edges hit the blocked file, but the report is deferred to the event loop and
  // given only once.
  for (int k = 0; k < 3; ++k) {
    Step({1.0L}, '1', '1');
    Step({1.0L}, '0', '1');
  }
  EXPECT_TRUE(messages.isEmpty()) << "not in the middle of a step";
  QCoreApplication::processEvents();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("Datei.LOG")) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains("REC1") || messages[0].contains("REC")) << messages[0].toStdString();
  // The next start writes again.
  QDir().rmdir(recorder.FileName());
  recorder.Reset();
  Step({4.0L}, '1', '1');
  Step({4.0L}, '0', '1');
  QCoreApplication::processEvents();
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(Log(), "4;" + LongTimeText(9, 5, 7).toLatin1() + "\r\n");
}

TEST_F(DataRecorder, AFullDiskTakesBackTheCutLine) {
  CatchMessages();
  recorder.Reset();
  Step({1.0L}, '1', '1');
  Step({1.0L}, '0', '1');
  const QByteArray whole = Log();
  ASSERT_FALSE(whole.isEmpty());
  {
    // For this scope writes fail as if the disk were full. The partly written line must be taken
    // back so the file equals its earlier contents. The message is in the interface's language.
    TFailingSaves full(TFailingSaves::TFault::FullOnWrite);
    Step({2.0L}, '1', '1');
    Step({2.0L}, '0', '1');
  }
  EXPECT_EQ(Log(), whole) << "the half line is gone again";
  QCoreApplication::processEvents();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("Datei.LOG")) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains("der Datenträger ist voll")) << "in the interface's language";
}

TEST_F(DataRecorder, AFifoInTheFilesPlaceIsRefusedWithoutWaiting) {
  CatchMessages();
  recorder.Reset();
  QFile::remove(recorder.FileName());
  // Opening a FIFO for writing could block until a reader appears. Reset must refuse it and report
  // once instead.
  ASSERT_EQ(::mkfifo(QFile::encodeName(recorder.FileName()).constData(), 0600), 0);
  recorder.Reset();
  QCoreApplication::processEvents();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("Datei.LOG")) << messages[0].toStdString();
}

// Root could append to a read-only log: its mode decides, as for every save.
TEST_F(DataRecorder, AReadOnlyLogIsLeftAsItIs) {
  CatchMessages();
  recorder.Reset();
  Step({1.0L}, '1', '1');
  Step({1.0L}, '0', '1');
  const QByteArray kept = Log();
  // With mode 0444 the append is refused by a mode check, and the message reports the file as
  // write-protected.
  ASSERT_EQ(::chmod(QFile::encodeName(recorder.FileName()).constData(), 0444), 0);
  Step({2.0L}, '1', '1');
  Step({2.0L}, '0', '1');
  EXPECT_EQ(Log(), kept);
  QCoreApplication::processEvents();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("schreibgeschützt")) << messages[0].toStdString();
}

TEST_F(DataRecorder, RecordRoundTripAndUnsafePrefixes) {
  recorder.SetInputCount(5);
  recorder.Kanal = 3;
  recorder.Prefix = "MESS";
  recorder.RecordDate = true;
  recorder.Overwrite = false;
  // A round trip through SaveToStream and LoadFromStream with version 3 must consume the whole
  // stream. RecordTime comes back true even though it was not set here.
  TMemoryStream stream;
  TWriter writer(stream);
  recorder.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  TBTMesswertRecorder copy;
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(copy.Kanal, 3);
  EXPECT_EQ(copy.InputCount, 5);
  EXPECT_EQ(copy.Inputs[3].Name, "|Add");
  EXPECT_EQ(copy.Prefix, "MESS");
  EXPECT_TRUE(copy.RecordDate);
  EXPECT_TRUE(copy.RecordTime);
  EXPECT_FALSE(copy.Overwrite);
  EXPECT_TRUE(copy.GetInfoText().endsWith("\r\"MESS\""));

  struct Case {
    int kanal;
    const char* prefix;
    bool readable;
  };
  // Each crafted record is the base data of a five-input recorder, then channel, prefix and three
  // booleans. An empty or lowercase-letter prefix loads. Digits, a path or a space are refused. So
  // is a channel count of 2, which does not fit the five inputs in the base data. A refused load
  // keeps the default prefix "Datei".
  for (const Case& c : {Case{3, "", true}, Case{3, "abc", true}, Case{3, "AB1", false},
                        Case{3, "../x", false}, Case{3, "A B", false}, Case{2, "MESS", false}}) {
    TMemoryStream crafted;
    TWriter w(crafted);
    static_cast<TBTTyped&>(recorder).TBTTyped::SaveToStream(w);
    w.WriteInteger(c.kanal);
    w.WriteString(QString::fromLatin1(c.prefix));
    for (int k = 0; k < 3; ++k)
      w.WriteBoolean(false);
    crafted.SetPosition(0);
    TReader r(crafted);
    TBTMesswertRecorder target;
    if (c.readable) {
      EXPECT_NO_THROW(target.LoadFromStream(r, 3)) << c.prefix;
    } else {
      EXPECT_THROW(target.LoadFromStream(r, 3), EStreamError) << c.prefix << " " << c.kanal;
      EXPECT_EQ(target.Prefix, "Datei") << "nothing taken";
    }
  }
  TPlatine board;
  // Base records with 0, 1 or 2 inputs, with 19, or with an output are refused.
  for (const auto& [ins, outs] : {std::pair{0, 0}, {1, 0}, {2, 0}, {19, 0}, {3, 1}})
    EXPECT_THROW(LoadBoard(board, BaseRecord("TBTMesswertRecorder", ins, outs)), EStreamError) << ins;
}

TEST_F(DataRecorder, DialogUpperCasesThePrefixAndRefusesOtherCharacters) {
  CatchMessages();
  QString title;
  SetMessageDlgHandler([&](const TMessageRequest& r) {
    messages << r.Text;
    title = r.Caption;
    return int(mrOk);
  });
  // The label shows the prefix upper-cased. With Overwrite off the name shows "xxx" where the
  // number goes. OK with "mess2" gives one message and the dialog stays open. Then "mess" with
  // channel 4 is accepted.
  SetShowModalHandler([&](QDialog& d) {
    auto* prefix = d.findChild<QLineEdit*>("E_Datei");
    auto* label = d.findChild<QLabel*>("L_Dateiname");
    EXPECT_EQ(label->text(), "Dateiname: DATEI.LOG");
    d.findChild<QCheckBox*>("CB_Overwrite")->setChecked(false);
    prefix->setText("mess2");
    EXPECT_EQ(label->text(), "Dateiname: MESS2xxx.LOG");
    d.done(mrOk);
    EXPECT_EQ(messages, QStringList{"Für den Datei-Präfix bitte nur A..Z benutzen."});
    prefix->setText("mess");
    d.findChild<TCtlSpinEdit*>("SE_Kanal")->setText("4");
    d.findChild<QCheckBox*>("CB_Datum")->setChecked(true);
    d.done(mrOk);
    return d.result();
  });
  recorder.EditProperties();
  EXPECT_EQ(title, "Tessovar");
  EXPECT_EQ(recorder.Prefix, "MESS");
  EXPECT_EQ(recorder.Kanal, 4);
  EXPECT_FALSE(recorder.Overwrite);
  EXPECT_TRUE(recorder.RecordDate);
  // Four channels plus Add and /RST make six inputs, with E4 at index 3 and /RST last.
  ASSERT_EQ(recorder.InputCount, 6);
  EXPECT_EQ(recorder.Inputs[3].Name, "E4");
  EXPECT_EQ(recorder.Inputs[5].Name, "/RST");
}

} // namespace
