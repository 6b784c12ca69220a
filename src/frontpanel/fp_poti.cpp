// Rotary knob: position to value, operation, the knob pictures, the record,
// settings keys and the property dialog.
#include "frontpanel/fp_poti.h"

#include "controls/windowplace.h"
#include "core/sprachen.h"
#include "frontpanel/fp_colorsquare.h"
#include "frontpanel/fp_scale.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Kept as a named double so the scale angles in paintEvent read as offsets from Pi.
constexpr double Pi = std::numbers::pi;
int Round(double v) { return int(std::lround(v)); }

} // namespace

QImage PotiPicture(int skin) {
  static std::array<QImage, 10> pictures;
  // Out-of-range skins are clamped, so -3 gives skin 0 and 12 gives skin 9. The first call for a
  // skin paints into its static slot, and later calls return that stored image.
  skin = std::clamp(skin, 0, 9);
  QImage& picture = pictures[size_t(skin)];
  if (!picture.isNull()) return picture;
  // Skins 1-5 are plastic in grey, blue, green, red, yellow; the others metallic.
  static constexpr QRgb tints[10] = {0xC8C8C8, 0x808080, 0x3050C0, 0x30A040, 0xC03030,
                                     0xE0C020, 0x6080D0, 0x60B070, 0xD06060, 0xE8D060};
  // Index 0 and 6..9 get a stronger highlight, a darker rim and the turned rings; 1..5 get a
  // milder gradient. These indices follow the order of the knob list in the property dialog.
  const bool metallic = skin == 0 || skin >= 6;
  const QColor tint = QColor::fromRgb(tints[skin]);
  picture = QImage(64, 64, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // The light centre lies up and left of the middle (32,32), so the cap looks lit from the top
  // left.
  QRadialGradient shade(QPointF(24, 22), 40);
  shade.setColorAt(0, tint.lighter(metallic ? 160 : 130));
  shade.setColorAt(1, tint.darker(metallic ? 170 : 140));
  p.setPen(QPen(QColor(40, 40, 40), 1.5));
  p.setBrush(shade);
  p.drawEllipse(QRectF(2, 2, 60, 60));
  if (metallic) {
    // Turned rings of a machined cap.
    p.setBrush(Qt::NoBrush);
    for (int r = 6; r < 24; r += 3) {
      p.setPen(QPen(QColor(255, 255, 255, 60), 1));
      p.drawEllipse(QPointF(32, 32), r, r);
    }
  }
  p.setPen(QPen(tint.darker(200), 1));
  p.setBrush(tint);
  // Drawn last, this 40-pixel disc covers the gradient's centre and every ring up to radius 18; of
  // the metallic rings only the one of radius 21 stays visible.
  p.drawEllipse(QRectF(12, 12, 40, 40));
  return picture;
}

TPoti::TPoti(QWidget* parent) : TFP_Element(parent) {
  resize(50, 50);
  setMinimumSize(30, 30);
  setCursor(Qt::PointingHandCursor);
  Hint = QStringLiteral("Poti");
  setFocusPolicy(Qt::StrongFocus);
  Compute();
}

void TPoti::Compute() {
  const double p = position_, n = steps_;
  const double up = (std::pow(10.0, p / n) - 1) * n / 9;
  const double down = n - (std::pow(10.0, (n - p) / n) - 1) * n / 9;
  const double span = (right_ - left_) / n;
  wert_ = span * (characteristic_ == 1 ? up : characteristic_ == 2 ? down : p) + left_;
}

// The dot sweeps 4.8 radians on a circle of a fifth of the width and height. Position 0 sits at
// -4.0 rad (lower left), the middle at -1.6 rad (nearly straight up, as y grows downward) and the
// last step at 0.8 rad (lower right). On a 50x50 knob the middle position gives (25,15).
QPoint TPoti::DotCentre() const {
  const double half = steps_ / 2.0;
  const double b = (position_ - half) / half * 2.4 - 1.6;
  return {Round(std::cos(b) * width() / 5 + width() / 2.0),
          Round(std::sin(b) * height() / 5 + height() / 2.0)};
}

QRect TPoti::DotRect(QPoint centre) const {
  // Same radius paintEvent uses for the dot; the square is one pixel wider on each side, leaving
  // room for the antialiased edge.
  const int r = width() / 30 + 2;
  return QRect(centre.x() - r - 1, centre.y() - r - 1, 2 * r + 3, 2 * r + 3);
}

// Only the squares of the old and the new dot are painted again.
void TPoti::Changed() {
  Compute();
  const QPoint centre = DotCentre();
  // dotDrawn_ is the centre the last paintEvent used. While the dot stays on the same pixel
  // nothing is repainted, though OnChange still runs.
  if (centre != dotDrawn_) {
    update(DotRect(dotDrawn_));
    update(DotRect(centre));
  }
  if (OnChange) OnChange();
}

void TPoti::Invalidate() {
  // Dropping look_ makes paintEvent rebuild the scale and the knob picture; a change of dot colour
  // needs only update().
  look_ = QImage();
  update();
}

void TPoti::SetPosition(int position) {
  // Clamped to 0..steps_, so keys and the wheel may step past either end without effect.
  position_ = int16_t(std::clamp(position, 0, int(steps_)));
  Changed();
}

void TPoti::SetWert(double v) {
  // Ends closer than 1e-6 leave the knob untouched and skip Changed. Otherwise position_ walks one
  // step at a time, recomputing, until wert_ reaches or passes v, so the knob lands on the first
  // step at or beyond v, not the nearest. Example: with ends 0..100 and 200 linear steps, going
  // from position 0 to v = 50.2 stops at 101 with value 50.5.
  if (std::abs(left_ - right_) < 1e-6) return;
  const int n = steps_;
  // With right_ below left_ the value falls as position_ rises, so the directions swap. Clamping v
  // into the range lets each loop stop at an end at the latest.
  if (right_ <= left_) {
    v = std::clamp(v, right_, left_);
    if (wert_ < v)
      while (wert_ < v && position_ >= 1)
        --position_, Compute();
    else
      while (wert_ > v && position_ < n)
        ++position_, Compute();
  } else {
    v = std::clamp(v, left_, right_);
    if (wert_ < v)
      while (wert_ < v && position_ < n)
        ++position_, Compute();
    else
      while (wert_ > v && position_ >= 1)
        --position_, Compute();
  }
  Changed();
}

void TPoti::SetSteps(int steps) {
  // position_ is kept, not the value: position 100 of 200 on 0..100 (value 50) gives value 10
  // after a change to 1000 steps.
  steps_ = int16_t(std::clamp(steps, 10, 1000));
  position_ = std::min(position_, steps_);
  Changed();
}

void TPoti::SetLeftEnd(double value) {
  // An end equal to the other is refused here, since Compute would then map every position to the
  // same value.
  if (std::abs(value - right_) <= 1e-16) return;
  left_ = value;
  Changed();
}

void TPoti::SetRightEnd(double value) {
  if (std::abs(value - left_) <= 1e-16) return;
  right_ = value;
  Changed();
}

void TPoti::SetCharacteristic(int c) {
  // Only wert_ is recomputed. The dot's place depends on position_ alone, so nothing is repainted
  // and OnChange is not called.
  characteristic_ = std::clamp(c, 0, 2);
  Compute();
}

void TPoti::SetDigital(bool on) {
  digital_ = on;
  // Switching on sets 0..255 in 255 steps, one unit per step; switching off keeps whatever range
  // is set.
  if (!on) return;
  SetLeftEnd(0);
  SetRightEnd(255);
  SetSteps(255);
}

void TPoti::SetSkin(int skin) {
  skin_ = std::clamp(skin, 0, 9);
  Invalidate();
}

void TPoti::SetScaleType(int type) {
  scaleType_ = std::clamp(type, 0, 3);
  Invalidate();
}

// Counts below 1 would divide the scale by zero.
void TPoti::SetSkalenteile(int n) {
  skalenteile_ = std::clamp(n, 1, 100);
  Invalidate();
}

void TPoti::SetGrossStart(int n) {
  grossStart_ = std::clamp(n, 0, 100);
  Invalidate();
}

void TPoti::SetGrossStrich(int n) {
  grossStrich_ = std::clamp(n, 0, 100);
  Invalidate();
}

void TPoti::SetDotColor(TColor color) {
  // The dot is not part of look_, so a repaint is enough.
  dotColor_ = color;
  update();
}

void TPoti::SetScaleColor(TColor color) {
  scaleColor_ = color;
  Invalidate();
}

void TPoti::resizeEvent(QResizeEvent*) { look_ = QImage(); }

void TPoti::paintEvent(QPaintEvent*) {
  // m, an eighth of the height, is the margin between the knob picture and the widget edge where
  // the ticks show.
  const int w = width(), h = height(), m = h / 8;
  // A null look_ after Invalidate or resizeEvent has size 0x0, so it always differs from the
  // widget's size and is rebuilt.
  if (look_.size() != size()) {
    look_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    look_.fill(Qt::transparent);
    QPainter p(&look_);
    const QPoint c(w / 2, h / 2);
    if (scaleType_ != 0) {
      p.setPen(QPen(ToQColor(scaleColor_), 1));
      const int r0 = Round(h / 2.0 - m);
      // s(r, a) is the point at radius r and angle a, where 0 points down and Pi up. The scale
      // runs from Pi+2.4 (lower left) to Pi-2.4 (lower right), the same ends as the dot.
      auto s = [&](int r, double a) {
        return QPoint(c.x() + Round(std::sin(a) * r), c.y() + Round(std::cos(a) * r));
      };
      // Each tick is a line from the centre, and the knob picture drawn afterwards covers its
      // inner part. Only the piece between knob and rim shows: long ticks reach h/2, short ones
      // h/2 - m/2.
      p.drawLine(c, s(r0 + (grossStart_ == 1 ? m : m / 2), Pi + 2.4));
      int counter = 0;
      for (int i = 0; i <= skalenteile_; ++i) {
        // lg runs from 0 at i = 0 to 4.8 at the last division. With 10 divisions the first one
        // spans log10(1.9)*4.8 = 1.34 rad, over a quarter of the sweep. Type 2 counts from the
        // left end with wide gaps there, matching characteristic 1; type 3 counts from the right
        // end, matching characteristic 2.
        const double lg = std::log10(9.0 * i / skalenteile_ + 1) * 4.8;
        const double a = scaleType_ == 1   ? (Pi - 2.4) + 4.8 - 4.8 * i / skalenteile_
                         : scaleType_ == 2 ? (Pi - 2.4) + 4.8 - lg
                                           : (Pi - 2.4) + lg;
        const bool large = NextTickIsLong(i, counter, grossStart_, grossStrich_);
        p.drawLine(c, s(r0 + (large ? m : m / 2), a));
      }
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(m + 2, m + 2), QPoint(w - m - 2, h - m - 2)), PotiPicture(skin_));
  }
  QPainter painter(this);
  PaintBackground(painter);
  painter.drawImage(0, 0, look_);
  painter.setRenderHint(QPainter::Antialiasing);
  // Pen width 0 is Qt's one-pixel cosmetic pen; focus thickens the ring to 2.
  painter.setPen(QPen(ToQColor(clSilver), hasFocus() ? 2 : 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QRect(QPoint(m + 2, m + 2), QPoint(w - m - 2, h - m - 2)));
  if (hasFocus()) PaintFocusMark(painter);
  // Stored for Changed, which repaints this spot when the dot next moves.
  dotDrawn_ = DotCentre();
  const int r = w / 30 + 2;
  const QRect dot(dotDrawn_.x() - r, dotDrawn_.y() - r, 2 * r, 2 * r);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ToQColor(dotColor_));
  painter.drawEllipse(dot);
  painter.setBrush(Qt::NoBrush);
  // Arc angles are in sixteenths of a degree, anticlockwise from three o'clock. A light arc over
  // the upper-left half and a black one over the lower-right half give the dot a raised edge.
  painter.setPen(QPen(ToQColor(RGB(0xDF, 0xDF, 0xDF)), 1));
  painter.drawArc(dot, 45 * 16, 180 * 16);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawArc(dot, 225 * 16, 180 * 16);
}

