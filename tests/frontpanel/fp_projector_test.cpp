// Slide projector element and component: slide choice by level, aspect ratio,
// the tray record that finds moved slides, and the tray dialog.
#include "component_fixture.h"

#include "core/globals.h"
#include "core/registry.h"
#include "frontpanel/bt_projector.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_projector.h"
#include "frontpanel/registration.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes five blue slides Dia1..Dia5, each 20 high and 20, 40, 60, 80 and 100 wide. TearDown
// removes the dialog stubs and restores the global project folder.
class SlideProjector : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void SetUp() override {
    // Slides of widths 20, 40, 60 ... at height 20.
    for (int i = 1; i <= 5; ++i) {
      QImage slide(20 * i, 20, QImage::Format_RGB32);
      slide.fill(Qt::blue);
      slides << dir.filePath(QStringLiteral("Dia%1.png").arg(i));
      slide.save(slides.back());
    }
  }
  void TearDown() override {
    SetShowModalHandler(nullptr);
    SetFileDlgHandler(nullptr);
    ProjectDir = savedProjectDir;
  }

  QTemporaryDir dir;
  QStringList slides;
  // This is captured when the fixture is built, before any test sets ProjectDir, so TearDown can
  // restore it.
  QString savedProjectDir = ProjectDir;
  TDesign design;
};

// With three slides on the tray, level 2.7 picks slide 2. Levels 7.0 and 5000 stop at slide 3.
// Levels 0.5 and 0 give index 0 with nothing shown. An unconnected input (null cell) keeps the
// last slide, 3.
TEST_F(SlideProjector, InputLevelChoosesTheSlide) {
  TBTProjektor component;
  component.Element = design.AddElement(component.ElementClass);
  ASSERT_NE(component.Element, nullptr);
  auto& projector = *static_cast<TProjektor*>(static_cast<TFP_Element*>(component.Element));
  projector.Bilder = slides.mid(0, 3);
  projector.resize(50, 50);
  component.Reset();
  struct Case {
    const char* level; // "-" unconnected
    Extended volts;
    int index;
    bool shown;
  };
  const Case cases[] = {{"", 2.7L, 2, true},  {"", 0.5L, 0, false}, {"", 7.0L, 3, true},
                        {"", 0.0L, 0, false}, {"-", 0, 3, true},    {"", 5000.0L, 3, true}};
  for (const Case& c : cases) {
    Extended v = c.volts;
    component.InputCells[0] = *c.level == '-' ? nullptr : &v;
    component.Calculate();
    EXPECT_EQ(projector.PictureIndex(), c.index) << double(c.volts);
    EXPECT_EQ(projector.PictureShown(), c.shown) << double(c.volts);
  }
  // The height stays 50, and the width becomes 50 x 60 / 20 = 150 to keep slide 3's 3:1 shape.
  EXPECT_EQ(projector.size(), QSize(150, 50)) << "slide 3 is 60 x 20";
  // A missing file hides the picture and keeps the width.
  Extended one = 1.0L;
  // Level 1 now points at a missing file, so nothing is shown and the width stays 150. Reset then
  // returns to index 0.
  component.InputCells[0] = &one;
  projector.Bilder[0] = dir.filePath("fehlt.png");
  component.Calculate();
  EXPECT_FALSE(projector.PictureShown());
  EXPECT_EQ(projector.width(), 150);
  component.Reset();
  EXPECT_EQ(projector.PictureIndex(), 0);
}

// After reading with ProjectDir set to the test folder, the two paths whose file names exist there
// (one from a Windows path, one from /elsewhere) become those files. "Gone.png" keeps its stored
// path. An empty tray reads back empty, replaces the three read before, and writes the same bytes
// again.
TEST_F(SlideProjector, RecordFindsSlidesInTheProjectFolder) {
  TProjektor projector;
  projector.Bilder = {QStringLiteral("C:\\Dias\\Dia1.png"), QStringLiteral("/elsewhere/Dia2.png"),
                      QStringLiteral("/elsewhere/Gone.png")};
  TMemoryStream stream;
  TWriter writer(stream);
  projector.SaveToStream(writer);
  ProjectDir = dir.path() + QLatin1Char('/');
  stream.SetPosition(0);
  TReader reader(stream);
  TProjektor copy;
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(copy.Bilder, QStringList({slides[0], slides[1], "/elsewhere/Gone.png"}));

  TProjektor empty;
  TMemoryStream none;
  TWriter w(none);
  empty.SaveToStream(w);
  none.SetPosition(0);
  TReader r(none);
  copy.LoadFromStream(r, 3);
  EXPECT_TRUE(copy.Bilder.isEmpty());
  TMemoryStream again;
  TWriter w2(again);
  copy.SaveToStream(w2);
  EXPECT_EQ(again.Data(), none.Data());
}

// The grid starts on row 0, showing the second slide's name in lower case in column 1, with Up
// disabled. Add appends the file dialog's Dia5 at row 2 and selects it, and Up moves it to row 1.
// Deleting row 0 leaves Dia5 and Dia2.
TEST_F(SlideProjector, DialogEditsTheTray) {
  TProjektor projector;
  projector.Bilder = slides.mid(0, 2);
  SetFileDlgHandler([this](const TFileDialogRequest&, bool) { return slides[4]; });
  SetShowModalHandler([](QDialog& d) {
    auto* grid = d.findChild<QTableWidget*>(QStringLiteral("Grid"));
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->item(1, 1)->text(), "dia2.png");
    EXPECT_FALSE(d.findChild<QPushButton*>(QStringLiteral("UpBtn"))->isEnabled());
    d.findChild<QPushButton*>(QStringLiteral("AddBtn"))->click();
    EXPECT_EQ(grid->currentRow(), 2);
    d.findChild<QPushButton*>(QStringLiteral("UpBtn"))->click();
    EXPECT_EQ(grid->currentRow(), 1);
    grid->setCurrentCell(0, 0);
    d.findChild<QPushButton*>(QStringLiteral("DelBtn"))->click();
    d.findChild<QLineEdit*>(QStringLiteral("HintEdit"))->setText("Bilder");
    return int(mrOk);
  });
  projector.EditProperties();
  EXPECT_EQ(projector.Bilder, QStringList({slides[4], slides[1]}));
  EXPECT_EQ(projector.Hint, "Bilder");

  // After two deletions one row remains and Delete is disabled, so the dialog never empties the
  // tray. Cancel then discards even the one deletion.
  SetShowModalHandler([](QDialog& d) {
    auto* grid = d.findChild<QTableWidget*>(QStringLiteral("Grid"));
    d.findChild<QPushButton*>(QStringLiteral("DelBtn"))->click();
    d.findChild<QPushButton*>(QStringLiteral("DelBtn"))->click();
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_FALSE(d.findChild<QPushButton*>(QStringLiteral("DelBtn"))->isEnabled());
    return int(mrCancel);
  });
  projector.EditProperties();
  EXPECT_EQ(projector.Bilder.size(), 2) << "cancel keeps the tray";
}

// Both classes can be created from their registered names.
TEST_F(SlideProjector, Registered) {
  EXPECT_NE(CreateRegistered("TBTProjektor"), nullptr);
  EXPECT_NE(CreateElement("TProjektor"), nullptr);
}

} // namespace
