// The logic analyser window: traces, names, tool panel, measuring line, printout.
#include "instruments/analyser_window.h"

#include "core/sprachen.h"
#include "core/text.h"
#include "frontpanel/fp_colours.h"
#include "instruments/analyser_settings.h"
#include "instruments/inst_glyphs.h"
#include "instruments/previewdlg.h"
#include "platform/codec.h"
#include "platform/dialogs.h"
#include "platform/pascal.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Counter limits for each system-clock entry. Calculate takes a sample when its step counter
// equals the limit, so limit n samples on every (n+1)-th step. For example, 0 samples every step,
// 1 every second step and 999 every thousandth, matching the labels in SysItems.
constexpr int StepLimits[] = {0, 1, 3, 9, 19, 39, 99, 199, 399, 999};
// Tick counts for each time-base entry. With 50 ms ticks, 1 gives 50 ms and 100 gives 5 s, in the
// same order as TimeItems.
constexpr int TickLimits[] = {1, 2, 4, 10, 20, 40, 100};
// Combo labels; the combo index is the index into StepLimits.
constexpr const char* SysItems[] = {"Max",  "1/2 ",  "1/4",   "1/10",  "1/20",
                                    "1/40", "1/100", "1/200", "1/400", "1/1000"};
constexpr const char* TimeItems[] = {"50 ms", "100 ms", "200 ms", "500 ms", "1 s", "2 s", "5 s"};
// Tool panel width when open, and when collapsed to the tool button alone.
constexpr int ToolsWidth = 122, ToolsHiddenWidth = 27;

QFont ToQFont(const TFont& f) {
  QFont font(f.Name);
  // The pixel size is kept at 1 or more so that a zero or negative font height still gives a
  // usable font.
  font.setPixelSize(std::max(1, f.Height));
  font.setBold(f.Style & fsBold);
  font.setItalic(f.Style & fsItalic);
  font.setUnderline(f.Style & fsUnderline);
  font.setStrikeOut(f.Style & fsStrikeOut);
  return font;
}

// Draws the measuring line over the displays without taking the mouse.
class TMeasureOverlay final : public QWidget {
public:
  TMeasureOverlay(TMyAnalyser& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    // Mouse events pass through to the displays below, so the overlay never steals a measuring
    // press.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    if (!owner_.Measuring()) return;
    QPainter p(this);
    // With a black pen this mode inverts whatever lies underneath, so the line stays visible on
    // both the black background and the coloured traces.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(Qt::black);
    p.drawLine(owner_.MeasureX(), 0, owner_.MeasureX(), height());
  }

private:
  TMyAnalyser& owner_;
};

} // namespace

// --- Channel display ------------------------------------------------------------

TKanalDisplay::TKanalDisplay(TMyAnalyser& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
  // Placeholder size only; LayoutDisplays sets the real geometry.
  resize(20, 200);
}

void TKanalDisplay::PaintTrace(QPainter& p, int w, int h, const QColor& colour, bool fill) const {
  // A high level is drawn on the top row and a low level on the bottom row.
  const auto y = [h](uint8_t level) { return level ? 0 : h - 1; };
  // Sample i sits at column round(i·w/101), so 100 samples end short of the right edge. For
  // example, with w = 303, x(1) = 3 and x(99) = 297.
  const auto x = [w](int i) { return int(Round(Extended(i) * w / 101)); };
  if (fill) {
    // Each high stretch from one column after its rise to its fall.
    int from = -1;
    for (int i = 0; i < Levels; ++i) {
      // A stretch that is high from sample 0 starts filling at column 0; any other stretch starts
      // one column after its rising edge.
      if (Level[i] && from < 0) from = i == 0 ? 0 : x(i) + 1;
      const bool ends = from >= 0 && (i == Levels - 1 || !Level[i + 1]);
      if (!ends) continue;
      // The fill ends at the column of the falling edge, or at the last sample's column when the
      // signal stays high to the end. For example, with w = 101 and levels 0,1,1,0, the rectangle
      // spans columns 2 to 3.
      const int to = i == Levels - 1 ? x(Levels - 1) : x(i + 1);
      p.fillRect(QRect(QPoint(from, 1), QPoint(to, h)), Qt::white);
      from = -1;
    }
  }
  p.setPen(colour);
  QPoint at(0, y(Level[0]));
  for (int i = 1; i < Levels; ++i) {
    const int xi = x(i);
    // When the level changes, a horizontal line runs to the edge column and then a vertical line
    // to the new level; otherwise the horizontal line is simply extended.
    if (Level[i] != Level[i - 1]) {
      const QPoint corner(xi, at.y());
      p.drawLine(at, corner);
      at = QPoint(xi, y(Level[i]));
      p.drawLine(corner, at);
    }
    p.drawLine(at, QPoint(xi, at.y()));
    at = QPoint(xi, at.y());
  }
}

