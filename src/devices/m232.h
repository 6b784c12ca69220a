// The ELV M232 module on a COM port: eight digital lines, each an input or an
// output as the user chooses, and six 10-bit analogue inputs, served in turn
// through an ASCII exchange whose replies end with 0x06.
#pragma once

#include "devices/retriedrequest.h"
#include "hardware/devicedlg.h"
#include "hardware/serialinterface.h"

#include <QByteArray>
#include <functional>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// What a reply byte did: nothing yet, or closed a whole or a broken reply.
enum class TM232Reply { Open, Whole, Broken };

// One exchange of the module: a request, then its reply byte by byte up to the
// closing 0x06. A reply that never comes is asked for again once it is overdue.
class TM232Port : public TSerialPort {
public:
  static constexpr int MaxReply = 10;

  // One step of the exchange; the module's phases share one re-request.
  void Step(TRetriedRequest& exchange);
  bool Pending() const { return pending_; }
  void Clear();
  // One byte of the reply. The 0x06 ends the exchange whatever came before it;
  // only a whole reply sets pins.
  TM232Reply Take(uint8_t byte);

  bool IsInput[8] = {true, true, true, true, true, true, true, true}; // copied at start

protected:
  virtual QByteArray Request() const = 0;
  virtual int ReplyBytes() const = 0;
  // Takes the reply that came before the 0x06 (cut to MaxReply); false when it is not whole.
  virtual bool Apply(const QByteArray& reply) = 0;
  void Send();

  QByteArray ReplyBuffer;

private:
  bool pending_ = false;
};

class TM232DOutPort final : public TM232Port {
public:
  TM232DOutPort();
  // The port byte: output lines from their pins, input lines 1.
  uint8_t Byte() const;

protected:
  QByteArray Request() const override;
  int ReplyBytes() const override { return 1; }
  bool Apply(const QByteArray& reply) override { return reply.isEmpty(); }
};

class TM232DInPort final : public TM232Port {
public:
  TM232DInPort();

protected:
  QByteArray Request() const override;
  int ReplyBytes() const override { return 3; }
  bool Apply(const QByteArray& reply) override;
};

class TM232AInPort final : public TM232Port {
public:
  TM232AInPort();
  void SimStart() override;

  int Channel = 0;

protected:
  QByteArray Request() const override;
  int ReplyBytes() const override { return 4; }
  bool Apply(const QByteArray& reply) override;
};

class TM232 final : public TSerialInterface {
public:
  TM232();
  const char* ClassName() const override { return "TM232"; }
  QString Praefix() const override { return QStringLiteral("M232-"); }
  QString BiboName() const override { return QStringLiteral("ELV - M232"); }
  QString Beschriftung() const override { return QStringLiteral("ELV - M232"); }

  // Moves a digital line into the group of its new direction.
  void BuildPins(int line, bool makeInput);
  void ConfigurePort() override;
  void SimStart() override;
  void ResetValues() override;
  void MachEsJetzt() override;
  QDialog* CreateDialog() override;
  int ShowDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;

  bool IsInput[8] = {true, true, true, true, true, true, true, true};
  int Phase = 0; // whose exchange is under way: outputs, inputs, analogue inputs

private:
  TM232Port& Exchange(int phase) const { return static_cast<TM232Port&>(*Ports[phase]); }
  bool savedIsInput_[8] = {};
  TRetriedRequest exchange_;
};

class TM232Dlg final : public TDeviceDlg {
public:
  explicit TM232Dlg(QWidget* parent = nullptr);
  // The radio button of tag 1..16: odd ones make line (tag-1)/2 an input, even ones an output.
  QRadioButton* Radio(int tag) const { return radios_[tag - 1]; }

  QGroupBox* FeldTitel;
  QComboBox* ComListe;
  QPushButton* OptionsBtn;
  std::function<void(int line, bool makeInput)> OnDirection;
  std::function<bool(int line)> LineIsInput;

private:
  QRadioButton* radios_[16] = {};
};

void RegisterM232Devices();
