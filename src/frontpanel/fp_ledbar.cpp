// LED bar element: level to LED index in whole numbers, rise and fall steps,
// LED colours and places, record and dialog.
#include "frontpanel/fp_ledbar.h"

#include "core/sprachen.h"
#include "frontpanel/fp_led.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Bounds for the LED count and the per-LED size, enforced by the setters and by loading.
constexpr int MinLeds = 3, MaxLeds = 100;
constexpr int MinLedSize = 2, MaxLedSize = 200;

// Rounds the quotient to nearest in the default floating-point mode, where halves go to even: 5/2
// gives 2 and 7/2 gives 4.
int RoundDiv(int a, int b) { return int(std::nearbyint(double(a) / double(b))); }

} // namespace

TLEDBAR::TLEDBAR(QWidget* parent) : TBarElement(parent) {
  Hint = Tr("LED-Bar", "LED bar");
  MakeLeds(10);
  Arrange();
}

// Old LEDs are deleted before new ones are made. LEDs are transparent to the mouse and disabled,
// so clicks reach the bar. LED i gets the zone colour for (n − i)·100 over n: with n = 10, LED 1
// uses 900 and LED 10 uses 0.
void TLEDBAR::MakeLeds(int n) {
  for (TPLED* led : leds_)
    delete led;
  leds_.clear();
  for (int i = 1; i <= n; ++i) {
    auto* led = new TPLED(this);
    led->setAttribute(Qt::WA_TransparentForMouseEvents);
    led->setEnabled(false);
    led->SetShape(shape_);
    led->SetGroesse(groesse_);
    led->LedColor = zones_.ColourOf(int64_t(n - i) * 100, n, false);
    led->SetBisteTransparent(GetBisteTransparent());
    led->show();
    leds_.push_back(led);
  }
  // Index n + 1 means nothing lit and no peak, for the shown, target and peak indices.
  peak_ = shown_ = target_ = n + 1;
}

void TLEDBAR::SetLEDAnzahl(int n) {
  // Arrange follows because the element size and LED places depend on the count.
  MakeLeds(std::clamp(n, MinLeds, MaxLeds));
  Arrange();
}

void TLEDBAR::SetShapeAndSize(int shape, int size) {
  // Both values are clamped before reaching the LEDs, so every LED and Arrange see the same shape
  // and size.
  shape_ = std::clamp(shape, 0, 2);
  groesse_ = std::clamp(size, MinLedSize, MaxLedSize);
  for (TPLED* led : leds_) {
    led->SetShape(shape_);
    led->SetGroesse(groesse_);
  }
  Arrange();
}

void TLEDBAR::SetLEDOrientation(TOrientation o) {
  if (o == orientation_) return;
  orientation_ = o;
  Arrange();
}

void TLEDBAR::SetLEDPeakHold(bool on) {
  peakHold_ = on;
  // Redrawing at the shown index makes the peak LED appear or vanish at once.
  DrawAt(shown_);
}

void TLEDBAR::SetZones(const TBarZones& zones) {
  TBarElement::SetZones(zones);
  const int n = LEDAnzahl();
  // The same colouring rule as in MakeLeds, applied after the base class has stored the zones.
  for (int i = 1; i <= n; ++i)
    Led(i).LedColor = zones_.ColourOf(int64_t(n - i) * 100, n, false);
}

void TLEDBAR::SetBisteTransparent(bool on) {
  TFP_Element::SetBisteTransparent(on);
  for (TPLED* led : leds_)
    led->SetBisteTransparent(on);
}

// Whole numbers: (100 - p) / 100 * N in floating point puts 100 LEDs at 71 %
// one LED short.
void TLEDBAR::SetLEDProzent(int p) {
  prozent_ = std::clamp(p, 0, 100);
  // t is the first lit LED: 0 % gives N + 1 (none) and 100 % gives 1 (all). Example: N = 100 at 71
  // % gives 29·100/100 + 1 = 30. The peak moves to t when the new target is not below the old one;
  // a falling level leaves it where it is.
  const int t = (100 - prozent_) * LEDAnzahl() / 100 + 1;
  if (target_ >= t) peak_ = t;
  Follow(t);
}

