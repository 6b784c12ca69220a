// Selection list element: texts, chosen index, default at start, the settings
// key "Value", record and dialog.
#include "frontpanel/fp_list.h"

#include "core/sprachen.h"
#include "frontpanel/fp_colours.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Each element stores its choice under this key in its own section; a list holds at most 16 texts.
const QString ValueKey = QStringLiteral("Value");
constexpr int MaxItems = 16;

} // namespace

TAuswahlliste::TAuswahlliste(QWidget* parent) : TFP_Element(parent), list_(new QComboBox(this)) {
  list_->setEditable(false);
  list_->installEventFilter(this);
  // activated fires for a choice made by the user; programmatic changes go through Select, which
  // updates index_ itself.
  connect(list_, &QComboBox::activated, this, [this](int index) { index_ = index; });
  resize(100, 21);
  // The combo box gets the initial member colours.
  SetColors(background_, text_);
  Hint = Tr("Auswahlliste", "Selection");
}

void TAuswahlliste::resizeEvent(QResizeEvent*) { list_->setGeometry(rect()); }

// Double-clicks on the combo box go to the element's own double-click handler and are consumed, so
// the combo box never sees them; all other events pass on.
bool TAuswahlliste::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::MouseButtonDblClick) {
    mouseDoubleClickEvent(static_cast<QMouseEvent*>(event));
    return true;
  }
  return false;
}

void TAuswahlliste::Select(int index) {
  // A negative index or one past the last item selects nothing (−1); index_ takes whatever the
  // combo box then reports.
  list_->setCurrentIndex(index >= 0 && index < list_->count() ? index : -1);
  index_ = list_->currentIndex();
}

void TAuswahlliste::SetItems(const QStringList& items) {
  list_->clear();
  // Texts past 16 are dropped. The visible-item count follows the list, but is at least 1 for an
  // empty list.
  list_->addItems(items.mid(0, MaxItems));
  list_->setMaxVisibleItems(std::max(1, int(list_->count())));
}

void TAuswahlliste::SetColors(TColor background, TColor text) {
  background_ = background;
  text_ = text;
  SetWidgetColours(*list_, background, text);
}

// At start the element shows its default entry.
void TAuswahlliste::ApplyState() { Select(Defaultwert); }

void TAuswahlliste::SaveState(TIniFile& ini, const QString& prefix) {
  // The section is prefix + "." + caption; −1 is written when nothing is selected.
  ini.WriteInteger(prefix + QLatin1Char('.') + Caption(), ValueKey, list_->currentIndex());
}

bool TAuswahlliste::LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) {
  const QString section = prefix + QLatin1Char('.') + Caption();
  // In test mode it only reports whether the key exists and changes nothing.
  if (onlyTest) return ini.ValueExists(section, ValueKey);
  // A missing key falls back to the default, and an index out of range ends with no selection.
  Select(ini.ReadInteger(section, ValueKey, Defaultwert));
  return true;
}

void TAuswahlliste::SaveToStream(TWriter& writer) {
  // The record stores text colour before background, while SetColors takes background first.
  TFP_Element::SaveToStream(writer);
  writer.WriteInteger(list_->count());
  for (int i = 0; i < list_->count(); ++i)
    writer.WriteString(list_->itemText(i));
  writer.WriteRawInt32(text_);
  writer.WriteRawInt32(background_);
  writer.WriteInteger(Defaultwert);
}

void TAuswahlliste::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  const int count = reader.ReadInteger();
  // A bad count stops loading before any text is read.
  if (count < 0 || count > MaxItems)
    throw EStreamError(QStringLiteral("selection list with more than 16 texts"));
  QStringList items;
  for (int i = 0; i < count; ++i)
    items << reader.ReadString();
  SetItems(items);
  // The text colour goes into a local first: function arguments are evaluated in unspecified
  // order, so two reads inside the call could swap the colours.
  const TColor text = reader.ReadRawInt32();
  SetColors(reader.ReadRawInt32(), text);
  Defaultwert = reader.ReadInteger();
  // The loaded default is shown at once.
  Select(Defaultwert);
}

void TAuswahlliste::EditProperties() {
  TAuswahlListDlg dialog(this);
  dialog.Execute(*this);
}

