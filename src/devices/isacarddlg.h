// The settings dialogs of the analogue plug-in cards: the base address, the
// card's own choices, the description and the pin editor beside them on
// request. The owner may follow a choice while the dialog is open.
#pragma once

#include "hardware/devicedlg.h"

#include <QStringList>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TIsaCardDlg : public TDeviceDlg {
public:
  QGroupBox* FeldTitel;
  QLineEdit* PortEdit; // hidden until the owner shows it
  QPushButton *OptionsBtn, *OKBtn, *Button2;
  QPlainTextEdit* Memo1;
  // Runs after a choice changed, once the pin editor kept its pending edits.
  std::function<void()> OnChange;

protected:
  TIsaCardDlg(const char* objectName, const QString& title, const QString& addressCaption);
  // A group of the card's choices below the ones before it.
  QGroupBox* AddChoice(const QString& title, int height);
  // The options button, the description and the buttons below the choices.
  void Complete(const QStringList& memo);
  void Changed();

private:
  int top_ = 0;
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
