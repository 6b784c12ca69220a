// The serial port object on POSIX termios: line settings, locked reads and
// writes, queue counts, modem lines and break, and one event thread per open
// port that takes in the received bytes and hands line events to the
// user-interface thread.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

class TIniFile;

class ECommError : public std::runtime_error {
public:
  ECommError(const QString& message, int code);
  int Code() const { return code_; }

private:
  int code_;
};

// Line events, as bits of the event mask.
enum TCommEvent : uint32_t {
  evRxChar = 1,
  evRxFlag = 2,
  evTxEmpty = 4,
  evCts = 8,
  evDsr = 16,
  evRlsd = 32,
  evBreak = 64,
  evError = 128,
  evRing = 256,
};
constexpr uint32_t AllCommEvents = 511;

// Error flags handed to OnErr.
enum TCommErrorFlag : uint32_t { ceRxOver = 1, ceOverrun = 2, ceRxParity = 4, ceFrame = 8, ceBreak = 16 };

enum class TParity { None, Odd, Even, Mark, Space };

// Stored with the port; the line settings don't use them.
enum TCommOption : uint32_t {
  coParityCheck = 1,
  coDsrSensitivity = 2,
  coIgnoreXOff = 4,
  coErrorChar = 8,
  coNullStrip = 16,
};
enum class TFlowControl { None, Cts, Dtr, Software, Default };

struct TCommEventChars {
  uint8_t XonChar = 17, XoffChar = 19, ErrorChar = 0, EofChar = 0;
  uint8_t EvtChar = 0; // a received EvtChar raises evRxFlag
};

// The driver's line error counters (TIOCGICOUNT); false where the driver keeps none (a pseudo-terminal).
struct TLineCounts {
  uint32_t Break = 0, Frame = 0, Overrun = 0, Parity = 0, BufferOverrun = 0;
};
using TLineCountReader = std::function<bool(int fd, TLineCounts& counts)>;
// Takes effect for ports opened afterwards; an empty reader restores the driver's.
void SetLineCountReader(TLineCountReader reader);

// The device file of a COM number: a local setting of this machine, never
// stored in a project. COM1-4 default to /dev/ttyS0-3, COM5-12 to /dev/ttyUSB0-7, COM13-19 to /dev/ttyACM0-6.
QString ComDevicePath(int comNumber);
void SetComDevicePath(int comNumber, const QString& path); // an empty path restores the default
// Takes the keys "COM1".."COM19" of section [SerialPorts] in the program's settings.
void LoadComDevicePaths(const TIniFile& ini);

class TCate final : public QObject {
public:
  static constexpr int BaudRates[13] = {110,   300,   600,   1200,  2400,   4800,  9600,
                                        14400, 19200, 38400, 56000, 128000, 256000};

  TCate();
  ~TCate() override;

  int Port() const { return port_; }
  // Closes the port and opens the new number; 0 leaves it closed.
  void SetPort(int comNumber);
  void Open();
  void Connect();
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Closing is safe from any thread, also while another thread reads or writes.

  // Locked; a read returns at once with what has arrived. 0 on a closed port, -1 on a time-out or
  // failure; a failing port closes and is reported once. A write that times out
  // is reported once; the writes after it don't wait until the port takes bytes again.
  int Write(const void* buffer, int count);
  int Read(void* buffer, int count);
  int InQueue() const;
  // The bytes the event thread took in so far, without a system call: a step's
  // cheap look for input. Bytes reach it as soon as the thread wakes for them.
  int Received() const { return received_.load(std::memory_order_relaxed); }
  int OutQueue() const;
  void PurgeIn();
  void PurgeOut();
  void SetDTR(bool on);
  void SetRTS(bool on);
  void SetBreak(bool on);
  // The modem lines as the program last set them, whatever the driver made of them.
  bool DtrSet() const { return dtr_; }
  bool RtsSet() const { return rts_; }
  // 1 CTS, 2 DSR, 3 RING, 4 RLSD; false on a closed port. A port whose lines
  // fail because it is gone (an adapter unplugged) closes, as on a failed read.
  bool ModemLine(int n);
  void UpdateState();
  static QString PortName(int n);

