// Port access: the granted bitmap guards every instruction, so a refused or
// never-opened range is never touched.
#include "hardware/portio.h"

#include "core/sprachen.h"
#include "platform/dialogs.h"
#include "platform/ini.h"

#include <QStringList>
#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstring>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
// Defined only where <sys/io.h> is available (x86), it selects the real port instructions below;
// other processors get stubs that read 0 and write nothing.
#define KESTRA_HAS_PORT_IO 1
#endif

namespace {

// Hardware backend: Grant opens or closes ranges with ioperm; without port instructions Grant
// always returns a cause and every instruction does nothing.
class TLinuxPorts final : public TPortBackend {
public:
  QString Grant(uint16_t first, uint16_t last, bool allow) override {
#ifdef KESTRA_HAS_PORT_IO
    // ioperm takes a start and a count; the count is computed in unsigned so that 0..0xFFFF gives
    // 65536 instead of wrapping, and 0x378..0x37B gives 4.
    if (ioperm(first, unsigned(last) - first + 1, allow ? 1 : 0) == 0) return {};
    // errno is saved before strerror and Tr can overwrite it.
    const int error = errno;
    QString cause = QString::fromLocal8Bit(std::strerror(error));
    if (error == EPERM)
      cause += Tr(" - der direkte Portzugriff braucht root-Rechte oder die Fähigkeit CAP_SYS_RAWIO",
                  " - direct port access needs root or the capability CAP_SYS_RAWIO");
    return cause;
#else
    (void)first, (void)last, (void)allow;
    return Tr("dieser Prozessor hat keine I/O-Ports", "this processor has no I/O ports");
#endif
  }
  bool TouchesHardware() const override { return true; }
#ifdef KESTRA_HAS_PORT_IO
  uint8_t InByte(uint16_t port) override { return inb(port); }
  // outb takes the value first and the port second, the reverse of this interface.
  void OutByte(uint16_t port, uint8_t value) override { outb(value, port); }
  uint16_t InWord(uint16_t port) override { return inw(port); }
  void OutWord(uint16_t port, uint16_t value) override { outw(value, port); }
#else
  uint8_t InByte(uint16_t) override { return 0; }
  void OutByte(uint16_t, uint8_t) override {}
  uint16_t InWord(uint16_t) override { return 0; }
  void OutWord(uint16_t, uint16_t) override {}
#endif
};

using TRanges = std::vector<std::pair<uint16_t, uint16_t>>;

// All session state of port access; every Port* instruction checks the granted bitmap, one bit per
// port, before reaching the backend.
struct TAccessState {
  TLinuxPorts linux;
  // Points to the member backend by default; SetPortBackend(nullptr) points it back here.
  TPortBackend* backend = &linux;
  std::bitset<65536> granted;
  TRanges allowed;
  // Ranges the user refused or the system couldn't open in this session: not asked or tried again.
  struct TSettled {
    uint16_t first, last;
    // The code SetPortAccess returns for this range: 1 when the user refused, 2 when the system
    // refused.
    int result;
  };
  std::vector<TSettled> settled;
  // Keeps the refusal box to one showing per session; RemovePortDriver clears it.
  bool refusalTold = false;
  // The system refused a range: nothing more is asked in this session.
  bool refused = false;
  // While a start gathers its ranges, the requests only land here.
  TRanges* gathered = nullptr;
};

TAccessState& State() {
  // A function-local static is built on first use, so calls from other translation units during
  // static initialization still find it built.
  static TAccessState state;
  return state;
}

// True only when one allow-list entry covers the whole range; allowing 378-37B and 37C-37F does
// not cover a request for 0x378..0x37F.
bool Allowed(uint16_t first, uint16_t last) {
  for (const auto& [from, to] : State().allowed)
    if (from <= first && last <= to) return true;
  return false;
}

// Matches both ends exactly, so a sub-range of a settled range is not found and gets asked or
// tried on its own.
const TAccessState::TSettled* Settled(uint16_t first, uint16_t last) {
  for (const auto& settled : State().settled)
    if (settled.first == first && settled.last == last) return &settled;
  return nullptr;
}

// Four uppercase hex digits, zero-padded: 0x378 gives "0378".
QString Hex(uint16_t v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

// One question for all the ranges, listed: those allowed join the allow-list,
// the others are settled as refused by the user (1), or by the system (2), after
// whose refusal nothing more is asked in the session.
void Decide(const TRanges& ranges) {
  TAccessState& s = State();
  // Starts as a system refusal, so after one no box is shown and every range is settled with 2.
  int result = 2;
  if (!s.refused) {
    QStringList listed;
    for (const auto& [first, last] : ranges)
      listed << Hex(first) + QStringLiteral("..") + Hex(last);
    const int answer =
        MessageDlg(Tr("Das Projekt möchte direkt auf die I/O-Ports %1 zugreifen.\rZugriff erlauben?",
                      "The project wants direct access to the I/O ports %1.\rAllow the access?")
                       .arg(listed.join(QStringLiteral(", "))),
                   Tr("Portzugriff", "Port access"), TMsgIcon::Question, TMsgButtons::YesNo);
    // Any answer but Yes, closing the box included, settles the ranges as refused by the user.
    result = answer == mrYes ? 0 : 1;
  }
  // Allowed ranges only join the allow-list here; the caller's SetPortAccess grants them
  // afterwards.
  for (const auto& [first, last] : ranges)
    if (result == 0)
      AllowPortRange(first, last);
    else
      s.settled.push_back({first, last, result});
}

} // namespace

uint8_t TSimulatedPorts::InByte(uint16_t port) {
  ++Reads;
  return Registers[port];
}

void TSimulatedPorts::OutByte(uint16_t port, uint8_t value) {
  ++Writes;
  Registers[port] = value;
}

uint16_t TSimulatedPorts::InWord(uint16_t port) {
  ++Reads;
  // Low byte at port, high byte at port+1; the uint16_t cast wraps 0xFFFF to 0, which keeps the
  // index inside the array.
  return uint16_t(Registers[port] | Registers[uint16_t(port + 1)] << 8);
}

void TSimulatedPorts::OutWord(uint16_t port, uint16_t value) {
  ++Writes;
  Registers[port] = uint8_t(value);
  Registers[uint16_t(port + 1)] = uint8_t(value >> 8);
}

TPortBackend& PortBackend() { return *State().backend; }

void SetPortBackend(TPortBackend* backend) {
  // The granted bits describe the previous backend, so they are cleared; the allow-list and
  // settled ranges stay.
  State().backend = backend ? backend : &State().linux;
  State().granted.reset();
}

void AllowPortRange(uint16_t first, uint16_t last) { State().allowed.emplace_back(first, last); }

void LoadPortAllowList(const TIniFile& ini) {
  const QString list = ini.ReadString(QStringLiteral("PortAccess"), QStringLiteral("Allow"), QString());
  // "378-37B, 300" gives 0x378..0x37B and 0x300..0x300: a part without a dash uses its single
  // value for both ends.
  for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList ends = part.trimmed().split(QLatin1Char('-'));
    bool okFirst = false, okLast = false;
    const uint first = ends.value(0).toUInt(&okFirst, 16);
    const uint last = ends.value(ends.size() - 1).toUInt(&okLast, 16);
    // Parts with more than one dash, non-hex ends, reversed ends or ends above 0xFFFF are dropped
    // without a message.
    if (ends.size() <= 2 && okFirst && okLast && first <= last && last <= 0xFFFF)
      AllowPortRange(uint16_t(first), uint16_t(last));
  }
}

