// What the circuit core needs of the layers above it (front panel, instruments,
// hardware, main window). The core declares these small interfaces; the higher
// layers implement them and the main window installs them at start-up.
#pragma once

#include "platform/canvas.h"

#include <QByteArray>
#include <QString>
#include <functional>

class TWriter;
class TReader;
class TSegment;
class TIOBauteil;

// A front-panel element as the board sees it.
class TFrontElementLink {
public:
  virtual ~TFrontElementLink() = default;
  virtual void SetCaption(const QString& caption) = 0;
  // A pasted copy takes the top stacking number, as a newly placed element does.
  virtual void StackOnTop() {}
};

// The front-panel design of a macro, which shows as one panel in the design of
// the level that holds the macro.
class TDesignLink {
public:
  virtual ~TDesignLink() = default;
  virtual int ZOrder() const = 0;
  virtual void SetZOrder(int z) = 0;
  virtual bool Transparent() const = 0;
  virtual void SetTransparent(bool transparent) = 0;
  virtual int PageNumber() const = 0;
  virtual void SetPageNumber(int page) = 0;
  virtual TRect PanelBounds() const = 0; // left, top, right, bottom in pixels
  virtual void SetPanelBounds(int left, int top, int width, int height) = 0;
  virtual void SetCaption(const QString& caption) = 0;
  // Deselects the macro's panel in the design that holds it.
  virtual void DeselectInOuter() = 0;
  virtual void NumberZOrder() = 0;
  virtual void SaveDecorations(TWriter& writer) = 0;
  virtual void LoadDecorations(TReader& reader, int fileVersion) = 0;
  virtual void RemoveDecorations() = 0;
  // Brings the panel's elements into the order of their stacking numbers.
  virtual void RestoreZOrder() = 0;
  virtual void ShowActivePanel() = 0;
  // A pasted macro's panel takes the top stacking number in the design that holds it.
  virtual void StackOnTop() = 0;
};

// A component that owns a device of the hardware framework.
class TDeviceOwner {
public:
  virtual ~TDeviceOwner() = default;
  // Every port of the device gets the root board's step as its wait callback.
  virtual void SetStepCallback(std::function<void()> step) = 0;
  virtual void RefreshDevices() = 0;
};

// A component that shows its running number outside the board (a window caption).
class TNumberedWindowOwner {
public:
  virtual ~TNumberedWindowOwner() = default;
  virtual void SetWindowCaption() = 0;
};

// The progress window the main window shows while a circuit is read or prepared.
class TProgressWindow {
public:
  virtual ~TProgressWindow() = default;
  virtual void SetText(const QString& text) = 0;
  virtual void SetPosition(int percent) = 0;
  virtual void Show() = 0;
  virtual void Close() = 0;
};

// Installed by the main window; all may stay empty (tests, tools).
struct TCoreHooks {
  // A pin stub was selected: repaint its area.
  std::function<void(TSegment&)> StubSelected;
  // A hardware component for a device type name, or nullptr when the name is no device type.
  std::function<TIOBauteil*(const QString& typeName)> CreateHardware;
  // Lets the window system process pending events (progress repaints).
  std::function<void()> ProcessMessages;
  // A device's wait after one of its commands has ended. While the devices are
  // set up at a run's start, outside any step, the user's input comes in there,
  // between their exchanges, as it does after each step of the run; false when
  // that called the run off.
  std::function<bool()> AfterDeviceWait;
  // The hover hint over a board: shows the text at the cursor; an empty text hides it.
  std::function<void(const QString&)> ShowHint;
  TProgressWindow* Progress = nullptr;
  // A stop component fired: SimRunning is already cleared, and the run ends after
  // the current step; the main window decides what follows (a compiled program closes).
  std::function<void()> StopRequested;
  // Reads the decorations record of a macro whose front panel isn't there to take
  // it and gives it back as written. Unset, only a record without decorations reads.
  std::function<QByteArray(TReader&, int fileVersion)> ReadDetachedDecorations;
};

TCoreHooks& CoreHooks();
