// The Linux joystick driver reports events; the source keeps the latest state
// of each stick so a poll reads it like a position query.
#include "hardware/joystick.h"

#include "core/bauteil.h"
#include "core/sprachen.h"
#include "hardware/clabdlg.h"
#include "hardware/pinedit.h"
#include "platform/clock.h"
#include "platform/ini.h"

#include <QFile>
#include <fcntl.h>
#include <linux/joystick.h>
#include <map>
#include <unistd.h>

namespace {

// Bounds both the probing of /dev/input/jsN and the stick number an ini file may set.
constexpr int MaxSticks = 16;
// The minimum gap in milliseconds between two polls of a stick.
constexpr int64_t PollMs = 25;

class TLinuxJoysticks final : public TJoystickSource {
public:
  ~TLinuxJoysticks() override {
    for (auto& [index, stick] : sticks_)
      if (stick.fd >= 0) ::close(stick.fd);
  }
  // Counts consecutive nodes from js0 and stops at the first gap. For example, with only js0 and
  // js2 present it returns 1.
  int Count() override {
    int n = 0;
    while (n < MaxSticks && QFile::exists(QStringLiteral("/dev/input/js%1").arg(n)))
      ++n;
    return n;
  }
  // The node is opened on first use and non-blocking, every pending event is drained, and the
  // latest state is returned. A failed open leaves the map entry at -1, so the next call tries
  // again.
  bool GetPos(int index, TJoyPos& pos) override {
    if (index < 0 || index >= MaxSticks) return false;
    TStick& stick = sticks_[index];
    if (stick.fd < 0) {
      stick.fd = ::open(QStringLiteral("/dev/input/js%1").arg(index).toLocal8Bit().constData(),
                        O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (stick.fd < 0) return false;
    }
    js_event event;
    // Because the node is non-blocking, the loop ends as soon as no complete event is pending.
    while (::read(stick.fd, &event, sizeof event) == sizeof event) {
      const int number = event.number;
      // Type bits are tested rather than compared, so initial-state events flagged with
      // JS_EVENT_INIT update the state too.
      if (event.type & JS_EVENT_BUTTON) {
        // Buttons numbered 32 and above are dropped, since the shift is on a 32-bit unsigned
        // value.
        if (number < 32)
          stick.pos.Buttons =
              event.value ? stick.pos.Buttons | 1u << number : stick.pos.Buttons & ~(1u << number);
      } else if (event.type & JS_EVENT_AXIS) {
        // Shifts the signed axis value to 0..65535: -32768 gives 0, 0 gives 32768, and 32767 gives
        // 65535.
        const uint16_t raw = uint16_t(int(event.value) + 32768);
        if (number == 0) stick.pos.X = raw;
        if (number == 1) stick.pos.Y = raw;
        // Axes past the third are ignored.
        if (number == 2) stick.pos.Z = raw;
      }
    }
    pos = stick.pos;
    return true;
  }

private:
  struct TStick {
    int fd = -1;
    TJoyPos pos;
  };
  std::map<int, TStick> sticks_;
};

TJoystickSource*& Installed() {
  static TJoystickSource* source = nullptr;
  return source;
}

} // namespace

TJoystickSource& JoystickSource() {
  static TLinuxJoysticks linux;
  // An installed source wins. Otherwise the built-in one, constructed on first call, is used.
  return Installed() ? *Installed() : linux;
}

void SetJoystickSource(TJoystickSource* source) { Installed() = source; }

void TJoystickPort::SimStart() {
  TIOPort::SimStart();
  TJoyPos pos;
  // Address is the 1-based stick number, with 0 meaning "kein". A stick that is missing or
  // unreadable at start marks the group absent for the whole run, and it is never polled.
  absent_ = Address == 0 || Address > JoystickSource().Count() || !JoystickSource().GetPos(Address - 1, pos);
  lastPoll_ = TickMs();
}

void TJoystickPort::MachEsJetzt() {
  if (absent_) return;
  const int64_t now = TickMs();
  // Between polls the pins keep their last values.
  if (now - lastPoll_ < PollMs) return;
  lastPoll_ = now;
  TJoyPos pos;
  // A failed read leaves the pins unchanged.
  if (JoystickSource().GetPos(Address - 1, pos)) Take(pos);
}

TJoystickAInPort::TJoystickAInPort() {
  Name = Tr("Joystick-Achsen", "Joystick axes");
  Direction = true;
  const char* axes[3][3] = {
      {"X", "X-Achse", "x-axis"}, {"Y", "Y-Achse", "y-axis"}, {"Z", "Z-Achse", "z-axis"}};
  for (const auto& a : axes)
    AddPin(*this, Tr(a[1], a[2]), QLatin1String(a[0]), -100.0L, 100.0L, true).RawMaximum = 65535;
  FixLayout();
}

void TJoystickAInPort::Take(const TJoyPos& pos) {
  Pins[0]->SetRaw(pos.X);
  Pins[1]->SetRaw(pos.Y);
  // Y is negated after scaling, so raw 0 yields +100 instead of -100. The stamp set by SetRaw is
  // kept.
  Pins[1]->Value = -Pins[1]->Value;
  Pins[2]->SetRaw(pos.Z);
}

TJoystickDInPort::TJoystickDInPort() {
  Name = Tr("Joystick-Buttons", "Joystick buttons");
  Direction = true;
  for (int i = 0; i < 4; ++i)
    AddPin(*this, QStringLiteral("Button %1").arg(i + 1), QStringLiteral("B%1").arg(i), 0.0L, 5.0L, false);
  FixLayout();
}

void TJoystickDInPort::Take(const TJoyPos& pos) {
  // Button i drives pin i; buttons from the fifth on are ignored.
  for (int i = 0; i < 4; ++i)
    Pins[i]->SetValue(pos.Buttons & (1u << i) ? LogicHigh : 0.0L);
}

TJoystick::TJoystick() {
  Name = Tr("Joystick-Interface", "Joystick interface");
  Ports.push_back(std::make_unique<TJoystickAInPort>());
  Ports.push_back(std::make_unique<TJoystickDInPort>());
  RebuildPinList(*this);
  // Both groups feed component outputs, so the flat list holds outputs only and no pin counts as
  // an input.
  InputCount = 0;
  HelpContext = 18775;
}

QDialog* TJoystick::CreateDialog() { return new TCLabDlg; }

void TJoystick::getKonfigData() {
  // The form is assumed to be the TCLabDlg made by CreateDialog.
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
  form.SetMemo(Language == 1
                   ? QStringList{"The Joystick interface delivers", "the position and the status of",
                                 "the fire buttons.", "", "- up to three axes", "- up to four buttons", "",
                                 "The joystick appears as", "/dev/input/js*; the user must",
                                 "be in the group \"input\"."}
                   : QStringList{"Das Joystick-Interface fragt", "die Stellung und Knöpfe von",
                                 "angeschlossenen Joysticks ab.", "", "- max. 3 Achsen", "- max. 4 Buttons",
                                 "", "Das Gerät muß angeschlossen", "sein (/dev/input/js*) und der",
                                 "Benutzer in der Gruppe \"input\"."});
  FillJoystickList(*form.ComListe);
  // Row n of the list is stick n, so Address selects its own row. An out-of-range address falls
  // back to "kein".
  form.ComListe->setCurrentIndex(Address < form.ComListe->count() ? Address : 0);
}

void TJoystick::setKonfigData() {
  // currentIndex is -1 when nothing is selected, which becomes 0 ("kein").
  Address = uint16_t(std::max(0, static_cast<TCLabDlg&>(*Dialog).ComListe->currentIndex()));
  AddressChanged();
  TIOInterface::setKonfigData();
}

void TJoystick::WriteIni(TIniFile& ini, const QString& section) {
  ini.WriteString(section, QStringLiteral("Name"), Name);
  ini.WriteInteger(section, QStringLiteral("Joystick#"), Address);
}

void TJoystick::ReadIni(const TIniFile& ini, const QString& section) {
  // Clamped to 0..MaxSticks, so a bad ini entry can't name a stick beyond the probed range.
  Address = uint16_t(std::clamp(ini.ReadInteger(section, QStringLiteral("Joystick#"), 0), 0, MaxSticks));
  AddressChanged();
}

void FillJoystickList(QComboBox& list) {
  list.clear();
  list.addItem(Tr("kein", "None"));
  TJoyPos pos;
  const int count = JoystickSource().Count();
  for (int i = 0; i < count; ++i)
    list.addItem(JoystickSource().GetPos(i, pos) ? QStringLiteral("Joystick #%1").arg(i + 1) : QString());
}

void RegisterJoystickDevices() { RegisterDeviceClass<TJoystick>(); }
