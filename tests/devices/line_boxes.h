// The boxes on the far side of a serial line, each played on the master side of
// a pseudo-terminal installed as a COM port: they check every frame the device
// sends and answer as the box would, and can fall silent, answer late, drop or
// corrupt a byte.
#pragma once

#include "hardware/serialinterface.h"
#include "platform/dialogs.h"
#include "test_support.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <array>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

// Processes events until the condition holds; false after ten seconds.
inline bool LineWait(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 10'000) return false;
    QCoreApplication::processEvents();
    std::this_thread::yield();
  }
  return true;
}

// Keeps the messages the serial ports tell while the scope lasts: a
// pseudo-terminal refuses some line settings, such as odd parity.
class LineMessages {
public:
  LineMessages() {
    saved_ = SetMessageDlgHandler([this](const TMessageRequest& request) {
      texts << request.Text;
      return 1;
    });
  }
  ~LineMessages() { SetMessageDlgHandler(saved_); }
  QStringList texts;

private:
  TMessageDlgFn saved_;
};

// A pseudo-terminal installed as a COM port for the life of the object; the
// shared port table is emptied after it.
class SimulatedBoxLine {
public:
  explicit SimulatedBoxLine(int com = 3) : com_(com) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    SetComDevicePath(com_, QString::fromLocal8Bit(ptsname(master_)));
  }
  ~SimulatedBoxLine() {
    ClearComPorts();
    SetComDevicePath(com_, QString());
    if (master_ >= 0) close(master_);
  }
  SimulatedBoxLine(const SimulatedBoxLine&) = delete;
  SimulatedBoxLine& operator=(const SimulatedBoxLine&) = delete;

  int Com() const { return com_; }
  LineMessages messages;
  void Send(const QByteArray& bytes) {
    ASSERT_EQ(write(master_, bytes.constData(), size_t(bytes.size())), bytes.size());
    sent_ += bytes.size();
  }
  // The bytes sent so far.
  qsizetype Sent() const { return sent_; }
  // What the device sent so far, without waiting.
  QByteArray Take() {
    QByteArray bytes;
    char buffer[512];
    ssize_t n;
    while ((n = read(master_, buffer, sizeof buffer)) > 0)
      bytes.append(buffer, n);
    return bytes;
  }

private:
  int com_;
  int master_ = -1;
  qsizetype sent_ = 0;
};

inline QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')); }

// Conrad relay cards: four-byte frames, a setup frame or a card's relay pattern
// with its check byte. The box answers nothing the program reads.
class RelayBox : public SimulatedBoxLine {
public:
  using SimulatedBoxLine::SimulatedBoxLine;
  // Takes what arrived and returns the frames received so far, each checked.
  QStringList Frames() {
    pending_ += Take();
    while (pending_.size() >= 4) {
      const QByteArray frame = pending_.left(4);
      pending_.remove(0, 4);
      const auto b = [&](int i) { return uint8_t(frame[i]); };
      if (b(0) == 0x01) {
        EXPECT_EQ(Hex(frame), QStringLiteral("01 01 00 00")) << "setup frame";
      } else {
        EXPECT_EQ(b(0), 0x03) << "unknown command in " << Hex(frame).toStdString();
        EXPECT_TRUE(b(1) >= 1 && b(1) <= 60) << "card " << int(b(1));
        EXPECT_EQ(b(3), b(0) ^ b(1) ^ b(2)) << "check byte of " << Hex(frame).toStdString();
        if (b(1) >= 1 && b(1) <= 60) relays[b(1)] = b(2);
      }
      frames_ << Hex(frame);
    }
    return frames_;
  }
  // Waits until `count` frames came in; the frames so far.
  QStringList AwaitFrames(int count) {
    LineWait([&] { return Frames().size() >= count; });
    return Frames();
  }
  void Forget() { frames_.clear(); }

  std::array<uint8_t, 61> relays{}; // pattern per card, as the cards hold it

private:
  QByteArray pending_;
  QStringList frames_;
};

