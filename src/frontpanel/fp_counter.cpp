// Counter display: wrapping count, cells, layout, settings key "Count", record
// and dialog.
#include "frontpanel/fp_counter.h"

#include "core/sprachen.h"
#include "frontpanel/fp_dialog_tail.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString CountKey = QStringLiteral("Count");
constexpr int MinDigits = 1, MaxDigits = 8;

// The largest count the digits can show, 10^digits − 1: 4 digits give 9999, and the maximum of 8
// gives 99,999,999, which fits in int32.
int32_t Top(int digits) {
  int32_t top = 1;
  for (int i = 0; i < digits; ++i)
    top *= 10;
  return top - 1;
}

// Bold Arial whose line height is the cells' height.
QFont DigitFont(int height) {
  QFont font(QStringLiteral("ARIAL"));
  font.setBold(true);
  font.setPixelSize(std::max(1, height));
  const int line = QFontMetrics(font).height();
  if (line > height) font.setPixelSize(std::max(1, height * height / line));
  return font;
}

// A lowered bevel one pixel wide around `r`.
void LoweredBevel(QPainter& painter, QRect r) {
  painter.setPen(ToQColor(clBtnShadow));
  painter.drawLine(r.topLeft(), r.topRight());
  painter.drawLine(r.topLeft(), r.bottomLeft());
  painter.setPen(ToQColor(clBtnHighlight));
  painter.drawLine(r.bottomLeft(), r.bottomRight());
  painter.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

// Mouse events pass through the digits to the counter element beneath.
TZiffern::TZiffern(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void TZiffern::SetCZaehlerstand(int32_t count) {
  // The early return comes before the wrap check, so SetCStellen's call with the unchanged count
  // does nothing, and SetCStellen repaints by itself.
  if (count == count_) return;
  const int32_t top = Top(stellen_);
  // Wraps both ways: with 4 digits 10000 becomes 0 and −1 becomes 9999; Increment and Decrement
  // rely on this.
  count_ = count > top ? 0 : count < 0 ? top : count;
  update();
}

void TZiffern::SetCStellen(int digits) {
  stellen_ = std::clamp(digits, MinDigits, MaxDigits);
  // After the digits shrink, a count above the new top stays as it is; Shown then shows only its
  // rightmost digits.
  SetCZaehlerstand(count_);
  update();
}

QString TZiffern::Shown() const {
  const QString text = QString::number(count_);
  // A longer number keeps its rightmost digits and a shorter one is padded with zeros, e.g. 4
  // digits and 42 give "0042".
  if (text.size() >= stellen_) return text.right(stellen_);
  return QString(stellen_ - text.size(), QLatin1Char('0')) + text;
}

int TZiffern::CellWidth() const {
  // The width of a '5' in the digit font, plus 2 pixels that become the gap between cells.
  return QFontMetrics(DigitFont(height())).horizontalAdvance(QLatin1Char('5')) + 2;
}

void TZiffern::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFont font = DigitFont(height());
  painter.setFont(font);
  painter.setPen(Qt::white);
  const int c = CellWidth(), baseline = QFontMetrics(font).ascent();
  const QString shown = Shown();
  for (int i = 0; i < stellen_; ++i) {
    // Each black cell spans c − 2 pixels, so 2 pixels of background stay between cells; the digit
    // is drawn at the cell's left edge on the font's baseline.
    painter.fillRect(QRect(QPoint(i * c, 0), QPoint(i * c + c - 3, height() - 1)), Qt::black);
    painter.drawText(i * c, baseline, QString(shown[i]));
  }
}

TCounter::TCounter(QWidget* parent) : TFP_Element(parent), ziffern_(new TZiffern(this)) {
  move(0, 0);
  // Only the height is chosen here; Layout then sets the width from the digits.
  resize(width(), 34);
  Layout();
  Hint = Tr("Zähler", "Counter");
}

void TCounter::Layout() {
  // A 3-pixel inset leaves room for the two-pixel bevel, with at least 1 pixel each way.
  ziffern_->setGeometry(3, 3, std::max(1, width() - 6), std::max(1, height() - 6));
  // E.g. cell width 20 and 4 digits give 84. The resize calls resizeEvent and Layout again, and
  // the equal width then stops the recursion.
  const int w = ziffern_->CellWidth() * CStellen() + 4;
  if (w != width()) resize(w, height());
}

void TCounter::resizeEvent(QResizeEvent*) { Layout(); }

void TCounter::SetCStellen(int digits) {
  ziffern_->SetCStellen(digits);
  Layout();
}

void TCounter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintBackground(painter);
  // Two nested one-pixel bevels give a two-pixel sunken border.
  LoweredBevel(painter, rect().adjusted(0, 0, -1, -1));
  LoweredBevel(painter, rect().adjusted(1, 1, -2, -2));
}

