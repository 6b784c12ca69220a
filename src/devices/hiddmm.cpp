// The HID meter protocol, its channel group and the device. Only the poll's
// thread touches the report buffer while polling; channel values are the
// atomics of the protocol layer, read by the step.
#include "devices/hiddmm.h"

#include "core/sprachen.h"
#include "devices/hiddmmdlg.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QComboBox>
#include <QDialog>
#include <cstring>

namespace {

constexpr int PollMs = 200;
constexpr int FrameSize = 2 * THIDMultimeter::ReportSize;
constexpr int BufferLimit = 20; // a third report without an end mark empties the buffer
constexpr uint8_t EndMark = 0xFA;
// hidraw queues at most this many reports; the bound keeps a meter that never
// stops sending from holding the poll.
constexpr int QueuedReports = 64;

// Bits counted from 1, most significant bit of byte 1 first.
struct TDisplayLayout {
  int Sign, DigitByte, PointP, PointQ;
};
constexpr TDisplayLayout Displays[3] = {{16, 4, 14, 15}, {48, 8, 46, 47}, {88, 13, 86, 87}};

// The unit of each display by the mode code of byte 7.
struct TUnitRow {
  uint8_t Code;
  const char* Units[3];
};
constexpr TUnitRow UnitTable[] = {
    {0x00, {"mV", " ", "mV"}},     {0x01, {"V", " ", "V"}},       {0x20, {"Ohm", " ", "Ohm"}},
    {0x21, {"kOhm", " ", "kOhm"}}, {0x22, {"MOhm", " ", "MOhm"}}, {0x30, {"uA", " ", "uA"}},
    {0x31, {"mA", " ", "mA"}},     {0x40, {"mA", " ", "mA"}},     {0x50, {"A", " ", "A"}},
    {0x60, {"uA", "uA", "kHz"}},   {0x61, {"mA", "mA", "kHz"}},   {0x70, {"mA", "mA", "kHz"}},
    {0x80, {"A", "A", "kHz"}},     {0x90, {"kHz", "kHz", "V"}},   {0x91, {"MHz", "MHz", "V"}},
    {0xA0, {"nF", " ", "nF"}},     {0xA1, {"uF", " ", "uF"}},     {0xB0, {"Hz", " ", "V"}},
    {0xE1, {"mV", "mV", " "}},     {0xE2, {"hFE", " ", "hFE"}},   {0xE3, {"°C", "°C", "°F"}},
    {0xE4, {" ", " ", "V"}},       {0xF6, {"V", "db", "kHz"}},
};

QString UnitOf(uint8_t code, int display) {
  for (const TUnitRow& row : UnitTable)
    if (row.Code == code) return QString::fromUtf8(row.Units[display]);
  return {};
}

} // namespace

// ---- THIDMultimeter

THIDMultimeter::THIDMultimeter() {
  pollTimer_.SetInterval(PollMs);
  pollTimer_.SetResolution(10);
  pollTimer_.OnTimer = [this](TMMTimer&) { TimerTick(); };
}

THIDMultimeter::~THIDMultimeter() { StopPolling(); }

void THIDMultimeter::SetKanalAnzUntranslated(int n) {
  SetKanalAnz(n);
  for (int i = 1; i <= n; ++i) {
    LongNames[i - 1] = QStringLiteral("Kanal %1").arg(i);
    ShortNames[i - 1] = QStringLiteral("K%1").arg(i);
  }
}

void THIDMultimeter::Start() {
  StopPolling();
  ResetValues();
  connected_ = false;
  buffer_.clear();
  Request();
  flushPending_ = true;
  pollTimer_.SetEnabled(true);
}

void THIDMultimeter::StopPolling() { pollTimer_.SetEnabled(false); }

void THIDMultimeter::TimerTick() {
  if (flushPending_.exchange(false)) FlushQueue();
  Request();
  ReadData();
}

void THIDMultimeter::FlushQueue() {
  buffer_.clear();
  THidDevice* device = handle_;
  if (!device) return;
  uint8_t report[ReportSize];
  for (int i = 0; i < QueuedReports && device->Read(report, ReportSize, 0) > 0; ++i) {
  }
}

