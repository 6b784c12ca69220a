// The painter as a resumable loop: Advance() runs run, pass and frame steps
// until the next frame is due, so that every drawing step and every event runs
// on the user-interface thread and a test can drive it with a fake clock.
#include "controls/gifpainter.h"

#include "controls/gifextension.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {

// Empty unless a test installs a function; SleepFor then falls back to QThread::msleep.
std::function<void(int)>& SleepHook() {
  static std::function<void(int)> sleep;
  return sleep;
}

int64_t NowMs() {
  TClock& clock = Clock();
  // The 128-bit product keeps counter×1000 from overflowing. Example: a counter of 25,000,000 at
  // frequency 10,000,000 gives 2500 ms.
  return int64_t(static_cast<__int128>(clock.Counter()) * 1000 / clock.Frequency());
}

} // namespace

void SetGIFPainterSleep(std::function<void(int ms)> sleep) { SleepHook() = std::move(sleep); }

TGIFPainter::TGIFPainter(TGIFImage* picture, QImage* target, const QRect& rect, uint16_t flags,
                         QPaintDevice* device, const QRect& deviceRect)
    : picture_(picture), target_(target), rect_(rect), flags_(flags), device_(device),
      deviceRect_(deviceRect), speedPercent_(picture->SpeedPercent), onStartPaint_(picture->OnStartPaint),
      onPaint_(picture->OnPaint), onAfterPaint_(picture->OnAfterPaint), onLoop_(picture->OnLoop),
      onEndPaint_(picture->OnEndPaint) {
  // With one frame or none there is nothing to animate, so threading and animation are switched
  // off.
  if (picture->Images().Count() <= 1) flags_ &= uint16_t(~(dfThreaded | dfAnimate));

  // The backdrop is BackdropColor if set, otherwise the header's background colour when a global
  // table exists, otherwise clWindow; a failure to read the background colour keeps clWindow.
  TColor backdrop = picture->BackdropColor;
  if (backdrop == clNone) {
    backdrop = clWindow;
    if (picture->Header().ColorMap().Count() > 0) {
      try {
        backdrop = picture->Header().BackgroundColor();
      } catch (const GIFException&) {
      }
    }
  }
  backdrop_ = ToQColor(backdrop);

  uint8_t disposals = 0; // bit n: disposal method n is used
  for (const auto& frame : picture->Images())
    if (const auto* control = frame->ControlExtension()) disposals |= uint8_t(1 << control->Disposal());
  // Clearing at the first frame restores the background as disposal 2 does, so it needs the same
  // images.
  if (flags_ & dfClearAtFirstFrame) disposals |= 1 << 2;

  const QImage under = target_->copy(rect_).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if ((disposals & (1 << 2)) && (flags_ & dfTransparent)) underlay_ = under;
  // Without disposal 2 or 3, composite_ stays null and PaintFrame draws straight onto the target.
  if (disposals & (1 << 2 | 1 << 3)) {
    // A copy of what lies underneath, transparent parts and all: where the first
    // frames leave pixels transparent, the widget or pixmap below shows through.
    composite_ = under;
    previous_ = QImage(rect_.size(), QImage::Format_ARGB32_Premultiplied);
    previous_.fill(backdrop_);
  }
}

TGIFPainter::~TGIFPainter() = default;

// restart_ lets RunStart begin a run. A timer is made only when threaded and an application
// exists; without one, a frame wait returns with nothing scheduled, and the loop moves on only
// when Advance is called again, for example by Stop.
void TGIFPainter::Start() {
  restart_ = true;
  if (Threaded() && QCoreApplication::instance()) {
    timer_ = std::make_unique<QTimer>();
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Advance(); });
  }
  Advance();
}

// Running Advance after setting terminated_ drives the loop on through RunEnd to Finish. A call
// made while Advance is already running returns at once, and the running loop sees terminated_
// instead.
void TGIFPainter::Stop() {
  terminated_ = true;
  if (timer_) timer_->stop();
  Advance();
}

void TGIFPainter::Fire(const TGIFImage::TPainterEvent& event) {
  // No event fires once the painter is terminated, including the end event after a stop.
  if (event && !terminated_) event(this);
}

