// BMC measurement devices reached through the vendor's controls: the USB
// module meM-PIO, the card PC16/PC20 and the module meM-ADfo. Without its
// control a device keeps its pins, does no I/O and its dialog says why.
#pragma once

#include "devices/bmccontrols.h"
#include "devices/chip8255.h"
#include "hardware/devicedlg.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The USB modules meM-PIO and meM-ADfo: the control knows the module by its
// identifier and is refreshed from the step at most every 51 ms. Without the
// control the pins keep their values and nothing is called.
template <class TControl, class TBase> class TBmcModule : public TBase {
public:
  ~TBmcModule() override;
  void SimStart() override;
  void MachEsJetzt() override;

  bool HasControl() const { return control_ != nullptr; }

protected:
  // Takes the control, if there is one, with error boxes off and no module chosen yet.
  explicit TBmcModule(std::unique_ptr<TControl> control);

  std::unique_ptr<TControl> control_;

private:
  int64_t lastRefresh_ = 0;
};

// A meM-PIO port: input or output, named after its direction.
class TMEMPIOPort : public TSwitchablePort {
public:
  void SetAsInput() override;
  void SetAsOutput() override;
  void SimStart() override;

  TMemPioControl* Control = nullptr;

protected:
  // `number` is the control's port (1 A, 2 B, 3 C low, 4 C high); pins first..first + count - 1.
  TMEMPIOPort(char letter, int number, int first, int count);
  void SetDirection(bool input);
  // Writes `value` to the control's port `port` when it differs from the last one written.
  void WriteChanged(int16_t port, int32_t value);

  int LastValue = 0xFFFF; // none written

private:
  int number_;
};

class TMEMPIOPortA final : public TMEMPIOPort {
public:
  TMEMPIOPortA();
  void MachEsJetzt() override;
};

class TMEMPIOPortB final : public TMEMPIOPort {
public:
  TMEMPIOPortB();
  void MachEsJetzt() override;
};

class TMEMPIOPortCL final : public TMEMPIOPort {
public:
  TMEMPIOPortCL();
  void MachEsJetzt() override;
  // The output nibble that port C high writes with its own.
  int32_t Nibble = 0;
};

class TMEMPIOPortCH final : public TMEMPIOPort {
public:
  explicit TMEMPIOPortCH(const TMEMPIOPortCL& low);
  void MachEsJetzt() override;

private:
  const TMEMPIOPortCL& low_;
};

class TBMCMEMPIO final : public TBmcModule<TMemPioControl, T8255Device> {
public:
  TBMCMEMPIO();
  const char* ClassName() const override { return "TBMCMEMPIO"; }
  QString Praefix() const override { return QStringLiteral("meM-PIO-"); }
  QString BiboName() const override { return QStringLiteral("BMC\rmeM-PIO"); }
  QString Beschriftung() const override { return QStringLiteral("BMC meM-PIO"); }
  void AddressChanged() override;
  int ShowDialog() override;
};

class TBMC_PC20 final : public TIOInterface {
public:
  // Group indices in list order.
  enum { AIn, AOut, Digital1, Digital9, Digital17, Digital25 };

  TBMC_PC20();
  ~TBMC_PC20() override;
  const char* ClassName() const override { return "TBMC_PC20"; }
  QString Praefix() const override { return QStringLiteral("PC20-"); }
  QString BiboName() const override { return QStringLiteral("BMC\rPC16/PC20"); }
  QString Beschriftung() const override { return QStringLiteral("BMC-PC16/PC20"); }
  void SimStart() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  QDialog* CreateDialog() override;
  int ShowDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;

  int32_t AnalogRange = 0; // 0..3 = 10 V, 5 V, 2 V, 1 V

private:
  std::unique_ptr<TPC20Control> control_;
};

class TBMCMEMADFO final : public TBmcModule<TMemAdfoControl, TIOInterface> {
public:
  enum { Relays, Opto, AIn, AOut };

  TBMCMEMADFO();
  const char* ClassName() const override { return "TBMCMEMADFO"; }
  QString Praefix() const override { return QStringLiteral("meM-ADfo-"); }
  QString BiboName() const override { return QStringLiteral("BMC\rmeM-ADfo"); }
  QString Beschriftung() const override { return QStringLiteral("BMC meM-ADfo"); }
  void LoadFromStream(TReader& reader) override;
  QDialog* CreateDialog() override;
  int ShowDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;
};

// The PC16/PC20 settings: card number, analogue range, the direction of each
// group of eight digital lines, and the pin editor on request.
class TDlg_PC20 final : public TDeviceDlg {
public:
  explicit TDlg_PC20(QWidget* parent = nullptr);

  QGroupBox *GroupBox1, *GroupBox2, *GroupBox3;
  QLineEdit* PortEdit;
  QComboBox* cb_ADSpannung;
  QComboBox *cb_EA0, *cb_EA1, *cb_EA2, *cb_EA3;
  QPushButton *OptionsBtn, *OKBtn, *Button2;
};

void RegisterBmcDevices();
