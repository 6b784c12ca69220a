// The oscilloscope window: samples, graticule and traces, tool panel, printout.
#include "instruments/osc_window.h"

#include "components/dialogs_festwert.h"
#include "core/sprachen.h"
#include "instruments/inst_glyphs.h"
#include "instruments/previewdlg.h"
#include "platform/pascal.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Milliseconds per division, index for index with TimeBaseItems; the 13 entries are indices 0..12,
// the range TimeBaseMs accepts.
constexpr int TimeBases[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000};
constexpr const char* TimeBaseItems[] = {"1 ms",   "2 ms",   "5 ms", "10 ms", "20 ms", "50 ms", "100 ms",
                                         "200 ms", "500 ms", "1 s",  "2 s",   "5 s",   "10 s"};
// The range combos hold indices 0..33, from "1 µV" at index 0 to "100 kV" at index 33.
constexpr int RangeCount = 34;
constexpr TScopeStyle Styles[TOscillograph::StyleCount] = {
    {TColor(0x800000), TColor(0xFFFF00), TColor(0xFF0000)},
    {TColor(0x646400), TColor(0x00FF00), TColor(0x008000)},
    {TColor(0x006262), TColor(0x00FFFF), TColor(0x008080)},
};
// Tool panel width in pixels with the tools shown, and with only the toggle button left.
constexpr int ToolsWidth = 112, ToolsHiddenWidth = 27;

// "1 µV", "2 µV", "5 µV", "10 µV" ... "100 kV".
QString RangeItem(int index) {
  static const char* const units[] = {"µV", "mV", "V", "kV"};
  static const int mantissa[] = {1, 2, 5};
  // Index 4 gives decade 1 and mantissa 2, so value 2 * 10 = 20 with units[0]: "20 µV", matching
  // RangeValue(4) = 2e-5 V; the unit changes every third decade.
  const int decade = index / 3; // 10^(decade) µV
  const int value = mantissa[index % 3] * (decade % 3 == 0 ? 1 : decade % 3 == 1 ? 10 : 100);
  return QStringLiteral("%1 %2").arg(value).arg(QString::fromUtf8(units[decade / 3]));
}

// The display pixel of a sample: clipped to one pixel outside the display.
int SampleY(float s, int h, double scale) {
  // Zero sits on the centre line h/2 and positive samples go up by scale pixels per volt; with h =
  // 200 and 10 V/div (scale 2), 30 V lands on y = 40, while 60 V would be -20 and is drawn at -1
  // so its segment runs just past the edge.
  double y = double(h / 2) - double(s) * scale;
  if (y < 0) y = -1;
  if (y > h) y = h + 1;
  return int(Round(y));
}

// Sample 0 sits at x = 0 and sample 100 at x = w; with w = 470, sample 49 lands on round(230.3) =
// 230.
int SampleX(int i, int w) { return int(Round(Extended(i) * w / 100)); }

// Graticule over the columns x0..x1: nine lines each way.
void PaintGraticule(QPainter& p, int w, int h, int x0, int x1, const QColor& centre, const QColor& other,
                    double width) {
  // Line k sits k tenths across; the fifth, the centre one, gets its own colour. Horizontal lines
  // overrun x0..x1 by a pixel on each side, vertical lines are drawn only for x0 < x <= x1.
  for (int k = 1; k <= 9; ++k) {
    p.setPen(QPen(k == 5 ? centre : other, width));
    const int y = int(Round(Extended(k) * h / 10));
    p.drawLine(x0 - 1, y, x1 + 1, y);
    const int x = int(Round(Extended(k) * w / 10));
    if (x0 < x && x <= x1) p.drawLine(x, 0, x, h);
  }
}

} // namespace

int TOscillograph::TimeBaseMs(int index) { return index >= 0 && index <= 12 ? TimeBases[index] : 1; }

// The exponent index / 3 - 6 makes index 0 one microvolt; index 21 gives 1 * 10^1 = 10 V, the
// constructor's default and range_'s initial value. The negative case covers a currentIndex() of
// -1.
double TOscillograph::RangeValue(int index) {
  if (index < 0) return 5.0;
  static const double mantissa[] = {1.0, 2.0, 5.0};
  return mantissa[index % 3] * std::pow(10.0, index / 3 - 6);
}

const TScopeStyle& TOscillograph::Style(int farbStil) {
  return Styles[std::clamp(farbStil, 0, StyleCount - 1)];
}

