// Programs through QProcess, documents through QDesktopServices and sound
// through Qt Multimedia, each behind its replaceable function.
#include "platform/shell.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QProcess>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A name that is an existing file counts as a program only when it is executable. A name that is
// not a file counts as one only when it has no slash and the search path finds it. So "notepad"
// found on the path starts detached, while an existing, non-executable "readme.txt" opens through
// the desktop by its absolute path.
bool RealLaunch(const TLaunchRequest& request) {
  const QFileInfo file(request.File);
  const bool program = file.isFile() ? file.isExecutable()
                                     : !request.File.contains(QLatin1Char('/')) &&
                                           !QStandardPaths::findExecutable(request.File).isEmpty();
  if (program) return QProcess::startDetached(request.File, request.Arguments);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

// Each sound owns its effect object until it has played, failed or been stopped.
class TQtSoundOutput final : public TSoundOutput {
public:
  // Without an audio output or a readable file nothing is created and only the status message
  // appears.
  void Start(const QString& path, const QString& failText) override {
    if (QMediaDevices::audioOutputs().isEmpty() || !QFileInfo(path).isFile()) {
      ShowStatusMessage(failText);
      return;
    }
    // Parented to the application so the effect outlives this call; the two handlers below delete
    // it on error or once it stops playing.
    auto* effect = new QSoundEffect(QCoreApplication::instance());
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect, failText] {
      if (effect->status() != QSoundEffect::Error) return;
      ShowStatusMessage(failText);
      effect->deleteLater();
    });
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
      if (!effect->isPlaying()) effect->deleteLater();
    });
    effect->setSource(QUrl::fromLocalFile(path));
    effect->play();
    // A QPointer, so it turns null when the effect deletes itself, and a later Stop then does
    // nothing.
    playing_ = effect;
  }
  void Stop() override {
    if (!playing_) return;
    playing_->stop();
    playing_->deleteLater();
    // Cleared at once, so a second Stop before the deferred deletion finds nothing to stop.
    playing_.clear();
  }

private:
  QPointer<QSoundEffect> playing_;
};

TSoundOutput& RealSoundOutput() {
  static TQtSoundOutput real;
  return real;
}
// A reference to the pointer slot, so SetSoundOutput can swap the output; it starts as the real
// one.
TSoundOutput*& SoundOutput() {
  static TSoundOutput* output = &RealSoundOutput();
  return output;
}

// Stopping first keeps one sound at a time: a new sound replaces the one still playing.
void RealPlaySound(const QString& path, const QString& failText) {
  SoundOutput()->Stop();
  SoundOutput()->Start(path, failText);
}

// Empty until a setter fills it; Launch and PlaySoundFile then take the real path.
TLaunchFn& LaunchHandler() {
  static TLaunchFn handler;
  return handler;
}
TPlaySoundFn& PlaySoundHandler() {
  static TPlaySoundFn handler;
  return handler;
}
TStatusFn& StatusHandler() {
  static TStatusFn handler;
  return handler;
}

} // namespace

// `"/opt/my app/run" -a "b c"` gives File "/opt/my app/run" and arguments -a and "b c". `"abc`
// without a closing quote gives File "abc" and no arguments. `run -a` gives File "run -a" as it
// stands.
TLaunchRequest ParseCommandLine(const QString& line) {
  const QString text = line.trimmed();
  if (!text.startsWith(QLatin1Char('"'))) return {text, {}};
  const qsizetype close = text.indexOf(QLatin1Char('"'), 1);
  if (close < 0) return {text.mid(1), {}};
  return {text.mid(1, close - 1), QProcess::splitCommand(text.mid(close + 1))};
}

// An empty name fails before any handler sees it.
bool Launch(const TLaunchRequest& request) {
  if (request.File.isEmpty()) return false;
  return LaunchHandler() ? LaunchHandler()(request) : RealLaunch(request);
}

void PlaySoundFile(const QString& path, const QString& failText) {
  if (PlaySoundHandler())
    PlaySoundHandler()(path, failText);
  else
    RealPlaySound(path, failText);
}

void ShowStatusMessage(const QString& text) {
  if (StatusHandler()) StatusHandler()(text);
}

TSoundOutput* SetSoundOutput(TSoundOutput* output) {
  return std::exchange(SoundOutput(), output ? output : &RealSoundOutput());
}

TLaunchFn SetLaunchHandler(TLaunchFn handler) { return std::exchange(LaunchHandler(), std::move(handler)); }
TPlaySoundFn SetPlaySoundHandler(TPlaySoundFn handler) {
  return std::exchange(PlaySoundHandler(), std::move(handler));
}
TStatusFn SetStatusHandler(TStatusFn handler) { return std::exchange(StatusHandler(), std::move(handler)); }
