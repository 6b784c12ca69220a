// Rubber band, temporary wire line and crosshair, drawn in XOR over a view.
// They are overlays: each keeps its geometry, asks its view to repaint what it
// covered and what it covers now, and draws itself when the view paints.
#pragma once

#include "platform/canvas.h"

#include <functional>

// Asks the view to repaint an area given in the figure's units (the mapping of
// the canvas it paints on). One-pixel pens may round just outside the area, so
// the view grows it by two pixels.
using TInvalidateEvent = std::function<void(const TRect& area)>;

bool PointsEqual(TPoint a, TPoint b);

class TSelector final {
public:
  void Start(TPoint p);
  void MoveTo(TPoint p);
  void Stop();
  // The view's paint: the rectangle shown now, if any.
  void Paint(TCanvas& canvas) const;
  void DrawXor(TCanvas& canvas, const TRect& r) const;

  bool Active = false;
  TRect Rect{-1, -1, -1, -1}; // corners as built, possibly reversed; Left -1: none shown
  TPoint StartPoint, Corner1, Corner2;
  bool Square = false;  // set by the user before each move (Shift)
  bool Centred = false; // the start point is the centre (Ctrl)
  int32_t PenWidth = 2;
  const TColor* DrawPalette = nullptr; // the view's palette, or none
  TInvalidateEvent OnInvalidate;

private:
  void Invalidate(const TRect& r) const;
};

class TTempline final {
public:
  void Show();
  void Hide();
  // Moves the line; a shown line is repainted at its old and its new place.
  void SetPoints(TPoint from, TPoint to);
  void Paint(TCanvas& canvas) const;
  void DrawXor(TCanvas& canvas) const;

  TPoint FromPoint, ToPoint;
  bool Shown = false;
  int32_t PenWidth = 2;
  TColor Colour = 0; // kept for the user; the XOR colour comes from the palette
  const TColor* DrawPalette = nullptr;
  TInvalidateEvent OnInvalidate;

private:
  void Invalidate() const;
};

class TFadenKreuz final {
public:
  // Shows the crosshair at Position; Refresh moves a shown one there.
  void Show();
  void Hide();
  void Refresh();
  void Paint(TCanvas& canvas) const;
  void DrawXor(TCanvas& canvas, TPoint p) const;

  TPoint DrawnAt;
  bool Shown = false;
  int32_t PenWidth = 1;
  TColor Colour = clSilver;
  TPoint Position;
  const TColor* DrawPalette = nullptr;
  TInvalidateEvent OnInvalidate;

private:
  void Invalidate(TPoint p) const;
};