void TKanalDisplay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintTrace(p, width(), height(), ToQColor(Colour), Fill);
}

void TKanalDisplay::EditColour() {
  // The display repaints only if the dialog reports that a colour was chosen.
  if (PickElementColor(Colour, this)) update();
}

void TKanalDisplay::mouseDoubleClickEvent(QMouseEvent*) { EditColour(); }
// Adding the display's own x turns a local position into a position in the display area, which is
// the coordinate system the overlay draws in.
void TKanalDisplay::mousePressEvent(QMouseEvent* event) { owner_.MeasureStart(event, x()); }
void TKanalDisplay::mouseMoveEvent(QMouseEvent* event) { owner_.MeasureMove(event, x()); }
void TKanalDisplay::mouseReleaseEvent(QMouseEvent*) { owner_.MeasureEnd(); }

// --- Channel name ---------------------------------------------------------------

TLabel_D::TLabel_D(TMyAnalyser& owner, QWidget* parent) : QLabel(parent), owner_(owner) {
  TFont font;
  font.Name = QStringLiteral("Arial");
  font.Height = 12; // 9 points
  font.Color = TColor(0xFFFF00);
  SetLabelFont(font);
}

void TLabel_D::SetLabelFont(const TFont& font) {
  LabelFont = font;
  setFont(ToQFont(font));
  // The text colour is set through the palette because QLabel takes its text colour from
  // WindowText.
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, ToQColor(font.Color));
  setPalette(palette);
}

// The record keeps a name in 30 bytes: a longer one would come back cut short,
// so it is refused with the dialog opened again on what was typed.
void TLabel_D::Edit() {
  QString label = text();
  TFont font = LabelFont;
  for (;;) {
    if (!EditLabel(label, font)) return;
    // The limit is counted in CP1252 bytes, the form in which the record stores names, not in
    // QString characters.
    if (ToCp1252(label).size() <= TAnalyserSettings::NameLength) break;
    MessageDlg(Tr("%1\rDer Kanalname ist länger als die %2 Zeichen, die das Projekt speichern kann.",
                  "%1\rThe channel name is longer than the %2 characters that the project can store.")
                   .arg(label)
                   .arg(TAnalyserSettings::NameLength),
               Tr("Beschriftung", "Label"), TMsgIcon::Warning);
  }
  setText(label);
  SetLabelFont(font);
  // The trigger list shows channel names, so it is rebuilt to pick up the new name.
  owner_.RebuildTriggerCombo();
}

void TLabel_D::mouseDoubleClickEvent(QMouseEvent*) { Edit(); }

// --- Window -----------------------------------------------------------------------

int TMyAnalyser::StepLimit(int index) { return index >= 0 && index < 10 ? StepLimits[index] : 0; }
// An out-of-range index falls back to one tick, just as StepLimit falls back to every step.
int TMyAnalyser::TickLimit(int index) { return index >= 0 && index < 7 ? TickLimits[index] : 1; }

