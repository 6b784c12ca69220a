// The vendor's controls are Windows components; here a device gets one only
// when something provides it.
#include "devices/bmccontrols.h"

namespace {

TBmcControlFactories& Factories() {
  static TBmcControlFactories factories;
  return factories;
}

template <class T> std::unique_ptr<T> Make(const std::function<std::unique_ptr<T>()>& factory) {
  return factory ? factory() : nullptr;
}

} // namespace

void SetBmcControlFactories(TBmcControlFactories factories) { Factories() = std::move(factories); }

std::unique_ptr<TMemPioControl> CreateMemPioControl() { return Make(Factories().MemPio); }
std::unique_ptr<TPC20Control> CreatePC20Control() { return Make(Factories().PC20); }
std::unique_ptr<TMemAdfoControl> CreateMemAdfoControl() { return Make(Factories().MemAdfo); }
