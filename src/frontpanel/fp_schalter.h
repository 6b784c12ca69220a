// The switch element: one logic value operated by mouse, wheel and keys, shown
// as a built-in picture, a gradient button, two user bitmaps or a plastic lamp.
#pragma once

#include "frontpanel/fp_element.h"

#include <QByteArray>
#include <QImage>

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
  // The button font as stored: name, height (negative: pixels), style set, colour.
  QString fontName_ = QStringLiteral("MS Sans Serif");
  int16_t fontHeight_ = -11;
  uint8_t fontStyle_ = 0;
  TColor fontColor_ = clWindowText;
};
