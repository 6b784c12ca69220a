// Bar zones, levels and the shared dialog pages of the LED bar and light bar.
#include "frontpanel/fp_bars.h"

#include "core/sprachen.h"
#include "frontpanel/fp_colors.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

// The colour starts at Base() and goes through the three thresholds in order, and each one reached
// overrides the one before. The thresholds are percent, so level100 and scale must match. With
// scale 100 and thresholds 30, 60, 90, a level100 of 6000 picks Colours[1], but with `strictly` it
// picks Colours[0].
TColor TBarZones::ColourOf(int64_t level100, int64_t scale, bool strictly) const {
  TColor colour = Base();
  for (int k = 0; k < 3; ++k) {
    const int64_t edge = int64_t(Thresholds[size_t(k)]) * scale;
    if (strictly ? level100 > edge : level100 >= edge) colour = Colours[size_t(k)];
  }
  return colour;
}

// Each colour is written as 32 bits, then each threshold as 16 bits, the order Read expects.
void TBarZones::Write(TWriter& writer) const {
  for (TColor c : Colours)
    writer.WriteRawInt32(c);
  for (int t : Thresholds)
    writer.WriteRawInt16(int16_t(t));
}

void TBarZones::Read(TReader& reader) {
  for (TColor& c : Colours)
    c = reader.ReadRawInt32();
  for (int& t : Thresholds)
    t = std::clamp<int>(reader.ReadRawInt16(), 0, 100);
}

// Maps `value` to whole percent of the span above von. With von 0 and bis 10, a value of 2.5 gives
// 25 and a value of 12 gives 100.
int BarLevel(Extended value, double von, double bis) {
  const Extended span = std::fabs(Extended(bis) - Extended(von));
  // `!(span > 0)` also catches NaN. A zero, NaN or infinite span falls back to all or nothing: 100
  // above von, 0 otherwise.
  if (!(span > 0) || std::isinf(span)) return value > von ? 100 : 0;
  const Extended level = (value - von) / span * 100;
  if (!(level > 0)) return 0; // also a value that is no number
  if (level >= 100) return 100;
  // nearbyint uses the current rounding mode; in the default mode 42.5 gives 42.
  return int(std::nearbyint(level));
}

// One timer for each direction. Each tick moves the shown level one step, so the interval is the
// time per step.
TBarElement::TBarElement(QWidget* parent) : TFP_Element(parent) {
  rise_.setInterval(attack_);
  fall_.setInterval(decay_);
  connect(&rise_, &QTimer::timeout, this, &TBarElement::RiseTick);
  connect(&fall_, &QTimer::timeout, this, &TBarElement::FallTick);
}

void TBarElement::SetLEDModus(TModus m) {
  modus_ = m;
  ShowShown();
}

// A negative time counts as 0, which Follow treats as an instant jump. RunTimers then starts or
// stops the rising timer to match.
void TBarElement::SetLEDAttack(int ms) {
  attack_ = std::max(ms, 0);
  rise_.setInterval(attack_);
  RunTimers();
}

void TBarElement::SetLEDDecay(int ms) {
  decay_ = std::max(ms, 0);
  fall_.setInterval(decay_);
  RunTimers();
}

void TBarElement::SetRange(double von, double bis) {
  von_ = von;
  bis_ = bis;
  MarkUnsettled();
}

void TBarElement::SetZones(const TBarZones& zones) {
  zones_ = zones;
  update();
}

// Converts the current value over the current range to percent and passes it to SetLEDProzent.
void TBarElement::Settle() { SetLEDProzent(BarLevel(wert_, von_, bis_)); }

void TBarElement::Follow(int target) {
  target_ = target;
  // With no time for the needed direction, shown_ jumps straight to the target; otherwise
  // RunTimers walks it there tick by tick.
  if ((attack_ == 0 && Below(shown_, target_)) || (decay_ == 0 && Below(target_, shown_))) {
    shown_ = target_;
    ShowShown();
  }
  RunTimers();
}

