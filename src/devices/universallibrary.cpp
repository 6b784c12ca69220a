// The measurement library loaded by the name the user set, every function
// bound before any is called.
#include "devices/universallibrary.h"

#include "core/sprachen.h"
#include "platform/dynlib.h"
#include "platform/ini.h"

#include <iterator>

namespace {

using SetConfigFn = int (*)(int, int, int, int, int);
using AInFn = int (*)(int, int, int, uint16_t*);
using AOutFn = int (*)(int, int, int, uint16_t);
using DBitInFn = int (*)(int, int, int, uint16_t*);
using DBitOutFn = int (*)(int, int, int, uint16_t);
using DConfigBitFn = int (*)(int, int, int, int);
using DConfigPortFn = int (*)(int, int, int);
using DInFn = int (*)(int, int, uint16_t*);
using DOutFn = int (*)(int, int, uint16_t);
using CLoad32Fn = int (*)(int, int, uint32_t);
using CIn32Fn = int (*)(int, int, uint32_t*);

// The position of a name is the slot index its wrapper passes to As. For example, cbDIn is at 7
// and DIn calls As<DInFn>(7). Reordering or inserting a name means moving those indices and their
// Fn aliases with it.
constexpr const char* Names[] = {"cbSetConfig",   "cbAIn", "cbAOut", "cbDBitIn",  "cbDBitOut", "cbDConfigBit",
                                 "cbDConfigPort", "cbDIn", "cbDOut", "cbCLoad32", "cbCIn32"};
// At 11 names, this sizes fn_, so the slot array always follows the list.
constexpr int FunctionCount = int(std::size(Names));

class TBoundLibrary final : public TUniversalLibrary {
public:
  // False, with `missing` set when a function is not there.
  bool Bind(const TDynLib& lib, QString& missing) {
    // Binding stops at the first name the library lacks. Slots filled before it keep their
    // addresses, but loaded stays false, so no caller is ever handed this object.
    for (int i = 0; i < FunctionCount; ++i) {
      fn_[i] = lib.Symbol(Names[i]);
      if (!fn_[i]) {
        missing = QLatin1String(Names[i]);
        return false;
      }
    }
    return true;
  }

  int SetConfig(int infoType, int board, int devNum, int configItem, int value) override {
    return As<SetConfigFn>(0)(infoType, board, devNum, configItem, value);
  }
  int AIn(int board, int channel, int range, uint16_t& value) override {
    return As<AInFn>(1)(board, channel, range, &value);
  }
  int AOut(int board, int channel, int range, uint16_t value) override {
    return As<AOutFn>(2)(board, channel, range, value);
  }
  int DBitIn(int board, int portType, int bit, uint16_t& value) override {
    return As<DBitInFn>(3)(board, portType, bit, &value);
  }
  int DBitOut(int board, int portType, int bit, uint16_t value) override {
    return As<DBitOutFn>(4)(board, portType, bit, value);
  }
  int DConfigBit(int board, int portType, int bit, int direction) override {
    return As<DConfigBitFn>(5)(board, portType, bit, direction);
  }
  int DConfigPort(int board, int port, int direction) override {
    return As<DConfigPortFn>(6)(board, port, direction);
  }
  int DIn(int board, int port, uint16_t& value) override { return As<DInFn>(7)(board, port, &value); }
  int DOut(int board, int port, uint16_t value) override { return As<DOutFn>(8)(board, port, value); }
  int CLoad32(int board, int reg, uint32_t value) override { return As<CLoad32Fn>(9)(board, reg, value); }
  int CIn32(int board, int counter, uint32_t& count) override {
    return As<CIn32Fn>(10)(board, counter, &count);
  }

private:
  // Each call trusts that the alias used at index i matches the signature the library exports
  // under Names[i].
  template <class Fn> Fn As(int i) const { return reinterpret_cast<Fn>(fn_[i]); }
  void* fn_[FunctionCount] = {};
};

// One instance per process, holding the chosen path, the open library, its bound functions and the
// last refusal message.
struct Binding {
  QString path;
  TDynLib lib;
  TBoundLibrary bound;
  bool loaded = false;
  QString problem;
  // When set, it wins over the loaded library in every lookup.
  TUniversalLibrary* replacement = nullptr;
};

// The function-local static is built on first use, so callers at any point of start-up see the
// same object.
Binding& State() {
  static Binding binding;
  return binding;
}

} // namespace

TUniversalLibrary* UniversalLibrary() {
  Binding& b = State();
  // A replacement is returned even when no library is loaded. Otherwise the result is null until a
  // load succeeds.
  if (b.replacement) return b.replacement;
  return b.loaded ? &b.bound : nullptr;
}

bool LoadUniversalLibrary() {
  Binding& b = State();
  // True at once when a replacement is set or a library is already bound, without touching the
  // path.
  if (UniversalLibrary()) return true;
  b.problem.clear();
  // An empty path or a failed load returns false with problem left empty. Only a missing function
  // sets a message.
  if (b.path.isEmpty() || !b.lib.Load(b.path)) return false;
  QString missing;
  if (!b.bound.Bind(b.lib, missing)) {
    b.problem = Tr("Die Bibliothek \"%1\" enthält die Funktion \"%2\" nicht.",
                   "The library \"%1\" lacks the function \"%2\".")
                    .arg(b.path, missing);
    // The library is closed again, so the next attempt, perhaps with a new path, starts from an
    // unloaded state.
    b.lib.Unload();
    return false;
  }
  // Nothing in this file resets loaded, so from here on path changes are ignored.
  b.loaded = true;
  return true;
}

// Passing nullptr falls back to the loaded library, or to null when none is loaded.
void SetUniversalLibrary(TUniversalLibrary* library) { State().replacement = library; }

void LoadUniversalLibraryPath(const TIniFile& ini) {
  // A missing key reads as an empty string, which means no library.
  SetUniversalLibraryPath(
      ini.ReadString(QStringLiteral("Libraries"), QStringLiteral("UniversalLibrary"), QString()));
}

// Devices call into a loaded library until the program ends.
void SetUniversalLibraryPath(const QString& path) {
  Binding& b = State();
  // Once loaded, the path stays that of the library the bound addresses point into.
  if (b.loaded) return;
  b.path = path;
  // Clearing the message keeps a refusal of the previous path from being reported for the new one.
  b.problem.clear();
}

// Empty unless the last load attempt found a function missing.
QString UniversalLibraryProblem() { return State().problem; }
