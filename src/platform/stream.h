// Byte streams and the typed writer and reader whose tagged format project,
// macro, library and clipboard data share with files of the original program.
#pragma once

#include "platform/files.h"
#include "platform/pascal.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>

// A failed read or write: wrong tag, length past the end, short read, file error.
class EStreamError : public std::runtime_error {
public:
  EStreamError(const QString& message, int64_t offset = -1);
  int64_t Offset() const { return offset_; } // byte offset of the fault, -1 when unknown
  QString Message() const;

private:
  int64_t offset_;
};

// Inside a catch block around the reading (`action` Open or Read) or the writing
// of one file: rethrows what was caught as an EStreamError that says in the
// interface's language what failed on the named file. A fault in the data read
// says that the file is damaged, with the technical detail and the offset after
// it; memory exhaustion is said in plain words. Errors of opening and saving name
// the file already and pass as they are, as do other exceptions.
[[noreturn]] void RethrowForFile(const QString& path, TFileAction action);
// The message of a file whose data can't be read: that it is damaged, in the
// interface's language, then the technical `detail`.
QString DamagedFile(const QString& path, const QString& detail);

// The beginning of a text read from outside, for messages: a damaged file may hold
// megabytes where a name belongs.
QString Excerpt(const QString& text);

class TStream {
public:
  virtual ~TStream() = default;
  // Reads up to `count` bytes, returns how many were read.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes all bytes or throws EStreamError.
  virtual void Write(const void* buffer, int64_t count) = 0;
  virtual int64_t Position() const = 0;
  virtual void SetPosition(int64_t position) = 0;
  virtual int64_t Size() const = 0;
  // The board shows reading progress and restores panel pages only for file streams.
  virtual bool IsFileStream() const { return false; }

  int64_t Remaining() const { return Size() - Position(); }
  // Reads exactly `count` bytes or throws EStreamError naming the offset.
  void ReadBuffer(void* buffer, int64_t count);
};

class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(QByteArray data) : data_(std::move(data)) {}
  int64_t Read(void* buffer, int64_t count) override;
  void Write(const void* buffer, int64_t count) override;
  int64_t Position() const override { return position_; }
  void SetPosition(int64_t position) override;
  int64_t Size() const override { return data_.size(); }

  const QByteArray& Data() const { return data_; }
  void Clear();

private:
  QByteArray data_;
  int64_t position_ = 0;
};

// A whole file held in memory: read from disk at open, written to disk by Commit()
// through a temporary file in the same folder renamed over the old one.
class TFileStream : public TMemoryStream {
public:
  enum class Mode { Read, Create };
  // Reads a regular file of at most MaxFileSize bytes; throws EStreamError otherwise.
  TFileStream(const QString& path, Mode mode);
  bool IsFileStream() const override { return true; }
  // Creates the file atomically; throws EStreamError and leaves any old file untouched on failure.
  void Commit();
  const QString& Path() const { return path_; }

private:
  QString path_;
};

// Value tags of the typed format.
enum class TValueType : uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaLString = 12,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
};

// Writes straight to the stream (no buffer of its own), so raw and typed data
// keep the order in which the code writes them.
class TWriter {
public:
  explicit TWriter(TStream& stream) : stream_(stream) {}
  TStream& Stream() { return stream_; }

  void WriteInteger(int32_t value); // smallest of Int8, Int16, Int32
  void WriteInt64(int64_t value);   // as WriteInteger when it fits, else Int64
  void WriteBoolean(bool value);
  void WriteFloat(Extended value); // tag 5 and the 10-byte extended
  void WriteString(
      const QString& text); // Windows-1252, tag 6 up to 255 bytes, else 12; tag 20 when not Windows-1252
  void WriteIdent(const QString& ident);
  void WriteListBegin();
  void WriteListEnd();

  // Raw data, bytes as they stand.
  void Write(const void* buffer, int64_t count) { stream_.Write(buffer, count); }
  void WriteRawInt8(int8_t value);
  void WriteRawInt16(int16_t value);
  void WriteRawUInt16(uint16_t value);
  void WriteRawInt32(int32_t value);
  void WriteRawExtended(Extended value);
  void WriteRawDouble(double value);
  void WriteRawSingle(float value);
  void WriteRawReal48(double value);
  // Pascal string[N]: length byte, then N bytes (unused ones zero); longer text is cut to N.
  void WriteShortString(const QString& text, int n);

private:
  void WriteTag(TValueType tag);
  TStream& stream_;
};

// Reads what TWriter wrote. Every fault throws EStreamError with the byte offset.
class TReader {
public:
  explicit TReader(TStream& stream) : stream_(stream) {}
  TStream& Stream() { return stream_; }

  TValueType NextValue(); // peeks the next tag without consuming it
  bool EndOfList();       // next tag is vaNull (not consumed)
  int32_t ReadInteger();  // from Int8, Int16 or Int32
  int64_t ReadInt64();    // from any integer tag
  bool ReadBoolean();
  Extended ReadFloat(); // from Extended or any integer tag
  QString ReadString(); // from tags 6, 12, 18 and 20
  QString ReadIdent();
  void ReadListBegin();
  void ReadListEnd();

  // Raw data; a short read throws.
  void Read(void* buffer, int64_t count) { stream_.ReadBuffer(buffer, count); }
  int8_t ReadRawInt8();
  int16_t ReadRawInt16();
  uint16_t ReadRawUInt16();
  int32_t ReadRawInt32();
  Extended ReadRawExtended();
  double ReadRawDouble();
  float ReadRawSingle();
  double ReadRawReal48();
  // Pascal string[N]: N + 1 bytes; a length byte larger than N is clamped to N.
  QString ReadShortString(int n);

private:
  TValueType ReadTag();
  [[noreturn]] void Fail(const QString& message, int64_t offset) const;
  TStream& stream_;
};
