// The wave data object. Sounds are played from files by the platform's players,
// which keep their own copy, so replacing the bytes needs no playback stop here.
#include "controls/ctlwave.h"

#include "controls/ctlstreams.h"
#include "platform/stream.h"

#include <cstring>

namespace {

// The RIFF, WAVE and "fmt " tags at the start of the bytes; the format fields after
// them may hold anything.
bool IsWave(const QByteArray& bytes) {
  // Sixteen bytes are the least that holds the three tags. Bytes 4 to 7, the RIFF size field, are
  // not compared with the data length.
  if (bytes.size() < 16) return false;
  const char* b = bytes.constData();
  return std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0 &&
         std::memcmp(b + 12, "fmt ", 4) == 0;
}

QString InvalidWaveText(const QString& fileName) {
  const QString file =
      fileName.isEmpty() ? QStringLiteral("Datei") : QStringLiteral("Datei %1").arg(fileName);
  return QStringLiteral("%1 kann nicht geöffnet werden: TCtlWave (kein RIFF-WAVE-Format)").arg(file);
}

} // namespace

TCtlWave::TCtlWave() = default;
TCtlWave::~TCtlWave() = default;

std::unique_ptr<TCtlWave> TCtlWave::CreateFromFile(const QString& fileName) {
  auto wave = std::make_unique<TCtlWave>();
  // If LoadFromFile throws, the exception leaves this function and the unique_ptr frees the new
  // object.
  wave->LoadFromFile(fileName);
  return wave;
}

// Covers both having no data stream and having a stream of zero bytes.
bool TCtlWave::Empty() const { return !data_ || data_->Size() == 0; }

int64_t TCtlWave::Size() const { return data_ ? data_->Size() : 0; }

void TCtlWave::SetData(std::unique_ptr<TMemoryStream> data) {
  data_ = std::move(data);
  if (data_) data_->SetPosition(0);
  Change();
}

void TCtlWave::Assign(const TCtlWave* source) {
  if (!source || !source->data_) {
    Clear();
    return;
  }
  SetData(std::make_unique<TMemoryStream>(source->data_->Data()));
}

void TCtlWave::LoadFromFile(const QString& fileName) {
  TFileStream file(fileName, TFileStream::Mode::Read);
  try {
    LoadCount(file, file.Size());
  } catch (const EInvalidWave&) {
    throw EInvalidWave(InvalidWaveText(fileName).toStdString());
  }
}

void TCtlWave::LoadFromStream(TStream& stream) { LoadCount(stream, stream.Remaining()); }

void TCtlWave::LoadCount(TStream& stream, int64_t count) {
  // The emptiness test looks at the whole stream's size, not at count, so any empty stream clears
  // the object.
  if (stream.Size() == 0) {
    SetData(nullptr);
    return;
  }
  // The count is checked against what is left before the buffer is allocated, so the buffer is
  // never larger than the bytes remaining in the stream.
  if (count < 0 || count > stream.Remaining())
    throw EStreamError(QStringLiteral("Wave data of %1 bytes runs past the end of the stream").arg(count),
                       stream.Position());
  QByteArray bytes(qsizetype(count), Qt::Uninitialized);
  stream.ReadBuffer(bytes.data(), count);
  // The bytes are tested before SetData, so a rejected load keeps the old data.
  if (!IsWave(bytes)) throw EInvalidWave(InvalidWaveText({}).toStdString());
  SetData(std::make_unique<TMemoryStream>(std::move(bytes)));
}

void TCtlWave::SaveToFile(const QString& fileName) {
  TFileStream file(fileName, TFileStream::Mode::Create);
  SaveToStream(file);
  file.Commit();
}

void TCtlWave::SaveToStream(TStream& stream) { WriteBytes(stream, false); }

void TCtlWave::WriteBytes(TStream& stream, bool withSize) {
  // A wave without data gets an empty stream here, so it writes a zero size and keeps that empty
  // stream afterwards.
  if (!data_) data_ = std::make_unique<TMemoryStream>();
  if (withSize) CtlWriteInt(stream, int32_t(data_->Size()));
  if (data_->Size()) stream.Write(data_->Data().constData(), data_->Size());
}

void TCtlWave::ReadData(TStream& stream) {
  // The position before the size field is kept so that the error points at the field itself.
  const int64_t at = stream.Position();
  const int32_t count = CtlReadInt(stream);
  if (count < 0) throw EStreamError(QStringLiteral("Negative wave data size %1").arg(count), at);
  // A zero size reads nothing more and clears the object.
  if (count == 0)
    Clear();
  else
    LoadCount(stream, count);
}

void TCtlWave::WriteData(TStream& stream) { WriteBytes(stream, true); }

void TCtlWave::ReadCompressed(TStream& stream) {
  TMemoryStream bytes;
  CtlDecompressStream(stream, bytes);
  // The decompressed bytes are rewound so that LoadFromStream, which reads from the position to
  // the end, sees all of them.
  bytes.SetPosition(0);
  LoadFromStream(bytes);
}

void TCtlWave::WriteCompressed(TStream& stream) {
  TMemoryStream bytes;
  SaveToStream(bytes);
  bytes.SetPosition(0);
  // The block holds the bare bytes without a size, which is what ReadCompressed's LoadFromStream
  // expects.
  CtlCompressStream(bytes, stream, bytes.Size());
}
