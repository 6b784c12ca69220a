// Switch pictures in eleven types and five colours, drawn once per id and kept.
#include "frontpanel/fp_pictures.h"

#include "controls/gifpicture.h"
#include "core/sprachen.h"
#include "platform/stream.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace {

// Type and colour counts that SwitchPicture checks each id against.
constexpr int TypeCount = 11;
constexpr int ColourCount = 5;

// The index must be 0..4, which SwitchPicture's range check ensures. The drawers compare against
// the first, near-black colour to choose a light tip, pointer or ink.
QColor Accent(int farbe) {
  static const QColor colours[ColourCount] = {QColor(40, 40, 40), QColor(0, 160, 0), QColor(230, 200, 0),
                                              QColor(210, 0, 0), QColor(0, 70, 210)};
  return colours[farbe];
}

// Types 0 and 2 are 24 by 40, types 3 and 9 are 40 square, types 4 to 8 are 32 by 48, and the rest
// are 32 square.
QSize PictureSize(int typ) {
  switch (typ) {
  case 0:
  case 2:
    return {24, 40};
  case 3:
  case 9:
    return {40, 40};
  case 4:
  case 5:
  case 6:
  case 7:
  case 8:
    return {32, 48};
  default:
    return {32, 32};
  }
}

// Light at top left fading to dark at bottom right, with 3-pixel rounded corners.
void Bezel(QPainter& p, const QRectF& r) {
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, QColor(235, 235, 235));
  g.setColorAt(1, QColor(110, 110, 110));
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(g);
  p.drawRoundedRect(r, 3, 3);
}

