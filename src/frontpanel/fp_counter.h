// The counter display element: white digits on black cells, a count that wraps
// at the number of digits both ways; and its property dialog.
#pragma once

#include "frontpanel/fp_element.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// Draws the count into its cells.
class TZiffern final : public QWidget {
public:
  explicit TZiffern(QWidget* parent);

  int CStellen() const { return stellen_; }
  int32_t CZaehlerstand() const { return count_; }
  // Ignores an equal value; a value above the top of the digits becomes 0, a
  // negative one the top.
  void SetCZaehlerstand(int32_t count);
  void SetCStellen(int digits);
  // What the cells show, left to right.
  QString Shown() const;
  int CellWidth() const;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  int stellen_ = 4;
  int32_t count_ = 0;
};

class TCounter final : public TFP_Element {
public:
  explicit TCounter(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TCounter"; }

  TZiffern& Ziffern() const { return *ziffern_; }
  int32_t CZaehlerstand() const { return ziffern_->CZaehlerstand(); }
  void SetCZaehlerstand(int32_t count) { ziffern_->SetCZaehlerstand(count); }
  int CStellen() const { return ziffern_->CStellen(); }
  void SetCStellen(int digits);
  void Increment() { SetCZaehlerstand(CZaehlerstand() + 1); }
  void Decrement() { SetCZaehlerstand(CZaehlerstand() - 1); }

  int32_t StartValue = 0;

  bool GetBisteHSkalierbar() const override { return false; }
  void ApplyState() override { SetCZaehlerstand(StartValue); }
  void SaveState(TIniFile& ini, const QString& prefix) override;
  bool LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  // The cells take the height; the width follows the digits.
  void Layout();

  TZiffern* ziffern_;
};

class TCountDlg final : public QDialog {
public:
  explicit TCountDlg(QWidget* parent = nullptr);
  bool Execute(TCounter& counter);

  QSpinBox* Stellen;
  QLineEdit* Stand;
  QLineEdit* HintEdit;
  QCheckBox* cb_Editierbar;
};
