// The logic analyser's front-panel element: hosts the window, keeps its size
// and the window's settings in the panel's settings file.
#pragma once

#include "frontpanel/fp_element.h"

#include <QPointer>

class TMyAnalyser;

class TFP_Analyser final : public TFP_Element {
public:
  explicit TFP_Analyser(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TFP_Analyser"; }

  void Dock(TMyAnalyser* window);
  TMyAnalyser* Window() const;

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void SaveState(TIniFile& ini, const QString& prefix) override;
  bool LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) override;

private:
  QPointer<TMyAnalyser> window_;
};
