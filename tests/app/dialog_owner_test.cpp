// The dialogs the program builds belong to the window they are opened from, as
// the desktop learns it: the native window's transient parent.
#include "components/bt_clocks.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_element.h"
#include "frontpanel/fp_meter.h"
#include "frontpanel/frontplatte.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QApplication>
#include <QColorDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {

const QWindow* TransientParent(const QWidget& dialog) {
  return dialog.windowHandle() ? dialog.windowHandle()->transientParent() : nullptr;
}

class DialogOwner : public WindowTest {
protected:
  void TearDown() override {
    SetShowModalHandler({});
    WindowTest::TearDown();
  }
};

// A component's properties belong to the editor, also when no window of the
// program is active; a panel element's to the panel, and so do the panel's
// own, also when the keys that open them go to the editor. Those of the
// slider, the meter and the knob were run past the one place that gives the
// owner, and so was the colour a meter's dialog asks for, which belongs to
// that dialog.
TEST_F(DialogOwner, ProgramDialogsBelongToTheWindowTheyAreOpenedFrom) {
  TForm1& form = Start();
  TFrontplatte& panel = *TFrontplatte::Instance();
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  TBTTaktgeber& clock = Place<TBTTaktgeber>(form.CurrentBoard(), 600, 600);
  TDesign& design = panel.RootDesign();
  const auto element = [&design](const char* name) {
    TFP_Element* made = design.AddElement(QLatin1String(name));
    EXPECT_NE(made, nullptr) << name;
    return made;
  };
  TFP_Element *slider = element("TSlider"), *meter = element("TMeter"), *knob = element("TPoti");
  ASSERT_TRUE(slider && meter && knob);

  // A dialog that bypasses ShowModal runs its own loop: closed here, it fails
  // the test instead of waiting for a user.
  QTimer stray;
  QObject::connect(&stray, &QTimer::timeout, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      ADD_FAILURE() << dialog->metaObject()->className() << " was not shown through ShowModal";
      dialog->close();
    }
  });
  stray.start(100);

  const struct {
    const char* name;
    QWidget* active;
    std::function<void()> open;
    QWidget* owner;
  } cases[] = {
      {"a component's properties", &form, [&] { clock.EditProperties(); }, &form},
      {"a component's properties, nothing active", nullptr, [&] { clock.EditProperties(); }, &form},
      {"the slider's properties", &panel, [&] { slider->EditProperties(); }, &panel},
      {"the meter's properties", &panel, [&] { meter->EditProperties(); }, &panel},
      {"the knob's properties", &panel, [&] { knob->EditProperties(); }, &panel},
      {"the panel's properties, the editor active", &form, [&] { panel.SetupBtnClick(); }, &panel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QApplication::setActiveWindow(c.active);
    std::vector<const QWindow*> parents;
    const QWindow* colourParent = nullptr;
    const QWindow* dialogWindow = nullptr;
    SetShowModalHandler([&](QDialog& dialog) {
      if (auto* colour = qobject_cast<QColorDialog*>(&dialog)) {
        colourParent = TransientParent(*colour);
        return int(QDialog::Rejected);
      }
      parents.push_back(TransientParent(dialog));
      // Open, the meter's dialog is the active window its colour is asked from.
      if (auto* meterDialog = dynamic_cast<TMeterDlg*>(&dialog)) {
        meterDialog->show();
        QApplication::setActiveWindow(meterDialog);
        dialogWindow = meterDialog->windowHandle();
        meterDialog->CL_Text->click();
        meterDialog->hide();
      }
      return int(QDialog::Rejected);
    });
    c.open();
    ASSERT_EQ(parents.size(), 1u);
    EXPECT_EQ(parents[0], c.owner->windowHandle());
    EXPECT_EQ(colourParent, dialogWindow);
  }
}

} // namespace
