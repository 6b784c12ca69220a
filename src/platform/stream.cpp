// Streams and the tagged writer and reader. The reader meets hostile files:
// every length is checked against what remains before anything is allocated.
#include "platform/stream.h"

#include "platform/codec.h"
#include "platform/files.h"
#include "platform/language.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

namespace {

QString TagName(uint8_t tag) {
  switch (TValueType(tag)) {
  case TValueType::vaNull:
    return QStringLiteral("end of list");
  case TValueType::vaList:
    return QStringLiteral("list begin");
  case TValueType::vaInt8:
    return QStringLiteral("Int8");
  case TValueType::vaInt16:
    return QStringLiteral("Int16");
  case TValueType::vaInt32:
    return QStringLiteral("Int32");
  case TValueType::vaExtended:
    return QStringLiteral("Extended");
  case TValueType::vaString:
    return QStringLiteral("String");
  case TValueType::vaIdent:
    return QStringLiteral("identifier");
  case TValueType::vaFalse:
    return QStringLiteral("False");
  case TValueType::vaTrue:
    return QStringLiteral("True");
  case TValueType::vaBinary:
    return QStringLiteral("binary");
  case TValueType::vaLString:
    return QStringLiteral("long String");
  case TValueType::vaWString:
    return QStringLiteral("wide String");
  case TValueType::vaInt64:
    return QStringLiteral("Int64");
  case TValueType::vaUTF8String:
    return QStringLiteral("UTF-8 String");
  }
  return QStringLiteral("unknown");
}

// Writes little-endian whatever the host order, shifting through the unsigned type so negative
// values shift defined. For example int16 -2 becomes 0xFFFE, written as FE FF.
template <typename T> void PutRaw(TStream& stream, T value) {
  using U = std::make_unsigned_t<T>;
  uint8_t bytes[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i)
    bytes[i] = uint8_t(U(value) >> (8 * i));
  stream.Write(bytes, sizeof(T));
}

// The " at offset N" suffix built here is the same text RethrowForFile looks for, so the offset is
// not added twice.
[[noreturn]] void Throw(const QString& message, int64_t offset) {
  throw EStreamError(QStringLiteral("%1 at offset %2").arg(message).arg(offset), offset);
}

// The reverse of PutRaw: bytes FE FF read as int16 give 0xFFFE and then -2. ReadBuffer throws on a
// short read, so no partial value is returned.
template <typename T> T GetRaw(TStream& stream) {
  using U = std::make_unsigned_t<T>;
  uint8_t bytes[sizeof(T)];
  stream.ReadBuffer(bytes, sizeof(T));
  U value = 0;
  for (size_t i = 0; i < sizeof(T); ++i)
    value |= U(U(bytes[i]) << (8 * i));
  return T(value);
}

} // namespace

EStreamError::EStreamError(const QString& message, int64_t offset)
    : std::runtime_error(message.toStdString()), offset_(offset) {}

QString EStreamError::Message() const { return QString::fromStdString(what()); }

// `throw;` rethrows the exception being handled, so this works only inside a catch block.
// Exceptions of other types leave the try unchanged.
void RethrowForFile(const QString& path, TFileAction action) {
  try {
    throw;
  } catch (const EStreamError& error) {
    // Errors of opening and saving name the file already.
    if (error.Message().contains(path)) throw;
    QString detail = error.Message();
    const QString offset = QStringLiteral(" at offset %1").arg(error.Offset());
    // The offset is added only when it is known and the message does not carry it already.
    // "Unexpected end of data ... at offset 12" stays as it is.
    if (error.Offset() >= 0 && !detail.contains(offset)) detail += offset;
    // A write fault is reported as a file fault; faults while opening or reading say the file is
    // damaged.
    if (action == TFileAction::Write) throw EStreamError(FileFault(action, path, detail), error.Offset());
    throw EStreamError(DamagedFile(path, detail), error.Offset());
  } catch (const std::bad_alloc&) {
    // Running out of memory carries no offset; its reason is the text for ENOMEM.
    throw EStreamError(FileFault(action, path, FileErrorReason(action, path, ENOMEM)));
  }
}

