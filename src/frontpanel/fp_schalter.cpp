// Switch element: pictures, record, operation and settings keys.
#include "frontpanel/fp_schalter.h"

#include "controls/gradbtn.h"
#include "controls/iagaloled.h"
#include "core/sprachen.h"
#include "frontpanel/fp_numdisplay.h"
#include "frontpanel/fp_pictures.h"
#include "frontpanel/fp_schalter_dialog.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

// A BMP file header is 14 bytes long. It holds the "BM" signature and the size of the whole file.
constexpr int BitmapFileHeaderSize = 14;

// Only these keys operate the switch. Every other key goes to the element's own key handling.
bool OperatingKey(int key) {
  return key == Qt::Key_Space || key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_End ||
         key == Qt::Key_Home;
}

// A bitmap as the platform streams it: a whole ".BMP" file, its size in its header.
QByteArray ReadBitmap(TReader& reader) {
  // The start of the bitmap is kept so that an error points there.
  const int64_t at = reader.Stream().Position();
  QByteArray data(BitmapFileHeaderSize, Qt::Uninitialized);
  reader.Read(data.data(), BitmapFileHeaderSize);
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
  // Header bytes 2 to 5 hold the file size, little-endian. For example, the bytes 3E 02 00 00 give
  // 0x23E = 574.
  const uint32_t size = bytes[2] | bytes[3] << 8 | bytes[4] << 16 | uint32_t(bytes[5]) << 24;
  // This rejects a missing signature, a size smaller than the header itself, and a size whose
  // remainder exceeds the bytes left in the stream. In each case no buffer of the claimed size is
  // allocated.
  if (bytes[0] != 'B' || bytes[1] != 'M' || size < BitmapFileHeaderSize ||
      size - BitmapFileHeaderSize > uint64_t(reader.Stream().Remaining()))
    throw EStreamError(QStringLiteral("Invalid switch bitmap"), at);
  // The buffer grows to the whole file. The 14 header bytes already read stay at its start, and
  // the rest is read behind them.
  data.resize(qsizetype(size));
  reader.Read(data.data() + BitmapFileHeaderSize, size - BitmapFileHeaderSize);
  return data;
}

// A user bitmap shows transparent where it has the colour of its top-left pixel.
QImage Keyed(const QImage& image, bool transparent) {
  // A null image is returned as it is, so pixel(0, 0) is never read on an empty image.
  if (!transparent || image.isNull()) return image;
  QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
  // After the conversion to ARGB32, every pixel equal to the corner colour, alpha included,
  // becomes fully transparent.
  const QRgb key = keyed.pixel(0, 0);
  for (int y = 0; y < keyed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      if (line[x] == key) line[x] = 0;
  }
  return keyed;
}

} // namespace

TSchalter::TSchalter(QWidget* parent) : TFP_Element(parent) {
  // The button and the lamp let mouse events pass through, so clicks reach this element's own
  // handlers. Both start hidden; ShowParts shows the one the representation needs.
  button_ = new TGradBtn(this);
  button_->SetBeginColor(RGB(0xC0, 0xC0, 0xC0));
  button_->SetEndColor(RGB(0x80, 0x80, 0x80));
  button_->SetGradientStyle(gsHorizontal);
  button_->SetSwapColors(true);
  button_->setAttribute(Qt::WA_TransparentForMouseEvents);
  button_->hide();
  lamp_ = new TIAgaloLED(this);
  lamp_->setAttribute(Qt::WA_TransparentForMouseEvents);
  lamp_->hide();
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  Hint = Tr("Schalter", "Switch");
  // The pictures of the defaults, colour 0 and type 4, are loaded at once.
  LoadPictures();
}

void TSchalter::SetEingeschaltet(bool on) {
  // Returning on an unchanged state means OnChange fires only on real changes. Repeated wheel
  // steps or key presses that set the same state are therefore silent.
  if (on == on_) return;
  on_ = on;
  button_->SetReleased(!on);
  lamp_->SetLedOn(on);
  update();
  if (OnChange) OnChange();
}

void TSchalter::SetFarbe(int farbe) {
  // The range 0..4 matches the five entries of the dialog's colour list. A stored or passed value
  // outside it takes the nearest end.
  farbe_ = std::clamp(farbe, 0, 4);
  LoadPictures();
}

void TSchalter::SetTyp(int typ) {
  typ_ = std::clamp(typ, 0, 10);
  LoadPictures();
}

