// Feeds arbitrary bytes to the GIF reader. A read either succeeds or throws
// GIFException; a small picture that loads is rendered, written and read back
// (large ones are left to the benchmark: reading is what meets outside files).
#include "controls/gifimage.h"
#include "platform/stream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream stream(QByteArray(reinterpret_cast<const char*>(data), int(size)));
  TGIFImage image;
  image.OnCodecWarning = [](TGIFImage*, int, const QString&) {};
  try {
    image.LoadFromStream(stream);
  } catch (const GIFException&) {
    return 0;
  }
  int64_t pixels = int64_t(image.GetWidth()) * image.GetHeight();
  for (const auto& frame : image.Images())
    pixels += int64_t(frame->Width()) * frame->Height();
  if (image.GetEmpty() || pixels > 1 << 18) return 0;
  (void)image.ToImage();
  for (const auto& frame : image.Images()) {
    try {
      frame->GetBitmap();
    } catch (const GIFException&) {
    }
  }
  TMemoryStream out;
  try {
    image.SaveToStream(out);
  } catch (const GIFException&) {
    return 0; // pixels beyond their table cannot be written
  }
  // What was written reads again, or fails cleanly: unknown application data
  // written under a known identifier may not parse as that extension.
  TMemoryStream again(out.Data());
  TGIFImage copy;
  try {
    copy.LoadFromStream(again);
  } catch (const GIFException&) {
  }
  return 0;
}
