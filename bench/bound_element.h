// Components placed as the palette places them: their elements are new, with no
// record behind them.
#pragma once

#include "app/projectfile.h"
#include "core/platine.h"
#include "frontpanel/binding.h"
#include "platform/stream.h"

#include <memory>

// Makes the component's element in `design`, if its kind has one.
inline void BindNewElement(TDesign& design, const TPlatine& board, TIOBauteil& component) {
  TMemoryStream flag;
  TWriter(flag).WriteBoolean(false);
  flag.SetPosition(0);
  TReader reader(flag);
  AddComponentElement(design, board, component, FormatVersion, reader);
}

// A new T at (x, y) on the board, with its element.
template <class T> T& PlaceBound(TDesign& design, TPlatine& board, int x, int y) {
  auto object = std::make_unique<T>();
  T& placed = *object;
  placed.MoveBy({x - placed.X, y - placed.Y});
  board.AddObject(std::move(object));
  BindNewElement(design, board, placed);
  return placed;
}
