// The ASCII input field: the operator types into it; the element keeps the code
// of the last key and whether a key is held.
#pragma once

#include "frontpanel/fp_ascii_display.h"

class TTastatur final : public TFP_Element {
public:
  explicit TTastatur(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TTastatur"; }

  TColor ZeichenFarbe = clLime; // the text shows in the memo font's colour
  TColor BKFarbe = clBlack;     // behind the memo while it has no focus
  uint8_t Taste = 0;
  bool TasteGedrueckt = false;

  QPlainTextEdit& Memo() const { return *memo_; }
  void Clear();
  const TMemoLook& Look() const { return look_; }
  void SetLook(const TMemoLook& look);

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;
  void SaveState(TIniFile& ini, const QString& prefix) override;
  bool LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) override;

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPlainTextEdit* memo_;
  TMemoLook look_;
};
