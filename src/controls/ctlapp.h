// The control library's one process-wide object: the timer pool its controls share
// (50 ms), the cached checkerboard of button faces, the keyboard-state flags of the
// edits, and the program's single-instance check.
#pragma once

#include "controls/ctlobject.h"
#include "controls/ctltimerpool.h"
#include "controls/ctltypes.h"
#include "platform/color.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QLockFile;

// Where the library's settings would be kept. Nothing in the program reads or writes
// settings through it; its setters keep the stored values consistent.
enum TCtlIniTarget : uint8_t { itIniFile = 0, itRegistry = 1, itAuto = 2 };
enum TCtlRegRootKey : uint8_t {
  rpClassesRoot = 0,
  rpCurrentUser = 1,
  rpLocalMachine = 2,
  rpUsers = 3,
  rpCurrentConfig = 4,
  rpDynData = 5
};

class TCtlIniCtrl final : public TCtlComponent {
public:
  using TCtlComponent::TCtlComponent;

  TCtlIniTarget Target = itAuto;
  bool Common = true;
  TCtlPathPrefix IniPrefix = ppWindows;
  TCtlRegRootKey RegRoot = rpCurrentUser;
  QString RegPath;
  QString User;

  const QString& IniFile() const { return iniFile_; }
  void SetIniFile(const QString& name); // a name without extension gets ".INI"
  bool NetUser() const { return netUser_; }
  void SetNetUser(bool value); // switching it on reads the logged-on user's name into User
  bool AlphaCounter() const { return alphaCounter_; }
  void SetAlphaCounter(bool value); // switching it on limits MaxEntries to 26
  uint8_t MaxEntries() const { return maxEntries_; }
  void SetMaxEntries(uint8_t value); // refused above 26 while AlphaCounter

private:
  QString iniFile_;
  bool netUser_ = false;
  bool alphaCounter_ = false;
  uint8_t maxEntries_ = 16;
};

class TCtlApplication final {
public:
  TCtlApplication();
  ~TCtlApplication();
  TCtlApplication(const TCtlApplication&) = delete;
  TCtlApplication& operator=(const TCtlApplication&) = delete;

  // Application timers: ids 0xFD01 .. 0xFDFA. AddTimer returns 0 when all 250 are in
  // use or the pool refuses the timer.
  uint16_t AddTimer(uint32_t interval, TCtlTimerCallback callback);
  TCtlTimerItem* GetTimer(uint16_t id) const;
  void RemoveTimer(uint16_t id);
  TCtlTimerPool& TimerPool() { return *timerPool_; }

  // The 8 x 8 checkerboard of the button highlight and `color`, cached for the
  // last colours asked.
  const QImage& GetPatternBitmap(TColor color);

  // Flags kept by the edits (Shift, Ctrl, Alt); bit 0 is the palette switch of the
  // drawing procedures. Setting a different value fires the change event.
  uint8_t KeyboardState() const { return keyboardState_; }
  void SetKeyboardState(uint8_t value);
  std::function<void()> OnKeyboardStateChange;

  // Another instance of this program runs for the same user.
  bool AlreadyRunning() const { return alreadyRunning_; }
  const QString& LogFileName() const { return logFileName_; }
  int64_t PerformanceFrequency() const { return performanceFrequency_; }
  TCtlIniCtrl& IniCtrl() { return *iniCtrl_; }

private:
  std::unique_ptr<TCtlIniCtrl> iniCtrl_;
  std::unique_ptr<TCtlTimerPool> timerPool_;
  bool timerSlots_[250] = {};
  std::unique_ptr<QLockFile> instanceLock_;
  bool alreadyRunning_ = false;
  QString logFileName_;
  int64_t performanceFrequency_ = 0;
  QImage pattern_;
  QRgb patternFace_ = 0, patternLight_ = 0;
  uint8_t keyboardState_ = 1;
};

// The process-wide library object, made on first use.
TCtlApplication& CtlApplication();
