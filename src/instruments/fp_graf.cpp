// Y(t) recorder element: recording, view while recording, decimation, zoom all,
// commands, GRF files, record, settings and the range dialog.
#include "instruments/fp_graf.h"

#include "core/sprachen.h"
#include "instruments/grf.h"
#include "instruments/previewdlg.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/pascal.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Seconds between samples for each time-base index, which ApplyTimebase makes the sample interval
// Dt. Index 9 gives 1 s and index 19 gives 1800 s.
constexpr double Timebase[TimebaseCount] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5,  1,
                                            2,     5,     10,    30,   60,   120,  300, 600, 1200, 1800};
// One label per index, in the same order as Timebase.
const char* const TimebaseLabels[TimebaseCount] = {
    "1 ms", "2 ms", "5 ms", "10ms", "20 ms",  "50 ms",  "100 ms", "200 ms",  "500 ms",  "1 s",
    "2 s",  "5 s",  "10 s", "30 s", "1 Min.", "2 Min.", "5 Min.", "10 Min.", "20 Min.", "30 Min."};
// Curve colours for channels 0 to 3, in the order the constructor adds the curves.
constexpr TColor ChannelColours[4] = {clRed, clBlue, RGB(0, 128, 0), clFuchsia};
// Size of the control bar; the element's minimum size and the step for showing or hiding the bar
// derive from it.
constexpr int BarWidth = 115, BarHeight = 45;
// The bar's buttons start right of the toggle button, which would cover the first.
constexpr int BarLeft = 17;
const char* const GrfFilter = "Graph (*.GRF)";

// The control bar's glyphs, drawn rather than loaded, for a button on `surface`.
QIcon Glyph(int tag, TColor surface) {
  // Tags are the same numbers the bar's buttons, the menu actions and CommandClick use. A tag with
  // no case below gives a blank transparent glyph.
  constexpr QRgb StartGreen = qRgb(0, 160, 0), StopRed = qRgb(200, 0, 0);
  QImage glyph(16, 16, QImage::Format_ARGB32_Premultiplied);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  switch (tag) {
  case 1: // start
    p.setBrush(QColor(StartGreen));
    p.drawPolygon(QPolygon({{4, 2}, {13, 8}, {4, 14}}));
    break;
  case 2: // stop
    p.setBrush(QColor(StopRed));
    p.drawRect(3, 3, 10, 10);
    break;
  case 5: // zoom all
    p.setBrush(Qt::NoBrush);
    p.drawRect(2, 2, 12, 12);
    p.drawLine(5, 8, 11, 8);
    p.drawLine(8, 5, 8, 11);
    break;
  case 6: // print
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 8, 5);
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(1, 6, 14, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 8, 5);
    break;
  case 7: // save
    p.setBrush(QColor(40, 60, 160));
    p.drawRect(2, 2, 12, 12);
    p.setBrush(Qt::white);
    p.drawRect(4, 2, 8, 5);
    break;
  case 8: // load
    p.setBrush(QColor(230, 200, 60));
    p.drawPolygon(QPolygon({{1, 4}, {6, 4}, {7, 6}, {14, 6}, {14, 14}, {1, 14}}));
    break;
  case 9: // range
    p.drawLine(8, 2, 8, 14);
    p.drawPolyline(QPolygon({{5, 5}, {8, 2}, {11, 5}}));
    p.drawPolyline(QPolygon({{5, 11}, {8, 14}, {11, 11}}));
    break;
  case 10: // clipboard
    p.setBrush(QColor(190, 150, 90));
    p.drawRect(3, 3, 10, 12);
    p.setBrush(Qt::white);
    p.drawRect(6, 1, 4, 4);
    break;
  case 11: // zoom +
  case 12: // zoom -
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(3, 8, 13, 8);
    if (tag == 11) p.drawLine(8, 3, 8, 13);
    break;
  case 20: // bar hidden: show it
  case 21: // bar shown: hide it
    p.setBrush(Qt::black);
    if (tag == 21)
      p.drawPolygon(QPolygon({{3, 5}, {12, 5}, {7, 11}}));
    else
      p.drawPolygon(QPolygon({{3, 11}, {12, 11}, {7, 5}}));
    break;
  default:
    break;
  }
  // The painter must end before the image is handed on.
  p.end();
  // The start and stop colours are what the buttons say, not a fill behind a sign.
  return GlyphIcon(glyph, surface, {StartGreen, StopRed});
}

} // namespace

// Out-of-range indices clamp to the ends: -3 gives 0.001 s and 40 gives 1800 s.
double RecorderTimebase(int index) { return Timebase[std::clamp(index, 0, TimebaseCount - 1)]; }
QString TimebaseLabel(int index) {
  return QString::fromLatin1(TimebaseLabels[std::clamp(index, 0, TimebaseCount - 1)]);
}