// ---- TMetexHID

TMetexHID::TMetexHID() {
  SetKanalAnzUntranslated(4);
  // The last channel is the overrange flag.
  LongNames.last() = QStringLiteral("Overrange");
  ShortNames.last() = QStringLiteral("OL");
}

TMetexHID::~TMetexHID() { StopPolling(); }

void TMetexHID::Request() {
  THidDevice* device = Handle();
  if (!device) return;
  static constexpr uint8_t report[] = {0x00, 'A', 'A'};
  if (device->Write(report, int(sizeof report)) != int(sizeof report)) {
    connected_ = false;
    ResetValues();
  }
}

void TMetexHID::ReadData() {
  THidDevice* device = Handle();
  if (!device) return;
  uint8_t report[ReportSize] = {};
  const int n = device->Read(report, ReportSize, ReportWaitMs);
  if (n == 0) return; // nothing came in time
  if (n == ReportSize - 1) {
    // hidraw leaves out the report number of a device that numbers none; the frame counts it as byte 1.
    std::memmove(report + 1, report, size_t(n));
    report[0] = 0;
  } else if (n != ReportSize) {
    buffer_.clear(); // a failed or torn report breaks the frame it belongs to
    return;
  }
  buffer_.append(reinterpret_cast<const char*>(report), ReportSize);
  if (buffer_.size() > BufferLimit) buffer_.clear();
  if (report[ReportSize - 1] == EndMark) {
    Parse();
    buffer_.clear();
  }
}

void TMetexHID::Parse() {
  if (buffer_.size() < FrameSize) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(buffer_.constData());
  const auto bit = [bytes](int n) { return (bytes[(n - 1) / 8] >> (7 - (n - 1) % 8) & 1) != 0; };
  const uint8_t code = bytes[6];
  bool overrange = false;
  for (int k = 0; k < 3; ++k) {
    const TDisplayLayout& d = Displays[k];
    const uint8_t high = bytes[d.DigitByte - 1], low = bytes[d.DigitByte];
    const QChar digits[4] = {QChar(u'0' + (high >> 4)), QChar(u'0' + (high & 15)), QChar(u'0' + (low >> 4)),
                             QChar(u'0' + (low & 15))};
    const bool p = bit(d.PointP), q = bit(d.PointQ);
    QString text;
    if (bit(d.Sign)) text += u'-';
    text += digits[0];
    if (p && q) text += u'.';
    text += digits[1];
    if (p && !q) text += u'.';
    text += digits[2];
    if (q && !p) text += u'.';
    text += digits[3];
    if (k == 0) overrange = text.contains(u'?');
    // A digit the display can't show leaves the channel as it was.
    double number = 0;
    if (ToNumber(text, number)) SetValue(k + 1, number * UnitFactor(UnitOf(code, k)));
  }
  SetValue(4, overrange ? 5.0 : 0.0);
  connected_ = true;
}

// ---- THIDDMMInPort

THIDDMMInPort::THIDDMMInPort() : Meter(std::make_unique<TMetexHID>()) {
  Name = Tr("DMM-Kanäle", "DMM channels");
  Direction = true;
}

void THIDDMMInPort::SetHandle(THidDevice* device) {
  THIDPort::SetHandle(device);
  Meter->SetHandle(device);
}

Extended THIDDMMInPort::GetOutputValue(int i) const {
  const int channels = Meter->KanalAnz();
  if (i >= 0 && i < channels) return Meter->GetValue(i + 1);
  if (i == channels) return Meter->Connected() ? 0.0L : 5.0L;
  return 0.0L;
}

int64_t THIDDMMInPort::GetTimeStamp(int) const { return Clock().Counter(); }

void THIDDMMInPort::BuildPins() {
  Direction = true; // a stored record can't turn the readings into inputs
  Pins.clear();
  for (int i = 0; i < Meter->KanalAnz(); ++i)
    AddPin(*this, Meter->LongNames[i], Meter->ShortNames[i], 0.0L, 5.0L, true);
  AddPin(*this, QStringLiteral("Error"), QStringLiteral("ERR"), 0.0L, 5.0L, true);
}

