// Slider: track, position and value, operation, knob pictures, record,
// settings key and property dialog.
#include "frontpanel/fp_slider.h"

#include "core/sprachen.h"
#include "frontpanel/fp_colorsquare.h"
#include "frontpanel/fp_scale.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QComboBox>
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
#include <cmath>

namespace {

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Round(double v) { return int(std::lround(v)); }

} // namespace

QImage SliderPicture(bool vertical) {
  // One cached picture per orientation, index 1 for vertical; a null image means it has not been
  // drawn yet, so the drawing below runs at most once per orientation.
  static QImage pictures[2];
  QImage& picture = pictures[vertical ? 1 : 0];
  if (!picture.isNull()) return picture;
  // A grip of 22 x 12 with a centre groove, turned for the horizontal slider.
  QImage grip(22, 12, QImage::Format_ARGB32_Premultiplied);
  // The image starts uninitialised; the gradient fill below covers every pixel before the edges
  // and the groove are drawn on top.
  QPainter p(&grip);
  QLinearGradient shade(0, 0, 0, 12);
  shade.setColorAt(0, QColor(0xF0, 0xF0, 0xF0));
  shade.setColorAt(1, QColor(0x90, 0x90, 0x90));
  p.fillRect(grip.rect(), shade);
  // White top and left edges with black bottom and right edges give the grip a raised look.
  p.setPen(Qt::white);
  p.drawLine(0, 0, 21, 0);
  p.drawLine(0, 0, 0, 11);
  p.setPen(Qt::black);
  p.drawLine(0, 11, 21, 11);
  p.drawLine(21, 0, 21, 11);
  p.setPen(QColor(0x40, 0x40, 0x40));
  // A dark line over a white one, two pixels in from each end, draws the groove across the grip.
  p.drawLine(2, 5, 19, 5);
  p.setPen(Qt::white);
  p.drawLine(2, 6, 19, 6);
  p.end();
  // Turning the 22 x 12 grip by 90 degrees gives a 12 x 22 knob whose groove again lies across the
  // track.
  picture = vertical ? grip : grip.transformed(QTransform().rotate(90));
  return picture;
}

TSlider::TSlider(QWidget* parent) : TFP_Element(parent) {
  // The size comes from the vertical knob: 22 + 10 = 32 wide and 12 * 15 = 180 tall, which gives a
  // knob range of 9 to 171.
  const QImage knob = SliderPicture(true);
  resize(knob.width() + 10, knob.height() * 15);
  // LayTrack pulls the zero position up to TrackStart before ApplyState maps StartValue onto the
  // track.
  LayTrack();
  Hint = Tr("Einsteller", "Adjustor");
  setFocusPolicy(Qt::StrongFocus);
  ApplyState();
}

void TSlider::LayTrack() {
  // Keeps the knob inside the current track after a change of length or orientation, and drops the
  // cached scale so the next paint redraws it at the new size.
  stellung_ = std::clamp(stellung_, TrackStart(), TrackEnd());
  scale_ = QImage();
  update();
}

QRect TSlider::KnobRect() const {
  const QImage knob = SliderPicture(senkrecht_);
  // Positions count from the bottom on a vertical slider: position 9 on a 180-pixel slider with
  // the 12-pixel knob puts the knob's top at 180 - 9 - 6 = 165; the 5-pixel offset centres the
  // knob across the track.
  if (senkrecht_) return QRect(QPoint(5, height() - stellung_ - knob.height() / 2), knob.size());
  return QRect(QPoint(stellung_ - knob.width() / 2, 5), knob.size());
}

void TSlider::SetStellung(int p) {
  // Clamped first, so any request beyond the track lands on the nearer end.
  p = std::clamp(p, TrackStart(), TrackEnd());
  if (p == stellung_) return;
  // Marking the knob area before and after the change repaints both where the knob was and where
  // it now is, without repainting the whole slider.
  update(KnobRect());
  stellung_ = p;
  update(KnobRect());
}

