// The oscilloscope's window: two channels of 101 samples on a graticule of
// 10 x 10 divisions, the tool panel with trigger, time base and ranges, and
// the printout.
#pragma once

#include "instruments/window_printable.h"
#include "platform/color.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QPainter;
class QPushButton;
class TRecordingLamp;

// Screen background, screen trace and printed trace of one colour style.
struct TScopeStyle {
  TColor Background, Trace, Printed;
};

class TOscillograph final : public QWidget, public TWindowPrintable {
public:
  explicit TOscillograph(QWidget* parent = nullptr);

  static constexpr int SampleCount = 101;
  static constexpr int StyleCount = 3;
  static constexpr int TriggerModes = 6; // "OFF" .. "TRG", and 5: free, not in the combo
  // Milliseconds per division of a time-base index; 1 for an index outside 0..12.
  static int TimeBaseMs(int index);
  // Volts per division of a range index; 5.0 for a negative index.
  static double RangeValue(int index);
  static const TScopeStyle& Style(int farbStil);

  // Stores sample `index` of `channel`; with `drawNow` the changed columns are
  // repainted at once.
  void AddSample(int index, int channel, bool drawNow, float value);
  float Sample(int channel, int index) const { return samples_[channel][index]; }
  int WriteCursor() const { return cursor_; }
  // Every sample 0.0 and the cursor at the end, without painting.
  void ClearSamples();

  bool Aufnahme() const { return aufnahme_; }
  void SetAufnahme(bool on);
  // A new time base ends the sweep under way, which is paced by the old one;
  // the picture stays. An unchanged one changes nothing.
  void SetTimeBaseIndex(int index);
  // 0 "OFF", 1 "MAN", 2 "A", 3 "B", 4 "TRG", 5 free (clamped into 0..5).
  int TriggerIndex() const { return triggerIndex_; }
  void SetTriggerIndex(int index);
  bool TriggerPositiv() const { return triggerPositiv_; }
  void SetTriggerPositiv(bool positive);
  void SetRangeA(double voltsPerDiv);
  void SetRangeB(double voltsPerDiv);
  double Range(int channel) const { return range_[channel]; }
  int FarbStil() const { return farbStil_; }
  void SetFarbStil(int style); // clamped into 0..2
  bool ToolsVisible() const { return toolsVisible_; }
  void SetToolsVisible(bool visible);
  // Both ranges from their combos.
  void UpdateRanges();
  // Milliseconds per division of the selected time base.
  int GetTimeBase() const;
  // The scale line of the printout: "T: 5 ms/div    A: 10 V/div    B: 10 V/div    ".
  QString ScaleLine() const;

  double Threshold = 0.0001;
  bool ManualTrigger = false;
  bool Shown[2] = {false, false};

  void DrawTo(QPainter& painter, const TPrintView& view) override;

  QWidget* ToolPanel;
  QPushButton* PrintBtn;
  QPushButton* ToolBtn;
  QPushButton* SB_Start;
  QGroupBox* TriggerGroup;
  QPushButton* TriggerBtn;
  QPushButton* SchwelleBtn;
  TRecordingLamp* P_Color;
  QComboBox* TriggerCombo;
  QGroupBox* TimeGroup;
  QComboBox* CB_TimeBase;
  QGroupBox* RangeGroup;
  QComboBox* RangeACombo;
  QComboBox* RangeBCombo;
  QWidget* P_Display;
  QWidget* PB_Display;

  // Paints the display as it stands: background, graticule, traces.
  void PaintDisplay(QPainter& painter);

protected:
  QSize PrintedSize() const override;
  QString DefaultHeadline() const override { return windowTitle(); }
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // The sweep under way is paced by the time base: a new one ends it; the picture stays.
  void EndSweep();
  void SchwelleClick();
  void ShowTriggerGlyph();
  // The traces of the shown channels, with the gap after the write cursor.
  void PaintTraces(QPainter& painter, int w, int h, int last, const QColor& colour, double width) const;

  float samples_[2][SampleCount] = {};
  int cursor_ = SampleCount - 1;
  double range_[2] = {10.0, 10.0};
  bool aufnahme_ = false;
  int triggerIndex_ = 0;
  bool triggerPositiv_ = true;
  int farbStil_ = 0;
  bool toolsVisible_ = true;
};
