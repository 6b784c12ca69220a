// Frames carry seven-bit data bytes, so only the frame marks 0x02 and 0x03
// stand for themselves; a frame is taken only as it was received whole.
#include "devices/wettersensor.h"
#include "devices/serialrecord.h"

#include "core/sprachen.h"
#include "hardware/pinedit.h"
#include "platform/pascal.h"
#include "platform/stream.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>

namespace {

// Stands in place of a type code: the remote control has no address bits, so its code is compared
// whole and never masked to a multiple of eight.
constexpr uint8_t RemoteCode = 255;

// Names and value range of one pin in both languages; the pin added for it gets the long name as
// its name and the short one as its label.
struct TSensorPin {
  const char *ShortDe, *LongDe, *ShortEn, *LongEn;
  Extended Minimum, Maximum;
};

// The pins of a type are the first PinCount entries of Pins; the rest stay unused.
struct TSensorType {
  uint8_t Code; // the code of address 0
  const char *CaptionDe, *CaptionEn;
  int PinCount;
  TSensorPin Pins[5];
};

// Ranges of 0 to 0 are passed to the pin unchanged like the others.
constexpr TSensorPin Temperature{"T", "Temperatur", "T", "Temperature", -30.0L, 70.0L};
constexpr TSensorPin Humidity{"F", "Feuchte", "H", "Humidity", 0.0L, 100.0L};
constexpr TSensorPin Counter{"Z", "Zählerstand", "Z", "Counter", 0.0L, 4095.0L};
constexpr TSensorPin Velocity{"V", "Geschwindigkeit", "V", "Velocity", 0.0L, 250.0L};
constexpr TSensorPin Direction{"W", "Richtung", "D", "Direction", 0.0L, 360.0L};
constexpr TSensorPin Variation{"D", "Schwankungsbreite", "R", "Variation", 0.0L, 3.0L};
constexpr TSensorPin Pressure{"P", "Luftdruck", "P", "Pressure", 0.0L, 0.0L};
constexpr TSensorPin Luminosity{"H", "Helligkeit", "L", "Luminocity", 0.0L, 0.0L};
constexpr TSensorPin Radiation{"P", "Strahlungsleistung", "P", "Radiation", 0.0L, 0.0L};

// In the order of the dialog's list.
constexpr std::array<TSensorType, 13> SensorTypes{{
    {RemoteCode,
     "Fernbedienung",
     "Remote control",
     5,
     {{"C", "Hauscode", "I", "ID", 0.0L, 7.0L},
      {"T", "Typ", "T", "Type", 0.0L, 7.0L},
      {"G", "Gruppe", "G", "Group", 0.0L, 7.0L},
      {"A", "Adresse", "A", "Address", 0.0L, 7.0L},
      {"B", "Befehl", "C", "Command", 0.0L, 7.0L}}},
    {0, "Aussensensor V1.1", "Outdoor sensor V1.1", 1, {Temperature}},
    {8, "Aussensensor V1.2", "Outdoor sensor V1.2", 1, {Temperature}},
    {16, "Aussensensor V1.1 mit Feuchte", "Outdoor sensor V1.1 with humidity", 2, {Temperature, Humidity}},
    {24, "Aussensensor V1.2 mit Feuchte", "Outdoor sensor V1.2 with humidity", 2, {Temperature, Humidity}},
    {32, "Regensensor V1.1", "Rain sensor V1.1", 1, {Counter}},
    {40, "Regensensor V1.2", "Rain sensor V1.2", 1, {Counter}},
    {48, "Windsensor V1.1", "Wind sensor V1.1", 3, {Velocity, Direction, Variation}},
    {56, "Windsensor V1.2", "Wind sensor V1.2", 3, {Velocity, Direction, Variation}},
    {64, "Innensensor V1.1", "Indoor sensor V1.1", 3, {Temperature, Humidity, Pressure}},
    {72, "Innensensor V1.2", "Indoor sensor V1.2", 3, {Temperature, Humidity, Pressure}},
    {88, "Helligkeitssensor V1.2", "Luminocity sensor V1.2", 1, {Luminosity}},
    {104, "Pyranometer V1.2", "Pyranometer V1.2", 1, {Radiation}},
}};

// The list index of the code's type; -1 for a code of no type.
int TypeIndex(int code) {
  // Types other than the remote control occupy blocks of eight codes, and the low three bits are
  // the address. Code 19 gives 16 and list index 3. Code 255 stays 255 and gives index 0, because
  // masking it would give 248. Code 80 gives 80, which no type has, so the result is -1.
  const int base = code == RemoteCode ? RemoteCode : code & ~7;
  for (int i = 0; i < int(SensorTypes.size()); ++i)
    if (SensorTypes[i].Code == base) return i;
  return -1;
}

// A signed 14-bit value from a high and a low byte of seven bits each.
Extended Signed14(uint8_t high, uint8_t low) { return (high & 63) * 128 + low - (high & 64 ? 8192 : 0); }

// The code is printed as two upper-case hex digits; code 19 gives "Sensor-ID: $13 hex".
QString IdText(uint8_t code) {
  return QStringLiteral("Sensor-ID: $%1 hex")
      .arg(QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper());
}

} // namespace