double TSlider::ValueAt(int p, int end) const {
  // The position is first spread linearly over min_..max_; a zero range or a track of no length
  // answers the minimum rather than dividing by zero.
  const double span = max_ - min_, t = end - TrackStart();
  if (span == 0 || t <= 0) return min_;
  const double l = (p - TrackStart()) / t * span + min_;
  double v = l;
  // Upward logarithmic: the linear fraction f becomes (10^f - 1) / 9 of the range, so both ends
  // stay fixed; with 0..255 the track's middle (f = 0.5) gives (3.162 - 1) / 9 * 255 = 61.3, or 61
  // with whole values.
  if (characteristic_ == 1) v = (std::pow(10.0, (l - min_) / span) - 1) * span / 9 + min_;
  // Downward logarithmic mirrors the upward curve from the maximum: the middle of a 0..255 track
  // gives 255 - 61.3 = 193.7, or 194 with whole values.
  if (characteristic_ == 2) v = max_ - (std::pow(10.0, 1 - (l - min_) / span) - 1) * span / 9;
  return GanzWert ? std::round(v) : v;
}

// Values outside the range would have no logarithm; they go to the track's end.
int TSlider::PositionOf(double v) const {
  // Inverts ValueAt, so PositionOf(ValueAt(p)) comes back to p up to rounding: with 0..255 upward
  // logarithmic, 61.3 gives log10(61.3 * 9 / 255 + 1) = 0.5, the middle of the track.
  const double span = max_ - min_, t = TrackEnd() - TrackStart();
  if (span == 0) return TrackStart();
  // Rounding before the mapping puts a whole-value slider exactly on the pixel of that whole
  // number.
  if (GanzWert) v = std::round(v);
  v = std::clamp(v, double(std::min(min_, max_)), double(std::max(min_, max_)));
  double w = v;
  if (characteristic_ == 1) w = std::log10((v - min_) * 9 / span + 1) * span + min_;
  if (characteristic_ == 2) w = (1 - std::log10(1 + (max_ - v) * 9 / span)) * span + min_;
  // The fraction of the range becomes a pixel: on a 9..171 track, half the range gives 0.5 * 162 +
  // 9 = 90.
  return Round((w - min_) / span * t + TrackStart());
}

// Only the pixel position is kept; the value is worked out from it each time, so a value that is
// set comes back as the value of the nearest pixel.
double TSlider::LinearWert() const { return ValueAt(stellung_); }

void TSlider::SetLinearWert(double v) { SetStellung(PositionOf(v)); }

void TSlider::SetMaxWert(int v) {
  // The value is read under the old range and set again under the new one, so the knob moves to
  // keep it (pulled into the new range) instead of keeping its pixel and changing value.
  const double value = Wert();
  // The limits are clamped to what the 16-bit record can hold.
  max_ = std::clamp(v, -32768, 32767);
  LayTrack();
  SetWert(value);
}

void TSlider::SetMinWert(int v) {
  const double value = Wert();
  min_ = std::clamp(v, -32768, 32767);
  LayTrack();
  SetWert(value);
}

void TSlider::SetSenkrecht(bool on) {
  if (on == senkrecht_) return;
  // The value is taken while the position still belongs to the old axis.
  const double value = Wert();
  senkrecht_ = on;
  // Swapping width and height keeps the track's length along the new axis.
  resize(height(), width());
  LayTrack();
  SetWert(value);
}

void TSlider::SetBisteDigital(bool on) {
  digital_ = on;
  // Turning digital off keeps the range and whole-value setting it had; turning it on fixes 0..255
  // with whole values.
  if (!on) return;
  SetMaxWert(255);
  SetMinWert(0);
  GanzWert = true;
}

void TSlider::SetScaleType(int type) {
  // 0 no scale, 1 linear, 2 logarithmic up, 3 logarithmic down, in the order of the dialog's list.
  scaleType_ = std::clamp(type, 0, 3);
  // Each scale setter clears the cached image; paintEvent redraws it because a null image's size
  // never matches the widget's.
  scale_ = QImage();
  update();
}

// Counts below 1 would divide the scale by zero.
void TSlider::SetSkalenteile(int n) {
  skalenteile_ = std::clamp(n, 1, 100);
  scale_ = QImage();
  update();
}