namespace {

// Painting widget inside P_Display; it holds no state of its own and has the owner paint it.
class TScopeDisplay final : public QWidget {
public:
  TScopeDisplay(TOscillograph& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setObjectName(QStringLiteral("PB_Display"));
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    owner_.PaintDisplay(painter);
  }

private:
  TOscillograph& owner_;
};

// Each group gets a vertical layout, which Combo and the trigger row rely on.
QGroupBox* Group(QWidget* parent, const char* name, const QString& title) {
  auto* group = new QGroupBox(title, parent);
  group->setObjectName(QLatin1String(name));
  auto* layout = new QVBoxLayout(group);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->setSpacing(3);
  return group;
}

// Appends to the parent's existing layout, so the parent must already have one, as the boxes from
// Group do.
QComboBox* Combo(QWidget* parent, const char* name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QLatin1String(name));
  parent->layout()->addWidget(combo);
  return combo;
}

} // namespace

TOscillograph::TOscillograph(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Oscillograph"));
  setWindowTitle(Tr("Oszillogramm", "Oscillograph"));
  setMinimumSize(300, 165);
  resize(470, 310);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  P_Display = new QWidget(this);
  P_Display->setObjectName(QStringLiteral("P_Display"));
  auto* displayLayout = new QVBoxLayout(P_Display);
  displayLayout->setContentsMargins(2, 2, 2, 2);
  PB_Display = new TScopeDisplay(*this, P_Display);
  displayLayout->addWidget(PB_Display);
  layout->addWidget(P_Display, 1);

  const TToolPanel toolPanel = MakeToolPanel(this);
  ToolPanel = toolPanel.Panel;
  ToolBtn = toolPanel.ToolBtn;
  PrintBtn = toolPanel.PrintBtn;
  SB_Start = toolPanel.SB_Start;
  QVBoxLayout* tools = toolPanel.Layout;
  connect(PrintBtn, &QPushButton::clicked, this, [this] { TPreviewDlg::PrintWithPreview(*this, this); });

  TriggerGroup = Group(ToolPanel, "TriggerGroup", QStringLiteral("Trigger"));
  auto* triggerRow = new QHBoxLayout;
  TriggerBtn = MakeToolButton(TriggerGroup, "TriggerBtn", TInstrumentGlyph::RisingEdge,
                              Tr("Triggerflanke", "Trigger edge"));
  SchwelleBtn = new QPushButton(QStringLiteral("U"), TriggerGroup);
  SchwelleBtn->setObjectName(QStringLiteral("SchwelleBtn"));
  SchwelleBtn->setFixedSize(22, 22);
  SchwelleBtn->setToolTip(Tr("Triggerschwelle", "Trigger voltage"));
  P_Color = new TRecordingLamp(TriggerGroup);
  triggerRow->addWidget(TriggerBtn);
  triggerRow->addWidget(SchwelleBtn);
  triggerRow->addWidget(P_Color);
  triggerRow->addStretch();
  // Group gave the box a QVBoxLayout, so the cast holds.
  static_cast<QVBoxLayout*>(TriggerGroup->layout())->addLayout(triggerRow);
  TriggerCombo = Combo(TriggerGroup, "TriggerCombo");
  // Five items cover modes 0..4; mode 5 has no entry.
  TriggerCombo->addItems({"OFF", "MAN", "A", "B", "TRG"});
  tools->addWidget(TriggerGroup);

  TimeGroup = Group(ToolPanel, "TimeGroup", QStringLiteral("Time/Div"));
  CB_TimeBase = Combo(TimeGroup, "CB_TimeBase");
  for (const char* item : TimeBaseItems)
    CB_TimeBase->addItem(QLatin1String(item));
  tools->addWidget(TimeGroup);

  RangeGroup = Group(ToolPanel, "RangeGroup", QStringLiteral("V/Div"));
  RangeACombo = Combo(RangeGroup, "RangeACombo");
  RangeBCombo = Combo(RangeGroup, "RangeBCombo");
  for (int i = 0; i < RangeCount; ++i) {
    RangeACombo->addItem(RangeItem(i));
    RangeBCombo->addItem(RangeItem(i));
  }
  tools->addWidget(RangeGroup);
  tools->addStretch();
  layout->addWidget(ToolPanel);

  // Index 5 is "50 ms" and 21 is "10 V"; the indices are set before the setters below because
  // SetToolsVisible calls UpdateRanges, which reads both range combos.
  CB_TimeBase->setCurrentIndex(5);
  RangeACombo->setCurrentIndex(21);
  RangeBCombo->setCurrentIndex(21);
  SetTriggerIndex(0);
  SetToolsVisible(true);
  SetFarbStil(0);
  SetAufnahme(false);

  // activated fires only on a user's choice, not on setCurrentIndex, so programmatic changes go
  // through SetTimeBaseIndex instead.
  connect(CB_TimeBase, &QComboBox::activated, this, [this] { EndSweep(); });
  connect(TriggerCombo, &QComboBox::activated, this, [this](int index) { SetTriggerIndex(index); });
  connect(TriggerBtn, &QPushButton::clicked, this, [this] { SetTriggerPositiv(!triggerPositiv_); });
  connect(SB_Start, &QPushButton::clicked, this, [this] { ManualTrigger = true; });
  connect(ToolBtn, &QPushButton::clicked, this, [this] { SetToolsVisible(!toolsVisible_); });
  connect(RangeACombo, &QComboBox::activated, this, [this](int i) { SetRangeA(RangeValue(i)); });
  connect(RangeBCombo, &QComboBox::activated, this, [this](int i) { SetRangeB(RangeValue(i)); });
  connect(SchwelleBtn, &QPushButton::clicked, this, [this] { SchwelleClick(); });
}

