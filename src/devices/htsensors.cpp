// The Hygrotec line sensors. The text between two CRs is one line; only lines
// whose fields are whole hexadecimal numbers set anything, so noise on the
// line never becomes a reading.
#include "devices/htsensors.h"

#include "core/sprachen.h"
#include "devices/serialrecord.h"
#include "hardware/clabdlg.h"

#include <algorithm>

namespace {

// Complete lines waiting beyond this are dropped whole, so a flood can't grow the buffer without end.
constexpr int MaxWaiting = 64 * (THT_Temp16AInPort::MaxLine + 1);
constexpr int MaxRead = 1000;

// The value of a hexadecimal digit, -1 for any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The characters from..to (counted from 1) as a hexadecimal number; false when one is missing or no digit.
bool HexField(QByteArrayView line, int from, int to, uint16_t& value) {
  if (line.size() < to) return false;
  value = 0;
  for (int i = from - 1; i < to; ++i) {
    const int digit = HexDigit(line[i]);
    if (digit < 0) return false;
    value = uint16_t(value * 16 + digit);
  }
  return true;
}

// A "V" line: sensor number and the reading in hundredths, two's complement.
bool ValueLine(QByteArrayView line, int& sensor, Extended& hundredths) {
  uint16_t n, raw;
  if (line.isEmpty() || line[0] != 'V' || !HexField(line, 2, 3, n) || !HexField(line, 4, 7, raw))
    return false;
  sensor = n;
  hundredths = int16_t(raw);
  return true;
}

} // namespace

// ---- input groups

THT_Temp16AInPort::THT_Temp16AInPort() {
  Name = Tr("Temperatursensoren", "Temperature sensors");
  Direction = true;
  for (int i = 1; i <= 16; ++i)
    AddPin(*this, QStringLiteral("Sensor %1").arg(i), QStringLiteral("T%1").arg(i), -55.0L, 125.0L, false)
        .RawMaximum = 65535;
  FixLayout();
  buffer_.reserve(MaxWaiting + MaxLine + 1);
}

void THT_Temp16AInPort::SimStart() {
  // A line cut off by the last stop must not be continued by the first bytes of this run.
  buffer_.resize(0); // keeps its room
  open_ = 0;
  skipping_ = false;
  TSerialPort::SimStart();
}

void THT_Temp16AInPort::MachEsJetzt() {
  if (!Comm || Comm->Port() == 0) return;
  const int waiting = Comm->Received();
  if (waiting > 0) {
    char bytes[MaxRead];
    const int n = Comm->Read(bytes, std::min(waiting, MaxRead));
    if (n > 0) Receive(bytes, n);
  }
  ParseNextLine();
}

void THT_Temp16AInPort::Receive(const char* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    const char c = bytes[i];
    if (skipping_) {
      skipping_ = c != '\r';
      continue;
    }
    if (buffer_.size() >= MaxWaiting) {
      buffer_.chop(open_);
      open_ = 0;
      skipping_ = c != '\r';
      continue;
    }
    if (c == '\r') {
      buffer_.append(c);
      open_ = 0;
    } else if (open_ < MaxLine) {
      buffer_.append(c);
      ++open_;
    }
  }
}

bool THT_Temp16AInPort::ParseNextLine() {
  const qsizetype end = buffer_.indexOf('\r');
  if (end < 0) return false;
  ParseLine(QByteArrayView(buffer_.constData(), end));
  buffer_.remove(0, end + 1);
  return true;
}

void THT_Temp16AInPort::ParseLine(QByteArrayView line) {
  int sensor;
  Extended hundredths;
  if (ValueLine(line, sensor, hundredths)) {
    if (sensor >= 1 && sensor <= 16) Pins[sensor - 1]->SetValue(hundredths / 100);
    return;
  }
  // "I": the sensor's identification, characters 8..19, shown in its pin's description once.
  uint16_t n;
  if (line.isEmpty() || line[0] != 'I' || !HexField(line, 2, 3, n) || n < 1 || n > 16 || line.size() < 19)
    return;
  const QByteArrayView id = line.sliced(7, 12);
  if (std::any_of(id.begin(), id.end(), [](char c) { return c < ' ' || c > '~'; })) return;
  QString& name = Pins[n - 1]->LongName;
  if (name.contains(QLatin1Char('#'))) return;
  name += QStringLiteral(" #") + QString::fromLatin1(id);
  Renamed = true;
}

