// Reading and writing the extension blocks, and the label and identifier
// registries that pick the class reading an extension.
#include "controls/gifextension.h"

#include "platform/codec.h"

#include <cstring>

namespace {

uint8_t ReadByteOr(TStream& stream, int* ok) {
  // Reports in ok whether a byte was read; the byte is 0 when none was.
  uint8_t b = 0;
  *ok = stream.Read(&b, 1) == 1;
  return b;
}

void ReadExactly(TStream& stream, void* buffer, int64_t count) {
  // Any short read becomes "Premature end of data".
  if (stream.Read(buffer, count) != count) throw GIFException(QStringLiteral("Premature end of data"));
}

void WriteByte(TStream& stream, uint8_t value) { stream.Write(&value, 1); }

void WriteWord(TStream& stream, uint16_t value) {
  // Words are written little-endian, low byte first, as GIF stores them: 0x1234 is written as 34
  // 12.
  const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
  stream.Write(bytes, 2);
}

uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

enum class Kind { Text, GraphicControl, Comment, Application, UnknownApp, Loop };

std::unique_ptr<TGIFExtension> Create(Kind kind, TGIFSubImage* frame) {
  switch (kind) {
  case Kind::Text:
    return std::make_unique<TGIFTextExtension>(frame);
  case Kind::GraphicControl:
    return std::make_unique<TGIFGraphicControlExtension>(frame);
  case Kind::Comment:
    return std::make_unique<TGIFCommentExtension>(frame);
  case Kind::Application:
  // Application and UnknownApp both build the generic class that keeps application blocks raw;
  // only Loop gets the loop class.
  case Kind::UnknownApp:
    return std::make_unique<TGIFUnknownAppExtension>(frame);
  case Kind::Loop:
    return std::make_unique<TGIFAppExtNSLoop>(frame);
  }
  return nullptr;
}

// Label registry, searched from the last entry.
const std::vector<std::pair<uint8_t, Kind>>& ExtensionList() {
  // These are the GIF89a extension labels: plain text, graphic control, comment and application.
  static const std::vector<std::pair<uint8_t, Kind>> list = {
      {0x01, Kind::Text}, {0xF9, Kind::GraphicControl}, {0xFE, Kind::Comment}, {0xFF, Kind::Application}};
  return list;
}

// Identifier-plus-code registry, searched from the last entry on all 11 bytes.
const std::vector<std::pair<QByteArray, Kind>>& AppExtensionList() {
  // The key is the identifier and authentication code as one 11-byte string, and both loop
  // identifiers map to the same class.
  static const std::vector<std::pair<QByteArray, Kind>> list = {
      {QByteArrayLiteral("NETSCAPE2.0"), Kind::Loop}, {QByteArrayLiteral("ANIMEXTS1.0"), Kind::Loop}};
  return list;
}

// Only the application extension refines its class, by the identifier that follows.
Kind Refine(Kind kind, TStream& stream) {
  if (kind != Kind::Application) return kind;
  // The size byte and identifier are only peeked at. The position is restored before returning, so
  // the extension reads them again.
  const int64_t start = stream.Position();
  int ok = 0;
  const uint8_t size = ReadByteOr(stream, &ok);
  uint8_t ident[11];
  Kind refined = kind;
  // A block size of 10 cannot hold the 11-byte key, so it stays generic. Any size other than 10 or
  // 11, or a short read, keeps Kind::Application, which Create also maps to the generic class.
  if (ok && size == 10 && stream.Read(ident, 10) == 10) {
    refined = Kind::UnknownApp;
  } else if (ok && size == 11 && stream.Read(ident, 11) == 11) {
    refined = Kind::UnknownApp;
    const QByteArray key(reinterpret_cast<const char*>(ident), 11);
    const auto& list = AppExtensionList();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (it->first == key) {
        refined = it->second;
        break;
      }
  }
  stream.SetPosition(start);
  return refined;
}

} // namespace

std::unique_ptr<TGIFExtension> CreateGIFExtension(TStream& stream, TGIFSubImage* frame) {
  // Reads the byte at the current position as the label and rewinds there whatever it finds, so
  // the created object reads the block from the same place.
  const int64_t start = stream.Position();
  int ok = 0;
  const uint8_t label = ReadByteOr(stream, &ok);
  std::unique_ptr<TGIFExtension> extension;
  if (ok) {
    const auto& list = ExtensionList();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (it->first == label) {
        extension = Create(Refine(it->second, stream), frame);
        break;
      }
  }
  stream.SetPosition(start);
  // A label missing from the registry, or no byte at all, throws.
  if (!extension) throw GIFException(QStringLiteral("Unknown extension type"));
  return extension;
}

