// Every example's front panel, opened in the window its record describes, shows
// all of its elements inside the window's client area.
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"
#include "core/platine.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_led.h"
#include "frontpanel/fp_schalter.h"
#include "frontpanel/frontplatte.h"
#include "platform/stream.h"

#include <QDir>
#include <QLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each .prj in the examples folder gets a fresh window, design and board, so no file inherits
// state from the one before; SCOPED_TRACE tags every failure with the file name.
TEST(ExamplePanels, EveryElementLiesInsideTheStoredWindow) {
  EnsureApplication();
  RegisterStreamClasses();
  const QDir folder(QStringLiteral(KESTRA_EXAMPLES_DIR));
  const QStringList files = folder.entryList({QStringLiteral("*.prj")}, QDir::Files);
  // Without this, an empty or wrong folder would let the loop pass with nothing checked.
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    TFrontplatte window;
    TDesign& design = window.RootDesign();
    TPlatine board;
    BindBoardToDesign(board, design);
    TReadOptions options;
    options.Design = &design;
    const TProjectInfo info = OpenProjectFile(folder.filePath(name), board, options);
    window.ApplyRecord(info.FrontPanel, info.FileVersion);
    window.CheckeFrontplattenNummern();
    window.show();
    // Activating the layout makes Qt compute the geometry now rather than on a later event-loop
    // pass, so design.size() and each element's geometry below are final.
    window.layout()->activate();
    // QRect::contains with a rectangle needs the whole element inside: in a 400x300 client, an
    // element at 390,10 sized 20x20 fails.
    const QRect client(QPoint(0, 0), design.size());
    for (const TFP_Element* element : design.Elements())
      EXPECT_TRUE(client.contains(element->geometry()))
          << element->Caption().toStdString() << " at " << element->x() << "," << element->y() << " "
          << element->width() << "x" << element->height() << " outside " << client.width() << "x"
          << client.height();
    // Empties the board before the next file is opened.
    board.Clear();
  }
}

// Each panel opens with its title bar where the record says, and written again
// unchanged, the record keeps its bytes.
TEST(ExamplePanels, EachPanelOpensWithItsFrameAtTheStoredPlaceAndKeepsItsRecord) {
  EnsureApplication();
  RegisterStreamClasses();
  // Serializes a record through a TWriter into a memory stream, so two records compare byte for
  // byte over every field the writer emits.
  const auto bytes = [](const TFrontPanelRecord& record) {
    TMemoryStream stream;
    TWriter writer(stream);
    record.Write(writer);
    return stream.Data();
  };
  const QDir folder(QStringLiteral(KESTRA_EXAMPLES_DIR));
  for (const QString& name : folder.entryList({QStringLiteral("*.prj")}, QDir::Files)) {
    SCOPED_TRACE(name.toStdString());
    TFrontplatte window;
    TPlatine board;
    BindBoardToDesign(board, window.RootDesign());
    TReadOptions options;
    options.Design = &window.RootDesign();
    const TProjectInfo info = OpenProjectFile(folder.filePath(name), board, options);
    window.ApplyRecord(info.FrontPanel, info.FileVersion);
    window.CheckeFrontplattenNummern();
    window.show();
    // The frame geometry reflects the window manager's frame only once the window is exposed;
    // reading it earlier could give a position without the title bar.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The frame's top-left, title bar included, must equal the record's Left and Top.
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(info.FrontPanel.Left, info.FrontPanel.Top));
    // The record the window gives back after opening and showing must serialize to the same bytes
    // as the one read from the file.
    EXPECT_EQ(bytes(window.Record()), bytes(info.FrontPanel));
    board.Clear();
  }
}

} // namespace

namespace {

// The example's macro holds a switch and an LED on its own panel; the switch also
// drives the macro's output, which lights the LED of the main circuit.
TEST(ExamplePanels, TheMacroPanelsSwitchLightsBothLedsInTheRunLook) {
  EnsureApplication();
  RegisterStreamClasses();
  TFrontplatte window;
  TPlatine board;
  BindBoardToDesign(board, window.RootDesign());
  TReadOptions options;
  options.Design = &window.RootDesign();
  OpenProjectFile(QStringLiteral(KESTRA_EXAMPLES_DIR "/Makrofrontplatte.prj"), board, options);
  TDesign* panel = nullptr;
  TPLED* rootLed = nullptr;
  // Keeps the last nested design and the last LED found at the root level; the example holds one
  // of each.
  for (TFP_Element* element : window.RootDesign().Elements()) {
    if (auto* nested = dynamic_cast<TDesign*>(element)) panel = nested;
    if (auto* led = dynamic_cast<TPLED*>(element)) rootLed = led;
  }
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(rootLed, nullptr);
  EXPECT_EQ(panel->Caption(), "Makro 1: SCHALTER");
  TSchalter* sw = nullptr;
  TPLED* macroLed = nullptr;
  for (TFP_Element* element : panel->Elements()) {
    if (auto* s = dynamic_cast<TSchalter*>(element)) sw = s;
    if (auto* led = dynamic_cast<TPLED*>(element)) macroLed = led;
  }
  ASSERT_NE(sw, nullptr);
  ASSERT_NE(macroLed, nullptr);

  // Order: run look on, simulation started, panel state pushed into the circuit, then four steps
  // with the switch still off, so both LEDs read off.
  window.SetRunMode(true);
  board.StartSimulation();
  window.RootDesign().ApplyState();
  for (int i = 0; i < 4; ++i)
    board.SimulationStep();
  EXPECT_FALSE(macroLed->Eingeschaltet());
  EXPECT_FALSE(rootLed->Eingeschaltet());
  // Four more steps let the switch's change reach the macro's LED and, through the macro's output,
  // the root LED.
  sw->SetEingeschaltet(true);
  for (int i = 0; i < 4; ++i)
    board.SimulationStep();
  EXPECT_TRUE(macroLed->Eingeschaltet());
  EXPECT_TRUE(rootLed->Eingeschaltet());
  board.StopSimulation();
  window.SetRunMode(false);
  board.Clear();
}

} // namespace
