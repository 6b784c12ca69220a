// TCtlWave: the bytes of one RIFF wave sound in memory, checked to be a wave file,
// loaded and saved from files and streams; the item data of the library's wave lists.
#pragma once

#include "controls/ctlobject.h"

#include <QString>
#include <memory>
#include <stdexcept>

class TMemoryStream;
class TStream;

// Bytes to be loaded that are not a wave file.
class EInvalidWave : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TCtlWave : public TCtlObject {
public:
  TCtlWave();
  ~TCtlWave() override;
  static std::unique_ptr<TCtlWave> CreateFromFile(const QString& fileName);

  bool Empty() const;
  int64_t Size() const;
  const TMemoryStream* Data() const { return data_.get(); }
  void Clear() { SetData(nullptr); }
  // Takes the stream (rewound to 0) as the data, or drops the data; then Change.
  void SetData(std::unique_ptr<TMemoryStream> data);
  void Assign(const TCtlWave* source); // nullptr clears

  // Throw EStreamError for file faults and EInvalidWave for bytes that are no wave;
  // the data is then unchanged. An empty source clears the object.
  void LoadFromFile(const QString& fileName);
  void LoadFromStream(TStream& stream); // from the current position to the end
  void LoadCount(TStream& stream, int64_t count);
  void SaveToFile(const QString& fileName);
  void SaveToStream(TStream& stream); // the bytes, without a size

  // The stored "Data" property: a 32-bit byte count, then the bytes. Writing keeps an
  // empty data stream when there was none.
  void ReadData(TStream& stream);
  void WriteData(TStream& stream);
  // As the wave list container keeps it: the compressed block sequence.
  void ReadCompressed(TStream& stream);
  void WriteCompressed(TStream& stream);

private:
  void WriteBytes(TStream& stream, bool withSize);
  std::unique_ptr<TMemoryStream> data_;
};