// Nothing is installed; the result only tells whether port instructions were compiled in.
int InstallPortDriver() {
#ifdef KESTRA_HAS_PORT_IO
  return 0;
#else
  return NoPortInstructions;
#endif
}

int RemovePortDriver() {
  TAccessState& s = State();
  // Closes each granted port with its own one-port Grant, ignoring the returned causes; the
  // allow-list survives, and only ResetPortAccess clears it.
  for (size_t p = 0; p < s.granted.size(); ++p)
    if (s.granted.test(p)) s.backend->Grant(uint16_t(p), uint16_t(p), false);
  s.granted.reset();
  s.refusalTold = false;
  s.refused = false;
  s.settled.clear();
  return 0;
}

void ResetPortAccess() {
  RemovePortDriver();
  State().allowed.clear();
}

int SetPortAccess(uint16_t first, uint16_t last, bool allow) {
  if (last < first) return 0;
  TAccessState& s = State();
  // Only opening on a hardware backend is gathered, listed or asked; closing and simulated
  // backends go straight to Grant.
  const bool asks = allow && s.backend->TouchesHardware();
  // While OpenPortsOfStart gathers, the request is only recorded and reported as success.
  if (asks && s.gathered) {
    s.gathered->emplace_back(first, last);
    return 0;
  }
  if (asks)
    if (const auto* settled = Settled(first, last)) return settled->result;
  if (asks && !Allowed(first, last)) {
    Decide({{first, last}});
    // A range refused in Decide is now settled and returns 1 (or 2); an allowed one falls through
    // to Grant.
    if (const auto* settled = Settled(first, last)) return settled->result;
  }
  const QString error = s.backend->Grant(first, last, allow);
  if (!error.isEmpty()) {
    if (asks) {
      // A system failure settles the range with 2 and sets refused, so Decide answers every later
      // range with 2 without asking.
      s.settled.push_back({first, last, 2});
      s.refused = true;
    }
    // Only a failed opening is told; a failed closing just returns 2.
    if (allow && !s.refusalTold) {
      s.refusalTold = true;
      MessageDlg(Tr("Kein Zugriff auf die I/O-Ports %1..%2: %3.\rDie Geräte bleiben ohne Portzugriff.",
                    "No access to the I/O ports %1..%2: %3.\rThe devices run without port access.")
                     .arg(Hex(first), Hex(last), error),
                 Tr("Portzugriff", "Port access"), TMsgIcon::Error);
    }
    return 2;
  }
  // The counter is 32-bit so that last == 0xFFFF ends the loop; bits are set on opening and
  // cleared on closing.
  for (uint32_t p = first; p <= last; ++p)
    s.granted.set(p, allow);
  return 0;
}

