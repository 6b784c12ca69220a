// The table's dialogs: the element's colours, headings and hint, and the
// component's channel count.
#pragma once

#include "components/dialogs_property.h"
#include "frontpanel/clock_dlgparts.h"

class QTableWidget;
class TCtlSpinEdit;
class TTabelle;

class TTabDlg final : public TClockDialog {
public:
  explicit TTabDlg(bool userEdit, QWidget* parent = nullptr);
  void Load(const TTabelle& element);
  void Store(TTabelle& element) const;
  // Refuses a heading the record can't hold.
  void accept() override;

  QTableWidget* Tab;          // the preview
  QTableWidget* SG_Einheiten; // one heading per channel

private:
  void ShowColours() override;
};

class TKanalAnz_Dlg final : public TPropertyDialog {
public:
  TKanalAnz_Dlg();
  // Shows the dialog with `count`; true on OK, with the count chosen.
  bool Execute(int& count);
  void done(int result) override;

  TCtlSpinEdit* KanalAnz;
};
