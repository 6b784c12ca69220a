// Components placed as the palette places them on boards that carry designers,
// and macros whose panels are designers of their own.
#pragma once

#include "core/makro.h"
#include "core/platine.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "platform/stream.h"

#include <memory>
#include <stdexcept>

// The element goes to the board's designer, without an element record behind it.
template <class T> T& PlaceOnPanel(TPlatine& board, int x = 0, int y = 0) {
  auto made = std::make_unique<T>();
  T& component = *made;
  component.MoveBy({x - component.X, y - component.Y});
  board.AddObject(std::move(made));
  TMemoryStream flag;
  TWriter(flag).WriteBoolean(false);
  flag.SetPosition(0);
  TReader reader(flag);
  board.OnNeuesBauteil(board, component, 3, reader);
  return component;
}

// A macro with an empty inner circuit, read as a placed macro is: its designer
// becomes an element of the board's designer.
inline TMakro& PlaceMacroWithPanel(TPlatine& board, const QString& designation = QStringLiteral("PASS")) {
  TMemoryStream body;
  TWriter writer(body);
  writer.WriteInteger(0); // no objects
  writer.WriteInteger(0); // no decorations
  body.SetPosition(0);
  TReader reader(body);
  auto made = std::make_unique<TMakro>();
  made->Designation = designation;
  ReadMacroCircuit(board, *made, reader, 3);
  TMakro& macro = *made;
  board.AddObject(std::move(made));
  macro.MacroDesign->SetCaption(macro.DesignCaption());
  return macro;
}

// The index-th macro designer among a designer's elements.
inline TDesign& NestedDesign(const TDesign& outer, int index = 0) {
  int n = 0;
  for (TFP_Element* element : outer.Elements())
    if (auto* nested = dynamic_cast<TDesign*>(element); nested && n++ == index) return *nested;
  throw std::runtime_error("no macro designer");
}
