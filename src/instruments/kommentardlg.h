// The dialog that edits one inscription of a plot: the commented point, its
// text and font, or the inscription's removal.
#pragma once

#include "platform/canvas.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TKommentarDlg final : public QDialog {
public:
  explicit TKommentarDlg(QWidget* parent = nullptr);
  // Fills the controls; the point with four significant digits.
  void SetInscription(const QString& text, double x, double y, const TFont& font);
  // mrOk, mrIgnore (delete the inscription) or mrCancel.
  int Execute();
  // Valid after mrOk.
  QString Text() const { return text_; }
  double X() const { return x_; }
  double Y() const { return y_; }
  TFont Font() const { return font_; }

  void done(int result) override;

  QLineEdit* xEdit;
  QLineEdit* yEdit;
  QLineEdit* KommentarEdit;
  QPushButton* FontBtn;
  QPushButton* defaultBtn;
  QPushButton* DeleteBtn;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

private:
  void DefaultClick();
  // The edit's number in the locale's form; false when it holds none.
  static bool NumberOf(const QLineEdit& edit, double& value);

  QString text_;
  double x_ = 0.0, y_ = 0.0;
  TFont font_;
};
