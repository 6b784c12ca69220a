// The byte-wide memories: a RAM with data inputs and a read/write line and a
// ROM, 256 bytes to 64 KB, edited in the memory editor, kept in the circuit
// stream and optionally read from a memory file at the start of a run.
#pragma once

#include "components/bt_pattern.h"

#include <cstdint>
#include <vector>

class TBTMemory : public TBTTyped {
public:
  static constexpr int MemorySize = 65536;

  void Reset() override;
  void SimStop() override;
  void SetOutputNames() override;
  void EditProperties() override;
  QString GetInfoText() const override;
  QStringList ReferencedFiles() const override;

  // k address lines, 8..16.
  virtual int AddressLines() const = 0;
  int UsedBytes() const { return 1 << AddressLines(); }

  std::vector<uint8_t> Memory = std::vector<uint8_t>(MemorySize, 0);
  uint8_t DisplayMode = 0; // the editor's: 0 hexadecimal, 1 binary, 2 decimal; not stored
  bool AutoLoad = false;
  QString FileName;

protected:
  // `extraInputs` follow the address lines; `keepWhenMissing` leaves the memory as
  // it is when the file to read at the start is missing (else it is cleared).
  TBTMemory(const TTypeInfo& info, int extraInputs, bool keepWhenMissing);
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;
  void ReadContents(TReader& reader);
  void WriteContents(TWriter& writer) const;

  int32_t lastWritten_ = -1;

private:
  int extraInputs_;
  bool keepWhenMissing_;
};

class TBTRAM final : public TBTMemory {
public:
  TBTRAM();
  void Calculate() override;
  void Reset() override;
  void SetInputNames() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  int AddressLines() const override { return InputCount - 9; }

private:
  uint8_t prevRW_ = 0;
};

class TBTROM final : public TBTMemory {
public:
  TBTROM();
  void Calculate() override;
  void SetInputNames() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  int AddressLines() const override { return InputCount; }
};

void RegisterMemoryClasses();
