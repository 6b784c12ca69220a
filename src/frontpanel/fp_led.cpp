// LED element: lamp colour by state, the three shapes and the record.
#include "frontpanel/fp_led.h"

#include "frontpanel/fp_led_dialog.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QPainter>
#include <cmath>

TPLED::TPLED(QWidget* parent) : TFP_Element(parent) {
  resize(15, 15);
  Hint = QStringLiteral("LED");
}

// A status outside 0..3 becomes 0, so the lamp is dark; any non-zero status turns it on.
// MarkUnsettled leaves the repaint to Settle. Example: status 5 is stored as 0 and shows grey.
void TPLED::SetDuoLEDStatus(int status) {
  status_ = status >= 4 || status < 0 ? 0 : status;
  on_ = status_ != 0;
  MarkUnsettled();
}

// A size outside 1..200 is ignored, and the size and geometry stay as they were. Halving is
// integer, so size 15 gives 15×7 in shape 1 (horizontal) and 7×15 in shape 2 (vertical).
void TPLED::SetGroesse(int size) {
  if (size < 1 || size > 200) return;
  size_ = size;
  switch (shape_) {
  case 1:
    resize(size, size / 2);
    break;
  case 2:
    resize(size / 2, size);
    break;
  default:
    resize(size, size);
    break;
  }
}

// The current size is applied again so the widget takes the new shape's proportions.
void TPLED::SetShape(int shape) {
  shape_ = std::clamp(shape, 0, 2);
  SetGroesse(size_);
}

// A resize in the designer sets the size from the larger side and gives the
// element the shape's proportions back.
void TPLED::resizeEvent(QResizeEvent*) {
  // This compares against the geometry SetGroesse would produce. The resize that SetGroesse itself
  // causes matches, so it does not recurse. Here the size is capped at 100.
  const QSize expected = shape_ == 1   ? QSize(size_, size_ / 2)
                         : shape_ == 2 ? QSize(size_ / 2, size_)
                                       : QSize(size_, size_);
  if (size() != expected) SetGroesse(std::clamp(std::max(width(), height()), 1, 100));
}

TColor TPLED::LampColor() const {
  // An LED that is off is always grey. When on, status 1, 2 and 3 pick the three colours, and
  // status 0 stays grey.
  if (!on_) return RGB(0x80, 0x80, 0x80);
  switch (status_) {
  case 1:
    return LedColor;
  case 2:
    return Led2Color;
  case 3:
    return Led12Color;
  default:
    return RGB(0x80, 0x80, 0x80);
  }
}

void TPLED::EditProperties() {
  // The duo flag decides which colour swatches the dialog offers. The LED changes only when the
  // dialog ends with OK.
  TLEDDialog dialog(duo_, UserEdit(), this);
  dialog.CopyIn(*this);
  if (ShowModal(dialog) == mrOk) dialog.CopyOut(*this);
}

// The field order and widths (int8 shape, int16 size) must match LoadFromStream exactly.
void TPLED::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  writer.WriteRawInt32(LedColor);
  writer.WriteRawInt32(PanelColor);
  writer.WriteRawInt8(int8_t(shape_));
  writer.WriteRawInt16(int16_t(size_));
  writer.WriteRawInt32(Led2Color);
  writer.WriteRawInt32(Led12Color);
}

void TPLED::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  LedColor = reader.ReadRawInt32();
  const TColor panel = reader.ReadRawInt32();
  // A negative panel colour in the record leaves the current PanelColor unchanged.
  if (panel >= 0) PanelColor = panel;
  // The shape byte is read as unsigned and capped at 2. It is stored directly, because SetGroesse
  // then sizes the widget for it. A size outside 1..200 is ignored by SetGroesse.
  shape_ = std::min<int>(uint8_t(reader.ReadRawInt8()), 2);
  SetGroesse(reader.ReadRawInt16());
  // Records before version 3 do not carry the second and third colours, so those keep their
  // current values.
  if (fileVersion < 3) return;
  Led2Color = reader.ReadRawInt32();
  Led12Color = reader.ReadRawInt32();
}

void TPLED::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintBackground(p);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor lamp = ToQColor(LampColor());
  const int s = size_;
  if (shape_ == 0) {
    // For the round shape the pen is size/14, at least 1 (size 28 gives 2). The ellipse is inset
    // by the pen so the white outline stays inside the widget.
    const int pen = std::max(1, s / 14);
    const QRectF r = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    p.setPen(QPen(Qt::white, pen));
    p.setBrush(lamp);
    p.drawEllipse(r);
    p.setPen(QPen(Qt::black, pen));
    // Qt angles are in 1/16 degree and negative means clockwise: a black half-arc from 45° runs
    // down the lower right side over the white outline.
    p.drawArc(r, 45 * 16, -180 * 16);
    // The highlight inset is size/3.8 rounded: size 15 gives 4 and a 7×7 rectangle, drawn as a 70°
    // arc from 100°. It is white when lit and light grey when dark.
    const qreal inset = std::round(s / 3.8);
    p.setPen(QPen(on_ ? Qt::white : QColor(0xC0, 0xC0, 0xC0), pen));
    p.drawArc(QRectF(inset, inset, s - 2 * inset, s - 2 * inset), 100 * 16, 70 * 16);
    return;
  }
  // Rectangular shapes use pen size/20 with antialiasing off for crisp pixel lines. The rectangle
  // shrinks by one so the outline stays inside the widget.
  const int pen = std::max(1, s / 20);
  const QRect r = rect().adjusted(0, 0, -1, -1);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, pen));
  p.setBrush(lamp);
  p.drawRect(r);
  const QRect inner = r.adjusted(pen, pen, -pen, -pen);
  // A bevel inside the outline: white on the top and left, black on the bottom and right.
  p.setPen(QPen(Qt::white, pen));
  p.drawLine(inner.topLeft(), inner.topRight());
  p.drawLine(inner.topLeft(), inner.bottomLeft());
  p.setPen(QPen(Qt::black, pen));
  p.drawLine(inner.bottomLeft(), inner.bottomRight());
  p.drawLine(inner.topRight(), inner.bottomRight());
}
