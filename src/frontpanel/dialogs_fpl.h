// The front panel's properties dialog: run-look options, caption, hints,
// remembered settings, background colour, icon and help document.
#pragma once

#include "frontpanel/fp_record.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFplDlg final : public QDialog {
public:
  explicit TFplDlg(QWidget* parent = nullptr);
  // `runLook`: the box that keeps this dialog reachable at run time can't be cleared.
  void CopyIn(const TFrontPanelRecord& options, bool runLook);
  void CopyOut(TFrontPanelRecord& options) const;
  // The chosen icon file; empty for the application's icon.
  const QString& IconFile() const { return iconFile_; }
  void SetIconFile(const QString& file);

  QCheckBox *cb_AutoSave, *cb_ToolTitel, *cb_Hint;
  QCheckBox *cb_Open, *cb_Save, *cb_Setup, *cb_HintBtn, *cb_Print, *cb_Copy, *cb_Help, *cb_HW, *cb_skalierbar;
  QLineEdit* HelpFileEdit;
  QPushButton* HelpFileButton;
  QPushButton* ColorShape;
  QPushButton* SpeedButton1;
  QLabel* Image1;

protected:
  bool event(QEvent* event) override;

private:
  void ShowColor();
  TColor color_ = clBtnFace;
  QString iconFile_;
};