TAuswahlListDlg::TAuswahlListDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("Auswahlliste", "Selection"));
  // A fixed 16 rows. Column 0 holds read-only index numbers (enabled only, not editable); column 1
  // holds the texts.
  Grid = new QTableWidget(MaxItems, 2, this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setHorizontalHeaderLabels({QStringLiteral("D"), Tr("Text", "Text")});
  Grid->verticalHeader()->hide();
  Grid->horizontalHeader()->setStretchLastSection(true);
  for (int i = 0; i < MaxItems; ++i) {
    auto* number = new QTableWidgetItem(QString::number(i));
    number->setFlags(Qt::ItemIsEnabled);
    Grid->setItem(i, 0, number);
    Grid->setItem(i, 1, new QTableWidgetItem);
  }
  Default = new QSpinBox(this);
  Default->setObjectName(QStringLiteral("Default"));
  // The default can be 0..15 even for a shorter list; Select then leaves nothing chosen.
  Default->setRange(0, MaxItems - 1);
  S_Zeichen = new QPushButton(this);
  S_Zeichen->setObjectName(QStringLiteral("S_Zeichen"));
  S_BK = new QPushButton(this);
  S_BK->setObjectName(QStringLiteral("S_BK"));
  // Each button picks into its own colour. Swatches and preview refresh only if the picker
  // confirms.
  connect(S_Zeichen, &QPushButton::clicked, this, [this] { ChooseColour(text_); });
  connect(S_BK, &QPushButton::clicked, this, [this] { ChooseColour(background_); });
  L_Vorschau = new QLabel(QStringLiteral("8"), this);
  L_Vorschau->setAutoFillBackground(true);
  L_Vorschau->setAlignment(Qt::AlignCenter);

  auto* colours = new QGroupBox(Tr("Farben", "Colours"), this);
  auto* colourForm = new QFormLayout(colours);
  colourForm->addRow(Tr("Text", "Text"), S_Zeichen);
  colourForm->addRow(Tr("Hintergrund", "Background"), S_BK);
  colourForm->addRow(Tr("Vorschau", "Preview"), L_Vorschau);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Grid);
  auto* defaults = new QFormLayout;
  defaults->addRow(QStringLiteral("Default"), Default);
  layout->addLayout(defaults);
  layout->addWidget(colours);
  // The shared parts (hint and edit flag) are laid out by TElementDlgParts and read back with
  // Take.
  Common = std::make_unique<TElementDlgParts>(*this, *layout);
}

void TAuswahlListDlg::ChooseColour(TColor& colour) {
  if (PickElementColor(colour, this)) ShowColours();
}

void TAuswahlListDlg::ShowColours() {
  ShowPanelColour(*S_Zeichen, text_);
  ShowPanelColour(*S_BK, background_);
  // The label fills its background, so the Window colour shows as the background and WindowText
  // colours the sample character.
  QPalette palette = L_Vorschau->palette();
  palette.setColor(QPalette::Window, ToQColor(background_));
  palette.setColor(QPalette::WindowText, ToQColor(text_));
  L_Vorschau->setPalette(palette);
}

bool TAuswahlListDlg::Execute(TAuswahlliste& element) {
  const QComboBox& list = element.List();
  for (int i = 0; i < MaxItems; ++i)
    Grid->item(i, 1)->setText(i < list.count() ? list.itemText(i) : QString());
  Default->setValue(element.Defaultwert);
  text_ = element.ZeichenFarbe();
  background_ = element.BKFarbe();
  ShowColours();
  Common->Show(element);
  Common->cb_Editierbar->hide(); // kept, never offered
  // On cancel the element is left unchanged.
  if (ShowModal(*this) != QDialog::Accepted) return false;
  Common->Take(element);
  QStringList items;
  for (int i = 0; i < MaxItems; ++i)
    items << Grid->item(i, 1)->text();
  // Only trailing empty rows are dropped. Inner gaps stay as empty entries: rows "A", "", "B", ""
  // give A, "", B.
  while (!items.isEmpty() && items.last().isEmpty())
    items.removeLast();
  element.SetItems(items);
  element.SetColors(background_, text_);
  element.Defaultwert = Default->value();
  // The list then shows the new default entry.
  element.Select(element.Defaultwert);
  return true;
}
