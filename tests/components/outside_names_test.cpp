// File names from a project that name no regular file: a FIFO, a folder, a
// device, a terminal. Opening one must never wait (a run would freeze with Stop
// out of reach), and none of them is read or written as data.
#include "logic_fixture.h"

#include "components/bt_dll.h"
#include "components/bt_files.h"
#include "components/bt_memory.h"
#include "components/memoryfile.h"
#include "core/globals.h"

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A project folder holding a FIFO "pipe", a folder "folder", a link "tty" to
// the far end of a pseudo-terminal and a link "zero" to /dev/zero.
class OutsideNames : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    saved_ = ProjectDir;
    ProjectDir = dir_.path() + QLatin1Char('/');
    ASSERT_EQ(::mkfifo(Encoded("pipe").constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder")));
    char name[256] = {};
    ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    ASSERT_EQ(::symlink(name, Encoded("tty").constData()), 0);
    ASSERT_EQ(::symlink("/dev/zero", Encoded("zero").constData()), 0);
  }
  void TearDown() override {
    ProjectDir = saved_;
    ::close(slave_);
    ::close(master_);
  }

  QString Path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
  QByteArray Encoded(const char* name) const { return QFile::encodeName(Path(name)); }

  // Runs `action` on a thread of its own. Should it still be busy after a
  // minute, it waits on one of the names: their other ends are opened, again
  // and again, so that each wait ends, and the test fails instead of hanging.
  void ExpectNoWait(const char* what, const std::function<void()>& action) {
    std::future<void> done = std::async(std::launch::async, action);
    if (done.wait_for(std::chrono::minutes(1)) == std::future_status::ready) {
      done.get();
      return;
    }
    ADD_FAILURE() << what << " waits";
    ::close(master_); // a read on the terminal finds its end
    master_ = -1;
    const int reader = ::open(Encoded("pipe").constData(), O_RDONLY | O_NONBLOCK);
    do {
      const int writer = ::open(Encoded("pipe").constData(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer); // an open or read of the FIFO returns
    } while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
    done.get();
    if (reader >= 0) ::close(reader);
  }

  // Whatever bytes reached the terminal.
  QByteArray OnTerminal() const {
    char buffer[64];
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    const ssize_t n = master_ < 0 ? 0 : ::read(master_, buffer, sizeof buffer);
    return QByteArray(buffer, n > 0 ? int(n) : 0);
  }

  QTemporaryDir dir_;
  QString saved_;
  int master_ = -1, slave_ = -1;
};

constexpr const char* Hostile[] = {"pipe", "folder", "tty", "zero"};

// The byte on D7..D0 (outputs 1..8) of the reader.
int ReadByte(const TIOBauteil& c) {
  int b = 0;
  for (int k = 1; k <= 8; ++k)
    b = b * 2 + (c.OutputCells[k] == LogicHigh);
  return b;
}

TEST_F(OutsideNames, TheByteReaderReportsTheEndAndDrivesZero) {
  for (const char* name : Hostile) {
    SCOPED_TRACE(name);
    auto reader = MakeComponent(QStringLiteral("TBTFileRead"));
    static_cast<TBTFileRead&>(*reader).FileName = QLatin1String(name);
    reader->Reset();
    DrivenInputs in;
    ExpectNoWait("the reader", [&] {
      for (int edge = 0; edge < 2; ++edge)
        for (const char* levels : {"11", "01"}) { // |CLK, /RST: a falling edge reads
          in.Apply(*reader, levels);
          reader->Calculate();
        }
    });
    EXPECT_EQ(reader->OutputCells[0], LogicLow) << "/EOF";
    EXPECT_EQ(ReadByte(*reader), 0);
  }
}

TEST_F(OutsideNames, TheByteWriterDropsItsBytes) {
  for (const char* name : {"pipe", "folder", "tty"}) {
    SCOPED_TRACE(name);
    auto writer = MakeComponent(QStringLiteral("TBTFileWrite"));
    static_cast<TBTFileWrite&>(*writer).FileName = QLatin1String(name);
    writer->Reset();
    DrivenInputs in;
    // D0..D7, CLK, /RST: a byte, then /RST LOW at a falling edge empties the file.
    ExpectNoWait("the writer", [&] {
      for (const char* levels : {"1000001001", "1000001011", "1000001001", "1000001000"}) {
        in.Apply(*writer, levels);
        writer->Calculate();
      }
    });
  }
  EXPECT_EQ(OnTerminal(), QByteArray());
}

TEST_F(OutsideNames, MemoriesStartEmptyAndTheEditorReadsNothing) {
  for (const char* name : Hostile) {
    SCOPED_TRACE(name);
    for (const char* type : {"TBTROM", "TBTRAM"}) {
      auto made = MakeComponent(QLatin1String(type));
      auto& memory = static_cast<TBTMemory&>(*made);
      std::fill(memory.Memory.begin(), memory.Memory.end(), uint8_t(0x5A));
      memory.AutoLoad = true;
      memory.FileName = QLatin1String(name);
      ExpectNoWait(type, [&] { memory.Reset(); });
      EXPECT_EQ(std::count(memory.Memory.begin(), memory.Memory.begin() + memory.UsedBytes(), 0),
                memory.UsedBytes())
          << type;
    }
    std::vector<uint8_t> buffer(256, 0x5A);
    int count = -1;
    ExpectNoWait("the editor's load", [&] { count = LoadMemoryFile(Path(name), buffer.data(), 256); });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), 256);
  }
}

TEST_F(OutsideNames, AUserLibraryThatIsNoFileIsNotLoaded) {
  LanguageScope english(1);
  for (const char* name : Hostile) {
    SCOPED_TRACE(name);
    auto made = MakeComponent(QStringLiteral("TBTDLL"));
    auto& dll = static_cast<TBTDLL&>(*made);
    dll.DLLPath = QLatin1String(name);
    ExpectNoWait("the library", [&] { dll.Reset(); });
    EXPECT_TRUE(dll.Problem.contains(QStringLiteral("is not a regular file"))) << dll.Problem.toStdString();
  }
}

} // namespace
