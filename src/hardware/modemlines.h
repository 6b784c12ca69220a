// The modem-control lines of an open serial port: DTR, RTS and the break
// condition set by the program, CTS, DSR, RI and DCD read back. Boxes that
// carry no serial data are clocked bit by bit through them. On a real port the
// terminal line ioctls do it (USB serial adapters serve them too); tests put a
// model of the wired box in their place.
#pragma once

class TModemLines {
public:
  virtual ~TModemLines() = default;
  // TIOCM_DTR or TIOCM_RTS on or off; 0, or the errno of a failing port.
  virtual int SetLine(int fd, int line, bool on) = 0;
  // The break condition (TXD held low) on or off; 0 or an errno.
  virtual int SetBreak(int fd, bool on) = 0;
  // The TIOCM_ bits of the lines, or minus the errno of a failing port.
  virtual int Status(int fd) = 0;
};

// The process-wide lines: the terminal ioctls unless a test installed a model.
TModemLines& ModemLines();
void SetModemLines(TModemLines* lines); // nullptr restores the ioctls

// Whether an errno of the lines says the port itself is gone (an adapter
// unplugged), not merely that it has no modem lines (a pseudo-terminal).
bool PortVanished(int error);
