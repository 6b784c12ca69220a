// The serial port object. The event thread never waits for the user-interface
// thread: it posts events to it, so closing a port can always join the thread.
// It takes the received bytes in itself, so it sees every arrival and the event
// character in them, which a look at the driver's queue length can't.
#include "hardware/cate.h"

#include "hardware/modemlines.h"
#include "hardware/serialbaud.h"

#include "core/sprachen.h"
#include "platform/dialogs.h"
#include "platform/ini.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Configured device paths by COM number, kept for the life of the program; an entry here wins over
// the default naming in ComDevicePath.
QHash<int, QString>& ComPaths() {
  static QHash<int, QString> paths;
  return paths;
}

// Only rates with a termios constant; B0 for any other tells UpdateState to use SetAnyBaudRate.
speed_t StandardSpeed(int baud) {
  switch (baud) {
  case 110:
    return B110;
  case 300:
    return B300;
  case 600:
    return B600;
  case 1200:
    return B1200;
  case 2400:
    return B2400;
  case 4800:
    return B4800;
  case 9600:
    return B9600;
  case 19200:
    return B19200;
  case 38400:
    return B38400;
  default:
    return B0;
  }
}

bool DriverLineCounts(int fd, TLineCounts& counts) {
  serial_icounter_struct icount{};
  // TIOCGICOUNT gives the driver's running error totals; when it fails at Connect, the event
  // thread watches no counters and no line errors are reported.
  if (ioctl(fd, TIOCGICOUNT, &icount) != 0) return false;
  counts = {uint32_t(icount.brk), uint32_t(icount.frame), uint32_t(icount.overrun), uint32_t(icount.parity),
            uint32_t(icount.buf_overrun)};
  return true;
}

// Empty unless SetLineCountReader set one; Connect then falls back to DriverLineCounts.
TLineCountReader& LineCountReader() {
  static TLineCountReader reader;
  return reader;
}

// The last byte left the wire too, where the driver can tell.
bool TransmitterEmpty(int fd) {
  unsigned int lsr = 0;
  // A driver without the line-status ioctl counts as empty, so evTxEmpty then rests on the output
  // queue alone.
  return ioctl(fd, TIOCSERGETLSR, &lsr) != 0 || (lsr & TIOCSER_TEMT);
}

constexpr int MaxInbox = 1 << 20; // an input buffer size beyond this holds no more

} // namespace

void SetLineCountReader(TLineCountReader reader) { LineCountReader() = std::move(reader); }

// The code is appended to the text, so code 5 gives "... (Error: 5) ".
ECommError::ECommError(const QString& message, int code)
    : std::runtime_error((message + QStringLiteral(" (Error: %1) ").arg(code)).toStdString()), code_(code) {}

// A configured path comes first; otherwise COM1 to 4 map to /dev/ttyS0 to 3, COM5 to 12 to
// /dev/ttyUSB0 to 7 and higher numbers to /dev/ttyACM from 0, so COM13 is /dev/ttyACM0.
QString ComDevicePath(int comNumber) {
  const auto it = ComPaths().constFind(comNumber);
  if (it != ComPaths().constEnd()) return *it;
  if (comNumber <= 4) return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1);
  if (comNumber <= 12) return QStringLiteral("/dev/ttyUSB%1").arg(comNumber - 5);
  return QStringLiteral("/dev/ttyACM%1").arg(comNumber - 13);
}

void LoadComDevicePaths(const TIniFile& ini) {
  // COM1 to COM19 are read; an empty or missing entry removes any override, so a reload drops
  // paths no longer configured.
  for (int n = 1; n < 20; ++n)
    SetComDevicePath(
        n, ini.ReadString(QStringLiteral("SerialPorts"), QStringLiteral("COM%1").arg(n), QString()));
}

void SetComDevicePath(int comNumber, const QString& path) {
  if (path.isEmpty())
    ComPaths().remove(comNumber);
  else
    ComPaths().insert(comNumber, path);
}