void TSchalter::SetTurn(int turn) {
  // Only the two low bits are kept, giving quarter turns 0..3. For example, 5 gives 1.
  turn_ = turn & 3;
  LoadPictures();
}

void TSchalter::SetTaster(bool taster) {
  taster_ = taster;
  if (taster) Hint = Tr("Taster", "Push button");
  // Either way the type becomes 1, which reloads the pictures.
  SetTyp(1);
}

void TSchalter::SetRepresentation(int representation) {
  representation_ = std::clamp(representation, 0, 3);
  if (representation_ == 2) {
    // Without pictures of its own the switch starts from the ones it shows.
    if (onBitmap_.isEmpty() || offBitmap_.isEmpty()) {
      onBitmap_ = BitmapFileData(onPicture_);
      offBitmap_ = BitmapFileData(offPicture_);
    }
    ApplyUserBitmaps();
  } else
    LoadPictures();
  ShowParts();
}

TFont TSchalter::ButtonFont() const {
  TFont font;
  font.Name = fontName_;
  font.Height = fontHeight_;
  font.Style = fontStyle_;
  font.Color = fontColor_;
  return font;
}

void TSchalter::SetButtonFont(const TFont& font) {
  // The name is cut to 31 characters and the height to -1000..1000, so both fit the short string
  // and the 16-bit field that SaveToStream writes.
  fontName_ = font.Name.left(31);
  fontHeight_ = int16_t(std::clamp(font.Height, -1000, 1000));
  fontStyle_ = font.Style;
  fontColor_ = font.Color;
  ApplyButtonFont();
}

void TSchalter::SetUserBitmaps(const QByteArray& on, const QByteArray& off) {
  onBitmap_ = on;
  offBitmap_ = off;
  if (representation_ == 2) ApplyUserBitmaps();
}

void TSchalter::ApplyUserBitmaps() {
  // The base class flag is used here, not this class's override, which would also count built-in
  // type 4 as transparent.
  onPicture_ = Keyed(QImage::fromData(onBitmap_, "BMP"), TFP_Element::GetBisteTransparent());
  offPicture_ = Keyed(QImage::fromData(offBitmap_, "BMP"), TFP_Element::GetBisteTransparent());
  update();
}

// The off picture has the type's id and the on picture the next id. LoadPictures uses the same
// pairing.
int TSchalter::PictureId() const { return SwitchPictureId(farbe_, typ_) + (on_ ? 1 : 0); }

void TSchalter::LoadPictures() {
  UpdateOpacity(); // the look of type 4 shows what lies under it
  // In representation 2 the pictures come from the user bitmaps, so built-in pictures must not
  // overwrite them.
  if (representation_ == 2) return;
  offPicture_ = SwitchPicture(SwitchPictureId(farbe_, typ_));
  onPicture_ = SwitchPicture(SwitchPictureId(farbe_, typ_) + 1);
  using TTurn = QImage (*)(const QImage&);
  // The array is indexed by turn_: 0 leaves the picture as it is, 1 rotates by 270, 2 by 180 and 3
  // by 90.
  const TTurn turns[4] = {nullptr, RotateBitmap270, RotateBitmap180, RotateBitmap90};
  if (turns[turn_]) {
    offPicture_ = turns[turn_](offPicture_);
    onPicture_ = turns[turn_](onPicture_);
  }
  // Only a fixed-size built-in picture sets the element's size. Scalable types and the other
  // representations keep the size already given.
  if (representation_ == 0 && !GetBisteHSkalierbar()) resize(offPicture_.size());
  update();
}

void TSchalter::ShowParts() {
  UpdateOpacity();
  // At most one child is visible: the button for 1 or the lamp for 3. Representations 0 and 2 are
  // drawn by paintEvent.
  button_->setVisible(representation_ == 1);
  lamp_->setVisible(representation_ == 3);
  button_->setGeometry(rect());
  lamp_->setGeometry(rect());
  update();
}

void TSchalter::ApplyButtonFont() {
  button_->setFont(ElementFont(ButtonFont()));
  button_->SetFontColor(fontColor_);
}

void TSchalter::resizeEvent(QResizeEvent*) {
  button_->setGeometry(rect());
  lamp_->setGeometry(rect());
}

