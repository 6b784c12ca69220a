// The alarm clock: weekday and time of the computer clock on the first line,
// the alarm (every day or on one weekday) on the second.
#pragma once

#include "frontpanel/fp_element.h"

class TSchaltUhr final : public TFP_Element {
public:
  explicit TSchaltUhr(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TSchaltUhr"; }

  TColor BKFarbe = TColor(0x80000010); // the system colour of button shadows
  TColor ZeichenFarbe = 0;
  TColor AlarmFarbe = RGB(128, 0, 0);
  double AlarmZeit = 0.0; // time of day as a fraction of a day
  int AlarmTag = 0;       // 0 every day, else 1 Sunday .. 7 Saturday

  // The alarm time as seconds of the day.
  int AlarmSeconds() const;
  void SetAlarm(int hour, int minute, int second);
  // The alarm line's text: weekday and comma when one is set, then the time.
  QString AlarmText(const QString& separator) const;
  // Today's weekday and the time, as the first line shows them.
  static QString ClockText();
  // Takes the clock's weekday and time for the first line; repaints when they changed.
  void DrawClock();

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;
  void SaveState(TIniFile& ini, const QString& prefix) override;
  bool LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  bool TakeClock();
  QString clockText_;
};
