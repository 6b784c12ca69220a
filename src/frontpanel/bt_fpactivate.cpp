// Page activation: the edge, the record and the dialog hook.
#include "frontpanel/bt_fpactivate.h"

#include "core/registry.h"
#include "frontpanel/frontplatte.h"
#include "platform/stream.h"

namespace {

// HasDialog makes EditProperties reachable. It opens the dialog installed through
// SetEditPageDialog.
constexpr TTypeInfo FPActivateInfo{.ClassName = "TBTFPActivate",
                                   .Prefix = "FPA",
                                   .Caption = "Frontplatte\raktivieren",
                                   .CaptionEn = "Front Panel\rActivate",
                                   .Inputs = 1,
                                   .HelpContext = 18580,
                                   .HasDialog = true};

// This function-local static holds the installed dialog. It stays empty until SetEditPageDialog is
// called, and while it is empty EditProperties changes nothing.
TEditPageFn& EditPage() {
  static TEditPageFn dialog;
  return dialog;
}

} // namespace

void SetEditPageDialog(TEditPageFn dialog) { EditPage() = std::move(dialog); }

TBTFPActivate::TBTFPActivate() : TBTTyped(FPActivateInfo) { ApplyTypeInfo(*this, FPActivateInfo); }

void TBTFPActivate::SetInputNames() { Inputs[0].Name = QStringLiteral("|CLK"); }

void TBTFPActivate::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  PaintGlyph(*this, canvas, 35, -30, -34, "FPA");
}

void TBTFPActivate::Calculate() {
  const bool x = GetInputBool(0);
  // A falling edge triggers a page change. PageNumber counts from 1 and the window counts from 0,
  // so page 1 becomes ActivatePage(0). Without a front panel window the edge is ignored.
  if (last_ && !x)
    if (TFrontplatte* window = TFrontplatte::Instance()) window->ActivatePage(PageNumber - 1);
  last_ = x;
}

void TBTFPActivate::SaveToStream(TWriter& writer) {
  TBTTyped::SaveToStream(writer);
  writer.WriteInteger(PageNumber);
}

void TBTFPActivate::LoadFromStream(TReader& reader, int fileVersion) {
  TBTTyped::LoadFromStream(reader, fileVersion);
  // The page number follows the base record, in the same order SaveToStream writes it.
  PageNumber = reader.ReadInteger();
}

void TBTFPActivate::EditProperties() {
  int page = PageNumber;
  // The dialog edits a copy of the page number. PageNumber takes the copy only if the dialog
  // returns true.
  if (EditPage() && EditPage()(page)) PageNumber = page;
}

QString TBTFPActivate::GetInfoText() const {
  // For page 3 this appends "\r# 3" to the base text.
  return TBTTyped::GetInfoText() + QStringLiteral("\r# ") + QString::number(PageNumber);
}
