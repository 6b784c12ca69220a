// Element binding of components, and the designers of boards and macros.
#include "frontpanel/binding.h"

#include "core/makro.h"
#include "core/platine.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/design.h"
#include "platform/stream.h"

#include <QObject>

namespace {

// Object name given to every link. LinkOf finds a link by its type, not by this name.
const QString LinkName = QStringLiteral("DesignLink");

// What the circuit core sees of a designer. It lives as a child of the designer,
// so it goes with it.
class TDesignLinkImpl final : public QObject, public TDesignLink {
public:
  // Made a child of the designer, so Qt deletes the link with the designer.
  explicit TDesignLinkImpl(TDesign& design) : QObject(&design), design_(design) { setObjectName(LinkName); }
  TDesign& Design() const { return design_; }

  int ZOrder() const override { return design_.ZOrder(); }
  void SetZOrder(int z) override { design_.SetZOrder(z); }
  bool Transparent() const override { return design_.GetBisteTransparent(); }
  void SetTransparent(bool on) override { design_.SetBisteTransparent(on); }
  int PageNumber() const override { return design_.FrontplattenNR; }
  void SetPageNumber(int page) override { design_.SetFrontplattenNR(page); }
  // Right and bottom are computed as x + width and y + height: x 10 with width 100 gives right
  // 110, one more than QRect::right() would give.
  TRect PanelBounds() const override {
    const QRect g = design_.geometry();
    return {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
  }
  void SetPanelBounds(int left, int top, int width, int height) override {
    design_.setGeometry(ClampPosition(left), ClampPosition(top), ClampExtent(width), ClampExtent(height));
  }
  void SetCaption(const QString& caption) override { design_.SetCaption(caption); }
  void DeselectInOuter() override {
    // Acts only when this designer is itself an element of another designer.
    if (design_.Designer) design_.Designer->DeselectElement(&design_);
  }
  void NumberZOrder() override { design_.NumberZOrder(); }
  void SaveDecorations(TWriter& writer) override { design_.SaveDecorations(writer); }
  void LoadDecorations(TReader& reader, int fileVersion) override {
    design_.LoadDecorations(reader, fileVersion);
  }
  void RemoveDecorations() override { design_.RemoveDecorations(); }
  void RestoreZOrder() override { design_.RestoreZOrder(); }
  void ShowActivePanel() override { design_.ShowActivePanel(); }
  void StackOnTop() override { design_.StackOnTop(); }

private:
  TDesign& design_;
};

// Returns the designer's existing link, so each designer has at most one link; a new one is owned
// by the designer.
TDesignLink& LinkOf(TDesign& design) {
  for (QObject* child : design.children())
    if (auto* link = dynamic_cast<TDesignLinkImpl*>(child)) return *link;
  return *new TDesignLinkImpl(design);
}

TDesign* DesignOfLink(TDesignLink* link) {
  // Gives null for a null link and for a link of any other implementation.
  auto* impl = dynamic_cast<TDesignLinkImpl*>(link);
  return impl ? &impl->Design() : nullptr;
}

// The components inside a macro lose their elements with its designer.
void UnlinkInner(TPlatine& board) {
  for (const auto& object : board.Objects) {
    auto* component = dynamic_cast<TIOBauteil*>(object.get());
    if (!component) continue;
    // Only the pointers are cleared; the elements go with the designer. Nested macros are unlinked
    // through the recursion below.
    component->Element = nullptr;
    if (auto* macro = dynamic_cast<TMakro*>(component)) {
      macro->MacroDesign = nullptr;
      macro->OuterDesign = nullptr;
      if (macro->InnerBoard) UnlinkInner(*macro->InnerBoard);
    }
  }
  board.Design = nullptr;
}

} // namespace

TDesign* DesignOf(const TPlatine& board) { return DesignOfLink(board.Design); }

void SetBoardDesign(TPlatine& board, TDesign* design) { board.Design = design ? &LinkOf(*design) : nullptr; }

void AddComponentElement(TDesign& design, const TPlatine& board, TIOBauteil& component, int fileVersion,
                         TReader& reader) {
  TFP_Element* element = nullptr;
  // With no element class, or in library mode, no element is made, but the Boolean below is still
  // read so the stream stays in step.
  if (!component.ElementClass.isEmpty() && !board.LibraryMode) {
    element = design.AddElement(component.ElementClass);
    if (!element)
      throw EStreamError(QStringLiteral("%1: unknown front-panel element class \"%2\"")
                             .arg(QLatin1String(component.ClassName()), component.ElementClass));
    component.Element = element;
    // Caption from prefix and number: prefix "R" and number 3 give "R3".
    element->SetCaption(component.DesignatorPrefix + QString::number(component.ComponentNumber));
    if (auto* front = dynamic_cast<TBTFront*>(&component)) front->ElementBound();
  }
  // Taken before the Boolean, so an error about a record with no element reports where the flag
  // starts.
  const int64_t at = reader.Stream().Position();
  if (!reader.ReadBoolean()) return;
  if (!element)
    throw EStreamError(QStringLiteral("%1: front-panel element record without an element")
                           .arg(QLatin1String(component.ClassName())),
                       at);
  design.ReadElement(element, reader, fileVersion);
  // A macro's panel has one page: an element copied from another page, or stored
  // on one by an earlier paste, lies on the page the panel shows.
  if (design.Designer) element->SetFrontplattenNR(design.AktiveFrontplatte());
}

void WriteComponentElement(TIOBauteil& component, TWriter& writer) {
  auto* element = static_cast<TFP_Element*>(component.Element);
  // Writes only when the element sits in a designer.
  if (element && element->Designer) element->Designer->WriteElement(element, writer);
}

void RemoveComponentElement(TIOBauteil& component) {
  auto* element = static_cast<TFP_Element*>(component.Element);
  if (!element) return;
  // Cleared before the element is removed, so the component never points at a removed element.
  component.Element = nullptr;
  if (element->Designer) element->Designer->RemoveElement(element);
}

void BindBoardToDesign(TPlatine& board, TDesign& design) {
  SetBoardDesign(board, &design);
  // The design is captured by reference, so it must outlive the board's use of this handler. A
  // board with its own designer, such as a macro's inner board, sends its elements there instead.
  board.OnNeuesBauteil = [&design](TPlatine& sender, TIOBauteil& component, int version, TReader& reader) {
    TDesign* own = DesignOf(sender);
    AddComponentElement(own ? *own : design, sender, component, version, reader);
  };
  board.OnWriteFPDaten = [](TPlatine&, TIOBauteil& component, TWriter& writer) {
    WriteComponentElement(component, writer);
  };
  board.OnEntferneBauteil = [](TPlatine&, TIOBauteil& component) {
    // The macro's own designer and every inner element go first, then the element the macro shows
    // on the outer panel.
    if (auto* macro = dynamic_cast<TMakro*>(&component)) RemoveMacroDesign(*macro);
    RemoveComponentElement(component);
  };
  board.OnNeuesMakro = [](TPlatine& sender, TMakro& macro, TReader& reader, int version) {
    ReadMacroCircuit(sender, macro, reader, version);
  };
}

void ReadMacroCircuit(TPlatine& board, TMakro& macro, TReader& reader, int fileVersion) {
  // The panel's page, read just before, is applied from files only; nothing is made for a damaged one.
  if (reader.Stream().IsFileStream()) CheckedPageNumber(macro.Panel.Page);
  TDesign* outer = DesignOf(board);
  // Without the designer class registered the macro is read as on a board without panel.
  TDesign* design = outer ? dynamic_cast<TDesign*>(outer->AddElement(QStringLiteral("TDesign"))) : nullptr;
  if (design) {
    // Changes made in the macro's panel reach the same handlers as changes in the outer designer.
    design->OnBeforeChange = outer->OnBeforeChange;
    design->OnModified = outer->OnModified;
    design->SetCaption(macro.DesignCaption());
    macro.MacroDesign = &LinkOf(*design);
    macro.OuterDesign = &LinkOf(*outer);
  }
  try {
    TPlatine& inner = board.MakeInnerBoard(macro);
    // Set before loading, so the inner components' elements land in the macro's designer through
    // the board's own designer.
    SetBoardDesign(inner, design);
    inner.LoadFromStream(reader, fileVersion);
    inner.DeselectAll();
    if (!design) {
      ReadMacroDecorations(macro, reader, fileVersion);
      return;
    }
    design->LoadDecorations(reader, fileVersion);
  } catch (...) {
    // Any failure while loading removes the half-built designer and its elements before the error
    // is passed on.
    RemoveMacroDesign(macro);
    throw;
  }
  const QRect bounds = design->GetElementsBounds();
  // right() + 1 is the right edge past the last pixel, and 12 pixels of margin are added: elements
  // reaching right() = 199 give a width of 212.
  design->resize(bounds.right() + 1 + 12, bounds.bottom() + 1 + 12);
  design->RestoreZOrder();
  design->ShowActivePanel();
  if (design->Elements().empty()) design->hide();
}

void RemoveMacroDesign(TMakro& macro) {
  // Looked up before the links are cleared below, since it is reached only through them.
  TDesign* design = DesignOfLink(macro.MacroDesign);
  if (macro.InnerBoard) UnlinkInner(*macro.InnerBoard);
  macro.MacroDesign = nullptr;
  macro.OuterDesign = nullptr;
  // The designer is removed last, after the inner components no longer point at elements it holds.
  if (design && design->Designer) design->Designer->RemoveElement(design);
}