QString DamagedFile(const QString& path, const QString& detail) {
  return Tr("Die Datei \"%1\" ist beschädigt oder in einem Format, das dieses Programm nicht liest.",
            "The file \"%1\" is damaged or in a format this program does not read.")
             .arg(path) +
         QLatin1Char('\r') + detail;
}

// A text of 40 characters comes back whole; one of 41 gives its first 40 followed by "...".
QString Excerpt(const QString& text) {
  constexpr qsizetype Shown = 40;
  return text.size() <= Shown ? text : text.left(Shown) + QStringLiteral("...");
}

// The position is taken before reading, so the message names where the read began, not where it
// stopped.
void TStream::ReadBuffer(void* buffer, int64_t count) {
  const int64_t at = Position();
  if (count < 0) Throw(QStringLiteral("Invalid read of %1 bytes").arg(count), at);
  const int64_t got = Read(buffer, count);
  if (got != count)
    Throw(QStringLiteral("Unexpected end of data: %1 bytes needed, %2 present").arg(count).arg(got), at);
}

// --- TMemoryStream ---------------------------------------------------------

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  // Nothing is read when the count is not positive or the position lies at or past the end, which
  // SetPosition allows.
  if (count <= 0 || position_ >= data_.size()) return 0;
  const int64_t n = std::min<int64_t>(count, data_.size() - position_);
  std::memcpy(buffer, data_.constData() + position_, size_t(n));
  position_ += n;
  return n;
}

void TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return;
  // Keeps position_ + count within qsizetype, so the addition and the resize below cannot
  // overflow.
  if (count > std::numeric_limits<qsizetype>::max() - position_)
    Throw(QStringLiteral("Write of %1 bytes too large").arg(count), position_);
  const int64_t end = position_ + count;
  if (end > data_.size()) {
    const qsizetype old = data_.size();
    data_.resize(end);
    // A position set past the end leaves a gap, which reads as zeros.
    if (position_ > old) std::memset(data_.data() + old, 0, size_t(position_ - old));
  }
  std::memcpy(data_.data() + position_, buffer, size_t(count));
  position_ = end;
}

void TMemoryStream::SetPosition(int64_t position) {
  // Any position from 0 up is accepted, including one past the end; reads there return nothing and
  // a write fills the gap with zeros.
  if (position < 0) throw EStreamError(QStringLiteral("Invalid stream position %1").arg(position), position);
  position_ = position;
}

void TMemoryStream::Clear() {
  data_.clear();
  position_ = 0;
}

// --- TFileStream -----------------------------------------------------------

TFileStream::TFileStream(const QString& path, Mode mode)
    : TMemoryStream(mode == Mode::Read ? ReadFileContents(path) : QByteArray()), path_(path) {}

void TFileStream::Commit() { SaveFileContents(path_, Data()); }

// --- TWriter ---------------------------------------------------------------

void TWriter::WriteTag(TValueType tag) { PutRaw(stream_, uint8_t(tag)); }

// Picks the smallest form: 100 and -128 take Int8 (2 bytes in all), 1000 takes Int16 (3) and 70000
// takes Int32 (5).
void TWriter::WriteInteger(int32_t value) {
  if (value >= INT8_MIN && value <= INT8_MAX) {
    WriteTag(TValueType::vaInt8);
    PutRaw(stream_, int8_t(value));
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    WriteTag(TValueType::vaInt16);
    PutRaw(stream_, int16_t(value));
  } else {
    WriteTag(TValueType::vaInt32);
    PutRaw(stream_, value);
  }
}

void TWriter::WriteInt64(int64_t value) {
  // 5 goes through WriteInteger as Int8; 5'000'000'000 takes the Int64 tag and 8 bytes.
  if (value >= INT32_MIN && value <= INT32_MAX) return WriteInteger(int32_t(value));
  WriteTag(TValueType::vaInt64);
  PutRaw(stream_, value);
}

