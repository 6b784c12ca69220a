// The weekly and daily time switches: the computer's date and time on the
// panel and a list of switching times whose latest passed action is the state
// the component outputs. The daily switch is the weekly one without weekdays.
#pragma once

#include "frontpanel/fp_element.h"
#include "frontpanel/schaltzeiten.h"
#include "platform/wallclock.h"

class TZeitschaltuhr : public TFP_Element {
public:
  bool Weekly() const { return weekly_; }
  const QString& DateText() const { return dateText_; }
  const QString& TimeText() const { return timeText_; }
  TColor BKFarbe = TColor(0x80000010); // the system colour of button shadows
  TColor ZeichenFarbe = 0;
  TSchaltZeiten Zeiten;

  bool Ausgang() const { return ausgang_; }
  int NaechsterIndex() const { return naechsterIndex_; }
  // Takes the clock's date and time for the panel; repaints when they changed.
  void DrawDateTime();
  // Once a second while the simulation runs: acts on the entries now due.
  void Evaluate();
  // Marks every entry passed today (this week) as done and takes the state of
  // the latest one.
  void Resync();

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;
  void SaveState(TIniFile& ini, const QString& prefix) override;
  bool LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) override;

protected:
  TZeitschaltuhr(bool weekly, QWidget* parent);
  void paintEvent(QPaintEvent*) override;

private:
  // The time of day of `t`, with the weekday in a weekly switch.
  TSchaltZeit TimeOfDay(const TLocalTime& t) const;
  void ResyncAt(const TLocalTime& t);
  // True when the shown date or time changed.
  bool TakeDateTime();

  bool weekly_;
  TOnceLocalTime clock_;
  TSchaltZeit aktZeit_, letzteZeit_;
  int naechsterIndex_ = 0;
  bool ausgang_ = false;
  int wochentag_ = 0;
  int tag_ = 0; // the element's Tag, kept for the record
  QString dateText_, timeText_;
};

class TWochenSchaltuhr final : public TZeitschaltuhr {
public:
  explicit TWochenSchaltuhr(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TWochenSchaltuhr"; }
};

class TTagesSchaltuhr final : public TZeitschaltuhr {
public:
  explicit TTagesSchaltuhr(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TTagesSchaltuhr"; }
};
