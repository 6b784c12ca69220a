// The meter protocol layer: numbered channel values, and for serial meters a
// private port, the reply assembly within the gap interval and the watchdog
// that notices a silent meter.
#pragma once

#include "hardware/cate.h"
#include "hardware/mmtimer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>

class TMultimeter {
public:
  TMultimeter() = default;
  virtual ~TMultimeter() = default;
  TMultimeter(const TMultimeter&) = delete;
  TMultimeter& operator=(const TMultimeter&) = delete;

  int KanalAnz() const { return count_; }
  // Renames the channels for the language in force and sets every value to 0.0.
  void SetKanalAnz(int n);
  // Channel n from 1; 0.0 for a channel that isn't there.
  virtual double GetValue(int n) const;
  void SetValue(int n, double value);
  void ResetValues();
  virtual double UnitFactor(const QString& unit) const;
  virtual QString TrimText(const QString& text) const { return text.trimmed(); }
  // The first run of a number's characters; an "E" only counts after a digit,
  // so the "E" of a word such as "ERR" starts nothing.
  static QString ExtractNumber(const QString& text);
  // Characters first..last, counted from 1, as far as the text reaches.
  static QString Piece(const QString& text, int first, int last) {
    return text.mid(first - 1, last - first + 1);
  }
  static QString NoBlanks(QString text) { return text.remove(u' '); }
  // The finite number a text holds, ignoring blanks; nothing for any other text.
  static bool ToNumber(const QString& text, double& value);
  // That number times the factor, when the product is finite too.
  static bool Scaled(const QString& number, double factor, double& value);
  // Channel := the number times the factor; a text that gives no finite value sets nothing.
  void TakeScaled(int channel, const QString& number, double factor = 1.0);
  // The meters' own glyphs: 0xF8 is the degree sign, 0xEA and all after it "Ohm".
  static QByteArray Glyphs(QByteArray display);
  // A display that reads "OL" or "O.L" is over its range.
  static bool ShowsOverrange(const QString& text) {
    return text.contains(QLatin1String("OL")) || text.contains(QLatin1String("O.L"));
  }

  bool Connected() const { return connected_; }
  int Misses() const { return misses_; }

  QString Text; // working text of the protocol classes
  QStringList LongNames, ShortNames;

protected:
  std::atomic<bool> connected_{false};
  std::atomic<int> misses_{0};

private:
  std::unique_ptr<std::atomic<double>[]> values_; // written on the timer thread, read by the step
  int count_ = 0;
};

class TSerialMultimeter : public TMultimeter {
public:
  static constexpr int MaxRead = 99; // bytes per read, as the meters' 100-byte buffer takes them

  TSerialMultimeter();
  // Stops both timers, waiting for a tick in progress, then closes the port.
  ~TSerialMultimeter() override;

  int ComNumber() const { return comNumber_; }
  // Opens the port on the number (0 closes it) and asks for a reading.
  virtual void SetPort(int n);
  virtual void Parse();
  virtual void Request();
  virtual void WatchdogTick();
  virtual void RxChar();
  void GapTick();

  // Both timers off; a gap tick in progress ends first.
  void StopTimers();
  // As a new meter: every value 0.0, not connected, no period counted; while the timers are off.
  void Forget();
  void SetWatchdogEnabled(bool enabled);
  bool WatchdogEnabled() const { return watchdogId_ != 0; }
  void SetWatchdogInterval(uint32_t ms);
  uint32_t WatchdogInterval() const { return watchdogInterval_; }

  TCate& Port() { return *port_; }
  TMMTimer& GapTimer() { return gapTimer_; }
  bool ReplyComplete() const { return replyComplete_; }

protected:
  // Baud rate, data bits, parity and stop bits (1 or 2).
  void SetLine(int baud, int dataBits, TParity parity, int stopBits);
  // A receive handler of its own took a whole reply: the watchdog counts it.
  void ReplyTaken() { replyComplete_ = true; }
  void Send(const QByteArray& bytes);
  // Up to MaxRead waiting bytes, cut at the first 0 byte unless raw.
  QByteArray ReadChunk(bool raw = false);
  QByteArray Reply() const;
  void SetReply(const QByteArray& reply);

private:
  std::unique_ptr<TCate> port_;
  TMMTimer gapTimer_;
  uint32_t watchdogId_ = 0, watchdogInterval_ = 2000;
  int comNumber_ = 0;
  mutable std::mutex replyLock_;
  QByteArray reply_;
  std::atomic<bool> replyComplete_{false};
  std::shared_ptr<TSerialMultimeter*> self_; // lets a late watchdog tick find the meter gone
};