// Each timer runs only while its direction has distance left and a nonzero time. start and stop
// are called only on a change, because start on a running QTimer restarts its interval and would
// delay the next step.
void TBarElement::RunTimers() {
  const bool rising = attack_ > 0 && Below(shown_, target_);
  const bool falling = decay_ > 0 && Below(target_, shown_);
  if (rising != rise_.isActive()) rising ? rise_.start() : rise_.stop();
  if (falling != fall_.isActive()) falling ? fall_.start() : fall_.stop();
}

// Each step is a tenth of the remaining distance, at least 1. From 0 toward 100 the steps go 10,
// 19, 27 and so on, ending with steps of 1.
void TBarElement::MoveShown() {
  const int distance = std::abs(target_ - shown_);
  shown_ += (target_ > shown_ ? 1 : -1) * std::max(1, distance / 10);
  ShowShown();
}

void TBarElement::RiseTick() {
  // SettleNow runs before the step, and RunTimers afterwards stops this timer once the target is
  // reached.
  SettleNow();
  if (Below(shown_, target_)) MoveShown();
  RunTimers();
}

void TBarElement::FallTick() {
  SettleNow();
  if (Below(target_, shown_)) MoveShown();
  RunTimers();
}

// Settle runs with both times set to zero and then they are restored. The value -1e8 makes
// BarLevel give 0 for any range whose von lies above it.
void TBarElement::Empty() {
  const int attack = attack_, decay = decay_;
  attack_ = decay_ = 0;
  wert_ = -1.0e8;
  Settle();
  attack_ = attack;
  decay_ = decay;
  RunTimers();
}

namespace {

// The four zones side by side, each as wide as its span of percent.
class TZoneStrip final : public QWidget {
public:
  // Holds a reference to the dialog's zones_, so a repaint shows the edits in progress; the strip
  // must not outlive that record.
  explicit TZoneStrip(const TBarZones& zones, QWidget* parent) : QWidget(parent), zones_(zones) {
    setFixedHeight(16);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int w = width();
    // For a width of 200 and thresholds 25, 50, 75, the zone edges fall at x = 0, 50, 100, 150,
    // 200. Two equal thresholds give a zone of zero width.
    const int edges[5] = {0, zones_.Thresholds[0], zones_.Thresholds[1], zones_.Thresholds[2], 100};
    const TColor colours[4] = {zones_.Base(), zones_.Colours[0], zones_.Colours[1], zones_.Colours[2]};
    for (int k = 0; k < 4; ++k) {
      const int x0 = edges[k] * w / 100, x1 = edges[k + 1] * w / 100;
      p.fillRect(x0, 0, x1 - x0, height(), ToQColor(colours[k]));
    }
  }

private:
  const TBarZones& zones_;
};

} // namespace

