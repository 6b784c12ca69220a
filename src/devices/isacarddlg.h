// The settings dialogs of the analogue plug-in cards: the base address, the
// card's own choices, the description and the pin editor beside them on
// request. The owner may follow a choice while the dialog is open.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TPinEdit;

class TIsaCardDlg : public QDialog {
public:
  void accept() override;

  QGroupBox* FeldTitel;
  QLineEdit* PortEdit; // hidden until the owner shows it
  QPushButton *OptionsBtn, *OKBtn, *Button2;
  QPlainTextEdit* Memo1;
  TPinEdit* PinEdit1;
  // Runs after a choice changed, once the pin editor kept its pending edits.
  std::function<void()> OnChange;

protected:
  // The card's choices go into the `choiceHeight` pixels below the address group.
  TIsaCardDlg(const QString& title, const QString& addressCaption, int choiceHeight, const QStringList& memo);
  void Changed();
  static constexpr int ChoiceTop = 64, Width = 185;

private:
  int narrowWidth_ = 0;
  bool wide_ = false;
};

class TADA162DLG final : public TIsaCardDlg {
public:
  explicit TADA162DLG();
  QGroupBox* GroupBox1;
  QComboBox* CB_ADBits;
};

class TAD12LC_Dlg final : public TIsaCardDlg {
public:
  explicit TAD12LC_Dlg();
  QGroupBox *GroupBox1, *GroupBox2;
  QRadioButton *bipolar, *unipolar, *alsAusgang, *alsEingang;
};

class TADGVT_Dlg final : public TIsaCardDlg {
public:
  explicit TADGVT_Dlg();
  QGroupBox* GroupBox1;
  QComboBox* SpannungsCombo;
};
