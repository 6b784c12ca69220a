// Reference renders of each element in its default look, drawn offscreen and
// compared pixel for pixel with the pictures kept beside this test.
#include "frontpanel/fp_ascii_display.h"
#include "frontpanel/fp_counter.h"
#include "frontpanel/fp_decorations.h"
#include "frontpanel/fp_hex.h"
#include "frontpanel/fp_led.h"
#include "frontpanel/fp_ledbar.h"
#include "frontpanel/fp_leuchtbalken.h"
#include "frontpanel/fp_numdisplay.h"
#include "frontpanel/fp_schalter.h"
#include "frontpanel/fp_tabelle.h"
#include "frontpanel/fp_tastatur.h"
#include "test_support.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Draws the widget at its own size onto a transparent ARGB32 image, so unpainted pixels stay
// transparent when compared with the reference.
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
  // Each element is constructed with its defaults, and each picture is named after the element's
  // class.
  Case cases[] = {{"TSchalter.png", std::make_unique<TSchalter>()},
                  {"TPLED.png", std::make_unique<TPLED>()},
                  {"TDuoLED.png", std::make_unique<TDuoLED>()},
                  {"TTabelle.png", std::make_unique<TTabelle>()},
                  {"TSkale.png", std::make_unique<TSkale>()},
                  {"TBeschriftung.png", std::make_unique<TBeschriftung>()},
                  {"TRahmen.png", std::make_unique<TRahmen>()},
                  {"TLogo.png", std::make_unique<TLogo>()},
                  {"TFlaeche.png", std::make_unique<TFlaeche>()},
                  {"TNumDisplay.png", std::make_unique<TNumDisplay>()},
                  {"TCounter.png", std::make_unique<TCounter>()},
                  {"TASCII_Display.png", std::make_unique<TASCII_Display>()},
                  {"TTastatur.png", std::make_unique<TTastatur>()},
                  {"TLEDBAR.png", std::make_unique<TLEDBAR>()},
                  {"TLeuchtbalken.png", std::make_unique<TLeuchtbalken>()},
                  {"THexInput.png", std::make_unique<THexInput>()},
                  {"THexDisplay.png", std::make_unique<THexDisplay>()}};
  for (const Case& c : cases) {
    // SourcePath finds the pictures in the source tree, not in the build directory.
    const QString path = SourcePath(QStringLiteral("tests/frontpanel/renders/") + QLatin1String(c.file));
    const QImage expected(path);
    // A missing or unreadable picture stops the test instead of comparing against a null image.
    ASSERT_FALSE(expected.isNull()) << path.toStdString();
    // The reference is converted to ARGB32 because QImage equality also takes the image format
    // into account.
    EXPECT_EQ(Render(*c.element), expected.convertToFormat(QImage::Format_ARGB32)) << c.file;
  }
}

} // namespace
