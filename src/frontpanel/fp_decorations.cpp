// Decorations: painting, records and the lookup of the picture file.
#include "frontpanel/fp_decorations.h"

#include "core/globals.h"
#include "core/sprachen.h"
#include "core/storedname.h"
#include "frontpanel/fp_decoration_dialogs.h"
#include "frontpanel/fp_pictures.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

// The same limit bounds the name written to the record, the name read back from it, and the path a
// user may pick in EditProperties, so every stored name can be read again.
constexpr int MaxNameLength = 255; // the picture's name in the record

// A line as the window system draws it: the end point itself stays unpainted.
void GdiLine(QPainter& p, int x1, int y1, int x2, int y2) {
  // dx and dy step one pixel back toward the start on each axis. For example, (0,5) to (10,5)
  // gives dx = -1 and dy = 0, so pixels 0 to 9 are painted.
  const int dx = x2 > x1 ? -1 : x2 < x1 ? 1 : 0;
  const int dy = y2 > y1 ? -1 : y2 < y1 ? 1 : 0;
  // A one-pixel line such as (3,3) to (4,3) shortens to its own start, so that single point is
  // painted directly.
  if (x1 == x2 + dx && y1 == y2 + dy) {
    p.drawPoint(x1, y1);
    return;
  }
  p.drawLine(x1, y1, x2 + dx, y2 + dy);
}

// Width, then height, each as a raw 16-bit value. ReadClientSize reads them back in the same
// order.
void WriteClientSize(TWriter& writer, const QWidget& widget) {
  writer.WriteRawInt16(int16_t(widget.width()));
  writer.WriteRawInt16(int16_t(widget.height()));
}

void ReadClientSize(TReader& reader, QWidget& widget) {
  const int w = reader.ReadRawInt16();
  const int h = reader.ReadRawInt16();
  // A negative stored size becomes zero rather than being passed on to resize.
  widget.resize(std::max(0, w), std::max(0, h));
}

} // namespace

// --- TSkale ------------------------------------------------------------------

TSkale::TSkale(QWidget* parent) : TFP_Element(parent) { resize(200, 30); }

void TSkale::SetSKTeile(int value) {
  // The lower bound of 1 matters because paintEvent divides by the number of parts and IsLongTick
  // takes a remainder by the step.
  teile_ = std::clamp(value, 1, 100);
  update();
}

void TSkale::SetSKGrossSchritt(int value) {
  grossSchritt_ = std::clamp(value, 1, 100);
  update();
}

void TSkale::SetSKGrossStart(int value) {
  grossStart_ = std::clamp(value, 1, 100);
  update();
}

void TSkale::SetSKOrientierung(int value) {
  // This value is not range-checked. A value outside 0..3 paints only the long ticks, spread along
  // the width.
  orientierung_ = value;
  update();
}

// Divisions before the start are never long. With start 1 and step 5, divisions 1, 6, 11, 16 and
// 21 are long.
bool TSkale::IsLongTick(int i) const { return i >= grossStart_ && (i - grossStart_) % grossSchritt_ == 0; }

void TSkale::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  writer.WriteRawInt16(int16_t(teile_));
  writer.WriteRawInt16(int16_t(grossStart_));
  writer.WriteRawInt16(int16_t(grossSchritt_));
  writer.WriteRawInt8(int8_t(orientierung_));
  WriteClientSize(writer, *this);
}

void TSkale::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  // Each value read goes through its setter, so out-of-range stored values are clamped exactly as
  // user input would be.
  SetSKTeile(reader.ReadRawInt16());
  SetSKGrossStart(reader.ReadRawInt16());
  SetSKGrossSchritt(reader.ReadRawInt16());
  // The byte is read as unsigned, so a stored orientation lies in 0..255.
  SetSKOrientierung(uint8_t(reader.ReadRawInt8()));
  ReadClientSize(reader, *this);
}

void TSkale::EditProperties() {
  TSkaleDlg dialog(UserEdit(), this);
  dialog.CopyIn(*this);
  // The dialog works on its own copy of the values. Only OK writes them back; Cancel leaves the
  // element untouched.
  if (ShowModal(dialog) == mrOk) dialog.CopyOut(*this);
}

