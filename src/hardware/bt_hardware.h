// The one circuit component for every device: it sizes its pins from the device,
// moves values between its pins and the device each step and streams the device
// inside its own record. The registry maps hardware type names to device classes.
#pragma once

#include "core/frontlink.h"
#include "core/grundbt.h"
#include "hardware/iointerface.h"

class TBTHardware final : public TGrundBT, public TDeviceOwner {
public:
  // A component with a device of the type; the bare "TBTHardware" has none until a stream gives it one.
  explicit TBTHardware(const QString& typeName = QStringLiteral("TBTHardware"));
  ~TBTHardware() override;

  const char* ClassName() const override { return "TBTHardware"; }
  void Paint(TCanvas& canvas) override;
  void EditProperties() override;
  QString GetInfoText() const override;
  void Calculate() override;
  void Reset() override;
  void SetInputNames() override;
  void SetOutputNames() override;
  void SimStop() override;
  void DrawPinLine(TCanvas& canvas, const TPinRec& pin, bool isInput, bool red) override;
  void ListPinLineColours(bool red) const override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

  void SetStepCallback(std::function<void()> step) override;
  void RefreshDevices() override;

  // Takes the device and sizes the component after it.
  void SetDevice(std::unique_ptr<TIOInterface> device);
  TIOInterface* Device() const { return device_.get(); }

  QString Beschriftung; // at most 40 characters, drawn on the body

private:
  void TakeDeviceTexts();
  void SizePins();
  void StepRegisters();
  void PreparePinLines();

  std::unique_ptr<TIOInterface> device_;
  struct TPinLine {
    TPin* pin;
    uint32_t bit; // the line's bit in the register bytes side by side
    bool inverted;
  };
  std::vector<TPinLine> pinLines_; // flat order; empty: the device steps pin by pin
  TRegisterBits* registerBits_ = nullptr;
};

// The device class name of a hardware type name (compared without regard to
// case), "TIOInterface" for "TBTHardware"; empty when the name is no hardware type.
QString HardwareClassByName(const QString& typeName);
// A hardware component for a type name, or nullptr when the name is no hardware
// type; a type whose device this build lacks is refused with an error.
std::unique_ptr<TBTHardware> CreateHardware(const QString& typeName);

// The device classes of this library and TBTHardware in the class registry.
void RegisterHardwareClasses();