THT_FeuchteAInPort::THT_FeuchteAInPort() {
  Name = Tr("Feuchte/Temperatursensor", "Humidity/temperature sensor");
  ClearPins();
  AddPin(*this, Tr("Temperatur", "Temperature"), QStringLiteral("T"), -55.0L, 125.0L, false);
  AddPin(*this, Tr("Feuchte", "Humidity"), Tr("F", "H"), 0.0L, 100.0L, false);
  FixLayout();
}

void THT_FeuchteAInPort::ParseLine(QByteArrayView line) {
  int sensor;
  Extended raw;
  if (!ValueLine(line, sensor, raw)) return;
  if (sensor == 1) Pins[0]->SetValue(raw / 100);
  if (sensor == 2) Pins[1]->SetValue(raw / 200);
}

// ---- devices

THT_Temp16::THT_Temp16() {
  Name = QStringLiteral("Hygrotec");
  Address = 0;
  HelpContext = 18795;
  Ports.push_back(std::make_unique<THT_Temp16AInPort>());
  RebuildPinList(*this);
}

QString THT_Temp16::BiboName() const {
  return Tr("Hygrotec 16-Kanal\rTemperatursystem", "Hygrotec 16-ch-\rtemperature sys.");
}

void THT_Temp16::ConfigurePort() {
  TSerialInterface::ConfigurePort();
  ConfigureLine(*this, 5, TParity::None, 0); // 4800
}

void THT_Temp16::MachEsJetzt() {
  TSerialInterface::MachEsJetzt();
  // The flat list is what the record stores and what a cancelled dialog restores.
  auto& group = static_cast<THT_Temp16AInPort&>(*Ports[0]);
  if (!group.Renamed) return;
  group.Renamed = false;
  RebuildPinList(*this);
}

void THT_Temp16::getKonfigData() {
  TSerialInterface::getKonfigData();
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  form.SetMemo(Language == 1
                   ? QStringList{QStringLiteral("Temparature measurement system"),
                                 QStringLiteral("for 16 temperature sensors"), QStringLiteral("DALAS 1820")}
                   : QStringList{QStringLiteral("Hygrotec Temperaturmesssytem"),
                                 QStringLiteral("für 16 Temperatursensoren"),
                                 QStringLiteral("DALLAS 1820.")});
}

void THT_Temp16::SaveToStream(TWriter& writer) {
  TSerialInterface::SaveToStream(writer);
  SaveComNumber(writer, *this);
}

void THT_Temp16::LoadFromStream(TReader& reader) {
  TSerialInterface::LoadFromStream(reader);
  LoadComNumber(reader, *this);
}

THT_Feuchte::THT_Feuchte() {
  HelpContext = 18790;
  ClearPorts();
  Ports.push_back(std::make_unique<THT_FeuchteAInPort>());
  RebuildPinList(*this);
}

QString THT_Feuchte::BiboName() const {
  return Tr("Hygrotec Feuchte-\rTemperatursensor", "Hygrotec humidity-\rtemperature sens.");
}

void THT_Feuchte::getKonfigData() {
  THT_Temp16::getKonfigData();
  static_cast<TCLabDlg&>(*Dialog).SetMemo(
      {Tr("Hygrotec Feuchte/Temperatursensor", "Hygrotec humidity/temperature sensor")});
}

void RegisterHygrotecSensorDevices() {
  RegisterDeviceClass<THT_Temp16>();
  RegisterDeviceClass<THT_Feuchte>();
}