// Place 1 holds the start mark, place 2 the sensor code, places 3 to 7 the data and place 8 the
// end mark. Each byte is stored with its top bit cleared.
void TFrameWindow::Take(uint8_t byte) {
  // A start mark restarts the frame wherever the previous one stopped, so a frame cut short by
  // noise is dropped.
  if (byte == 0x02) Index = 1;
  Bytes[Index] = byte & 0x7F;
  // Any byte after the end mark breaks the frame, so its places are never read half overwritten.
  Complete = byte == 0x03 && Index == 8;
  // After place 8 the index wraps to 1. The next byte then clears Complete, so a frame counts as
  // complete only until the next byte arrives.
  Index = Index == 8 ? 1 : Index + 1;
}

// One window per COM number, shared by every device on that port. A number outside
// 0..ComPortCount-1 falls back to window 0.
TFrameWindow& FrameWindow(int com) {
  static std::array<TFrameWindow, ComPortCount> windows;
  return windows[com >= 0 && com < ComPortCount ? com : 0];
}

// ---- the group

TWettersensorInPort::TWettersensorInPort() { Direction = true; }

// Takes at most one byte per call, so a frame needs at least eight calls. Decode runs on every
// call, so a complete frame sets the pins again on each call until the next byte arrives.
void TWettersensorInPort::MachEsJetzt() {
  uint8_t byte;
  if (Comm && Comm->InQueue() > 0 && Comm->Read(&byte, 1) == 1) Window->Take(byte);
  Decode();
}

void TWettersensorInPort::Decode() {
  const TFrameWindow& w = *Window;
  // Every device on the port sees every frame, and each device keeps only the frames whose place 2
  // matches its own code.
  if (!w.Complete || w.Bytes[2] != SensorCode) return;
  const uint8_t b3 = w.Bytes[3], b4 = w.Bytes[4], b5 = w.Bytes[5], b6 = w.Bytes[6], b7 = w.Bytes[7];
  const int code = SensorCode;
  // The branch follows the type block of the code. Below 16 are the outdoor sensors without
  // humidity. Signed14 gives an Extended, so the division by 10 keeps the decimal place: bytes 1
  // and 44 give 172 and then 17.2.
  if (code < 16) {
    Pins[0]->SetValue(Signed14(b3, b4) / 10);
  } else if (code < 32) {
    Pins[0]->SetValue(Signed14(b3, b4) / 10);
    Pins[1]->SetValue(b5);
  } else if (code < 48) {
    Pins[0]->SetValue((b3 & 15) * 128 + b4);
  } else if (code < 64) {
    Pins[0]->SetValue(Signed14(b3, b4) / 10);
    Pins[1]->SetValue((b6 & 127) * 128 + b7);
    Pins[2]->SetValue(b5 & 3);
  } else if (code < 80) {
    Pins[0]->SetValue(Signed14(b3, b4) / 10);
    Pins[1]->SetValue(Signed14(b6, b7) / 10);
    Pins[2]->SetValue(b5);
  } else {
    static constexpr int factors[4] = {1, 10, 100, 1000};
    Pins[0]->SetValue(Extended((b3 & 127) * 128 + b4) * factors[b5 & 3]);
  }
}

// ---- the device

TWettersensor::TWettersensor() {
  Name = Tr("ELV-Wettersensor", "ELV weather sensor");
  HelpContext = 18640;
  InputCount = 0;
  // The group has to exist before BuildSensorPins, which reaches it through Ports[0].
  Ports.push_back(std::make_unique<TWettersensorInPort>());
  // The port's code starts at 1, so code 0 differs from it and the pins are built here rather than
  // skipped as unchanged.
  BuildSensorPins(0);
  RebuildPinList(*this);
  // Points the group at the frame window of the device's COM number.
  AddressChanged();
}

