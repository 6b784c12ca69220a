// The y(t) recorder's element: up to four channels recorded as time series and
// shown in a scrolling graph, with control bar, menu, range dialog, GRF files,
// record and settings.
#pragma once

#include "frontpanel/fp_element.h"
#include "instruments/graf.h"
#include "platform/clock.h"

#include <QDialog>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
struct TGrfData;

// Seconds per sample of each time-base entry, and its label.
double RecorderTimebase(int index);
QString TimebaseLabel(int index);
// "0 Tage, 0 Std., 12 Min." for 72,000 samples of the entry.
QString RecordingTimeText(int index);

constexpr int MaxRecords = 72000;

// The clock that paces the samples: one call of the tick per period, on the
// user-interface thread. Tests put in one they tick by hand.
class TSampleClock {
public:
  virtual ~TSampleClock() = default;
  virtual void Start(int periodMs, std::function<void()> tick) = 0;
  virtual void Stop() = 0;
  virtual bool Active() const = 0;
};

// The timer period the sample clock wakes at for an interval of `periodMs`: a
// tick comes within a twentieth of its interval, or 5 ms, of the interval's end.
int SampleWakeMs(int periodMs);

// Wakes up on the periodic timer service and then fires once for every interval
// the performance counter says has passed since the start: ticks the busy user
// interface held back are made up, so tick count times period is the real time.
// Intervals over 5 ms it wakes up several times in (SampleWakeMs), so that each
// tick comes close to its interval's end whatever the timer's phase: a hold, a
// pause or a late wake-up moves the timer's phase, not the intervals'.
// Time in which the whole program stood still (stopped, in a debugger) passes
// for nothing (TClock::Unheld), whatever the circuit did or waited for meanwhile.
// While the circuit pauses, an interval in which it made no step is no interval:
// the clock fires for the one the pause began in and holds until the circuit
// steps again, so the recording's time stands still over the pause.
// A wake-up that arrives while a tick is being handled is dropped.
class TTimerSampleClock final : public TSampleClock, private TPauseListener {
public:
  ~TTimerSampleClock() override;
  void Start(int periodMs, std::function<void()> tick) override;
  void Stop() override;
  bool Active() const override { return id_ != 0; }

private:
  void CircuitPaused(bool paused) override;
  void Wake(uint32_t id);

  std::function<void()> tick_;
  uint32_t id_ = 0;
  int64_t start_ = 0, period_ = 1; // counter counts
  int64_t fired_ = 0, pausedAt_ = 0;
  bool busy_ = false, paused_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class TFPGraf final : public TFP_Element {
public:
  explicit TFPGraf(QWidget* parent = nullptr);
  ~TFPGraf() override;
  const char* ClassName() const override { return "TFPGraf"; }

  TGraf& Graf() const { return *graf_; }
  QMenu* Menu() const { return menu_; }
  QWidget* ControlBar() const { return bar_; }
  QToolButton* Button(int tag) const;
  TSampleClock& SampleClock() const { return *clock_; }
  void SetSampleClock(std::unique_ptr<TSampleClock> clock);

  double YLow = -10, YHigh = 10;
  QString Unit = QStringLiteral("mV");
  double Dt = 0.1;
  int TimebaseIndex = 0;
  std::function<void()> OnTimebaseChange, OnStart, OnStop;

  bool BedienteilSichtbar() const { return barVisible_; }
  void SetBedienteilSichtbar(bool on);
  bool Running() const { return running_; }
  const std::deque<TSample>& Channel(int i) const { return channels_[size_t(i)]; }

  void AddSample(int channel, double y, double t);
  void UpdateView(int n);
  void ClearData();
  void ApplyTimebase();
  void SetSampleInterval(double dt);
  void SetRunning(bool on);
  void ZoomAll();
  void DecimateForDisplay();
  // Both report a failure in a message box and return false; a failed load
  // leaves the recording as it was. Loading is refused while recording, with a
  // word; saving takes what has been recorded so far.
  bool LoadFromFile(const QString& path);
  bool SaveToFile(const QString& path);
  void CommandClick(int tag);
  // The recording and the view as a GRF file holds them.
  TGrfData ToGrf() const;
  void TakeGrf(const TGrfData& data);

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;
  void SaveState(TIniFile& ini, const QString& prefix) override;
  bool LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) override;

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void LayoutChildren();
  // The buttons' glyphs for the panel colour of the moment.
  void ShowGlyphs();
  // True, after telling the user, while recording.
  bool RefusedWhileRecording() const;
  void UpdateMenu();
  // Sets the y view to the range with the current x view, and repaints.
  void ApplyYRange();

  TGraf* graf_;
  QWidget* bar_;
  QToolButton* toggle_;
  QToolButton* buttons_[13] = {};
  QMenu* menu_;
  std::deque<TSample> channels_[4];
  std::unique_ptr<TSampleClock> clock_;
  bool barVisible_ = true, running_ = false;
  TColor glyphSurface_ = clNone; // the panel colour the glyphs were made for
};

// The recorder's settings: range, unit, time base and soft scrolling.
class TYRangeDlg final : public QDialog {
public:
  explicit TYRangeDlg(TFPGraf& graf, QWidget* parent = nullptr);
  // Checks the numbers; on success copies everything back. False keeps the dialog open.
  bool Apply();
  void done(int result) override;

  QLineEdit *von, *bis, *Einheit;
  QComboBox* CB_Timebase;
  QLabel* TimeLabel;
  QCheckBox* CB_SoftScroll;

private:
  TFPGraf& graf_;
};

// A number the user typed ('.' or a first ','); false when the text is none.
bool ParseUserNumber(const QString& text, double& value);
// The message for text that is not a number, naming the text.
void ComplainNoNumber(const QString& text);
// False, after telling the user, for text that Windows-1252 can't hold.
bool StorableText(const QString& text);
// A unit read from a settings file, cut to the 10 characters a recorder keeps;
// a blank the cut leaves at its end goes too, as the file would lose it.
QString SettingsUnit(const QString& text);
