// Instrument simulators on the far side of the meter line: each answers
// requests (or sends by itself) as its meter family does, and can fall
// silent, send garbage, truncate, overrun, split or glue its replies.
#pragma once

#include "devices/multimeter.h"
#include "meter_fixture.h"

#include <random>

enum class Behaviour { Normal, Silent, Garbage, Truncated, Overlong, Split, Glued };

class Instrument {
public:
  explicit Instrument(MeterLine& line) : line_(line) {}
  virtual ~Instrument() = default;

  // Answers every request the meter sent since the last call; a meter that
  // sends by itself sends one reading per call. The bytes sent.
  int Serve() {
    pending_ += line_.Take();
    int answers = 0;
    const QByteArray request = Request();
    if (request.isEmpty()) {
      answers = 1;
    } else {
      qsizetype at;
      while ((at = pending_.indexOf(request)) >= 0) {
        pending_.remove(0, at + request.size());
        ++answers;
      }
    }
    const int before = sent_;
    for (int i = 0; i < answers; ++i)
      Answer();
    served += answers;
    return sent_ - before;
  }

  Behaviour behaviour = Behaviour::Normal;
  QByteArray reading; // the reply of a Normal answer
  int served = 0;

protected:
  virtual QByteArray Request() const = 0; // empty for a meter that sends by itself

private:
  void Answer() {
    if (!held_.isEmpty()) {
      Send(held_);
      held_.clear();
    }
    switch (behaviour) {
    case Behaviour::Normal:
      Send(reading);
      break;
    case Behaviour::Silent:
      break;
    case Behaviour::Garbage:
      Send(Garbage(int(reading.size())));
      break;
    case Behaviour::Truncated:
      Send(reading.left(reading.size() - 1));
      break;
    case Behaviour::Overlong:
      Send(reading + "#");
      break;
    case Behaviour::Split:
      Send(reading.left(reading.size() / 2));
      held_ = reading.mid(reading.size() / 2);
      break;
    case Behaviour::Glued:
      Send(reading + reading);
      break;
    }
  }
  void Send(const QByteArray& bytes) {
    line_.Send(bytes);
    sent_ += int(bytes.size());
  }
  // Bytes that hold no digit, no frame delimiter and no overrange text.
  QByteArray Garbage(int n) {
    static const QByteArray pool =
        QByteArray("#$&*()_=;:?<>!|~`^ abcdfghijkqrstwxyz\r") + QByteArray("\x80\x91\xC3\xFE");
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
      bytes += pool[int(random_() % uint32_t(pool.size()))];
    return bytes;
  }

  MeterLine& line_;
  QByteArray pending_, held_;
  int sent_ = 0;
  std::mt19937 random_{7};
};

class AskedInstrument final : public Instrument {
public:
  AskedInstrument(MeterLine& line, QByteArray request) : Instrument(line), request_(std::move(request)) {}

protected:
  QByteArray Request() const override { return request_; }

private:
  QByteArray request_;
};

class StreamingInstrument final : public Instrument {
public:
  using Instrument::Instrument;

protected:
  QByteArray Request() const override { return {}; }
};

// Bit n (from 1) of a segment frame, most significant bit of each byte first.
inline void SetFrameBit(QByteArray& frame, int n) {
  frame[(n - 1) / 8] = char(uint8_t(frame[(n - 1) / 8]) | (0x80 >> ((n - 1) % 8)));
}
// Segments a..g of a digit code onto the digit's seven bits.
inline void SetDigit(QByteArray& frame, const std::array<int, 7>& bits, int code) {
  for (int s = 0; s < 7; ++s)
    if (code & (1 << s)) SetFrameBit(frame, bits[size_t(s)]);
}

// A meter on the pseudo-terminal, served by its instrument.
class MeterLineTest : public MeterTest {
protected:
  // Serves and lets the meter take in until the condition holds.
  bool ServeUntil(TSerialMultimeter& meter, Instrument& instrument, const std::function<bool()>& done) {
    return WaitFor([&] {
      Answer(meter, instrument);
      Settle(meter);
      if (polls) watchdogs.Fire();
      return done();
    });
  }
  // Serves `rounds` times, each time until the meter took in every waiting byte.
  void ServeRounds(TSerialMultimeter& meter, Instrument& instrument, int rounds) {
    for (int i = 0; i < rounds; ++i) {
      Answer(meter, instrument);
      Settle(meter);
    }
  }
  // The instrument answers, and its answers reach the meter's port before the
  // meter may take them in, as on a line that is never late: a busy machine
  // may take a while to pass them on. Nothing takes bytes from the port
  // meanwhile, unless a gap tick is under way.
  static void Answer(TSerialMultimeter& meter, Instrument& instrument) {
    TCate& port = meter.Port();
    const int waiting = std::max(0, port.InQueue());
    const int sent = instrument.Serve();
    QElapsedTimer timer;
    timer.start();
    while (port.IsOpen() && !meter.GapTimer().Enabled() && port.InQueue() < waiting + sent) {
      ASSERT_LT(timer.elapsed(), 10'000) << "the instrument's answers never reached the port";
      // Sleeps rather than spins: the port's thread may need this processor.
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  // Until the gap timer is idle and the bytes left waiting (a reply's overrun
  // waits for the next) stay put, all taken in by the port's thread.
  void Settle(TSerialMultimeter& meter) {
    int last = -2, stable = 0;
    EXPECT_TRUE(WaitFor([&] {
      if (polls) watchdogs.Fire();
      const int waiting = meter.Port().InQueue();
      const bool still = waiting <= 0 || (waiting == last && meter.Port().Received() == waiting);
      stable = !meter.GapTimer().Enabled() && still ? stable + 1 : 0;
      last = waiting;
      return stable >= 3;
    }));
  }

  MeterLine line;
  bool polls = false; // the meter reads on its watchdog's ticks
};