void TSlider::SetGrossStart(int n) {
  grossStart_ = std::clamp(n, 0, 100);
  scale_ = QImage();
  update();
}

void TSlider::SetGrossStrich(int n) {
  grossStrich_ = std::clamp(n, 0, 100);
  scale_ = QImage();
  update();
}

void TSlider::SetSkalenFarbe(TColor color) {
  skalenFarbe_ = color;
  scale_ = QImage();
  update();
}

void TSlider::resizeEvent(QResizeEvent* event) {
  // Only the length along the track matters; a non-positive old length means no earlier layout, so
  // there is no value to keep.
  const int old = senkrecht_ ? event->oldSize().height() : event->oldSize().width();
  if (old <= 0) {
    LayTrack();
    return;
  }
  // The value is read against the old track end, worked out as TrackEnd does from the old length,
  // because the widget already reports its new size; without whole values, position 90 on a
  // 180-pixel track (9..171) is 127.5 of 0..255, and after a resize to 360 pixels it lands at
  // 127.5 / 255 * 342 + 9 = 180.
  const double value = ValueAt(stellung_, std::max(TrackStart(), old - 4 - 5));
  LayTrack();
  SetWert(value);
}

void TSlider::paintEvent(QPaintEvent*) {
  const int w = width(), h = height();
  if (scale_.size() != size()) {
    scale_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    scale_.fill(Qt::transparent);
    // Scale type 0 leaves the image transparent, so no ticks are drawn.
    if (scaleType_ != 0) {
      QPainter p(&scale_);
      p.setPen(QPen(ToQColor(skalenFarbe_), 1));
      const double s = TrackStart(), e = TrackEnd();
      int counter = 0;
      for (int i = 0; i <= skalenteile_; ++i) {
        // f runs from 0 to 1 over the ticks, evenly for a linear scale or as log10(9i/n + 1)
        // otherwise; with 20 divisions, tick 10 sits at log10(5.5) = 0.74 of the track.
        const double f = scaleType_ == 1 ? double(i) / skalenteile_ : std::log10(9.0 * i / skalenteile_ + 1);
        const bool large = NextTickIsLong(i, counter, grossStart_, grossStrich_);
        if (senkrecht_) {
          // Screen y grows downward while positions count from the bottom, so y = e is the track
          // start; the downward scale (type 3) measures from the top end, the others from the
          // bottom.
          const int y = Round(scaleType_ == 3 ? s - f * (s - e) : e + f * (s - e));
          // Long ticks span the full width; short ones leave a sixth free on each side.
          p.drawLine(large ? 0 : w / 6, y, large ? w : w - w / 6, y);
        } else {
          // The upward scale (type 2) measures from the left end, which is the track start here;
          // the other types measure from the right.
          const int x = Round(scaleType_ == 2 ? s + f * (e - s) : e - f * (e - s));
          p.drawLine(x, large ? 0 : h / 6, x, large ? h : h - h / 6);
        }
      }
    }
  }
  // The background colour is taken from the panel at each paint, so the colour the record stores
  // is the one last painted.
  bkFarbe_ = FrontPanelColor();
  QPainter painter(this);
  PaintBackground(painter);
  painter.drawImage(0, 0, scale_);
  // A 4-pixel groove centred across the slider, 3 pixels in from one end and 4 from the other.
  const QRect track = senkrecht_ ? QRect(QPoint(w / 2 - 2, 3), QPoint(w / 2 + 1, h - 4))
                                 : QRect(QPoint(3, h / 2 - 2), QPoint(w - 4, h / 2 + 1));
  // A silver groove marks keyboard focus; it is grey otherwise.
  painter.fillRect(track, hasFocus() ? ToQColor(clSilver) : QColor(0x80, 0x80, 0x80));
  // Black on the top and left with white on the bottom and right makes the groove look sunken.
  painter.setPen(Qt::black);
  painter.drawLine(track.topLeft(), track.topRight());
  painter.drawLine(track.topLeft(), track.bottomLeft());
  painter.setPen(Qt::white);
  painter.drawLine(track.bottomLeft(), track.bottomRight());
  painter.drawLine(track.topRight(), track.bottomRight());
  painter.drawImage(KnobRect().topLeft(), SliderPicture(senkrecht_));
  if (hasFocus()) PaintFocusMark(painter);
}