TCate::TCate() = default;

TCate::~TCate() { Close(); }

QString TCate::PortName(int n) { return n == 0 ? QStringLiteral("NoPort") : QStringLiteral("Com%1").arg(n); }

// Both queues are purged before closing so nothing of the old port is carried over; port 0 leaves
// the object closed.
void TCate::SetPort(int comNumber) {
  PurgeIn();
  PurgeOut();
  Close();
  port_ = comNumber;
  if (comNumber != 0) Connect();
}

void TCate::Open() {
  if (port_ == 0 || IsOpen()) return;
  // Non-blocking, so reads and writes never hang and WriteLocked waits with poll instead; O_NOCTTY
  // keeps the port from becoming the program's controlling terminal.
  const int fd =
      ::open(ComDevicePath(port_).toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return; // a port that isn't there stays closed
  // A file that opens but is no terminal is closed again and refused with an error, unlike a
  // missing device, which stays silently closed.
  if (!isatty(fd)) {
    ::close(fd);
    throw ECommError(QStringLiteral("Invalid device handle, access denied"), -1);
  }
  fd_ = fd;
}

void TCate::Connect() {
  // A new connection may report a failure and a stall once each again.
  failed_ = stallTold_ = false;
  Open();
  if (!IsOpen()) return;
  try {
    UpdateState();
  } catch (...) {
    // A port whose settings can't be read or written is closed before the error goes on, so no
    // half-set port stays open.
    Close();
    throw;
  }
  // The event thread polls this descriptor beside the port, so Close can wake it at once.
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  stop_ = false;
  // The counters as the port opens, so every error after it is told.
  TLineCountReader readCounts = LineCountReader() ? LineCountReader() : TLineCountReader(DriverLineCounts);
  TLineCounts counts;
  const bool counted = readCounts(fd_, counts);
  // The thread gets its own copy of the reader and, only if the first read worked, the starting
  // counts; without them it watches no counters.
  thread_ = std::thread([this, readCounts = std::move(readCounts), counts, counted] {
    RunEvents(readCounts, counted ? &counts : nullptr);
  });
}

void TCate::Close() {
  // closeLock_ keeps two closes apart; the thread is stopped and joined before the port descriptor
  // is closed, so it never polls or reads a closed descriptor.
  std::lock_guard closing(closeLock_);
  if (thread_.joinable()) {
    stop_ = true;
    const uint64_t one = 1;
    // A write to the eventfd makes it readable, which ends the thread's poll at once rather than
    // after its 20 ms time-out.
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    thread_.join();
  }
  if (wake_ >= 0) ::close(wake_);
  wake_ = -1;
  std::lock_guard guard(lock_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  stalled_ = false;
  std::lock_guard in(inLock_);
  inbox_.clear();
  received_ = 0;
  txPending_ = false;
}

// Each line setting is applied on its own and read back, so one the port
// refuses (a pseudo-terminal takes no parity, an adapter no 5 data bits) leaves
// the others and the port open; what it refused is told once.
void TCate::UpdateState() {
  if (!IsOpen()) return;
  termios tio{};
  if (tcgetattr(fd_, &tio) != 0) throw ECommError(QStringLiteral("Error updating DataControlBlock"), errno);
  // Raw mode with the receiver on, modem lines ignored for opening and reading, no hardware
  // handshake, and reads that return at once with whatever is there.
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cflag &= ~CRTSCTS;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  tio.c_cc[VSTART] = eventChars_.XonChar;
  tio.c_cc[VSTOP] = eventChars_.XoffChar;
  if (tcsetattr(fd_, TCSANOW, &tio) != 0)
    throw ECommError(QStringLiteral("Error updating DataControlBlock"), errno);
  QStringList refused;
  int cause = 0;
  // Each setting is tried on top of what has been taken so far and counts only if it reads back
  // with exactly those bits; otherwise the last accepted settings are restored and the setting's
  // name is listed. Only the first errno is kept as the cause, and a setting that is set but reads
  // back changed leaves no errno.
  const auto apply = [&](tcflag_t mask, tcflag_t bits, const QString& what) {
    termios next = tio, got{};
    next.c_cflag = (next.c_cflag & ~mask) | bits;
    const bool set = tcsetattr(fd_, TCSANOW, &next) == 0;
    if (!set && !cause) cause = errno;
    if (set && tcgetattr(fd_, &got) == 0 && (got.c_cflag & mask) == bits) {
      tio = next;
      return;
    }
    tcsetattr(fd_, TCSANOW, &tio);
    refused << what;
  };
  // dataBits_ minus 4 picks the entry: 7 gives index 3, CS7.
  static constexpr tcflag_t sizes[] = {CS5, CS5, CS6, CS7, CS8}; // 4 bits has no Linux setting: 5
  apply(CSIZE, sizes[std::clamp(dataBits_, 4, 8) - 4], Tr("%1 Datenbits", "%1 data bits").arg(dataBits_));
  // Indexed by parity_ in the order none, odd, even, mark, space; mark is sticky parity with
  // PARODD, space sticky parity without it.
  static constexpr tcflag_t parities[] = {0, PARENB | PARODD, PARENB, PARENB | PARODD | CMSPAR,
                                          PARENB | CMSPAR};
  static const char* const parityNames[][2] = {
      {"keine", "none"}, {"ungerade", "odd"}, {"gerade", "even"}, {"Mark", "mark"}, {"Space", "space"}};
  const int parity = int(parity_);
  apply(PARENB | PARODD | CMSPAR, parities[parity],
        Tr("Parität %1", "parity %1").arg(Tr(parityNames[parity][0], parityNames[parity][1])));
  // 1.5 and 2 both give two stop bits.
  apply(CSTOPB, stopBits_ != 0 ? CSTOPB : 0, Tr("%1 Stoppbits", "%1 stop bits").arg(stopBits_ == 0 ? 1 : 2));
  // SetBaudRate keeps baudIndex_ within 0 to 12.
  const int baud = BaudRates[baudIndex_];
  const speed_t speed = StandardSpeed(baud);
  bool baudTaken = false;
  // A rate with a constant goes through cfsetspeed; any other, such as 57600 here, goes to
  // SetAnyBaudRate.
  if (speed != B0) {
    termios next = tio;
    cfsetspeed(&next, speed);
    baudTaken = tcsetattr(fd_, TCSANOW, &next) == 0;
    if (baudTaken) tio = next;
  } else {
    baudTaken = SetAnyBaudRate(fd_, baud);
  }
  // A refused rate restores the settings taken so far and is listed with the others.
  if (!baudTaken) {
    if (!cause) cause = errno;
    tcsetattr(fd_, TCSANOW, &tio);
    refused << Tr("%1 Baud", "%1 baud").arg(baud);
  }
  // With BisteGDM, RTS goes on and DTR off; with Multimeter the reverse; otherwise the lines are
  // left as they are.
  if (BisteGDM) {
    SetRTS(true);
    SetDTR(false);
  } else if (Multimeter) {
    SetDTR(true);
    SetRTS(false);
  }
  TellRefused(refused, cause);
}

// A message is shown only when the refused list differs from the last one told, so repeated
// settings calls with the same refusals stay silent; an empty list returns without resetting it.
// The message is queued to the object's thread and runs later from its event loop, not inside the
// setter.
void TCate::TellRefused(const QStringList& refused, int cause) {
  const QString what = refused.join(QStringLiteral(", "));
  if (refused.isEmpty() || what == toldRefusal_) return;
  toldRefusal_ = what;
  QString text = Tr("%1 (%2) nimmt %3 nicht an", "%1 (%2) does not take %3")
                     .arg(PortName(port_), ComDevicePath(port_), what);
  if (cause) text += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(cause)));
  text += Tr(". Die Schnittstelle bleibt mit den übrigen Einstellungen offen.",
             ". The port stays open with the other settings.");
  QMetaObject::invokeMethod(
      this, [text] { MessageDlg(text, Tr("Serielle Schnittstelle", "Serial port"), TMsgIcon::Warning); },
      Qt::QueuedConnection);
}

