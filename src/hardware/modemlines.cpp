/*
 * Serves the modem-line calls through the terminal ioctls unless a test has installed its own
 * model. Failures come back as errno values, and PortVanished sorts them into a vanished port or
 * merely missing lines.
 */
#include "hardware/modemlines.h"

#include <cerrno>
#include <sys/ioctl.h>

namespace {

class TTerminalLines final : public TModemLines {
public:
  int SetLine(int fd, int line, bool on) override {
    return ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0 ? 0 : errno;
  }
  int SetBreak(int fd, bool on) override { return ioctl(fd, on ? TIOCSBRK : TIOCCBRK) == 0 ? 0 : errno; }
  int Status(int fd) override {
    int status = 0;
    return ioctl(fd, TIOCMGET, &status) == 0 ? status : -errno;
  }
};

TTerminalLines terminalLines;
TModemLines* installed = nullptr;

} // namespace

TModemLines& ModemLines() { return installed ? *installed : terminalLines; }

void SetModemLines(TModemLines* lines) { installed = lines; }

bool PortVanished(int error) { return error == EIO || error == ENXIO || error == ENODEV; }
