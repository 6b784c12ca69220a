// Reference renders of each element in its default look, drawn offscreen and
// compared pixel for pixel with the pictures kept beside this test.
#include "frontpanel/fp_hex.h"
#include "frontpanel/fp_led.h"
#include "frontpanel/fp_ledbar.h"
#include "frontpanel/fp_leuchtbalken.h"
#include "frontpanel/fp_schalter.h"
#include "test_support.h"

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

class ReferenceRenders : public ApplicationTest {};

TEST_F(ReferenceRenders, DefaultLookOfEachElement) {
  struct Case {
    const char* file;
    std::unique_ptr<QWidget> element;
  };
  Case cases[] = {{"TSchalter.png", std::make_unique<TSchalter>()},
                  {"TPLED.png", std::make_unique<TPLED>()},
                  {"TDuoLED.png", std::make_unique<TDuoLED>()},
                  {"TLEDBAR.png", std::make_unique<TLEDBAR>()},
                  {"TLeuchtbalken.png", std::make_unique<TLeuchtbalken>()},
                  {"THexInput.png", std::make_unique<THexInput>()},
                  {"THexDisplay.png", std::make_unique<THexDisplay>()}};
  for (const Case& c : cases) {
    const QString path = SourcePath(QStringLiteral("tests/frontpanel/renders/") + QLatin1String(c.file));
    const QImage expected(path);
    ASSERT_FALSE(expected.isNull()) << path.toStdString();
    EXPECT_EQ(Render(*c.element), expected.convertToFormat(QImage::Format_ARGB32)) << c.file;
  }
}

} // namespace
