// The plastic lamp control: a shaped, bevelled, turnable lamp body with a lit and
// an unlit look and an optional glow around it; the front panel's switch and
// lamp elements are built on it.
#pragma once

#include "platform/canvas.h"
#include "platform/color.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <random>
#include <vector>

class TLampGlow;

// Front-panel records store these as numbers: keep the order.
enum TIALedClass : uint8_t { ialcRect, ialcRound, ialcRomb, ialcHalfCircle, ialcTriangle, ialcTrapezium };
enum TIABorderLedStyle : uint8_t { iablsUp, iablsDown, iablsNone };
enum TIAglSubstanceMode : uint8_t { iasmTile, iasmStretch };

class TIAgaloLED final : public QWidget {
public:
  explicit TIAgaloLED(QWidget* parent = nullptr);
  ~TIAgaloLED() override;
  // The size the lamp's shape needs, so that a layout gives it room.
  QSize sizeHint() const override { return {shapeWidth_, shapeHeight_}; }

  // Both looks stay rendered, so switching costs one comparison when nothing
  // changes and one coalesced repaint request when it does.
  bool LedOn() const { return ledOn_; }
  void SetLedOn(bool value) {
    if (value == ledOn_) return;
    ledOn_ = value;
    if (!repaintPending_) RequestRepaint();
  }

  TIALedClass LedClass() const { return ledClass_; }
  void SetLedClass(TIALedClass value);
  int Angle() const { return angle_; } // tenths of a degree, -1799..1800, counter-clockwise
  void SetAngle(int value);
  int LedWidth() const { return ledWidth_; }
  void SetLedWidth(int value);
  int LedHeight() const { return ledHeight_; }
  void SetLedHeight(int value);
  int Gap() const { return gap_; }
  void SetGap(int value);
  int InnerBorderDepth() const { return innerBorderDepth_; }
  void SetInnerBorderDepth(int value);
  int OuterBorderDepth() const { return outerBorderDepth_; }
  void SetOuterBorderDepth(int value);
  TIABorderLedStyle InnerBorderStyle() const { return innerBorderStyle_; }
  void SetInnerBorderStyle(TIABorderLedStyle value);
  TIABorderLedStyle OuterBorderStyle() const { return outerBorderStyle_; }
  void SetOuterBorderStyle(TIABorderLedStyle value);
  int LedPlasticDepth() const { return ledPlasticDepth_; } // 1..10
  void SetLedPlasticDepth(int value);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor value);
  TColor GapColor() const { return gapColor_; }
  void SetGapColor(TColor value);
  TColor LedPlasticColor() const { return ledPlasticColor_; }
  void SetLedPlasticColor(TColor value);
  TIAglSubstanceMode LedPlasticSubsMode() const { return ledPlasticSubsMode_; }
  void SetLedPlasticSubsMode(TIAglSubstanceMode value);
  TIAglSubstanceMode BorderSubsMode() const { return borderSubsMode_; }
  void SetBorderSubsMode(TIAglSubstanceMode value);
  // Textures; a null or empty image means none.
  const QImage& BorderSubstance() const { return borderSubstance_; }
  void SetBorderSubstance(const QImage& value);
  const QImage& LedPlasticSubstance() const { return ledPlasticSubstance_; }
  void SetLedPlasticSubstance(const QImage& value);

  bool GaloON() const { return galoOn_; }
  void SetGaloON(bool value);
  int GaloSize() const { return galoSize_; } // 0..49 pixels around the control
  void SetGaloSize(int value);
  int GaloIntensity() const { return galoIntensity_; } // 1..10 tenths
  void SetGaloIntensity(int value);

  // Resize only while the lamp is axis-aligned; the plastic then fills the new size.
  void SetWidth(int value);
  void SetHeight(int value);

  // The outlines after turning and rounding, plastic to outer, point k of each
  // corresponding to point k of the next.
  const std::vector<TPoint>& PlasticPoints() const { return plasticPoints_; }
  const std::vector<TPoint>& GapPoints() const { return gapPoints_; }
  const std::vector<TPoint>& InnerPoints() const { return innerPoints_; }
  const std::vector<TPoint>& OuterPoints() const { return outerPoints_; }

protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  friend class TLampGlow;
  struct TPointF {
    double x, y;
  };
  using TOutline = std::vector<TPointF>;

  void RequestRepaint();
  void LookChanged();
  void GeometryChanged();
  int Offset() const;
  bool AxisAligned() const;
  void ApplyClientSize();
  void UpdateSize();
  void BuildShape();
  void RenderImages();
  void SyncGlow();
  void WatchAncestors(QWidget* host);

  TIALedClass ledClass_ = ialcRect;
  int ledPlasticDepth_ = 5;
  int innerBorderDepth_ = 0;
  int angle_ = 0;
  int gap_ = 0;
  int outerBorderDepth_ = 2;
  QImage borderSubstance_, borderLight_, borderDark_, ledPlasticSubstance_;
  TColor borderColor_ = clGray;
  TColor ledPlasticColor_ = clRed;
  TIABorderLedStyle outerBorderStyle_ = iablsDown;
  TIABorderLedStyle innerBorderStyle_ = iablsNone;
  int ledHeight_ = 12, ledWidth_ = 22;
  int shapeHeight_ = 14, shapeWidth_ = 24;
  std::vector<TPoint> plasticPoints_, gapPoints_, innerPoints_, outerPoints_;
  TOutline plasticOutline_, gapOutline_, innerOutline_, outerOutline_;
  TColor gapColor_ = clGray;
  TIAglSubstanceMode ledPlasticSubsMode_ = iasmTile, borderSubsMode_ = iasmTile;
  bool galoOn_ = false;
  int galoSize_ = 10;
  int galoIntensity_ = 5;
  bool ledOn_ = false;
  bool repaintPending_ = false; // a repaint is requested and has not happened yet
  bool imagesValid_ = false;    // both looks match the current settings
  QImage onImage_, offImage_;
  std::minstd_rand grain_; // a fixed start, so equal lamps render equally
  QPointer<TLampGlow> glow_;
  std::vector<QPointer<QWidget>> watched_;
};
