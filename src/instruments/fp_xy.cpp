// XY recorder element: columns, pen marker, menu, record, settings and dialog.
#include "instruments/fp_xy.h"

#include "core/sprachen.h"
#include "instruments/fp_graf.h"
#include "instruments/previewdlg.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/pascal.h"
#include "platform/stream.h"

#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The yellow dot marking the pen position; it lets mouse events through so the raster beneath
// still receives them.
class TPenMarker final : public QWidget {
public:
  explicit TPenMarker(QWidget* parent) : QWidget(parent) {
    resize(8, 8);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(0, 0, 7, 7);
  }
};

} // namespace

// The single red curve is the one RebuildCurve fills through Curves().front(). The marker is a
// child of the raster, so it is placed in raster pixels. All menu entries share one lambda that
// dispatches on its tag. The element is sized and laid out before ClearPoints, because ClearPoints
// sizes the column buffer from the raster's width.
TFPXY::TFPXY(QWidget* parent) : TFP_Element(parent), graf_(new TGraf(this)), menu_(new QMenu(this)) {
  Hint = Tr("XY-Schreiber", "XY-Plotter");
  setMinimumSize(115, 92);
  QPalette palette = graf_->palette();
  palette.setColor(QPalette::Window, ToQColor(clSilver));
  graf_->setPalette(palette);
  graf_->SetTimeMode(false);
  graf_->Raster()->XYMode = true;
  graf_->SetEdgeBoxesEnabled(false);
  graf_->AddCurve().Color = clRed;
  marker_ = new TPenMarker(graf_->Raster());
  const auto add = [this](int tag, const QString& text) {
    menu_->addAction(text, this, [this, tag] {
      if (tag == 1) ClearPoints();
      if (tag == 2) TPreviewDlg::PrintWithPreview(*graf_, this);
      if (tag == 3) graf_->CopyToClipboard();
      if (tag == 4) EditProperties();
    });
  };
  add(1, QStringLiteral("Reset"));
  menu_->addSeparator();
  add(4, Tr("Messbereich...", "Range..."));
  menu_->addSeparator();
  add(2, Tr("Drucken", "Print"));
  add(3, Tr("Zwischenablage", "Clipboard"));
  resize(300, 200);
  graf_->setGeometry(rect());
  graf_->Layout();
  ApplyRanges();
  ClearPoints();
}

// The raster's width follows the element, but the column buffer keeps the size of the last
// ClearPoints; AddPoint drops columns outside either.
void TFPXY::resizeEvent(QResizeEvent*) {
  graf_->setGeometry(rect());
  graf_->Layout();
}

void TFPXY::contextMenuEvent(QContextMenuEvent* event) { menu_->popup(event->globalPos()); }

// Column i maps linearly onto the x range: with XLow 0, XHigh 10 and a raster 200 pixels wide,
// column 50 is x 2.5. The max(1, …) keeps a zero-width raster from dividing by zero.
double TFPXY::ColumnToX(int i) const {
  return XLow + (XHigh - XLow) / std::max(1, graf_->Raster()->width()) * i;
}

// The inverse of ColumnToX. The negated test also rejects NaN, and a zero-width range (x equal to
// XLow equal to XHigh gives 0/0) or a huge quotient gives -1. In the example above, x 2.51 gives
// 50.2, which rounds to column 50.
int TFPXY::XToColumn(double x) const {
  if (!(x >= XLow && x <= XHigh)) return -1;
  const double c = (x - XLow) / ((XHigh - XLow) / std::max(1, graf_->Raster()->width()));
  if (!std::isfinite(c) || c > 1e9) return -1;
  return int(Round(c));
}

// One column per raster pixel, each seeded with its x and marked empty, so the rebuilt curve has
// no points; the raster's inscriptions go too, and the range is applied again.
void TFPXY::ClearPoints() {
  const int w = std::max(1, graf_->Raster()->width());
  columns_.assign(size_t(w), {});
  valid_.assign(size_t(w), 0);
  for (int i = 0; i < w; ++i)
    columns_[size_t(i)] = {ColumnToX(i), 0.0};
  graf_->Raster()->ClearInscriptions();
  RebuildCurve();
  graf_->SetRange(YHigh, YLow, XHigh, XLow);
  graf_->Raster()->update();
  graf_->XScale()->update();
  graf_->YScale()->update();
}