void TGIFPainter::Advance() {
  // advancing_ blocks re-entry, such as from processEvents inside SleepFor or from an event
  // handler that calls Stop.
  if (advancing_ || step_ == Step::Done) return;
  advancing_ = true;
  try {
    Execute();
  } catch (...) {
    // A failure ends the painter quietly.
    terminated_ = true;
    step_ = Step::RunEnd;
    Execute();
  }
  advancing_ = false;
  // Finish runs after advancing_ is cleared, outside the step loop.
  if (step_ == Step::Done) Finish();
}

// One pass of the loop from wherever it stopped, until a wait or the end.
void TGIFPainter::Execute() {
  for (;;) {
    switch (step_) {
    case Step::RunStart:
      // The run goes on only when restart_ is set; after a pass with no repeat, EndPass returns
      // here and the run ends.
      if (!restart_ || terminated_) {
        step_ = Step::RunEnd;
        break;
      }
      ActiveFrame = 0;
      Fire(onStartPaint_);
      started_ = restart_ = false;
      loopCount_ = 1;
      loopFrame_ = 0;
      loopSeen_ = false;
      // A threaded first frame is painted without waiting; unthreaded, the first frame goes
      // through the wait calculation.
      delay_ = Threaded() ? 0 : 1;
      // Set to 1 so that a first frame with disposal 3 draws straight onto the target.
      previousDisposal_ = 1;
      lastTime_ = NowMs();
      previousWait_ = 0;
      step_ = Step::PassStart;
      break;
    case Step::PassStart:
      ActiveFrame = loopFrame_;
      // onLoop fires only on passes after something has been painted.
      if (started_) Fire(onLoop_);
      step_ = Step::FrameBegin;
      break;
    case Step::FrameBegin:
      BeginFrame();
      break;
    case Step::FrameWait:
      // due_ of -1 means an unbounded wait, which only Stop ends.
      if (!terminated_ && (due_ < 0 || NowMs() < due_)) {
        Schedule();
        return;
      }
      step_ = Step::FramePaint;
      break;
    case Step::FramePaint:
      PaintFrameStep();
      break;
    case Step::PassEnd:
      EndPass();
      break;
    case Step::RunEnd:
      ActiveFrame = -1;
      Fire(onEndPaint_);
      step_ = Step::Done;
      return;
    case Step::Done:
      return;
    }
  }
}

void TGIFPainter::BeginFrame() {
  TGIFImageList& frames = picture_->Images();
  if (ActiveFrame < 0 || ActiveFrame >= frames.Count() || terminated_ || restart_) {
    step_ = Step::PassEnd;
    return;
  }
  // The step stays FrameBegin, so the next frame is taken on the following turn of the loop.
  if (frames[ActiveFrame]->Empty()) { // shows nothing: the next frame follows at once
    ++ActiveFrame;
    return;
  }
  step_ = Step::FramePaint;
  if (delay_ <= 0) return;
  TGIFSubImage* frame = frames[ActiveFrame];
  frame->GetBitmap(); // built before the wait, so rendering does not add to the delay
  frame->GetMask();
  const int64_t thisTime = NowMs();
  int64_t wait;
  if (speedPercent_ > 0) {
    // Half of the time that elapsed beyond the previous wait is taken off, then the result is
    // scaled by speed. Example: a 100 ms delay, 140 ms elapsed and a previous wait of 100 give
    // (100 − 20) × 100 / 100 = 80 ms, or 40 ms at 200%.
    wait = (delay_ * DelayMs - (thisTime - lastTime_ - previousWait_) / 2) * 100 / speedPercent_;
    previousWait_ = wait;
  } else {
    wait = Threaded() ? -1 : 12000;
  }
  lastTime_ = thisTime;
  if (Threaded()) {
    // When threaded, a wait of zero or less at a non-zero speed goes straight to painting.
    if (wait > 0 || speedPercent_ == 0) {
      due_ = wait < 0 ? -1 : thisTime + wait;
      step_ = Step::FrameWait;
    }
  } else {
    SleepFor(std::max<int64_t>(wait, 1));
  }
}

void TGIFPainter::SleepFor(int64_t ms) {
  // Sleeps in slices of up to 100 ms and processes events between them, so Stop can end the wait;
  // the remaining time falls by the measured elapsed time, not by the slice.
  while (ms > 0 && !terminated_ && !restart_) {
    const int64_t before = NowMs();
    const int slice = int(std::min<int64_t>(ms, 100));
    if (SleepHook())
      SleepHook()(slice);
    else
      QThread::msleep(ulong(slice));
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    ms -= NowMs() - before;
  }
}