// Index must lie in 0..SampleCount-1 and channel in 0..1; neither is checked.
void TOscillograph::AddSample(int index, int channel, bool drawNow, float value) {
  samples_[channel][index] = value;
  cursor_ = index;
  if (!drawNow) return;
  // The new segment ends here, and the old one that started here is gone.
  const int w = PB_Display->width();
  // The repaint strip runs from the previous to the next sample's column with 2 pixels spare; with
  // w = 470 and index 50 that is x = 228 to 242, 15 pixels wide.
  const int left = SampleX(std::max(index - 1, 0), w) - 2;
  const int right = SampleX(std::min(index + 1, SampleCount - 1), w) + 2;
  PB_Display->update(left, 0, right - left + 1, PB_Display->height());
}

void TOscillograph::ClearSamples() {
  for (auto& channel : samples_)
    std::fill(std::begin(channel), std::end(channel), 0.0f);
  // With the cursor on the last sample, the gap PaintTraces leaves at cursor_ + 1 falls past the
  // end, so the whole trace is joined.
  cursor_ = SampleCount - 1;
}

void TOscillograph::SetAufnahme(bool on) {
  aufnahme_ = on;
  P_Color->SetOn(on);
}

// Only a change the combo actually takes ends the sweep; selecting the current index again does
// nothing.
void TOscillograph::SetTimeBaseIndex(int index) {
  const int before = CB_TimeBase->currentIndex();
  CB_TimeBase->setCurrentIndex(index);
  if (CB_TimeBase->currentIndex() != before) EndSweep();
}

void TOscillograph::EndSweep() {
  SetAufnahme(false);
  PB_Display->update();
}

void TOscillograph::SetTriggerIndex(int index) {
  // Mode 5 lies past the combo's five items, so the combo then shows no selection (-1). The start
  // button shows only for mode 1 with the tools visible.
  triggerIndex_ = std::clamp(index, 0, TriggerModes - 1);
  TriggerCombo->setCurrentIndex(triggerIndex_ < TriggerCombo->count() ? triggerIndex_ : -1);
  SB_Start->setVisible(toolsVisible_ && triggerIndex_ == 1);
}

void TOscillograph::SetTriggerPositiv(bool positive) {
  triggerPositiv_ = positive;
  ShowTriggerGlyph();
}

void TOscillograph::ShowTriggerGlyph() {
  TriggerBtn->setIcon(
      InstrumentGlyph(triggerPositiv_ ? TInstrumentGlyph::RisingEdge : TInstrumentGlyph::FallingEdge));
}

void TOscillograph::SetRangeA(double voltsPerDiv) {
  range_[0] = voltsPerDiv;
  PB_Display->update();
}

void TOscillograph::SetRangeB(double voltsPerDiv) {
  range_[1] = voltsPerDiv;
  PB_Display->update();
}

// The style's background colours the frame around the display; autoFill is needed for the
// palette's Window colour to be painted.
void TOscillograph::SetFarbStil(int style) {
  farbStil_ = std::clamp(style, 0, StyleCount - 1);
  QPalette palette = P_Display->palette();
  palette.setColor(QPalette::Window, ToQColor(Style(farbStil_).Background));
  P_Display->setPalette(palette);
  P_Display->setAutoFillBackground(true);
  PB_Display->update();
}

