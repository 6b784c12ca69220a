// The logic analyser's record: fixed raw block, then typed fields.
#include "instruments/analyser_settings.h"

#include "core/sprachen.h"
#include "platform/stream.h"

#include <algorithm>

namespace {

// Offset of the first clock flag within the block: eight names of 31 bytes each come before it (8
// × 31 = 248). The rest of the block follows as 3 flags, two 16-bit indices, a spare byte and two
// 16-bit positions, which brings the total to 260.
constexpr int FlagsAt = 248;
constexpr TColor Green = TColor(0x00FF00);
// The largest window width or height that Read accepts. CurrentSettings clamps to the same bound,
// so a saved record always loads again.
constexpr int32_t MaxWindowSize = 32767;

// Throws EStreamError carrying both the message and the offset, so it never returns to its caller.
[[noreturn]] void Refuse(const QString& what, int64_t offset) {
  throw EStreamError(QStringLiteral("Logic analyser settings: %1 at offset %2").arg(what).arg(offset),
                     offset);
}

} // namespace

// Read starts from these defaults, so a record written before version 3 keeps the green colours
// set here.
TAnalyserSettings::TAnalyserSettings() {
  for (int i = 0; i < Channels; ++i) {
    Names[i] = QStringLiteral("Data %1").arg(i);
    Colours[i] = Green;
  }
}

// The byte order here must match SetBlock field for field, and the result must come to BlockSize
// bytes.
QByteArray TAnalyserSettings::Block() const {
  TMemoryStream stream;
  TWriter w(stream);
  for (const QString& name : Names)
    w.WriteShortString(name, NameLength);
  for (bool flag : {SysClock, TimeClock, ExtClock})
    w.WriteRawInt8(flag ? 1 : 0);
  w.WriteRawInt16(SysIndex);
  w.WriteRawInt16(TimeIndex);
  // Spare byte, always written as 0; SetBlock reads it and discards it.
  w.WriteRawInt8(0);
  w.WriteRawInt16(Left);
  w.WriteRawInt16(Top);
  return stream.Data();
}

void TAnalyserSettings::SetBlock(const QByteArray& block, int64_t at) {
  // The size is checked before anything is parsed, so a wrong length is reported at the block's
  // own start.
  if (block.size() != BlockSize)
    Refuse(QStringLiteral("a block of %1 bytes instead of %2").arg(block.size()).arg(BlockSize), at);
  TMemoryStream stream(block);
  TReader r(stream);
  // Parsing works on a copy, and *this is assigned only at the end, so a throw part way through
  // leaves the settings untouched.
  TAnalyserSettings s = *this;
  for (QString& name : s.Names)
    name = r.ReadShortString(NameLength);
  bool* flags[] = {&s.SysClock, &s.TimeClock, &s.ExtClock};
  for (int k = 0; k < 3; ++k) {
    const int8_t flag = r.ReadRawInt8();
    // The offset is counted from the start of the file. For example, a block at 1000 with a bad
    // third flag (k = 2) reports offset 1250.
    if (flag != 0 && flag != 1) Refuse(QStringLiteral("clock flag %1").arg(flag), at + FlagsAt + k);
    *flags[k] = flag == 1;
  }
  s.SysIndex = r.ReadRawInt16();
  s.TimeIndex = r.ReadRawInt16();
  r.ReadRawInt8();
  s.Left = r.ReadRawInt16();
  s.Top = r.ReadRawInt16();
  *this = s;
}

// Field order must mirror Read for version 3 and later.
void TAnalyserSettings::Write(TWriter& writer) const {
  const QByteArray block = Block();
  writer.Write(block.constData(), block.size());
  writer.WriteInteger(Trigger);
  writer.WriteInteger(Width);
  writer.WriteInteger(Height);
  writer.WriteBoolean(Fill);
  for (TColor colour : Colours)
    writer.WriteRawInt32(colour);
}

TAnalyserSettings TAnalyserSettings::Read(TReader& reader, int fileVersion) {
  TAnalyserSettings s;
  const int64_t at = reader.Stream().Position();
  // The remaining length is checked before the block is read, so a truncated stream is refused
  // with the count of bytes actually left.
  if (reader.Stream().Size() - at < BlockSize)
    Refuse(
        QStringLiteral("a block of %1 bytes instead of %2").arg(reader.Stream().Size() - at).arg(BlockSize),
        at);
  QByteArray block(BlockSize, '\0');
  reader.Read(block.data(), BlockSize);
  s.SetBlock(block, at);
  // Files before version 3 end after the block. Their size becomes 300 × 165, the window's minimum
  // size.
  if (fileVersion < 3) {
    s.Width = 300;
    s.Height = 165;
    return s;
  }
  s.Trigger = std::clamp(reader.ReadInteger(), 0, TriggerModes - 1);
  for (int32_t* size : {&s.Width, &s.Height}) {
    // The position is taken before the read, so an error names the offset of the bad field itself.
    const int64_t sizeAt = reader.Stream().Position();
    *size = reader.ReadInteger();
    if (*size < 0 || *size > MaxWindowSize) Refuse(QStringLiteral("window size %1").arg(*size), sizeAt);
  }
  s.Fill = reader.ReadBoolean();
  for (TColor& colour : s.Colours)
    colour = reader.ReadRawInt32();
  return s;
}
