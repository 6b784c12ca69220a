// The one-line dialog for the front panel's title and for renaming a page.
#pragma once

#include <QDialog>

class QLineEdit;

class TFPTitelDlg final : public QDialog {
public:
  explicit TFPTitelDlg(QWidget* parent = nullptr);
  QLineEdit* Titel; // at most 50 characters

protected:
  bool event(QEvent* event) override;
};

// Shows the dialog preset with `text`; on OK `text` takes the edit's text.
bool EditPanelTitle(QString& text, QWidget* parent);