void TLEDBAR::DrawAt(int k) {
  const int n = LEDAnzahl();
  for (int i = n; i >= 1; --i) {
    // In bar mode, LED i is lit when i ≥ k, plus the peak LED while peak hold is on. In dot mode
    // only LED k is lit. k = N + 1 lights none either way.
    const bool on = modus_ == TModus::Balken ? k <= i || (i == peak_ && peakHold_) : i == k;
    Led(i).SetEingeschaltet(on);
  }
}

void TLEDBAR::Empty() {
  // Peak hold is off while the base class empties the bar, so any DrawAt reached from there lights
  // no peak LED. Afterwards the peak is cleared to N + 1.
  const bool peakHold = peakHold_;
  peakHold_ = false;
  TBarElement::Empty();
  peakHold_ = peakHold;
  peak_ = LEDAnzahl() + 1;
}

void TLEDBAR::Reset() {
  // Only the peak is cleared; the shown level stays.
  peak_ = LEDAnzahl() + 1;
  DrawAt(shown_);
}

void TLEDBAR::Arrange() {
  const int n = LEDAnzahl(), g = groesse_, half = groesse_ / 2;
  const bool vertical = IsVertical(orientation_);
  // Round LEDs take g both ways. A horizontal LED in a vertical bar, or a vertical LED in a
  // horizontal bar, takes half along the bar. Example: g = 15, vertical bar, shape 1 gives along
  // 7, across 15, and the element is 17 × (7n + 2).
  const int along = shape_ == 0 ? g : (shape_ == 1) == vertical ? half : g;
  const int across = shape_ == 0 ? g : (shape_ == 1) == vertical ? g : half;
  // Two extra pixels leave a one-pixel border on each side.
  if (vertical)
    resize(across + 2, n * along + 2);
  else
    resize(n * along + 2, across + 2);
  const int w = width(), h = height();
  // LEDs are spread evenly over the inner length with RoundDiv. LED 1 is at the top for LBoben,
  // the bottom for LBunten, the right for LBrechts and the left for LBlinks. Example: LBoben, n =
  // 10, h = 152 puts LED 3 at 2·150/10 + 1 = 31.
  for (int i = 1; i <= n; ++i) {
    switch (orientation_) {
    case TOrientation::LBoben:
      Led(i).move(1, RoundDiv((i - 1) * (h - 2), n) + 1);
      break;
    case TOrientation::LBunten:
      Led(i).move(1, RoundDiv((n - i) * (h - 2), n) + 1);
      break;
    case TOrientation::LBrechts:
      Led(i).move(RoundDiv((n - i) * (w - 2), n) + 1, 1);
      break;
    case TOrientation::LBlinks:
      Led(i).move(RoundDiv((i - 1) * (w - 2), n) + 1, 1);
      break;
    }
  }
  // The target index depends on the LED count, so the level is computed again before drawing.
  SetLEDProzent(prozent_);
  DrawAt(shown_);
}

void TLEDBAR::paintEvent(QPaintEvent*) {
  // Pending changes are applied first; the LEDs are child widgets and paint themselves.
  SettleNow();
  QPainter painter(this);
  PaintBackground(painter);
}

void TLEDBAR::SaveToStream(TWriter& writer) {
  // The field order and widths must match LoadFromStream.
  TFP_Element::SaveToStream(writer);
  zones_.Write(writer);
  writer.WriteRawInt8(int8_t(shape_));
  writer.WriteRawInt16(int16_t(LEDAnzahl()));
  writer.WriteRawInt8(int8_t(modus_));
  writer.WriteRawInt8(int8_t(peakHold_));
  writer.WriteRawInt16(int16_t(attack_));
  writer.WriteRawInt16(int16_t(decay_));
  writer.WriteRawInt8(int8_t(orientation_));
  writer.WriteRawInt16(int16_t(groesse_));
  writer.WriteRawDouble(von_);
  writer.WriteRawDouble(bis_);
}

