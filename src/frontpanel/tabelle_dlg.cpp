// Table dialogs.
#include "frontpanel/tabelle_dlg.h"

#include "controls/ctlspinedit.h"
#include "core/sprachen.h"
#include "frontpanel/fp_numdisplay.h"
#include "frontpanel/fp_tabelle.h"
#include "platform/dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

// The colour swatches and HintBox are only placed here: colours and preview side by side in row 0,
// the heading table and the hint each spanning both columns below.
TTabDlg::TTabDlg(bool userEdit, QWidget* parent) : TClockDialog(18060, userEdit, parent) {
  setObjectName(QStringLiteral("TabDlg"));
  setWindowTitle(Tr("Tabelle", "Table"));
  auto* colourBox = new QGroupBox(Tr("Farbe", "Colour"), this);
  auto* colourLayout = new QGridLayout(colourBox);
  colourLayout->addWidget(new QLabel(Tr("Text", "Text"), colourBox), 0, 0);
  colourLayout->addWidget(S_Zeichen, 0, 1);
  colourLayout->addWidget(new QLabel(Tr("Hintergrund", "Background"), colourBox), 1, 0);
  colourLayout->addWidget(S_BK, 1, 1);

  auto* previewBox = new QGroupBox(Tr("Vorschau", "Preview"), this);
  // Two fixed sample rows, the same value at two times, show how the colours look; they are never
  // replaced.
  Tab = new QTableWidget(2, 2, previewBox);
  Tab->setObjectName(QStringLiteral("Tab"));
  Tab->setHorizontalHeaderLabels({Tr("Messwert", "Value"), Tr("Zeit", "Time")});
  Tab->verticalHeader()->hide();
  const char* const times[] = {"10:17:34", "10:17:38"};
  for (int row = 0; row < 2; ++row) {
    Tab->setItem(row, 0, new QTableWidgetItem(QStringLiteral("123.4567")));
    Tab->setItem(row, 1, new QTableWidgetItem(QLatin1String(times[row])));
  }
  // Disabled, so the sample can't be edited or selected; this is why ShowColours sets the Disabled
  // colour group as well.
  Tab->setEnabled(false);
  // Shows its heading and rows without scrolling, each column as wide as its
  // heading and values need.
  int width = 2 * Tab->frameWidth(),
      height = 2 * Tab->frameWidth() + Tab->horizontalHeader()->sizeHint().height();
  for (int column = 0; column < 2; ++column) {
    // Each column gets the largest of its current width, its heading's hint and its cells' hint,
    // so neither heading nor value is cut.
    Tab->setColumnWidth(column,
                        std::max({Tab->columnWidth(column), Tab->horizontalHeader()->sectionSizeHint(column),
                                  static_cast<QAbstractItemView*>(Tab)->sizeHintForColumn(column)}));
    width += Tab->columnWidth(column);
  }
  for (int row = 0; row < Tab->rowCount(); ++row)
    height += Tab->rowHeight(row);
  // The minimum is the columns and rows plus the header height and both frame edges, so no scroll
  // bar is needed.
  Tab->setMinimumSize(width, height);
  (new QVBoxLayout(previewBox))->addWidget(Tab);

  auto* headingBox = new QGroupBox(Tr("Überschriften", "Headlines"), this);
  // No rows until Load knows the channel count.
  SG_Einheiten = new QTableWidget(0, 2, headingBox);
  SG_Einheiten->setObjectName(QStringLiteral("SG_Einheiten"));
  SG_Einheiten->horizontalHeader()->hide();
  SG_Einheiten->verticalHeader()->hide();
  SG_Einheiten->horizontalHeader()->setStretchLastSection(true);
  (new QVBoxLayout(headingBox))->addWidget(SG_Einheiten);

  auto* grid = new QGridLayout(this);
  grid->addWidget(colourBox, 0, 0);
  grid->addWidget(previewBox, 0, 1);
  grid->addWidget(headingBox, 1, 0, 1, 2);
  grid->addWidget(HintBox, 2, 0, 1, 2);
  FinishLayout(grid, 3);
}

void TTabDlg::Load(const TTabelle& element) {
  LoadCommon(element, element.ZeichenFarbe(), element.BKFarbe());
  SG_Einheiten->setRowCount(element.Kanal());
  for (int c = 0; c < element.Kanal(); ++c) {
    auto* fixed = new QTableWidgetItem(Tr("Kanal ", "Channel ") + QString::number(c + 1));
    // Only ItemIsEnabled, so the channel label can be neither edited nor selected; the heading in
    // column 1 keeps the default flags and stays editable.
    fixed->setFlags(Qt::ItemIsEnabled);
    SG_Einheiten->setItem(c, 0, fixed);
    SG_Einheiten->setItem(c, 1, new QTableWidgetItem(element.Heading(c)));
  }
  ShowColours();
}

// StorableTexts gets each heading as "Headline n" with its text; on refusal the dialog stays open
// with the user's entries.
void TTabDlg::accept() {
  std::vector<TStoredText> headings;
  for (int c = 0; c < SG_Einheiten->rowCount(); ++c)
    if (const QTableWidgetItem* item = SG_Einheiten->item(c, 1))
      headings.push_back({Tr("Überschrift %1", "Headline %1").arg(c + 1), item->text()});
  if (StorableTexts(headings, this)) TClockDialog::accept();
}

void TTabDlg::Store(TTabelle& element) const {
  StoreCommon(element);
  element.SetColours(zeichenFarbe_, bkFarbe_);
  // Only channels that both the element and the table have are written; each row has a column-1
  // item because Load sets one.
  for (int c = 0; c < element.Kanal() && c < SG_Einheiten->rowCount(); ++c)
    element.SetHeading(c, SG_Einheiten->item(c, 1)->text());
}

void TTabDlg::ShowColours() {
  ShowSwatch(S_Zeichen, zeichenFarbe_);
  ShowSwatch(S_BK, bkFarbe_);
  QPalette palette = Tab->palette();
  // All three colour groups, so the sample shows the colours whether the window is active or not
  // and while the table is disabled.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, ToQColor(bkFarbe_));
    palette.setColor(group, QPalette::Text, ToQColor(zeichenFarbe_));
  }
  Tab->setPalette(palette);
}

TKanalAnz_Dlg::TKanalAnz_Dlg() : TPropertyDialog("KanalAnz_Dlg", Tr("Tabelle", "Table"), 18060) {
  QGroupBox* group = AddGroup("GroupBox1", Tr("Kanäle", "Channels"));
  // The spin edit offers 1 to TTabelle::MaxKanal channels.
  KanalAnz = AddSpinEdit(group, "KanalAnz", 1, TTabelle::MaxKanal);
  AddButtons();
}

// count goes in as the shown value and is changed only on OK.
bool TKanalAnz_Dlg::Execute(int& count) {
  KanalAnz->SetValue(count);
  if (ShowModal(*this) != mrOk) return false;
  count = KanalAnz->Value();
  return true;
}

// A count typed beyond the limits and answered without leaving the field is
// refused rather than taken as it stands.
void TKanalAnz_Dlg::done(int result) {
  const int count = KanalAnz->Value();
  // Only OK is checked; returning without calling the base keeps the dialog open for a corrected
  // count.
  if (result == mrOk && (count < 1 || count > TTabelle::MaxKanal)) {
    MessageDlg(Tr("Eine Tabelle hat 1 bis 10 Kanäle.", "A table has 1 to 10 channels."), windowTitle(),
               TMsgIcon::Warning);
    return;
  }
  TPropertyDialog::done(result);
}
