// Light bar element: level to pixel position in whole numbers, rise and fall
// steps, the zones drawn at paint time, record and dialog.
#include "frontpanel/fp_leuchtbalken.h"

#include "core/sprachen.h"
#include "platform/stream.h"

#include <QGroupBox>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Grey fills the background and unlit part and draws the separators; MaxSide bounds the loaded
// width and height.
const QColor Grey(0x80, 0x80, 0x80);
constexpr int MaxSide = 4000;

} // namespace

TLeuchtbalken::TLeuchtbalken(QWidget* parent) : TBarElement(parent) {
  Hint = Tr("Leuchtbalken", "Luminous row");
  resize(10, 80);
  // Snap fixes the length along the bar (80 becomes 81 for a vertical bar). Shown and target then
  // start at level 0's position.
  Snap();
  shown_ = target_ = Position(0);
}

// Maps a level 0..100 to a pixel position, with truncating division plus 1. Example: LBoben with
// height 81 gives 82 for level 0, 41 for level 50 and 1 for level 100.
int TLeuchtbalken::Position(int level) const {
  switch (orientation_) {
  case TOrientation::LBoben:
    return (100 - level) * height() / 100 + 1;
  case TOrientation::LBunten:
    return level * height() / 100 + 1;
  case TOrientation::LBrechts:
    return level * width() / 100 + 1;
  case TOrientation::LBlinks:
    return (100 - level) * width() / 100 + 1;
  }
  // Reached only for a value outside the four orientations.
  return 0;
}

// Along the bar upwards or to the left, a smaller position is a higher level.
bool TLeuchtbalken::Below(int a, int b) const {
  const bool downwards = orientation_ == TOrientation::LBoben || orientation_ == TOrientation::LBlinks;
  return downwards ? a > b : a < b;
}

void TLeuchtbalken::Snap() {
  const bool vertical = IsVertical(orientation_);
  const int length = vertical ? height() : width();
  // Rounds the length down to 4k + 1: 80 becomes 81, 81 stays 81, and 83 becomes 81.
  const int snapped = length / 4 * 4 + 1;
  // The resize calls resizeEvent, which runs Snap again. A snapped length maps to itself, so this
  // stops after one round.
  if (snapped != length) vertical ? resize(width(), snapped) : resize(snapped, height());
}

void TLeuchtbalken::resizeEvent(QResizeEvent*) {
  Snap();
  // After a resize the bar jumps straight to the current level, without rise or fall steps.
  shown_ = target_ = Position(prozent_);
  update();
}

void TLeuchtbalken::SetLEDOrientation(TOrientation o) {
  if (o == orientation_) return;
  orientation_ = o;
  Snap();
  shown_ = target_ = Position(prozent_);
  update();
}

void TLeuchtbalken::SetLEDProzent(int p) {
  p = std::clamp(p, 0, 100);
  if (p != prozent_) update(); // the zones follow the level
  prozent_ = p;
  // Follow gets a pixel position, so the rise and fall steps work in pixels.
  Follow(Position(p));
}

