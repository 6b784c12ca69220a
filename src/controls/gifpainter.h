// The animation painter: shows the frames of a GIF picture in turn with their
// delays, disposal methods and looping, on the user-interface thread. With
// dfThreaded it keeps its own time (a timer driven by the platform clock);
// without, it runs the whole animation inside the picture's Draw.
#pragma once

#include "controls/gifimage.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>

class QPaintDevice;
class QTimer;

// How a painter that is not threaded sleeps; tests replace it (nullptr restores QThread::msleep).
void SetGIFPainterSleep(std::function<void(int ms)> sleep);

class TGIFPainter final {
public:
  static constexpr int DefaultDelay = 10; // hundredths of a second
  static constexpr int MinimumDelay = 3;
  static constexpr int MaximumDelay = 1000; // only when not threaded
  static constexpr int DelayMs = 12;        // milliseconds per delay unit

  // Paints into `rect` of `target`; `device` and `deviceRect` name where the caller draws it.
  TGIFPainter(TGIFImage* picture, QImage* target, const QRect& rect, uint16_t flags, QPaintDevice* device,
              const QRect& deviceRect);
  ~TGIFPainter();
  TGIFPainter(const TGIFPainter&) = delete;
  TGIFPainter& operator=(const TGIFPainter&) = delete;

  void Start();
  void Stop();
  // Runs every step that is due by the clock, then waits for the next one.
  void Advance();

  TGIFImage* Picture() const { return picture_; }
  uint16_t Flags() const { return flags_; }
  int SpeedPercent() const { return speedPercent_; }
  bool Started() const { return started_; }
  bool Terminated() const { return terminated_; }
  bool Finished() const { return step_ == Step::Done; }
  int Disposal() const { return disposal_; }
  int PreviousDisposal() const { return previousDisposal_; }
  // Milliseconds on the clock when the next frame is due, -1 while waiting for Stop.
  int64_t DueTime() const { return due_; }
  QPaintDevice* Device() const { return device_; }
  const QRect& DeviceRect() const { return deviceRect_; }

  // The frame being shown, -1 when idle; event handlers may move it.
  int ActiveFrame = -1;

private:
  enum class Step { RunStart, PassStart, FrameBegin, FrameWait, FramePaint, PassEnd, RunEnd, Done };
  bool Threaded() const { return flags_ & dfThreaded; }
  void Fire(const TGIFImage::TPainterEvent& event);
  void Execute();
  void BeginFrame();
  void PaintFrameStep();
  void EndPass();
  void SleepFor(int64_t ms);
  void Schedule();
  void PaintFrame(TGIFSubImage* frame);
  void RestoreBackground(QImage& target, TGIFSubImage* frame);
  void Finish();

  TGIFImage* picture_;
  QImage* target_;
  QRect rect_;
  uint16_t flags_;
  QPaintDevice* device_;
  QRect deviceRect_;
  int speedPercent_;
  TGIFImage::TPainterEvent onStartPaint_, onPaint_, onAfterPaint_, onLoop_, onEndPaint_;
  QColor backdrop_;
  QImage composite_, previous_, underlay_;
  std::unique_ptr<QTimer> timer_;

  Step step_ = Step::RunStart;
  bool advancing_ = false;
  bool restart_ = false, started_ = false, terminated_ = false;
  int disposal_ = 1, previousDisposal_ = 1;
  int loopCount_ = 1, loopFrame_ = 0;
  bool loopSeen_ = false;
  int delay_ = 0;
  int64_t lastTime_ = 0, previousWait_ = 0, due_ = 0;
  int frameAtPaint_ = 0;
};
