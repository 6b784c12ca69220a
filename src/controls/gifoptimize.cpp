// The optimiser: sorting tables by use, dropping what has no effect, making
// pixels that repeat the previous frames transparent, and cropping frames.
#include "controls/gifextension.h"

#include <QRect>
#include <algorithm>
#include <numeric>

namespace {

// Gives the frame's transparent index only when the frame reports transparency and has a control
// extension, and -1 otherwise; no uint8_t pixel equals -1, so callers can compare pixels with the
// result directly.
int TransparentIndexOf(TGIFSubImage* frame) {
  const auto* control = frame->ControlExtension();
  return frame->Transparent() && control ? control->TransparentIndex() : -1;
}

} // namespace

// Counts how often each index is used by all frames that share the map, orders the entries by
// falling use, renumbers those frames' pixels to match, then reorders the map. Example: uses 2, 5
// and 0 for indices 0, 1 and 2 give order {1, 0, 2}, keep 2, and pixels 1 become 0 while pixels 0
// become 1.
void TGIFImage::SortColorMap(TGIFColorMap& map, const std::vector<TGIFSubImage*>& users) {
  if (map.Count() <= 1) return;
  // There are 256 slots so that every uint8_t pixel can be counted, even one beyond the map's
  // entries.
  std::vector<int64_t> counts(256, 0);
  for (TGIFSubImage* frame : users)
    for (size_t i = 0, n = size_t(frame->Width()) * frame->Height(); i < n && !frame->Empty(); ++i)
      ++counts[frame->Data()[i]];
  std::vector<int> order(size_t(map.Count()));
  std::iota(order.begin(), order.end(), 0);
  // The stable sort keeps the table's own order among entries of equal use.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return counts[size_t(a)] > counts[size_t(b)]; });
  // Because the order is by falling use, every used entry comes before every unused one, so keep
  // is the number of used entries.
  int keep = 0;
  while (keep < map.Count() && counts[size_t(order[size_t(keep)])] > 0)
    ++keep;
  // Starts as the identity, so pixel values beyond the map's entries keep their value.
  std::vector<uint8_t> renumber(256);
  std::iota(renumber.begin(), renumber.end(), 0);
  for (size_t i = 0; i < order.size(); ++i)
    renumber[size_t(order[i])] = uint8_t(i);
  for (TGIFSubImage* frame : users) {
    if (!frame->Empty()) {
      uint8_t* pixels = frame->Data();
      for (size_t i = 0, n = size_t(frame->Width()) * frame->Height(); i < n; ++i)
        pixels[i] = renumber[pixels[i]];
    }
    // The transparent index is renumbered like the pixels, then capped at the last kept entry, or
    // at 0 when none is kept.
    for (const auto& extension : frame->Extensions())
      if (auto* control = dynamic_cast<TGIFGraphicControlExtension*>(extension.get()))
        control->SetTransparentIndex(
            std::min(renumber[control->TransparentIndex()], uint8_t(std::max(keep - 1, 0))));
    // This is called for each user of the map, empty frames included.
    frame->PixelsChanged();
  }
  map.Reorder(order, keep);
  map.SetSorted(true);
}

// Painters read the frames, so they are stopped first. The steps run in a set order: unused
// transparency goes before FrameDifference adds its own; the pixels that FrameDifference makes
// transparent give Crop borders to trim; and CleanupExtensions runs after CropFrames, so it also
// judges the delays that cropping moved.
void TGIFImage::Optimize(uint8_t options, int reductionKind, int, int) {
  if (frames_.Count() == 0) return;
  StopAllPainters();
  Progress(TProgressStage::psStarting, 0, false, QStringLiteral("Optimizing..."));
  try {
    if (options & opSortTables) {
      std::vector<TGIFSubImage*> globalUsers;
      for (const auto& frame : frames_) {
        // A frame with its own local table is sorted alone; frames without one are collected as
        // the users of the global table.
        if (frame->ColorMap().Count() > 0)
          SortColorMap(frame->ColorMap(), {frame.get()});
        else
          globalUsers.push_back(frame.get());
      }
      SortColorMap(header_.ColorMap(), globalUsers);
    }
    if (options & opCleanup) CleanupTransparency();
    if (options & opFrameDifference) FrameDifference();
    if (options & opCrop) CropFrames();
    if (options & opCleanup) CleanupExtensions();
    if ((options & opReduceColors) && reductionKind == 9)
      throw GIFException(QStringLiteral("Invalid reduction method"));
  } catch (...) {
    Progress(TProgressStage::psEnding, 0, false, QStringLiteral("Optimizing..."));
    throw;
  }
  // The cached rendering no longer matches the changed frames.
  bitmap_ = QImage();
  Progress(TProgressStage::psEnding, 100, false, QStringLiteral("Optimizing..."));
  Changed();
}

