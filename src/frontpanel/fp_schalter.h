// The switch element: one logic value operated by mouse, wheel and keys, shown
// as a built-in picture, a gradient button, two user bitmaps or a plastic lamp.
#pragma once

#include "frontpanel/fp_element.h"
#include "platform/canvas.h"

#include <QByteArray>
#include <QImage>
#include <functional>

class TGradBtn;
class TIAgaloLED;

class TSchalter final : public TFP_Element {
public:
  explicit TSchalter(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TSchalter"; }

  bool Eingeschaltet() const { return on_; }
  void SetEingeschaltet(bool on);
  int Farbe() const { return farbe_; }
  void SetFarbe(int farbe);
  int Typ() const { return typ_; }
  void SetTyp(int typ);
  bool Taster() const { return taster_; }
  void SetTaster(bool taster);
  bool StartState() const { return startState_; }
  void SetStartState(bool on) { startState_ = on; }
  int Representation() const { return representation_; }
  void SetRepresentation(int representation);
  int Turn() const { return turn_; }
  void SetTurn(int turn);
  // The picture id the element shows now in representation 0.
  int PictureId() const;
  // The controls of representations 1 and 3, which keep their own settings.
  TGradBtn& Button() const { return *button_; }
  TIAgaloLED& Lamp() const { return *lamp_; }
  // The button font as stored: name, height (negative: pixels), style set, colour.
  TFont ButtonFont() const;
  void SetButtonFont(const TFont& font);
  // Representation 2: the off and on pictures as ".BMP" file data, as stored.
  const QByteArray& OnBitmap() const { return onBitmap_; }
  const QByteArray& OffBitmap() const { return offBitmap_; }
  void SetUserBitmaps(const QByteArray& on, const QByteArray& off);
  const QImage& OnPicture() const { return onPicture_; }
  const QImage& OffPicture() const { return offPicture_; }
  // Called whenever the state changes.
  std::function<void()> OnChange;

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  bool GetBisteHSkalierbar() const override;
  bool GetBisteVSkalierbar() const override;
  bool GetBisteTransparent() const override;
  void SetBisteTransparent(bool on) override;
  void ApplyState() override { SetEingeschaltet(startState_); }
  void EditProperties() override;
  void SaveState(TIniFile& ini, const QString& prefix) override;
  bool LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) override;

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void keyReleaseEvent(QKeyEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  void LoadPictures();
  void ApplyButtonFont();
  void ApplyUserBitmaps();
  void ShowParts();

  bool on_ = false;
  int farbe_ = 0;
  int typ_ = 4;
  bool taster_ = false;
  bool startState_ = false;
  int turn_ = 0;
  int representation_ = 0;
  QImage onPicture_, offPicture_;
  // User bitmaps as stored, so that a project is written back unchanged.
  QByteArray onBitmap_, offBitmap_;
  TGradBtn* button_;
  TIAgaloLED* lamp_;
  QString fontName_ = QStringLiteral("MS Sans Serif");
  int16_t fontHeight_ = -11;
  uint8_t fontStyle_ = 0;
  TColor fontColor_ = clWindowText;
};
