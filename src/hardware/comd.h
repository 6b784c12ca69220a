// The handshake lines of a COM port as digital I/O: DTR, RTS and TXD (through
// the break state) out, CTS, DSR, RI and DCD in. The device opens its own handle
// to the port through a small interface, so tests put a fake line behind it.
#pragma once

#include "hardware/iointerface.h"

#include <memory>

// Modem status bits as the lines report them.
constexpr uint32_t msCts = 0x10, msDsr = 0x20, msRing = 0x40, msDcd = 0x80;

class TModemLines {
public:
  virtual ~TModemLines() = default;
  virtual void SetLines(bool dtr, bool rts, bool brk) = 0;
  virtual uint32_t Status() = 0;
};

// Opens the lines of a COM number; nullptr when the port can't be opened.
using TModemLinesOpener = std::function<std::unique_ptr<TModemLines>(int comNumber)>;
std::unique_ptr<TModemLines> OpenModemLines(int comNumber);
void SetModemLinesOpener(TModemLinesOpener opener); // an empty opener restores the serial ports

class TCOM_DOutPort final : public TIOPort {
public:
  TCOM_DOutPort();
  void MachEsJetzt() override;
  TModemLines* Lines = nullptr;
};

class TCOM_DInPort final : public TIOPort {
public:
  TCOM_DInPort();
  void MachEsJetzt() override;
  TModemLines* Lines = nullptr;
};

class TCOM_D final : public TIOInterface {
public:
  TCOM_D();
  const char* ClassName() const override { return "TCOM_D"; }
  QString Praefix() const override { return QStringLiteral("COMD"); }
  QString BiboName() const override;
  QString Beschriftung() const override { return QStringLiteral("COM"); }
  void SimStart() override;
  void SimStop() override;
  void MachEsJetzt() override;
  void ResetValues() override;
  void LoadFromStream(TReader& reader) override;
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;
  void WriteIni(TIniFile& ini, const QString& section) override;
  void ReadIni(const TIniFile& ini, const QString& section) override;

private:
  void HandLines(TModemLines* lines);
  std::unique_ptr<TModemLines> lines_;
};

void RegisterComdDevices();