QString TWettersensor::BiboName() const { return Tr("ELV\rWettersensor", "ELV\rWeather sensor"); }

void TWettersensor::BuildSensorPins(uint8_t code) {
  TWettersensorInPort& port = Port();
  const int index = TypeIndex(code);
  // An unknown code leaves the pins and the code as they were.
  if (code == port.SensorCode || index < 0) return;
  const TSensorType& type = SensorTypes[index];
  port.SensorCode = code;
  // Clearing the group's pins before adding the new type's pins means a switch of type never
  // leaves pins of the old type behind.
  port.ClearPins();
  port.Name = Tr(type.CaptionDe, type.CaptionEn);
  for (int i = 0; i < type.PinCount; ++i) {
    const TSensorPin& pin = type.Pins[i];
    AddPin(port, Tr(pin.LongDe, pin.LongEn), Tr(pin.ShortDe, pin.ShortEn), pin.Minimum, pin.Maximum, false);
  }
  port.FixLayout();
}

void TWettersensor::ConfigurePort() {
  // The base class runs first, so the line settings below override whatever it set.
  TSerialInterface::ConfigurePort();
  TCate& comm = *GetComm(*this);
  comm.SetBaudRate(8); // 19200
  comm.SetDatabits(8);
  comm.SetParity(TParity::Odd);
  comm.SetStopbits(2);
  comm.Multimeter = false;
}

void TWettersensor::AddressChanged() {
  TSerialInterface::AddressChanged();
  // Runs after the base class, so ComNumber already holds the new port when the window is chosen.
  // Devices on the same port then share one window.
  Port().Window = &FrameWindow(ComNumber);
}

void TWettersensor::SimStart() {
  TSerialInterface::SimStart();
  ResetValues();
  // A frame of an earlier run is no reading of this one.
  Port().Window->Reset();
}

QDialog* TWettersensor::CreateDialog() { return new TWetterDlg; }

void TWettersensor::getKonfigData() {
  auto& form = static_cast<TWetterDlg&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
  form.ComListe->setCurrentIndex(ComNumber);
  // Kept so that RevertPins can rebuild the pins of this code when the dialog is cancelled.
  savedCode_ = SensorCode();
  form.ShowCode(SensorCode());
  // From here on, each change of type or address in the dialog rebuilds the pins at once.
  form.OnSensor = [this] { ApplySensorType(); };
}

void TWettersensor::ApplySensorType() {
  auto& form = static_cast<TWetterDlg&>(*Dialog);
  BuildSensorPins(form.ChosenCode());
  // The pins were just replaced, so the pin editor is given the ports again.
  form.PinEdit1->SetPortliste(&Ports);
  // Sets the combos back to the code the device now holds and updates the identifier text and
  // whether the address can be chosen.
  form.ShowCode(SensorCode());
}

void TWettersensor::setKonfigData() {
  TIOPort::setKonfigData();
  // The combo index is the COM number, the same value getKonfigData placed in it.
  SetComPort(*this, static_cast<TWetterDlg&>(*Dialog).ComListe->currentIndex());
  RebuildPinList(*this);
  // Points the group at the window of the COM port just chosen.
  AddressChanged();
}

void TWettersensor::RevertPins() {
  // Rebuilds the opening type's pins before the base class restores the pin data, so that data
  // meets pins of the right type.
  BuildSensorPins(savedCode_);
  RebuildPinList(*this);
  TSerialInterface::RevertPins();
}

void TWettersensor::SaveToStream(TWriter& writer) {
  // Written ahead of the base data because LoadFromStream must build the pins before the base
  // class reads their data.
  writer.WriteInteger(SensorCode());
  TSerialInterface::SaveToStream(writer);
  SaveComNumber(writer, *this);
}

void TWettersensor::LoadFromStream(TReader& reader) {
  // Taken before the read, so the error reports where the bad code starts.
  const int64_t at = reader.Stream().Position();
  const int32_t code = reader.ReadInteger();
  // Checked as a 32-bit value before narrowing, so 256 cannot pass as 0.
  if (code < 0 || code > 255 || TypeIndex(code) < 0)
    throw EStreamError(
        QStringLiteral("%1: no sensor has the code %2").arg(QLatin1String(ClassName())).arg(code), at);
  BuildSensorPins(uint8_t(code));
  TSerialInterface::LoadFromStream(reader);
  LoadComNumber(reader, *this);
}

