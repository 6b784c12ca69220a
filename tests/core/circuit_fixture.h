// Small circuits for core tests: test component types and helpers to place,
// wire and nest them.
#pragma once

#include "core/btpin.h"
#include "core/globals.h"
#include "core/grundbt.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/registry.h"
#include "core/segment.h"
#include "core/sprachen.h"
#include "test_support.h"

#include <QApplication>
#include <memory>

// Puts back the process-wide state that a main window or a run sets, for the
// tests that run after.
class GlobalsScope {
public:
  ~GlobalsScope() {
    SimRunning = simRunning_;
    RuntimeMode = runtimeMode_;
    BoardModified = boardModified_;
    GradientBodies = gradientBodies_;
    ComponentHints = componentHints_;
    ScreenDrawing = screenDrawing_;
    ProjectDir = projectDir_;
    Language = language_;
    ProgramDir = programDir_;
  }

private:
  bool simRunning_ = SimRunning, runtimeMode_ = RuntimeMode, boardModified_ = BoardModified,
       gradientBodies_ = GradientBodies, componentHints_ = ComponentHints;
  uint8_t screenDrawing_ = ScreenDrawing;
  QString projectDir_ = ProjectDir;
  uint8_t language_ = Language;
  QString programDir_ = ProgramDir;
};

// Logic inverter: the smallest component that computes.
class TTestNot final : public TGrundBT {
public:
  TTestNot() {
    SetInputCount(1);
    SetOutputCount(1);
    DesignatorPrefix = QStringLiteral("N");
  }
  const char* ClassName() const override { return "TTestNot"; }
  void Calculate() override { SetOutputBool(0, !GetInputBool(0)); }
};

// Drives a fixed value, logic or analog.
class TTestSource final : public TGrundBT {
public:
  TTestSource() { SetOutputCount(1); }
  const char* ClassName() const override { return "TTestSource"; }
  void Calculate() override {
    if (Analog)
      SetOutputValue(0, Value);
    else
      SetOutputBool(0, Value >= LogicThreshold);
  }
  bool Analog = false;
  Extended Value = 0.0L;
};

// Reads its inputs; counts ticks.
class TTestProbe final : public TGrundBT {
public:
  explicit TTestProbe(int inputs = 1) {
    SetInputCount(inputs);
    WantsTick = true;
  }
  const char* ClassName() const override { return "TTestProbe"; }
  void Tick() override { ++Ticks; }
  int Ticks = 0;
};

inline void RegisterTestClasses() {
  RegisterCoreClasses();
  RegisterClass<TTestNot>();
  RegisterClass<TTestSource>();
  RegisterClass<TTestProbe>();
}

template <class T, class... A> T& Place(TPlatine& board, int x, int y, A&&... args) {
  auto object = std::make_unique<T>(std::forward<A>(args)...);
  T& ref = *object;
  ref.MoveBy({x - ref.X, y - ref.Y});
  board.AddObject(std::move(object));
  return ref;
}

inline TPoint Tip(const TPinRec& pin) { return {pin.X, pin.Y}; }

// An L-shaped wire from one pin tip to another, as the editor would draw it:
// along x first, or along y first.
inline void Wire(TPlatine& board, const TPinRec& from, const TPinRec& to, bool verticalFirst = false) {
  const TPoint a = Tip(from), b = Tip(to);
  const TPoint corner = verticalFirst ? TPoint{a.x, b.y} : TPoint{b.x, a.y};
  if (!(a == corner)) board.AddSegment(a, corner);
  if (!(corner == b)) board.AddSegment(corner, b);
  board.DeselectAll();
}

// A macro with an inner board holding `pins` macro pins.
inline TMakro& PlaceMacro(TPlatine& board, int x, int y, int pins) {
  TMakro& macro = Place<TMakro>(board, x, y);
  TPlatine& inner = board.MakeInnerBoard(macro);
  for (int k = 0; k < pins; ++k)
    Place<TBTPin>(inner, 300, 300 + 300 * k);
  macro.SetPinCount(inner.CountMacroPins());
  return macro;
}

// Empty when every pin is marked connected exactly when a wire piece ends on its
// tip; else the first pin that is marked wrong.
inline QString ConnectionMarkProblem(const TPlatine& board) {
  for (const auto& object : board.Objects) {
    const auto* c = dynamic_cast<const TIOBauteil*>(object.get());
    if (!c) continue;
    for (const auto* pins : {&c->Inputs, &c->Outputs})
      for (const TPinRec& pin : *pins) {
        bool wired = false;
        for (const auto& o : board.Objects)
          if (const auto* s = dynamic_cast<const TSegment*>(o.get()); s && !s->IsStub())
            wired = wired || s->P1 == Tip(pin) || s->P2 == Tip(pin);
        if (wired != pin.Connected)
          return QStringLiteral("%1: pin %2").arg(QLatin1String(c->ClassName()), pin.Name);
      }
  }
  return {};
}

// Empty when every pin owns a stub on the board at its tip and every stub on
// the board belongs to a pin of a component there; else what is wrong.
inline QString StubProblem(const TPlatine& board) {
  for (const auto& object : board.Objects) {
    if (const auto* s = dynamic_cast<const TSegment*>(object.get()); s && s->IsStub()) {
      if (board.IndexOf(s->Owner) < 0) return QStringLiteral("a stub without its component");
      const auto& pins = s->IsInputStub ? s->Owner->Inputs : s->Owner->Outputs;
      if (s->PinIndex >= int(pins.size()) || pins[s->PinIndex].Stub != s)
        return QStringLiteral("%1: a stub that no pin owns").arg(QLatin1String(s->Owner->ClassName()));
    }
    if (const auto* c = dynamic_cast<const TIOBauteil*>(object.get()))
      for (const auto* pins : {&c->Inputs, &c->Outputs})
        for (const TPinRec& pin : *pins)
          if (!pin.Stub || board.IndexOf(pin.Stub) < 0 || !(pin.Stub->P1 == Tip(pin)))
            return QStringLiteral("%1: pin %2 without its stub").arg(QLatin1String(c->ClassName()), pin.Name);
  }
  return {};
}
