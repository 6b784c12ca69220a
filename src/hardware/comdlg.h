// The settings dialog of the serial send and receive devices with its four
// helpers: frame (prefix and suffix), byte sequences, number format and sync bytes.
#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class TPinEdit;

class TFrame_Dlg final : public QDialog {
public:
  explicit TFrame_Dlg(QWidget* parent = nullptr);
  void UpdatePreview();
  QLineEdit *PrefixEdit, *SuffixEdit;
  QLabel* Preview;
};

class TByte_Dlg final : public QDialog {
public:
  explicit TByte_Dlg(QWidget* parent = nullptr);
  void SetSequences(const QStringList& sequences); // the 257 texts, header first
  QStringList Sequences() const;
  void UpdatePreview();
  QTableWidget* Grid;
  QLabel* Preview;

private:
  QString header_;
};

class TFormat_Dlg final : public QDialog {
public:
  explicit TFormat_Dlg(QWidget* parent = nullptr);
  void SetFormat(uint8_t flags, int floatDigits, int integerDigits, int decimals);
  uint8_t Flags() const;
  void UpdateRange();
  QRadioButton *FixedBtn, *FloatBtn, *ExpBtn;
  QSpinBox *VK, *NK, *fStellen;
  QCheckBox* Zero;
  QLabel *RangeFrom, *RangeTo;
};

class TSync_Dlg final : public QDialog {
public:
  explicit TSync_Dlg(QWidget* parent = nullptr);
  void UpdatePreview();
  QLineEdit* SynchronEdit;
  QLabel* Preview;
};

class TComDlg final : public QDialog {
public:
  explicit TComDlg(int kind, QWidget* parent = nullptr);
  void accept() override;

  QComboBox *ComListe, *BaudCombo, *ParityCombo, *DataCombo, *StopCombo;
  QPushButton *FrameBtn, *BytefolgeBtn, *FormatBtn, *SyncBtn, *OptionsBtn;
  TPinEdit* PinEdit1;

  // What the helper dialogs edit, taken from and handed back to the device.
  QString Prefix, Suffix, SyncString;
  QStringList Sequences;
  uint8_t FormatFlags = 1;
  int FloatDigits = 5, IntegerDigits = 5, Decimals = 3;
};
