// What the components hand to the desktop: programs started with an argument
// list (never through a shell), documents opened by the desktop's opener, wave
// files played, and the one-line status messages that report a failure quietly.
// Each goes through one replaceable function, so tests observe the request
// without starting or playing anything.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// A program or document as the program starter asks for it.
struct TLaunchRequest {
  QString File;          // a program, or a document for the desktop's opener
  QStringList Arguments; // for a program; a document takes none
};

// Splits a stored command line: a line that starts with a double quote names
// the program up to the next quote and gives the rest as arguments (quoted ones
// kept whole); any other line is the file name as it stands, without arguments.
TLaunchRequest ParseCommandLine(const QString& line);

// Starts a program that is an executable file (or one found on the search path)
// with the arguments; anything else opens through the desktop's opener. Returns
// false when neither could start it.
bool Launch(const TLaunchRequest& request);

// Plays a wave file without waiting for its end; a sound still playing stops,
// as the Windows call with SND_ASYNC replaces it. No sound device, or a file
// that won't play, shows `failText` as a status message.
void PlaySoundFile(const QString& path, const QString& failText);

// The audio behind PlaySoundFile: Start begins a sound and returns at once,
// Stop silences the one started last. The real one plays through Qt
// Multimedia; tests put one in its place.
class TSoundOutput {
public:
  virtual ~TSoundOutput() = default;
  virtual void Start(const QString& path, const QString& failText) = 0;
  virtual void Stop() = 0;
};
// Returns the output it replaced; nullptr puts the real one back.
TSoundOutput* SetSoundOutput(TSoundOutput* output);

// A short note for the main window's status line; dropped when nobody shows it.
void ShowStatusMessage(const QString& text);

// The replaceable functions; each setter returns the one it replaced, and an
// empty function restores the real one (for status messages: none).
using TLaunchFn = std::function<bool(const TLaunchRequest&)>;
using TPlaySoundFn = std::function<void(const QString& path, const QString& failText)>;
using TStatusFn = std::function<void(const QString&)>;
TLaunchFn SetLaunchHandler(TLaunchFn handler);
TPlaySoundFn SetPlaySoundHandler(TPlaySoundFn handler);
TStatusFn SetStatusHandler(TStatusFn handler);