int TCate::Write(const void* buffer, int count) {
  int error = 0, result = 0;
  {
    std::lock_guard guard(lock_);
    // lock_ is released before Fail, since Fail closes the port and Close takes lock_ itself.
    result = WriteLocked(buffer, count, error);
  }
  // An error closes and reports the port; -1 without an error means the write ran into its
  // time-out.
  if (error)
    Fail(QStringLiteral("Write error"), error);
  else if (result < 0)
    TellStall();
  return result;
}

int TCate::Read(void* buffer, int count) {
  int error = 0, result = 0;
  {
    std::lock_guard guard(lock_);
    result = ReadLocked(buffer, count, error);
  }
  if (error) Fail(QStringLiteral("Read error"), error);
  return result;
}

// A port that fails is closed and told once, after the step that met the failure.
void TCate::Fail(const QString& what, int code) {
  // Closing comes first so later calls see a closed port and return 0; failed_ is cleared only by
  // Connect.
  Close();
  if (failed_) return;
  failed_ = true;
  const QString text =
      Tr("%1 (%2): %3 (Fehler %4). Die Schnittstelle bleibt bis zum nächsten Start geschlossen.",
         "%1 (%2): %3 (error %4). The port stays closed until the next start.")
          .arg(PortName(port_), ComDevicePath(port_), what)
          .arg(code);
  QMetaObject::invokeMethod(
      this, [text] { MessageDlg(text, Tr("Serielle Schnittstelle", "Serial port"), TMsgIcon::Error); },
      Qt::QueuedConnection);
}

