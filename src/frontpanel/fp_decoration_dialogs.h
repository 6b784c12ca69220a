// The property dialogs of the decorations: scale, label, frame and shape.
#pragma once

#include "platform/canvas.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TBeschriftung;
class TFlaeche;
class TRahmen;
class TSkale;

class TSkaleDlg final : public QDialog {
public:
  TSkaleDlg(bool editing, QWidget* parent = nullptr);
  void CopyIn(const TSkale& scale);
  // Turning between the left/right and the up/down kinds swaps width and height.
  void CopyOut(TSkale& scale) const;

  QSpinBox *STeile, *GrossStrich, *GrossStart;
  QRadioButton *RKnopf, *LKnopf, *OKnopf, *UKnopf;
  QCheckBox* cb_Editierbar;
};

class TLabelDialog final : public QDialog {
public:
  TLabelDialog(bool editing, QWidget* parent = nullptr);
  void CopyIn(const TBeschriftung& label);
  void CopyOut(TBeschriftung& label) const;
  // The font dialog, preset with the text's font.
  void FontBtnClick();
  // The record keeps Windows-1252 text only: other text is refused here, not lost on saving.
  void accept() override;

  QLineEdit* Edit1;
  QPushButton* FontBtn;
  QRadioButton *RB_Left, *RB_Center, *RB_Right;
  QCheckBox* cb_Editierbar;
  TFont Font;
};

class TRahmenDlg final : public QDialog {
public:
  TRahmenDlg(bool editing, QWidget* parent = nullptr);
  void CopyIn(const TRahmen& frame);
  void CopyOut(TRahmen& frame) const;
  int Shape() const;
  int Style() const;

  QRadioButton *HochKnopf, *TiefKnopf;
  // Frame, box, line top, bottom, left, right.
  QRadioButton* FormKnopf[6];
  QWidget* Vorschau;
  QCheckBox* cb_Editierbar;
};

class TFlaecheDlg final : public QDialog {
public:
  TFlaecheDlg(bool editing, QWidget* parent = nullptr);
  void CopyIn(const TFlaeche& shape);
  void CopyOut(TFlaeche& shape) const;

  QComboBox* StyleBox;
  QSpinBox* PenWidth;
  QPushButton* S_Stift;
  QPushButton* S_BK;
  QCheckBox* cb_Editierbar;

private:
  void ShowSwatches();
  TColor pen_ = clBlack, brush_ = clWhite;
};
