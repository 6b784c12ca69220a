// The property dialogs of macros (designation) and macro pins (pin name).
#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

// One group box with the edit `E_Bez` and OK / Cancel; the title bar's help button
// opens the help context.
class TNameDlg : public QDialog {
public:
  QGroupBox* GroupBox;
  QLineEdit* E_Bez;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // Fills the edit, runs the dialog modally and on OK gives back the text, cut to
  // the edit's length.
  bool Execute(QString& name);

protected:
  TNameDlg(QWidget* parent, int maxLength, int helpContext);
  bool event(QEvent* event) override;

private:
  int helpContext_;
};

class TMakro_Dlg final : public TNameDlg {
public:
  explicit TMakro_Dlg(QWidget* parent = nullptr); // designation, 10 characters
};

class TPin_Dlg final : public TNameDlg {
public:
  explicit TPin_Dlg(QWidget* parent = nullptr); // pin name, 5 characters; the edit takes the focus
protected:
  void showEvent(QShowEvent* event) override;
};

// For the core's edit hooks: true on OK with the edited text.
bool EditMacroDesignation(QString& designation);
bool EditMacroPinName(QString& name);
