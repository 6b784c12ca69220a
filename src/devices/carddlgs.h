// Settings dialogs of the Kolter PCI cards: the address edit, the card's own
// choices, a description and the pin editor shown on request. A choice that
// changes the card's pins stores the pin editor first, then tells the card.
#pragma once

#include "hardware/devicedlg.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TCardDlg : public TDeviceDlg {
public:
  QGroupBox* FeldTitel;
  QLineEdit* PortEdit;
  QPushButton* OptionsBtn;
  QPlainTextEdit* Memo1;
  QPushButton *OKBtn, *CancelBtn;

protected:
  explicit TCardDlg(const char* objectName, QWidget* parent = nullptr);
  // A group of the card's own below the ones before it.
  QGroupBox* AddGroup(const char* objectName, const QString& title, int height);
  // Places description, options button and buttons below the groups and sizes the form.
  void Complete();
  // Stores what the pin editor shows, then calls `callback` when the card set one.
  void Changed(const std::function<void()>& callback);

private:
  int top_ = 0;
};

// Digital Kolter PCI cards: the model.
class TPCID_Dlg final : public TCardDlg {
public:
  explicit TPCID_Dlg(QWidget* parent = nullptr);
  QGroupBox* Modellrahmen;
  QComboBox* ModellCombo;
  std::function<void()> OnModelChange;
};

// Analogue Kolter PCI cards: the A/D range and the model.
class TPCIA_Dlg final : public TCardDlg {
public:
  explicit TPCIA_Dlg(QWidget* parent = nullptr);
  QGroupBox *GroupBox1, *GroupBox2;
  QComboBox *Spannungscombo, *ModellCombo;
  std::function<void()> OnModelChange, OnRangeChange;
};

// PCI-DAC 416: the output range and its polarity.
class TDAC416_Dlg final : public TCardDlg {
public:
  explicit TDAC416_Dlg(QWidget* parent = nullptr);
  QGroupBox* GroupBox1;
  QComboBox* SpannungsCombo;
  QRadioButton *rb_Unipolar, *rb_bipolar;
  std::function<void()> OnRangeChange;
};

// PCI COUNTER-1: the counters' oscillator.
class TCounter1Dlg final : public TCardDlg {
public:
  explicit TCounter1Dlg(QWidget* parent = nullptr);
  QGroupBox* GroupBox1;
  QComboBox* CB_OSC;
};