void TCounter::SaveState(TIniFile& ini, const QString& prefix) {
  ini.WriteInteger(prefix + QLatin1Char('.') + Caption(), CountKey, CZaehlerstand());
}

bool TCounter::LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) {
  const QString section = prefix + QLatin1Char('.') + Caption();
  // A test only reports whether a count is stored and changes nothing.
  if (onlyTest) return ini.ValueExists(section, CountKey);
  // A missing key falls back to StartValue; a stored value goes through the same wrap.
  SetCZaehlerstand(ini.ReadInteger(section, CountKey, StartValue));
  return true;
}

void TCounter::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  // The record is digits (int16), start value (int32), height (int16) and width (int16), and
  // LoadFromStream reads it in the same order.
  writer.WriteRawInt16(int16_t(CStellen()));
  writer.WriteRawInt32(StartValue);
  writer.WriteRawInt16(int16_t(height()));
  writer.WriteRawInt16(int16_t(width()));
}

void TCounter::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  const int digits = reader.ReadRawInt16();
  StartValue = reader.ReadRawInt32();
  // The digits are set before the count, so the count wraps by the new digit number (clamped to
  // 1..8).
  SetCStellen(digits);
  SetCZaehlerstand(StartValue);
  const int h = reader.ReadRawInt16();
  const int w = reader.ReadRawInt16();
  // The stored size is bounded to 8..4000 wide and 8..1000 high; Layout then fixes the width from
  // the digits again.
  resize(std::clamp(w, 8, 4000), std::clamp(h, 8, 1000));
  Layout();
}

void TCounter::EditProperties() {
  TCountDlg dialog(this);
  dialog.Execute(*this);
}

TCountDlg::TCountDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("Zähler", "Counter"));
  Stellen = new QSpinBox(this);
  Stellen->setObjectName(QStringLiteral("Stellen"));
  Stellen->setRange(MinDigits, MaxDigits);
  Stand = new QLineEdit(this);
  Stand->setObjectName(QStringLiteral("Stand"));
  auto* digits = new QGroupBox(Tr("Stellen", "Digits"), this);
  (new QVBoxLayout(digits))->addWidget(Stellen);
  auto* start = new QGroupBox(QStringLiteral("Default"), this);
  (new QVBoxLayout(start))->addWidget(Stand);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(digits);
  layout->addWidget(start);
  const TElementDialogTail tail = AddElementDialogTail(*this, *layout, false, Tr("&Abbrechen", "&Cancel"));
  HintEdit = tail.HintEdit;
  cb_Editierbar = tail.cb_Editierbar;
}

bool TCountDlg::Execute(TCounter& counter) {
  Stellen->setValue(counter.CStellen());
  Stand->setText(QString::number(counter.StartValue));
  HintEdit->setText(counter.Hint);
  cb_Editierbar->setChecked(counter.Editierbar);
  // The edit flag is offered only when UserEdit() holds; otherwise its value passes through
  // unchanged.
  cb_Editierbar->setVisible(counter.UserEdit());
  if (ShowModal(*this) != QDialog::Accepted) return false;
  // The flag and the digits are applied before the start value is parsed, so when parsing fails
  // they stay applied while the start value and hint keep their old values.
  counter.Editierbar = cb_Editierbar->isChecked();
  counter.SetCStellen(Stellen->value());
  bool ok = false;
  // Decimal, with spaces trimmed; text outside int range also counts as not a number.
  const int32_t start = Stand->text().trimmed().toInt(&ok);
  if (!ok) {
    MessageDlg(QStringLiteral("'%1' is not a valid integer value").arg(Stand->text()), windowTitle(),
               TMsgIcon::Error);
    return false;
  }
  counter.StartValue = start;
  counter.Hint = HintEdit->text();
  // Under UserEdit the new start value also becomes the current count.
  if (counter.UserEdit()) counter.SetCZaehlerstand(start);
  return true;
}