// Each column holds at most one point, and the latest one wins. Repeating the same y in a filled
// column skips the rebuild and the repaint. The column is checked against both the raster width
// and the buffer size, since the raster may have been resized since ClearPoints.
void TFPXY::AddPoint(double x, double y) {
  const int c = XToColumn(x);
  if (c < 0 || c >= graf_->Raster()->width() || c >= int(columns_.size())) return;
  TSample& column = columns_[size_t(c)];
  if (valid_[size_t(c)] && column.y == y) return;
  column = {x, y};
  valid_[size_t(c)] = 1;
  RebuildCurve();
  graf_->Raster()->update();
}

// The curve holds pointers into columns_, so any change to the buffer's size must be followed by
// this rebuild before the curve is painted.
void TFPXY::RebuildCurve() {
  auto& points = graf_->Curves().front()->Points;
  points.clear();
  for (size_t i = 0; i < columns_.size(); ++i)
    if (valid_[i]) points.push_back(&columns_[i]);
}

void TFPXY::SetPenMarker(double x, double y) {
  const TRaster& raster = *graf_->Raster();
  // Clamping keeps far-off values within a range a widget position can hold.
  const int px = std::clamp(raster.XToPixel(x), -30000, 30000),
            py = std::clamp(raster.YToPixel(y), -30000, 30000);
  // Centres the 8-by-8 marker on the pixel, moved 2 pixels right and down.
  marker_->move(px - marker_->width() / 2 + 2, py - marker_->height() / 2 + 2);
}

void TFPXY::ApplyRanges() {
  graf_->UnitLabel()->setText(YUnit);
  graf_->UnitLabel()->adjustSize();
  graf_->XCaption()->setText(XUnit);
  graf_->XCaption()->adjustSize();
  // The x caption sits at the plot's lower right, 5 pixels in from both edges.
  const QRect plot = graf_->Raster()->geometry();
  graf_->XCaption()->move(plot.width() - graf_->XCaption()->width() - 5,
                          plot.height() - graf_->XCaption()->height() - 5);
  graf_->SetRange(YHigh, YLow, XHigh, XLow);
  graf_->Raster()->update();
  graf_->XScale()->update();
  graf_->YScale()->update();
}

// Fields follow in this order: base, size, y low/high/unit, then x low/high/unit, with each unit
// limited to 10 characters. LoadFromStream reads the same order.
void TFPXY::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  writer.WriteRawInt16(int16_t(width()));
  writer.WriteRawInt16(int16_t(height()));
  writer.WriteRawReal48(YLow);
  writer.WriteRawReal48(YHigh);
  writer.WriteShortString(YUnit, 10);
  writer.WriteRawReal48(XLow);
  writer.WriteRawReal48(XHigh);
  writer.WriteShortString(XUnit, 10);
}

void TFPXY::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  const int w = reader.ReadRawInt16(), h = reader.ReadRawInt16();
  YLow = reader.ReadRawReal48();
  YHigh = reader.ReadRawReal48();
  YUnit = reader.ReadShortString(10);
  XLow = reader.ReadRawReal48();
  XHigh = reader.ReadRawReal48();
  XUnit = reader.ReadShortString(10);
  // Each side is clamped between the minimum size and 10000.
  resize(std::clamp(w, minimumWidth(), 10000), std::clamp(h, minimumHeight(), 10000));
  graf_->setGeometry(rect());
  graf_->Layout();
  ApplyRanges();
}

// The dialog applies its values itself when OK is pressed (TXYDlg::done), so the result is not
// needed here.
void TFPXY::EditProperties() {
  TXYDlg dialog(*this, this);
  ShowModal(dialog);
}

