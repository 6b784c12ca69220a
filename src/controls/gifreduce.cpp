// Colour lookups, serpentine error-diffusion ditherers with the published
// kernels, the octree quantiser and the palettes of the reduction kinds.
#include "controls/gifreduce.h"

#include <algorithm>
#include <array>
#include <cstdlib>

// --- Lookups ---------------------------------------------------------------------

TFastColorLookup::TFastColorLookup(const QList<QRgb>& palette) : cache_(32768, -1) {
  // Only the first 256 entries are kept, so every index fits the int16_t cache and the 8-bit
  // pixels that ReduceColors writes.
  palette_ = palette.mid(0, 256);
  for (qsizetype i = 0; i < palette_.size(); ++i) {
    const QRgb c = palette_[i];
    // Each palette colour seeds the cache bucket made of its top 5 bits per channel (2^15 = 32768
    // buckets). On a duplicate bucket the lower index stays, because a later entry only fills a
    // slot that is still -1.
    int16_t& slot = cache_[size_t((qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3)];
    if (slot < 0) slot = int16_t(i);
  }
}

int TFastColorLookup::Lookup(int red, int green, int blue) {
  int16_t& slot = cache_[size_t((red >> 3) << 10 | (green >> 3) << 5 | blue >> 3)];
  // A filled bucket answers at once. An empty palette gives 0, and ReduceColors refuses that
  // palette before any lookup.
  if (slot >= 0 || palette_.isEmpty()) return std::max<int>(slot, 0);
  // Otherwise every entry is scanned for the smallest sum of channel differences. On a tie the
  // first, lower index wins.
  int best = 0, bestDistance = 1 << 30;
  for (qsizetype i = 0; i < palette_.size(); ++i) {
    const QRgb c = palette_[i];
    const int distance = std::abs(qRed(c) - red) + std::abs(qGreen(c) - green) + std::abs(qBlue(c) - blue);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = int(i);
    }
  }
  // The result is stored for the whole 8x8x8 bucket, so any later colour with the same top 5 bits
  // gets this index without a search.
  slot = int16_t(best);
  return best;
}

// Six levels 0, 51, ..., 255 per channel, blue varying fastest: 216 entries with index 36 r + 6 g
// + b.
QList<QRgb> WebPalette() {
  QList<QRgb> palette;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        palette << qRgb(r * 51, g * 51, b * 51);
  return palette;
}

TNetscapeColorLookup::TNetscapeColorLookup() { palette_ = WebPalette(); }

int TNetscapeColorLookup::Lookup(int red, int green, int blue) {
  // Each channel maps to a level by integer division. For example red 255 gives 258 / 51 = 5 and
  // red 102 gives 105 / 51 = 2, while 47 still gives 0 and 48 gives 1. Every result stays in 0..5,
  // so the index is 0..215.
  return 36 * ((red + 3) / 51) + 6 * ((green + 3) / 51) + (blue + 3) / 51;
}

TGrayScaleLookup::TGrayScaleLookup() {
  for (int i = 0; i < 256; ++i)
    palette_ << qRgb(i, i, i);
}

int TGrayScaleLookup::Lookup(int red, int green, int blue) {
  // The weights sum to 256, so pure white gives 256 * 255 >> 8 = 255 and the index stays in
  // 0..255, which is also its grey level.
  return (77 * red + 150 * green + 29 * blue) >> 8;
}

TMonochromeLookup::TMonochromeLookup() { palette_ = {qRgb(0, 0, 0), qRgb(255, 255, 255)}; }

int TMonochromeLookup::Lookup(int red, int green, int blue) {
  // The same weighted sum as the grey lookup, compared unshifted. White gives 65280, which is
  // index 1; black gives 0, which is index 0.
  return 77 * red + 150 * green + 29 * blue < 32513 ? 0 : 1;
}

// --- Ditherers ---------------------------------------------------------------------

void TDitherEngine::NextLine() {
  // direction_ starts at -1, so the NextLine before the first row turns it to +1 and starts at
  // column 0. With width 4, rows run 0..3, then 3..0, then 0..3 again.
  direction_ = -direction_;
  column_ = direction_ > 0 ? 0 : width_ - 1;
}

int TDitherEngine::Dither(int red, int green, int blue) {
  // The base engine carries no error: it moves on and returns the plain nearest index.
  column_ += direction_;
  return lookup_.Lookup(red, green, blue);
}

