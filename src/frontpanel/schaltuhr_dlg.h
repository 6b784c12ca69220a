// The property dialog of the weekly and daily time switches: its own sorted
// copy of the switching times, edited in place, colours, preview and hint.
#pragma once

#include "frontpanel/clock_dlgparts.h"
#include "frontpanel/schaltzeiten.h"

class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;
class TZeitschaltuhr;

class TZeitschaltuhrDlg final : public TClockDialog {
public:
  TZeitschaltuhrDlg(bool weekly, bool userEdit, QWidget* parent = nullptr);
  void Load(const TZeitschaltuhr& element);
  void Store(TZeitschaltuhr& element) const;
  const TSchaltZeiten& Entries() const { return entries_; }

  QSpinBox *STD, *MIN, *SEK;
  QRadioButton* RB_Day[7] = {}; // Sunday .. Saturday; weekly switch only
  QRadioButton *RB_Ein, *RB_Aus;
  QListWidget* ZeitenListbox;
  QPushButton *NeuBtn, *DeleteBtn, *DeleteAllBtn;
  QLabel *L_Vorschau, *L_Vorschau2;

private:
  TSchaltZeit FromControls() const;
  void ShowEntry(const TSchaltZeit& e);
  // Sorts, fills the list box and selects the entry marked selected.
  void ShowList();
  void ItemClicked(int row);
  void ControlsChanged();
  void AddEntry();
  void DeleteEntry();
  void DeleteAll();
  void ShowColours() override;
  void UpdateButtons();

  bool weekly_;
  TSchaltZeiten entries_;
  bool loading_ = false;
  QWidget* preview_;
};
