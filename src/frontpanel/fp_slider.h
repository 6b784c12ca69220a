// The slider: a knob the operator drags along a vertical or horizontal track
// to set an analog value, or 0..255 on a digital slider.
#pragma once

#include "frontpanel/fp_element.h"
#include "frontpanel/fp_stepping.h"

#include <QDialog>
#include <QImage>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Holds only a pixel position along its track; every value read is worked out from that position
// through the range and characteristic, and every value written is turned back into the nearest
// position.
class TSlider final : public TFP_Element, public TStepping {
public:
  explicit TSlider(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TSlider"; }

  // Same as LinearWert: both apply the characteristic in ValueAt.
  double Wert() const { return LinearWert(); }
  void SetWert(double v) { SetLinearWert(v); }
  double LinearWert() const;
  void SetLinearWert(double v);
  int Stellung() const { return stellung_; }
  void SetStellung(int p);
  int MaxWert() const { return max_; }
  void SetMaxWert(int v);
  int MinWert() const { return min_; }
  void SetMinWert(int v);
  bool Senkrecht() const { return senkrecht_; }
  void SetSenkrecht(bool on);
  bool BisteDigital() const { return digital_; }
  void SetBisteDigital(bool on);
  int Characteristic() const { return characteristic_; }
  void SetCharacteristic(int c) { characteristic_ = std::clamp(c, 0, 2); }
  int ScaleType() const { return scaleType_; }
  void SetScaleType(int type);
  int Skalenteile() const { return skalenteile_; }
  void SetSkalenteile(int n);
  int GrossStart() const { return grossStart_; }
  void SetGrossStart(int n);
  int GrossStrich() const { return grossStrich_; }
  void SetGrossStrich(int n);
  TColor SkalenFarbe() const { return skalenFarbe_; }
  void SetSkalenFarbe(TColor color);
  // Knob centre range of the track in pixels.
  int TrackStart() const { return 3 + 6; }
  // Nine pixels short of the length but never before TrackStart, so a slider of 18 pixels or less
  // has a zero-length track where every position reads as the minimum; a 180-pixel slider runs
  // from 9 to 171.
  int TrackEnd() const { return std::max(TrackStart(), (senkrecht_ ? height() : width()) - 4 - 5); }
  QRect KnobRect() const;

  // Makes ValueAt and PositionOf round values.
  bool GanzWert = true;
  // The value ApplyState sets; the dialog keeps it within the range.
  int StartValue = 0;
  // Snaps the dragged knob onto the track's centre.
  bool Detent = false;

  void ApplyState() override { SetWert(StartValue); }
  // Only the length along the track may be scaled.
  bool GetBisteHSkalierbar() const override { return !senkrecht_; }
  bool GetBisteVSkalierbar() const override { return senkrecht_; }
  void SaveState(TIniFile& ini, const QString& prefix) override;
  bool LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

private:
  void LayTrack();
  // The value at a knob position on a track that ends at `end`.
  double ValueAt(int p, int end) const;
  double ValueAt(int p) const { return ValueAt(p, TrackEnd()); }
  int PositionOf(double v) const;
  void Step(int direction) override;
  void StepToEnd(bool top) override { SetStellung(top ? TrackEnd() : TrackStart()); }

  // The knob centre in pixels from the left or, when vertical, the bottom edge; LayTrack and
  // SetStellung keep it within TrackStart..TrackEnd.
  int stellung_ = 0;
  int max_ = 255, min_ = 0;
  bool senkrecht_ = true, digital_ = false, dragging_ = false;
  // characteristic_: 0 linear, 1 logarithmic up, 2 logarithmic down; scaleType_: 0 none, 1 linear,
  // 2 up, 3 down.
  int characteristic_ = 0, scaleType_ = 1, skalenteile_ = 20, grossStart_ = 1, grossStrich_ = 2;
  // Move events still to be ignored after a snap onto the centre.
  int detentCount_ = 0;
  TColor skalenFarbe_ = RGB(0x80, 0x80, 0x80);
  TColor bkFarbe_ = clBtnFace;
  // Cached ticks; a null image makes the next paint redraw them.
  QImage scale_;
};

// Knob pictures of the vertical and the horizontal slider.
QImage SliderPicture(bool vertical);

class TSliderDlg final : public QDialog {
public:
  explicit TSliderDlg(TSlider& slider, QWidget* parent = nullptr);
  // Refused with a message while the maximum is not above the minimum.
  void accept() override;
  // For use after the dialog was accepted; it writes every field into the slider.
  void Apply();

  QComboBox *SliderCombo, *SkaleCombo;
  QSpinBox *Max, *Min, *Default, *STeile, *GrossStrich, *GrossStart;
  QCheckBox *GanzWert, *CB_Raste, *cb_Editierbar;
  QRadioButton *RB_Senkrecht, *RB_Waagerecht;
  QPushButton* CSkale;
  QLineEdit* HintEdit;

private:
  TSlider& slider_;
  // The scale colour the dialog starts from and Apply writes back.
  TColor scaleColor_;
};
