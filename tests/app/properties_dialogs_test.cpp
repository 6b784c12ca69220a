// The properties dialog of every panel element and of every component of the
// library, in both languages and at the larger fonts of desktops: the title and
// every caption, option, check box, field and list show whole.
#include "app/bibo.h"
#include "app/library.h"
#include "app/projectfile.h"
#include "components/component_fixture.h"
#include "core/sprachen.h"
#include "dialog_captions.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_element.h"
#include "frontpanel/frontplatte.h"
#include "hardware/bt_hardware.h"
#include "platform/dialogs.h"
#include "window_fixture.h"

#include <QDialog>
#include <QDir>
#include <QMessageBox>

namespace {

class PropertiesDialogs : public WindowTest {
protected:
  void TearDown() override {
    SetShowModalHandler({});
    WindowTest::TearDown();
  }

  // Opens the dialog by `open` at every font in both languages and checks what
  // it shows; returns how many dialogs were shown.
  int ExpectWhole(const std::string& what, const std::function<void()>& open) {
    int shown = 0;
    for (const QFont& font : DesktopFonts()) {
      const FontScope fontScope(font);
      for (const uint8_t language : {0, 1}) {
        LanguageScope scope(language);
        SetShowModalHandler([&](QDialog& dialog) {
          if (dynamic_cast<QMessageBox*>(&dialog)) return int(QDialog::Rejected);
          ++shown;
          const std::string where = what + " in language " + std::to_string(language) + " at " +
                                    FontName(font) + ", \"" + dialog.windowTitle().toStdString() + "\"";
          dialog.show();
          EXPECT_GE(dialog.width(), TitleWidth(dialog)) << where;
          ExpectCaptionsWhole(dialog, where, false);
          dialog.hide();
          return int(QDialog::Rejected);
        });
        open();
      }
    }
    return shown;
  }
};

// The element classes of the panel's designer that have a properties dialog:
// the logo asks for a picture file, the logic analyser has none.
const char* const ElementClasses[] = {
    "TSchalter",     "TPLED",         "TDuoLED",     "TWochenSchaltuhr", "TTagesSchaltuhr", "TSchaltUhr",
    "TStopUhr",      "TMeter",        "TPoti",       "TSlider",          "TPLampe",         "TProjektor",
    "TAuswahlliste", "TNumEingabe",   "T7Segment",   "TTabelle",         "TSkale",          "TBeschriftung",
    "TRahmen",       "TFlaeche",      "TNumDisplay", "TCounter",         "TASCII_Display",  "TTastatur",
    "TLEDBAR",       "TLeuchtbalken", "THexDisplay", "THexInput",        "TFPGraf",         "TFPXY",
    "TFP_Scope",
};

} // namespace

TEST_F(PropertiesDialogs, EveryPanelElementsDialogShowsItsCaptionsWhole) {
  Start();
  TDesign& design = TFrontplatte::Instance()->RootDesign();
  for (const char* name : ElementClasses) {
    TFP_Element* element = design.AddElement(QLatin1String(name));
    ASSERT_NE(element, nullptr) << name;
    const int shown = ExpectWhole(name, [element] { element->EditProperties(); });
    EXPECT_EQ(shown, 2 * int(DesktopFonts().size())) << name;
  }
}

// The devices' dialogs have a test of their own.
TEST_F(PropertiesDialogs, EveryComponentsDialogShowsItsCaptionsWhole) {
  Start();
  const QString folder = Path(QStringLiteral("groups"));
  for (const QString& file : WriteLibraryGroups(folder)) {
    TBibo bibo;
    bibo.OnReadHeader = [](TBibo& b, TStream&, TReader& r) { b.FileVersion = ReadLibraryHeader(r); };
    bibo.LoadGroup(QDir(folder).filePath(file));
    for (int i = 0; i < bibo.Count(); ++i) {
      TBauteil& component = *bibo.Prototype(i);
      if (dynamic_cast<TBTHardware*>(&component)) continue;
      ExpectWhole(component.ClassName(), [&component] { component.EditProperties(); });
    }
  }
}