void TGIFPainter::Schedule() {
  if (!timer_ || due_ < 0) return;
  // The timer interval is clamped to 0 to 1,000,000 ms so that it fits an int.
  timer_->start(int(std::clamp<int64_t>(due_ - NowMs(), 0, 1'000'000)));
}

void TGIFPainter::PaintFrameStep() {
  // The step is set to PassEnd first, so every early return ends the pass.
  step_ = Step::PassEnd;
  if (terminated_) return;
  Fire(onPaint_);
  if (terminated_) return;
  TGIFSubImage* frame = picture_->Images()[ActiveFrame];
  disposal_ = 1;
  for (const auto& extension : frame->Extensions()) {
    if (auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(extension.get())) {
      // Only the first loop extension seen in a run counts, and its frame becomes where later
      // passes start.
      if (!loopSeen_) {
        loopSeen_ = true;
        loopCount_ = loop->Loops;
        loopFrame_ = ActiveFrame;
        // -1 is never decremented by EndPass, so the animation repeats until stopped.
        if ((loop->Loops == 0 || (flags_ & dfRepeatForever)) && Threaded()) loopCount_ = -1;
      }
    } else if (auto* control = dynamic_cast<TGIFGraphicControlExtension*>(extension.get())) {
      // When a frame has several control extensions, the last one's disposal is used.
      disposal_ = control->Disposal();
    }
  }
  PaintFrame(frame);
  frame->ReleaseBitmap(); // only the frame on show holds a rendering
  previousDisposal_ = disposal_;
  if (terminated_) return;
  delay_ = DefaultDelay;
  if (const auto* control = frame->ControlExtension(); control && control->Delay() > 0) {
    // The delay is at least MinimumDelay and is capped at MaximumDelay only when unthreaded.
    delay_ = std::max<int>(control->Delay(), MinimumDelay);
    if (!Threaded()) delay_ = std::min(delay_, MaximumDelay);
  }
  const int shown = ActiveFrame;
  Fire(onAfterPaint_);
  if (terminated_) return;
  // An onAfterPaint handler may set ActiveFrame itself; the frame advances only if the handler
  // left it unchanged.
  if (ActiveFrame == shown) ++ActiveFrame;
  // Without dfAnimate the pass ends after a single frame.
  if (flags_ & dfAnimate) step_ = Step::FrameBegin;
}

void TGIFPainter::EndPass() {
  // Example: Loops 2 gives 2, then 1 after the first pass and 0 after the second, so the animation
  // plays twice.
  if (loopCount_ > 0) --loopCount_;
  const bool again = (flags_ & dfAnimate) && (flags_ & dfRepeat) &&
                     (loopCount_ != 0 || (flags_ & dfRepeatForever)) && !terminated_ && !restart_;
  step_ = again ? Step::PassStart : Step::RunStart;
}

void TGIFPainter::PaintFrame(TGIFSubImage* frame) {
  const bool transparent = flags_ & dfTransparent, tile = flags_ & dfTile;
  if (composite_.isNull()) {
    QPainter painter(target_);
    frame->Draw(painter, rect_, transparent, tile);
    started_ = true;
    picture_->ImageChanged();
    return;
  }
  const bool clearFirst = (flags_ & dfClearAtFirstFrame) && ActiveFrame == 0;
  QImage* target = nullptr;
  QRect bounds = composite_.rect();
  // Disposals 0 to 2 draw onto the composite. Disposal 3 after a disposal of 0 or 1 draws straight
  // onto the target; otherwise it draws onto a copy, so the composite keeps its earlier state.
  // Other values draw nothing.
  switch (disposal_) {
  case 0:
  case 1:
  case 2:
    target = &composite_;
    break;
  case 3:
    if (previousDisposal_ <= 1) {
      target = target_;
      bounds = rect_;
    } else {
      previous_ = composite_.copy();
      target = &previous_;
    }
    break;
  default:
    break;
  }
  if (target) {
    if (clearFirst) RestoreBackground(*target, frame);
    {
      QPainter painter(target);
      frame->Draw(painter, bounds, transparent, tile);
    }
    if (target != target_) {
      QPainter painter(target_);
      // Source mode copies the pixels, alpha included, over what the target held.
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawImage(rect_.topLeft(), *target);
    }
    // After the frame is shown, its area in the composite is reset for the next frame.
    if (disposal_ == 2) RestoreBackground(composite_, frame);
  }
  started_ = true;
  picture_->ImageChanged();
}