// Builds the colours and options pages only. Finish must follow before Run, because it creates
// E_Von, E_Bis and Common, which Run uses. Until then, extra widgets can go into styleLayout_ or a
// DirectionBox.
TBarDialog::TBarDialog(const QString& title, const char* pointText, const char* pointTextEn, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));

  auto* colours = new QWidget;
  auto* colourLayout = new QVBoxLayout(colours);
  auto* bars = new QGridLayout;
  for (int k = 0; k < 3; ++k) {
    Schwelle[k] = new QScrollBar(Qt::Horizontal, colours);
    Schwelle[k]->setObjectName(QStringLiteral("Schwelle%1").arg(k + 1));
    Schwelle[k]->setRange(0, 100);
    Proz[k] = new QLabel(colours);
    Proz[k]->setObjectName(QStringLiteral("Proz%1").arg(k + 1));
    bars->addWidget(Schwelle[k], k, 0);
    bars->addWidget(Proz[k], k, 1);
    // Moving one threshold pushes the others so that 1 <= 2 <= 3 holds.
    connect(Schwelle[k], &QScrollBar::valueChanged, this, [this, k](int v) {
      // With thresholds 20, 50, 80, moving the first to 60 gives 60, 60, 80. ShowThresholds then
      // sets the bars with their signals blocked, so this handler is not re-entered.
      zones_.Thresholds[size_t(k)] = v;
      for (int j = 0; j < 3; ++j) {
        if (j < k && zones_.Thresholds[size_t(j)] > v) zones_.Thresholds[size_t(j)] = v;
        if (j > k && zones_.Thresholds[size_t(j)] < v) zones_.Thresholds[size_t(j)] = v;
      }
      ShowThresholds();
    });
  }
  colourLayout->addLayout(bars);
  strip_ = new TZoneStrip(zones_, colours);
  colourLayout->addWidget(strip_);
  auto* buttons = new QHBoxLayout;
  // Each row holds the object name, then the German and English captions.
  const char* names[4][3] = {{"Grundfarbe", "Grundfarbe", "Basic colour"},
                             {"Farbe1", "Farbe1", "Col. 1"},
                             {"Farbe2", "Farbe2", "Col. 2"},
                             {"Farbe3", "Farbe3", "Col. 3"}};
  // Button k edits Colours[zoneOf[k]], so the first button, "Grundfarbe", edits slot 3.
  const size_t zoneOf[4] = {3, 0, 1, 2};
  for (int k = 0; k < 4; ++k) {
    auto* b = new QPushButton(Tr(names[k][1], names[k][2]), colours);
    b->setObjectName(QLatin1String(names[k][0]));
    const size_t slot = zoneOf[k];
    connect(b, &QPushButton::clicked, this, [this, slot] {
      if (PickElementColor(zones_.Colours[slot], this)) strip_->update();
    });
    buttons->addWidget(b);
  }
  colourLayout->addLayout(buttons);
  Pages->addTab(colours, Tr("Farben", "Colours"));

  auto* options = new QWidget;
  auto* optionsLayout = new QVBoxLayout(options);
  auto* style = new QGroupBox(Tr("Darstellungsart", "Style"), options);
  styleLayout_ = new QVBoxLayout(style);
  RB_Balken = new QRadioButton(Tr("&Leuchtbalken", "&Beam"), style);
  RB_Balken->setObjectName(QStringLiteral("RB_Balken"));
  RB_Punkt = new QRadioButton(Tr(pointText, pointTextEn), style);
  RB_Punkt->setObjectName(QStringLiteral("RB_Punkt"));
  styleLayout_->addWidget(RB_Balken);
  styleLayout_->addWidget(RB_Punkt);
  optionsLayout->addWidget(style);
  auto* slowness = new QGroupBox(Tr("Trägheit", "Slowness"), options);
  auto* slowLayout = new QFormLayout(slowness);
  Attack = new QSpinBox(slowness);
  Attack->setObjectName(QStringLiteral("Attack"));
  Decay = new QSpinBox(slowness);
  Decay->setObjectName(QStringLiteral("Decay"));
  for (QSpinBox* s : {Attack, Decay})
    s->setRange(0, 10);
  slowLayout->addRow(Tr("&Anstiegszeit:", "&Ascent"), Attack);
  slowLayout->addRow(Tr("&Abfallzeit:", "&Descent"), Decay);
  optionsLayout->addWidget(slowness);
  Pages->addTab(options, Tr("Optionen", "Options"));
}