namespace {

// dx is mirrored by the current direction when applied, so one kernel serves both the
// left-to-right and the right-to-left rows.
struct Tap {
  int dx, dy, weight; // dx along the row's direction, dy rows below
};

// Diffuses each channel's error over the rows below with a fixed kernel;
// channels are clamped to 0..255 before the lookup.
class TKernelDitherer final : public TDitherEngine {
public:
  // The error buffer holds one row per kernel row, from the current row down to the deepest tap.
  // Each row is width_ plus a margin on both sides, so taps past either edge land in cells that
  // are never read back.
  TKernelDitherer(TColorLookup& lookup, int width, std::vector<Tap> taps, int divisor)
      : TDitherEngine(lookup, width), taps_(std::move(taps)), divisor_(divisor) {
    for (const Tap& t : taps_)
      rows_ = std::max(rows_, t.dy + 1);
    errors_.assign(size_t(rows_) * size_t(width + 2 * kMargin), {0, 0, 0});
  }
  void NextLine() override {
    // Reverses the direction, then shifts the buffer up one row. The row below becomes current and
    // a zeroed row enters at the bottom. The first call only shifts zeros.
    TDitherEngine::NextLine();
    const size_t stride = size_t(width_ + 2 * kMargin);
    std::move(errors_.begin() + stride, errors_.end(), errors_.begin());
    std::fill(errors_.end() - stride, errors_.end(), std::array<int, 3>{0, 0, 0});
  }
  int Dither(int red, int green, int blue) override {
    const int x = column_;
    // The error carried into this pixel by earlier taps is added to each channel and clamped, so
    // accumulated error never asks the lookup for a value outside 0..255.
    const auto& carried = At(0, x);
    const int rgb[3] = {std::clamp(red + carried[0], 0, 255), std::clamp(green + carried[1], 0, 255),
                        std::clamp(blue + carried[2], 0, 255)};
    const int index = lookup_.Lookup(rgb[0], rgb[1], rgb[2]);
    const QRgb got = lookup_.Color(index);
    // The error is measured against the colour actually chosen, not the nearest palette colour to
    // the original, so rounding in the lookup is also diffused.
    const int error[3] = {rgb[0] - qRed(got), rgb[1] - qGreen(got), rgb[2] - qBlue(got)};
    for (const Tap& t : taps_) {
      auto& cell = At(t.dy, x + t.dx * direction_);
      for (int c = 0; c < 3; ++c)
        cell[c] += (error[c] * t.weight + divisor_ / 2) / divisor_;
    }
    column_ += direction_;
    return index;
  }

private:
  static constexpr int kMargin = 3; // taps reach three columns to either side
  std::array<int, 3>& At(int row, int x) {
    return errors_[size_t(row) * size_t(width_ + 2 * kMargin) + size_t(x + kMargin)];
  }
  std::vector<Tap> taps_;
  int divisor_;
  int rows_ = 1;
  std::vector<std::array<int, 3>> errors_;
};

} // namespace

