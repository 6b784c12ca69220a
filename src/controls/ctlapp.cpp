// The library's application object and its ini control.
#include "controls/ctlapp.h"

#include "controls/ctlsysin.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace {

// Slot n gets id 0xFD00 + n + 1, so slot 0 is 0xFD01 and slot 249 is 0xFDFA; 0 stays free to mean
// failure.
constexpr uint16_t kTimerIdBase = 0xFD00;
constexpr int kTimerSlots = 250;

QString ProgramFile() {
  // Without an application object, the program's path comes from the link /proc/self/exe instead.
  return QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                      : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

void TCtlIniCtrl::SetIniFile(const QString& name) {
  iniFile_ = name;
  // "SETUP" becomes "SETUP.INI"; "SETUP.CFG" and an empty name stay as given.
  if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty()) iniFile_ += QStringLiteral(".INI");
}

void TCtlIniCtrl::SetNetUser(bool value) {
  netUser_ = value;
  if (value) User = CtlUserName();
}

void TCtlIniCtrl::SetAlphaCounter(bool value) {
  alphaCounter_ = value;
  // Switching it on also cuts an existing limit above 26 down to 26; switching it off leaves the
  // limit as it is.
  if (value && maxEntries_ > 26) maxEntries_ = 26;
}

void TCtlIniCtrl::SetMaxEntries(uint8_t value) {
  // A refused value is dropped silently and the old limit is kept.
  if (alphaCounter_ && value > 26) return;
  maxEntries_ = value;
}

TCtlApplication::TCtlApplication()
    : iniCtrl_(std::make_unique<TCtlIniCtrl>()), timerPool_(std::make_unique<TCtlTimerPool>(nullptr, 50)),
      performanceFrequency_(PerfFrequency()) {
  const QFileInfo program(ProgramFile());
  // A program at /opt/x/prog gets the log /opt/x/prog.LOG.
  logFileName_ = program.path() + u'/' + program.completeBaseName() + QStringLiteral(".LOG");
  // The single-instance check: a lock in the user's private runtime folder, named
  // after the program file; a lock left by a dead process counts as free.
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // Without a runtime folder no lock is made and AlreadyRunning stays false.
  if (!runtime.isEmpty()) {
    instanceLock_ =
        std::make_unique<QLockFile>(runtime + u'/' + program.fileName() + QStringLiteral(".lock"));
    instanceLock_->setStaleLockTime(0);
    // Only a lock held by another process counts as running; any other failure of the lock does
    // not, and a lock this object gets stays held for as long as the object lives.
    alreadyRunning_ = !instanceLock_->tryLock(0) && instanceLock_->error() == QLockFile::LockFailedError;
  }
}

TCtlApplication::~TCtlApplication() = default;

uint16_t TCtlApplication::AddTimer(uint32_t interval, TCtlTimerCallback callback) {
  int slot = 0;
  while (slot < kTimerSlots && timerSlots_[slot])
    ++slot;
  if (slot == kTimerSlots) return 0;
  const uint16_t id = uint16_t(kTimerIdBase + slot + 1);
  try {
    timerPool_->Add(id, interval, std::move(callback));
  } catch (const std::exception&) {
    timerPool_->Remove(id); // added, but the platform had no timer for the pool
    return 0;
  }
  // A slot is marked as used only after the pool has taken the timer.
  timerSlots_[slot] = true;
  return id;
}

TCtlTimerItem* TCtlApplication::GetTimer(uint16_t id) const { return timerPool_->Find(id); }

void TCtlApplication::RemoveTimer(uint16_t id) {
  // Ids outside the application's range, 0 from a failed AddTimer included, are ignored.
  if (id <= kTimerIdBase || id > kTimerIdBase + kTimerSlots) return;
  timerPool_->Remove(id);
  timerSlots_[id - kTimerIdBase - 1] = false;
}

const QImage& TCtlApplication::GetPatternBitmap(TColor color) {
  // The light squares are the desktop's highlight, which a dark desktop dims like the face.
  const QRgb face = ToQColor(color).rgb(), light = ToQColor(clBtnHighlight).rgb();
  // The highlight colour is read again on every call, so a change of desktop colours rebuilds the
  // cached image too.
  if (!pattern_.isNull() && face == patternFace_ && light == patternLight_) return pattern_;
  if (pattern_.isNull()) pattern_ = QImage(8, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      pattern_.setPixel(x, y, (x + y) % 2 ? face : light);
  patternFace_ = face;
  patternLight_ = light;
  return pattern_;
}

void TCtlApplication::SetKeyboardState(uint8_t value) {
  if (value == keyboardState_) return;
  keyboardState_ = value;
  if (OnKeyboardStateChange) OnKeyboardStateChange();
}

TCtlApplication& CtlApplication() {
  static TCtlApplication application;
  return application;
}
