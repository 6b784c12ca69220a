// Parts every element dialog ends with: the hint group, the run-time edit box
// (shown only in the edit look) and OK / Cancel.
#pragma once

class QBoxLayout;
class QCheckBox;
class QDialog;
class QLineEdit;
class QString;

struct TElementDialogTail {
  QLineEdit* HintEdit;
  QCheckBox* cb_Editierbar;
};
TElementDialogTail AddElementDialogTail(QDialog& dialog, QBoxLayout& layout, bool editing,
                                        const QString& cancelText);