void TLeuchtbalken::paintEvent(QPaintEvent*) {
  // Pending changes are applied before drawing.
  SettleNow();
  QPainter p(this);
  p.fillRect(rect(), Grey);
  const bool vertical = IsVertical(orientation_);
  const int w = width(), h = height(), s = shown_;
  // A span between two positions along the bar, across its inner width.
  auto fill = [&](int a, int b, QColor colour) {
    // Ends may come in either order. The span covers from..to − 1 along the bar and leaves a
    // one-pixel grey border across it.
    const int from = std::min(a, b), to = std::max(a, b);
    if (vertical)
      p.fillRect(QRect(QPoint(1, from), QPoint(w - 2, to - 1)), colour);
    else
      p.fillRect(QRect(QPoint(from, 1), QPoint(to - 1, h - 2)), colour);
  };
  if (modus_ == TModus::Punkt) {
    // Dot mode draws a 4-pixel mark from s − 2 to s + 1 in the colour zones_ gives for the level.
    fill(s - 2, s + 2, ToQColor(zones_.ColourOf(prozent_, 1, true)));
    return;
  }
  const int p0 = Position(0), p100 = Position(100);
  // edges[0] is level 0; edges[1..3] are the positions of the three thresholds.
  int edges[4] = {p0, 0, 0, 0};
  for (int k = 0; k < 3; ++k)
    edges[k + 1] = Position(zones_.Thresholds[size_t(k)]);
  const QColor colours[4] = {ToQColor(zones_.Base()), ToQColor(zones_.Colours[0]),
                             ToQColor(zones_.Colours[1]), ToQColor(zones_.Colours[2])};
  int zone = 0;
  for (int k = 0; k < 3; ++k)
    if (prozent_ > zones_.Thresholds[size_t(k)]) zone = k + 1;
  // The current zone runs from its lower edge to the shown position, and lower zones are drawn
  // full over it. The grey from the 100 % end to s then covers anything past the shown position
  // while it lags the level.
  fill(edges[zone], s, colours[zone]);
  for (int k = zone - 1; k >= 0; --k)
    fill(edges[k], edges[k + 1], colours[k]);
  fill(p100, s, Grey);
  p.setPen(Grey);
  // Lines every 4 pixels across the bar; with length 4k + 1 the last one lands on the last pixel.
  if (vertical)
    for (int y = 0; y < h; y += 4)
      p.drawLine(0, y, w - 1, y);
  else
    for (int x = 0; x < w; x += 4)
      p.drawLine(x, 0, x, h - 1);
}

void TLeuchtbalken::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  // Width and height are stored because this element's size is free, unlike the LED bar's.
  writer.WriteInteger(width());
  writer.WriteInteger(height());
  zones_.Write(writer);
  writer.WriteRawInt8(int8_t(modus_));
  writer.WriteRawInt16(int16_t(attack_));
  writer.WriteRawInt16(int16_t(decay_));
  writer.WriteRawInt8(int8_t(orientation_));
  writer.WriteRawDouble(von_);
  writer.WriteRawDouble(bis_);
}

// Out-of-range values from a file are taken to the nearest allowed one.
void TLeuchtbalken::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  // Each side is clamped to 3..MaxSide before use.
  const int w = std::clamp(reader.ReadInteger(), 3, MaxSide);
  const int h = std::clamp(reader.ReadInteger(), 3, MaxSide);
  TBarZones zones;
  zones.Read(reader);
  zones_ = zones;
  modus_ = reader.ReadRawInt8() == 0 ? TModus::Balken : TModus::Punkt;
  const int attack = reader.ReadRawInt16(), decay = reader.ReadRawInt16();
  orientation_ = TOrientation(std::clamp<int>(reader.ReadRawInt8(), 0, 3));
  von_ = reader.ReadRawDouble();
  bis_ = reader.ReadRawDouble();
  // Snap is called directly, so the length is fixed before Position is used, whenever resizeEvent
  // arrives.
  resize(w, h);
  Snap();
  SetLEDAttack(attack);
  SetLEDDecay(decay);
  // The loaded bar starts at its level with no movement.
  shown_ = target_ = Position(prozent_);
  MarkUnsettled();
  update();
}

void TLeuchtbalken::EditProperties() {
  TLeuchtbalkenDialog dialog(this);
  dialog.Execute(*this);
}

TLeuchtbalkenDialog::TLeuchtbalkenDialog(QWidget* parent)
    : TBarDialog(Tr("Leuchtbalken", "Luminous row"), "Leucht&zeiger", "&Point", parent) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(DirectionBox(page));
  layout->addStretch();
  Pages->addTab(page, Tr("Richtung", "Orientation"));
  Finish();
}

bool TLeuchtbalkenDialog::Execute(TLeuchtbalken& element) {
  // Only the orientation is added to what Run takes over.
  if (!Run(element)) return false;
  element.SetLEDOrientation(Direction());
  element.SettleNow();
  return true;
}