void TCate::TellStall() {
  // Told once per connection: stallTold_ is cleared only by Connect, not when the port takes bytes
  // again.
  if (stallTold_) return;
  stallTold_ = true;
  const QString text = Tr("%1 (%2) hat %3 ms lang keine Bytes angenommen. Bis sie wieder Bytes annimmt, "
                          "wartet das Senden nicht mehr auf sie.",
                          "%1 (%2) took no bytes for %3 ms. Until it takes bytes again, sending no longer "
                          "waits for it.")
                           .arg(PortName(port_), ComDevicePath(port_))
                           .arg(WriteTimeout);
  QMetaObject::invokeMethod(
      this, [text] { MessageDlg(text, Tr("Serielle Schnittstelle", "Serial port"), TMsgIcon::Warning); },
      Qt::QueuedConnection);
}

// A port that took nothing for a whole time-out (a stalled adapter) is not
// waited for again until it takes bytes: the user-interface thread writes.
int TCate::WriteLocked(const void* buffer, int count, int& error) {
  // A closed port or nothing to send writes nothing and returns 0.
  if (fd_ < 0 || count <= 0) return 0;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  int done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, bytes + done, size_t(count - done));
    if (n > 0) {
      done += int(n);
      continue;
    }
    // EAGAIN, EINTR or a zero-byte write mean the driver has no room, so the code waits for
    // POLLOUT instead.
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      error = errno;
      return -1;
    }
    pollfd p{fd_, POLLOUT, 0};
    // Once stalled, the poll doesn't wait at all, so each later write costs no time; a write that
    // gets all its bytes through clears stalled_. Bytes already sent before the time-out still
    // yield -1.
    if (poll(&p, 1, stalled_ ? 0 : WriteTimeout) <= 0) {
      stalled_ = true;
      return -1;
    }
  }
  stalled_ = false;
  // Tells the event thread to report evTxEmpty once the output has drained.
  if (done > 0) txPending_ = true;
  return done;
}