void TWriter::WriteBoolean(bool value) { WriteTag(value ? TValueType::vaTrue : TValueType::vaFalse); }

void TWriter::WriteFloat(Extended value) {
  WriteTag(TValueType::vaExtended);
  WriteRawExtended(value);
}

// Text that Windows-1252 cannot hold is written as UTF-8 with a 4-byte length. Otherwise text of
// up to 255 bytes takes tag 6 with a 1-byte length, and a 300-byte text takes tag 12 with a 4-byte
// length.
void TWriter::WriteString(const QString& text) {
  bool ok = true;
  const QByteArray bytes = ToCp1252(text, &ok);
  if (!ok) {
    const QByteArray utf8 = text.toUtf8();
    WriteTag(TValueType::vaUTF8String);
    PutRaw(stream_, int32_t(utf8.size()));
    Write(utf8.constData(), utf8.size());
  } else if (bytes.size() <= 255) {
    WriteTag(TValueType::vaString);
    PutRaw(stream_, uint8_t(bytes.size()));
    Write(bytes.constData(), bytes.size());
  } else {
    WriteTag(TValueType::vaLString);
    PutRaw(stream_, int32_t(bytes.size()));
    Write(bytes.constData(), bytes.size());
  }
}

// Only the short Windows-1252 form exists for identifiers. Anything else throws before a byte is
// written, so the stream holds no half-written value.
void TWriter::WriteIdent(const QString& ident) {
  bool ok = true;
  const QByteArray bytes = ToCp1252(ident, &ok);
  if (!ok || bytes.size() > 255)
    throw EStreamError(QStringLiteral("Identifier \"%1\" cannot be written").arg(ident), stream_.Position());
  WriteTag(TValueType::vaIdent);
  PutRaw(stream_, uint8_t(bytes.size()));
  Write(bytes.constData(), bytes.size());
}

void TWriter::WriteListBegin() { WriteTag(TValueType::vaList); }
void TWriter::WriteListEnd() { WriteTag(TValueType::vaNull); }

void TWriter::WriteRawInt8(int8_t value) { PutRaw(stream_, value); }
void TWriter::WriteRawInt16(int16_t value) { PutRaw(stream_, value); }
void TWriter::WriteRawUInt16(uint16_t value) { PutRaw(stream_, value); }
void TWriter::WriteRawInt32(int32_t value) { PutRaw(stream_, value); }
// Writes the IEEE bit pattern, little-endian like every other raw value.
void TWriter::WriteRawDouble(double value) { PutRaw(stream_, std::bit_cast<uint64_t>(value)); }
void TWriter::WriteRawSingle(float value) { PutRaw(stream_, std::bit_cast<uint32_t>(value)); }

void TWriter::WriteRawExtended(Extended value) {
  uint8_t bytes[10];
  ExtendedToBytes(value, bytes);
  Write(bytes, sizeof bytes);
}

void TWriter::WriteRawReal48(double value) {
  uint8_t bytes[6];
  DoubleToReal48(value, bytes);
  Write(bytes, sizeof bytes);
}

// Always n + 1 bytes: "abc" with n = 5 gives 03 'a' 'b' 'c' 00 00.
void TWriter::WriteShortString(const QString& text, int n) {
  Q_ASSERT_X(n >= 0 && n <= 255, "TWriter::WriteShortString", "string[N] needs 0 <= N <= 255");
  QByteArray bytes(n + 1, '\0');
  const QByteArray cp = ToCp1252(text).left(n);
  bytes[0] = char(cp.size());
  std::memcpy(bytes.data() + 1, cp.constData(), size_t(cp.size()));
  Write(bytes.constData(), bytes.size());
}

// --- TReader ---------------------------------------------------------------

void TReader::Fail(const QString& message, int64_t offset) const { Throw(message, offset); }

