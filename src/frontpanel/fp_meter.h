// The pointer instrument: one analog value as the pointer of a meter movement
// in eight styles, with scale, labels, colours and a damped pointer.
#pragma once

#include "frontpanel/fp_element.h"
#include "frontpanel/fp_settle.h"

#include <QDialog>
#include <QImage>
#include <QTimer>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QCheckBox;
class QToolButton;

enum class TFarbStil : uint8_t { schwarz, weiss, gelb };

class TMeter final : public TFP_Element, public TSettling {
public:
  explicit TMeter(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TMeter"; }

  double MLinks() const { return links_; }
  void SetMLinks(double value);
  double MRechts() const { return rechts_; }
  void SetMRechts(double value);
  // The value as the scale takes it (within its ends).
  double MWert() {
    SettleNow();
    return wert_;
  }
  // The step's setter: stores the value; the pointer follows before the next
  // paint or damping tick.
  void SetMWert(double value) {
    input_ = value;
    MarkUnsettled();
  }
  const QString& MEinheit() const { return einheit_; }
  void SetMEinheit(const QString& unit);
  int MSkalenteile() const { return skalenteile_; }
  void SetMSkalenteile(int n);
  int MGrossStart() const { return grossStart_; }
  void SetMGrossStart(int n);
  int MGrossSchritt() const { return grossSchritt_; }
  void SetMGrossSchritt(int n);
  int MTraegheit() const { return traegheit_; }
  void SetMTraegheit(int n);
  void SetCaption(const QString& caption) override;
  TFarbStil FarbStil() const { return farbStil_; }
  void SetFarbStil(TFarbStil stil);
  int Style() const { return style_; }
  void SetStyle(int style);
  int Characteristic() const { return characteristic_; }
  void SetCharacteristic(int c);
  int Division() const { return division_; }
  void SetDivision(int d);

  TColor TextColor = clBlack;
  TColor PointerColor = RGB(255, 0, 0);
  TColor MirrorColor = clBtnFace;
  TColor BackgroundColor = clWhite;

  // Pointer angles in radians: 5π/4 at the start of the scale, 3π/4 at its end.
  double TargetAngle() {
    SettleNow();
    return target_;
  }
  double CurrentAngle() {
    SettleNow();
    return current_;
  }
  // One tick of the damping timer.
  void Damp();
  // Applies the style's aspect ratio and redraws after the settings changed.
  void ApplyLook();

  double GetAspectRatio() const override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void Settle() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  // The movement without pointer, drawn again only when the look changed.
  void DrawMovement(QImage& image) const;
  QPoint Tip(double angle) const;
  void Invalidate();

  double links_ = 0.0, rechts_ = 100.0, wert_ = 0.0;
  double input_ = 0.0; // as the step gave it
  QString einheit_ = QStringLiteral("mA");
  TFarbStil farbStil_ = TFarbStil::weiss;
  int characteristic_ = 0;
  int skalenteile_ = 20, grossStart_ = 1, grossSchritt_ = 5, traegheit_ = 20;
  int style_ = 0, division_ = 0;
  double target_, current_;
  QTimer timer_;
  QImage movement_;
  QPoint drawnTip_{-1, -1};
};

// The meter's property dialog: the settings are copied back only by Apply.
class TMeterDlg final : public QDialog {
public:
  explicit TMeterDlg(TMeter& meter, QWidget* parent = nullptr);
  void Apply();
  // Refuses a title or unit the record can't hold.
  void accept() override;

  QLineEdit *Titel, *LWert, *RWert, *Einheit, *HintEdit;
  QSpinBox *Delay, *STeile, *GrossStrich, *GrossStart;
  QComboBox *MeterCombo, *SkaleCombo;
  QPushButton *CL_Text, *CL_Zeiger, *CL_Spiegel, *CL_Hintergrund;
  QToolButton* StyleButtons[8];
  QCheckBox* cb_Editierbar;

private:
  void SetColors(TColor text, TColor mirror, TColor pointer, TColor background);
  void ShowColors();

  TMeter& meter_;
  double links_, rechts_;
  TColor colors_[4];
  QWidget* preview_;
};