// ---- the dialog

TWetterDlg::TWetterDlg(QWidget* parent) : TDeviceDlg("TWetterDlg", parent) {
  if (Language == 1) setWindowTitle(QStringLiteral("ELV weather sensor"));
  FeldTitel = InColumn(new QGroupBox(Tr("Anschluß", "COM-Port"), this), 8, 90);
  ComListe = new QComboBox(FeldTitel);
  ComListe->setObjectName(QStringLiteral("ComListe"));
  ComListe->setGeometry(10, 24, 100, 24);
  FillComList(*ComListe, 9);
  OptionsBtn = AddOptionsBtn(Tr("&erweitert >>>", "&Pin information >>>"), FeldTitel);
  OptionsBtn->setGeometry(10, 56, 165, 24);
  GrowsWithContent(OptionsBtn);
  auto* sensor = InColumn(new QGroupBox(QStringLiteral("Sensor"), this), 104, 100);
  SensorCombo = new QComboBox(sensor);
  SensorCombo->setObjectName(QStringLiteral("SensorCombo"));
  SensorCombo->setGeometry(10, 20, 165, 24);
  static const char* const german[] = {
      "Fernbedienung",         "Aussensensor I   V1.1", "Aussensensor I   V1.2", "Aussensensor II  V1.1",
      "Aussensensor II  V1.2", "Regensensor V1.1",      "Regensensor V1.2",      "Windsensor V1.1",
      "Windsensor V1.2",       "Innensensor V1.1",      "Innensensor V1.2",      "Helligkeitssensor V1.2",
      "Pyranometer V1.2"};
  static const char* const english[] = {
      "Remote control",         "Outdoor sensor I  V1.1", "Outdoor sensor I  V1.2", "Outdoor sensor II V1.1",
      "Outdoor sensor II V1.2", "Rain sensor V1.1",       "Rain sensor V1.2",       "Wind sensor V1.1",
      "Wind sensor V1.2",       "Indoor sensor V1.1",     "Indoor sensor V1.2",     "Luminocity sensor V1.2",
      "Pyranometer V1.2"};
  // The German and English lists hold one entry per type, in SensorTypes order, so a list index is
  // also a table index.
  for (int i = 0; i < int(SensorTypes.size()); ++i)
    SensorCombo->addItem(Tr(german[i], english[i]));
  GrowsWithContent(SensorCombo);
  AdresseCombo = new QComboBox(sensor);
  AdresseCombo->setObjectName(QStringLiteral("AdresseCombo"));
  AdresseCombo->setGeometry(10, 48, 60, 24);
  // Items "1" to "8" have indices 0 to 7, and the index is the address added to the type code.
  for (int i = 1; i <= 8; ++i)
    AdresseCombo->addItem(QString::number(i));
  AdresseLabel = new QLabel(sensor);
  AdresseLabel->setGeometry(10, 76, 165, 18);
  QPushButton *cancel, *ok;
  AddButtons(212, cancel, ok);
  // Does nothing until getKonfigData installs OnSensor.
  const auto changed = [this] {
    if (OnSensor) OnSensor();
  };
  connect(SensorCombo, &QComboBox::currentIndexChanged, this, changed);
  connect(AdresseCombo, &QComboBox::currentIndexChanged, this, changed);
  // As high as designed: the original's 1.75 times left a large empty area below the buttons.
  Finish(246);
}

void TWetterDlg::ShowCode(uint8_t code) {
  // Blocks both combos' signals, so setting them here does not call OnSensor and rebuild the pins
  // again.
  const QSignalBlocker quietType(SensorCombo), quietAddress(AdresseCombo);
  // An unknown code shows the first type.
  SensorCombo->setCurrentIndex(std::max(0, TypeIndex(code)));
  // The remote control's 255 shows address index 7, and the combo is disabled.
  AdresseCombo->setCurrentIndex(code & 7);
  AdresseCombo->setEnabled(code < RemoteCode);
  AdresseLabel->setText(IdText(code));
}

uint8_t TWetterDlg::ChosenCode() const {
  const uint8_t base = SensorTypes[std::max(0, SensorCombo->currentIndex())].Code;
  // Type index 3 (code 16) with address item "4" (index 3) gives 19; the remote control ignores
  // the address.
  return base == RemoteCode ? base : uint8_t(base + AdresseCombo->currentIndex());
}

void RegisterWettersensorDevices() { RegisterDeviceClass<TWettersensor>(); }
