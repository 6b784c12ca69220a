// The numeric display component shows its input's value on a numeric display
// element; the text display component shows one of 16 texts there, chosen by
// four logic inputs. And the text display's dialog of the 16 texts.
#pragma once

#include "frontpanel/bt_front.h"

#include <QDialog>
#include <array>

class QTableWidget;

class TBTNumDisplay final : public TBTFront {
public:
  TBTNumDisplay();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void Calculate() override;
  void Reset() override;
};

class TBTTextDisplay final : public TBTFront {
public:
  static constexpr int TextCount = 16;
  static constexpr int TextLength = 50;

  TBTTextDisplay();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void ElementBound() override;
  void Calculate() override;
  void Reset() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

  std::array<QString, TextCount> Texts; // by address, each at most TextLength characters

private:
  int lastAddress_ = -1;
};

class TTextDisplayDlg final : public QDialog {
public:
  explicit TTextDisplayDlg(QWidget* parent = nullptr);
  // On OK the component takes the texts, each cut to its length.
  bool Execute(TBTTextDisplay& display);
  // Refuses a text the record can't hold.
  void accept() override;

  QTableWidget* SG;
};