void TSkale::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintBackground(p);
  p.setPen(QPen(InkOn(clBlack, FrontPanelColor()), 0));
  const int w = width(), h = height();
  const bool vertical = orientierung_ == 0 || orientierung_ == 1;
  // n divisions need n + 1 ticks, so the loop runs one step past the part count.
  for (int i = 1; i <= teile_ + 1; ++i) {
    // Ticks spread over length - 1, so the first lands on pixel 0 and the last on the final pixel.
    // With 20 parts and a height of 101, they fall at 0, 5, ..., 100.
    const int p0 = (i - 1) * ((vertical ? h : w) - 1) / teile_;
    if (IsLongTick(i)) {
      if (vertical)
        GdiLine(p, 0, p0, w, p0);
      else
        GdiLine(p, p0, 0, p0, h);
    }
    switch (orientierung_) {
    case 0:
      // A short tick spans half the length across from its edge. With an odd width, w - w/2 gives
      // the right-hand kind the larger half.
      GdiLine(p, 0, p0, w / 2, p0);
      break;
    case 1:
      GdiLine(p, w, p0, w - w / 2, p0);
      break;
    case 2:
      GdiLine(p, p0, h, p0, h - h / 2);
      break;
    case 3:
      GdiLine(p, p0, 0, p0, h / 2);
      break;
    default:
      break;
    }
  }
}

// --- TBeschriftung -----------------------------------------------------------

TBeschriftung::TBeschriftung(QWidget* parent) : TFP_Element(parent) {
  Font.Name = QStringLiteral("Arial");
  Font.Height = -12; // 9 points
  Font.Style = 0;
  Font.Color = clBlack;
}

QFont TBeschriftung::ToQtFont(const TFont& font) {
  QFont q(font.Name);
  q.setBold(font.Style & fsBold);
  q.setItalic(font.Style & fsItalic);
  q.setUnderline(font.Style & fsUnderline);
  q.setStrikeOut(font.Style & fsStrikeOut);
  // Held to what a label can sensibly show; a stored 0 means the default size.
  const int height = font.Height == 0 ? 12 : std::min(std::abs(font.Height), 500);
  q.setPixelSize(height);
  if (font.Height > 0) {
    // A positive height is the whole character cell.
    const int cell = QFontMetrics(q).height();
    // The requested height is scaled by height over the measured cell so the cell comes out near
    // the stored height. For example, a height of 20 with a measured cell of 23 gives 20*20/23 =
    // 17 pixels.
    if (cell > 0) q.setPixelSize(std::max(1, height * height / cell));
  }
  return q;
}

void TBeschriftung::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  // Record order: font name (at most 31), height, style byte, colour, alignment, text (at most
  // 60), then the size.
  writer.WriteShortString(Font.Name, 31);
  writer.WriteRawInt16(int16_t(Font.Height));
  writer.WriteRawInt8(int8_t(Font.Style));
  writer.WriteRawInt32(Font.Color);
  writer.WriteRawInt32(Alignment);
  writer.WriteShortString(Text, 60);
  WriteClientSize(writer, *this);
}

void TBeschriftung::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  Font.Name = reader.ReadShortString(31);
  Font.Height = reader.ReadRawInt16();
  // Only the four known style bits are kept from the stored byte.
  Font.Style = uint8_t(reader.ReadRawInt8()) & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
  Font.Color = reader.ReadRawInt32();
  // The alignment is always read so the stream stays in step. It is applied only from version 3 on
  // and when it is 0..2; otherwise the current alignment stays.
  const int32_t alignment = reader.ReadRawInt32();
  if (fileVersion >= 3 && alignment >= 0 && alignment <= 2) Alignment = alignment;
  Text = reader.ReadShortString(60);
  ReadClientSize(reader, *this);
  update();
}

void TBeschriftung::EditProperties() {
  TLabelDialog dialog(UserEdit(), this);
  dialog.CopyIn(*this);
  if (ShowModal(dialog) == mrOk) dialog.CopyOut(*this);
}

void TBeschriftung::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintBackground(p);
  if (Text.isEmpty()) return;
  const QFont font = ToQtFont(Font);
  const QFontMetrics metrics(font);
  const int tw = metrics.horizontalAdvance(Text);
  const int th = metrics.height();
  // The text box is sized exactly to the text. For example, a width of 185 and a text advance of
  // 60 centred gives x = 62. A text wider or taller than the element starts at a negative offset.
  const int x = Alignment == 1 ? width() - tw : Alignment == 2 ? (width() - tw) / 2 : 0;
  const int y = (height() - th) / 2;
  p.setFont(font);
  p.setPen(InkOn(Font.Color, FrontPanelColor()));
  // Because the rectangle matches the measured text, the flags only pin it to the top left and
  // keep it on one line.
  p.drawText(QRect(x, y, tw, th), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text);
}

// --- TRahmen -----------------------------------------------------------------

TRahmen::TRahmen(QWidget* parent) : TFP_Element(parent) {}

void TRahmen::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  // Unlike the other decorations, this record stores the size before its own fields.
  // LoadFromStream mirrors that order.
  WriteClientSize(writer, *this);
  writer.WriteRawInt8(int8_t(BevelShape));
  writer.WriteRawInt8(int8_t(BevelStyle));
}

