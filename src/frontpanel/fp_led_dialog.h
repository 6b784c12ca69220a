// The LED dialog: colours, size with a preview, shape, hint and the run-time
// edit flag.
#pragma once

#include "platform/color.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class TPLED;
class QWidget;

class TLEDDialog final : public QDialog {
public:
  TLEDDialog(bool duo, bool editing, QWidget* parent = nullptr);
  void CopyIn(const TPLED& led);
  void CopyOut(TPLED& led) const;

  QPushButton* S_LEDFarbe;
  QPushButton* S_LED2Farbe;
  QPushButton* S_LED3Farbe;
  QSlider* TrackBar1; // size = position + 10
  QLabel* SizeLabel;
  // The LED as the choices make it, lit in colour 1, centred at (66, 70).
  TPLED* Preview;
  QRadioButton *RundKnopf, *QuerKnopf, *HochKnopf;
  QLineEdit* HintEdit;
  QCheckBox* cb_Editierbar;

private:
  void ShowSwatch(QPushButton* swatch, TColor color);
  void UpdatePreview();
  TColor colors_[3] = {};
};