// Out-of-range values from a file are taken to the nearest allowed one.
void TLEDBAR::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  TBarZones zones;
  zones.Read(reader);
  zones_ = zones;
  // Shape and count are held in locals and applied only after attack, decay and orientation are
  // set.
  const int shape = std::clamp<int>(reader.ReadRawInt8(), 0, 2);
  const int n = reader.ReadRawInt16();
  // Any non-zero mode byte means dot mode.
  modus_ = reader.ReadRawInt8() == 0 ? TModus::Balken : TModus::Punkt;
  peakHold_ = reader.ReadRawInt8() != 0;
  const int attack = reader.ReadRawInt16(), decay = reader.ReadRawInt16();
  orientation_ = TOrientation(std::clamp<int>(reader.ReadRawInt8(), 0, 3));
  const int size = reader.ReadRawInt16();
  von_ = reader.ReadRawDouble();
  bis_ = reader.ReadRawDouble();
  // Attack and decay go through the setters rather than the fields. Shape and size are stored
  // before MakeLeds because MakeLeds gives them to every new LED.
  SetLEDAttack(attack);
  SetLEDDecay(decay);
  shape_ = shape;
  groesse_ = std::clamp(size, MinLedSize, MaxLedSize);
  MakeLeds(std::clamp(n, MinLeds, MaxLeds));
  Arrange();
  MarkUnsettled();
}

void TLEDBAR::EditProperties() {
  TLedbarDialog dialog(this);
  dialog.Execute(*this);
}

TLedbarDialog::TLedbarDialog(QWidget* parent)
    : TBarDialog(QStringLiteral("LED-Bar"), "Leucht&punkt", "&Point", parent) {
  cb_PeakHold = new QCheckBox(Tr("&Peakhold", "&Peak hold"), this);
  cb_PeakHold->setObjectName(QStringLiteral("cb_PeakHold"));
  StylePage().addWidget(cb_PeakHold);

  auto* leds = new QWidget;
  auto* layout = new QHBoxLayout(leds);
  QGroupBox* direction = DirectionBox(leds);
  auto* shape = new QGroupBox(Tr("Form", "Shape"), leds);
  auto* shapeLayout = new QVBoxLayout(shape);
  const char* shapes[3][2] = {{"&rund", "Circle"}, {"&quer", "Horiz."}, {"&hoch", "Vert."}};
  for (int k = 0; k < 3; ++k) {
    RB_Form[k] = new QRadioButton(Tr(shapes[k][0], shapes[k][1]), shape);
    RB_Form[k]->setObjectName(QStringLiteral("RB_Form%1").arg(k));
    shapeLayout->addWidget(RB_Form[k]);
  }
  auto* counts = new QGroupBox(Tr("Größe", "Size"), leds);
  auto* countLayout = new QFormLayout(counts);
  // The spin boxes allow 3..50 LEDs and size 10..50, narrower than the element's ranges. A larger
  // value shows clamped, and OK writes the clamped value.
  Anzahl = new QSpinBox(counts);
  Anzahl->setObjectName(QStringLiteral("Anzahl"));
  Anzahl->setRange(3, 50);
  Groesse = new QSpinBox(counts);
  Groesse->setObjectName(QStringLiteral("Groesse"));
  Groesse->setRange(10, 50);
  countLayout->addRow(Tr("Anzahl:", "Count:"), Anzahl);
  countLayout->addRow(Tr("Größe:", "Size:"), Groesse);
  layout->addWidget(direction);
  layout->addWidget(shape);
  layout->addWidget(counts);
  Pages->addTab(leds, Tr("LED's", "LEDs"));
  Finish();
}

bool TLedbarDialog::Execute(TLEDBAR& element) {
  cb_PeakHold->setChecked(element.LEDPeakHold());
  // Shape() is 0..2, because both SetShapeAndSize and loading clamp it, so the index stays in the
  // array.
  RB_Form[element.Shape()]->setChecked(true);
  Anzahl->setValue(element.LEDAnzahl());
  Groesse->setValue(element.Groesse());
  // When Run reports false, nothing below is applied to the element.
  if (!Run(element)) return false;
  int shape = 0;
  // With no button checked the shape is 0.
  for (int k = 0; k < 3; ++k)
    if (RB_Form[k]->isChecked()) shape = k;
  // The count is set first, so the LEDs are rebuilt before orientation and shape with size each
  // call Arrange. SettleNow then applies the pending redraw.
  element.SetLEDAnzahl(Anzahl->value());
  element.SetLEDOrientation(Direction());
  element.SetShapeAndSize(shape, Groesse->value());
  element.SetLEDPeakHold(cb_PeakHold->isChecked());
  element.SettleNow();
  return true;
}