int TCate::ReadLocked(void* buffer, int count, int& error) {
  if (fd_ < 0 || count <= 0) return 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  // The inbox lock is held through the driver read too, so the event thread can't take newer bytes
  // in between and the order stays as received.
  std::lock_guard in(inLock_);
  // The inbox goes first, then the driver: with 3 bytes in the inbox and count 10, 3 are copied
  // and up to 7 more are read.
  const int taken = int(std::min(inbox_.size(), size_t(count)));
  std::copy_n(inbox_.begin(), taken, bytes);
  inbox_.erase(inbox_.begin(), inbox_.begin() + taken);
  received_ = int(inbox_.size());
  if (taken == count) return taken;
  const ssize_t n = ::read(fd_, bytes + taken, size_t(count - taken));
  if (n > 0) return taken + int(n);
  if (taken > 0) return taken;
  // With VMIN and VTIME at 0, read returns 0 when nothing waits; a hang-up is told apart by
  // POLLHUP and reported as EIO.
  if (n == 0) {
    // Nothing read: either nothing waits or the line hung up.
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & POLLHUP)) {
      error = EIO;
      return -1;
    }
    return 0;
  }
  // EAGAIN and EINTR count as nothing read.
  if (errno == EAGAIN || errno == EINTR) return 0;
  error = errno;
  return -1;
}

int TCate::InQueue() const {
  int n = 0;
  // lock_ is always taken before inLock_, here as in ReadLocked, PurgeIn and Close; the event
  // thread never holds both at once.
  std::lock_guard guard(lock_);
  // Both counts under the inbox lock: the event thread moves bytes from the driver to the inbox under it.
  std::lock_guard in(inLock_);
  // -1 when the port is closed or the driver can't count.
  if (fd_ < 0 || ioctl(fd_, FIONREAD, &n) != 0) return -1;
  return n + int(inbox_.size());
}

int TCate::OutQueue() const {
  int n = 0;
  std::lock_guard guard(lock_);
  return fd_ >= 0 && ioctl(fd_, TIOCOUTQ, &n) == 0 ? n : -1;
}

void TCate::PurgeIn() {
  std::lock_guard guard(lock_);
  // Bytes already taken into the inbox are dropped as well as the driver's.
  std::lock_guard in(inLock_);
  inbox_.clear();
  received_ = 0;
  if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
}

void TCate::PurgeOut() {
  std::lock_guard guard(lock_);
  if (fd_ >= 0) tcflush(fd_, TCOFLUSH);
}

void TCate::SetDTR(bool on) {
  // The wanted level is kept even while the port is closed.
  dtr_ = on;
  SetLine(TIOCM_DTR, on);
}

void TCate::SetRTS(bool on) {
  rts_ = on;
  SetLine(TIOCM_RTS, on);
}

void TCate::SetLine(int line, bool on) {
  int error = 0;
  {
    std::lock_guard guard(lock_);
    if (fd_ >= 0) error = ModemLines().SetLine(fd_, line, on);
  }
  // Only an error that PortVanished accepts closes the port; others are passed over.
  if (PortVanished(error)) Fail(QStringLiteral("Modem line error"), error);
}

void TCate::SetBreak(bool on) {
  int error = 0;
  {
    std::lock_guard guard(lock_);
    if (fd_ < 0) return;
    error = ModemLines().SetBreak(fd_, on);
    // Both driver queues are flushed after the break is switched.
    tcflush(fd_, TCIOFLUSH);
  }
  if (PortVanished(error)) Fail(QStringLiteral("Modem line error"), error);
}

bool TCate::ModemLine(int n) {
  // n from 1 to 4 reads CTS, DSR, ring and carrier; entry 0 only fills the unused index. A
  // negative status is an error code negated.
  static constexpr int bits[] = {0, TIOCM_CTS, TIOCM_DSR, TIOCM_RNG, TIOCM_CAR};
  if (n < 1 || n > 4) return false;
  int status = 0;
  {
    std::lock_guard guard(lock_);
    if (fd_ < 0) return false;
    status = ModemLines().Status(fd_);
  }
  if (status >= 0) return status & bits[n];
  if (PortVanished(-status)) Fail(QStringLiteral("Modem line error"), -status);
  return false;
}

