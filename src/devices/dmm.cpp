// The meter devices keep their protocol object's timers off while they are not
// running: a closed port has nothing to watch.
#include "devices/dmm.h"

#include "core/bauteil.h"
#include "core/sprachen.h"
#include "devices/dmmdlg.h"
#include "devices/meters.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QComboBox>
#include <algorithm>

namespace {

// A model name shown in the list and the protocol type number that SetModel hands to CreateMeter.
struct TModel {
  const char* name;
  int type;
};

// Several models share one protocol type; the table order is the order of the dialog's model list,
// and a name not found here gets type 0.
constexpr TModel MultimeterModels[] = {
    {"M 3610 D", 0},     {"M 3640 D", 0}, {"M 3650 D", 0}, {"M 3830", 0},     {"M 3850", 0},
    {"M 4650 CR", 0},    {"MS 9150", 0},  {"MS 9160", 0},  {"Protek 506", 2}, {"M 3860 M", 1},
    {"M 4660", 1},       {"GDM 703", 3},  {"GDM 705", 3},  {"ME-22", 4},      {"ME-32", 5},
    {"VC 350 (alt)", 6}, {"VC 630", 7},   {"VC 650", 7},   {"VC 670", 7},     {"VC 350 (neu)", 8},
    {"MXD 4660A", 1},    {"M 3850 M", 1}, {"ME-42", 11},   {"VC 635", 13},    {"VC 655", 13},
    {"VC 675", 13},      {"GDM 704", 3},  {"VC 820", 14},  {"VC 840", 14},    {"VC 608", 15},
    {"DMM 750", 19}};

// A name not found here gets type 10, as the Hygrometer 8711 does.
constexpr TModel HygrotecModels[] = {
    {"Hygrometer 8711", 10},   {"Anemometer 8903", 9},    {"Thermometer 8851", 16},
    {"Manometer 82...", 17},   {"Anemometer 89...", 9},   {"Hygrometer 87...", 10},
    {"Schallpegel 89...", 17}, {"pH/mV-Meter 86...", 17}, {"Thermometer 8856", 18}};

// Replaces the list's contents with the table's names, in table order.
template <size_t N> void Fill(QStringList& list, const TModel (&models)[N]) {
  list.clear();
  for (const TModel& model : models)
    list << QLatin1String(model.name);
}

// An exact, case-sensitive comparison in table order; the first match wins, and a name matching
// none gets `otherwise`.
template <size_t N> int TypeOf(const QString& name, const TModel (&models)[N], int otherwise) {
  for (const TModel& model : models)
    if (name == QLatin1String(model.name)) return model.type;
  return otherwise;
}

} // namespace

// ---- group

TDMMInPort::TDMMInPort() {
  Direction = true;
  // A placeholder pin that exists only until a meter is set, when BuildPins clears it.
  AddPin(*this, Tr("DMM-Kanal", "DMM channel"), QStringLiteral("Kx"), 0.0L, 5.0L, true);
}

TDMMInPort::~TDMMInPort() = default;

// Pins 0 to count-1 are the channels, read from the meter's 1-based numbering; pin count is ERR.
// With two channels, pins 0 and 1 read GetValue(1) and GetValue(2), and pin 2 reads 0 while the
// meter is connected or LogicHigh while it is not.
Extended TDMMInPort::GetOutputValue(int i) const {
  const int count = Meter->KanalAnz();
  if (i >= 0 && i < count) return Meter->GetValue(i + 1);
  if (i == count) return Meter->Connected() ? 0.0L : LogicHigh;
  return 0.0L;
}

// Every output is stamped with the clock at the moment it is read, not when the meter measured.
int64_t TDMMInPort::GetTimeStamp(int) const { return Clock().Counter(); }

void TDMMInPort::BuildPins() {
  ClearPins();
  // QStringList::value gives an empty string when the meter has fewer names than channels.
  for (int i = 0; i < Meter->KanalAnz(); ++i)
    AddPin(*this, Meter->LongNames.value(i), Meter->ShortNames.value(i), 0.0L, 5.0L, true);
  AddPin(*this, QStringLiteral("Error"), QStringLiteral("ERR"), 0.0L, 5.0L, true);
  FixLayout();
}

// ---- multimeter

TDMMInterface::TDMMInterface(const QString& groupName) {
  auto group = std::make_unique<TDMMInPort>();
  group->Name = groupName;
  Ports.push_back(std::move(group));
}

TDMMInterface::TDMMInterface() : TDMMInterface(Tr("DMM-Kanäle", "DMM channels")) {
  // The default device is an M 3610 D, using protocol type 0.
  Setup(0, QStringLiteral("M 3610 D"), 36000);
}

TDMMInterface::~TDMMInterface() = default;

void TDMMInterface::Setup(int type, const QString& name, int helpContext) {
  // SetModel must run before AddressChanged, because AddressChanged calls the meter that SetModel
  // creates.
  FillModelList(Models);
  SetModel(type);
  Name = name;
  InputCount = 0;
  RebuildPinList(*this);
  AddressChanged();
  HelpContext = helpContext;
}

int TDMMInterface::ModelType(const QString& model) const { return TypeOf(model, MultimeterModels, 0); }

void TDMMInterface::FillModelList(QStringList& list) const { Fill(list, MultimeterModels); }

void TDMMInterface::SetModel(int type) {
  TDMMInPort& group = InPort();
  // The old meter gives up its port before it is destroyed by the replacement.
  if (group.Meter) group.Meter->SetPort(0);
  group.Meter = CreateMeter(type);
  group.Meter->StopTimers();
  // The type is stored in one byte; the tables' types run up to 19.
  ProtocolType = uint8_t(type);
  group.BuildPins();
  RebuildPinList(*this);
}