TMyAnalyser::TMyAnalyser(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MyAnalyser"));
  setWindowTitle(Tr("8-Kanal-DigiScope", "Logic analyser"));
  // This minimum size and the starting size equal the record's sizes for old files and for new
  // settings, respectively.
  setMinimumSize(300, 165);
  resize(400, 310);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  PB_Display = new QWidget(this);
  PB_Display->setObjectName(QStringLiteral("PB_Display"));
  QPalette black = PB_Display->palette();
  black.setColor(QPalette::Window, Qt::black);
  PB_Display->setPalette(black);
  PB_Display->setAutoFillBackground(true);
  // The stretch factor gives the black display area all the width the tool panel leaves over.
  layout->addWidget(PB_Display, 1);
  for (int i = 0; i < Channels; ++i) {
    Display[i] = new TKanalDisplay(*this, PB_Display);
    Display[i]->setObjectName(QStringLiteral("Kanal%1").arg(i));
    Label[i] = new TLabel_D(*this, PB_Display);
    Label[i]->setObjectName(QStringLiteral("Label%1").arg(i));
    Label[i]->setText(QStringLiteral("Data %1").arg(i));
  }
  // The overlay is created after the displays so that it stacks above them; LayoutDisplays raises
  // it again in any case.
  overlay_ = new TMeasureOverlay(*this, PB_Display);

  const TToolPanel toolPanel = MakeToolPanel(this);
  ToolPanel = toolPanel.Panel;
  ToolBtn = toolPanel.ToolBtn;
  PrintBtn = toolPanel.PrintBtn;
  SB_Start = toolPanel.SB_Start;
  QVBoxLayout* tools = toolPanel.Layout;
  connect(PrintBtn, &QPushButton::clicked, this, [this] { TPreviewDlg::PrintWithPreview(*this, this); });
  cb_Fill = new QCheckBox(Tr("Flächen &füllen", "&Fill areas"), ToolPanel);
  cb_Fill->setObjectName(QStringLiteral("cb_Fill"));
  tools->addWidget(cb_Fill);

  TriggerGroup = new QGroupBox(QStringLiteral("Trigger"), ToolPanel);
  TriggerGroup->setObjectName(QStringLiteral("TriggerGroup"));
  auto* trigger = new QVBoxLayout(TriggerGroup);
  trigger->setContentsMargins(4, 2, 4, 4);
  auto* triggerRow = new QHBoxLayout;
  TriggerBtn = MakeToolButton(TriggerGroup, "TriggerBtn", TInstrumentGlyph::RisingEdge,
                              Tr("Triggerflanke", "Trigger edge"));
  P_Color = new TRecordingLamp(TriggerGroup);
  // This widget has no painting of its own. The event filter draws it with PaintProgress.
  P_Fortschritt = new QWidget(TriggerGroup);
  P_Fortschritt->setObjectName(QStringLiteral("P_Fortschritt"));
  P_Fortschritt->setFixedHeight(10);
  triggerRow->addWidget(TriggerBtn);
  triggerRow->addWidget(P_Color);
  trigger->addLayout(triggerRow);
  trigger->addWidget(P_Fortschritt);
  TriggerCombo = new QComboBox(TriggerGroup);
  TriggerCombo->setObjectName(QStringLiteral("TriggerCombo"));
  trigger->addWidget(TriggerCombo);
  tools->addWidget(TriggerGroup);

  TimebaseGroup = new QGroupBox(QStringLiteral("Timebase"), ToolPanel);
  TimebaseGroup->setObjectName(QStringLiteral("TimebaseGroup"));
  auto* timebase = new QVBoxLayout(TimebaseGroup);
  timebase->setContentsMargins(4, 2, 4, 4);
  RB_System = new QRadioButton(QStringLiteral("&Sys"), TimebaseGroup);
  RB_System->setObjectName(QStringLiteral("RB_System"));
  CB_Systemtakt = new QComboBox(TimebaseGroup);
  CB_Systemtakt->setObjectName(QStringLiteral("CB_Systemtakt"));
  for (const char* item : SysItems)
    CB_Systemtakt->addItem(QLatin1String(item));
  RB_Time = new QRadioButton(QStringLiteral("&Time"), TimebaseGroup);
  RB_Time->setObjectName(QStringLiteral("RB_Time"));
  CB_TimeBase = new QComboBox(TimebaseGroup);
  CB_TimeBase->setObjectName(QStringLiteral("CB_TimeBase"));
  for (const char* item : TimeItems)
    CB_TimeBase->addItem(QLatin1String(item));
  RB_Ext = new QRadioButton(QStringLiteral("&Ext"), TimebaseGroup);
  RB_Ext->setObjectName(QStringLiteral("RB_Ext"));
  for (QWidget* w :
       {static_cast<QWidget*>(RB_System), static_cast<QWidget*>(CB_Systemtakt),
        static_cast<QWidget*>(RB_Time), static_cast<QWidget*>(CB_TimeBase), static_cast<QWidget*>(RB_Ext)})
    timebase->addWidget(w);
  tools->addWidget(TimebaseGroup);
  tools->addStretch();
  layout->addWidget(ToolPanel);

  // These steps need every widget to exist already. RebuildTriggerCombo has to come before
  // SetTriggerIndex so that the combo already holds the eleven entries to select from.
  RB_System->setChecked(true);
  CB_Systemtakt->setCurrentIndex(0);
  CB_TimeBase->setCurrentIndex(0);
  RebuildTriggerCombo();
  SetTriggerIndex(0);
  SetToolsVisible(true);
  SetAufnahme(false);

  // Only now: the filter reads the controls, and the children's creation sends events.
  PB_Display->installEventFilter(this);
  P_Fortschritt->installEventFilter(this);
  // activated fires only on a user's choice, so the setCurrentIndex calls inside SetTriggerIndex
  // do not loop back here.
  connect(TriggerCombo, &QComboBox::activated, this, [this](int index) { SetTriggerIndex(index); });
  connect(TriggerBtn, &QPushButton::clicked, this, [this] { SetTriggerPositiv(!triggerPositiv_); });
  // Calculate reads this flag in manual mode and clears it when a sweep starts.
  connect(SB_Start, &QPushButton::clicked, this, [this] { ManualTrigger = true; });
  connect(ToolBtn, &QPushButton::clicked, this, [this] { SetToolsVisible(!toolsVisible_); });
  connect(cb_Fill, &QCheckBox::toggled, this, [this](bool on) { SetFill(on); });
}

