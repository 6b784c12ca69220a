// The sampler's property dialog: channels, period, the file the recording is
// kept in and looped playback.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class TBTSampler;
class TCtlFileSaveEdit;
class TCtlSpinEdit;

class TSamplerDlg final : public QDialog {
public:
  explicit TSamplerDlg(QWidget* parent = nullptr);
  void Load(const TBTSampler& sampler);
  // Channels, period, file and flags into the sampler.
  void Store(TBTSampler& sampler) const;

  TCtlSpinEdit* SE_Kanal;
  TCtlSpinEdit* SE_Samplerate;
  QCheckBox* CB_Save;
  TCtlFileSaveEdit* SaveFileEdit;
  QCheckBox* cb_Loop;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

protected:
  bool event(QEvent* event) override;

private:
  void SaveClick();
};
