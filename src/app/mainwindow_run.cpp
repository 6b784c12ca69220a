// The run loop: steps the root board back to back, lets events in after every
// 17th step and after every step a device waited in, and counts the step rate
// with the 50 ms tick. A stop from anywhere only clears SimRunning; the teardown
// runs once, after the loop has ended. Before the loop, while the devices are
// set up, the user's input comes in between their exchanges, and a stop there
// calls the rest of the setup and the run off. Also the run panel's speed buttons.
#include "app/boardview.h"
#include "app/mainwindow.h"
#include "controls/ctlhitimer.h"
#include "controls/ctlspeedbtn.h"
#include "core/globals.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "frontpanel/design.h"
#include "hardware/bt_hardware.h"
#include "hardware/iointerface.h"
#include "hardware/portio.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <chrono>
#include <functional>

namespace {

// The longest an event waits beyond the 17-step cadence of the run loop.
constexpr std::chrono::microseconds EventLatency{500};

// Hands the mouse moves over a widget to a handler.
class TMouseMoveFilter final : public QObject {
public:
  TMouseMoveFilter(QObject* parent, std::function<void()> onMove)
      : QObject(parent), onMove_(std::move(onMove)) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseMove) onMove_();
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> onMove_;
};

// Every device of the circuit, macros' inner boards included, asks for its port ranges.
void RequestPorts(const TPlatine& board) {
  for (const auto& object : board.Objects)
    if (auto* hw = dynamic_cast<TBTHardware*>(object.get()); hw && hw->Device())
      hw->Device()->GrantPortAccess();
    else if (auto* macro = dynamic_cast<TMakro*>(object.get()); macro && macro->InnerBoard)
      RequestPorts(*macro->InnerBoard);
}

} // namespace

void OpenPortsOfCircuit(const TPlatine& root) {
  OpenPortsOfStart([&root] { RequestPorts(root); });
}

QString RateText(int32_t steps) {
  if (steps < 10000) return QString::number(steps) + QStringLiteral(" Hz");
  QLocale locale; // a group separator would read as the decimal one ("7.131,4" in German)
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(steps / 1000.0, 'f', 1) + QStringLiteral(" kHz");
}

QString TForm1::StatusText() const { return Status->text(); }

void TForm1::CreateRunPanel() {
  auto* panel = findChild<QToolBar*>(QStringLiteral("RunPanel"));
  // Start and stop and the edit modes latch as groups; the display toggles stand alone.
  struct TRunButton {
    QAction* action; // null: a separator
    int group;
    bool allowAllUp;
  };
  const TRunButton buttons[] = {{SB_Start, 1, false}, {SB_Stop, 1, false},     {SB_HILO, 2, true},
                                {nullptr, 0, false},  {StandardBtn, 3, false}, {LineBtn, 3, false},
                                {ZoomBtn, 3, false},  {nullptr, 0, false},     {SB_Front, 0, false},
                                {SB_Status, 4, true}, {HintBtn, 5, true}};
  for (const TRunButton& b : buttons) {
    if (!b.action) {
      panel->addSeparator();
      continue;
    }
    auto* button = new TCtlSpeedButton(panel);
    button->setObjectName(b.action->objectName());
    button->setFixedSize(23, 22);
    button->SetStyle(ubsFlat);
    button->SetGroupIndex(b.group);
    button->SetAllowAllUp(b.allowAllUp);
    button->SetAction(b.action);
    button->SetPressed(b.action->isChecked());
    connect(b.action, &QAction::toggled, button, [button](bool on) { button->SetPressed(on); });
    panel->addWidget(button);
    if (b.action == SB_Start)
      button->installEventFilter(new TMouseMoveFilter(button, [this] { SB_StartMouseMove(); }));
  }
}

void TForm1::SB_StartMouseMove() {
  if (!startArmed_) return;
  startArmed_ = false;
  FrontPanelStartRequest();
}

void TForm1::FrontPanelStartRequest() {
  SB_Start->setChecked(true);
  if (inRun_ || startQueued_) return;
  startQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (startQueued_) StartSimulation();
      },
      Qt::QueuedConnection);
}

