// Helpers for the word components' tests: a registered type by name, the outputs
// as a string of levels and a one-component board for records.
#pragma once

#include "component_fixture.h"

#include "components/registration.h"
#include "core/registry.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

inline std::unique_ptr<TIOBauteil> MakeComponent(const char* className) {
  RegisterComponentClasses();
  std::unique_ptr<TBauteil> object = CreateRegistered(QLatin1String(className));
  EXPECT_NE(object, nullptr) << className;
  return std::unique_ptr<TIOBauteil>(static_cast<TIOBauteil*>(object.release()));
}

// Output cells from output 0 on: '1' HIGH, '0' LOW, '?' anything else.
inline std::string OutputLevels(const TIOBauteil& c) {
  std::string s;
  for (Extended v : c.OutputCells)
    s += v == LogicHigh ? '1' : v == LogicLow ? '0' : '?';
  return s;
}

inline QStringList Labels(const std::vector<TPinRec>& pins) {
  QStringList names;
  for (const TPinRec& pin : pins)
    names << pin.Name;
  return names;
}

// Input levels for a word: `bits` inputs from bit 0 on, '1' or '0'.
inline std::string Bits(uint32_t value, int bits) {
  std::string s;
  for (int i = 0; i < bits; ++i)
    s += (value >> i) & 1u ? '1' : '0';
  return s;
}

// Saves a board that holds the component, reads it back and saves it again.
inline void ExpectRecordRoundTrip(std::unique_ptr<TIOBauteil> made, const char* what) {
  TPlatine board;
  board.AddObject(std::move(made));
  const QByteArray first = SaveBoard(board);
  TPlatine copy;
  LoadBoard(copy, first);
  EXPECT_EQ(SaveBoard(copy).toHex(), first.toHex()) << what;
}
