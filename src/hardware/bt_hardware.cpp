// The hardware component and the table of hardware type names.
#include "hardware/bt_hardware.h"

#include "core/globals.h"
#include "core/registry.h"
#include "hardware/comd.h"
#include "hardware/comdevices.h"
#include "hardware/joystick.h"
#include "hardware/lptinterface.h"
#include "hardware/portregisters.h"
#include "platform/stream.h"

#include <QDialog>
#include <cstring>

namespace {

// Type names under which components are created and older files stored them,
// in the order they are compared, with the device class of each.
constexpr const char* TypeTable[][2] = {
    {"TBTRelaiskarte", "TRelaiskarte"},
    {"TBTRelaisSeriell", "TSerRelais"},
    {"TBTHardware", "TIOInterface"},
    {"TBTUSBDMM", "THID_DMM"},
    {"TBTCompuLab", "TCompuLab"},
    {"TBTSIOS", "TSios"},
    {"TBTPIO32", "TPIO32"},
    {"TBTELV_Analyzer", "TELVAnalyser"},
    {"TBTLPT", "TLPTInterface"},
    {"TBTChip8255", "T8255Interface"},
    {"TBTCSI7001", "TCSI7001"},
    {"TBTCSI7002", "TCSI7002"},
    {"TBTELVInterface", "TELVInterface"},
    {"TBTCOMD", "TCOM_D"},
    {"TBTMemPIO", "TBMCMEMPIO"},
    {"TBTAD12", "TAD12LC"},
    {"TBTHygroTec", "THygrotecInterface"},
    {"TBTOpto_3", "TOpto3"},
    {"TBTDAC4", "TDAC4"},
    {"TBTADGVT", "TADGVT"},
    {"TBTPCI_Analog", "TPCIAnalogkarte"},
    {"TBTPCI_Digital", "TPCIDigitalkarte"},
    {"TBTPort_W", "TwPort"},
    {"TBTPort_R", "TrPort"},
    {"TBTPort16_R", "TrPort16"},
    {"TBTPort16_W", "TwPort16"},
    {"TBTSartorius", "TSartoriusInterface"},
    {"TBTConrad8", "T8KanalInterface"},
    {"TBTConrad8_API", "T8KanalInterface_API"},
    {"TBTCOM_SendByte", "TComByteSenden"},
    {"TBTCOM_SendText", "TComBytefolgeSenden"},
    {"TBTCOM_SendValue", "TComZahlSenden"},
    {"TBTCOM_ReceiveByte", "TComByteEmpfangen"},
    {"TBTCOM_ReceiveValue", "TComZahlEmpfangen"},
    {"TBTSERAI18", "TSerai18"},
    {"TBTSERAI18API", "TSerai18_API"},
    {"TBTSERAI610", "TSerai610"},
    {"TBTSERAI610API", "TSerai610_API"},
    {"TBTSERAI812", "TSerai812"},
    {"TBTSERAI812API", "TSerai812_API"},
    {"TBTVModul", "TVModul"},
    {"TBTM232", "TM232"},
    {"TBTADS12", "TADS12"},
    {"TBTADS12_API", "TADS12_API"},
    {"TBTADA8", "TADA8"},
    {"TBTADA16_2", "TADA162"},
    {"TBTCounter1", "TCounter1"},
    {"TBTVModulAD", "TVModulAD"},
    {"TBTDAC416", "TDAC416"},
    {"TBTWetter", "TWettersensor"},
    {"TBTVModulUSB", "TVModulUSB"},
    {"TBTxcomUSB", "TxcomUSB"},
    {"TBTVModulADUSB", "TVModulADUSB"},
    {"TBTP500", "TP500"},
    {"TBTHT_Feuchte", "THT_Feuchte"},
    {"TBTHT_Temp16", "THT_Temp16"},
    {"TBTUSB_Counter", "TMini_Counter"},
    {"TBT_USB_DAC", "TMini_DAC"},
    {"TBT_USB_IO", "TMini_IO"},
    {"TBT_USB_Proto", "TMini_Proto"},
    {"TBT_USB_AD", "TMini_AD"},
    {"TBTJoystick", "TJoystick"},
    {"TBTDMM", "TDMMInterface"},
    {"TBTWatchdogRelaiskarte", "TWatchdogRel"},
    {"TBT_USB_Opto4_In", "TOpto4In"},
    {"TBT_USB_Opto4_Out", "TOpto4Out"},
    {"TBTBMC_PC20", "TBMC_PC20"},
    {"TBTSerai812USB", "TSerai812_USB"},
    {"TBTCompuLabUSB", "TCompulab_USB"},
    {"TBTMotech300", "TMotech_LPS305"},
    {"TBTVoltcraft_MXG9810A", "TVoltcraft_MXG9810A"},
    {"TBTVoltcraft_DIGI_35_CPU", "TVoltcraft_Digi35CPU"},
    {"TBTLabJack_U12", "TLabJack_U12"},
    {"TBTIntelligent", "TFT_Intelligent"},
    {"TBTIntelligentExtension", "TFT_IntelligentExtension"},
};

QString Hex4(uint16_t value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }

} // namespace

