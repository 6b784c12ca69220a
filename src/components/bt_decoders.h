// Combinational word components: the digital bus driver, the address decoder with
// its hexadecimal range, and the BCD and seven-segment decoders.
#pragma once

#include "core/grundbt.h"

#include <cstdint>

struct TTypeInfo;

// What the four share: their self-description, the symbol text by language and
// a record check against the pin counts the type can have.
class TBTDecoder : public TGrundBT {
public:
  TBTDecoder(const TTypeInfo& info, const char* symbol, const char* symbolEn);
  const char* ClassName() const override;
  void Paint(TCanvas& canvas) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

protected:
  // True when the record's pin counts are ones the type can have.
  virtual bool PinCountsFit() const;

private:
  const TTypeInfo& info_;
  const char* symbol_;
  const char* symbolEn_;
};

// Copies n data inputs to n outputs while EN reads 1; LOW on every output otherwise.
class TBTBustreiber final : public TBTDecoder {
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
  bool PinCountsFit() const override;
};

// "CS" is 1 while the code of the address inputs lies in AdresseVon..AdresseBis.
class TBTAdressdekoder final : public TBTDecoder {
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
  bool PinCountsFit() const override;
};

// One of ten outputs HIGH for the BCD code 0..9, none for 10..15.
class TBTBCDDekoder final : public TBTDecoder {
public:
  TBTBCDDekoder();
  void Calculate() override;
  void Reset() override;
  void SetInputNames() override;
  void SetOutputNames() override;
};

// The segments a..g of the digits 0..9, none for 10..15; written on change.
class TBTSeg7Decoder final : public TBTDecoder {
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