void TPoti::mousePressEvent(QMouseEvent* event) {
  TFP_Element::mousePressEvent(event);
  // Only the left button starts a drag. last_ is the widget-local point each move is measured
  // from, and dragStart_ the screen point the pointer returns to on release.
  if (event->button() != Qt::LeftButton) return;
  last_ = event->position().toPoint();
  dragStart_ = event->globalPosition().toPoint();
  dragging_ = true;
  detentCount_ = 0;
}

void TPoti::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const QPoint at = event->position().toPoint();
  // After a snap into the middle detent the next 15 moves are swallowed. last_ still follows the
  // mouse, so the knob does not jump when the hold ends.
  if (detentCount_ > 0) {
    --detentCount_;
    last_ = at;
    return;
  }
  const int old = position_;
  // One step per pixel, and moving up or right turns the knob up. Example: 3 pixels up and 2 left
  // give +1.
  int next = std::clamp(old + (last_.y() - at.y()) + (at.x() - last_.x()), 0, int(steps_));
  const int centre = steps_ / 2;
  // Crossing the middle in either direction, or arriving on it from below, snaps to it. Example
  // with 200 steps: from 98 a move of +5 stops at 100. Starting from 100 itself never snaps, so
  // the knob leaves the detent once the hold runs out.
  if (Detent && ((old < centre && centre <= next) || (next <= centre && centre < old))) {
    next = centre;
    detentCount_ = 15;
  }
  last_ = at;
  position_ = int16_t(next);
  Changed();
}

