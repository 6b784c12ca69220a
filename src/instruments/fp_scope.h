// The oscilloscope's front-panel element: hosts the window, keeps its size
// and the window's settings in the panel's settings file; and its dialog.
#pragma once

#include "frontpanel/fp_element.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QPushButton;
class TOscillograph;

class TFP_Scope final : public TFP_Element {
public:
  explicit TFP_Scope(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TFP_Scope"; }

  // Puts the window into the element, filling it.
  void Dock(TOscillograph* window);
  TOscillograph* Window() const;

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;
  void SaveState(TIniFile& ini, const QString& prefix) override;
  bool LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) override;

private:
  QPointer<TOscillograph> window_;
};

// The element's properties: the colour style and the run-time edit flag.
class TOSC_Dlg final : public QDialog {
public:
  explicit TOSC_Dlg(QWidget* parent = nullptr);

  QComboBox* ColorCombo;
  QCheckBox* cb_Editierbar;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QPushButton* HelpBtn;
};