QStringList ReadGIFStrings(TStream& stream, TGIFImage& image) {
  QStringList lines;
  uint8_t buffer[256];
  for (;;) {
    uint8_t size = 0;
    // A missing size byte ends the list just as the zero terminator does, and a sub-block cut
    // short keeps what was read and then ends it.
    if (stream.Read(&size, 1) != 1 || size == 0) break;
    const int64_t got = stream.Read(buffer, size);
    if (got <= 0) break;
    // Each sub-block becomes one line, cut at its first NUL byte and decoded from Windows-1252.
    const auto* end = static_cast<const uint8_t*>(std::memchr(buffer, 0, size_t(got)));
    const qsizetype length = end ? end - buffer : qsizetype(got);
    // The image is charged for the string object, two bytes per character and the fixed allocation
    // cost.
    image.Charge(int64_t(sizeof(QString)) + 2 * int64_t(length) + GIFAllocationCost);
    lines << FromCp1252(QByteArray(reinterpret_cast<const char*>(buffer), length));
  }
  return lines;
}

void WriteGIFStrings(TStream& stream, const QStringList& lines) {
  for (const QString& line : lines) {
    const QByteArray bytes = ToCp1252(line);
    // Lines are cut into sub-blocks of at most 255 bytes, and an empty line writes none. A
    // 600-byte line writes 255, 255 and 90 bytes, so reading it back gives three lines.
    for (qsizetype at = 0; at < bytes.size(); at += 255) {
      const qsizetype n = std::min<qsizetype>(255, bytes.size() - at);
      WriteByte(stream, uint8_t(n));
      stream.Write(bytes.constData() + at, n);
    }
  }
  // The zero-size block ends the sequence.
  WriteByte(stream, 0);
}

// --- TGIFExtension ------------------------------------------------------------

TGIFExtension::TGIFExtension(TGIFSubImage* frame) : TGIFItem(frame->Image()), frame_(frame) {}

void TGIFExtension::LoadFromStream(TStream& stream) {
  uint8_t head[2];
  ReadExactly(stream, head, 2);
  // Expects the '!' introducer and then this class's own label; LoadData gets the stream
  // positioned after them.
  if (head[0] != '!') throw GIFException(QStringLiteral("Invalid extension introducer"));
  if (head[1] != Label())
    throw GIFException(QStringLiteral("Internal error: Extension Instance does not match Extension Label"));
  LoadData(stream);
}

void TGIFExtension::SaveToStream(TStream& stream) {
  WriteByte(stream, '!');
  WriteByte(stream, Label());
  SaveData(stream);
}

// --- Graphic control ----------------------------------------------------------

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage* frame) : TGIFExtension(frame) {
  // The first control extension made for a frame becomes its control extension; later ones leave
  // the frame's choice alone.
  if (!frame->ControlExtension()) frame->ControlExtensionChanged(this, false);
}

// The frame is told so that it drops its reference to this extension.
TGIFGraphicControlExtension::~TGIFGraphicControlExtension() { frame_->ControlExtensionGone(this); }

std::unique_ptr<TGIFExtension> TGIFGraphicControlExtension::Clone(TGIFSubImage* frame) const {
  auto copy = std::make_unique<TGIFGraphicControlExtension>(frame);
  copy->flags_ = flags_;
  copy->delay_ = delay_;
  copy->transparentIndex_ = transparentIndex_;
  // The constructor registered the copy without transparency, so a transparent original is
  // reported again with the flag set.
  if (copy->Transparent()) frame->ControlExtensionChanged(copy.get(), true);
  return copy;
}

void TGIFGraphicControlExtension::SetTransparent(bool value) {
  // Bit 0 is the transparency flag. The frame hears of every call, including when the flag stays
  // the same.
  flags_ = uint8_t(value ? flags_ | 0x01 : flags_ & ~0x01);
  frame_->ControlExtensionChanged(this, value);
}

void TGIFGraphicControlExtension::SetUserInput(bool value) {
  // Bit 1 is the user-input flag.
  flags_ = uint8_t(value ? flags_ | 0x02 : flags_ & ~0x02);
}

void TGIFGraphicControlExtension::SetDisposal(int value) {
  // Disposal sits in bits 2 to 4, and only the low three bits of value count: 2 gives 0x08, and 9
  // gives 1 << 2 = 0x04.
  flags_ = uint8_t((flags_ & ~0x1C) | (value & 7) << 2);
}