// Gives the length of a full recording, MaxRecords samples at the index's interval, split into
// whole days, hours and minutes. For t = 90061 s: d = 1, h = trunc(25.017 - 24) = 1 and m =
// trunc(1501.02 - 60 - 1440) = 1, so 1 day, 1 h, 1 m.
QString RecordingTimeText(int index) {
  const double t = MaxRecords * RecorderTimebase(index);
  const int64_t d = Trunc(t / 86400), h = Trunc(t / 3600 - d * 24), m = Trunc(t / 60 - h * 60 - d * 1440);
  // Language 1 gives English; any other value gives German.
  if (Language == 1) return QStringLiteral("%1 days, %2 h, %3 m").arg(d).arg(h).arg(m);
  return QStringLiteral("%1 Tage, %2 Std., %3 Min.").arg(d).arg(h).arg(m);
}

// Accepts a decimal comma or point and reads in the C locale, so "1,5" gives 1.5. Only the first
// comma is replaced, so "1.000,5" becomes "1.000.5" and fails. Infinite and NaN results are
// refused, and on failure value keeps what it had.
bool ParseUserNumber(const QString& text, double& value) {
  QString s = text.trimmed();
  const qsizetype comma = s.indexOf(QLatin1Char(','));
  if (comma >= 0) s[comma] = QLatin1Char('.');
  bool ok = false;
  const double v = QLocale::c().toDouble(s, &ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

void ComplainNoNumber(const QString& text) {
  MessageDlg(Tr("\"%1\" ist keine gültige Zahl.", "\"%1\" is not a valid number.").arg(text),
             Tr("Eingabefehler", "Input error"), TMsgIcon::Error);
}

// Keeps the first 10 characters, the length the record's unit field holds, without trailing white
// space. A text of mV, eight spaces and x gives mV.
QString SettingsUnit(const QString& text) {
  QString unit = text.left(10);
  while (!unit.isEmpty() && unit.back().isSpace())
    unit.chop(1);
  return unit;
}

// The converted text is discarded and only the success flag counts. On failure the user is told
// which text it is, and false comes back.
bool StorableText(const QString& text) {
  bool ok = true;
  ToCp1252(text, &ok);
  if (!ok)
    MessageDlg(Tr("\"%1\" enthält Zeichen, die hier nicht gespeichert werden können (nur Windows-1252).",
                  "\"%1\" holds characters that can't be stored here (Windows-1252 only).")
                   .arg(text),
               Tr("Eingabefehler", "Input error"), TMsgIcon::Error);
  return ok;
}

// --- Sample clock ------------------------------------------------------------------

int SampleWakeMs(int periodMs) { return std::max(1, std::min(periodMs, std::max(5, periodMs / 20))); }

// Stops the timer so no later wake-up reaches a freed clock.
TTimerSampleClock::~TTimerSampleClock() { Stop(); }

// Any earlier run is stopped first. Ticks are counted from start_: the n-th tick is due n periods
// after it, and fired_ counts how many have run.
void TTimerSampleClock::Start(int periodMs, std::function<void()> tick) {
  Stop();
  tick_ = std::move(tick);
  // The period in performance-counter ticks, at least 1: 10 ms at 10,000,000 counts per second
  // gives 100,000.
  period_ = std::max<int64_t>(1, int64_t(periodMs) * PerfFrequency() / 1000);
  fired_ = 0;
  ListenToCircuitPauses(this, true); // the clock finds the program's holds from here on
  // Read before the timer starts: its first wake-up comes no sooner than one of
  // its periods after this.
  start_ = pausedAt_ = Clock().Unheld();
  paused_ = CircuitPausedNow();
  // A tick of a stopped or destroyed clock may still arrive: it finds no match.
  id_ = TimerService().SetEvent(uint32_t(SampleWakeMs(periodMs)),
                                [this, alive = std::weak_ptr<bool>(alive_)](uint32_t id) {
                                  // The weak pointer expires with the clock, so a late callback
                                  // touches nothing.
                                  if (alive.lock()) Wake(id);
                                });
  // When no timer could be set, the pause listener is removed again and id_ stays 0, which Wake
  // always ignores.
  if (id_ == 0) ListenToCircuitPauses(this, false);
}

void TTimerSampleClock::Stop() {
  if (id_ != 0) TimerService().KillEvent(id_);
  // Clearing id_ also ends a catch-up loop in Wake, which checks id_ after each tick.
  id_ = 0;
  ListenToCircuitPauses(this, false);
}

// A hold must not count as time. On resume, start_ moves forward by the hold's length less one
// period, and that one period is what Wake lets count during a hold. With period 100, a hold at
// 1000 and a resume at 1500, start_ gains 400.
void TTimerSampleClock::CircuitPaused(bool paused) {
  const int64_t now = Clock().Unheld();
  if (paused)
    pausedAt_ = now;
  else
    start_ += std::max<int64_t>(0, now - pausedAt_ - period_);
  paused_ = paused;
}

void TTimerSampleClock::Wake(uint32_t id) {
  // busy_ turns away a nested wake-up while ticks are running, for instance one coming from an
  // event loop inside a tick.
  if (id == 0 || id != id_ || busy_) return;
  busy_ = true;
  const std::weak_ptr<bool> alive = alive_;
  // Only what is due now: intervals that pass meanwhile wait for the next wake-up.
  int64_t now = Clock().Unheld();
  if (paused_) now = std::min(now, pausedAt_ + period_);
  // Counts the ticks due since start_: with start_ 0, period 100 and now 350, due is 3, so if
  // fired_ is 1, two ticks run now.
  const int64_t due = (now - start_) / period_;
  // A tick may stop or restart the clock, or free it: each runs from its own copy.
  const std::function<void()> tick = tick_;
  while (fired_ < due && id_ == id) {
    ++fired_;
    tick();
    // The clock is gone, so busy_ and the other members must not be touched.
    if (!alive.lock()) return;
  }
  busy_ = false;
}

// --- Element -------------------------------------------------------------------------

TFPGraf::TFPGraf(QWidget* parent)
    : TFP_Element(parent), graf_(new TGraf(this)), bar_(new QWidget(this)), toggle_(new QToolButton(this)),
      menu_(new QMenu(this)), clock_(std::make_unique<TTimerSampleClock>()) {
  Hint = Tr("Y(t)-Schreiber", "Y(t)-Plotter");
  // Leaves room for the bar beside the toggle and for the graph above it.
  setMinimumSize(BarLeft + BarWidth, 2 * BarHeight);
  QPalette palette = graf_->palette();
  palette.setColor(QPalette::Window, ToQColor(clSilver));
  graf_->setPalette(palette);
  graf_->SetTimeMode(true);
  // Every zoom rebuilds the decimated points for the new view.
  graf_->OnZoomChanged = [this] { DecimateForDisplay(); };
  for (TColor colour : ChannelColours)
    graf_->AddCurve().Color = colour;
  graf_->UnitLabel()->setText(Unit);

  // The bar lets the recorder's own background through, in the panel colour.
  bar_->resize(BarWidth, BarHeight);
  struct Item {
    int tag, x, y;
    const char* hint;
  };
  // Each bar button's tag, its position relative to BarLeft, and its tooltip: two rows of five, 22
  // pixels apart. The tag picks both the glyph and the CommandClick case.
  const Item items[] = {{1, 1, 1, "Start"},        {2, 23, 1, "Stop"},
                        {6, 45, 1, "Drucken"},     {8, 67, 1, "Laden"},
                        {7, 89, 1, "Speichern"},   {11, 1, 23, "Zoom +"},
                        {12, 23, 23, "Zoom -"},    {9, 45, 23, "Y-Achse-Dialog"},
                        {5, 67, 23, "Zoom alles"}, {10, 89, 23, "Zwischenablage"}};
  for (const Item& item : items) {
    auto* button = new QToolButton(bar_);
    button->setAutoRaise(true);
    button->setGeometry(BarLeft + item.x, item.y, 22, 22);
    button->setToolTip(QString::fromUtf8(item.hint));
    connect(button, &QToolButton::clicked, this, [this, tag = item.tag] { CommandClick(tag); });
    // Indexed by tag, so Button and ShowGlyphs find each button by its command number; unused
    // slots stay null.
    buttons_[item.tag] = button;
  }
  toggle_->setAutoRaise(true);
  toggle_->setIconSize(QSize(11, 11));
  ShowGlyphs();
  connect(toggle_, &QToolButton::clicked, this, [this] { SetBedienteilSichtbar(!barVisible_); });

  // The tag goes into the action's data, which UpdateMenu reads to enable or disable the entry.
  const auto add = [this](int tag, const QString& text) {
    QAction* action = menu_->addAction(text, this, [this, tag] { CommandClick(tag); });
    action->setData(tag);
  };
  add(1, QStringLiteral("Start"));
  add(2, QStringLiteral("Stop"));
  menu_->addSeparator();
  add(9, Tr("Messbereich...", "Range..."));
  menu_->addSeparator();
  add(5, Tr("Zoom alles", "Zoom all"));
  menu_->addSeparator();
  add(8, Tr("Laden...", "Load..."));
  add(7, Tr("Speichern...", "Save..."));
  add(6, Tr("Drucken...", "Print..."));
  add(10, Tr("Zwischenablage", "Clipboard"));
  connect(menu_, &QMenu::aboutToShow, this, [this] { UpdateMenu(); });

  resize(300, 200);
  LayoutChildren();
  // The initial range puts the x axis from -1.2 to 11.2, with the stored y range.
  graf_->SetRange(YHigh, YLow, 11.2, -1.2);
}

// The clock stops before the members go, so no tick reaches a half-destroyed element.
TFPGraf::~TFPGraf() { clock_->Stop(); }

QToolButton* TFPGraf::Button(int tag) const { return tag >= 0 && tag < 13 ? buttons_[tag] : nullptr; }

// The old clock is stopped before it is replaced; the new one is not started here.
void TFPGraf::SetSampleClock(std::unique_ptr<TSampleClock> clock) {
  clock_->Stop();
  clock_ = std::move(clock);
}

// The element grows or shrinks by one bar height, so the graph keeps its size. The minimum height
// changes first, which lets the shrink go through.
void TFPGraf::SetBedienteilSichtbar(bool on) {
  if (on == barVisible_) return;
  barVisible_ = on;
  setMinimumHeight(on ? 2 * BarHeight : BarHeight);
  resize(width(), height() + (on ? BarHeight : -BarHeight));
  LayoutChildren();
}

void TFPGraf::LayoutChildren() {
  const int barH = barVisible_ ? BarHeight : 0;
  bar_->setVisible(barVisible_);
  // The bar keeps its place at the bottom even when hidden, so showing it again needs no move. The
  // graph takes the rest, at least one pixel high.
  bar_->setGeometry(0, height() - BarHeight, width(), BarHeight);
  graf_->setGeometry(0, 0, width(), std::max(1, height() - barH));
  graf_->Layout();
  // The toggle sits in the bottom-left corner, inside the BarLeft strip the buttons leave free,
  // and is raised above the bar and the graph.
  toggle_->setGeometry(1, height() - 15, 15, 15);
  toggle_->setIcon(Glyph(barVisible_ ? 21 : 20, glyphSurface_));
  toggle_->raise();
}

void TFPGraf::ShowGlyphs() {
  // The surface colour is remembered so paintEvent can tell when the panel colour has changed and
  // the glyphs need redrawing.
  glyphSurface_ = FrontPanelColor();
  for (int tag = 0; tag < int(std::size(buttons_)); ++tag)
    if (buttons_[tag]) buttons_[tag]->setIcon(Glyph(tag, glyphSurface_));
  toggle_->setIcon(Glyph(barVisible_ ? 21 : 20, glyphSurface_));
}

void TFPGraf::resizeEvent(QResizeEvent*) { LayoutChildren(); }

void TFPGraf::paintEvent(QPaintEvent*) {
  if (glyphSurface_ != FrontPanelColor()) ShowGlyphs();
  QPainter painter(this);
  PaintBackground(painter);
}

// Start, zoom all, print, save and load are off while recording, and Stop is on only while
// recording. Range and clipboard stay on.
void TFPGraf::UpdateMenu() {
  for (QAction* action : menu_->actions()) {
    switch (action->data().toInt()) {
    case 1:
    case 5:
    case 6:
    case 7:
    case 8:
      action->setEnabled(!running_);
      break;
    case 2:
      action->setEnabled(running_);
      break;
    default:
      break;
    }
  }
}

void TFPGraf::contextMenuEvent(QContextMenuEvent* event) { menu_->popup(event->globalPos()); }

// A sample goes to the end of its channel. Once a channel holds MaxRecords, each add calls OnStop,
// also when TakeGrf loads that many.
void TFPGraf::AddSample(int channel, double y, double t) {
  auto& records = channels_[size_t(channel)];
  records.push_back({t, y});
  if (records.size() >= size_t(MaxRecords) && OnStop) OnStop();
}

// The x window ends at the newest sample and spans one interval per raster pixel: 500 samples, Dt
// 0.1 and a 200-pixel raster give 49.9 down to 30.0. With two or more samples the graph scrolls by
// n instead of repainting.
void TFPGraf::UpdateView(int n) {
  size_t count = 0;
  for (const auto& records : channels_)
    count = std::max(count, records.size());
  const double w = graf_->Raster()->width();
  const double xHigh = double(count) * Dt - Dt, xLow = double(count) * Dt - w * Dt;
  graf_->SetRange(YHigh, YLow, xHigh, xLow);
  if (count < 2) {
    graf_->Raster()->update();
    graf_->XScale()->update();
  } else {
    graf_->SoftScroll(n);
  }
}

// Curve points point into the records, so both are cleared together. Inscriptions go too, and the
// view returns to the y range with an empty time axis.
void TFPGraf::ClearData() {
  for (auto& records : channels_)
    records.clear();
  for (const auto& curve : graf_->Curves())
    curve->Points.clear();
  graf_->Raster()->ClearInscriptions();
  ApplyYRange();
  UpdateView(1);
  graf_->YScale()->update();
}

void TFPGraf::ApplyTimebase() { SetSampleInterval(RecorderTimebase(TimebaseIndex)); }

// The records are spaced by the interval: only another interval makes them void.
void TFPGraf::SetSampleInterval(double dt) {
  // OnTimebaseChange is told every time, even when the interval stays the same. Only a real change
  // clears the data and, while recording, restarts the recording by a stop and a start.
  const bool changed = dt != Dt;
  Dt = dt;
  if (OnTimebaseChange) OnTimebaseChange();
  if (!changed) return;
  ClearData();
  if (running_) {
    if (OnStop) OnStop();
    if (OnStart) OnStart();
  }
}

void TFPGraf::SetRunning(bool on) {
  running_ = on;
  graf_->SetRunning(on);
  // The x caption is hidden while recording and shown again after a stop.
  graf_->XCaption()->setVisible(!on);
}

// Each trace gets about one record per pixel column of the view, plus one
// record on either side so the line runs to the edges.
void TFPGraf::DecimateForDisplay() {
  const TRaster& raster = *graf_->Raster();
  const double x0 = double(raster.x0), x1 = double(raster.x1), w = std::max(1, raster.width());
  for (size_t c = 0; c < 4; ++c) {
    auto& points = graf_->Curves()[c]->Points;
    const auto& records = channels_[c];
    points.clear();
    // Fewer than two records, or an interval that isn't positive (NaN included), give an empty
    // curve.
    if (records.size() < 2 || !(Dt > 0)) continue;
    const double last = double(records.size() - 1);
    const double first = std::clamp(x0 / Dt, 0.0, last), end = std::clamp(x1 / Dt, -1.0, last);
    const int64_t i0 = Round(first), i1 = Round(end);
    // The view lies wholly outside the data: left of it, for example, x1 / Dt below 0 clamps to
    // -1.
    if (i0 >= i1) continue;
    // For x0 0, x1 100, Dt 0.1 and w 200 with 2000 records: i0 is 0, i1 is 1000 and step is 5, so
    // records 0, 5, ..., 1000 are taken, then 1005 just past the right edge. When zoomed in so far
    // that step falls below 1, step is 1 and every record is taken once.
    double step = ((x1 - x0) / Dt) / w;
    if (!(step >= 1)) step = 1;
    // j starts one record left of the view when there is one.
    int64_t j = i0 > 0 ? i0 - 1 : i0;
    int64_t k = 0;
    do {
      points.push_back(&records[size_t(j)]);
      ++k;
      j = Round(k * step) + i0;
    } while (j <= i1);
    if (j <= int64_t(records.size()) - 1) points.push_back(&records[size_t(j)]);
  }
}

// Fits the view to every sample of all channels. A flat trace gets 100000 added above and below
// its value, so the y range is not zero.
void TFPGraf::ZoomAll() {
  if (RefusedWhileRecording()) return;
  double tMin = 1e30, tMax = -1e30, yMin = 1e30, yMax = -1e30;
  for (const auto& records : channels_)
    for (const TSample& s : records) {
      tMin = std::min(tMin, s.t);
      tMax = std::max(tMax, s.t);
      yMin = std::min(yMin, s.y);
      yMax = std::max(yMax, s.y);
    }
  if (yMin == yMax) {
    yMin -= 100000;
    yMax += 100000;
  }
  graf_->SetRange(yMax, yMin, tMax, tMin);
  graf_->Redraw();
}

// Only y changes; x keeps the raster's current view.
void TFPGraf::ApplyYRange() {
  const TRaster& raster = *graf_->Raster();
  graf_->SetRange(YHigh, YLow, double(raster.x1), double(raster.x0));
  graf_->Raster()->update();
  graf_->XScale()->update();
  graf_->YScale()->update();
}

// Builds the file's contents from the current view, the limits, the texts and copies of the
// records.
TGrfData TFPGraf::ToGrf() const {
  TGrfData d;
  const TRaster& raster = *graf_->Raster();
  // The records are spaced by the interval they were taken with, not by a time
  // base chosen since for the next start.
  d.Timebase = TimebaseIndex;
  // Matches Dt against the table, and no match keeps TimebaseIndex. If the data was recorded at Dt
  // 0.1 and index 9 has been chosen since, the file says 6.
  if (std::any_of(std::begin(channels_), std::end(channels_), [](const auto& c) { return !c.empty(); }))
    for (int i = 0; i < TimebaseCount; ++i)
      if (RecorderTimebase(i) == Dt) d.Timebase = i;
  d.XCaption = graf_->XCaption()->text();
  d.Unit = graf_->UnitLabel()->text();
  d.X0 = double(raster.x0);
  d.X1 = double(raster.x1);
  d.YLow = double(raster.yLow);
  d.YHigh = double(raster.yHigh);
  d.XLowLimit = graf_->XLowLimit;
  d.XHighLimit = graf_->XHighLimit;
  d.YLowLimit = graf_->YLowLimit;
  d.YHighLimit = graf_->YHighLimit;
  d.Headline = graf_->Headline;
  d.Comments = graf_->Comments;
  for (size_t c = 0; c < 4; ++c) {
    const TKurve& curve = *graf_->Curves()[c];
    TGrfChannel channel{curve.Spare, curve.Name, curve.Color, {channels_[c].begin(), channels_[c].end()}};
    d.Channels.push_back(std::move(channel));
  }
  for (const TKommentar* k : raster.Inscriptions)
    if (!k->Deleted) d.Inscriptions.push_back({k->text(), k->LabelX, k->LabelY, k->PointX, k->PointY});
  return d;
}

void TFPGraf::TakeGrf(const TGrfData& d) {
  // ClearData comes first, then the time base. If ApplyTimebase changes Dt it clears again, so the
  // samples must be added only after it, or they would be lost.
  ClearData();
  TimebaseIndex = d.Timebase;
  ApplyTimebase();
  graf_->XCaption()->setText(d.XCaption);
  graf_->XCaption()->adjustSize();
  graf_->UnitLabel()->setText(d.Unit);
  graf_->UnitLabel()->adjustSize();
  graf_->XLowLimit = d.XLowLimit;
  graf_->XHighLimit = d.XHighLimit;
  graf_->YLowLimit = d.YLowLimit;
  graf_->YHighLimit = d.YHighLimit;
  graf_->Headline = d.Headline;
  graf_->SetRange(d.YHigh, d.YLow, d.X1, d.X0);
  graf_->Comments = d.Comments;
  // Only the first four channels have curves; any further channels in the file are ignored.
  for (size_t c = 0; c < d.Channels.size() && c < 4; ++c) {
    const TGrfChannel& channel = d.Channels[c];
    TKurve& curve = *graf_->Curves()[c];
    curve.Spare = channel.Spare;
    curve.Name = channel.Name;
    curve.Color = channel.Colour;
    for (const TSample& s : channel.Samples)
      AddSample(int(c), s.y, s.t);
  }
  TRaster& raster = *graf_->Raster();
  for (const TGrfInscription& i : d.Inscriptions) {
    // Each inscription is created at 0,0 and positioned afterwards by PlaceInscriptions from its
    // stored coordinates.
    TKommentar& k = raster.AddInscription(0, 0);
    k.SetText(i.Text);
    k.LabelX = i.LabelX;
    k.LabelY = i.LabelY;
    k.PointX = i.PointX;
    k.PointY = i.PointY;
  }
  raster.PlaceInscriptions();
  graf_->Redraw();
}

bool TFPGraf::LoadFromFile(const QString& path) {
  if (RefusedWhileRecording()) return false;
  TGrfData data;
  try {
    // Any failure while opening or reading goes through RethrowForFile with the path. An
    // EStreamError reaching the outer catch is shown, and false comes back. The data is taken only
    // after a complete read, so a failed load leaves the recorder as it was.
    try {
      TFileStream file(path, TFileStream::Mode::Read);
      data = ReadGrf(file.Data());
    } catch (...) {
      RethrowForFile(path, TFileAction::Read);
    }
  } catch (const EStreamError& e) {
    MessageDlg(e.Message(), Tr("Fehler beim Laden", "Load error"), TMsgIcon::Error);
    return false;
  }
  TakeGrf(data);
  return true;
}

// While recording, what has been recorded so far.
bool TFPGraf::SaveToFile(const QString& path) {
  const TGrfData data = ToGrf();
  // Every text the file will hold, including each channel's spare text and name and each
  // inscription.
  QStringList texts = {data.XCaption, data.Unit, data.Headline};
  texts += data.Comments;
  for (const TGrfChannel& channel : data.Channels)
    texts << channel.Spare << channel.Name;
  for (const TGrfInscription& inscription : data.Inscriptions)
    texts << inscription.Text;
  // The file holds Windows-1252 text only: say what it can't keep before anything is lost.
  for (const QString& text : texts)
    if (!StorableText(text)) return false;
  try {
    // The file is written and committed inside the try; any std::exception is shown, and false
    // comes back.
    TFileStream file(path, TFileStream::Mode::Create);
    const QByteArray bytes = WriteGrf(data);
    file.Write(bytes.constData(), bytes.size());
    file.Commit();
    return true;
  } catch (const std::exception& e) {
    // The save's own messages name the file.
    MessageDlg(QString::fromUtf8(e.what()), Tr("Fehler beim Speichern", "Save error"), TMsgIcon::Error);
    return false;
  }
}

// The recording owns the view and the data while it runs.
bool TFPGraf::RefusedWhileRecording() const {
  // Shows the message and returns true while recording, so each caller can just return.
  if (!running_) return false;
  MessageDlg(Tr("Während der Aufzeichnung nicht möglich: bitte zuerst die Aufzeichnung stoppen.",
                "Not possible while recording: stop the recording first."),
             QStringLiteral("Tessovar"), TMsgIcon::Information);
  return true;
}

void TFPGraf::CommandClick(int tag) {
  switch (tag) {
  case 1:
    // A start always begins on empty records.
    ClearData();
    if (OnStart) OnStart();
    break;
  case 2:
    if (OnStop) OnStop();
    graf_->Raster()->update();
    break;
  case 5:
    ZoomAll();
    break;
  // Saving isn't refused while recording; it writes what has come in so far.
  case 7: {
    TFileDialogRequest request{Tr("Speichern", "Save"),        {}, QStringLiteral("GRF"),
                               QString::fromLatin1(GrfFilter), 1,  {}};
    const QString path = SaveFileDialog(request);
    if (!path.isEmpty()) SaveToFile(path);
    break;
  }
  case 8: {
    // Refused before the dialog opens, so the user isn't asked for a file that couldn't be loaded.
    if (RefusedWhileRecording()) break;
    TFileDialogRequest request{
        Tr("Laden", "Load"), {}, QStringLiteral("GRF"), QString::fromLatin1(GrfFilter), 1, {}};
    const QString path = OpenFileDialog(request);
    if (!path.isEmpty()) LoadFromFile(path);
    break;
  }
  case 6:
    TPreviewDlg::PrintWithPreview(*graf_, this);
    break;
  case 9:
    EditProperties();
    break;
  case 10:
    graf_->CopyToClipboard();
    break;
  case 11:
    if (!RefusedWhileRecording()) graf_->ZoomIn();
    break;
  case 12:
    if (!RefusedWhileRecording()) graf_->ZoomOut();
    break;
  default:
    break;
  }
}

// The record keeps the time base's own interval, the one applied when it is read,
// so a project reopened and saved again is the same.
void TFPGraf::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  writer.WriteRawInt16(int16_t(width()));
  writer.WriteRawInt16(int16_t(height()));
  // Writes the interval of the index rather than Dt. LoadFromStream reads it, and ApplyTimebase
  // then finds the same value, so the data isn't cleared.
  writer.WriteRawReal48(RecorderTimebase(TimebaseIndex));
  writer.WriteRawReal48(YLow);
  writer.WriteRawReal48(YHigh);
  // The unit takes up to 10 characters, mirrored by ReadShortString(10).
  writer.WriteShortString(Unit, 10);
  writer.WriteRawInt8(graf_->SoftScrollOn ? 1 : 0);
  writer.WriteRawInt16(int16_t(TimebaseIndex));
}

void TFPGraf::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  const int w = reader.ReadRawInt16(), h = reader.ReadRawInt16();
  // The field order mirrors SaveToStream.
  Dt = reader.ReadRawReal48();
  YLow = reader.ReadRawReal48();
  YHigh = reader.ReadRawReal48();
  Unit = reader.ReadShortString(10);
  graf_->SoftScrollOn = reader.ReadRawInt8() != 0;
  int index = reader.ReadRawInt16();
  // Records below version 3 count the index 6 places lower, so a stored 3 becomes 9, which is 1 s.
  if (fileVersion < 3) index += 6;
  TimebaseIndex = std::clamp(index, 0, TimebaseCount - 1);
  // ApplyTimebase compares the stored Dt with the index's interval: a match keeps the data, and a
  // difference clears it.
  ApplyTimebase();
  graf_->UnitLabel()->setText(Unit);
  graf_->UnitLabel()->adjustSize();
  // The size is clamped between the current minimum and 10000 in each direction.
  resize(std::clamp(w, minimumWidth(), 10000), std::clamp(h, minimumHeight(), 10000));
  ApplyYRange();
}

