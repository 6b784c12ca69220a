// Reference renders of the recorders' elements in their default look, drawn
// offscreen and compared pixel for pixel with the pictures kept beside this test.
#include "instruments/fp_graf.h"
#include "instruments/fp_xy.h"
#include "test_support.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace {

QImage Render(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  widget.render(&image);
  return image;
}

class RecorderRenders : public ApplicationTest {};

TEST_F(RecorderRenders, DefaultLookOfEachElement) {
  struct Case {
    const char* file;
    std::unique_ptr<QWidget> element;
  };
  Case cases[] = {{"TFPGraf.png", std::make_unique<TFPGraf>()}, {"TFPXY.png", std::make_unique<TFPXY>()}};
  for (const Case& c : cases) {
    const QString path = SourcePath(QStringLiteral("tests/instruments/renders/") + QLatin1String(c.file));
    const QImage expected(path);
    const QImage actual = Render(*c.element);
    // A differing render is left in the temporary folder to be looked at.
    if (expected.isNull() || actual != expected.convertToFormat(QImage::Format_ARGB32))
      actual.save(QDir::temp().filePath(QLatin1String(c.file)));
    ASSERT_FALSE(expected.isNull()) << path.toStdString();
    EXPECT_EQ(actual, expected.convertToFormat(QImage::Format_ARGB32)) << c.file;
  }
}

} // namespace