void TRahmen::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  ReadClientSize(reader, *this);
  // Shape and style are not range-checked. An unknown shape, like bsSpacer, paints nothing.
  BevelShape = uint8_t(reader.ReadRawInt8());
  BevelStyle = uint8_t(reader.ReadRawInt8());
  update();
}

void TRahmen::EditProperties() {
  TRahmenDlg dialog(UserEdit(), this);
  dialog.CopyIn(*this);
  if (ShowModal(dialog) == mrOk) dialog.CopyOut(*this);
}

void TRahmen::PaintBevel(QPainter& p, const QRect& r, int shape, int style) {
  const QColor shadow = ToQColor(clBtnShadow), light = ToQColor(clBtnHighlight);
  // Raised puts the highlight on the top and left and the shadow on the bottom and right; lowered
  // swaps them.
  QColor c1 = style == bsRaised ? light : shadow;
  QColor c2 = style == bsRaised ? shadow : light;
  const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
  // Top and left edges in the first colour, bottom and right in the second.
  auto bevelRect = [&](int left, int top, int right, int bottom) {
    p.setPen(QPen(c1, 0));
    // Each edge leaves its end pixel unpainted and the next edge starts there, so every corner is
    // painted once. The top-left and bottom-left corners take the first colour; the other two take
    // the second.
    GdiLine(p, left, bottom, left, top);
    GdiLine(p, left, top, right, top);
    p.setPen(QPen(c2, 0));
    GdiLine(p, right, top, right, bottom);
    GdiLine(p, right, bottom, left, bottom);
  };
  auto line = [&](const QColor& c, int x1, int y1, int x2, int y2) {
    p.setPen(QPen(c, 0));
    GdiLine(p, x + x1, y + y1, x + x2, y + y2);
  };
  switch (shape) {
  case bsBox:
    bevelRect(x, y, x + w - 1, y + h - 1);
    break;
  case bsFrame: {
    // Two single-colour rectangles, one pixel apart. The lower-right one is drawn first in the
    // second colour, then the upper-left one in the first colour overwrites it where they meet.
    // This gives an etched double line.
    const QColor first = c1;
    c1 = c2;
    bevelRect(x + 1, y + 1, x + w - 1, y + h - 1);
    c1 = first;
    c2 = first;
    bevelRect(x, y, x + w - 2, y + h - 2);
    break;
  }
  case bsTopLine:
    // Each line kind is two adjacent one-pixel lines along one edge, ending at w or h so the full
    // length is painted.
    line(c1, 0, 0, w, 0);
    line(c2, 0, 1, w, 1);
    break;
  case bsBottomLine:
    line(c1, 0, h - 2, w, h - 2);
    line(c2, 0, h - 1, w, h - 1);
    break;
  case bsLeftLine:
    line(c1, 0, 0, 0, h);
    line(c2, 1, 0, 1, h);
    break;
  case bsRightLine:
    line(c1, w - 2, 0, w - 2, h);
    line(c2, w - 1, 0, w - 1, h);
    break;
  default:
    break;
  }
}

void TRahmen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintBackground(p);
  PaintBevel(p, rect(), BevelShape, BevelStyle);
}

// --- TLogo -------------------------------------------------------------------

TLogo::TLogo(QWidget* parent) : TFP_Element(parent) { resize(40, 40); }

QString TLogo::FindPicture(const QString& storedName) {
  QString name = storedName;
  // Backslashes are turned into slashes so paths stored with either separator yield their last
  // component.
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  // A stored name ending in a separator, or an empty one, has no file name to search for.
  if (name.isEmpty()) return {};
  for (const QString& folder : {ProgramDir, ProjectDir}) {
    // An unset folder is skipped rather than searched.
    if (folder.isEmpty()) continue;
    const QString found = FindFile(name, {folder});
    if (!found.isEmpty()) return found;
  }
  return FindFile(storedName);
}

QStringList TLogo::ReferencedFiles() const {
  if (fileName_.isEmpty()) return {};
  const QString found = FindPicture(fileName_);
  // When no file is found, the stored name is reported, passed through ToLinuxPath.
  return {found.isEmpty() ? ToLinuxPath(fileName_) : found};
}

bool TLogo::LoadPicture(const QString& path, const QString& storedName, QString* fault) {
  const QImage image = ReadPictureFile(path, fault);
  // On failure, the picture, name and size stay as they were.
  if (image.isNull()) return false;
  picture_ = image;
  fileName_ = storedName;
  // The element takes the picture's own size, since it cannot be scaled.
  resize(picture_.size());
  update();
  return true;
}

void TLogo::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  writer.WriteShortString(fileName_, MaxNameLength);
  WriteClientSize(writer, *this);
}