std::unique_ptr<TDitherEngine> CreateDitherer(int ditherKind, TColorLookup& lookup, int width) {
  switch (ditherKind) {
  // Weights 7 + 3 + 5 + 1 = 16: one tap ahead on this row and three on the next.
  case dkFloydSteinberg:
    return std::make_unique<TKernelDitherer>(
        lookup, width, std::vector<Tap>{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}, 16);
  // Two rows below, 12 taps; the weights sum to 42.
  case dkStucki:
    return std::make_unique<TKernelDitherer>(lookup, width,
                                             std::vector<Tap>{{1, 0, 8},
                                                              {2, 0, 4},
                                                              {-2, 1, 2},
                                                              {-1, 1, 4},
                                                              {0, 1, 8},
                                                              {1, 1, 4},
                                                              {2, 1, 2},
                                                              {-2, 2, 1},
                                                              {-1, 2, 2},
                                                              {0, 2, 4},
                                                              {1, 2, 2},
                                                              {2, 2, 1}},
                                             42);
  // Ten taps over three rows; the weights sum to 32.
  case dkSierra:
    return std::make_unique<TKernelDitherer>(lookup, width,
                                             std::vector<Tap>{{1, 0, 5},
                                                              {2, 0, 3},
                                                              {-2, 1, 2},
                                                              {-1, 1, 4},
                                                              {0, 1, 5},
                                                              {1, 1, 4},
                                                              {2, 1, 2},
                                                              {-1, 2, 2},
                                                              {0, 2, 3},
                                                              {1, 2, 2}},
                                             32);
  // Twelve taps over three rows; the weights sum to 48.
  case dkJarvisJudiceNinke:
    return std::make_unique<TKernelDitherer>(lookup, width,
                                             std::vector<Tap>{{1, 0, 7},
                                                              {2, 0, 5},
                                                              {-2, 1, 3},
                                                              {-1, 1, 5},
                                                              {0, 1, 7},
                                                              {1, 1, 5},
                                                              {2, 1, 3},
                                                              {-2, 2, 1},
                                                              {-1, 2, 3},
                                                              {0, 2, 5},
                                                              {1, 2, 3},
                                                              {2, 2, 1}},
                                             48);
  // Taps are up to three columns aside and three rows down, which kMargin and the four buffer rows
  // cover; the weights sum to 200.
  case dkStevensonArce:
    return std::make_unique<TKernelDitherer>(lookup, width,
                                             std::vector<Tap>{{2, 0, 32},
                                                              {-3, 1, 12},
                                                              {-1, 1, 26},
                                                              {1, 1, 30},
                                                              {3, 1, 16},
                                                              {-2, 2, 12},
                                                              {0, 2, 26},
                                                              {2, 2, 12},
                                                              {-3, 3, 5},
                                                              {-1, 3, 12},
                                                              {1, 3, 12},
                                                              {3, 3, 5}},
                                             200);
  // Seven taps over two rows; the weights sum to 32.
  case dkBurkes:
    return std::make_unique<TKernelDitherer>(
        lookup, width,
        std::vector<Tap>{{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}, 32);
  // dkNearest and any unknown kind map each pixel without diffusion.
  default:
    return std::make_unique<TDitherEngine>(lookup, width);
  }
}

// --- Octree quantiser -------------------------------------------------------------------

namespace {

class TColorQuantizer {
public:
  // At least one colour is kept. reducible_ has one list head per level; level 0 is never filled,
  // because the root is not added to it.
  TColorQuantizer(int maxColors, int colorBits) : maxColors_(std::max(1, maxColors)), colorBits_(colorBits) {
    nodes_.push_back({}); // the root
    reducible_.assign(size_t(colorBits_), -1);
  }

  void AddColor(int red, int green, int blue) {
    int node = 0;
    // Each level picks one of eight children from one bit of each channel, starting at bit 7. For
    // example, red 200, green 100 and blue 50 at level 0 have bits 1, 0 and 0, giving child 4.
    for (int level = 0;; ++level) {
      TOctreeNode& n = nodes_[size_t(node)];
      // Descent ends at an existing leaf (a merged node) or at depth colorBits_, where the node
      // becomes a leaf and sums the colour.
      if (n.leaf || level == colorBits_) {
        if (!n.leaf) {
          nodes_[size_t(node)].leaf = true;
          ++leaves_;
        }
        TOctreeNode& leaf = nodes_[size_t(node)];
        ++leaf.count;
        leaf.red += red;
        leaf.green += green;
        leaf.blue += blue;
        break;
      }
      const int shift = 7 - level;
      const int child = ((red >> shift) & 1) << 2 | ((green >> shift) & 1) << 1 | ((blue >> shift) & 1);
      // nodes_[node] is re-indexed after push_back because growth may move the vector and leave n
      // dangling.
      if (n.children[child] < 0) {
        const int created = int(nodes_.size());
        nodes_.push_back({});
        nodes_[size_t(node)].children[child] = created;
        // New nodes are put at the head of their level's list, so Reduce takes the most recently
        // created one first.
        if (level + 1 < colorBits_) { // inner nodes join their level's reducible list
          nodes_[size_t(created)].next = reducible_[size_t(level + 1)];
          reducible_[size_t(level + 1)] = created;
        }
      }
      node = nodes_[size_t(node)].children[child];
    }
    // Reducing after every colour keeps the leaf count at or below maxColors_ throughout.
    while (leaves_ > maxColors_)
      Reduce();
  }

  QList<QRgb> Palette() const {
    QList<QRgb> palette;
    Collect(0, palette);
    return palette;
  }

private:
  struct TOctreeNode {
    bool leaf = false;
    int64_t count = 0, red = 0, green = 0, blue = 0;
    int children[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int next = -1; // in its level's list of reducible nodes
  };

  // Merges the children of the most recently added node on the deepest level that has one.
  void Reduce() {
    // The search starts at the deepest level that can have children. There, every child is a leaf
    // at depth colorBits_.
    int level = colorBits_ - 1;
    while (level > 0 && reducible_[size_t(level)] < 0)
      --level;
    int node = reducible_[size_t(level)];
    // If no level has a reducible node, the root itself is merged into one leaf.
    if (node < 0)
      node = 0;
    else
      reducible_[size_t(level)] = nodes_[size_t(node)].next;
    TOctreeNode& n = nodes_[size_t(node)];
    int merged = 0;
    for (int& child : n.children) {
      if (child < 0) continue;
      const TOctreeNode& c = nodes_[size_t(child)];
      n.count += c.count;
      n.red += c.red;
      n.green += c.green;
      n.blue += c.blue;
      if (c.leaf) ++merged;
      child = -1;
    }
    n.leaf = true;
    // Merging k leaves into one leaf lowers the count by k - 1. For example, three leaves become
    // one, so leaves_ drops by 2.
    leaves_ -= merged - 1;
  }

  void Collect(int node, QList<QRgb>& palette) const {
    const TOctreeNode& n = nodes_[size_t(node)];
    if (n.leaf) {
      // Averages the summed channels. Leaves that never received a colour are left out, so the
      // palette may be shorter than maxColors_.
      if (n.count > 0) palette << qRgb(int(n.red / n.count), int(n.green / n.count), int(n.blue / n.count));
      return;
    }
    for (int child : n.children)
      if (child >= 0) Collect(child, palette);
  }

  int maxColors_, colorBits_;
  int leaves_ = 0;
  std::vector<TOctreeNode> nodes_;
  std::vector<int> reducible_;
};

// The platform's static colours: ten at each end of the system palette.
const QList<QRgb> kSystemFirst = {
    qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),     qRgb(128, 128, 0),   qRgb(0, 0, 128),
    qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192), qRgb(192, 220, 192), qRgb(166, 202, 240)};
const QList<QRgb> kSystemLast = {
    qRgb(255, 251, 240), qRgb(160, 160, 164), qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),
    qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255),   qRgb(0, 255, 255), qRgb(255, 255, 255)};