QString HardwareClassByName(const QString& typeName) {
  for (const auto& row : TypeTable)
    if (typeName.compare(QLatin1String(row[0]), Qt::CaseInsensitive) == 0) return QLatin1String(row[1]);
  return {};
}

std::unique_ptr<TBTHardware> CreateHardware(const QString& typeName) {
  if (HardwareClassByName(typeName).isEmpty()) return nullptr;
  return std::make_unique<TBTHardware>(typeName);
}

TBTHardware::TBTHardware(const QString& typeName) {
  GradientLeft = RGB(144, 144, 144);
  GradientRight = RGB(208, 208, 208);
  // The component text is all it draws beyond the standard symbol, and it stays put in a run.
  RecolourLevels = true;
  HasDialog = true;
  HasDevice = true;
  HelpContext = 35500;
  DesignatorPrefix = QStringLiteral("HW");
  PaletteCaption = QStringLiteral("Hardware");
  const QString className = HardwareClassByName(typeName);
  if (className.isEmpty() || className == QLatin1String("TIOInterface")) return;
  auto device = CreateDevice(className);
  if (!device)
    throw EStreamError(
        QStringLiteral("\"%1\" is not available in this version of the program").arg(typeName));
  SetDevice(std::move(device));
}

TBTHardware::~TBTHardware() = default;

void TBTHardware::SetDevice(std::unique_ptr<TIOInterface> device) {
  device_ = std::move(device);
  TakeDeviceTexts();
  SizePins();
}

void TBTHardware::TakeDeviceTexts() {
  DesignatorPrefix = device_->Praefix().left(10);
  Beschriftung = device_->Beschriftung().left(40);
  PaletteCaption = device_->BiboName();
  HelpContext = device_->HelpContext;
}

void TBTHardware::SizePins() {
  const int outputs = ::OutputCount(*device_);
  SetInputCount(device_->InputCount + device_->ExtraInputs());
  SetOutputCount(outputs);
  SetInputNames();
  SetOutputNames();
  HelpContext = device_->HelpContext;
  PreparePinLines();
}

void TBTHardware::Paint(TCanvas& canvas) {
  TGrundBT::Paint(canvas);
  if (!Beschriftung.isEmpty()) PaintCaption(canvas, Beschriftung, GradientBodies ? clWhite : clBlack);
}

void TBTHardware::DrawPinLine(TCanvas& canvas, const TPinRec& pin, bool isInput, bool red) {
  if (ShowLevels) TGrundBT::DrawPinLine(canvas, pin, isInput, red);
  DrawPinState(canvas, pin, isInput, red);
}

void TBTHardware::ListPinLineColours(bool red) const {
  if (ShowLevels) TGrundBT::ListPinLineColours(red);
  ListPinStateColours(red);
}

void TBTHardware::EditProperties() {
  if (!device_) return;
  std::unique_ptr<QDialog> form(device_->CreateDialog());
  if (!form) return;
  device_->Dialog = form.get();
  device_->getKonfigData();
  if (device_->ShowDialog() == QDialog::Accepted) {
    device_->setKonfigData();
    // Pin counts that stay keep the user's inversion flags.
    SizePins();
  }
  device_->Dialog = nullptr;
}

QString TBTHardware::GetInfoText() const {
  const uint16_t address = device_ ? device_->Address : 0;
  return TGrundBT::GetInfoText() + QStringLiteral("\rPort ") + Hex4(address) + QStringLiteral("h ( ") +
         QString::number(address) + QStringLiteral(" )");
}

void TBTHardware::Calculate() {
  if (!device_) return;
  const TStepStamp stamp;
  if (!pinLines_.empty()) {
    StepRegisters();
    return;
  }
  for (int i = 0; i < InputCount; ++i)
    device_->SetValue(i, GetInputLevel(i));
  device_->MachEsJetzt();
  const int n = OutputCount;
  for (int j = 0; j < n; ++j)
    SetOutputValue(j, device_->GetOutputValue(n - 1 - j));
}

// A device that is nothing but register bits steps in one pass over its pins
// and their lines: each input level goes into its pin and its bit into the
// register bytes, the registers move once, and the bits read go to the output
// pins and cells. Levels are copied as bits (the x87 unit stores ten-byte
// values slowly) and no branch depends on a level.
void TBTHardware::StepRegisters() {
  const int64_t stamp = StoreStamp();
  const TPinLine* line = pinLines_.data();
  Extended* const* cells = InputCells.data();
  const uint8_t* inverted = InputInverted.data();
  uint32_t gathered = 0; // the register bytes side by side: a byte array would chain each pin to the last
  for (int i = 0; i < InputCount; ++i, ++line) {
    const Extended* cell = cells[i];
    const TLevelBits level = cell && !inverted[i] ? TLevelBits::Of(*cell) : TLevelBits::Of(GetInputLevel(i));
    TPin& pin = *line->pin;
    level.StoreIn(pin.Value);
    pin.TimeStamp = stamp;
    gathered |= line->bit & -uint32_t(level.Above() != line->inverted);
  }
  TRegisterBytes registers;
  for (size_t r = 0; r < registers.size(); ++r)
    registers[r] = uint8_t(gathered >> (8 * r));
  const bool read = registerBits_->Transfer(registers);
  gathered = 0;
  for (size_t r = 0; r < registers.size(); ++r)
    gathered |= uint32_t(registers[r]) << (8 * r);
  // The component's outputs run opposite to the device's.
  for (int j = OutputCount - 1; j >= 0; --j, ++line) {
    TPin& pin = *line->pin;
    if (read) {
      TLevelBits::Logic(((gathered & line->bit) != 0) != line->inverted).StoreIn(pin.Value);
      pin.TimeStamp = stamp;
    }
    TPinRec& out = Outputs[j];
    if (!OutputInverted[j] && out.NetOutputs.size() < 2) [[likely]]
      std::memcpy(out.Cell, &pin.Value, 10);
    else
      SetOutputValue(j, pin.Value);
  }
}