// The weather receiver: each sensor telegram goes out as 0x02, the sensor code
// and five data bytes with bit 7 set, then 0x03. The device only listens.
class WeatherBox : public SimulatedBoxLine {
public:
  using SimulatedBoxLine::SimulatedBoxLine;
  static QByteArray Frame(uint8_t code, std::array<uint8_t, 5> data) {
    QByteArray frame(1, char(0x02));
    frame += char(0x80 | code);
    for (const uint8_t b : data)
      frame += char(0x80 | b);
    return frame + char(0x03);
  }
  // The frame with byte `at` (0-based) lost on the way.
  static QByteArray Dropped(QByteArray frame, int at) { return frame.remove(at, 1); }
  static QByteArray Corrupted(QByteArray frame, int at, uint8_t byte) {
    frame[at] = char(byte);
    return frame;
  }
};

// The ELV M232: commands run from 0x01 to CR. It acknowledges a port write
// ("W" and two upper-case hex digits) with 0x06, answers a port read ("w")
// with two hex digits and an analogue read ("a" and the channel) with three,
// each then 0x06; the analogue start ("M0") gets no answer.
class M232Box : public SimulatedBoxLine {
public:
  enum class Fault {
    Silent,    // no answer at all
    Late,      // the answer comes after the next command's
    LoseEnd,   // the closing 0x06 is lost
    LoseDigit, // the first digit is lost
    Corrupt,   // the first digit arrives as a character that is no digit
    Overlong,  // twelve digits too many
    Noise,     // two bytes of noise, 55 AA, come before it
    Doubled,   // the closing 0x06 comes twice
  };

  using SimulatedBoxLine::SimulatedBoxLine;
  // Answers every whole command received so far.
  void Serve() {
    pending_ += Take();
    for (qsizetype end; (end = pending_.indexOf('\r')) >= 0;) {
      const QByteArray command = pending_.left(end);
      pending_.remove(0, end + 1);
      EXPECT_TRUE(command.startsWith('\x01')) << Hex(command).toStdString();
      const QByteArray body = command.mid(1);
      commands << QString::fromLatin1(body);
      QByteArray reply;
      if (body.size() == 3 && body[0] == 'W' && UpperHex(body.mid(1))) {
        reply = "\x06";
      } else if (body == "w") {
        reply = QByteArray::number(inputs, 16).toUpper().rightJustified(2, '0') + '\x06';
      } else if (body.size() == 2 && body[0] == 'a' && body[1] >= '0' && body[1] <= '5') {
        reply = QByteArray::number(analog[body[1] - '0'], 16).toUpper().rightJustified(3, '0') + '\x06';
      } else {
        EXPECT_EQ(body, QByteArray("M0")) << "unknown command";
        continue;
      }
      Answer(body, reply);
      for (const QByteArray& late : held_)
        Send(late);
      held_.clear();
    }
  }
  // The next answer to the command letter suffers the fault.
  void FaultNext(char command, Fault fault) { faults_.push_back({command, fault}); }
  bool FaultsDone() const { return faults_.empty(); }

  uint8_t inputs = 0;               // the digital lines as the module reads them
  std::array<uint16_t, 6> analog{}; // the channels' conversions
  QStringList commands;             // each command received, without 0x01 and CR
  QByteArray alwaysFor;             // every answer to a command that begins so suffers `always`
  Fault always = Fault::Silent;

private:
  static bool UpperHex(const QByteArray& digits) {
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
  }
  void Answer(const QByteArray& body, QByteArray reply) {
    Fault fault = always;
    if (alwaysFor.isEmpty() || !body.startsWith(alwaysFor)) {
      const auto it =
          std::find_if(faults_.begin(), faults_.end(), [&](const auto& f) { return f.first == body[0]; });
      if (it == faults_.end()) return Send(reply);
      fault = it->second;
      faults_.erase(it);
    }
    switch (fault) {
    case Fault::Silent:
      return;
    case Fault::Late:
      held_ << reply;
      return;
    case Fault::LoseEnd:
      reply.chop(1);
      break;
    case Fault::LoseDigit:
      reply.remove(0, 1);
      break;
    case Fault::Corrupt:
      reply[0] = 'G';
      break;
    case Fault::Overlong:
      reply.prepend("000000000000");
      break;
    case Fault::Noise:
      reply.prepend("\x55\xAA");
      break;
    case Fault::Doubled:
      reply += '\x06';
      break;
    }
    Send(reply);
  }

  QByteArray pending_;
  std::vector<std::pair<char, Fault>> faults_;
  QList<QByteArray> held_;
};