void TSlider::mousePressEvent(QMouseEvent* event) {
  TFP_Element::mousePressEvent(event);
  // A drag starts only when the press lands on the knob itself; a press elsewhere on the track
  // does not move it.
  if (event->button() == Qt::LeftButton && KnobRect().contains(event->position().toPoint())) {
    dragging_ = true;
    detentCount_ = 0;
  }
}

void TSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  if (detentCount_ > 0) {
    --detentCount_;
    return;
  }
  const QPoint at = event->position().toPoint();
  // A vertical position is the distance from the bottom edge, matching KnobRect.
  int p = senkrecht_ ? height() - at.y() : at.x();
  const int centre = TrackStart() + (TrackEnd() - TrackStart()) / 2, old = stellung_;
  // Crossing the centre in either direction snaps the knob onto it and ignores the next 10 move
  // events, so it holds there until the mouse has moved on; on a 9..171 track the centre is 90,
  // and a move from 80 to 95 stops at 90.
  if (Detent && ((old < centre && centre <= p) || (p <= centre && centre < old))) {
    p = centre;
    detentCount_ = 10;
  }
  // Through the value, so whole values snap.
  SetStellung(PositionOf(ValueAt(std::clamp(p, TrackStart(), TrackEnd()))));
}

void TSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

// By whole values when the track has more pixels than the range has values,
// else by a pixel.
void TSlider::Step(int direction) {
  // Example: a 162-pixel track over 0..100 steps by one whole value, but over 0..255 by one pixel.
  if (GanzWert && TrackEnd() - TrackStart() > std::abs(max_ - min_))
    SetWert(Wert() + direction);
  else
    SetStellung(stellung_ + direction);
}

void TSlider::wheelEvent(QWheelEvent* event) { StepByWheel(*event); }

void TSlider::keyPressEvent(QKeyEvent* event) {
  // Keys other than Page Up, Page Down, Home and End go on to the base element.
  if (!StepByKey(*event)) TFP_Element::keyPressEvent(event);
}

void TSlider::SaveState(TIniFile& ini, const QString& prefix) {
  // The live value is saved, not the position, so it holds on a track of another length.
  SaveValueKey(ini, prefix + QLatin1Char('.') + Caption(), Wert());
}

bool TSlider::LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) {
  // A loaded value goes through SetWert and so lands on the nearest pixel.
  return LoadValueKey(ini, prefix + QLatin1Char('.') + Caption(), StartValue, onlyTest,
                      [this](double v) { SetWert(v); });
}

void TSlider::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  // The order here is the record's layout and must match LoadFromStream field for field; the
  // 16-bit writes rely on the clamps in SetMaxWert and SetMinWert.
  writer.WriteRawInt32(skalenFarbe_);
  writer.WriteRawInt32(bkFarbe_);
  writer.WriteRawInt8(GanzWert ? 1 : 0);
  writer.WriteRawInt16(int16_t(max_));
  writer.WriteRawInt16(int16_t(min_));
  writer.WriteRawInt8(senkrecht_ ? 1 : 0);
  // Height comes before width; LoadFromStream reads them in that order.
  writer.WriteRawInt16(int16_t(height()));
  writer.WriteRawInt16(int16_t(width()));
  writer.WriteInteger(StartValue);
  // The fields from here on are read only from files of version 3 or later.
  writer.WriteInteger(characteristic_);
  writer.WriteInteger(scaleType_);
  writer.WriteInteger(skalenteile_);
  writer.WriteInteger(grossStart_);
  writer.WriteInteger(grossStrich_);
  writer.WriteBoolean(Detent);
}

