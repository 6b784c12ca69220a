// Clock dialogs: the shared controls and the help button.
#include "frontpanel/clock_dlgparts.h"

#include "core/globals.h"
#include "core/sprachen.h"
#include "frontpanel/fp_element.h"
#include "frontpanel/schaltzeiten.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWhatsThis>

// QColor::name() gives the "#rrggbb" form that the style sheet takes.
void ShowSwatch(QPushButton* swatch, TColor colour) {
  swatch->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(colour).name()));
}

// The spins go in row 0, columns 0 to 2. Returning the grid lets the caller add its rows below
// them.
QGridLayout* MakeTimeSpins(QWidget* box, QSpinBox*& hour, QSpinBox*& minute, QSpinBox*& second) {
  auto* layout = new QGridLayout(box);
  // Each spin is parented to the box and placed in its grid column. The range starts at 0 and ends
  // at the given maximum: 23 for hours, 59 otherwise.
  const auto spin = [box, layout](const char* name, int max, int column) {
    auto* s = new QSpinBox(box);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, max);
    layout->addWidget(s, 0, column);
    return s;
  };
  hour = spin("STD", 23, 0);
  minute = spin("MIN", 59, 1);
  second = spin("SEK", 59, 2);
  return layout;
}

// buttons[0] is Sunday, so the index is d and the weekday number passed to WeekdayName is d + 1.
QWidget* MakeWeekdayButtons(QWidget* parent, QRadioButton* (&buttons)[7]) {
  static const char* const names[] = {"RB_So", "RB_Mo", "RB_Di", "RB_Mi", "RB_Do", "RB_Fr", "RB_Sa"};
  auto* days = new QWidget(parent);
  auto* layout = new QHBoxLayout(days);
  // Zero margins let the row line up with the other controls when placed in a grid.
  layout->setContentsMargins(0, 0, 0, 0);
  for (int d = 0; d < 7; ++d) {
    buttons[d] = new QRadioButton(WeekdayName(d + 1), days);
    buttons[d]->setObjectName(QLatin1String(names[d]));
    layout->addWidget(buttons[d]);
  }
  return days;
}

TClockDialog::TClockDialog(int helpContext, bool userEdit, QWidget* parent)
    : QDialog(parent), helpContext_(helpContext) {
  // The help button shows only outside RuntimeMode.
  setWindowFlag(Qt::WindowContextHelpButtonHint, !RuntimeMode);
  // The swatches are bound to the member colours, so a pick writes zeichenFarbe_ or bkFarbe_
  // directly.
  S_Zeichen = MakeSwatch(this, "S_Zeichen", zeichenFarbe_);
  S_BK = MakeSwatch(this, "S_BK", bkFarbe_);
  HintBox = new QGroupBox(Tr("Hinweis", "Hint"), this);
  HintEdit = new QLineEdit(HintBox);
  HintEdit->setObjectName(QStringLiteral("HintEdit"));
  auto* hintLayout = new QVBoxLayout(HintBox);
  hintLayout->addWidget(HintEdit);
  cb_Editierbar = new QCheckBox(Tr("Eigenschaften zur Laufzeit einstellbar", "&Editable at run-time"), this);
  cb_Editierbar->setObjectName(QStringLiteral("cb_Editierbar"));
  cb_Editierbar->setVisible(userEdit);
}

// True only when ShowModal returns mrOk; any other close counts as cancel.
bool TClockDialog::Execute() { return ShowModal(*this) == mrOk; }

QPushButton* TClockDialog::MakeSwatch(QWidget* parent, const char* name, TColor& colour) {
  auto* swatch = new QPushButton(parent);
  swatch->setObjectName(QLatin1String(name));
  // The lambda keeps a reference to colour, so that colour must live as long as the button. The
  // members passed in the constructor do. ShowColours is supplied by each derived dialog.
  connect(swatch, &QPushButton::clicked, this, [this, &colour] {
    if (PickElementColor(colour, this)) ShowColours();
  });
  return swatch;
}

// The colours are only stored here. The swatches and the preview show them after ShowColours runs.
void TClockDialog::LoadCommon(const TFP_Element& element, TColor zeichen, TColor bk) {
  HintEdit->setText(element.Hint);
  cb_Editierbar->setChecked(element.Editierbar);
  zeichenFarbe_ = zeichen;
  bkFarbe_ = bk;
}

// The colours are not written back here; each derived dialog stores them itself.
void TClockDialog::StoreCommon(TFP_Element& element) const {
  element.Editierbar = cb_Editierbar->isChecked();
  element.Hint = HintEdit->text();
}

void TClockDialog::FinishLayout(QGridLayout* grid, int row) {
  const TOkCancelButtons buttons = MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel"));
  buttons.Ok->setObjectName(QStringLiteral("Button1"));
  buttons.Cancel->setObjectName(QStringLiteral("Button2"));
  // columnCount is read at the time of the call, so the other widgets must already be in the grid
  // for these rows to span its full width.
  grid->addWidget(cb_Editierbar, row, 0, 1, grid->columnCount());
  grid->addLayout(buttons.Row, row + 1, 0, 1, grid->columnCount());
}

void TClockDialog::ShowPreview(QWidget* preview, std::initializer_list<std::pair<QLabel*, TColor>> labels) {
  ShowSwatch(S_Zeichen, zeichenFarbe_);
  ShowSwatch(S_BK, bkFarbe_);
  // The same palette copy is reused for the labels, so they keep the background set here. Only
  // their text colour changes.
  QPalette palette = preview->palette();
  palette.setColor(QPalette::Window, ToQColor(bkFarbe_));
  preview->setPalette(palette);
  for (const auto& [label, colour] : labels) {
    // Each label's ink is the one that ReadableInkOn picks for its colour against the background
    // at TextContrast.
    palette.setColor(QPalette::WindowText, ReadableInkOn(colour, bkFarbe_, TextContrast));
    label->setPalette(palette);
  }
}

// The preview and the swatches hold the system colours as the desktop had them.
void TClockDialog::changeEvent(QEvent* event) {
  // The base handler runs first, so the dialog's new palette is in place before the colours are
  // shown again.
  QDialog::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) ShowColours();
}

// The title bar's help button opens the help context instead of the what's-this mode.
bool TClockDialog::event(QEvent* event) {
  if (event->type() == QEvent::EnterWhatsThisMode) {
    // Leaving the mode at once and returning true keeps the what's-this cursor from appearing.
    QWhatsThis::leaveWhatsThisMode();
    ShowHelp(helpContext_);
    return true;
  }
  return QDialog::event(event);
}
