// The thermometer answers "A" with a reading such as "23,45" LF; the port's
// timer asks on the user-interface thread, the step takes one byte at a time.
#include "devices/p500.h"

#include "core/sprachen.h"
#include "platform/clock.h"

#include <algorithm>

namespace {

// The reading may come with text around it ("T= -12,5 C"): its number runs from
// the first digit over digits, signs, points and exponent letters. A line
// without a digit is noise, and a run that is no number holds glued readings:
// neither sets anything.
bool HoldsReading(const QByteArray& line) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto first = std::find_if(line.begin(), line.end(), digit);
  const auto end = std::find_if(first, line.end(), [&](char c) {
    return !digit(c) && c != '+' && c != '-' && c != '.' && c != ',' && c != 'E' && c != 'e';
  });
  return first != line.end() && ReplyNumber(QByteArray(first, end - first)).has_value();
}

} // namespace

TP500InPort::TP500InPort() : self_(std::make_shared<TP500InPort*>(this)) {
  Name = Tr("Temperaturfühler", "Temperature sensors");
  Direction = true;
  AddPin(*this, Tr("Temperatur 1", "Temperature 1"), QStringLiteral("T1"), 0.0L, 5.0L, false);
  FixLayout();
}

TP500InPort::~TP500InPort() { SetTimerEnabled(false); }

void TP500InPort::SetTimerEnabled(bool enabled) {
  if (timerId_) TimerService().KillEvent(timerId_);
  timerId_ = 0;
  if (!enabled) return;
  timerId_ = TimerService().SetEvent(1000, [self = std::weak_ptr(self_)](uint32_t id) {
    const auto port = self.lock();
    if (port && id != 0 && id == (*port)->timerId_) (*port)->Tick();
  });
}

void TP500InPort::Tick() {
  if (Comm && Comm->IsOpen()) Comm->Write("A", 1);
}

void TP500InPort::MachEsJetzt() {
  if (!Comm || !Comm->IsOpen() || Comm->InQueue() < 1) return;
  char byte = 0;
  if (Comm->Read(&byte, 1) == 1) Take(&byte, 1);
}

void TP500InPort::Take(const char* bytes, int count) {
  lines_.Take(bytes, count, [this](const QByteArray& line) {
    if (HoldsReading(line)) Pins[0]->SetValue(TextToExtended(QString::fromLatin1(line)));
  });
}

TP500::TP500() {
  Name = Tr("Dostmann Thermometer", "Dostmann thermometer");
  HelpContext = 18780;
  Ports.push_back(std::make_unique<TP500InPort>());
  RebuildPinList(*this);
  AddressChanged();
}

QString TP500::BiboName() const { return Tr("Dostmann\rThermometer", "Dostmann\rthermometer"); }

void TP500::ConfigurePort() { SetLine(2400, 2, false); }

void TP500::SimStart() {
  TSerialInterface::SimStart();
  auto& port = static_cast<TP500InPort&>(*Ports[0]);
  if (!port.Comm || !port.Comm->IsOpen()) return;
  port.Comm->SetRTS(true);
  port.Comm->SetDTR(false);
  port.SetTimerEnabled(true);
  port.ClearLine();
}

void TP500::SimStop() {
  static_cast<TP500InPort&>(*Ports[0]).SetTimerEnabled(false);
  TSerialInterface::SimStop();
}

QStringList TP500::Memo() const {
  return {QStringLiteral("Dostmann"), QString(),
          Tr("Präzisionstemperaturmessgerät mit serieller Schnittstelle",
             "Precision temperature measuring instrument with serial interface")};
}
