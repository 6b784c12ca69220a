// Models of the Kolter shift-register boards for the device tests: a
// pseudo-terminal installed as the COM port, the modem lines played by a model
// of the board, and a clock that ends every wait without real time passing.
#pragma once

#include "fake_modem_lines.h"
#include "hardware/cate.h"
#include "hardware/serialinterface.h"
#include "platform/dialogs.h"
#include "scripted_ports.h"
#include "test_support.h"

#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

constexpr int ShiftCom = 5;

// A pseudo-terminal installed as COM5. The USB boards clock with 0x00
// characters; a marker written through a second handle on the terminal side
// tells when every character before it has arrived, before a purge can drop it.
class ShiftPty {
public:
  ShiftPty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    side_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    EXPECT_GE(side_, 0);
    SetComDevicePath(ShiftCom, QString::fromLocal8Bit(ptsname(master_)));
  }
  ~ShiftPty() {
    ClearComPorts();
    SetComDevicePath(ShiftCom, QString());
    close(side_);
    close(master_);
  }
  // The 0x00 characters the program sent since the last call.
  int TakeClockChars() {
    const uint8_t marker = 0xFF;
    EXPECT_EQ(write(side_, &marker, 1), 1);
    int zeros = 0;
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) {
        ADD_FAILURE() << "the marker never arrived";
        return zeros;
      }
      uint8_t byte;
      while (read(master_, &byte, 1) == 1) {
        if (byte == marker) return zeros;
        if (byte == 0) ++zeros;
      }
    }
  }

private:
  int master_ = -1, side_ = -1;
};

// The place on the modem lines where a test puts a board. The port's event
// thread reads the lines whenever it runs, also while a test puts a board on
// or takes it off, so the lines' reader is set once, before any port opens, and
// reaches the board under a lock that putting it on and taking it off take too.
class BoardSlot {
public:
  explicit BoardSlot(FakeModemLines& lines) : Lines(lines) {
    lines.Input = [this] {
      std::lock_guard guard(lock_);
      return cts_ ? cts_() : 0;
    };
  }
  BoardSlot(const BoardSlot&) = delete;
  BoardSlot& operator=(const BoardSlot&) = delete;
  // The lines answer with `cts` from now on; nothing answers when it is empty.
  void Put(std::function<int()> cts) {
    std::lock_guard guard(lock_);
    cts_ = std::move(cts);
  }

  FakeModemLines& Lines;

private:
  std::mutex lock_;
  std::function<int()> cts_;
};

// A shift register wired as the boards wire it: while RTS is on, each clock
// takes DTR in (a frame ends when RTS falls); DTR set with RTS off loads Reply,
// which each clock then moves out on CTS, least significant bit first. The
// clock is the break going on, or with `chars` a 0x00 character on the line.
class ShiftRegisterModel {
public:
  struct Frame {
    uint32_t Word = 0;
    int Bits = 0;
    bool operator==(const Frame&) const = default;
  };

  ShiftRegisterModel(BoardSlot& slot, ShiftPty* chars = nullptr)
      : slot_(slot), lines_(slot.Lines), chars_(chars) {
    lines_.OnChange = [this] { Changed(); };
    slot.Put([this] { return Cts(); });
  }
  ~ShiftRegisterModel() {
    lines_.OnChange = nullptr;
    slot_.Put(nullptr);
  }
  ShiftRegisterModel(const ShiftRegisterModel&) = delete;
  ShiftRegisterModel& operator=(const ShiftRegisterModel&) = delete;

  // The frames that carried bits, the select pulses of a wake-up left out.
  std::vector<Frame> Words() const {
    std::lock_guard guard(lock_);
    std::vector<Frame> words;
    for (const Frame& frame : frames_)
      if (frame.Bits) words.push_back(frame);
    return words;
  }
  int EmptyFrames() const {
    std::lock_guard guard(lock_);
    return int(std::count_if(frames_.begin(), frames_.end(), [](const Frame& f) { return !f.Bits; }));
  }
  void Clear() {
    std::lock_guard guard(lock_);
    frames_.clear();
    Loads = 0;
  }
  Frame LastFrame() const {
    std::lock_guard guard(lock_);
    return frames_.empty() ? Frame() : frames_.back();
  }

  std::function<uint16_t()> Reply = [] { return uint16_t(0); };
  bool Answers = true;    // false: CTS stays off, as with no board on the line
  bool InvertCts = false; // a one reads as CTS off
  int Loads = 0;

private:
  void Changed() {
    std::lock_guard guard(lock_);
    TakeChars();
    const FakeModemLines::Change change = lines_.Changes.back();
    if (change.Line == 0) {
      if (change.On && !break_) Clock();
      break_ = change.On;
    } else if (change.Line == TIOCM_RTS) {
      if (change.On && !rts_) frames_.push_back({});
      rts_ = change.On;
    } else if (change.Line == TIOCM_DTR) {
      dtr_ = change.On;
      if (change.On && !rts_) {
        loaded_ = Reply();
        position_ = 0;
        ++Loads;
      }
    }
  }
  int Cts() {
    std::lock_guard guard(lock_);
    // The port's own thread reads the lines too, and may do so while the
    // program purges the port: only the program's reads wait for the characters.
    if (std::this_thread::get_id() == program_) TakeChars();
    if (!Answers) return 0;
    const bool one = position_ < 16 && (loaded_ >> position_) & 1;
    return one != InvertCts ? TIOCM_CTS : 0;
  }
  void TakeChars() {
    if (!chars_) return;
    for (int n = chars_->TakeClockChars(); n > 0; --n)
      Clock();
  }
  void Clock() {
    if (rts_ && !frames_.empty()) {
      Frame& frame = frames_.back();
      if (dtr_ && frame.Bits < 32) frame.Word |= 1u << frame.Bits;
      ++frame.Bits;
    } else {
      ++position_;
    }
  }

  BoardSlot& slot_;
  FakeModemLines& lines_;
  ShiftPty* chars_;
  mutable std::recursive_mutex lock_;
  std::vector<Frame> frames_;
  const std::thread::id program_ = std::this_thread::get_id();
  bool rts_ = false, dtr_ = false, break_ = false;
  uint16_t loaded_ = 0;
  int position_ = 0;
};

// A port that vanishes after `changes` more line changes, as an adapter pulled out mid-transfer.
inline void VanishAfter(FakeModemLines& lines, int changes) {
  const size_t at = lines.Changes.size() + size_t(changes);
  auto previous = lines.OnChange;
  lines.OnChange = [&lines, at, previous] {
    if (previous) previous();
    if (lines.Changes.size() >= at) lines.Error = EIO;
  };
}

// The clock, the lines with their slot for a board, the terminal and the
// messages the port tells, for one test.
class ShiftTest : public ApplicationTest {
protected:
  ShiftTest() {
    saved_ = SetMessageDlgHandler([this](const TMessageRequest& request) {
      messages << request.Text;
      return 1;
    });
  }
  ~ShiftTest() override { SetMessageDlgHandler(saved_); }
  // Line changes made by `action`.
  size_t ChangesDuring(const std::function<void()>& action) {
    const size_t before = lines.Changes.size();
    action();
    return lines.Changes.size() - before;
  }

  SteppingClock clock{0.00001};
  FakeModemLines lines;
  BoardSlot slot{lines};
  // Goes first, with the ports still open: their event threads read the lines until they close.
  ShiftPty pty;
  QStringList messages;

private:
  TMessageDlgFn saved_;
};