void TGIFPainter::RestoreBackground(QImage& target, TGIFSubImage* frame) {
  const bool transparent = flags_ & dfTransparent, tile = flags_ & dfTile;
  const TGIFHeader& header = picture_->Header();
  const QRect bounds = target.rect();
  QPainter painter(&target);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const auto tiles = [&](auto paint) {
    const QSize step = frame->TileStep();
    for (int64_t y = bounds.top() + frame->Top(); y <= bounds.bottom(); y += step.height())
      for (int64_t x = bounds.left() + frame->Left(); x <= bounds.right(); x += step.width())
        paint(QRect(int(x), int(y), frame->Width(), frame->Height()));
  };
  if (!transparent) {
    // Tiles are used only when both the width and the height differ from the screen size.
    if (tile && header.ScreenWidth != frame->Width() && header.ScreenHeight != frame->Height())
      tiles([&](const QRect& area) { painter.fillRect(area, backdrop_); });
    else
      painter.fillRect(frame->ScaledRect(bounds), backdrop_);
  } else if (tile) {
    tiles([&](const QRect& area) { painter.drawImage(area, underlay_, area); });
  } else {
    const QRect area = frame->ScaledRect(bounds);
    painter.drawImage(area, underlay_, area);
  }
}

void TGIFPainter::Finish() {
  timer_.reset();
  composite_ = previous_ = underlay_ = QImage();
  picture_->PainterGone(this);
}

// --- The picture's side ---------------------------------------------------------------------

void TGIFImage::PainterGone(TGIFPainter* painter) {
  if (painter_ == painter) painter_ = nullptr;
}

void TGIFImage::PrunePainters() {
  // Painters are deleted here rather than in PainterGone, which runs inside the painter's own
  // Advance.
  std::erase_if(painters_, [](const std::unique_ptr<TGIFPainter>& p) { return p->Finished(); });
}

void TGIFImage::DrawAnimated(QPainter& painter, const QRect& rect) {
  PrunePainters();
  QPaintDevice* device = painter.device();
  const bool direct = DrawFlags & dfPaintDirect;
  // With the same device and rect, the running painter carries on; in direct mode its surface is
  // drawn again.
  if (painter_ && painter_->Device() == device && painter_->DeviceRect() == rect) {
    if (direct) painter.drawImage(rect.topLeft(), surface_);
    return;
  }
  StopDraw();
  if (rect.isEmpty()) return;
  // What lies under the picture can be read back only from an image.
  const QImage* under =
      device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
  QImage* target;
  if (direct) {
    surface_ = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (surface_.isNull()) return;
    surface_.fill(Qt::transparent);
    if (under) QPainter(&surface_).drawImage(0, 0, *under, rect.x(), rect.y(), rect.width(), rect.height());
    target = &surface_;
  } else {
    bitmap_ = QImage(GetWidth(), GetHeight(), QImage::Format_ARGB32_Premultiplied);
    if (bitmap_.isNull()) return;
    bitmap_.fill(Qt::transparent);
    if (under) QPainter(&bitmap_).drawImage(bitmap_.rect(), *under, rect);
    target = &bitmap_;
  }
  auto created = std::make_unique<TGIFPainter>(this, target, target->rect(), DrawFlags, device, rect);
  TGIFPainter* p = created.get();
  painters_.push_back(std::move(created));
  painter_ = p;
  p->Start();
  if (direct)
    painter.drawImage(rect.topLeft(), surface_);
  else
    DrawBitmap(painter, rect, bitmap_);
  // A painter that does not wait may already have finished inside Start.
  PrunePainters();
}

void TGIFImage::StopDraw() {
  if (painter_) painter_->Stop();
  painter_ = nullptr;
  bitmap_ = QImage();
}

void TGIFImage::StopAllPainters() {
  for (const auto& painter : painters_)
    painter->Stop();
  painter_ = nullptr;
  PrunePainters();
  bitmap_ = QImage();
}
