// Writing a GIF stream: the header with the version the frames need, every
// frame with its extensions, descriptor, local table and encoded pixels.
#include "controls/gifextension.h"
#include "platform/stream.h"

namespace {

// Stores the value low byte first, as GIF requires: 300 becomes 0x2C, 0x01.
void WriteWord(uint8_t* p, uint16_t value) {
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
}

} // namespace

void TGIFHeader::SaveToStream(TStream& stream) {
  const TGIFVersion version = image_->RequiredVersion();
  // An unknown version throws before any byte reaches the stream.
  if (version == gvUnknown) throw GIFException(QStringLiteral("Unsupported GIF version"));
  stream.Write(version == gv89a ? "GIF89a" : "GIF87a", 6);
  Prepare();
  uint8_t descriptor[7];
  WriteWord(descriptor, ScreenWidth);
  WriteWord(descriptor + 2, ScreenHeight);
  descriptor[4] = ScreenFlags;
  descriptor[5] = BackgroundIndex;
  descriptor[6] = AspectRatio;
  stream.Write(descriptor, 7);
  // The global colour table follows the screen descriptor only when the top bit of ScreenFlags is
  // set.
  if (ScreenFlags & 0x80) globalMap_.SaveToStream(stream);
}

void TGIFSubImage::SaveToStream(TStream& stream) {
  extensions_.SaveToStream(stream);
  // An empty frame writes its extensions only, with no descriptor or pixels.
  if (Empty()) return;
  int bits, colors;
  if (localMap_.Count() > 0) {
    // 0x80 marks a local table, 0x20 a sorted one, and the low three bits hold bits minus 1. For
    // example, 4 bits unsorted gives 0x83.
    flags_ = uint8_t(0x80 | (localMap_.Sorted() ? 0x20 : 0) | (localMap_.BitsPerPixel() - 1));
    bits = localMap_.BitsPerPixel();
    colors = localMap_.Count();
  } else {
    // Clears the local-table flag, the sort bit and the size bits, and keeps interlace (0x40).
    flags_ &= 0x58;
    bits = image_->Header().ColorMap().BitsPerPixel();
    // The encoder takes the widest depth among the global table and every frame's table. For
    // example, a 4-bit global table and one 8-bit frame give 8 bits and 256 colours.
    for (const auto& frame : image_->Images())
      bits = std::max(bits, frame->ColorMap().BitsPerPixel());
    colors = 1 << bits;
  }
  uint8_t descriptor[10];
  descriptor[0] = ',';
  WriteWord(descriptor + 1, left_);
  WriteWord(descriptor + 3, top_);
  WriteWord(descriptor + 5, width_);
  WriteWord(descriptor + 7, height_);
  descriptor[9] = flags_;
  stream.Write(descriptor, 10);
  localMap_.SaveToStream(stream);
  EncodeGIFPixels(stream, image_->Encoding, Data(), width_, height_, Interlaced(), bits, colors);
}

void TGIFImage::SaveToStream(TStream& stream) {
  Progress(TProgressStage::psStarting, 0, false, QStringLiteral("Saving..."));
  try {
    header_.SaveToStream(stream);
    for (int i = 0; i < frames_.Count(); ++i) {
      frames_[i]->SaveToStream(stream);
      // The percentage is counted after each frame, so three frames report 33, 66 and 100.
      Progress(TProgressStage::psRunning, (i + 1) * 100 / frames_.Count(), false,
               QStringLiteral("Saving..."));
    }
    TGIFTrailer(this).SaveToStream(stream);
  } catch (...) {
    // A failed save still reports its ending stage before the exception goes on.
    Progress(TProgressStage::psEnding, 0, false, QStringLiteral("Saving..."));
    throw;
  }
  Progress(TProgressStage::psEnding, 100, false, QStringLiteral("Saving..."));
}

void TGIFImage::WriteData(TStream& stream) {
  // Written aside first, so a picture that cannot be saved leaves the stream untouched.
  TMemoryStream gif;
  SaveToStream(gif);
  TWriter writer(stream);
  // A 32-bit length precedes the GIF bytes so a reader knows where they stop.
  writer.WriteRawInt32(int32_t(gif.Size()));
  writer.Write(gif.Data().constData(), gif.Size());
}