// Uses Read instead of ReadBuffer, so at the end of the data the message says that a value type
// was expected. A byte outside the enum comes back as it is.
TValueType TReader::ReadTag() {
  const int64_t at = stream_.Position();
  uint8_t tag = 0;
  if (stream_.Read(&tag, 1) != 1)
    Fail(QStringLiteral("Unexpected end of data where a value type is expected"), at);
  return TValueType(tag);
}

// The position goes back to where the tag started. At the end of the data ReadTag throws, so
// EndOfList throws there too and never returns false.
TValueType TReader::NextValue() {
  const int64_t at = stream_.Position();
  const TValueType tag = ReadTag();
  stream_.SetPosition(at);
  return tag;
}

bool TReader::EndOfList() { return NextValue() == TValueType::vaNull; }

namespace {

// Reads the tag and fails unless `accept` takes it; `expected` names what was wanted.
template <typename Accept> TValueType ExpectTag(TStream& stream, const QString& expected, Accept accept) {
  const int64_t at = stream.Position();
  uint8_t tag = 0;
  if (stream.Read(&tag, 1) != 1)
    Throw(QStringLiteral("Unexpected end of data where %1 is expected").arg(expected), at);
  if (!accept(TValueType(tag)))
    Throw(QStringLiteral("Value type %1 (%2) where %3 is expected").arg(int(tag)).arg(TagName(tag), expected),
          at);
  return TValueType(tag);
}

// A 4-byte length, checked against the bytes that remain (`unit` bytes per count).
int64_t ReadLength(TStream& stream, int unit) {
  const int64_t at = stream.Position();
  const int64_t length = GetRaw<int32_t>(stream);
  // `unit` turns the count into bytes: a wide string of length 10 needs 20 bytes left. A stored
  // length of 2^31 - 1 with 10 bytes left fails here, before ReadBytes allocates anything. The
  // product fits in int64.
  if (length < 0 || length * unit > stream.Remaining())
    Throw(QStringLiteral("Length %1 past the end of the data").arg(length), at);
  return length;
}

QByteArray ReadBytes(TStream& stream, int64_t count) {
  // Allocates `count` bytes before reading, so callers check the count first.
  QByteArray bytes(count, Qt::Uninitialized);
  stream.ReadBuffer(bytes.data(), count);
  return bytes;
}

bool IsInteger(TValueType t) {
  return t == TValueType::vaInt8 || t == TValueType::vaInt16 || t == TValueType::vaInt32;
}

bool IsAnyInteger(TValueType t) { return IsInteger(t) || t == TValueType::vaInt64; }

// The value after an integer tag.
int64_t IntegerBody(TStream& stream, TValueType tag) {
  // Each narrower body is sign-extended, so an Int8 byte FF reads as -1. The default branch serves
  // vaInt64; callers pass only integer tags.
  switch (tag) {
  case TValueType::vaInt8:
    return GetRaw<int8_t>(stream);
  case TValueType::vaInt16:
    return GetRaw<int16_t>(stream);
  case TValueType::vaInt32:
    return GetRaw<int32_t>(stream);
  default:
    return GetRaw<int64_t>(stream);
  }
}

} // namespace

int32_t TReader::ReadInteger() {
  // The Int64 tag is refused here even for a small value; WriteInt64 never writes that tag for a
  // value that fits in 32 bits.
  return int32_t(IntegerBody(stream_, ExpectTag(stream_, QStringLiteral("an Integer"), IsInteger)));
}

int64_t TReader::ReadInt64() {
  return IntegerBody(stream_, ExpectTag(stream_, QStringLiteral("an Integer"), IsAnyInteger));
}

bool TReader::ReadBoolean() {
  return ExpectTag(stream_, QStringLiteral("a Boolean"), [](TValueType t) {
           return t == TValueType::vaFalse || t == TValueType::vaTrue;
         }) == TValueType::vaTrue;
}

