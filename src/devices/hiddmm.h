// The multimeter on USB as a human-interface device: a protocol object polls it
// with a request report every 200 ms and decodes the display frames it answers.
#pragma once

#include "devices/multimeter.h"
#include "hardware/hidinterface.h"

// Channels of a meter reached through a HID handle. The poll runs on a
// multimedia timer, so a report that is slow to come never holds the user
// interface; the handle changes only while the poll is stopped.
class THIDMultimeter : public TMultimeter {
public:
  static constexpr int ReportSize = 9; // report number and eight data bytes
  static constexpr int ReportWaitMs = 100;

  THIDMultimeter();
  ~THIDMultimeter() override;

  void SetHandle(THidDevice* device) { handle_ = device; }
  THidDevice* Handle() const { return handle_; }
  // A run begins: values 0.0, not connected, a first request, and polling whose
  // first tick drops what the meter queued since that request.
  void Start();
  // Stops polling, waiting for a tick in progress.
  void StopPolling();
  bool Polling() const { return pollTimer_.Enabled(); }
  void TimerTick();

  virtual void Parse() = 0;
  virtual void Request() = 0;
  virtual void ReadData() = 0;

  // Collected report bytes; only the poll touches them while it runs.
  const QByteArray& Buffer() const { return buffer_; }

protected:
  // The channels by the names the meter shows in either language.
  void SetKanalAnzUntranslated(int n);
  // Drops the reports waiting in the input queue.
  void FlushQueue();

  QByteArray buffer_;

private:
  std::atomic<THidDevice*> handle_{nullptr};
  std::atomic<bool> flushPending_{false};
  TMMTimer pollTimer_;
};

// The Metex M-3890D: a frame is two reports, the second ending in 0xFA; three
// displays of four digits each, and an overrange flag from the main display.
class TMetexHID final : public THIDMultimeter {
public:
  TMetexHID();
  ~TMetexHID() override;
  void Parse() override;
  void Request() override;
  void ReadData() override;
};

class THIDDMMInPort final : public THIDPort {
public:
  THIDDMMInPort();
  void SetHandle(THidDevice* device) override;
  Extended GetOutputValue(int i) const override;
  int64_t GetTimeStamp(int i) const override;
  // One pin per channel of the protocol object, then the error pin.
  void BuildPins();
  // A new protocol object on the group's handle, with its values at 0.0.
  void RecreateMeter();

  std::unique_ptr<THIDMultimeter> Meter;
};

class THID_DMM final : public THIDInterface {
public:
  THID_DMM();
  ~THID_DMM() override;
  const char* ClassName() const override { return "THID_DMM"; }
  QString Praefix() const override { return QStringLiteral("DMM"); }
  QString BiboName() const override { return QStringLiteral("Multimeter\r(USB)"); }
  QString Beschriftung() const override { return QStringLiteral("DMM"); }
  bool KeepsStoredName() const override { return true; }

  void ResetValues() override {}
  void setKonfigData() override;
  void getKonfigData() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  void SimStart() override;
  void SimStop() override;
  int ShowDialog() override;
  QDialog* CreateDialog() override;
  void AddressChanged() override;

  THIDDMMInPort& Group() const { return static_cast<THIDDMMInPort&>(*Ports[0]); }
  THIDMultimeter& Meter() const { return *Group().Meter; }

  static const QStringList& Models();

private:
  void RebuildForModel();
};

void RegisterHIDMeterDevices();