void TCate::RefuseWhileOpen() const {
  // The event thread reads the event mask and the read buffer size, so these setters refuse while
  // the port is open.
  if (IsOpen()) throw ECommError(QStringLiteral("Port already assigned (open)"), -1);
}

void TCate::SetBaudRate(int index) {
  baudIndex_ = std::clamp(index, 0, 12);
  UpdateState();
}

void TCate::SetParity(TParity parity) {
  parity_ = parity;
  UpdateState();
}

void TCate::SetDatabits(int bits) {
  dataBits_ = std::clamp(bits, 4, 8);
  UpdateState();
}

void TCate::SetStopbits(int index) {
  stopBits_ = std::clamp(index, 0, 2);
  UpdateState();
}

void TCate::SetEventChars(const TCommEventChars& chars) {
  eventChars_ = chars;
  // evtChar_ is kept apart because the event thread reads it while receiving.
  evtChar_ = chars.EvtChar;
  UpdateState();
}

void TCate::SetOptions(uint32_t options) {
  options_ = options;
  UpdateState();
}

void TCate::SetFlowControl(TFlowControl flow) {
  flow_ = flow;
  UpdateState();
}

void TCate::SetEvents(uint32_t events) {
  RefuseWhileOpen();
  events_ = events;
}

void TCate::SetReadBufferSize(int size) {
  RefuseWhileOpen();
  readBufferSize_ = size;
}

void TCate::SetWriteBufferSize(int size) {
  RefuseWhileOpen();
  writeBufferSize_ = size;
}

// Takes in what arrives and announces every arrival, line changes as they
// happen, error counters that moved and the output running empty; a hang-up ends the thread.
void TCate::RunEvents(const TLineCountReader& readCounts, const TLineCounts* opened) {
  // Error counters are compared only when the starting counts were read; lines starts at -1 so the
  // first pass only records the modem lines.
  const bool counted = opened;
  TLineCounts counts = opened ? *opened : TLineCounts();
  // readBufferSize_ is held to 1 byte up to MaxInbox: 0 gives a 1-byte inbox.
  const size_t inboxSize = size_t(std::clamp(readBufferSize_, 1, MaxInbox));
  int lines = -1;
  while (!stop_) {
    bool room = false;
    {
      std::lock_guard in(inLock_);
      room = inbox_.size() < inboxSize;
    }
    // A full inbox leaves the bytes with the driver until a Read makes room.
    pollfd p[2] = {{wake_, POLLIN, 0}, {fd_, short(room ? POLLIN : 0), 0}};
    // A poll failure other than EINTR ends the thread; the 20 ms time-out keeps the line and
    // counter checks going when nothing arrives.
    if (poll(p, 2, 20) < 0 && errno != EINTR) break;
    if (stop_ || (p[0].revents & POLLIN)) break;
    // A hang-up or error on the port ends the thread; the port itself stays open until Close.
    if (p[1].revents & (POLLHUP | POLLERR | POLLNVAL)) break;
    uint32_t mask = p[1].revents & POLLIN ? TakeIncoming() : 0;
    if (const int status = ModemLines().Status(fd_); status >= 0) {
      if (lines >= 0) {
        // Each modem line that changed since the last pass raises its event.
        const int changed = status ^ lines;
        if (changed & TIOCM_CTS) mask |= evCts;
        if (changed & TIOCM_DSR) mask |= evDsr;
        if (changed & TIOCM_RNG) mask |= evRing;
        if (changed & TIOCM_CAR) mask |= evRlsd;
      }
      lines = status;
    }
    TLineCounts now;
    if (counted && readCounts(fd_, now)) {
      uint32_t errors = 0;
      if (now.Break != counts.Break) errors |= ceBreak;
      if (now.Frame != counts.Frame) errors |= ceFrame;
      if (now.Overrun != counts.Overrun) errors |= ceOverrun;
      if (now.Parity != counts.Parity) errors |= ceRxParity;
      if (now.BufferOverrun != counts.BufferOverrun) errors |= ceRxOver;
      counts = now;
      if (errors & ceBreak) mask |= evBreak;
      // A break raises evBreak, any other counter evError; the moved counters gather in errors_
      // until a dispatch takes them.
      if (errors & ~uint32_t(ceBreak)) mask |= evError;
      errors_ |= errors;
    }
    // OutQueue takes lock_, so this check waits while the other thread is writing.
    if (txPending_ && OutQueue() == 0 && TransmitterEmpty(fd_)) {
      txPending_ = false;
      mask |= evTxEmpty;
    }
    // Only events selected in events_ are posted.
    Post(mask & events_);
  }
}

