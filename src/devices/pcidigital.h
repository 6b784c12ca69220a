// One driver for the digital Kolter PCI cards: the model chosen in the dialog
// decides which relay, TTL or opto groups the card has.
#pragma once

#include "hardware/iointerface.h"

class TPCIDigitalkarte final : public TIOInterface {
public:
  TPCIDigitalkarte();
  const char* ClassName() const override { return "TPCIDigitalkarte"; }
  QString Praefix() const override { return QStringLiteral("PCI-D-"); }
  QString BiboName() const override;
  QString Beschriftung() const override { return QStringLiteral("Kolter PCI-Digital"); }
  int GrantPortAccess() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;
  int ShowDialog() override;
  void RevertPins() override;

  static constexpr int Models = 5;
  // Frees the groups and builds the ones of Model, at the card's address.
  void BuildPorts();

  uint8_t Model = 4, SavedModel = 4;
};
