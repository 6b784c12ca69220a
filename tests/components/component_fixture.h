// Helpers for component tests: the widget application, a language switch that
// restores itself, inputs driven straight through the input cells, and the
// board stream.
#pragma once

#include "core/iobauteil.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "platform/stream.h"
#include "test_support.h"

#include <QApplication>
#include <string>
#include <vector>

class LanguageScope {
public:
  explicit LanguageScope(uint8_t language) : saved_(Language) { Language = language; }
  ~LanguageScope() { Language = saved_; }

private:
  uint8_t saved_;
};

// Input levels as the board would deliver them: '1' HIGH, '0' LOW, '-' open,
// 'x' open and inverted by the user.
class DrivenInputs {
public:
  void Apply(TIOBauteil& c, const std::string& levels) {
    cells_.assign(levels.size(), LogicLow);
    for (size_t i = 0; i < levels.size(); ++i) {
      const char l = levels[i];
      cells_[i] = l == '1' ? LogicHigh : LogicLow;
      c.InputCells[i] = l == '-' || l == 'x' ? nullptr : &cells_[i];
      c.InputInverted[i] = l == 'x';
    }
  }

private:
  std::vector<Extended> cells_;
};

inline QByteArray SaveBoard(TPlatine& board) {
  TMemoryStream stream;
  TWriter writer(stream);
  board.SaveToStream(writer, false);
  return stream.Data();
}

inline void LoadBoard(TPlatine& board, const QByteArray& bytes, int fileVersion = 3) {
  TMemoryStream stream(bytes);
  TReader reader(stream);
  board.LoadFromStream(reader, fileVersion);
}