uint32_t TCate::TakeIncoming() {
  uint8_t chunk[4096];
  std::lock_guard in(inLock_);
  // The read is held to the room left in the inbox and to the chunk: with a 4096-byte limit and
  // 1000 bytes waiting, up to 3096 are read.
  const size_t room =
      size_t(std::clamp(readBufferSize_, 1, MaxInbox)) - std::min(inbox_.size(), size_t(MaxInbox));
  const ssize_t n = ::read(fd_, chunk, std::min(sizeof chunk, room));
  if (n <= 0) return 0;
  inbox_.insert(inbox_.end(), chunk, chunk + n);
  received_ = int(inbox_.size());
  // evRxFlag is raised only when the event character is in this chunk.
  return std::find(chunk, chunk + n, evtChar_.load()) != chunk + n ? evRxChar | evRxFlag : evRxChar;
}

// One dispatch waits at a time and takes every event posted until it runs.
void TCate::Post(uint32_t mask) {
  // fetch_or returns the bits before, so a dispatch is queued only when none was pending; bits
  // posted meanwhile join it, and evRxChar followed by evCts gives one dispatch with both.
  if (!mask || pending_.fetch_or(mask) != 0) return;
  QMetaObject::invokeMethod(
      this, [this] { DispatchEvents(); }, Qt::QueuedConnection);
}

void TCate::DispatchEvents() {
  // Taking the bits clears them, so events from here on queue a new dispatch.
  const uint32_t mask = pending_.exchange(0);
  const uint32_t errors = errors_.exchange(0);
  const QPointer<TCate> alive(this); // a handler may free the port
  // Each handler runs from a copy: freeing the port frees the handler too.
  const auto call = [&](uint32_t event, std::function<void(TCate&)> TCate::*handler) {
    if (!alive || !(mask & event) || !(this->*handler)) return;
    const auto copy = this->*handler;
    copy(*this);
  };
  // Handlers run in this fixed order; OnErr gets the gathered error bits.
  call(evBreak, &TCate::OnBreak);
  call(evCts, &TCate::OnCts);
  call(evDsr, &TCate::OnDsr);
  if (alive && (mask & evError) && OnErr) {
    const auto copy = OnErr;
    copy(*this, errors);
  }
  call(evRing, &TCate::OnRing);
  call(evRlsd, &TCate::OnRlsd);
  if (alive && (mask & evRxChar) && OnRxChar) {
    // OnRxChar gets the count waiting now and is skipped when nothing waits, for instance after an
    // earlier handler read it all.
    const int count = InQueue();
    const auto copy = OnRxChar;
    if (count > 0) copy(*this, count);
  }
  // A found event character runs both OnReceive and OnRxFlag.
  call(evRxFlag, &TCate::OnReceive);
  call(evRxFlag, &TCate::OnRxFlag);
  call(evTxEmpty, &TCate::OnTxEmpty);
}

int DropWaiting(TCate& port) {
  int last = -1;
  // The callback keeps the last byte of each batch it gets, as 0 to 255; -1 remains when it is
  // never called.
  ReadWaiting(port, 64, [&last](const char* bytes, int count) { last = uint8_t(bytes[count - 1]); });
  return last;
}