// Gives true for an empty range (last < first); the 32-bit counter lets 0xFFFF end the loop.
bool PortsGranted(uint16_t first, uint16_t last) {
  const TAccessState& s = State();
  for (uint32_t p = first; p <= last; ++p)
    if (!s.granted.test(p)) return false;
  return true;
}

void OpenPortsOfStart(const std::function<void()>& request) {
  TAccessState& s = State();
  // With a simulated backend the request is never run; the devices open their ranges themselves at
  // their start.
  if (!s.backend->TouchesHardware()) return;
  TRanges ranges;
  {
    // The guard resets gathered even when request throws, so later SetPortAccess calls cannot
    // write into the destroyed vector.
    struct TGathering {
      TAccessState& s;
      ~TGathering() { s.gathered = nullptr; }
    } gathering{s};
    s.gathered = &ranges;
    request();
  }
  // Sorting and unique drop exact duplicates so each range is listed once; overlapping but
  // different ranges stay separate.
  std::sort(ranges.begin(), ranges.end());
  ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
  TRanges unasked;
  for (const auto& [first, last] : ranges)
    if (!Allowed(first, last) && !Settled(first, last)) unasked.emplace_back(first, last);
  if (!unasked.empty()) Decide(unasked);
  // Each gathered range goes through SetPortAccess: allowed ones are granted, and settled ones
  // only return their code.
  for (const auto& [first, last] : ranges)
    SetPortAccess(first, last, true);
}

uint8_t PortInByte(uint16_t port) {
  TAccessState& s = State();
  // A port without its granted bit reads 0 without reaching the backend.
  return s.granted.test(port) ? s.backend->InByte(port) : 0;
}

void PortOutByte(uint16_t port, uint8_t value) {
  TAccessState& s = State();
  if (s.granted.test(port)) s.backend->OutByte(port, value);
}

uint16_t PortInWord(uint16_t port) {
  const TAccessState& s = State();
  // A word needs both of its bytes granted; port+1 wraps from 0xFFFF to 0, as in the simulated
  // register file.
  return s.granted.test(port) && s.granted.test(uint16_t(port + 1)) ? s.backend->InWord(port) : 0;
}

void PortOutWord(uint16_t port, uint16_t value) {
  TAccessState& s = State();
  if (s.granted.test(port) && s.granted.test(uint16_t(port + 1))) s.backend->OutWord(port, value);
}
