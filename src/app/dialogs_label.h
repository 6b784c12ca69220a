// The text-and-font dialog of text labels on a board.
#pragma once

#include "platform/canvas.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TLabel_Dlg final : public QDialog {
public:
  explicit TLabel_Dlg(QWidget* parent = nullptr);

  // Fills the dialog, runs it modally and on OK gives back text and font. Suits the
  // core's label edit hook (SetEditLabelDialog).
  bool Execute(QString& text, TFont& font);
  // The font dialog, started from the dialog's font; cancelling leaves it as it was.
  void FontKnopfClick();

  QLineEdit* Bezeichner;
  QPushButton* FontKnopf;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  TFont Font; // Arial, height 36, no style, black

protected:
  void showEvent(QShowEvent* event) override;
};
