// The selection list element: up to 16 texts, the chosen index goes out as a
// 4-bit number; and its property dialog.
#pragma once

#include "frontpanel/fp_dlgparts.h"
#include "frontpanel/fp_element.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TAuswahlliste final : public TFP_Element {
public:
  explicit TAuswahlliste(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TAuswahlliste"; }

  QComboBox& List() const { return *list_; }
  // The chosen index as last read from the list; -1 when nothing is chosen.
  int Index() const { return index_; }
  // Selects `index` in the list (none when it names no item) and reads it back.
  void Select(int index);
  void SetItems(const QStringList& items);
  TColor ZeichenFarbe() const { return text_; }
  TColor BKFarbe() const { return background_; }
  void SetColors(TColor background, TColor text);
  int Defaultwert = 0;

  bool GetBisteVSkalierbar() const override { return false; }
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;
  void ApplyState() override;
  void SaveState(TIniFile& ini, const QString& prefix) override;
  bool LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) override;

protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QComboBox* list_;
  TColor text_ = 0x00FF00;
  TColor background_ = clBlack;
  int index_ = 0;
};

class TAuswahlListDlg final : public QDialog {
public:
  explicit TAuswahlListDlg(QWidget* parent = nullptr);
  bool Execute(TAuswahlliste& element);

  QTableWidget* Grid;
  QSpinBox* Default;
  QPushButton* S_Zeichen;
  QPushButton* S_BK;
  QLabel* L_Vorschau;
  std::unique_ptr<TElementDlgParts> Common;

private:
  void ChooseColour(TColor& colour);
  void ShowColours();
  TColor text_ = 0x00FF00, background_ = clBlack;
};