// The mouse pointer goes back to where the drag started, so the knob turns
// without the pointer wandering off; where the platform can't move it, it stays.
void TPoti::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  if (ScreenPositionsKnown()) QCursor::setPos(dragStart_);
  last_ = QPoint();
}

void TPoti::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // Each wheel event moves one step whatever its size; accepting it keeps the event from reaching
  // the parent.
  if (delta != 0) SetPosition(position_ + (delta > 0 ? 1 : -1));
  event->accept();
}

void TPoti::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_PageUp:
    SetPosition(position_ + 1);
    break;
  case Qt::Key_PageDown:
    SetPosition(position_ - 1);
    break;
  case Qt::Key_End:
    SetPosition(steps_);
    break;
  case Qt::Key_Home:
    SetPosition(0);
    break;
  default:
    TFP_Element::keyPressEvent(event);
  }
}

void TPoti::SaveState(TIniFile& ini, const QString& prefix) {
  // The key is the prefix and the caption joined by a dot; LoadState reads the same key.
  SaveValueKey(ini, prefix + QLatin1Char('.') + Caption(), wert_);
}

bool TPoti::LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) {
  // A loaded value goes through SetWert, so it lands on a step; StartValue is the fallback handed
  // to LoadValueKey.
  return LoadValueKey(ini, prefix + QLatin1Char('.') + Caption(), StartValue, onlyTest,
                      [this](double v) { SetWert(v); });
}

