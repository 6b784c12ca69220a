// The simulation stop component in a run of the main window: it only requests the
// end, so the step in which it fires runs to its end and the teardown runs once.
#include "app/mainwindow.h"

#include "app/registration.h"
#include "components/bt_gates.h"
#include "components/bt_sources.h"
#include "core/circuit_fixture.h"
#include "core/globals.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "frontpanel/frontplatte.h"
#include "platform/dialogs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Counts its steps and its teardowns; it stands after the stop component in the list.
class TStepProbe final : public TGrundBT {
public:
  TStepProbe() { SetInputCount(1); }
  const char* ClassName() const override { return "TStepProbe"; }
  void Calculate() override { ++Steps; }
  void SimStop() override { ++Stops; }
  int Steps = 0, Stops = 0;
};

TEST(StopComponent, EndsTheRunAfterTheStepOfTheFall) {
  EnsureApplication();
  RegisterStreamClasses();
  QTemporaryDir dir;
  QStringList messages;
  const TMessageDlgFn previous = SetMessageDlgHandler([&](const TMessageRequest& r) {
    messages << r.Text;
    return mrNo;
  });
  {
    TForm1 form(TStartOptions{dir.filePath("tessovar30"), {}, false});
    ASSERT_TRUE(form.ShowAndStart());
    TPlatine& board = form.RootBoard();
    // An inverter fed back onto itself toggles every step: HIGH in step 1, LOW in step 2.
    auto& inverter = Place<TBTInverter>(board, 300, 300);
    auto& stop = Place<TBTStop>(board, 800, 300);
    auto& probe = Place<TStepProbe>(board, 800, 800);
    const TPoint out = Tip(inverter.Outputs[0]), in = Tip(inverter.Inputs[0]);
    board.AddSegment(out, {out.x, out.y - 200});
    board.AddSegment({out.x, out.y - 200}, {in.x, in.y - 200});
    board.AddSegment({in.x, in.y - 200}, in);
    Wire(board, inverter.Outputs[0], stop.Inputs[0]);
    // The close request goes through the front panel, which stops the run.
    TFrontplatte& panel = *TFrontplatte::Instance();
    int panelStops = 0;
    panel.OnStop = [&, stopRun = panel.OnStop] {
      ++panelStops;
      stopRun();
    };
    form.StartSimulation();
    EXPECT_EQ(panelStops, 1);
    EXPECT_TRUE(panel.isVisible()) << "the panel stays open";
    EXPECT_FALSE(SimRunning);
    EXPECT_EQ(board.StepCounter, 2);
    EXPECT_EQ(probe.Steps, 2) << "the step in which the stop fired ran to its end";
    EXPECT_EQ(probe.Stops, 1) << "one teardown";
    EXPECT_TRUE(form.isVisible()) << "the editor stays open";
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
  SetMessageDlgHandler(previous);
}

} // namespace
