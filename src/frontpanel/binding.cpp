// Element binding of components.
#include "frontpanel/binding.h"

#include "core/platine.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/design.h"
#include "platform/stream.h"

void AddComponentElement(TDesign& design, const TPlatine& board, TIOBauteil& component, int fileVersion,
                         TReader& reader) {
  TFP_Element* element = nullptr;
  if (!component.ElementClass.isEmpty() && !board.LibraryMode) {
    element = design.AddElement(component.ElementClass);
    if (!element)
      throw EStreamError(QStringLiteral("%1: unknown front-panel element class \"%2\"")
                             .arg(QLatin1String(component.ClassName()), component.ElementClass));
    component.Element = element;
    element->SetCaption(component.DesignatorPrefix + QString::number(component.ComponentNumber));
    if (auto* front = dynamic_cast<TBTFront*>(&component)) front->ElementBound();
  }
  const int64_t at = reader.Stream().Position();
  if (!reader.ReadBoolean()) return;
  if (!element)
    throw EStreamError(QStringLiteral("%1: front-panel element record without an element")
                           .arg(QLatin1String(component.ClassName())),
                       at);
  design.ReadElement(element, reader, fileVersion);
}

void WriteComponentElement(TDesign& design, TIOBauteil& component, TWriter& writer) {
  design.WriteElement(static_cast<TFP_Element*>(component.Element), writer);
}

void RemoveComponentElement(TDesign& design, TIOBauteil& component) {
  if (!component.Element) return;
  design.RemoveElement(static_cast<TFP_Element*>(component.Element));
  component.Element = nullptr;
}

void BindBoardToDesign(TPlatine& board, TDesign& design) {
  board.OnNeuesBauteil = [&design](TPlatine& sender, TIOBauteil& component, int version, TReader& reader) {
    AddComponentElement(design, sender, component, version, reader);
  };
  board.OnWriteFPDaten = [&design](TPlatine&, TIOBauteil& component, TWriter& writer) {
    WriteComponentElement(design, component, writer);
  };
  board.OnEntferneBauteil = [&design](TPlatine&, TIOBauteil& component) {
    RemoveComponentElement(design, component);
  };
}
