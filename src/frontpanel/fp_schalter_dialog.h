// The switch dialog: the representation with the settings of each (picture type,
// colour and turn; gradient button; user bitmaps; plastic lamp) and their
// previews, the start state, the hint and the run-time edit flag.
#pragma once

#include "platform/canvas.h"

#include <QByteArray>
#include <QDialog>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class TGradBtn;
class TIAgaloLED;
class TSchalter;

class TSchalterDlg final : public QDialog {
public:
  TSchalterDlg(bool editing, QWidget* parent = nullptr);
  void CopyIn(const TSchalter& element);
  void CopyOut(TSchalter& element) const;

  // Loads a picture file as the off (false) or on (true) bitmap; says why not
  // when the file holds no picture.
  bool LoadUserBitmap(bool on, const QString& path);
  // One step of the preview timer: the previews change between off and on.
  void AnimatePreview();
  bool PreviewOn() const { return previewOn_; }
  QTimer& PreviewTimer() { return previewTimer_; }

  QComboBox* TypCombo;
  QGroupBox *PropertiesGroup, *ButtonGroup, *BitmapGroup, *LampGroup;
  // Representation 0.
  QComboBox* Typ;
  QComboBox* Farbe;
  QPushButton *BitBtn1, *BitBtn2;
  QLabel* PicturePreview;
  int Turn = 0;
  // Representation 1.
  QPushButton *CB_Von, *CB_Bis;
  QRadioButton *RB_Horz, *RB_Vert;
  QLineEdit* Text;
  QPushButton* Button3;
  QRadioButton *RB_Kein, *RB_Raised, *RB_Lowered;
  TGradBtn* ButtonPreview;
  TColor VonColor = 0, BisColor = 0;
  TFont ButtonFont;
  // Representation 2.
  QPushButton *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6;
  QCheckBox* cb_Transparent;
  QLabel* BitmapPreview;
  QByteArray OnBitmap, OffBitmap;
  // Representation 3.
  QComboBox* CB_Farbe;
  QSpinBox* SE_Rand;
  QComboBox* CB_Form;
  QRadioButton *RB_0, *RB_90, *RB_180, *RB_270;
  TIAgaloLED* LampPreview;

  QRadioButton *RB_DefOn, *RB_DefOff;
  QLineEdit* HintEdit;
  QCheckBox* cb_Editierbar;

private:
  void ShowRepresentation();
  void ShowPicturePreview();
  void ShowButtonPreview();
  void ShowBitmapPreview();
  void ShowLampPreview();
  void TurnUserBitmaps(bool clockwise);
  int LampAngle() const;

  QStackedWidget* pages_;
  QTimer previewTimer_;
  bool previewOn_ = false;
};
