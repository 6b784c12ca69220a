// Compares a render with its kept picture in tests/controls/reference. Run with
// KESTRA_UPDATE_REFERENCES=1 to write the pictures anew from the current renders.
#pragma once

#include "test_support.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

// Each channel may differ by `tolerance`; a small share of pixels (edges that a
// rasteriser places one pixel off) may differ by more.
inline void ExpectMatchesReference(const QImage& render, const char* name, int tolerance = 3,
                                   double allowedShare = 0.003) {
  const auto path =
      std::filesystem::path(SourcePath(QStringLiteral("tests/controls/reference")).toStdString()) / name;
  const QString file = QString::fromStdString(path.string());
  const QImage actual = render.convertToFormat(QImage::Format_RGB32);
  if (const char* update = std::getenv("KESTRA_UPDATE_REFERENCES"); update && std::string(update) == "1") {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(actual.save(file, "PNG")) << "cannot write " << path;
    return;
  }
  const QImage expected = QImage(file).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(expected.isNull()) << "no reference picture " << path
                                  << " (make it with KESTRA_UPDATE_REFERENCES=1)";
  ASSERT_EQ(actual.size(), expected.size()) << name;
  int64_t off = 0;
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x) {
      const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
      const int d = std::max(
          {std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)), std::abs(qBlue(a) - qBlue(e))});
      if (d > tolerance) ++off;
    }
  const int64_t allowed = int64_t(allowedShare * actual.width() * actual.height());
  EXPECT_LE(off, allowed) << name << ": " << off << " pixels differ from the reference";
}