// Built-in types 5 to 8 stretch with the element. The other built-in types keep their picture's
// size, while every other representation is scalable.
bool TSchalter::GetBisteHSkalierbar() const { return representation_ != 0 || (typ_ >= 5 && typ_ <= 8); }
bool TSchalter::GetBisteVSkalierbar() const { return GetBisteHSkalierbar(); }

bool TSchalter::GetBisteTransparent() const {
  // In representation 0, type 4 counts as transparent whatever the base flag says.
  return (representation_ == 0 && typ_ == 4) || TFP_Element::GetBisteTransparent();
}

void TSchalter::SetBisteTransparent(bool on) {
  TFP_Element::SetBisteTransparent(on);
  if (representation_ == 2) ApplyUserBitmaps();
  update();
}

// The write order must match LoadFromStream. The boolean written after the start state repeats
// representation 1 in the field that version 2 records use for it.
void TSchalter::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  writer.WriteRawInt8(int8_t(farbe_));
  writer.WriteRawInt8(int8_t(typ_));
  writer.WriteBoolean(startState_);
  writer.WriteBoolean(representation_ == 1);
  writer.WriteString(button_->Caption());
  writer.WriteRawInt32(button_->BeginColor());
  writer.WriteRawInt32(button_->EndColor());
  writer.WriteRawInt8(int8_t(button_->GradientStyle()));
  writer.WriteRawInt8(int8_t(button_->TextStyle()));
  writer.WriteInteger(width());
  writer.WriteInteger(height());
  writer.WriteShortString(fontName_, 31);
  writer.WriteRawInt16(fontHeight_);
  writer.WriteRawInt8(int8_t(fontStyle_));
  writer.WriteRawInt32(fontColor_);
  writer.WriteRawUInt16(uint16_t(representation_));
  writer.WriteRawInt8(int8_t(turn_));
  // The bitmaps are written without a length prefix. ReadBitmap takes each one's size from its own
  // BMP header.
  if (representation_ == 2) {
    writer.Write(onBitmap_.constData(), onBitmap_.size());
    writer.Write(offBitmap_.constData(), offBitmap_.size());
  } else if (representation_ == 3) {
    writer.WriteRawInt32(lamp_->LedPlasticColor());
    writer.WriteRawInt8(int8_t(lamp_->LedClass()));
    writer.WriteInteger(lamp_->OuterBorderDepth());
    writer.WriteInteger(lamp_->Angle());
  }
}

void TSchalter::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  // The reset makes a version 1 record, which stores no representation, show built-in pictures.
  representation_ = 0;
  // Each byte is read unsigned and then clamped, so a stored 200 gives colour 4 rather than a
  // negative index.
  farbe_ = std::clamp(int(uint8_t(reader.ReadRawInt8())), 0, 4);
  typ_ = std::clamp(int(uint8_t(reader.ReadRawInt8())), 0, 10);
  LoadPictures();
  startState_ = reader.ReadBoolean();
  // The switch takes its start state as soon as that state is known.
  SetEingeschaltet(startState_);
  if (fileVersion >= 2) {
    const bool isButton = reader.ReadBoolean();
    button_->SetCaption(reader.ReadString());
    button_->SetBeginColor(reader.ReadRawInt32());
    button_->SetTxtHiliteClr(button_->BeginColor());
    button_->SetEndColor(reader.ReadRawInt32());
    button_->SetTxtShadowClr(button_->EndColor());
    // Enum bytes are capped at the largest known member, so an out-of-range byte cannot become an
    // undefined style.
    button_->SetGradientStyle(TGradientStyle(std::min<int>(uint8_t(reader.ReadRawInt8()), gsHorizCenter)));
    button_->SetTextStyle(TTextStyle(std::min<int>(uint8_t(reader.ReadRawInt8()), tsInset)));
    const int w = reader.ReadInteger();
    const int h = reader.ReadInteger();
    fontName_ = reader.ReadShortString(31);
    fontHeight_ = reader.ReadRawInt16();
    fontStyle_ = uint8_t(reader.ReadRawInt8());
    fontColor_ = reader.ReadRawInt32();
    ApplyButtonFont();
    // The stored size is limited to 1..4000 pixels on each side.
    resize(std::clamp(w, 1, 4000), std::clamp(h, 1, 4000));
    if (isButton) representation_ = 1;
  }
  if (fileVersion >= 3) {
    // For example, a stored 7 becomes 3.
    representation_ = std::min<int>(reader.ReadRawUInt16(), 3);
    turn_ = uint8_t(reader.ReadRawInt8()) & 3;
    // The pictures are reloaded now that the representation and turn are known. For representation
    // 2 this returns early.
    LoadPictures();
    if (representation_ == 2) {
      onBitmap_ = ReadBitmap(reader);
      offBitmap_ = ReadBitmap(reader);
      // Setting the base flag again runs ApplyUserBitmaps, which decodes the bitmaps just read and
      // applies the colour key.
      SetBisteTransparent(TFP_Element::GetBisteTransparent());
    } else if (representation_ == 3) {
      lamp_->SetLedPlasticColor(reader.ReadRawInt32());
      lamp_->SetLedClass(TIALedClass(std::min<int>(uint8_t(reader.ReadRawInt8()), ialcTrapezium)));
      // The dialog's range: a hostile width would make the lamp build a huge outline.
      lamp_->SetOuterBorderDepth(std::clamp(reader.ReadInteger(), 2, 8));
      lamp_->SetAngle(reader.ReadInteger());
    }
  }
  // ShowParts runs last, so the visible parts follow the final representation.
  ShowParts();
}