void TGIFGraphicControlExtension::SetTransparentIndex(int value) {
  const int count = frame_->ActiveColorMap().Count();
  // Indices outside 0–255, or beyond the active table when it has entries, warn and fall back to
  // 0. An empty table accepts any byte value.
  if (value < 0 || value > 255 || (count > 0 && value >= count)) {
    Warning(1, QStringLiteral("Invalid color index"));
    value = 0;
  }
  transparentIndex_ = uint8_t(value);
  // The frame is told because its transparent pixels change with the index.
  frame_->PixelsChanged();
}

void TGIFGraphicControlExtension::LoadData(TStream& stream) {
  // The fields are the first four bytes of the block as large as it declares
  // itself; what lies beyond them, up to the terminator, has no meaning.
  uint8_t size = 0;
  uint8_t data[255] = {};
  // A short read warns and keeps the previous fields. When the block declares fewer than four
  // bytes, the zero-initialised buffer supplies the rest of the fields.
  if (stream.Read(&size, 1) != 1 || stream.Read(data, size) != size) {
    Warning(1, QStringLiteral("Premature end of data"));
    return;
  }
  flags_ = data[0];
  delay_ = Word(data + 1);
  transparentIndex_ = data[3];
  // Any further sub-blocks up to the terminator are skipped, and a short read stops the skipping.
  while (stream.Read(&size, 1) == 1 && size != 0)
    if (stream.Read(data, size) != size) break;
  // Only a set transparency flag is reported to the frame here.
  if (Transparent()) frame_->ControlExtensionChanged(this, true);
}

void TGIFGraphicControlExtension::SaveData(TStream& stream) {
  // Always writes a 4-byte block and a terminator, whatever size was read.
  WriteByte(stream, 4);
  WriteByte(stream, flags_);
  WriteWord(stream, delay_);
  WriteByte(stream, transparentIndex_);
  WriteByte(stream, 0);
}

// --- Text and comment -----------------------------------------------------------

std::unique_ptr<TGIFExtension> TGIFTextExtension::Clone(TGIFSubImage* frame) const {
  auto copy = std::make_unique<TGIFTextExtension>(frame);
  copy->GridLeft = GridLeft;
  copy->GridTop = GridTop;
  copy->GridWidth = GridWidth;
  copy->GridHeight = GridHeight;
  copy->CellWidth = CellWidth;
  copy->CellHeight = CellHeight;
  copy->ForegroundIndex = ForegroundIndex;
  copy->BackgroundIndex = BackgroundIndex;
  copy->Text = Text;
  return copy;
}

void TGIFTextExtension::LoadData(TStream& stream) {
  uint8_t data[13];
  // The 13 bytes are the size byte, which is not checked, and the 12 field bytes, with words low
  // byte first.
  ReadExactly(stream, data, 13);
  GridLeft = Word(data + 1);
  GridTop = Word(data + 3);
  GridWidth = Word(data + 5);
  GridHeight = Word(data + 7);
  CellWidth = data[9];
  CellHeight = data[10];
  ForegroundIndex = data[11];
  BackgroundIndex = data[12];
  Text = ReadGIFStrings(stream, *image_);
}

void TGIFTextExtension::SaveData(TStream& stream) {
  // The block size is written as 12, the fixed field length.
  WriteByte(stream, 12);
  WriteWord(stream, GridLeft);
  WriteWord(stream, GridTop);
  WriteWord(stream, GridWidth);
  WriteWord(stream, GridHeight);
  const uint8_t rest[4] = {CellWidth, CellHeight, ForegroundIndex, BackgroundIndex};
  stream.Write(rest, 4);
  WriteGIFStrings(stream, Text);
}

std::unique_ptr<TGIFExtension> TGIFCommentExtension::Clone(TGIFSubImage* frame) const {
  auto copy = std::make_unique<TGIFCommentExtension>(frame);
  copy->Text = Text;
  return copy;
}

void TGIFCommentExtension::LoadData(TStream& stream) { Text = ReadGIFStrings(stream, *image_); }
void TGIFCommentExtension::SaveData(TStream& stream) { WriteGIFStrings(stream, Text); }

// --- Application ------------------------------------------------------------------

