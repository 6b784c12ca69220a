// Making a frame from a bitmap: indexed bitmaps keep their colours, others are
// reduced first; an alpha channel becomes the frame's transparency.
#include "controls/gifextension.h"
#include "controls/gifreduce.h"

#include <QImage>
#include <cstring>

void TGIFSubImage::TakeIndexed(const QImage& indexed) {
  SetBounds(0, 0, indexed.width(), indexed.height());
  localMap_.ImportPalette(indexed.colorTable());
  for (int y = 0; y < height_; ++y)
    std::memcpy(Data() + size_t(y) * width_, indexed.constScanLine(y), width_);
  PixelsChanged();
}

void TGIFSubImage::Assign(const QImage& source) {
  image_->Progress(TProgressStage::psStarting, 0, false, QStringLiteral("Converting..."));
  Clear();
  CheckGIFDimensions("a frame", source.width(), source.height());
  std::vector<uint8_t> mask;
  // The mask comes from the source before any colour reduction: an alpha below 128 marks a pixel
  // as transparent.
  if (source.hasAlphaChannel()) {
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    mask.resize(size_t(argb.width()) * argb.height());
    for (int y = 0; y < argb.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      for (int x = 0; x < argb.width(); ++x)
        mask[size_t(y) * argb.width() + x] = qAlpha(row[x]) < 128;
    }
  }
  // Mono bitmaps are widened to 8 bits, so their colour table is kept as it is rather than
  // reduced.
  const bool indexed = source.format() == QImage::Format_Indexed8 || source.format() == QImage::Format_Mono ||
                       source.format() == QImage::Format_MonoLSB;
  if (indexed) {
    TakeIndexed(source.convertToFormat(QImage::Format_Indexed8));
  } else {
    const QImage reduced =
        ReduceColors(source, image_->ReductionKind, image_->DitherKind, image_->QuantizeBits);
    // A reduction to 8 bits or fewer comes back indexed and is taken as is. A null result leaves
    // the frame empty.
    if (reduced.format() == QImage::Format_Indexed8) {
      TakeIndexed(reduced);
    } else if (!reduced.isNull()) {
      // More than 8 bits left: every colour enters the table, at most 256 of them.
      SetBounds(0, 0, reduced.width(), reduced.height());
      const QImage rgb = reduced.convertToFormat(QImage::Format_RGB32);
      for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uint8_t* out = Data() + size_t(y) * width_;
        for (int x = 0; x < width_; ++x)
          out[x] = uint8_t(localMap_.AddUnique(RGB(qRed(row[x]), qGreen(row[x]), qBlue(row[x]))));
      }
      PixelsChanged();
    }
  }
  // The mask is applied only when it has one entry per frame pixel.
  if (!mask.empty() && mask.size() == pixels_.size()) ImportMask(mask);
  image_->Progress(TProgressStage::psEnding, 100, false, QStringLiteral("Converting..."));
}

// Masked pixels get a new black entry as their transparent index.
void TGIFSubImage::ImportMask(const std::vector<uint8_t>& mask) {
  // After the sort, the new entry gets the last index. An empty table, or a full one of 256
  // entries, leaves every pixel opaque.
  TGIFImage::SortColorMap(localMap_, {this});
  if (localMap_.Count() == 0 || localMap_.Count() == TGIFColorMap::MaxColors) return;
  const int index = localMap_.Add(clBlack);
  bool masked = false;
  uint8_t* pixels = Data();
  for (size_t i = 0; i < pixels_.size(); ++i)
    if (mask[i]) {
      pixels[i] = uint8_t(index);
      masked = true;
    }
  // When no pixel was masked, the added entry is removed again, so the table is as it was apart
  // from the sort.
  if (!masked) {
    localMap_.Delete(index);
    return;
  }
  // The new extension carries the transparent index and flag. Constructing it registers it with
  // the frame only if the frame has no control extension yet.
  auto control = std::make_unique<TGIFGraphicControlExtension>(this);
  control->SetTransparentIndex(index);
  control->SetTransparent(true);
  extensions_.Add(std::move(control));
  PixelsChanged();
}
