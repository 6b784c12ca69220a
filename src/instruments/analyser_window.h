// The logic analyser's window: eight channel traces with their name labels,
// the tool panel with trigger, progress and sample clock, the measuring line
// and the printout.
#pragma once

#include "instruments/window_printable.h"
#include "platform/canvas.h"

#include <QLabel>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class TRecordingLamp;
class QRadioButton;
class TMyAnalyser;

// One channel's levels of the last sweep, drawn as a level trace.
class TKanalDisplay final : public QWidget {
public:
  TKanalDisplay(TMyAnalyser& owner, QWidget* parent);
  static constexpr int Levels = 100;

  bool Fill = false;
  uint8_t Level[Levels] = {};
  TColor Colour = TColor(0x00FF00);

  // The trace into the rectangle (0,0)-(w,h) in `colour`; with `fill` the
  // high stretches are filled white.
  void PaintTrace(QPainter& painter, int w, int h, const QColor& colour, bool fill) const;
  // Opens the colour dialog on the channel colour.
  void EditColour();

protected:
  void paintEvent(QPaintEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  TMyAnalyser& owner_;
};

// A channel's name; a double click edits text and font.
class TLabel_D final : public QLabel {
public:
  TLabel_D(TMyAnalyser& owner, QWidget* parent);
  TFont LabelFont;
  void SetLabelFont(const TFont& font);
  // The label dialog; on OK the text and font change and the window hears of it.
  void Edit();

protected:
  void mouseDoubleClickEvent(QMouseEvent*) override;

private:
  TMyAnalyser& owner_;
};

class TMyAnalyser final : public QWidget, public TWindowPrintable {
public:
  explicit TMyAnalyser(QWidget* parent = nullptr);
  static constexpr int Channels = 8;
  static constexpr int Samples = 100;
  // Steps per sample of a system-clock index, as the counter limit (0 is every step).
  static int StepLimit(int index);
  // 50 ms ticks per sample of a time-clock index.
  static int TickLimit(int index);

  TKanalDisplay* Display[Channels];
  TLabel_D* Label[Channels];

  bool Aufnahme() const { return aufnahme_; }
  void SetAufnahme(bool on);
  // Levels of sample `index` from the data byte; the progress bar follows.
  void AddSample(int index, uint8_t data);
  // The sweep is complete: the traces repaint, the progress bar empties.
  void EndSweep();
  int Progress() const { return progress_; }
  // 0 manual, 1 loop, 2 "|Trg", 3..10 channel 0..7 (clamped).
  int TriggerIndex() const { return triggerIndex_; }
  void SetTriggerIndex(int index);
  bool TriggerPositiv() const { return triggerPositiv_; }
  void SetTriggerPositiv(bool positive);
  bool ToolsVisible() const { return toolsVisible_; }
  void SetToolsVisible(bool visible);
  void SetFill(bool fill);
  // 0 steps, 1 ticks, 2 external: the last checked of the three buttons.
  int ClockSource() const;
  // "Manuell", "Loop", "Extern" and the channel names; the selection stays.
  void RebuildTriggerCombo();
  // Places the channel displays and labels in the display area.
  void LayoutDisplays();
  // Measuring line at display x, or hidden.
  bool Measuring() const { return measuring_; }
  int MeasureX() const { return measureX_; }
  void MeasureStart(QMouseEvent* event, int shift);
  void MeasureMove(QMouseEvent* event, int shift);
  void MeasureEnd();

  bool ManualTrigger = false;

  void DrawTo(QPainter& painter, const TPrintView& view) override;

  QWidget* ToolPanel;
  QPushButton* PrintBtn;
  QPushButton* ToolBtn;
  QPushButton* SB_Start;
  QCheckBox* cb_Fill;
  QGroupBox* TriggerGroup;
  QPushButton* TriggerBtn;
  TRecordingLamp* P_Color;
  QWidget* P_Fortschritt;
  QComboBox* TriggerCombo;
  QGroupBox* TimebaseGroup;
  QRadioButton* RB_System;
  QComboBox* CB_Systemtakt;
  QRadioButton* RB_Time;
  QComboBox* CB_TimeBase;
  QRadioButton* RB_Ext;
  QWidget* PB_Display;

protected:
  QSize PrintedSize() const override;
  QString DefaultHeadline() const override { return windowTitle(); }
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void PaintProgress(QPainter& painter);

  QWidget* overlay_;
  bool aufnahme_ = false;
  int triggerIndex_ = 0;
  bool triggerPositiv_ = true;
  bool toolsVisible_ = true;
  int progress_ = 0;
  bool measuring_ = false;
  int measureX_ = 0;
};
