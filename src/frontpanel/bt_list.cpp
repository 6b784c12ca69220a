// Selection list component: outputs written when the index changes.
#include "frontpanel/bt_list.h"

#include "frontpanel/fp_list.h"

#include <QComboBox>

namespace {

// This component has four logic outputs and no inputs.
constexpr TTypeInfo ListInfo{.ClassName = "TBTAuswahlliste",
                             .Prefix = "LI",
                             .Caption = "Auswahlliste\rhexadezimal",
                             .CaptionEn = "HEX selection",
                             .Outputs = 4,
                             .HelpContext = 18125};

// No index: the first step after a start writes whatever is chosen.
constexpr int32_t NoIndex = INT32_MIN;

} // namespace

TBTAuswahlliste::TBTAuswahlliste() : TBTFront(ListInfo, "TAuswahlliste") { Describe(); }

void TBTAuswahlliste::SetOutputNames() {
  // The outputs are named "D3" first through "D0" last, matching Calculate, which writes bit 0 to
  // output 3.
  for (int k = 0; k < 4; ++k)
    Outputs[size_t(k)].Name = QStringLiteral("D%1").arg(3 - k);
}

void TBTAuswahlliste::Calculate() {
  if (!Element) return;
  const int32_t index = static_cast<TAuswahlliste*>(FrontElement())->Index();
  if (index == last_) return;
  for (int bit = 0; bit < 4; ++bit)
    SetOutputBool(3 - bit, (index >> bit) & 1);
  last_ = index;
}

void TBTAuswahlliste::Reset() {
  TBTFront::Reset();
  // The base reset runs first. last_ is then set to NoIndex so that the first step writes whatever
  // entry is chosen.
  last_ = NoIndex;
  if (!Element) return;
  QComboBox& list = static_cast<TAuswahlliste*>(FrontElement())->List();
  // The drop-down is sized to show every entry without scrolling, and to at least one row when the
  // list is empty.
  list.setMaxVisibleItems(std::max(1, list.count()));
}

// A drop-down box with its arrow and "HEX" below.
void TBTAuswahlliste::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  const int xc = (Body.Left + Body.Right) / 2, yc = (Body.Top + Body.Bottom) / 2;
  canvas.Pen = {Selected ? clRed : clBlack, 2, psSolid, pmCopy};
  canvas.Brush = {Selected ? clRed : TColor(0xC0C0C0), bsSolid};
  canvas.Rectangle(xc - 26, yc - 55, xc + 26, yc + 7);
  canvas.Pen = {clBlack, 2, psSolid, pmCopy};
  canvas.Brush = {clBlack, bsSolid};
  // The black triangle is the drop-down arrow inside the grey box.
  canvas.Polygon({{xc - 20, yc - 40}, {xc + 20, yc - 40}, {xc, yc - 5}});
  canvas.Font = {QStringLiteral("ARIAL"), 32, fsBold, TColor(0x808080), 0};
  canvas.Brush.Style = bsClear;
  canvas.TextOut(xc - 28, yc + 10, QStringLiteral("HEX"));
}