void TFPGraf::EditProperties() {
  TYRangeDlg dialog(*this, this);
  ShowModal(dialog);
}

// The keys must stay the list LoadState checks in its test mode.
void TFPGraf::SaveState(TIniFile& ini, const QString& prefix) {
  const QString section = prefix + QLatin1Char('.') + Caption();
  ini.WriteFloat(section, QStringLiteral("yRangeLow"), YLow);
  ini.WriteFloat(section, QStringLiteral("yRangeHigh"), YHigh);
  ini.WriteString(section, QStringLiteral("yRangeUnit"), Unit);
  ini.WriteInteger(section, QStringLiteral("TimebaseIndex"), TimebaseIndex);
  ini.WriteBool(section, QStringLiteral("Softscroll"), graf_->SoftScrollOn);
}

bool TFPGraf::LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) {
  const QString section = prefix + QLatin1Char('.') + Caption();
  if (onlyTest) {
    for (const char* key : {"yRangeLow", "yRangeHigh", "yRangeUnit", "TimebaseIndex", "Softscroll"})
      if (!ini.ValueExists(section, QLatin1String(key))) return false;
    return true;
  }
  // A missing key keeps the current value.
  YLow = ini.ReadFloat(section, QStringLiteral("yRangeLow"), YLow);
  YHigh = ini.ReadFloat(section, QStringLiteral("yRangeHigh"), YHigh);
  // The unit goes through SettingsUnit, so an edited settings file can't exceed the 10 characters
  // the record keeps.
  Unit = SettingsUnit(ini.ReadString(section, QStringLiteral("yRangeUnit"), Unit));
  const int index = std::clamp(ini.ReadInteger(section, QStringLiteral("TimebaseIndex"), TimebaseIndex), 0,
                               TimebaseCount - 1);
  graf_->SoftScrollOn = ini.ReadBool(section, QStringLiteral("Softscroll"), graf_->SoftScrollOn);
  // Another time base would end the recording and void it.
  if (index != TimebaseIndex && !RefusedWhileRecording()) {
    TimebaseIndex = index;
    ApplyTimebase();
  }
  graf_->UnitLabel()->setText(Unit);
  graf_->UnitLabel()->adjustSize();
  // Applies YLow and YHigh on the current x view.
  ApplyYRange();
  return true;
}