void TForm1::StartSimulation() {
  startArmed_ = false;
  startQueued_ = false;
  if (inRun_) return;
  inRun_ = true;
  calledOff_ = false;
  SB_Start->setChecked(true);
  Status->setText(QStringLiteral("Simulation..."));
  Status->repaint();
  EnableEditor(true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  runError_.clear();
  TPlatine& root = *root_;
  bool prepared = false;
  try {
    // Asked before the progress window shows, so that no empty window stands behind the question.
    OpenPortsOfCircuit(root);
    // The devices' setup may take a second, and the user reaches for the panel
    // meanwhile: it is in front already, or a click meant for it would reach the
    // editor. Nothing is left selected there that keys could move.
    CurrentDesign().Deselect(-1);
    ShowFrontPanelForRun();
    settingUp_ = true;
    root.StartSimulation();
    prepared = true;
  } catch (const std::exception& e) {
    runError_ = QString::fromLocal8Bit(e.what());
  }
  settingUp_ = false;
  root.StepRate = 0;
  QApplication::restoreOverrideCursor();
  // A stop or close that came in while the circuit was prepared cancels the run.
  if (!prepared || calledOff_ || closeAfterRun_) {
    FinishRun();
    return;
  }

  root.StepCounter = 0;
  tickCounter_ = 0;
  nextTick_ = Clock().Counter() + Clock().Frequency() / 20;
  SimRunning = true;
  root.RunLook = true;
  FrontPanelRunLook(true);
  for (TPlatineView* view : open_)
    view->viewport()->update();
  try {
    CtlHiTimer1->SetEnabled(true);
  } catch (const std::exception& e) {
    runError_ = QString::fromLocal8Bit(e.what());
    SimRunning = false;
  }

  const QPointer<TForm1> self(this);
  // Letting events in costs microseconds even when none are waiting, more than
  // 17 steps of a small circuit. Qt can't tell cheaply whether any are, so the
  // call is made at the 17-step cadence once EventLatency has passed since the
  // last one: no event waits longer than that beyond the 17 steps.
  // A device that waits steps the circuit on inside its step and lets events in
  // there, but not the user's: those come in after every such step, so that the
  // user waits for no more than the step at hand however the counter lands.
  using clock = std::chrono::steady_clock;
  auto nextEvents = clock::now();
  try {
    while (SimRunning) {
      const int32_t before = root.StepCounter;
      root.SimulationStep();
      if ((root.StepCounter % 17 == 0 || root.StepCounter - before != 1) && clock::now() >= nextEvents) {
        {
          const TCircuitPause pause; // however long a window or a handler keeps the events
          QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        if (!self) return; // the window went away with the program
        nextEvents = clock::now() + EventLatency;
      }
    }
  } catch (const std::exception& e) {
    if (runError_.isEmpty()) runError_ = QString::fromLocal8Bit(e.what());
  }
  FinishRun();
}

bool TForm1::TakeInputAtStart() {
  if (!settingUp_) return true; // inside a step: the run loop lets the input in after it
  {
    const TCircuitPause pause;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return !calledOff_;
}

void TForm1::SB_StopClick() {
  if (startQueued_) {
    startQueued_ = false;
    SB_Stop->setChecked(true);
  }
  if (settingUp_) calledOff_ = true;
  if (!SimRunning) return;
  CtlHiTimer1->SetEnabled(false);
  SimRunning = false;
}

void TForm1::FinishRun() {
  CtlHiTimer1->SetEnabled(false);
  SimRunning = false;
  TPlatine& root = *root_;
  if (root.ShowLevels) {
    root.SetShowLevels(false);
    SB_HILO->setChecked(false);
  }
  try {
    root.StopSimulation();
  } catch (const std::exception& e) {
    if (runError_.isEmpty()) runError_ = QString::fromLocal8Bit(e.what());
  }
  root.RunLook = false;
  FrontPanelRunLook(false);
  inRun_ = false;
  Status->clear();
  SB_Stop->setChecked(true);
  EnableEditor(false);
  SyncToolButtons();
  for (TPlatineView* view : open_)
    view->viewport()->update();
  if (!runError_.isEmpty()) ShowError(QStringLiteral("Tessovar"), runError_);
  runError_.clear();
  if (closeAfterRun_) {
    closeAfterRun_ = false;
    closeAnswered_ = true;
    QTimer::singleShot(0, this, &QWidget::close);
  }
}

void TForm1::CtlHiTimer1Timer() {
  if (!SimRunning) return;
  TPlatine& root = *root_;
  // Ticks follow the clock, not the timer's events, so that 20 ticks stay one
  // second when slow steps let events in late.
  const int64_t period = Clock().Frequency() / 20;
  const int64_t now = Clock().Counter();
  for (int due = 0; now >= nextTick_ && SimRunning; ++due) {
    if (due == 20) {
      // More than a second behind: what was lost stays lost.
      nextTick_ = now + period;
      break;
    }
    nextTick_ += period;
    if (++tickCounter_ >= 20) {
      if (root.StepRate == 0) root.StepRate = root.StepCounter;
      Status->setText(RateText(root.StepCounter));
      tickCounter_ = 0;
      root.StepCounter = 0;
    }
    root.TimerTick();
  }
}
