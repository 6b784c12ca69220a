// USB interfaces with kernel drivers of their own: the CompuLAB USB box and the
// SERAI 8/12 USB, an EZ-USB board whose 8051 firmware is downloaded at every
// start. The device number (1..9, 0 = none) picks the box.
#pragma once

#include "hardware/iointerface.h"
#include "hardware/usb.h"

#include <array>
#include <optional>

// The CompuLAB box's driver: one exchange per step and the multiplexer request.
class TCompulabDriver {
public:
  virtual ~TCompulabDriver() = default;
  // Sends the output byte; false when no reply came.
  virtual bool Exchange(uint8_t outputs, std::array<uint8_t, 8>& reply) = 0;
  virtual void SetMultiplexer(uint8_t setting) = 0;
};
// Opens box `number` (1..9); nullptr when there is no driver for it.
using TCompulabOpener = std::function<std::unique_ptr<TCompulabDriver>(int number)>;
// The opener every CompuLAB USB device uses; an empty one restores the default.
// The box's driver has no Linux counterpart: by default nothing opens.
void SetCompulabOpener(TCompulabOpener opener);

class TCompulab_USB final : public TIOInterface {
public:
  static constexpr uint8_t MuxAnalogue = 0x80, MuxLow = 0x00, MuxHigh = 0x40;

  TCompulab_USB();
  const char* ClassName() const override { return "TCompulab_USB"; }
  QString Praefix() const override { return QStringLiteral("CLAB"); }
  QString BiboName() const override { return QStringLiteral("CompuLAB USB"); }
  QString Beschriftung() const override { return QStringLiteral("CompuLAB USB"); }
  void MachEsJetzt() override;
  void SimStart() override;
  void SimStop() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  void WriteIni(TIniFile& ini, const QString& section) override;
  void ReadIni(const TIniFile& ini, const QString& section) override;
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;

  bool AD0to3 = false, AD4to7 = false;
  uint8_t Mux = MuxAnalogue;

private:
  void Request(uint8_t setting);
  std::unique_ptr<TCompulabDriver> handle_;
};

// The firmware's lines assembled into an image of 401 bytes; the highest
// address written, or why the lines are refused (nothing lands outside the image).
struct TFirmwareImage {
  std::array<uint8_t, 401> Bytes{};
  int Highest = -1;
};
std::optional<QString> AssembleFirmware(const QStringList& lines, TFirmwareImage& image);

class TSerai812_USB final : public TIOInterface {
public:
  // The EZ-USB's CPU control register: 1 holds the 8051 in reset.
  static constexpr uint16_t CpuControl = 0x7F92;

  TSerai812_USB();
  const char* ClassName() const override { return "TSerai812_USB"; }
  QString Praefix() const override { return QStringLiteral("SER"); }
  QString BiboName() const override { return QStringLiteral("SERAI 8/12 USB"); }
  QString Beschriftung() const override { return QStringLiteral("SERAI 8/12 USB"); }
  void MachEsJetzt() override;
  void SimStart() override;
  void SimStop() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  void WriteIni(TIniFile& ini, const QString& section) override;
  void ReadIni(const TIniFile& ini, const QString& section) override;
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;
  // Port C as outputs of the board (component inputs) or as its inputs; the firmware follows.
  void SetPortCOutput(bool output);

  bool PortCOutput = false;
  QStringList Firmware;

private:
  void WriteByte(uint16_t address, uint8_t value);
  bool ReadBlock(uint16_t address, int count);
  void Download();
  std::unique_ptr<TUsbDevice> handle_;
  std::array<uint8_t, 41> reply_{};
  int lastPortC_ = -1;
  int64_t lastTick_ = -1;
};

void RegisterUsbDriverDevices();