void TDMMInterface::AddressChanged() { Meter().SetPort(ComNumber); }

// Each run starts as the first: no reading of the last run shows while the meter is silent.
void TDMMInterface::SimStart() {
  // AddressChanged reopens the meter's port at ComNumber, because SimStop left it at 0.
  Meter().Forget();
  Meter().SetWatchdogEnabled(true);
  AddressChanged();
  TIOInterface::SimStart();
}

void TDMMInterface::SimStop() {
  // After a run the meter holds no port until the next SimStart.
  TSerialInterface::SimStop();
  Meter().StopTimers();
  Meter().SetPort(0);
}

bool TDMMInterface::PortOpen() { return Meter().Port().IsOpen(); }

void TDMMInterface::SaveToStream(TWriter& writer) {
  TSerialInterface::SaveToStream(writer);
  writer.WriteInteger(ProtocolType);
  writer.WriteInteger(ComNumber);
}

// The model name decides the protocol; the stored type number may be stale.
void TDMMInterface::LoadFromStream(TReader& reader) {
  // The base load fills the group with the stored pins; their count is checked against the model
  // once the model is rebuilt from Name.
  TSerialInterface::LoadFromStream(reader);
  const int stored = InPort().PinCount();
  // The stored protocol type is read only to move past it.
  reader.ReadInteger();
  // The error below reports this position, that of the COM number.
  const int64_t at = reader.Stream().Position();
  const int32_t com = reader.ReadInteger();
  SetModel(ModelType(Name));
  if (stored != InPort().PinCount())
    throw EStreamError(QStringLiteral("%1: group \"%2\" holds %3 pins, the model \"%4\" has %5")
                           .arg(QLatin1String(ClassName()), InPort().Name)
                           .arg(stored)
                           .arg(Name.left(60))
                           .arg(InPort().PinCount()),
                       at);
  // The COM port is set only once the pin count matches.
  SetComPort(*this, com);
}

QDialog* TDMMInterface::CreateDialog() { return new TDMMDlg; }

// The combo box index equals the COM number: entry 0 is "None" and entries 1 to 9 are COM1 to
// COM9.
void TDMMInterface::getKonfigData() { static_cast<TDMMDlg&>(*Dialog).ComListe->setCurrentIndex(ComNumber); }

void TDMMInterface::setKonfigData() {
  const auto& form = static_cast<TDMMDlg&>(*Dialog);
  // The device takes the model's text as its Name, which is what LoadFromStream later passes to
  // ModelType.
  const QString model = form.ModellListe->currentText();
  SetModel(ModelType(model));
  Name = model;
  // A COM number beyond the list shows no entry and stays.
  SetComPort(*this, form.ComListe->currentIndex());
  TIOInterface::setKonfigData();
}

int TDMMInterface::ShowModels(const QString& caption) {
  // With no dialog created, the call counts as a cancel and nothing is shown.
  if (!Dialog) return QDialog::Rejected;
  auto& form = static_cast<TDMMDlg&>(*Dialog);
  form.setWindowTitle(caption);
  form.ModellListe->clear();
  form.ModellListe->addItems(Models);
  // A Name missing from the list selects the first model.
  form.ModellListe->setCurrentIndex(std::max(0, int(Models.indexOf(Name))));
  const int result = ShowModal(form);
  // A cancelled dialog reverts the pins, since SetModel may already have replaced them through
  // setKonfigData.
  if (result != QDialog::Accepted) RevertPins();
  return result;
}

int TDMMInterface::ShowDialog() { return ShowModels(QStringLiteral("Multimeter-Interface")); }

// ---- Hygrotec

THygrotecInterface::THygrotecInterface() : TDMMInterface(Tr("Kanäle", "channels")) {
  Setup(10, QStringLiteral("Hygrometer 8711"), 18785);
}

QString THygrotecInterface::BiboName() const { return Tr("Hygrotec\rMessgeräte", "Hygrotec\rmeter"); }

int THygrotecInterface::ShowDialog() { return ShowModels(QStringLiteral("HYGROTEC")); }

// A name missing from the list gets type 10, as the Hygrometer 8711 does.
int THygrotecInterface::ModelType(const QString& model) const { return TypeOf(model, HygrotecModels, 10); }

void THygrotecInterface::FillModelList(QStringList& list) const { Fill(list, HygrotecModels); }

// ---- scale

TSartoriusInterface::TSartoriusInterface() : TDMMInterface(Tr("Sartorius-Waage", "Sartorius scales")) {
  Setup(12, Tr("Sartorius-Waage", "Sartorius scale"), 18765);
}

QString TSartoriusInterface::BiboName() const { return Tr("Sartorius-Waage", "Sartorius-Scales"); }

int TSartoriusInterface::ShowDialog() { return ShowModels(Tr("Sartorius-Waage", "Sartorius scales")); }

// The list holds a single entry; ModelType returns 12 for any name anyway.
void TSartoriusInterface::FillModelList(QStringList& list) const {
  list.clear();
  list << QStringLiteral("Sartorius-Waage");
}

// Registers the multimeter, Hygrotec and Sartorius classes.
void RegisterDmmDevices() {
  RegisterDeviceClass<TDMMInterface>();
  RegisterDeviceClass<THygrotecInterface>();
  RegisterDeviceClass<TSartoriusInterface>();
}
