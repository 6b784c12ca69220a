// Direct I/O-port access behind one interface: the Linux backend (ioperm, which
// needs root or CAP_SYS_RAWIO) and a simulated register file that tests and
// examples drive. No port instruction ever reaches a port that wasn't granted.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class TIniFile;

class TPortBackend {
public:
  virtual ~TPortBackend() = default;
  // Opens or closes the range to this process; an empty text on success, else why not.
  virtual QString Grant(uint16_t first, uint16_t last, bool allow) = 0;
  // True when the ranges of a project must be confirmed before they are opened.
  virtual bool TouchesHardware() const = 0;
  virtual uint8_t InByte(uint16_t port) = 0;
  virtual void OutByte(uint16_t port, uint8_t value) = 0;
  virtual uint16_t InWord(uint16_t port) = 0;
  virtual void OutWord(uint16_t port, uint16_t value) = 0;
};

// A register file of 65536 byte ports; words are little-endian pairs.
class TSimulatedPorts final : public TPortBackend {
public:
  QString Grant(uint16_t, uint16_t, bool) override { return {}; }
  bool TouchesHardware() const override { return false; }
  uint8_t InByte(uint16_t port) override;
  void OutByte(uint16_t port, uint8_t value) override;
  uint16_t InWord(uint16_t port) override;
  void OutWord(uint16_t port, uint16_t value) override;

  std::array<uint8_t, 65536> Registers{};
  int Reads = 0, Writes = 0;
};

// The process-wide backend: Linux unless a test or example installed another (nullptr restores Linux).
TPortBackend& PortBackend();
void SetPortBackend(TPortBackend* backend);

// Opens (allow) or closes the ports first..last; nothing when last < first. On
// real hardware a range is opened only when the local allow-list holds it or the
// user confirms it. Each range is asked or tried once per session (until
// RemovePortDriver); the first refusal is told once with its cause, and after
// it nothing more is asked in the session. Returns 0 or an error code.
int SetPortAccess(uint16_t first, uint16_t last, bool allow);
// A start's ranges in one question: `request` makes every device of the start ask
// for its ranges, which are only gathered; then the ranges neither on the
// allow-list nor settled are asked for together, listed, and every gathered
// range is opened as SetPortAccess opens it. The devices' own requests at their
// start then find their ranges settled. Nothing is gathered or asked unless the
// backend touches hardware.
void OpenPortsOfStart(const std::function<void()>& request);
// A range the user allows without being asked (a local setting, never in a project).
void AllowPortRange(uint16_t first, uint16_t last);
// Takes the ranges of key "Allow" in section [PortAccess] of the program's settings,
// hexadecimal and comma-separated ("378-37B,300-301"); malformed parts are skipped.
void LoadPortAllowList(const TIniFile& ini);
// Closes every granted port and forgets the allow-list and the told refusal.
void ResetPortAccess();

// The port driver's service as the main window runs it at start and end. Linux
// has no driver to install: installing reports whether this processor has I/O
// ports at all (0, or NoPortInstructions), removing closes every port still open
// and forgets the told refusal. Callers may ignore the codes.
constexpr int NoPortInstructions = 9998;
int InstallPortDriver();
int RemovePortDriver();

// Whether every port first..last is open to this process now.
bool PortsGranted(uint16_t first, uint16_t last);

// One port instruction each; a port that wasn't granted is left alone (input gives 0).
uint8_t PortInByte(uint16_t port);
void PortOutByte(uint16_t port, uint8_t value);
uint16_t PortInWord(uint16_t port);
void PortOutWord(uint16_t port, uint16_t value);