Extended TReader::ReadFloat() {
  const auto tag = ExpectTag(stream_, QStringLiteral("a float"),
                             [](TValueType t) { return t == TValueType::vaExtended || IsAnyInteger(t); });
  // An integer tag is accepted as well: tag 2 with the byte 07 reads as 7.0.
  return tag == TValueType::vaExtended ? ReadRawExtended() : Extended(IntegerBody(stream_, tag));
}

QString TReader::ReadString() {
  const auto tag = ExpectTag(stream_, QStringLiteral("a String"), [](TValueType t) {
    return t == TValueType::vaString || t == TValueType::vaLString || t == TValueType::vaWString ||
           t == TValueType::vaUTF8String;
  });
  switch (tag) {
  case TValueType::vaString: {
    const int64_t at = stream_.Position();
    const int64_t length = GetRaw<uint8_t>(stream_);
    // A one-byte length can be at most 255, but checking it against what remains gives the length
    // message instead of a short-read message.
    if (length > stream_.Remaining())
      Fail(QStringLiteral("Length %1 past the end of the data").arg(length), at);
    return FromCp1252(ReadBytes(stream_, length));
  }
  case TValueType::vaLString:
    return FromCp1252(ReadBytes(stream_, ReadLength(stream_, 1)));
  case TValueType::vaUTF8String:
    return QString::fromUtf8(ReadBytes(stream_, ReadLength(stream_, 1)));
  default: { // wide string, UTF-16LE
    // The length counts UTF-16 units, two bytes each, and each unit is put together low byte
    // first: 41 00 gives 'A'.
    const QByteArray bytes = ReadBytes(stream_, 2 * ReadLength(stream_, 2));
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
      text[i] = QChar(char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8));
    return text;
  }
  }
}

QString TReader::ReadIdent() {
  ExpectTag(stream_, QStringLiteral("an identifier"), [](TValueType t) { return t == TValueType::vaIdent; });
  const int64_t at = stream_.Position();
  const int64_t length = GetRaw<uint8_t>(stream_);
  // Checked against what remains, as for a short String.
  if (length > stream_.Remaining())
    Fail(QStringLiteral("Length %1 past the end of the data").arg(length), at);
  return FromCp1252(ReadBytes(stream_, length));
}

void TReader::ReadListBegin() {
  ExpectTag(stream_, QStringLiteral("a list begin"), [](TValueType t) { return t == TValueType::vaList; });
}

void TReader::ReadListEnd() {
  ExpectTag(stream_, QStringLiteral("the end of a list"),
            [](TValueType t) { return t == TValueType::vaNull; });
}

int8_t TReader::ReadRawInt8() { return GetRaw<int8_t>(stream_); }
int16_t TReader::ReadRawInt16() { return GetRaw<int16_t>(stream_); }
uint16_t TReader::ReadRawUInt16() { return GetRaw<uint16_t>(stream_); }
int32_t TReader::ReadRawInt32() { return GetRaw<int32_t>(stream_); }
double TReader::ReadRawDouble() { return std::bit_cast<double>(GetRaw<uint64_t>(stream_)); }
float TReader::ReadRawSingle() { return std::bit_cast<float>(GetRaw<uint32_t>(stream_)); }

Extended TReader::ReadRawExtended() {
  uint8_t bytes[10];
  stream_.ReadBuffer(bytes, sizeof bytes);
  return ExtendedFromBytes(bytes);
}

double TReader::ReadRawReal48() {
  uint8_t bytes[6];
  stream_.ReadBuffer(bytes, sizeof bytes);
  return Real48ToDouble(bytes);
}

QString TReader::ReadShortString(int n) {
  Q_ASSERT_X(n >= 0 && n <= 255, "TReader::ReadShortString", "string[N] needs 0 <= N <= 255");
  // Reads all n + 1 bytes whatever the length byte says, so the stream always moves by n + 1. A
  // length byte of 200 with n = 10 yields the first 10 characters.
  const QByteArray bytes = ReadBytes(stream_, n + 1);
  return FromCp1252(bytes.mid(1, std::min<int>(uint8_t(bytes[0]), n)));
}