// Transparency that no pixel uses goes; the first frame has nothing before it
// to restore, so its "restore to previous" becomes "restore to background".
void TGIFImage::CleanupTransparency() {
  for (int i = 0; i < frames_.Count(); ++i) {
    TGIFSubImage* frame = frames_[i];
    auto* control = frame->ControlExtension();
    if (!control) continue;
    const int index = TransparentIndexOf(frame);
    if (index >= 0 && !frame->Empty()) {
      const uint8_t* pixels = frame->Data();
      const size_t n = size_t(frame->Width()) * frame->Height();
      // If no pixel holds the transparent index, the transparency flag is switched off.
      if (std::find(pixels, pixels + n, uint8_t(index)) == pixels + n) {
        control->SetTransparent(false);
      }
    }
    if (i == 0 && control->Disposal() == 3) control->SetDisposal(2);
  }
}

// What the frames leave on screen, colour by colour (-1: background), and the
// pixels of each frame that repeat it in the area it shares with the frame before.
void TGIFImage::FrameDifference() {
  const int sw = GetWidth(), sh = GetHeight();
  // One packed RGB value per screen pixel, with -1 meaning background.
  std::vector<int64_t> screen(size_t(sw) * sh, -1);
  const auto colorAt = [](TGIFSubImage* frame, uint8_t index) -> int64_t {
    TGIFColorMap& map = frame->ActiveColorMap();
    // -2 is returned for an index outside the table; it never equals a screen value, which is
    // always -1 or more, so such pixels never count as repeats.
    if (index >= map.Count()) return -2;
    const TGIFColor& c = map.Entry(index);
    // Packs red in the low byte. Example: red 255, green 128, blue 0 give 255 | 32768 = 33023.
    return c.Red | c.Green << 8 | c.Blue << 16;
  };
  TGIFSubImage* before = nullptr;
  std::vector<int64_t> saved;
  for (const auto& item : frames_) {
    TGIFSubImage* frame = item.get();
    if (frame->Empty()) continue;
    const QRect area =
        QRect(frame->Left(), frame->Top(), frame->Width(), frame->Height()) & QRect(0, 0, sw, sh);
    if (before) {
      const QRect shared = area & QRect(before->Left(), before->Top(), before->Width(), before->Height());
      int index = TransparentIndexOf(frame);
      // A frame without a transparent index gets a new black entry to serve as one, but only if
      // its table has room; otherwise index stays -1 and the shared area is skipped.
      if (index < 0 && !shared.isEmpty() && frame->ActiveColorMap().Count() < TGIFColorMap::MaxColors)
        index = frame->ActiveColorMap().Add(clBlack);
      bool changed = false;
      for (int y = shared.top(); index >= 0 && y <= shared.bottom(); ++y)
        for (int x = shared.left(); x <= shared.right(); ++x) {
          uint8_t& pixel =
              frame->Data()[size_t(y - frame->Top()) * frame->Width() + size_t(x - frame->Left())];
          const int64_t shown = screen[size_t(y) * sw + x];
          // A pixel is replaced only where the screen shows a non-background colour equal to the
          // pixel's own colour.
          if (pixel != index && shown >= 0 && colorAt(frame, pixel) == shown) {
            pixel = uint8_t(index);
            changed = true;
          }
        }
      // A frame that already had a transparent index keeps it; otherwise the entry that was added
      // becomes its transparent index.
      if (changed && TransparentIndexOf(frame) < 0) {
        auto* control = frame->ControlExtension();
        if (!control)
          control = static_cast<TGIFGraphicControlExtension*>(
              frame->Extensions().Add(std::make_unique<TGIFGraphicControlExtension>(frame)));
        control->SetTransparentIndex(index);
        control->SetTransparent(true);
      }
      if (changed) frame->PixelsChanged();
    }
    // Put the frame on the screen, then apply its disposal for the next one.
    const int disposal = frame->ControlExtension() ? frame->ControlExtension()->Disposal() : 0;
    // For "restore to previous", the screen is saved before the frame is drawn and put back
    // afterwards.
    if (disposal == 3) saved = screen;
    const int transparent = TransparentIndexOf(frame);
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const uint8_t pixel =
            frame->Data()[size_t(y - frame->Top()) * frame->Width() + size_t(x - frame->Left())];
        // Transparent pixels leave the screen unchanged.
        if (pixel != transparent) screen[size_t(y) * sw + x] = colorAt(frame, pixel);
      }
    if (disposal == 2)
      for (int y = area.top(); y <= area.bottom(); ++y)
        std::fill_n(screen.begin() + int64_t(y) * sw + area.left(), area.width(), -1);
    else if (disposal == 3)
      screen = saved;
    before = frame;
  }
}