// Every pixel is added at full 8-bit depth, and the palette comes out in depth-first child order.
QList<QRgb> Quantized(const QImage& rgb, int colors) {
  TColorQuantizer quantizer(colors, 8);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      quantizer.AddColor(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
  }
  return quantizer.Palette();
}

} // namespace

QImage ReduceColors(const QImage& source, int kind, int ditherKind, int bits, const QList<QRgb>& given) {
  // rkNone is handled before the range check and returns a 24-bit copy.
  if (kind == rkNone) return source.convertToFormat(QImage::Format_RGB888);
  if (kind < 0 || kind > rkGivenPalette || source.isNull()) return QImage();
  const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
  std::unique_ptr<TColorLookup> lookup;
  switch (kind) {
  case rkSystemPalette:
    // The 20 static colours, first ten then last ten.
    lookup = std::make_unique<TFastColorLookup>(kSystemFirst + kSystemLast);
    break;
  case rkHalftone:
    // 10 + 216 + 10 = 236 entries.
    lookup = std::make_unique<TFastColorLookup>(kSystemFirst + WebPalette() + kSystemLast);
    break;
  case rkGray4:
    lookup = std::make_unique<TFastColorLookup>(
        QList<QRgb>{qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(192, 192, 192), qRgb(255, 255, 255)});
    break;
  case rkBlackWhite:
    lookup = std::make_unique<TMonochromeLookup>();
    break;
  case rkGray256:
    lookup = std::make_unique<TGrayScaleLookup>();
    break;
  case rkWebPalette:
    lookup = std::make_unique<TNetscapeColorLookup>();
    break;
  case rkQuantize:
    // bits is clamped to 1..8, so 4 gives 16 colours and 0 gives 2.
    lookup = std::make_unique<TFastColorLookup>(Quantized(rgb, 1 << std::clamp(bits, 1, 8)));
    break;
  case rkQuantizeWithSystemColors:
    // 10 + at most 236 + 10 keeps the table within 256 entries.
    lookup = std::make_unique<TFastColorLookup>(kSystemFirst + Quantized(rgb, 236) + kSystemLast);
    break;
  default:
    lookup = std::make_unique<TFastColorLookup>(given);
    break;
  }
  // An empty palette, such as an empty given list or a quantised image with no pixels, gives a
  // null image instead of indices into nothing.
  if (lookup->Palette().isEmpty()) return QImage();
  QImage out(rgb.size(), QImage::Format_Indexed8);
  // A null image here means the 8-bit bitmap could not be allocated.
  if (out.isNull()) return out;
  out.setColorTable(lookup->Palette());
  auto ditherer = CreateDitherer(ditherKind, *lookup, rgb.width());
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    uchar* line = out.scanLine(y);
    ditherer->NextLine();
    for (int n = 0; n < rgb.width(); ++n) {
      // The ditherer's column decides which pixel is read and written, so right-to-left rows still
      // put each index back at its own position.
      const int x = ditherer->Column();
      line[x] = uchar(ditherer->Dither(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
    }
  }
  return out;
}