void TLogo::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  fileName_ = reader.ReadShortString(MaxNameLength);
  // The size is read here rather than by ReadClientSize because a zero width or height skips the
  // picture search altogether.
  const int w = reader.ReadRawInt16();
  const int h = reader.ReadRawInt16();
  // The picture is cleared first, so a missing or unreadable file leaves the placeholder. Loading
  // here passes no fault text, so such a failure is silent.
  picture_ = QImage();
  if (w != 0 && h != 0) {
    const QString path = FindPicture(fileName_);
    if (!path.isEmpty()) LoadPicture(path, fileName_);
  }
  // Resizing after LoadPicture lets the stored size override the picture's own size.
  resize(std::max(0, w), std::max(0, h));
  update();
}

void TLogo::EditProperties() {
  // Outside the user edit mode, a picture element offers no dialog.
  if (!UserEdit()) return;
  TFileDialogRequest request;
  request.FileName = QStringLiteral("*.BMP");
  request.Filter = QStringLiteral("*.BMP (*.bmp *.BMP)");
  const QString path = OpenFileDialog(request);
  // The full chosen path becomes the stored name. It must pass the same length limit as the
  // record.
  if (path.isEmpty() || !StorableFileName(path, MaxNameLength, Tr("Neue Bitmap", "Add bitmap"))) return;
  QString fault;
  if (!LoadPicture(path, path, &fault))
    MessageDlg(Tr("Das Bild kann nicht geladen werden:\r", "The picture can't be loaded:\r") + path + u'\r' +
                   fault,
               Tr("Neue Bitmap", "Add bitmap"), TMsgIcon::Error);
}

void TLogo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintBackground(p);
  if (!picture_.isNull()) {
    p.drawImage(0, 0, picture_);
    return;
  }
  // The placeholder is a fixed 40 by 40 white box with both diagonals, the constructor's default
  // size.
  p.fillRect(0, 0, 40, 40, Qt::white);
  p.setPen(QPen(Qt::black, 0));
  p.drawRect(0, 0, 39, 39);
  p.drawLine(0, 0, 39, 39);
  p.drawLine(0, 39, 39, 0);
}

// --- TFlaeche ----------------------------------------------------------------

TFlaeche::TFlaeche(QWidget* parent) : TFP_Element(parent) {}

void TFlaeche::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  // Record order: kind, fill colour, pen colour, pen width, then the size. None of these is
  // range-checked on loading.
  writer.WriteRawInt8(int8_t(ShapeKind));
  writer.WriteRawInt32(BrushColor);
  writer.WriteRawInt32(PenColor);
  writer.WriteRawInt16(int16_t(PenWidth));
  WriteClientSize(writer, *this);
}

void TFlaeche::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  ShapeKind = uint8_t(reader.ReadRawInt8());
  BrushColor = reader.ReadRawInt32();
  PenColor = reader.ReadRawInt32();
  PenWidth = reader.ReadRawInt16();
  ReadClientSize(reader, *this);
  update();
}

void TFlaeche::EditProperties() {
  TFlaecheDlg dialog(UserEdit(), this);
  dialog.CopyIn(*this);
  if (ShowModal(dialog) == mrOk) dialog.CopyOut(*this);
}

void TFlaeche::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintBackground(p);
  // A stored width beyond the dialog's range is drawn as its largest.
  const int pen = std::clamp(PenWidth, 0, 20);
  // The shape is inset by half the pen width so the stroke stays around the element's edges.
  int x = pen / 2, y = x;
  int w = width() - pen + 1, h = height() - pen + 1;
  if (pen == 0) {
    // A zero pen is still drawn one pixel wide. This decrement gives it the same rectangle as a
    // pen of 1: a width of 100 gives w = 100 and an outline on columns 0 and 99.
    --w;
    --h;
  }
  const int s = std::min(w, h);
  if (ShapeKind == stSquare || ShapeKind == stRoundSquare || ShapeKind == stCircle) {
    // Square and circle kinds centre a square whose side is the smaller of the two extents.
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = s;
    h = s;
  }
  // An element too small for its pen draws no shape.
  if (w <= 0 || h <= 0) return;
  p.setPen(QPen(ToQColor(PenColor), std::max(pen, 1), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(ToQColor(BrushColor));
  const QRect r(x, y, w - 1, h - 1);
  switch (ShapeKind) {
  case stRectangle:
  case stSquare:
    p.drawRect(r);
    break;
  case stRoundRect:
  case stRoundSquare:
    // Antialiasing is turned on only for curved outlines, so plain rectangles stay sharp.
    p.setRenderHint(QPainter::Antialiasing);
    // The corner radius is an eighth of the smaller extent, taken before any squaring. A rounded
    // rectangle uses it too.
    p.drawRoundedRect(r, s / 8.0, s / 8.0);
    break;
  case stEllipse:
  case stCircle:
    p.setRenderHint(QPainter::Antialiasing);
    p.drawEllipse(r);
    break;
  default:
    break;
  }
}
