// The modem lines of a serial port in tests: a model of the wired box sees
// every change of DTR, RTS and break in order and answers on CTS, DSR, RI and
// DCD. Installed for the object's lifetime. Pseudo-terminals have no modem
// lines, so a test opens one as the port and the model plays the lines. The
// port's event thread reads the lines too: set Input before opening the port.
#pragma once

#include "hardware/modemlines.h"

#include <atomic>
#include <cerrno>
#include <functional>
#include <sys/ioctl.h>
#include <vector>

class FakeModemLines final : public TModemLines {
public:
  struct Change {
    int Line; // TIOCM_DTR, TIOCM_RTS, or 0 for break
    bool On;
    bool operator==(const Change&) const = default;
  };

  FakeModemLines() { SetModemLines(this); }
  ~FakeModemLines() override { SetModemLines(nullptr); }

  int SetLine(int, int line, bool on) override {
    if (Error) return Error;
    Output = on ? Output | line : Output & ~line;
    Changes.push_back({line, on});
    if (OnChange) OnChange();
    return 0;
  }
  int SetBreak(int, bool on) override {
    if (Error) return Error;
    Break = on;
    Changes.push_back({0, on});
    if (OnChange) OnChange();
    return 0;
  }
  int Status(int) override {
    if (Error) return -Error;
    ++StatusReads;
    return Output | (Input ? Input() : 0);
  }

  bool Dtr() const { return Output & TIOCM_DTR; }
  bool Rts() const { return Output & TIOCM_RTS; }

  std::atomic<int> Output = 0;    // DTR and RTS as set
  bool Break = false;             // TXD held low
  std::function<int()> Input;     // the TIOCM_CTS, DSR, RNG and CAR bits the box drives
  std::function<void()> OnChange; // the box sees a line move
  std::vector<Change> Changes;
  std::atomic<int> StatusReads = 0;
  std::atomic<int> Error = 0; // an errno every call fails with (EIO: the adapter is gone)
};