void TGIFApplicationExtension::LoadData(TStream& stream) {
  uint8_t size = 0;
  ReadExactly(stream, &size, 1);
  // Sizes below 10 cannot hold an identifier. With exactly 10, the identifier is zeroed first.
  if (size < 10) throw GIFException(QStringLiteral("Unsupported Application Extension block size"));
  if (size == 10) Identifier.fill(0);
  uint8_t ident[11];
  ReadExactly(stream, ident, 11);
  std::memcpy(Identifier.data(), ident, 8);
  std::memcpy(AuthCode.data(), ident + 8, 3);
  // Go on right after the declared block: back one byte for 10, past the excess above 11.
  stream.SetPosition(stream.Position() + size - 11);
  LoadAppData(stream);
}

void TGIFApplicationExtension::SaveData(TStream& stream) {
  // Always saved with an 11-byte identifier block.
  WriteByte(stream, 11);
  stream.Write(Identifier.data(), 8);
  stream.Write(AuthCode.data(), 3);
  SaveAppData(stream);
}

std::unique_ptr<TGIFExtension> TGIFUnknownAppExtension::Clone(TGIFSubImage* frame) const {
  auto copy = std::make_unique<TGIFUnknownAppExtension>(frame);
  copy->Identifier = Identifier;
  copy->AuthCode = AuthCode;
  copy->Blocks = Blocks;
  return copy;
}

void TGIFUnknownAppExtension::LoadAppData(TStream& stream) {
  // Previous blocks are dropped. Each data sub-block is then kept raw, with the image charged for
  // it, until the terminator or a short read.
  Blocks.clear();
  char buffer[255];
  for (;;) {
    uint8_t size = 0;
    if (stream.Read(&size, 1) != 1 || size == 0) break;
    const int64_t got = stream.Read(buffer, size);
    if (got <= 0) break;
    image_->Charge(int64_t(sizeof(QByteArray)) + got + GIFAllocationCost);
    Blocks.emplace_back(buffer, qsizetype(got));
  }
}

void TGIFUnknownAppExtension::SaveAppData(TStream& stream) {
  for (const QByteArray& block : Blocks) {
    // Each kept block is written back with its own size byte, so the sub-block layout is
    // reproduced.
    WriteByte(stream, uint8_t(block.size()));
    stream.Write(block.constData(), block.size());
  }
  WriteByte(stream, 0);
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* frame) : TGIFApplicationExtension(frame) {
  // A new loop extension carries the NETSCAPE2.0 key, so it saves under that identifier even when
  // it was not read from a file.
  std::memcpy(Identifier.data(), "NETSCAPE", 8);
  std::memcpy(AuthCode.data(), "2.0", 3);
}

std::unique_ptr<TGIFExtension> TGIFAppExtNSLoop::Clone(TGIFSubImage* frame) const {
  auto copy = std::make_unique<TGIFAppExtNSLoop>(frame);
  copy->Identifier = Identifier;
  copy->AuthCode = AuthCode;
  copy->Loops = Loops;
  copy->BufferSize = BufferSize;
  return copy;
}

void TGIFAppExtNSLoop::LoadAppData(TStream& stream) {
  uint8_t block[255];
  for (;;) {
    uint8_t size = 0;
    ReadExactly(stream, &size, 1);
    if (size == 0) break;
    ReadExactly(stream, block, size);
    // The low three bits of a sub-block's first byte pick its meaning: 1 holds a 16-bit loop count
    // and 2 a 32-bit buffer size, both low byte first. Other ids are skipped, and unlike the
    // generic reader, a truncated stream throws here.
    const int id = block[0] & 7;
    if (id == 1) {
      if (size < 3) throw GIFException(QStringLiteral("Invalid GIF data"));
      Loops = Word(block + 1);
    } else if (id == 2) {
      if (size < 5) throw GIFException(QStringLiteral("Invalid GIF data"));
      BufferSize = uint32_t(block[1] | block[2] << 8 | block[3] << 16 | uint32_t(block[4]) << 24);
    }
  }
}

void TGIFAppExtNSLoop::SaveAppData(TStream& stream) {
  // The loop sub-block is always written, even for Loops 0, while the buffer sub-block is written
  // only when its size is not 0.
  const uint8_t loop[4] = {3, 1, uint8_t(Loops), uint8_t(Loops >> 8)};
  stream.Write(loop, 4);
  if (BufferSize != 0) {
    const uint8_t buffer[6] = {5,
                               2,
                               uint8_t(BufferSize),
                               uint8_t(BufferSize >> 8),
                               uint8_t(BufferSize >> 16),
                               uint8_t(BufferSize >> 24)};
    stream.Write(buffer, 6);
  }
  WriteByte(stream, 0);
}
