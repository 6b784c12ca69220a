// A canvas over a white QImage for the drawing-procedure tests, and pixel helpers.
#pragma once

#include "platform/canvas.h"
#include "platform/color.h"
#include "test_support.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

class DrawTest : public ApplicationTest {
protected:
  explicit DrawTest(int w = 60, int h = 40) : image(w, h, QImage::Format_RGB32) {
    image.fill(Qt::white);
    painter = std::make_unique<QPainter>(&image);
    canvas = std::make_unique<TCanvas>(*painter);
  }

  // Ends the painting so that the image can be read.
  void Finish() {
    canvas.reset();
    painter.reset();
  }
  // A white image and a fresh canvas for the next case of a table.
  void Restart() {
    Finish();
    image.fill(Qt::white);
    painter = std::make_unique<QPainter>(&image);
    canvas = std::make_unique<TCanvas>(*painter);
  }
  QRgb At(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
  static QRgb Rgb(TColor color) { return ToQColor(color).rgb() & 0xFFFFFF; }
  bool Is(int x, int y, TColor color) const { return At(x, y) == Rgb(color); }
  // Pixels of one colour inside a rectangle.
  int Count(TColor color, const QRect& area) const {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        n += Is(x, y, color);
    return n;
  }
  int Count(TColor color) const { return Count(color, image.rect()); }
  // The bounding box of the pixels inside `area` that are not white.
  QRect Ink(const QRect& area) const {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (At(x, y) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
    return box;
  }
  QRect Ink() const { return Ink(image.rect()); }

  QImage image;
  std::unique_ptr<QPainter> painter;
  std::unique_ptr<TCanvas> canvas;
};