// Shrinks the frame to the bounding box of its non-transparent pixels and moves its position so
// that the visible pixels stay where they were.
void TGIFSubImage::Crop() {
  if (Empty()) return;
  const int transparent = TransparentIndexOf(this);
  // The bounds start inverted; if right is still -1 after the scan, every pixel is transparent.
  int left = width_, right = -1, top = height_, bottom = -1;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* row = Data() + size_t(y) * width_;
    for (int x = 0; x < width_; ++x)
      if (row[x] != transparent) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  if (right < 0) {
    // A fully transparent frame becomes an empty 0×0 frame.
    pixels_.clear();
    width_ = height_ = 0;
    PixelsChanged();
    return;
  }
  const int w = right - left + 1, h = bottom - top + 1;
  if (w == width_ && h == height_) return;
  TGIFPixels cropped;
  cropped.Allocate(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    std::copy_n(Data() + int64_t(y + top) * width_ + left, w, cropped.data() + int64_t(y) * w);
  pixels_ = std::move(cropped);
  // Example: a frame at left 10 whose opaque columns are 3 to 7 ends at left 13 with width 5.
  left_ = uint16_t(left_ + left);
  top_ = uint16_t(top_ + top);
  width_ = uint16_t(w);
  height_ = uint16_t(h);
  PixelsChanged();
}

void TGIFImage::CropFrames() {
  for (int i = 0; i < frames_.Count(); ++i) {
    TGIFSubImage* frame = frames_[i];
    frame->Crop();
    // Frames that are not empty stay, and so does a sole frame even when it is empty.
    if (!frame->Empty() || frames_.Count() == 1) continue;
    // An empty frame's time on screen goes to the frame before it.
    const auto* control = frame->ControlExtension();
    if (i > 0 && control && control->Delay() > 0) {
      TGIFSubImage* previous = frames_[i - 1];
      auto* target = previous->ControlExtension();
      if (!target)
        target = static_cast<TGIFGraphicControlExtension*>(
            previous->Extensions().Add(std::make_unique<TGIFGraphicControlExtension>(previous)));
      // The moved delay is capped at 0xFFFF: 65000 plus 1000 gives 65535.
      target->SetDelay(uint16_t(std::min(0xFFFF, target->Delay() + control->Delay())));
    }
    // The index steps back so that the frame moved into this slot is visited next.
    frames_.Delete(i--);
  }
}

// Drops comment, text and unknown application extensions; keeps the loop extension only on the
// first frame of a multi-frame image; drops a control extension whose delay, transparency, user
// input and disposal have no effect.
void TGIFImage::CleanupExtensions() {
  const bool single = frames_.Count() == 1;
  for (int i = 0; i < frames_.Count(); ++i) {
    TGIFExtensionList& extensions = frames_[i]->Extensions();
    // The loop walks backwards so that each Delete only shifts entries already visited.
    for (int e = extensions.Count() - 1; e >= 0; --e) {
      TGIFExtension* extension = extensions[e];
      bool drop = dynamic_cast<TGIFCommentExtension*>(extension) ||
                  dynamic_cast<TGIFTextExtension*>(extension) ||
                  dynamic_cast<TGIFUnknownAppExtension*>(extension);
      if (dynamic_cast<TGIFAppExtNSLoop*>(extension)) drop = single || i > 0;
      if (const auto* control = dynamic_cast<TGIFGraphicControlExtension*>(extension))
        drop = (control->Delay() == 0 || single) && !control->Transparent() && !control->UserInput() &&
               (control->Disposal() < 2 || single);
      if (drop) extensions.Delete(e);
    }
    // A frame left with neither pixels nor extensions is removed, unless it is the only frame.
    if (frames_[i]->Empty() && extensions.Count() == 0 && frames_.Count() > 1) frames_.Delete(i--);
  }
}