void TSchalter::EditProperties() {
  TSchalterDlg dialog(UserEdit(), this);
  dialog.CopyIn(*this);
  // The dialog's values reach the element only on OK. Cancel leaves the element as it was.
  if (ShowModal(dialog) == mrOk) dialog.CopyOut(*this);
}

void TSchalter::SaveState(TIniFile& ini, const QString& prefix) {
  // A push button stores no state. A switch writes "Status" in the section formed from the prefix
  // and its caption.
  if (!taster_) ini.WriteBool(prefix + QLatin1Char('.') + Caption(), QStringLiteral("Status"), on_);
}

bool TSchalter::LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) {
  // A push button reports true even in test mode, since it has nothing to restore.
  if (taster_) return true;
  const QString section = prefix + QLatin1Char('.') + Caption();
  if (onlyTest) return ini.ValueExists(section, QStringLiteral("Status"));
  // A missing key falls back to the start state.
  SetEingeschaltet(ini.ReadBool(section, QStringLiteral("Status"), startState_));
  return true;
}

void TSchalter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Representations 1 and 3 are drawn by their child widgets. The focus mark is drawn in every
  // representation.
  if (representation_ == 0 || representation_ == 2) {
    PaintBackground(painter);
    const QImage& picture = on_ ? onPicture_ : offPicture_;
    // User bitmaps and scalable built-in pictures are stretched to the element. Fixed pictures are
    // drawn unscaled at the top-left corner.
    if (representation_ == 2 || GetBisteHSkalierbar() || GetBisteVSkalierbar())
      painter.drawImage(rect(), picture);
    else
      painter.drawImage(0, 0, picture);
  }
  if (hasFocus()) PaintFocusMark(painter);
}

void TSchalter::mousePressEvent(QMouseEvent* event) {
  TFP_Element::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // A push button turns on here and off again in mouseReleaseEvent. A switch toggles on each left
  // press.
  SetEingeschaltet(taster_ ? true : !on_);
}

void TSchalter::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && taster_) SetEingeschaltet(false);
}

void TSchalter::wheelEvent(QWheelEvent* event) {
  if (taster_) return;
  // Wheel up turns the switch on and wheel down turns it off. Push buttons return before this,
  // without accepting the event.
  if (event->angleDelta().y() != 0) SetEingeschaltet(event->angleDelta().y() > 0);
  event->accept();
}

void TSchalter::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (!OperatingKey(key)) {
    TFP_Element::keyPressEvent(event);
    return;
  }
  // Auto-repeat is ignored, so holding Space does not toggle the switch over and over.
  if (event->isAutoRepeat()) return;
  if (taster_) {
    // The mouse stays grabbed while the key holds the push button down. keyReleaseEvent releases
    // it together with the state.
    grabMouse();
    SetEingeschaltet(true);
  } else if (key == Qt::Key_Space) {
    SetEingeschaltet(!on_);
  } else {
    // PageUp and End turn the switch on; PageDown and Home turn it off.
    SetEingeschaltet(key == Qt::Key_PageUp || key == Qt::Key_End);
  }
}

void TSchalter::keyReleaseEvent(QKeyEvent* event) {
  // Only a push button reacts to key release, and only for an operating key that is not
  // auto-repeated.
  if (!taster_ || !OperatingKey(event->key()) || event->isAutoRepeat()) return;
  SetEingeschaltet(false);
  releaseMouse();
}