void TOscillograph::SetToolsVisible(bool visible) {
  toolsVisible_ = visible;
  // Hidden, the panel narrows to 27 pixels and keeps only the toggle button, whose icon flips;
  // UpdateRanges then re-reads both ranges and repaints.
  ToolPanel->setFixedWidth(visible ? ToolsWidth : ToolsHiddenWidth);
  for (QWidget* w : {static_cast<QWidget*>(PrintBtn), static_cast<QWidget*>(TriggerGroup),
                     static_cast<QWidget*>(TimeGroup), static_cast<QWidget*>(RangeGroup)})
    w->setVisible(visible);
  SB_Start->setVisible(visible && triggerIndex_ == 1);
  ToolBtn->setIcon(InstrumentGlyph(visible ? TInstrumentGlyph::ToolsOpen : TInstrumentGlyph::ToolsClosed));
  UpdateRanges();
}

void TOscillograph::UpdateRanges() {
  SetRangeA(RangeValue(RangeACombo->currentIndex()));
  SetRangeB(RangeValue(RangeBCombo->currentIndex()));
}

int TOscillograph::GetTimeBase() const { return TimeBaseMs(CB_TimeBase->currentIndex()); }

void TOscillograph::SchwelleClick() {
  // The dialog edits a copy; Threshold changes only when the dialog is accepted.
  TFestwertDlg dialog(this);
  Extended value = Threshold;
  if (dialog.Execute(value, Tr("Triggerschwelle", "Trigger voltage"))) Threshold = double(value);
}

// Close requests are always ignored, so the user cannot close this window.
void TOscillograph::closeEvent(QCloseEvent* event) { event->ignore(); }

void TOscillograph::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Before the first show the range update waits for showEvent.
  if (isVisible()) UpdateRanges();
}

void TOscillograph::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  UpdateRanges();
}

void TOscillograph::PaintTraces(QPainter& p, int w, int h, int last, const QColor& colour,
                                double width) const {
  p.setPen(QPen(colour, width));
  for (int c = 0; c < 2; ++c) {
    if (!Shown[c]) continue;
    // Pixels per volt are a tenth of the height per division divided by the volts per division; h
    // = 200 at 10 V/div gives 2.
    const double scale = (double(h) / 10.0) / range_[c];
    QPoint previous(SampleX(0, w), SampleY(samples_[c][0], h, scale));
    for (int i = 1; i <= last; ++i) {
      const QPoint point(SampleX(i, w), SampleY(samples_[c][i], h, scale));
      // The segment from the newest sample, at cursor_, to the oldest one after it is left out;
      // with cursor_ = 50, samples 50 and 51 are not joined.
      if (i != cursor_ + 1) p.drawLine(previous, point);
      previous = point;
    }
  }
}

void TOscillograph::PaintDisplay(QPainter& p) {
  const int w = PB_Display->width(), h = PB_Display->height();
  const TScopeStyle& style = Style(farbStil_);
  p.fillRect(0, 0, w, h, ToQColor(style.Background));
  // On screen the centre line is the lighter grey.
  PaintGraticule(p, w, h, 0, w, QColor(0xC0, 0xC0, 0xC0), QColor(0x80, 0x80, 0x80), 1);
  PaintTraces(p, w, h, SampleCount - 1, ToQColor(style.Trace), 1);
}

QString TOscillograph::ScaleLine() const {
  return QStringLiteral("T: %1/div    A: %2/div    B: %3/div    ")
      .arg(CB_TimeBase->currentText(), RangeACombo->currentText(), RangeBCombo->currentText());
}

QSize TOscillograph::PrintedSize() const { return PB_Display->size(); }

void TOscillograph::DrawTo(QPainter& p, const TPrintView& view) {
  const int w = PB_Display->width(), h = PB_Display->height();
  p.setRenderHint(QPainter::Antialiasing, false);
  // The scale line, then a blank line before the comments.
  DrawHeadlineAndComments(p, view, {ScaleLine(), QString()});
  // Graticule and traces in the printed colours.
  const bool bw = view.BlackWhite;
  // Colour printouts use pen width 0, Qt's cosmetic one-device-pixel pen, and black-and-white uses
  // width 1. The centre line is the darker grey here, the reverse of the screen.
  PaintGraticule(p, w, h, 0, w, bw ? Qt::black : QColor(0x80, 0x80, 0x80),
                 bw ? Qt::black : QColor(0xC0, 0xC0, 0xC0), bw ? 1.0 : 0.0);
  // The printed trace stops one sample short of the screen trace, at SampleCount - 2.
  PaintTraces(p, w, h, SampleCount - 2, bw ? Qt::black : ToQColor(Style(farbStil_).Printed), bw ? 1.0 : 0.0);
  p.setPen(QPen(Qt::black, bw ? 1.0 : 0.0));
  p.setBrush(Qt::NoBrush);
  // A frame around the display area, drawn with no fill.
  p.drawRect(0, 0, w, h);
}