void TSlider::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  skalenFarbe_ = reader.ReadRawInt32();
  bkFarbe_ = reader.ReadRawInt32();
  GanzWert = reader.ReadRawInt8() != 0;
  max_ = reader.ReadRawInt16();
  min_ = reader.ReadRawInt16();
  // The orientation is held back and set directly below, so the resize uses the stored size as it
  // stands, without the width-height swap SetSenkrecht would make.
  const bool senkrecht = reader.ReadRawInt8() != 0;
  // Stored sizes are kept to 20..4000 pixels.
  const int h = std::clamp<int>(reader.ReadRawInt16(), 20, 4000),
            w = std::clamp<int>(reader.ReadRawInt16(), 20, 4000);
  StartValue = reader.ReadInteger();
  // Older files keep the slider's current characteristic, scale and detent settings.
  if (fileVersion >= 3) {
    characteristic_ = std::clamp(reader.ReadInteger(), 0, 2);
    scaleType_ = std::clamp(reader.ReadInteger(), 0, 3);
    skalenteile_ = std::clamp(reader.ReadInteger(), 1, 100);
    grossStart_ = std::clamp(reader.ReadInteger(), 0, 100);
    grossStrich_ = std::clamp(reader.ReadInteger(), 0, 100);
    Detent = reader.ReadBoolean();
  }
  senkrecht_ = senkrecht;
  resize(w, h);
  LayTrack();
  // The knob goes to StartValue; the record holds no current value.
  ApplyState();
}

void TSlider::EditProperties() {
  TSliderDlg dialog(*this, this);
  // The slider changes only after an accepted dialog, and accept refuses a maximum not above the
  // minimum.
  if (ShowModal(dialog) == QDialog::Accepted) dialog.Apply();
}

// --- Property dialog ------------------------------------------------------------

