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
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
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

// A board stream of one component with only its base record: the given pin
// counts, nothing inverted, no front-panel element.
inline QByteArray BaseRecord(const char* type, int inputs, int outputs) {
  TMemoryStream stream;
  TWriter w(stream);
  w.WriteInteger(1);
  w.WriteString(QLatin1String(type));
  for (int v : {0, 300, 300, inputs, outputs})
    w.WriteInteger(v);
  for (int k = 0; k <= inputs + outputs; ++k)
    w.WriteBoolean(false);
  w.WriteBoolean(false); // no front-panel element
  return stream.Data();
}

// Reading BaseRecord with these counts fails with a message that holds `message`
// and leaves the board empty.
inline void ExpectRecordRefused(const char* type, int inputs, int outputs, const char* message) {
  TPlatine board;
  try {
    LoadBoard(board, BaseRecord(type, inputs, outputs));
    ADD_FAILURE() << message << ": no error";
  } catch (const EStreamError& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String(message))) << e.what();
  }
  EXPECT_EQ(board.Count(), 0) << type;
}

// Draws one component 1:1 on a white image.
inline QImage Render(TBauteil& object, QSize size = {600, 400}) {
  EnsureApplication();
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  TCanvas canvas(painter);
  object.Paint(canvas);
  return image;
}

inline int CountPixels(const QImage& image, const TRect& r, QRgb colour) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      n += image.pixel(x, y) == colour;
  return n;
}
