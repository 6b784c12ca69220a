// The standard component symbol: a gradient body, pin lines with labels,
// inversion bubbles, clock wedges, the designator and, during a run, the pin levels.
#pragma once

#include "core/iobauteil.h"

#include <memory>

class TGrundBT : public TIOBauteil {
public:
  TGrundBT();
  ~TGrundBT() override;

  void Paint(TCanvas& canvas) override;
  bool ListLevelColours() const override;
  void PaintLevels(TCanvas& canvas) override;
  virtual void DrawPin(TCanvas& canvas, const TPinRec& pin, bool isInput);
  virtual void MarkPin(TCanvas& canvas, int index, bool isInput);
  virtual TBrush CreateBodyBrush() const;
  virtual void DrawPinLine(TCanvas& canvas, const TPinRec& pin, bool isInput, bool red);
  virtual void DrawPinStates(TCanvas& canvas);
  virtual void DrawPinState(TCanvas& canvas, const TPinRec& pin, bool isInput, bool high);
  // The level colours DrawPinLine and DrawPinState draw with, in their order:
  // a type that draws its pin lines otherwise lists their colours the same way.
  virtual void ListPinLineColours(bool red) const;
  void ListPinStateColours(bool high) const;

  // The type's own drawing in and at its body that stays as it is during a run
  // (glyphs, body texts, clock wedges); drawn after the inversion bubbles and, while running, from
  // the artwork cache. Drawing that shows values belongs in Paint.
  virtual void PaintSymbol(TCanvas& canvas);

  void DrawAllPinStates(TCanvas& canvas);
  void DrawClockMark(TCanvas& canvas, int inputIndex);
  void DrawPinLabel(TCanvas& canvas, int x, const QString& name, int y);
  void FillBody(TCanvas& canvas);

  TColor GradientLeft = RGB(250, 250, 250);
  TColor GradientRight = RGB(224, 224, 224);
  // Set by types whose drawing adds nothing that changes during a run to the
  // level display drawn here: the view may then recolour it in place.
  bool RecolourLevels = false;

protected:
  bool IsLeftSide(bool isInput) const { return isInput != Mirrored; }
  bool InputHigh(int i) const;
  // The levels the pin lines show.
  bool InputLineHigh(int i) const;
  bool OutputHigh(int j) const;

private:
  struct TArtworkCache;
  // Body, designator, inversion bubbles and symbol.
  void DrawArtwork(TCanvas& canvas);
  void PaintArtwork(TCanvas& canvas);
  std::unique_ptr<TArtworkCache> artwork_;
};
