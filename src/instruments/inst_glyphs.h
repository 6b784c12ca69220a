// The small pictures on the instruments' tool buttons, drawn in code.
#pragma once

#include <QIcon>
#include <QWidget>

class QPainter;
class QPushButton;
class QVBoxLayout;

enum class TInstrumentGlyph { Print, ToolsOpen, ToolsClosed, Start, RisingEdge, FallingEdge };

QIcon InstrumentGlyph(TInstrumentGlyph glyph);
// A flat 22 x 22 tool button with a glyph and a hint.
QPushButton* MakeToolButton(QWidget* parent, const char* objectName, TInstrumentGlyph glyph,
                            const QString& hint);
// The tool panel of the oscilloscope and the logic analyser with its top row of
// buttons (tools, print, trigger now); the owner adds the rest to `Layout`.
struct TToolPanel {
  QWidget* Panel;
  QVBoxLayout* Layout;
  QPushButton *ToolBtn, *PrintBtn, *SB_Start;
};
TToolPanel MakeToolPanel(QWidget* owner);
// The recording lamp: red while recording, silver otherwise. Switched at every
// sweep, so it only asks for a repaint.
class TRecordingLamp final : public QWidget {
public:
  explicit TRecordingLamp(QWidget* parent);
  bool On() const { return on_; }
  void SetOn(bool on);

protected:
  void paintEvent(QPaintEvent*) override;

private:
  bool on_ = false;
};
