// Combinational word components: the digital bus driver, the address decoder with
// its hexadecimal range, and the BCD and seven-segment decoders.
#pragma once

#include "components/bt_pattern.h"

#include <cstdint>

// Copies n data inputs to n outputs while EN reads 1; LOW on every output otherwise.
class TBTBustreiber final : public TBTTyped {
public:
  TBTBustreiber();
  void Calculate() override;
  void Reset() override;
  void SetInputNames() override;
  void SetOutputNames() override;
  void EditProperties() override;
  // Index 0..3 for 2, 4, 8, 16 data bits.
  void SetWidthIndex(int w);
  int GetWidthIndex() const;

protected:
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;
};

// "CS" is 1 while the code of the address inputs lies in AdresseVon..AdresseBis.
class TBTAdressdekoder final : public TBTTyped {
public:
  TBTAdressdekoder();
  void Calculate() override;
  void SetInputNames() override;
  void SetOutputNames() override;
  void EditProperties() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  QString GetInfoText() const override;
  // Index 0..3 for 2, 4, 8, 16 address inputs.
  void SetWidthIndex(int w);
  int GetWidthIndex() const;

  uint32_t AdresseVon = 0;
  uint32_t AdresseBis = 0;

protected:
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;
};

// One of ten outputs HIGH for the BCD code 0..9, none for 10..15.
class TBTBCDDekoder final : public TBTTyped {
public:
  TBTBCDDekoder();
  void Calculate() override;
  void Reset() override;
  void SetInputNames() override;
  void SetOutputNames() override;
};

// The segments a..g of the digits 0..9, none for 10..15; written on change.
class TBTSeg7Decoder final : public TBTTyped {
public:
  TBTSeg7Decoder();
  void Calculate() override;
  void Reset() override;
  void SetInputNames() override;
  void SetOutputNames() override;

private:
  int32_t lastWritten_ = -1;
};

void RegisterDecoderClasses();