void TFPXY::SaveState(TIniFile& ini, const QString& prefix) {
  const QString section = prefix + QLatin1Char('.') + Caption();
  ini.WriteFloat(section, QStringLiteral("yRangeLow"), YLow);
  ini.WriteFloat(section, QStringLiteral("yRangeHigh"), YHigh);
  ini.WriteString(section, QStringLiteral("yRangeUnit"), YUnit);
  ini.WriteFloat(section, QStringLiteral("xRangeLow"), XLow);
  ini.WriteFloat(section, QStringLiteral("xRangeHigh"), XHigh);
  ini.WriteString(section, QStringLiteral("xRangeUnit"), XUnit);
}

// With onlyTest, the result only reports whether all six keys exist. Otherwise missing keys keep
// their current values, and units pass through SettingsUnit.
bool TFPXY::LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) {
  const QString section = prefix + QLatin1Char('.') + Caption();
  if (onlyTest) {
    for (const char* key : {"yRangeLow", "yRangeHigh", "yRangeUnit", "xRangeLow", "xRangeHigh", "xRangeUnit"})
      if (!ini.ValueExists(section, QLatin1String(key))) return false;
    return true;
  }
  YLow = ini.ReadFloat(section, QStringLiteral("yRangeLow"), YLow);
  YHigh = ini.ReadFloat(section, QStringLiteral("yRangeHigh"), YHigh);
  YUnit = SettingsUnit(ini.ReadString(section, QStringLiteral("yRangeUnit"), YUnit));
  XLow = ini.ReadFloat(section, QStringLiteral("xRangeLow"), XLow);
  XHigh = ini.ReadFloat(section, QStringLiteral("xRangeHigh"), XHigh);
  XUnit = SettingsUnit(ini.ReadString(section, QStringLiteral("xRangeUnit"), XUnit));
  ApplyRanges();
  return true;
}

// --- Range dialog -------------------------------------------------------------------

TXYDlg::TXYDlg(TFPXY& xy, QWidget* parent) : QDialog(parent), xy_(xy) {
  setWindowTitle(Tr("Messbereich", "Range"));
  auto* layout = new QVBoxLayout(this);
  // Builds one box with Min, Max and Unit fields and stores the new edits through the reference
  // parameters; the unit field takes at most 10 characters.
  const auto group = [&](const QString& title, double low, double high, const QString& unit, QLineEdit*& lo,
                         QLineEdit*& hi, QLineEdit*& u) {
    auto* box = new QGroupBox(title);
    auto* form = new QFormLayout(box);
    lo = new QLineEdit(FloatToStrPoint(low));
    hi = new QLineEdit(FloatToStrPoint(high));
    u = new QLineEdit(unit);
    u->setMaxLength(10);
    form->addRow(QStringLiteral("Min:"), lo);
    form->addRow(QStringLiteral("Max:"), hi);
    form->addRow(Tr("Einheit:", "Unit:"), u);
    layout->addWidget(box);
  };
  group(Tr("Y-Skale", "Y-Range"), xy.YLow, xy.YHigh, xy.YUnit, yvon, ybis, yEinheit);
  group(Tr("X-Skale", "X-Range"), xy.XLow, xy.XHigh, xy.XUnit, xVon, XBis, xEinheit);
  layout->addLayout(MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel")).Row);
}

// All four numbers are checked in order, and the first that fails is reported; then both units
// must be storable. Only after every check passes is anything copied, so bad input changes
// nothing.
bool TXYDlg::Apply() {
  double v[4];
  QLineEdit* edits[4] = {yvon, ybis, xVon, XBis};
  for (int i = 0; i < 4; ++i)
    if (!ParseUserNumber(edits[i]->text(), v[i])) {
      ComplainNoNumber(edits[i]->text());
      return false;
    }
  if (!StorableText(yEinheit->text()) || !StorableText(xEinheit->text())) return false;
  xy_.YLow = v[0];
  xy_.YHigh = v[1];
  xy_.XLow = v[2];
  xy_.XHigh = v[3];
  // The 10-character cut matches what the stream keeps for a unit.
  xy_.YUnit = yEinheit->text().left(10);
  xy_.XUnit = xEinheit->text().left(10);
  xy_.ApplyRanges();
  return true;
}

// An accept with bad input keeps the dialog open, and a rejection closes it without applying
// anything.
void TXYDlg::done(int result) {
  if (result == QDialog::Accepted && !Apply()) return;
  QDialog::done(result);
}
