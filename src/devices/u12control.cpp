// The U12 through the vendor's Linux library: its AISample and AOUpdate take
// the arguments of the control's calls, the channels as arrays instead of a
// packed word.
#include "devices/u12control.h"

#include "core/sprachen.h"
#include "platform/dynlib.h"
#include "platform/ini.h"

namespace {

using AISampleFn = long (*)(long* idnum, long demo, long* stateIO, long updateIO, long ledOn,
                            long numChannels, long* channels, long* gains, long disableCal, long* overVoltage,
                            float* voltages);
using AOUpdateFn = long (*)(long* idnum, long demo, long trisD, long trisIO, long* stateD, long* stateIO,
                            long updateDigital, long resetCounter, unsigned long* count, float analogOut0,
                            float analogOut1);

// Shared by Bind, SetU12LibraryPath and U12LibraryProblem; the two function pointers are set
// together or not at all.
struct Binding {
  QString path;
  TDynLib lib;
  AISampleFn aiSample = nullptr;
  AOUpdateFn aoUpdate = nullptr;
  bool tried = false;
  QString problem;
};

Binding& Library() {
  static Binding binding;
  return binding;
}

TU12ControlFactory& Factory() {
  static TU12ControlFactory factory;
  return factory;
}

// One attempt per named library: a missing one stays missing for the run.
bool Bind() {
  Binding& b = Library();
  // Once bound, every later call succeeds without loading again.
  if (b.aiSample) return true;
  if (b.tried) return false;
  b.tried = true;
  // An empty path or a failed load leaves problem empty, so only a missing function is reported.
  if (b.path.isEmpty() || !b.lib.Load(b.path)) return false;
  void* aiSample = b.lib.Symbol("AISample");
  void* aoUpdate = b.lib.Symbol("AOUpdate");
  // The first of the two functions that is absent is named.
  const char* missing = !aiSample ? "AISample" : !aoUpdate ? "AOUpdate" : nullptr;
  if (missing) {
    b.problem = Tr("Die Bibliothek \"%1\" enthält die Funktion \"%2\" nicht.",
                   "The library \"%1\" lacks the function \"%2\".")
                    .arg(b.path, QLatin1String(missing));
    // Unloaded so that no pointer is kept from a library that lacks one.
    b.lib.Unload();
    return false;
  }
  b.aiSample = reinterpret_cast<AISampleFn>(aiSample);
  b.aoUpdate = reinterpret_cast<AOUpdateFn>(aoUpdate);
  return true;
}

// Eight bits per channel or gain in a word.
long Field(int32_t word, int i) { return (uint32_t(word) >> (8 * i)) & 0xFF; }

class TU12Library final : public TU12Control {
public:
  // Low byte of each channel, ch0 lowest: channels 0, 1, 2, 3 give 0x03020100, which Field splits
  // back.
  int32_t ChannelWord(int32_t ch0, int32_t ch1, int32_t ch2, int32_t ch3) override {
    return int32_t((uint32_t(ch0) & 0xFF) | (uint32_t(ch1) & 0xFF) << 8 | (uint32_t(ch2) & 0xFF) << 16 |
                   (uint32_t(ch3) & 0xFF) << 24);
  }

  int32_t ReadAnalog(int32_t& localId, int32_t demo, int32_t& stateIO, int32_t updateIO, int32_t ledOn,
                     int32_t numChannels, int32_t channelWord, int32_t gainWord, int32_t disableCal,
                     int32_t& overVoltage, float (&voltages)[4]) override {
    // The library takes long pointers, so the int32 values travel through longs and are copied
    // back after the call.
    long id = localId, state = stateIO, over = 0;
    long channels[4], gains[4];
    // All four fields are unpacked whatever numChannels is.
    for (int i = 0; i < 4; ++i) {
      channels[i] = Field(channelWord, i);
      gains[i] = Field(gainWord, i);
    }
    // aiSample is set here, since a TU12Library is made only after Bind has succeeded.
    const long result = Library().aiSample(&id, demo, &state, updateIO, ledOn, numChannels, channels, gains,
                                           disableCal, &over, voltages);
    localId = int32_t(id);
    stateIO = int32_t(state);
    overVoltage = int32_t(over);
    return int32_t(result);
  }

  int32_t Update(int32_t& localId, int32_t demo, int32_t trisD, int32_t trisIO, int32_t& stateD,
                 int32_t& stateIO, int32_t updateDigital, int32_t resetCounter, double& count, float ao0,
                 float ao1) override {
    long id = localId, d = stateD, io = stateIO;
    unsigned long counted = 0;
    const long result = Library().aoUpdate(&id, demo, trisD, trisIO, &d, &io, updateDigital, resetCounter,
                                           &counted, ao0, ao1);
    localId = int32_t(id);
    stateD = int32_t(d);
    stateIO = int32_t(io);
    // The library's unsigned count is handed back as a double.
    count = double(counted);
    return int32_t(result);
  }
};

} // namespace

std::unique_ptr<TU12Control> CreateU12Control() {
  // A set factory is used instead of the library, which is then never bound.
  if (Factory()) return Factory()();
  // With no usable library the device gets no control.
  if (!Bind()) return nullptr;
  return std::make_unique<TU12Library>();
}

void SetU12ControlFactory(TU12ControlFactory factory) { Factory() = std::move(factory); }

void LoadU12LibraryPath(const TIniFile& ini) {
  // A missing key gives an empty path, which Bind refuses.
  SetU12LibraryPath(ini.ReadString(QStringLiteral("Libraries"), QStringLiteral("LabJackU12"), QString()));
}

void SetU12LibraryPath(const QString& path) {
  // Controls of a bound library call into it until the program ends.
  Binding& b = Library();
  // Path changes are ignored once a library is bound.
  if (b.aiSample) return;
  // Clearing tried lets the next Bind try the new path, and the old problem is forgotten.
  b.tried = false;
  b.problem.clear();
  b.path = path;
}

QString U12LibraryProblem() { return Library().problem; }
