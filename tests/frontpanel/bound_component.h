// A component placed on a board bound to a designer, its element created as the
// palette creates it (no element record behind it).
#pragma once

#include "core/platine.h"
#include "frontpanel/binding.h"
#include "platform/stream.h"

#include <memory>

inline TIOBauteil& PlaceBound(TDesign& design, TPlatine& board, std::unique_ptr<TIOBauteil> c) {
  TIOBauteil& component = *c;
  board.AddObject(std::move(c));
  TMemoryStream flag;
  TWriter(flag).WriteBoolean(false);
  flag.SetPosition(0);
  TReader reader(flag);
  AddComponentElement(design, board, component, 3, reader);
  return component;
}

// The outputs "D7".."D0" as a text of '1' and '0'.
inline std::string OutputBits(const TIOBauteil& c) {
  std::string bits;
  for (int i = 0; i < 8; ++i)
    bits += c.OutputCells[size_t(i)] == LogicHigh ? '1' : '0';
  return bits;
}
