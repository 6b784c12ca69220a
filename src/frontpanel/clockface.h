// What the clock elements share in drawing and in their records.
#pragma once

#include "platform/color.h"

class QPainter;
class QWidget;
class TReader;
class TWriter;

// The face in the background colour, outlined in black, in a lowered bevel.
void PaintClockFace(QPainter& painter, const QWidget& element, TColor background);

// The start of each clock element's record: size, text and background colour.
struct TClockHead {
  int Width = 0, Height = 0;
  TColor Zeichen = 0, BK = 0;
};
void WriteClockHead(TWriter& writer, const QWidget& element, const TClockHead& head);
TClockHead ReadClockHead(TReader& reader);
// The stored size, kept within what a panel can show.
void ApplyClockSize(QWidget& element, const TClockHead& head);
