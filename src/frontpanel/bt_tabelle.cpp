// Table component: edges, channel values, channel count and the table symbol.
#include "frontpanel/bt_tabelle.h"

#include "frontpanel/fp_tabelle.h"
#include "frontpanel/tabelle_dlg.h"

#include <algorithm>

namespace {

// Three inputs by default: one channel, then "|Add" and "/RST".
constexpr TTypeInfo TabelleInfo{.ClassName = "TBTTabelle",
                                .Prefix = "TAB",
                                .Caption = "Tabelle",
                                .CaptionEn = "Table",
                                .Inputs = 3,
                                .HelpContext = 18060,
                                .HasDialog = true};

} // namespace

TBTTabelle::TBTTabelle() : TBTFront(TabelleInfo, "TTabelle") { Describe(); }

// A record's pins are made before its counts are checked: only the pins there are named.
void TBTTabelle::SetInputNames() {
  // The last two inputs are "|Add" and "/RST"; with 5 inputs the channels are E1..E3. max(0, ...)
  // keeps the count from going negative when there are fewer than two inputs.
  const int channels = std::max(0, InputCount - 2);
  for (int i = 0; i < InputCount; ++i)
    Inputs[size_t(i)].Name = i < channels    ? QLatin1Char('E') + QString::number(i + 1)
                             : i == channels ? QStringLiteral("|Add")
                                             : QStringLiteral("/RST");
}

void TBTTabelle::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  // Between 3 and MaxKanal + 2 inputs, that is one to MaxKanal channels, and no outputs.
  CheckPinCounts(*this, inputs, outputs, 3, TTabelle::MaxKanal + 2, 0, recordAt);
}

void TBTTabelle::Calculate() {
  const int channels = InputCount - 2;
  // The edge is taken before the element check, so "|Add" is followed even while no element is
  // bound.
  const TEdge add = TakeEdge(add_, GetInputBool(channels));
  if (!Element) return;
  auto* table = static_cast<TTabelle*>(FrontElement());
  // "/RST" low clears and wins over an "|Add" edge in the same step.
  if (!GetInputBool(channels + 1)) {
    table->Clear();
  } else if (add == TEdge::Falling) {
    TTabelle::TValues values{};
    // Only up to the smaller of the input channels and the element's Kanal() are filled; the rest
    // stay zero from the {} initialisation.
    for (int i = 0; i < channels && i < table->Kanal(); ++i)
      values[size_t(i)] = GetInputValue(i);
    table->AddRow(values);
  }
}

void TBTTabelle::Reset() {
  if (Element) static_cast<TTabelle*>(FrontElement())->Clear();
  // "|Add" counts as low, so a high level at the first step is no edge.
  add_ = 0;
}

void TBTTabelle::EditProperties() {
  if (!Element) return;
  auto* table = static_cast<TTabelle*>(FrontElement());
  int count = table->Kanal();
  TKanalAnz_Dlg dialog;
  // If the dialog is cancelled or the element refuses the count, the input count stays as it is.
  if (!dialog.Execute(count) || !table->SetKanal(count)) return;
  // Two inputs beyond the channels for "|Add" and "/RST"; 4 channels give 6 inputs.
  if (count + 2 != InputCount) SetInputCount(count + 2);
}

void TBTTabelle::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  const int xc = (Body.Left + Body.Right) / 2, yc = (Body.Top + Body.Bottom) / 2 - 14;
  // Half sizes from the body, less a 20 margin and a 40 margin.
  const int w = (Body.Right - Body.Left) / 2 - 20, h = (Body.Bottom - Body.Top) / 2 - 40;
  const TColor pen = Selected ? clRed : clBlack;
  canvas.Pen = {pen, 2, psSolid, pmCopy};
  canvas.Brush = {clWhite, bsSolid};
  canvas.Rectangle(xc - w, yc - h, xc + w, yc + h);
  canvas.Brush = {pen, bsSolid};
  canvas.Rectangle(xc - w, yc - h, xc + w, yc - h + 10);
  canvas.Pen = {clSilver, 1, psSolid, pmCopy};
  for (int k = 1; k <= h / 5; ++k) {
    canvas.MoveTo(xc - w, yc - h + 10 * k);
    canvas.LineTo(xc + w, yc - h + 10 * k);
  }
  canvas.MoveTo(xc - 9, yc - h);
  canvas.LineTo(xc - 9, yc + h);
  canvas.Pen = {clBlack, 2, psSolid, pmCopy};
  canvas.Brush = {clWhite, bsClear};
  // The frame is drawn again with a clear brush, so the grid lines cannot cover it.
  canvas.Rectangle(xc - w, yc - h, xc + w, yc + h);
}