  void SetBaudRate(int index);
  int BaudRate() const { return baudIndex_; }
  void SetParity(TParity parity);
  TParity Parity() const { return parity_; }
  void SetDatabits(int bits); // 4..8
  int Databits() const { return dataBits_; }
  void SetStopbits(int index); // 0: 1, 1: 1.5, 2: 2
  int Stopbits() const { return stopBits_; }
  void SetEventChars(const TCommEventChars& chars);
  const TCommEventChars& EventChars() const { return eventChars_; }
  void SetOptions(uint32_t options);
  uint32_t Options() const { return options_; }
  void SetFlowControl(TFlowControl flow);
  TFlowControl FlowControl() const { return flow_; }
  void SetEvents(uint32_t events);
  void SetReadBufferSize(int size);
  void SetWriteBufferSize(int size);

  int ReadTimeout = 1000, WriteTimeout = 1000;
  bool Multimeter = true; // DTR on, RTS off
  bool BisteGDM = false;  // RTS on, DTR off; wins over Multimeter

  // On the user-interface thread, in this order: OnBreak, OnCts, OnDsr, OnErr,
  // OnRing, OnRlsd, OnRxChar, OnReceive and OnRxFlag, OnTxEmpty. A handler may free the port.
  std::function<void(TCate&)> OnBreak, OnCts, OnDsr, OnRing, OnRlsd;
  std::function<void(TCate&, uint32_t errors)> OnErr; // TCommErrorFlag bits since the last call
  std::function<void(TCate&, int count)> OnRxChar;    // bytes waiting; announced for every arrival
  std::function<void(TCate&)> OnReceive, OnRxFlag, OnTxEmpty;

private:
  // `opened` holds the error counters at the opening; none when the driver keeps none.
  void RunEvents(const TLineCountReader& readCounts, const TLineCounts* opened);
  uint32_t TakeIncoming();
  void Post(uint32_t mask);
  void DispatchEvents();
  void RefuseWhileOpen() const;
  void SetLine(int line, bool on);
  int WriteLocked(const void* buffer, int count, int& error);
  int ReadLocked(void* buffer, int count, int& error);
  void Fail(const QString& what, int code);
  // Tells once per connection that a write timed out.
  void TellStall();
  // Tells the line settings the port refused, once for the same settings.
  void TellRefused(const QStringList& refused, int cause);

  int port_ = 0;
  std::atomic<int> fd_{-1};
  int wake_ = -1; // eventfd that ends the event thread
  int baudIndex_ = 6, dataBits_ = 8, stopBits_ = 0;
  TParity parity_ = TParity::None;
  uint32_t events_ = AllCommEvents;
  int readBufferSize_ = 4096, writeBufferSize_ = 2048;
  TCommEventChars eventChars_;
  std::atomic<uint8_t> evtChar_{0}; // the event thread's copy
  uint32_t options_ = 0;
  TFlowControl flow_ = TFlowControl::Default;
  std::atomic<bool> dtr_{false}, rts_{false};
  std::mutex closeLock_;    // one Close at a time, so the event thread is joined once
  mutable std::mutex lock_; // one transfer at a time; taken before inLock_
  // The received bytes the event thread took in and no Read took out yet; the
  // thread is the only reader of the driver while it runs.
  mutable std::mutex inLock_;
  std::deque<uint8_t> inbox_;
  std::atomic<int> received_{0};                 // the inbox's size
  std::atomic<uint32_t> pending_{0}, errors_{0}; // events and error flags not dispatched yet
  std::atomic<bool> txPending_{false};           // written bytes whose sending isn't announced yet
  std::thread thread_;
  std::atomic<bool> stop_{false};
  bool failed_ = false;    // told once per connection
  bool stalled_ = false;   // the last write timed out: the next ones don't wait (under lock_)
  bool stallTold_ = false; // told once per connection
  QString toldRefusal_;
};

// Reads what waits on the port, no more than waited when it is called, and hands
// it to `take(bytes, count)` in pieces of at most `piece` (up to 256) bytes: a
// sender faster than the program cannot hold the caller here.
template <class Take> void ReadWaiting(TCate& port, int piece, Take take) {
  char bytes[256];
  piece = std::clamp(piece, 1, int(sizeof bytes));
  for (int left = port.InQueue(), n; left > 0; left -= n) {
    n = port.Read(bytes, std::min(left, piece));
    if (n <= 0) break;
    take(bytes, n);
  }
}

// Reads and drops what waits on the port, as ReadWaiting reads. Returns the
// last byte read, -1 when there was none.
int DropWaiting(TCate& port);