void TPoti::SaveToStream(TWriter& writer) {
  // The field order here is the record layout LoadFromStream reads back and must stay in step with
  // it.
  TFP_Element::SaveToStream(writer);
  writer.WriteRawInt32(dotColor_);
  writer.WriteRawDouble(left_);
  writer.WriteRawDouble(right_);
  writer.WriteRawInt16(steps_);
  writer.WriteRawInt8(int8_t(characteristic_));
  writer.WriteRawDouble(StartValue);
  writer.WriteInteger(skin_);
  writer.WriteRawInt32(scaleColor_);
  writer.WriteInteger(scaleType_);
  writer.WriteInteger(skalenteile_);
  writer.WriteInteger(grossStart_);
  writer.WriteInteger(grossStrich_);
  writer.WriteInteger(width());
  writer.WriteInteger(height());
  writer.WriteBoolean(Detent);
}

void TPoti::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  dotColor_ = reader.ReadRawInt32();
  const double left = reader.ReadRawDouble(), right = reader.ReadRawDouble();
  // Equal ends from a file would be refused by the setters in either order.
  left_ = left;
  right_ = right;
  // SetSteps clamps to 10..1000 and recomputes with the ends just read.
  SetSteps(reader.ReadRawInt16());
  // Read through uint8_t, so a stored byte of -1 becomes 255 and is clamped to 2, not 0.
  SetCharacteristic(uint8_t(reader.ReadRawInt8()));
  StartValue = reader.ReadRawDouble();
  // Records before version 3 end here: skin, scale and detent keep their defaults, and the size is
  // fixed at 40x40.
  if (fileVersion >= 3) {
    SetSkin(reader.ReadInteger());
    scaleColor_ = reader.ReadRawInt32();
    SetScaleType(reader.ReadInteger());
    SetSkalenteile(reader.ReadInteger());
    SetGrossStart(reader.ReadInteger());
    SetGrossStrich(reader.ReadInteger());
    // Stored sizes are clamped between the minimum size and 4000.
    const int w = std::clamp(reader.ReadInteger(), minimumWidth(), 4000);
    const int h = std::clamp(reader.ReadInteger(), minimumHeight(), 4000);
    resize(w, h);
    Detent = reader.ReadBoolean();
  } else {
    resize(40, 40);
  }
  // Sets the knob to StartValue through SetWert.
  ApplyState();
}