TSliderDlg::TSliderDlg(TSlider& slider, QWidget* parent)
    : QDialog(parent), slider_(slider), scaleColor_(slider.SkalenFarbe()) {
  setWindowTitle(Tr("Schieberegler", "Slider"));
  auto* tabs = new QTabWidget;
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  SliderCombo = new QComboBox;
  SliderCombo->addItems({Tr("Lineare Charakteristik", "Linear characteristic"),
                         Tr("Logarithmische Charakteristik (aufwärts)", "Logarithmic characteristic (up)"),
                         Tr("Logarithmische Charakteristik (abwärts)", "Logarithmic characteristic (down)")});
  // The list order matches characteristic_ 0 to 2.
  SliderCombo->setCurrentIndex(slider.Characteristic());
  layout->addWidget(SliderCombo);
  // The limits are stored in 16 bits.
  auto spin = [](int low, int high, int value) {
    auto* box = new QSpinBox;
    box->setRange(low, high);
    box->setValue(value);
    return box;
  };
  auto* range = new QGroupBox(Tr("Einstellbereich", "Range"));
  auto* form = new QFormLayout(range);
  Max = spin(-32768, 32767, slider.MaxWert());
  Min = spin(-32768, 32767, slider.MinWert());
  GanzWert = new QCheckBox(Tr("&Ganze Werte", "&Integer"));
  GanzWert->setChecked(slider.GanzWert);
  form->addRow(QStringLiteral("Maximum:"), Max);
  form->addRow(QStringLiteral("Minimum:"), Min);
  form->addRow(GanzWert);
  // A digital slider's range is fixed at 0..255, so its range group can't be edited.
  range->setEnabled(!slider.BisteDigital());
  layout->addWidget(range);
  auto* orientation = new QGroupBox(Tr("Ausrichtung", "Orientation"));
  auto* radios = new QVBoxLayout(orientation);
  RB_Senkrecht = new QRadioButton(Tr("&senkrecht", "&Vertical"));
  RB_Waagerecht = new QRadioButton(Tr("&wagerecht", "&Horizontal"));
  RB_Senkrecht->setChecked(slider.Senkrecht());
  RB_Waagerecht->setChecked(!slider.Senkrecht());
  radios->addWidget(RB_Senkrecht);
  radios->addWidget(RB_Waagerecht);
  layout->addWidget(orientation);
  auto* start = new QGroupBox(QStringLiteral("Default"));
  // Any number in the field's range is taken here; Apply clamps it into the slider's range.
  Default = spin(-999999, 999999, slider.StartValue);
  (new QVBoxLayout(start))->addWidget(Default);
  layout->addWidget(start);
  CB_Raste = new QCheckBox(Tr("Mittelstellung einrastend", "Capture middle position"));
  CB_Raste->setChecked(slider.Detent);
  layout->addWidget(CB_Raste);
  tabs->addTab(page, QStringLiteral("Poti"));

  page = new QWidget;
  form = new QFormLayout(page);
  STeile = spin(1, 100, slider.Skalenteile());
  GrossStrich = spin(1, 100, slider.GrossStrich());
  GrossStart = spin(1, 100, slider.GrossStart());
  SkaleCombo = new QComboBox;
  SkaleCombo->addItems({Tr("Keine Skale", "No scale"), Tr("Skale mit linearer Teilung", "Linear scale"),
                        Tr("Logarithmische Teilung (aufwärts)", "Logarithmic scale (up)"),
                        Tr("Logarithmische Teilung (abwärts)", "Logarithmic scale (down)")});
  SkaleCombo->setCurrentIndex(slider.ScaleType());
  CSkale = ColorSquare(this, scaleColor_);
  auto* hint = new QGroupBox(Tr("Hinweistext", "Hint"));
  HintEdit = new QLineEdit(slider.Hint);
  (new QVBoxLayout(hint))->addWidget(HintEdit);
  cb_Editierbar = new QCheckBox(Tr("Eigenschaften zur Laufzeit einstellbar", "&Editable at run-time"));
  cb_Editierbar->setChecked(slider.Editierbar);
  cb_Editierbar->setVisible(slider.UserEdit());
  form->addRow(Tr("Skalenteile:", "Total of divisions:"), STeile);
  form->addRow(QStringLiteral("Sub divisions:"), GrossStrich);
  form->addRow(QStringLiteral("Offset for main divisions:"), GrossStart);
  form->addRow(SkaleCombo);
  form->addRow(Tr("Skalenfarbe:", "Scale colour"), CSkale);
  form->addRow(hint);
  form->addRow(cb_Editierbar);
  tabs->addTab(page, Tr("Skale", "Scale"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* main = new QVBoxLayout(this);
  main->addWidget(tabs);
  main->addWidget(buttons);
}

void TSliderDlg::accept() {
  // The dialog stays open until the maximum is above the minimum.
  if (Max->value() <= Min->value()) {
    MessageDlg(Tr("Fehler im Einstellbereich:\rDas Maximum muß größer als das Minimum sein.",
                  "Range-error:\rThe maximum nust be higher than the minimum."),
               QStringLiteral("Tessovar"), TMsgIcon::Error);
    return;
  }
  QDialog::accept();
}

void TSliderDlg::Apply() {
  slider_.SetCharacteristic(SliderCombo->currentIndex());
  // GanzWert is set before the range, so the value kept through SetMaxWert and SetMinWert is
  // rounded by the new setting.
  slider_.GanzWert = GanzWert->isChecked();
  slider_.SetMaxWert(Max->value());
  slider_.SetMinWert(Min->value());
  slider_.SetSenkrecht(RB_Senkrecht->isChecked());
  slider_.Detent = CB_Raste->isChecked();
  slider_.SetSkalenteile(STeile->value());
  slider_.SetGrossStrich(GrossStrich->value());
  slider_.SetGrossStart(GrossStart->value());
  slider_.SetScaleType(SkaleCombo->currentIndex());
  slider_.SetSkalenFarbe(scaleColor_);
  slider_.Hint = HintEdit->text();
  slider_.Editierbar = cb_Editierbar->isChecked();
  // The default is pulled into the new range: with 0..100, a default of 150 becomes 100.
  const int start = std::clamp(Default->value(), slider_.MinWert(), slider_.MaxWert());
  // An unchanged default leaves the knob's value where it was, only pulled into the new range; a
  // changed one moves the knob to the new default.
  if (start == slider_.StartValue) {
    slider_.SetWert(std::clamp(slider_.Wert(), double(slider_.MinWert()), double(slider_.MaxWert())));
  } else {
    slider_.StartValue = start;
    slider_.ApplyState();
  }
}
