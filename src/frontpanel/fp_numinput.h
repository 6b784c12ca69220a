// The numeric input element: the operator types a number and accepts it with
// Return or the button; a default value is applied at simulation start. And its
// property dialog.
#pragma once

#include "frontpanel/fp_dlgparts.h"
#include "frontpanel/fp_element.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;

class TNumEingabe final : public TFP_Element {
public:
  explicit TNumEingabe(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TNumEingabe"; }

  // The field's number becomes the value and is shown in its accepted form.
  void AcceptInput();
  // The field shows the value in the look of an accepted value.
  void ShowValue(double value);
  double Wert() const { return wert_; }
  QLineEdit& Field() const { return *field_; }
  QToolButton& AcceptButton() const { return *button_; }
  bool Angenommen() const { return accepted_; }
  void SetColors(TColor background, TColor text);

  std::function<void(TNumEingabe&)> OnSetWert;
  double Defaultwert = 0.0;
  TColor BKFarbe() const { return background_; }
  TColor ZeichenFarbe() const { return text_; }

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;
  void ApplyState() override;
  void SaveState(TIniFile& ini, const QString& prefix) override;
  bool LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) override;

protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void TakeOver(double value);
  void ApplyLook(bool editing);

  QLineEdit* field_;
  QToolButton* button_;
  TColor background_ = clBlack;
  TColor text_ = 0xFFFF00;
  bool accepted_ = true;
  double wert_ = 0.0;
};

class TNumEingabe_Dlg final : public QDialog {
public:
  explicit TNumEingabe_Dlg(QWidget* parent = nullptr);
  bool Execute(TNumEingabe& element);

  QLineEdit* E_Default;
  QPushButton* P_BK;
  QPushButton* P_Font;
  QLineEdit* E_Vorschau;
  std::unique_ptr<TElementDlgParts> Common;

private:
  void ChooseColour(TColor& colour);
  void ShowColours();
  TColor background_ = clBlack, text_ = 0xFFFF00;
};