void TPoti::EditProperties() {
  TPotiDlg dialog(*this, this);
  const bool ok = ShowModal(dialog) == QDialog::Accepted;
  if (ok) {
    dialog.Apply();
    // The tab is remembered by its text only after OK; the next dialog's constructor looks for
    // that text.
    lastPage_ = dialog.Pages->tabText(dialog.Pages->currentIndex());
  }
  // Also runs after Cancel, so a knob editable at run time returns to its start value.
  if (Editierbar) ApplyState();
  // The modal dialog may have taken the mouse release, so a drag in progress is ended here.
  dragging_ = false;
  Invalidate();
  Changed();
}

// --- Property dialog ------------------------------------------------------------

TPotiDlg::TPotiDlg(TPoti& poti, QWidget* parent)
    : QDialog(parent), poti_(poti), left_(poti.LeftEnd()), right_(poti.RightEnd()),
      scaleColor_(poti.ScaleColor()), dotColor_(poti.DotColor()) {
  setWindowTitle(QStringLiteral("Potentiometer"));
  Pages = new QTabWidget;

  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* range = new QGroupBox(Tr("Einstellbereich", "Range"));
  auto* form = new QFormLayout(range);
  LWert = new QLineEdit(FloatToStrPoint(poti.LeftEnd()));
  RWert = new QLineEdit(FloatToStrPoint(poti.RightEnd()));
  Schritte = new QSpinBox;
  Schritte->setRange(10, 1000);
  Schritte->setValue(poti.Steps());
  form->addRow(Tr("Endwert links:", "Left:"), LWert);
  form->addRow(Tr("Endwert rechts:", "Right:"), RWert);
  form->addRow(Tr("Schritte:", "Steps:"), Schritte);
  // left_ and right_ follow every keystroke and reach the knob only in Apply.
  connect(LWert, &QLineEdit::textChanged, this,
          [this](const QString& t) { left_ = double(StrToFloatPoint(t)); });
  connect(RWert, &QLineEdit::textChanged, this,
          [this](const QString& t) { right_ = double(StrToFloatPoint(t)); });
  // A digital knob always spans 0..255 in 255 steps.
  range->setEnabled(!poti.Digital());
  layout->addWidget(range);
  auto* characteristic = new QGroupBox(Tr("Charakteristik", "Characteristic"));
  auto* radios = new QVBoxLayout(characteristic);
  const QString names[3] = {Tr("&linear", "Linear"), Tr("logarithmisch, &rechts", "Logarithmic (right)"),
                            Tr("logarithmisch, &links", "Logarithmic (left)")};
  // Button i stands for characteristic i, so Apply passes the checked index straight on.
  for (int i = 0; i < 3; ++i) {
    Characteristic[i] = new QRadioButton(names[i]);
    Characteristic[i]->setChecked(poti.Characteristic() == i);
    radios->addWidget(Characteristic[i]);
  }
  layout->addWidget(characteristic);
  auto* start = new QGroupBox(Tr("Simulationsstart", "Simulation"));
  Default = new QLineEdit(FloatToStrPoint(poti.StartValue));
  (new QFormLayout(start))->addRow(Tr("Startwert:", "Start value:"), Default);
  layout->addWidget(start);
  auto* hint = new QGroupBox(Tr("Hinweistext", "Hint"));
  HintEdit = new QLineEdit(poti.Hint);
  (new QVBoxLayout(hint))->addWidget(HintEdit);
  layout->addWidget(hint);
  Pages->addTab(page, QStringLiteral("Potentiometer"));

  page = new QWidget;
  form = new QFormLayout(page);
  STeile = ScaleSpin(poti.Skalenteile());
  GrossStrich = ScaleSpin(poti.GrossStrich());
  GrossStart = ScaleSpin(poti.GrossStart());
  SkaleCombo = new QComboBox;
  SkaleCombo->addItems({Tr("Keine Skale", "No scale"), Tr("Skale mit linearer Teilung", "Linear scale"),
                        Tr("Logarithmische Teilung (aufwärts)", "Logarithmic scale (up)"),
                        Tr("Logarithmische Teilung (abwärts)", "Logarithmic scale (down)")});
  // Combo indices are the scale types 0..3 used by paintEvent; the knob list below follows skin
  // order 0..9 of PotiPicture.
  SkaleCombo->setCurrentIndex(poti.ScaleType());
  SkalenFarbe = ColorSquare(this, scaleColor_);
  form->addRow(Tr("Skalenteile:", "Total of divisions:"), STeile);
  form->addRow(QStringLiteral("Sub divisions:"), GrossStrich);
  form->addRow(QStringLiteral("Offset for main divisions:"), GrossStart);
  form->addRow(SkaleCombo);
  form->addRow(Tr("Skalenfarbe:", "Scale colour"), SkalenFarbe);
  Pages->addTab(page, Tr("Skale", "Scale"));

  page = new QWidget;
  form = new QFormLayout(page);
  KnopfCombo = new QComboBox;
  KnopfCombo->addItems(
      {Tr("Metallisch silber", "Metallic knob"), Tr("Plastik grau", "Gray plastic knob"),
       Tr("Plastik blau", "Blue plastic knob"), Tr("Plastik grün", "Green plastic knob"),
       Tr("Plastik rot", "Red plastic knob"), Tr("Plastik gelb", "Yellow plastic knob"),
       Tr("Metallisch blau", "Blue metallic knob"), Tr("Metallisch grün", "Green metallic knob"),
       Tr("Metallisch rot", "Red metallic knob"), Tr("Metallisch gelb", "Yellow metallic knob")});
  KnopfCombo->setCurrentIndex(poti.Skin());
  CShape = ColorSquare(this, dotColor_);
  CB_Raste = new QCheckBox(Tr("Mittelstellung einrastend", "Capture middle position"));
  CB_Raste->setChecked(poti.Detent);
  cb_Editierbar = new QCheckBox(Tr("Eigenschaften zur Laufzeit einstellbar", "&Editable at run-time"));
  cb_Editierbar->setChecked(poti.Editierbar);
  cb_Editierbar->setVisible(poti.UserEdit());
  form->addRow(KnopfCombo);
  form->addRow(Tr("Farbe für Zeigerpunkt", "Pointer colour"), CShape);
  form->addRow(CB_Raste);
  form->addRow(cb_Editierbar);
  Pages->addTab(page, Tr("Knopf", "Knob"));
  // Opens on the tab named by lastPage_; with no match the first tab stays current.
  for (int i = 0; i < Pages->count(); ++i)
    if (Pages->tabText(i) == poti.lastPage_) Pages->setCurrentIndex(i);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* main = new QVBoxLayout(this);
  main->addWidget(Pages);
  main->addWidget(buttons);
}

void TPotiDlg::Apply() {
  // Each end goes through its setter, which refuses a value equal to the other end as it stands at
  // that moment.
  poti_.SetLeftEnd(left_);
  poti_.SetRightEnd(right_);
  poti_.SetSteps(Schritte->value());
  for (int i = 0; i < 3; ++i)
    if (Characteristic[i]->isChecked()) poti_.SetCharacteristic(i);
  poti_.StartValue = double(StrToFloatPoint(Default->text()));
  poti_.Hint = HintEdit->text();
  poti_.SetSkalenteile(STeile->value());
  poti_.SetGrossStrich(GrossStrich->value());
  poti_.SetGrossStart(GrossStart->value());
  poti_.SetScaleType(SkaleCombo->currentIndex());
  poti_.SetScaleColor(scaleColor_);
  poti_.SetSkin(KnopfCombo->currentIndex());
  poti_.SetDotColor(dotColor_);
  poti_.Detent = CB_Raste->isChecked();
  poti_.Editierbar = cb_Editierbar->isChecked();
}
