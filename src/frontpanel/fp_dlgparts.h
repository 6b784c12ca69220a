// What every element dialog ends with: the hint, the run-time edit flag and the
// OK and cancel buttons.
#pragma once

class QCheckBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TFP_Element;

struct TElementDlgParts {
  // Appends the three to the dialog's layout.
  TElementDlgParts(QDialog& dialog, QVBoxLayout& layout);
  // The element's hint and edit flag; the flag is offered only in edit mode.
  void Show(const TFP_Element& element);
  void Take(TFP_Element& element) const;

  QLineEdit* HintEdit;
  QCheckBox* cb_Editierbar;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};