void TMyAnalyser::SetAufnahme(bool on) {
  // The recording lamp always follows the flag.
  aufnahme_ = on;
  P_Color->SetOn(on);
}

void TMyAnalyser::AddSample(int index, uint8_t data) {
  // Bit c of the data byte becomes channel c's level. The index must lie within 0..99, because
  // Level has 100 entries and is not bounds-checked.
  for (int c = 0; c < Channels; ++c)
    Display[c]->Level[index] = (data >> c) & 1;
  // The bar's fill in pixels: round(width·(index+1)/100). For example, a 100 px bar at index 49
  // gives 50 px. It repaints only when that pixel count changes.
  const int progress = int(Round(Extended(P_Fortschritt->width()) * (index + 1) / 100));
  if (progress == progress_) return;
  progress_ = progress;
  P_Fortschritt->update();
}

void TMyAnalyser::EndSweep() {
  SetAufnahme(false);
  progress_ = 0;
  P_Fortschritt->update();
  for (TKanalDisplay* d : Display)
    d->update();
  // The overlay is repainted as well, so the measuring line is drawn again on top of the new
  // traces.
  overlay_->update();
}

void TMyAnalyser::SetTriggerIndex(int index) {
  // The start button appears only in manual mode, and only while the tools are open.
  triggerIndex_ = std::clamp(index, 0, 10);
  TriggerCombo->setCurrentIndex(triggerIndex_);
  SB_Start->setVisible(toolsVisible_ && triggerIndex_ == 0);
}

void TMyAnalyser::SetTriggerPositiv(bool positive) {
  triggerPositiv_ = positive;
  TriggerBtn->setIcon(
      InstrumentGlyph(positive ? TInstrumentGlyph::RisingEdge : TInstrumentGlyph::FallingEdge));
}

void TMyAnalyser::SetToolsVisible(bool visible) {
  toolsVisible_ = visible;
  // When collapsed, the panel keeps only the tool button; the other controls are hidden below.
  ToolPanel->setFixedWidth(visible ? ToolsWidth : ToolsHiddenWidth);
  for (QWidget* w : {static_cast<QWidget*>(PrintBtn), static_cast<QWidget*>(cb_Fill),
                     static_cast<QWidget*>(TriggerGroup), static_cast<QWidget*>(TimebaseGroup)})
    w->setVisible(visible);
  SB_Start->setVisible(visible && triggerIndex_ == 0);
  ToolBtn->setIcon(InstrumentGlyph(visible ? TInstrumentGlyph::ToolsOpen : TInstrumentGlyph::ToolsClosed));
  LayoutDisplays();
}

void TMyAnalyser::SetFill(bool fill) {
  // The guard stops a redundant setChecked when the call came from the checkbox's own toggled
  // signal.
  if (cb_Fill->isChecked() != fill) cb_Fill->setChecked(fill);
  for (TKanalDisplay* d : Display) {
    d->Fill = fill;
    d->update();
  }
}

int TMyAnalyser::ClockSource() const {
  // Later checks override earlier ones. If no button is checked, the result is 0, the step clock.
  int source = 0;
  if (RB_System->isChecked()) source = 0;
  if (RB_Time->isChecked()) source = 1;
  if (RB_Ext->isChecked()) source = 2;
  return source;
}

void TMyAnalyser::RebuildTriggerCombo() {
  const int selected = triggerIndex_;
  TriggerCombo->clear();
  // Entries 0..2 are the fixed modes and 3..10 follow channels 0..7. This is the numbering
  // Calculate uses for the trigger mode.
  TriggerCombo->addItems({QStringLiteral("Manuell"), QStringLiteral("Loop"), QStringLiteral("Extern")});
  for (TLabel_D* label : Label)
    TriggerCombo->addItem(label->text());
  // The combo's selection is restored from triggerIndex_, because clear() drops the current item.
  TriggerCombo->setCurrentIndex(selected);
}