// --- Settings dialog ------------------------------------------------------------------

TYRangeDlg::TYRangeDlg(TFPGraf& graf, QWidget* parent) : QDialog(parent), graf_(graf) {
  setWindowTitle(Tr("Einstellungen", "Settings"));
  auto* layout = new QVBoxLayout(this);
  auto* range = new QGroupBox(Tr("Messbereich", "Range"));
  auto* form = new QFormLayout(range);
  // The fields start from the recorder's current values; the unit field takes 10 characters, as
  // the record does.
  von = new QLineEdit(FloatToStrPoint(graf.YLow));
  bis = new QLineEdit(FloatToStrPoint(graf.YHigh));
  Einheit = new QLineEdit(graf.Unit);
  Einheit->setMaxLength(10);
  form->addRow(QStringLiteral("Min:"), von);
  form->addRow(QStringLiteral("Max:"), bis);
  form->addRow(Tr("Einheit:", "Unit:"), Einheit);
  layout->addWidget(range);

  auto* timebase = new QGroupBox(Tr("Zeitbasis", "Timebase"));
  auto* tl = new QVBoxLayout(timebase);
  CB_Timebase = new QComboBox;
  for (int i = 0; i < TimebaseCount; ++i)
    CB_Timebase->addItem(TimebaseLabel(i));
  CB_Timebase->setCurrentIndex(graf.TimebaseIndex);
  TimeLabel = new QLabel(RecordingTimeText(graf.TimebaseIndex));
  // The recording length follows the chosen time base as it changes.
  connect(CB_Timebase, &QComboBox::currentIndexChanged, this,
          [this](int index) { TimeLabel->setText(RecordingTimeText(index)); });
  tl->addWidget(CB_Timebase);
  tl->addWidget(new QLabel(Tr("Aufzeichnungsdauer", "recording time")));
  tl->addWidget(TimeLabel);
  layout->addWidget(timebase);

  CB_SoftScroll = new QCheckBox(QStringLiteral("&Soft-Scrolling"));
  CB_SoftScroll->setChecked(graf.Graf().SoftScrollOn);
  layout->addWidget(CB_SoftScroll);
  layout->addLayout(MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel")).Row);
}

// All three inputs are checked before anything is written, so a failing one changes nothing. The
// new time-base index is only stored, not applied to Dt here, and a running recording is stopped
// when the index has changed.
bool TYRangeDlg::Apply() {
  double low = 0, high = 0;
  if (!ParseUserNumber(von->text(), low)) {
    ComplainNoNumber(von->text());
    return false;
  }
  if (!ParseUserNumber(bis->text(), high)) {
    ComplainNoNumber(bis->text());
    return false;
  }
  if (!StorableText(Einheit->text())) return false;
  graf_.YLow = low;
  graf_.YHigh = high;
  graf_.Unit = Einheit->text().left(10);
  graf_.Graf().UnitLabel()->setText(graf_.Unit);
  graf_.Graf().UnitLabel()->adjustSize();
  const int index = CB_Timebase->currentIndex();
  const bool changed = index != graf_.TimebaseIndex;
  graf_.TimebaseIndex = index;
  graf_.Graf().SoftScrollOn = CB_SoftScroll->isChecked();
  if (changed && graf_.Running() && graf_.OnStop) graf_.OnStop();
  const TRaster& raster = *graf_.Graf().Raster();
  // Sets the new y range on the current x view.
  graf_.Graf().SetRange(high, low, double(raster.x1), double(raster.x0));
  graf_.Graf().Redraw();
  return true;
}

// An accepted dialog whose values fail stays open for correction; cancelling closes it without
// Apply.
void TYRangeDlg::done(int result) {
  if (result == QDialog::Accepted && !Apply()) return;
  QDialog::done(result);
}