// A toggle lever on a round nut: up when on.
void FlipSwitch(QPainter& p, QSize s, const QColor& accent, bool on, bool plate) {
  const qreal cx = s.width() / 2.0, cy = s.height() / 2.0;
  if (plate) Bezel(p, QRectF(1, 1, s.width() - 2, s.height() - 2));
  QRadialGradient nut(cx - 2, cy - 2, s.width() / 3.0);
  nut.setColorAt(0, Qt::white);
  nut.setColorAt(1, QColor(120, 120, 120));
  p.setPen(QPen(QColor(50, 50, 50), 1));
  p.setBrush(nut);
  // The nut radius is the width over 3.2, so a 24-pixel picture gets 7.5.
  const qreal r = s.width() / 3.2;
  p.drawEllipse(QPointF(cx, cy), r, r);
  // The tip sits 4 pixels from the top when on and 4 from the bottom when off, and the lever runs
  // to it from the nut's centre.
  const qreal tipY = on ? 4 : s.height() - 4;
  p.setPen(QPen(QColor(90, 90, 90), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(cx, cy), QPointF(cx, tipY));
  p.setPen(QPen(Qt::black, 1));
  // A near-black accent gets a light tip so it stays visible on the grey lever.
  p.setBrush(accent == QColor(40, 40, 40) ? QColor(230, 230, 230) : accent);
  p.drawEllipse(QPointF(cx, tipY), 3.5, 3.5);
}

// A round cap in a square bezel; pressed in when on.
void ButtonSwitch(QPainter& p, QSize s, const QColor& accent, bool on, bool lit) {
  Bezel(p, QRectF(1, 1, s.width() - 2, s.height() - 2));
  // A larger inset shrinks the cap when on: at 32 by 32 the cap is 22 pixels wide off and 18 on.
  const qreal inset = on ? 7 : 5;
  const QRectF cap(inset, inset, s.width() - 2 * inset, s.height() - 2 * inset);
  QRadialGradient g(cap.center() - QPointF(3, 3), cap.width() / 1.5);
  // Only the lit variant brightens the cap, and only while on.
  const QColor base = lit && on ? accent.lighter(150) : accent;
  g.setColorAt(0, base.lighter(on ? 120 : 170));
  g.setColorAt(1, base.darker(on ? 160 : 120));
  p.setPen(QPen(QColor(30, 30, 30), 1));
  p.setBrush(g);
  p.drawEllipse(cap);
}

// A rocker: the pressed half darker; with a lamp the upper half glows when on.
void Rocker(QPainter& p, QSize s, const QColor& accent, bool on, bool lamp, bool marks) {
  Bezel(p, QRectF(0.5, 0.5, s.width() - 1, s.height() - 1));
  const QRectF body(4, 4, s.width() - 8, s.height() - 8);
  const QRectF upper(body.x(), body.y(), body.width(), body.height() / 2);
  const QRectF lower(body.x(), body.center().y(), body.width(), body.height() / 2);
  // With a lamp the whole face is lighter when on and darker when off, before the halves get their
  // shading.
  const QColor face = lamp ? (on ? accent.lighter(160) : accent.darker(180)) : accent;
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(on ? face.darker(130) : face.lighter(120));
  p.drawRect(upper);
  p.setBrush(on ? face.lighter(120) : face.darker(130));
  p.drawRect(lower);
  if (!marks) return;
  // The marks are white on the near-black accent, else black: a bar in the upper half and a circle
  // in the lower.
  const QColor ink = accent == QColor(40, 40, 40) ? Qt::white : Qt::black;
  p.setPen(QPen(ink, 2));
  p.drawLine(QPointF(body.center().x(), upper.y() + 4), QPointF(body.center().x(), upper.bottom() - 4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(body.center().x(), lower.center().y()), 4, 4);
}

// A knob with a pointer: left when off, right when on.
void Rotary(QPainter& p, QSize s, const QColor& accent, bool on, bool skirt) {
  const QPointF c(s.width() / 2.0, s.height() / 2.0);
  if (skirt) {
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(c, s.width() / 2.0 - 1, s.height() / 2.0 - 1);
  }
  QRadialGradient g(c - QPointF(4, 4), s.width() / 2.0);
  g.setColorAt(0, accent.lighter(170));
  g.setColorAt(1, accent.darker(150));
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(g);
  // The knob radius on a 40-pixel picture is 14 with a skirt and 18 without.
  const qreal r = s.width() / 2.0 - (skirt ? 6 : 2);
  p.drawEllipse(c, r, r);
  QTransform turn;
  turn.translate(c.x(), c.y());
  turn.rotate(on ? 45 : -45);
  p.setPen(QPen(accent == QColor(40, 40, 40) ? Qt::white : Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
  // The pointer runs from 2 pixels off the centre to 3 pixels inside the rim, turned 45 degrees
  // from straight up.
  p.drawLine(turn.map(QPointF(0, -2)), turn.map(QPointF(0, -r + 3)));
}

QImage Draw(int farbe, int typ, bool on) {
  QImage image(PictureSize(typ), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor accent = Accent(farbe);
  // Types 2 and 6 use the same drawing and differ only in size. Every type outside 0..9 falls to
  // the lit push button, and only type 10 reaches it.
  switch (typ) {
  case 0:
    FlipSwitch(p, image.size(), accent, on, false);
    break;
  case 1:
    ButtonSwitch(p, image.size(), accent, on, false);
    break;
  case 2:
    Rocker(p, image.size(), accent, on, false, false);
    break;
  case 3:
    Rotary(p, image.size(), accent, on, false);
    break;
  case 4:
    FlipSwitch(p, image.size(), accent, on, true);
    break;
  case 5:
    Rocker(p, image.size(), accent, on, false, true);
    break;
  case 6:
    Rocker(p, image.size(), accent, on, false, false);
    break;
  case 7:
    Rocker(p, image.size(), accent, on, true, false);
    break;
  case 8:
    Rocker(p, image.size(), accent, on, true, true);
    break;
  case 9:
    Rotary(p, image.size(), accent, on, true);
    break;
  default:
    ButtonSwitch(p, image.size(), accent, on, true);
    break;
  }
  return image;
}

} // namespace

QImage SwitchPicture(int id) {
  // Each colour owns a block of 100 ids, with two ids per type: even for off, odd for on. Index
  // 205 gives colour 2, type 2, on. Index 22 gives type 11 and is rejected with an empty image.
  const int index = id - SwitchPictureId(0, 0);
  const int farbe = index / 100, typ = index % 100 / 2;
  // A negative index is rejected as well.
  if (index < 0 || farbe >= ColourCount || typ >= TypeCount) return {};
  // Each id is drawn once and kept for the rest of the run; later calls return the kept image.
  static QHash<int, QImage> cache;
  auto it = cache.find(id);
  if (it == cache.end()) it = cache.insert(id, Draw(farbe, typ, index % 2 == 1));
  return *it;
}

QImage RotateBitmap90(const QImage& image) { return image.transformed(QTransform().rotate(90)); }
QImage RotateBitmap180(const QImage& image) { return image.transformed(QTransform().rotate(180)); }
// 270 degrees is done as 90 followed by 180.
QImage RotateBitmap270(const QImage& image) { return RotateBitmap180(RotateBitmap90(image)); }

// Without alpha (see-through parts on white), so that every reader of the
// format shows it alike.
QByteArray BitmapFileData(const QImage& image) {
  QImage opaque(image.size(), QImage::Format_RGB32);
  opaque.fill(Qt::white);
  QPainter(&opaque).drawImage(0, 0, image);
  // The BMP is written into a byte array in memory, so no file is touched.
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  opaque.save(&buffer, "BMP");
  return data;
}

namespace {

// One rule for every format, in the program's own words.
QString TooLarge(QSize size, int bits) {
  // The pixel count is checked first, in 64 bits so large sides cannot overflow. Only a picture
  // within that count gets the byte message, with the limit shifted by 20 to whole megabytes.
  if (int64_t(size.width()) * size.height() > MaxPicturePixels)
    return Tr("Das Bild ist zu groß: %1 x %2 Pixel sind mehr als die %3 Pixel (%4 x %4), die auf einmal "
              "gezeigt werden.",
              "The picture is too large: %1 x %2 pixels are more than the %3 pixels (%4 x %4) shown at once.")
        .arg(size.width())
        .arg(size.height())
        .arg(MaxPicturePixels)
        .arg(MaxPictureSide);
  return Tr("Das Bild ist zu groß: %1 x %2 Pixel zu %3 Bit brauchen mehr als die %4 MB, die auf einmal "
            "gezeigt werden (%5 x %5 Pixel zu 32 Bit).",
            "The picture is too large: %1 x %2 pixels of %3 bits take more than the %4 MB shown at once "
            "(%5 x %5 pixels of 32 bits).")
      .arg(size.width())
      .arg(size.height())
      .arg(bits)
      .arg(MaxPictureBytes >> 20)
      .arg(MaxPictureSide);
}

} // namespace

QImage ReadPictureFile(const QString& path, QString* fault) {
  // An empty path gives a null image and leaves fault untouched.
  if (path.isEmpty()) return {};
  try {
    return LoadPicture(path);
  } catch (const EStreamError& e) {
    // fault may be null and is written only on failure. Exceptions of other types pass on to the
    // caller.
    if (fault) *fault = QString::fromStdString(e.what());
  } catch (const EInvalidGraphic& e) {
    // A size-limit failure carries its size and gets the program's own text from TooLarge; other
    // invalid graphics keep their own message.
    if (fault)
      *fault = e.TooLargeSize().isEmpty() ? e.Message() : TooLarge(e.TooLargeSize(), e.TooLargeBits());
  }
  // Every caught failure returns a null image.
  return {};
}
