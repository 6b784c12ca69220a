// Dostmann P500 precision thermometer: asked for a reading once a second, it
// answers with the temperature as a line ended by LF.
#pragma once

#include "devices/labinstruments.h"

#include <memory>

class TP500InPort final : public TSerialPort {
public:
  TP500InPort();
  ~TP500InPort() override;
  void MachEsJetzt() override;
  // Takes received bytes; a complete line that holds a number sets T1.
  void Take(const char* bytes, int count);
  void SetTimerEnabled(bool enabled);
  bool TimerEnabled() const { return timerId_ != 0; }
  void ClearLine() { lines_.Clear(); }

private:
  void Tick();
  TReplyLines lines_{'\n', 50};
  uint32_t timerId_ = 0;
  std::shared_ptr<TP500InPort*> self_; // lets a tick posted before the port was freed find it gone
};

class TP500 final : public TLabInstrument {
public:
  TP500();
  const char* ClassName() const override { return "TP500"; }
  QString Praefix() const override { return QStringLiteral("TMP-"); }
  QString BiboName() const override;
  QString Beschriftung() const override { return QStringLiteral("TMP"); }
  void ConfigurePort() override;
  void SimStart() override;
  void SimStop() override;

protected:
  QStringList Memo() const override;
};