void TBarDialog::Finish() {
  auto* range = new QWidget;
  auto* rangeLayout = new QVBoxLayout(range);
  auto* group = new QGroupBox(Tr("Messbereich", "Range"), range);
  auto* form = new QFormLayout(group);
  E_Von = new QLineEdit(group);
  E_Von->setObjectName(QStringLiteral("E_Von"));
  E_Bis = new QLineEdit(group);
  E_Bis->setObjectName(QStringLiteral("E_Bis"));
  form->addRow(QStringLiteral("Min:"), E_Von);
  form->addRow(QStringLiteral("Max:"), E_Bis);
  rangeLayout->addWidget(group);
  rangeLayout->addStretch();
  Pages->addTab(range, Tr("Bereich", "Range"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Pages);
  // Common is built after Pages has joined the layout, so its parts go below the tabs.
  Common = std::make_unique<TElementDlgParts>(*this, *layout);
}

void TBarDialog::ShowThresholds() {
  for (int k = 0; k < 3; ++k) {
    // The blocker keeps setValue from calling the push handler again while every bar is being set.
    const QSignalBlocker quiet(Schwelle[k]);
    Schwelle[k]->setValue(zones_.Thresholds[size_t(k)]);
    Proz[k]->setText(QStringLiteral("> %1%").arg(zones_.Thresholds[size_t(k)]));
  }
  strip_->update();
}

QGroupBox* TBarDialog::DirectionBox(QWidget* parent) {
  auto* direction = new QGroupBox(Tr("Richtung", "Orientation"), parent);
  auto* directionLayout = new QVBoxLayout(direction);
  const char* directions[4][2] = {
      {"&oben", "&oben"}, {"&unten", "Bottom"}, {"&rechts", "Right"}, {"&links", "Left"}};
  for (int k = 0; k < 4; ++k) {
    RB_Richtung[k] = new QRadioButton(Tr(directions[k][0], directions[k][1]), direction);
    // A button's index is its TOrientation value, which Direction and Run both rely on.
    RB_Richtung[k]->setObjectName(QStringLiteral("RB_Richtung%1").arg(k));
    directionLayout->addWidget(RB_Richtung[k]);
  }
  return direction;
}

TOrientation TBarDialog::Direction() const {
  int direction = 0;
  for (int k = 0; k < 4; ++k)
    if (RB_Richtung[k]->isChecked()) direction = k;
  return TOrientation(direction);
}

bool TBarDialog::Run(TBarElement& element) {
  zones_ = element.Zones();
  ShowThresholds();
  (element.LEDModus() == TModus::Punkt ? RB_Punkt : RB_Balken)->setChecked(true);
  // Times are shown in 50 ms steps, rounded down: an attack of 120 ms shows 2 and is written back
  // as 100 ms.
  Attack->setValue(element.LEDAttack() / 50);
  Decay->setValue(element.LEDDecay() / 50);
  E_Von->setText(FloatToStrPoint(element.Von()));
  E_Bis->setText(FloatToStrPoint(element.Bis()));
  RB_Richtung[int(element.LEDOrientation())]->setChecked(true);
  Common->Show(element);
  Pages->setCurrentIndex(element.LastPage);
  double von = 0.0, bis = 0.0;
  // The dialog is shown again until both range fields parse. Cancel returns false and leaves the
  // element unchanged.
  do {
    if (ShowModal(*this) != mrOk) return false;
  } while (!TakeRange(von, bis));
  // Nothing is written to the element before OK with a valid range.
  element.LastPage = Pages->currentIndex();
  Common->Take(element);
  element.SetZones(zones_);
  element.SetLEDModus(RB_Punkt->isChecked() ? TModus::Punkt : TModus::Balken);
  element.SetLEDAttack(Attack->value() * 50);
  element.SetLEDDecay(Decay->value() * 50);
  element.SetRange(von, bis);
  return true;
}

bool TBarDialog::TakeRange(double& von, double& bis) const {
  bool okVon = false, okBis = false;
  // A comma counts as the decimal point, so "2,5" reads as 2.5. An empty text or any non-number
  // fails the parse.
  von = E_Von->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okVon);
  bis = E_Bis->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okBis);
  // Infinite or NaN limits are refused like unreadable ones, with a message, and Run then shows
  // the dialog again.
  if (!okVon || !okBis || !std::isfinite(von) || !std::isfinite(bis)) {
    MessageDlg(Tr("Der Messbereich muss aus zwei Zahlen bestehen.", "The range needs two numbers."),
               windowTitle(), TMsgIcon::Error);
    return false;
  }
  return true;
}