void TMyAnalyser::LayoutDisplays() {
  // The layout has not placed the display area yet when the window is hidden.
  const int w = PB_Display->width(), h = PB_Display->height();
  // Each row is pitch pixels high and rows are 1.5·pitch apart. For example, with h = 300: pitch =
  // 24, a step of 36, tops at 12, 48, …, 264, and the last row ending at 288.
  const int pitch = (h - 12) / 12;
  for (int i = 0; i < Channels; ++i) {
    const int top = 12 + i * int(Round(1.5 * pitch));
    // Displays start at x = 60, leaving room for the 50 px labels. Widths and heights never fall
    // below 1.
    Display[i]->setGeometry(60, top, std::max(w - 60, 1), std::max(pitch, 1));
    Label[i]->setGeometry(2, top + pitch / 2 - 4, 50, 20);
  }
  // The overlay covers the whole display area and sits above the displays, so the line can cross
  // every channel.
  overlay_->setGeometry(0, 0, w, h);
  overlay_->raise();
}

void TMyAnalyser::MeasureStart(QMouseEvent* event, int shift) {
  // Only the right or middle button starts measuring, so left double-clicks stay free for editing
  // colours and names.
  if (event->button() != Qt::RightButton && event->button() != Qt::MiddleButton) return;
  measuring_ = true;
  measureX_ = int(event->position().x()) + shift;
  overlay_->update();
}

void TMyAnalyser::MeasureMove(QMouseEvent* event, int shift) {
  if (!measuring_) return;
  measureX_ = int(event->position().x()) + shift;
  overlay_->update();
}

void TMyAnalyser::MeasureEnd() {
  if (!measuring_) return;
  measuring_ = false;
  overlay_->update();
}

// Closing is refused: the window lives on, docked in its element.
void TMyAnalyser::closeEvent(QCloseEvent* event) { event->ignore(); }

void TMyAnalyser::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // While the window is hidden, showEvent does the layout instead.
  if (isVisible()) LayoutDisplays();
}

void TMyAnalyser::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  LayoutDisplays();
}

bool TMyAnalyser::eventFilter(QObject* watched, QEvent* event) {
  // Returning true skips the widget's default painting, so the progress bar is drawn only here.
  if (watched == P_Fortschritt && event->type() == QEvent::Paint) {
    QPainter p(P_Fortschritt);
    PaintProgress(p);
    return true;
  }
  if (watched == PB_Display) {
    switch (event->type()) {
    case QEvent::Resize:
      // Resize is not consumed, so the display area still handles the event itself.
      LayoutDisplays();
      break;
    case QEvent::MouseButtonPress:
      // Presses on the display area itself are already in its own coordinates, so no shift is
      // needed.
      MeasureStart(static_cast<QMouseEvent*>(event), 0);
      return true;
    case QEvent::MouseMove:
      MeasureMove(static_cast<QMouseEvent*>(event), 0);
      return true;
    case QEvent::MouseButtonRelease:
      MeasureEnd();
      return true;
    default:
      break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TMyAnalyser::PaintProgress(QPainter& p) {
  p.fillRect(P_Fortschritt->rect(), QColor(192, 192, 192));
  // Grey track with red progress_ pixels drawn from the left edge.
  if (progress_ > 0) p.fillRect(0, 0, progress_, P_Fortschritt->height(), Qt::red);
}

QSize TMyAnalyser::PrintedSize() const { return PB_Display->size(); }

// Draws the printout at the on-screen geometry: the area's frame, then each channel's outline, its
// unfilled trace and its name.
void TMyAnalyser::DrawTo(QPainter& p, const TPrintView& view) {
  const int w = PB_Display->width(), h = PB_Display->height();
  DrawHeadlineAndComments(p, view, {});
  p.setPen(QPen(Qt::black, 0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, w, h);
  // Each channel at its display's place, its name to the left.
  QFont font = p.font();
  font.setPixelSize(6);
  p.setFont(font);
  const bool bw = view.BlackWhite;
  for (int c = 0; c < Channels; ++c) {
    const TKanalDisplay& d = *Display[c];
    p.save();
    p.translate(d.pos());
    // In black-and-white output, outlines and traces turn black; otherwise they keep grey outlines
    // and the channel colours.
    p.setPen(QPen(bw ? Qt::black : QColor(192, 192, 192), 0));
    p.drawRect(0, 0, d.width(), d.height());
    d.PaintTrace(p, d.width(), d.height(), bw ? Qt::black : ToQColor(d.Colour), false);
    p.setPen(Qt::black);
    // The name is right-aligned in a 200 px box that ends 10 px left of the trace.
    p.drawText(QRect(-10 - 200, 0, 200, d.height()), Qt::AlignRight | Qt::AlignVCenter, Label[c]->text());
    p.restore();
  }
}
