// The laboratory instruments on the far side of the meter line: each takes the
// program's commands as the instrument does and answers its requests, and can
// fall silent, answer late, send garbage, cut, overrun, split or glue replies.
#pragma once

#include "meter_fixture.h"

#include <QByteArrayList>
#include <random>

enum class Reply { Normal, Silent, Late, Garbage, Truncated, Overlong, Split, Glued };

inline const char* ReplyName(Reply r) {
  static const char* const names[] = {"normal",    "silent",   "late",  "garbage",
                                      "truncated", "overlong", "split", "glued"};
  return names[int(r)];
}

class LabSimulator {
public:
  // Commands end with `end` (a leading LF is dropped); none: every byte is one.
  LabSimulator(MeterLine& line, char end = 0) : line_(line), end_(end) {}
  virtual ~LabSimulator() = default;

  // Sends what a late or split reply held back, takes what the program sent
  // since the last call and answers each request.
  void Serve() {
    if (!held_.isEmpty()) {
      Out(held_);
      held_.clear();
    }
    const QByteArray bytes = line_.Take();
    received += bytes;
    pending_ += bytes;
    for (;;) {
      QByteArray command;
      if (end_ == 0) {
        if (pending_.isEmpty()) break;
        command = pending_.left(1);
        pending_.remove(0, 1);
      } else {
        const qsizetype at = pending_.indexOf(end_);
        if (at < 0) break;
        command = pending_.left(at);
        pending_.remove(0, at + 1);
        if (command.startsWith('\n')) command.remove(0, 1);
      }
      commands << command;
      const QByteArray answer = Answer(command);
      if (!answer.isEmpty()) {
        Send(answer);
        ++answered;
      }
    }
  }

  Reply reply = Reply::Normal;
  QByteArray received;     // every byte the program sent
  QByteArrayList commands; // the same as commands, in order
  int answered = 0;
  qsizetype sent = 0; // bytes put on the line

protected:
  // The whole reply to a command, with its line end; empty for none.
  virtual QByteArray Answer(const QByteArray& command) = 0;

private:
  void Out(const QByteArray& bytes) {
    line_.Send(bytes);
    sent += bytes.size();
  }
  void Send(const QByteArray& answer) {
    switch (reply) {
    case Reply::Normal:
      Out(answer);
      break;
    case Reply::Silent:
      break;
    case Reply::Late:
      held_ = answer;
      break;
    case Reply::Garbage:
      Out(Garbage(int(answer.size())));
      break;
    case Reply::Truncated:
      Out(answer.left(answer.size() - 1));
      break;
    case Reply::Overlong:
      Out(answer + "#");
      break;
    case Reply::Split:
      Out(answer.left(answer.size() / 2));
      held_ = answer.mid(answer.size() / 2);
      break;
    case Reply::Glued:
      Out(answer + answer);
      break;
    }
  }
  // No digit, but line ends among them, so broken lines do end.
  QByteArray Garbage(int n) {
    static const QByteArray pool =
        QByteArray("#$&*()_=;:?<>!|~`^ abcdfghijkqrstwxyzEe.,+-\r\n") + QByteArray("\x80\x91\xC3\xFE");
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
      bytes += pool[int(random_() % uint32_t(pool.size()))];
    return bytes;
  }

  MeterLine& line_;
  char end_;
  QByteArray pending_, held_;
  std::mt19937 random_{11};
};

// Dostmann P500: "A" asks for the temperature, sent as a line ended by LF.
class P500Simulator final : public LabSimulator {
public:
  using LabSimulator::LabSimulator;
  QByteArray reading = "23,45";

protected:
  QByteArray Answer(const QByteArray& command) override {
    return command == "A" ? reading + '\n' : QByteArray();
  }
};

// Voltcraft MXG-9810A: "D" asks for the 23-character counter line, ended by CR.
class MXGSimulator final : public LabSimulator {
public:
  using LabSimulator::LabSimulator;
  QByteArray line = CounterLine("     10.00", "KHz", 'A', " 1", "FRQ", 'H', "AB");

  static QByteArray CounterLine(const QByteArray& number, const QByteArray& unit, char channel,
                                const QByteArray& gate, const QByteArray& mode, char hold,
                                const QByteArray& att) {
    return number + unit + channel + ' ' + gate + mode + hold + att;
  }

protected:
  QByteArray Answer(const QByteArray& command) override {
    return command == "D" ? line + '\r' : QByteArray();
  }
};

// MOTECH LPS-300: commands end with CR; queries are answered with a line ended by CR LF.
class MotechSimulator final : public LabSimulator {
public:
  explicit MotechSimulator(MeterLine& line) : LabSimulator(line, '\r') {}
  QByteArray vout1 = "12.500", vout2 = "3.000", status = "72";

protected:
  QByteArray Answer(const QByteArray& command) override {
    if (command == "VOUT1") return vout1 + "\r\n";
    if (command == "VOUT2") return vout2 + "\r\n";
    if (command == "STATUS") return status + "\r\n";
    return {};
  }
};

// Voltcraft DIGI 35 CPU: commands end with CR (the settings with CR LF); it answers nothing.
class Digi35Simulator final : public LabSimulator {
public:
  explicit Digi35Simulator(MeterLine& line) : LabSimulator(line, '\r') {}

protected:
  QByteArray Answer(const QByteArray&) override { return {}; }
};
