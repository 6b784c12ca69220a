// The small pictures on the instruments' tool buttons, drawn in code.
#pragma once

#include <QIcon>

class QPainter;
class QPushButton;
class QWidget;

enum class TInstrumentGlyph { Print, ToolsOpen, ToolsClosed, Start, RisingEdge, FallingEdge };

QIcon InstrumentGlyph(TInstrumentGlyph glyph);
// A flat 22 x 22 tool button with a glyph and a hint.
QPushButton* MakeToolButton(QWidget* parent, const char* objectName, TInstrumentGlyph glyph,
                            const QString& hint);
// The recording lamp: red while recording, silver otherwise.
void ShowRecordingLamp(QWidget& lamp, bool recording);