void THIDDMMInPort::RecreateMeter() {
  const bool polling = Meter->Polling();
  Meter->StopPolling();
  Meter = std::make_unique<TMetexHID>();
  Meter->SetHandle(Handle);
  if (polling) Meter->Start(); // settings taken during a run keep the meter read
}

// ---- THID_DMM

const QStringList& THID_DMM::Models() {
  static const QStringList models{QStringLiteral("Multimeter M-3890D USB")};
  return models;
}

THID_DMM::THID_DMM() {
  Ports.push_back(std::make_unique<THIDDMMInPort>());
  Name = Models().first();
  Group().BuildPins();
  InputCount = 0;
  RebuildPinList(*this);
  AddressChanged();
  HelpContext = 36000;
}

// The device closes its handle after this body; the poll must be over by then.
THID_DMM::~THID_DMM() { Meter().StopPolling(); }

void THID_DMM::RebuildForModel() {
  Group().RecreateMeter();
  Group().BuildPins();
  RebuildPinList(*this);
}

void THID_DMM::getKonfigData() {
  auto& form = static_cast<THIDDlg&>(*Dialog);
  EnumDevices();
  form.TreiberCombo->clear();
  for (const TDeviceInfo& info : DeviceList)
    form.TreiberCombo->addItem(info.DisplayName);
  form.TreiberCombo->setCurrentIndex(FindDevice());
  form.ModellListe->clear();
  form.ModellListe->addItems(Models());
  form.ModellListe->setCurrentIndex(0);
}

void THID_DMM::setKonfigData() {
  auto& form = static_cast<THIDDlg&>(*Dialog);
  const int index = form.TreiberCombo->currentIndex();
  if (index >= 0 && index < int(DeviceList.size())) {
    const TDeviceInfo& chosen = DeviceList[size_t(index)];
    Wanted.DisplayName = chosen.DisplayName;
    Wanted.DevicePath = chosen.DevicePath;
    Wanted.VendorID = chosen.VendorID;
    Wanted.ProductID = chosen.ProductID;
    uint16_t instance = 0;
    for (int i = 1; i <= index; ++i)
      if (DeviceList[size_t(i)].VendorID == chosen.VendorID &&
          DeviceList[size_t(i)].ProductID == chosen.ProductID)
        ++instance;
    Wanted.Instance = instance;
    Address = instance; // the address field holds the instance, as the settings file shows it
  }
  if (form.ModellListe->currentIndex() >= 0) Name = form.ModellListe->currentText();
  RebuildForModel();
  THIDInterface::setKonfigData();
}

void THID_DMM::SaveToStream(TWriter& writer) {
  Address = Wanted.Instance;
  THIDInterface::SaveToStream(writer);
  writer.WriteRawUInt16(Wanted.VendorID);
  writer.WriteRawUInt16(Wanted.ProductID);
}

void THID_DMM::LoadFromStream(TReader& reader) {
  THIDInterface::LoadFromStream(reader);
  Wanted.VendorID = reader.ReadRawUInt16();
  Wanted.ProductID = reader.ReadRawUInt16();
  Wanted.Instance = Address;
  RebuildForModel();
}

void THID_DMM::SimStart() {
  Meter().StopPolling();
  THIDInterface::SimStart();
  Meter().Start();
}

void THID_DMM::SimStop() {
  Meter().StopPolling();
  THIDInterface::SimStop();
}

int THID_DMM::ShowDialog() {
  if (!Dialog) return QDialog::Rejected;
  Dialog->setWindowTitle(QStringLiteral("HID-Interface"));
  const int result = ShowModal(*Dialog);
  if (result != QDialog::Accepted) RevertPins();
  return result;
}

QDialog* THID_DMM::CreateDialog() { return new THIDDlg; }

void THID_DMM::AddressChanged() { Meter().SetHandle(Handle()); }

// Registered by name: making one to ask would list the HID devices.
void RegisterHIDMeterDevices() {
  RegisterDeviceClass(QStringLiteral("THID_DMM"), [] { return std::make_unique<THID_DMM>(); });
}
