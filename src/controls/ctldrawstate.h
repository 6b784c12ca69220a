// Shared by the drawing procedures: the canvas state they restore, and logical
// rectangles as device pixels and clips.
#pragma once

#include "platform/canvas.h"

#include <QPainter>
#include <QRect>

// Saves pen, brush, font and the painter's state (clip, composition) and restores them.
class TCtlCanvasState {
public:
  explicit TCtlCanvasState(TCanvas& canvas)
      : canvas_(canvas), pen_(canvas.Pen), brush_(canvas.Brush), font_(canvas.Font) {
    canvas.Painter().save();
  }
  ~TCtlCanvasState() {
    canvas_.Painter().restore();
    canvas_.Pen = pen_;
    canvas_.Brush = brush_;
    canvas_.Font = font_;
  }
  TCtlCanvasState(const TCtlCanvasState&) = delete;
  TCtlCanvasState& operator=(const TCtlCanvasState&) = delete;

private:
  TCanvas& canvas_;
  TPen pen_;
  TBrush brush_;
  TFont font_;
};

inline QRect CtlDeviceRect(TCanvas& canvas, const TRect& r) {
  const QPoint a = canvas.LPtoDP({r.Left, r.Top});
  const QPoint b = canvas.LPtoDP({r.Right, r.Bottom});
  return QRect(a, QPoint(b.x() - 1, b.y() - 1));
}

// Narrows the current clip to a logical rectangle; restored with the canvas state.
inline void CtlIntersectClip(TCanvas& canvas, const TRect& r) {
  QPainter& painter = canvas.Painter();
  painter.setClipRect(CtlDeviceRect(canvas, r), painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

inline void CtlFill(TCanvas& canvas, const TRect& r, TColor color) {
  canvas.Brush = {color, bsSolid};
  canvas.FillRect(r);
}
