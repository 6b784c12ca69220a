// The sound player: a falling edge of "|E" plays a wave file without waiting.
#pragma once

#include "components/bt_labelled.h"

class TBTSound final : public TBTLabelled {
public:
  TBTSound();
  void PaintSymbol(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;
  QString GetInfoText() const override;
  QStringList ReferencedFiles() const override;

  QString FileName; // at most 255 characters, as the record holds it

private:
  QString path_, failText_; // made at Reset
  uint8_t PrevLevel = 0;
};

void RegisterSoundClasses();
