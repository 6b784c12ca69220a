// The decorations of a front panel, which belong to no circuit component: the
// scale, the text label, the frame, the picture and the filled shape.
#pragma once

#include "frontpanel/fp_element.h"
#include "platform/canvas.h"

#include <QImage>

// Tick marks along one edge.
class TSkale final : public TFP_Element {
public:
  explicit TSkale(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TSkale"; }

  int SKTeile() const { return teile_; }
  int SKGrossSchritt() const { return grossSchritt_; }
  int SKGrossStart() const { return grossStart_; }
  int SKOrientierung() const { return orientierung_; }
  // Each held to 1..100.
  void SetSKTeile(int value);
  void SetSKGrossSchritt(int value);
  void SetSKGrossStart(int value);
  // 0 right (ticks from the left edge), 1 left, 2 up (from the bottom), 3 down.
  void SetSKOrientierung(int value);
  // Division i (from 1) carries a long tick.
  bool IsLongTick(int i) const;

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  int teile_ = 20, grossSchritt_ = 5, grossStart_ = 1;
  int orientierung_ = 2;
};

// One line of text.
class TBeschriftung final : public TFP_Element {
public:
  explicit TBeschriftung(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TBeschriftung"; }

  QString Text;      // at most 60 characters are stored
  TFont Font;        // Height as stored: negative gives the character height, positive the cell
  int Alignment = 0; // 0 left, 1 right, 2 centre

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;
  // The font the label draws with.
  static QFont ToQtFont(const TFont& font);

protected:
  void paintEvent(QPaintEvent*) override;
};

// A bevelled frame or line over the whole element.
class TRahmen final : public TFP_Element {
public:
  // The bevel kinds as stored.
  enum Shape : uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
  enum Style : uint8_t { bsLowered, bsRaised };

  explicit TRahmen(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TRahmen"; }

  uint8_t BevelShape = bsFrame;
  uint8_t BevelStyle = bsRaised;

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;
  // The bevel over `rect`; the dialog's preview draws the same.
  static void PaintBevel(QPainter& painter, const QRect& rect, int shape, int style);

protected:
  void paintEvent(QPaintEvent*) override;
};

// A picture from a file, drawn at its own size.
class TLogo final : public TFP_Element {
public:
  explicit TLogo(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TLogo"; }

  const QString& FileName() const { return fileName_; }
  const QImage& Picture() const { return picture_; }
  // Where a stored picture is looked for: by its file name in the program folder,
  // then in the last project's folder, else the stored path; empty when none exists.
  static QString FindPicture(const QString& storedName);
  // Loads the file and sizes the element to it; false (placeholder kept) when it
  // is no regular file of bounded size or no picture, with why in `fault`.
  bool LoadPicture(const QString& path, const QString& storedName, QString* fault = nullptr);

  bool GetBisteHSkalierbar() const override { return false; }
  bool GetBisteVSkalierbar() const override { return false; }
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;
  QStringList ReferencedFiles() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QString fileName_;
  QImage picture_; // null: the placeholder is drawn
};

// A filled circle, ellipse, rectangle or square, possibly rounded.
class TFlaeche final : public TFP_Element {
public:
  // The shape kinds as stored.
  enum Kind : uint8_t { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

  explicit TFlaeche(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TFlaeche"; }

  uint8_t ShapeKind = stRectangle;
  TColor BrushColor = clWhite;
  TColor PenColor = clBlack;
  int PenWidth = 1;

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void paintEvent(QPaintEvent*) override;
};
