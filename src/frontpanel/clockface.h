// What the clock elements share in drawing and in their records.
#pragma once

#include "platform/color.h"

class QFont;
class QPainter;
class QString;
class QWidget;
class TReader;
class TWriter;

// The face in the background colour, outlined in black, in a lowered bevel.
void PaintClockFace(QPainter& painter, const QWidget& element, TColor background);

// Arial whose line (ascent and descent), not its letters, is `lineHeight` pixels
// high, as the clock faces size their text.
QFont ClockFont(int lineHeight, bool bold = false);
// Makes `font` smaller until `text` fits `room` pixels across.
void FitClockFont(QFont& font, const QString& text, int room);

// The start of each clock element's record: size, text and background colour.
struct TClockHead {
  int Width = 0, Height = 0;
  TColor Zeichen = 0, BK = 0;
};
void WriteClockHead(TWriter& writer, const QWidget& element, const TClockHead& head);
TClockHead ReadClockHead(TReader& reader);
// The stored size, kept within what a panel can show.
void ApplyClockSize(QWidget& element, const TClockHead& head);