// The group pin behind each flat pin with its line, for a device that is
// register bits and whose pins match the component's. Taken whenever the pins
// are laid out (SizePins): the group pins stay until the device or its record changes.
void TBTHardware::PreparePinLines() {
  pinLines_.clear();
  registerBits_ = device_->RegisterBits();
  if (!registerBits_) return;
  const std::span<const TRegisterLine> lines = registerBits_->Lines();
  const size_t count = size_t(InputCount + OutputCount);
  if (device_->InputCount != InputCount || lines.size() != count || device_->Pins.size() != count) return;
  for (size_t k = 0; k < count; ++k) {
    const TPin& flat = *device_->Pins[k];
    const TRegisterLine& line = lines[k];
    const bool inRange = flat.PortIndex >= 0 && size_t(flat.PortIndex) < device_->Ports.size() &&
                         flat.PinIndex >= 0 &&
                         size_t(flat.PinIndex) < device_->Ports[size_t(flat.PortIndex)]->Pins.size() &&
                         line.reg < TRegisterBytes().size();
    if (!inRange) {
      pinLines_.clear();
      return;
    }
    pinLines_.push_back({device_->Ports[size_t(flat.PortIndex)]->Pins[size_t(flat.PinIndex)].get(),
                         uint32_t(line.mask) << (8 * line.reg), line.inverted});
  }
}

void TBTHardware::Reset() {
  if (device_) device_->SimStart();
}

void TBTHardware::SimStop() {
  if (device_) device_->SimStop();
}

void TBTHardware::SetInputNames() {
  if (!device_) return;
  for (int i = 0; i < InputCount; ++i)
    Inputs[i].Name = device_->GetInputShortName(i).left(10);
}

void TBTHardware::SetOutputNames() {
  if (!device_) return;
  const int n = OutputCount;
  for (int j = 0; j < n; ++j)
    Outputs[j].Name = device_->GetOutputShortName(n - 1 - j).left(10);
}

void TBTHardware::SaveToStream(TWriter& writer) {
  TGrundBT::SaveToStream(writer);
  if (device_) {
    writer.WriteString(QLatin1String(device_->ClassName()));
    device_->SaveToStream(writer);
  } else {
    TIOInterface none;
    writer.WriteString(QLatin1String(none.ClassName()));
    none.SaveToStream(writer);
  }
}

void TBTHardware::LoadFromStream(TReader& reader, int fileVersion) {
  TGrundBT::LoadFromStream(reader, fileVersion);
  const std::vector<uint8_t> inputInverted = InputInverted, outputInverted = OutputInverted;
  const int64_t at = reader.Stream().Position();
  pinLines_.clear(); // the device's pins are read anew
  if (!device_) {
    const QString className = reader.ReadString();
    auto device = CreateDevice(className);
    if (!device)
      throw EStreamError(QStringLiteral("Unknown device class \"%1\"").arg(className.left(60)), at);
    device_ = std::move(device);
    TakeDeviceTexts();
  }
  device_->LoadFromStream(reader);
  if (const QString mismatch = device_->LayoutMismatch(); !mismatch.isEmpty())
    throw EStreamError(mismatch, at);
  SizePins();
  // The stored inversion flags belong to the stored pins; they stay when the device kept its pin counts.
  if (InputInverted.size() == inputInverted.size()) InputInverted = inputInverted;
  if (OutputInverted.size() == outputInverted.size()) OutputInverted = outputInverted;
}

void TBTHardware::SetStepCallback(std::function<void()> step) {
  if (!device_) return;
  for (const auto& port : device_->Ports)
    port->OnWait = step;
}

void TBTHardware::RefreshDevices() {
  if (device_) device_->RefreshDevices();
}

void RegisterHardwareClasses() {
  RegisterClass(QStringLiteral("TBTHardware"), [] { return std::make_unique<TBTHardware>(); });
  RegisterDeviceClass<TIOInterface>();
  RegisterComDevices();
  RegisterLptDevices();
  RegisterPortRegisterDevices();
  RegisterComdDevices();
  RegisterJoystickDevices();
}
