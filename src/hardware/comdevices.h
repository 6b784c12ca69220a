// Serial send and receive: a byte, one of 256 byte sequences or a formatted
// number goes out on each falling edge of "|SND"; a byte or a number ended by a
// sync sequence comes in after each falling edge of "|CK".
#pragma once

#include "hardware/bytesequence.h"
#include "hardware/serialinterface.h"

// The order matters: Receives compares against ReceiveByte, KindTexts is indexed by the value,
// streams store it as an integer, and the dialog shows its buttons by 0 to 4.
enum class TComKind { SendByte, SendSequence, SendValue, ReceiveByte, ReceiveValue };

// The common base of the five ports; it frames the serial port data with a reserved integer and
// the kind's extras.
class TComPort : public TSerialPort {
public:
  // Hooks for per-kind stream data; the default reads and writes nothing.
  virtual void SaveExtra(TWriter&) {}
  virtual void LoadExtra(TReader&) {}
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;

protected:
  // Writes only when a comm object exists and count is above zero.
  void Send(const uint8_t* bytes, int count);
};

class TComByteOutPort final : public TComPort {
public:
  TComByteOutPort();
  void MachEsJetzt() override;
};

class TComBytefolgeOutPort final : public TComPort {
public:
  TComBytefolgeOutPort();
  void MachEsJetzt() override;
  void SaveExtra(TWriter& writer) override;
  void LoadExtra(TReader& reader) override;
  QStringList Sequences; // 257 texts: the column header, then selector values 0..255
};

class TComZahlOutPort final : public TComPort {
public:
  TComZahlOutPort();
  void MachEsJetzt() override;
  void SaveExtra(TWriter& writer) override;
  void LoadExtra(TReader& reader) override;
  uint8_t Flags = 1; // bit 0 fixed, 1 no leading zeros, 2 floating, 3 scientific
  // LoadExtra clamps these to 2..12, 1..12 and 0..12, the dialog's spin ranges.
  int32_t FloatDigits = 5, IntegerDigits = 5, Decimals = 3;
};

class TComByteInPort final : public TComPort {
public:
  TComByteInPort();
  void MachEsJetzt() override;
  void SimStart() override;
  void ArmReceive() override;
  // True from a falling "|CK" edge until one byte has been read.
  bool Armed = false;
};

class TComZahlInPort final : public TComPort {
public:
  TComZahlInPort();
  void MachEsJetzt() override;
  void SimStart() override;
  void ArmReceive() override;
  void SaveExtra(TWriter& writer) override;
  void LoadExtra(TReader& reader) override;
  void SetSyncString(const QString& text);
  QString SyncString() const { return syncText_; }
  // True from a falling "|CK" edge until the sync bytes end a number.
  bool Armed = false;

private:
  QString syncText_;
  // The parsed sync bytes; only the first syncCount_ are compared, and a count of 0 never ends a
  // number.
  uint8_t sync_[MaxByteSequence + 1] = {};
  int syncCount_ = 0;
  // 255 received characters plus a terminator.
  char window_[256] = {};
  // The index of the next write, 0 to 254.
  int position_ = 0;
};

class TComInterface : public TSerialInterface {
public:
  explicit TComInterface(TComKind kind);
  const char* ClassName() const override { return "TComInterface"; }
  QString Praefix() const override;
  QString BiboName() const override;
  QString Beschriftung() const override;

  void SetKind(TComKind kind);
  TComKind Kind() const { return kind_; }
  // Relies on the receive kinds being last in TComKind.
  bool Receives() const { return kind_ >= TComKind::ReceiveByte; }
  void SetPrefix(const QString& text);
  void SetSuffix(const QString& text);
  QString Prefix() const { return prefixText_; }
  QString Suffix() const { return suffixText_; }

  // Receive kinds get one extra input, "|CK".
  int ExtraInputs() const override { return Receives() ? 1 : 0; }
  void SimStart() override;
  void SetValue(int i, Extended value) override;
  QString GetInputShortName(int i) const override;
  void MachEsJetzt() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  QDialog* CreateDialog() override;
  int ShowDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;

private:
  // The constructor overwrites this with its SetKind call.
  TComKind kind_ = TComKind::ReceiveByte;
  bool level_ = false; // stored level of "|SND" or "|CK"
  QString prefixText_, suffixText_;
  // The parsed prefix and suffix bytes, written around each send.
  uint8_t prefix_[MaxByteSequence + 1] = {}, suffix_[MaxByteSequence + 1] = {};
  int prefixCount_ = 0, suffixCount_ = 0;
};

// Builds one concrete device class per kind, whose ClassName is the class's own name.
#define KESTRA_COM_CLASS(Name, Kind)                                                                         \
  class Name final : public TComInterface {                                                                  \
  public:                                                                                                    \
    Name() : TComInterface(Kind) {}                                                                          \
    const char* ClassName() const override { return #Name; }                                                 \
  };
KESTRA_COM_CLASS(TComByteSenden, TComKind::SendByte)
KESTRA_COM_CLASS(TComBytefolgeSenden, TComKind::SendSequence)
KESTRA_COM_CLASS(TComZahlSenden, TComKind::SendValue)
KESTRA_COM_CLASS(TComByteEmpfangen, TComKind::ReceiveByte)
KESTRA_COM_CLASS(TComZahlEmpfangen, TComKind::ReceiveValue)
#undef KESTRA_COM_CLASS

void RegisterComDevices();
