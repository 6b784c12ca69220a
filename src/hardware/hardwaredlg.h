// The hardware overview: every hardware component of the project with its
// device and connection, edited in one place through a settings file in the
// layout of "HARDWARE.INI".
#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;
class TPlatine;

class THardware_Dlg final : public QDialog {
public:
  explicit THardware_Dlg(QWidget* parent = nullptr);
  void LoadFromIni(const QString& fileName);
  // Writes each row's value back under the one key the row shows.
  void SaveToIni(const QString& fileName);
  void GridDblClick();
  static QStringList SetPromptText(const QString& kind);

  QTableWidget* Grid;
  QPushButton *ChangeBtn, *OK_Btn, *CancelBtn;

private:
  void FitColumns();
  QStringList keys_; // per row: the key its value came from
};

// One section per hardware component, named designator + number + "." + the
// circuit counter (1 for the root board, one more for each macro met, depth first).
void SaveHardwareIni(TPlatine& root, const QString& fileName);
void LoadHardwareIni(TPlatine& root, const QString& fileName);
// Writes a temporary file, shows the overview and, on OK, hands the edits to the devices.
void ShowHardwareOverview(TPlatine& root, QWidget* parent);
