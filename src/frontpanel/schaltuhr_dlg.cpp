// Time switch dialog: list editing keeps the list sorted and the selection on
// the entry being edited.
#include "frontpanel/schaltuhr_dlg.h"

#include "core/sprachen.h"
#include "frontpanel/fp_schaltuhr.h"
#include "platform/dialogs.h"
#include "platform/wallclock.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Builds every control, then routes every edit of the time, day and action controls to
// ControlsChanged. ControlsChanged writes the edit into the entry marked Selected, if there is
// one.
TZeitschaltuhrDlg::TZeitschaltuhrDlg(bool weekly, bool userEdit, QWidget* parent)
    : TClockDialog(weekly ? 18215 : 18210, userEdit, parent), weekly_(weekly) {
  setObjectName(weekly ? QStringLiteral("WochenUhr_Dlg") : QStringLiteral("TagesUhr_Dlg"));
  setWindowTitle(weekly ? Tr("Wochenschaltuhr", "Week timer") : Tr("Tagesschaltuhr", "Day timer"));

  auto* timeBox = new QGroupBox(Tr("Schaltzeit", "Alarm time"), this);
  QGridLayout* timeLayout = MakeTimeSpins(timeBox, STD, MIN, SEK);
  if (weekly) {
    QWidget* days = MakeWeekdayButtons(timeBox, RB_Day);
    for (int d = 0; d < 7; ++d) {
      // toggled fires for the button being switched off as well as the one switched on. Acting
      // only when on is true gives one update per click.
      connect(RB_Day[d], &QRadioButton::toggled, this, [this](bool on) {
        if (on) ControlsChanged();
      });
    }
    // Index 1 is Monday in the Sunday-first array, so a new weekly entry defaults to day 2.
    RB_Day[1]->setChecked(true);
    timeLayout->addWidget(days, 1, 0, 1, 3);
  }
  auto* actions = new QWidget(timeBox);
  auto* actionLayout = new QHBoxLayout(actions);
  actionLayout->setContentsMargins(0, 0, 0, 0);
  RB_Ein = new QRadioButton(Tr("E&IN", "O&N"), actions);
  RB_Ein->setObjectName(QStringLiteral("RB_Ein"));
  RB_Aus = new QRadioButton(Tr("A&US", "O&FF"), actions);
  RB_Aus->setObjectName(QStringLiteral("RB_Aus"));
  // The two buttons share one parent widget, so checking one unchecks the other, and exactly one
  // action is always chosen.
  RB_Ein->setChecked(true);
  actionLayout->addWidget(RB_Ein);
  actionLayout->addWidget(RB_Aus);
  timeLayout->addWidget(actions, 2, 0, 1, 3);
  NeuBtn = new QPushButton(Tr("&Neu >>>", "&Add >>>"), timeBox);
  NeuBtn->setObjectName(QStringLiteral("NeuBtn"));
  timeLayout->addWidget(NeuBtn, 3, 0, 1, 3);

  auto* listBox = new QGroupBox(Tr("Ablauf", "Sequence"), this);
  ZeitenListbox = new QListWidget(listBox);
  ZeitenListbox->setObjectName(QStringLiteral("ZeitenListbox"));
  DeleteBtn = new QPushButton(Tr("&Löschen", "&Delete"), listBox);
  DeleteBtn->setObjectName(QStringLiteral("DeleteBtn"));
  DeleteAllBtn = new QPushButton(Tr("&Alle löschen", "&Delete all"), listBox);
  DeleteAllBtn->setObjectName(QStringLiteral("DeleteAllBtn"));
  auto* listLayout = new QGridLayout(listBox);
  listLayout->addWidget(ZeitenListbox, 0, 0, 1, 2);
  listLayout->addWidget(DeleteBtn, 1, 0);
  listLayout->addWidget(DeleteAllBtn, 1, 1);

  auto* colourBox = new QGroupBox(Tr("Farbe", "Colour"), this);
  auto* colourLayout = new QGridLayout(colourBox);
  colourLayout->addWidget(new QLabel(Tr("Systemzeit:", "System time:"), colourBox), 0, 0);
  colourLayout->addWidget(S_Zeichen, 0, 1);
  colourLayout->addWidget(new QLabel(Tr("Hintergrund:", "Background:"), colourBox), 1, 0);
  colourLayout->addWidget(S_BK, 1, 1);

  auto* previewBox = new QGroupBox(Tr("Vorschau", "Preview"), this);
  preview_ = new QWidget(previewBox);
  preview_->setObjectName(QStringLiteral("S_Vorschau"));
  preview_->setAutoFillBackground(true);
  L_Vorschau = new QLabel(preview_);
  L_Vorschau->setObjectName(QStringLiteral("L_Vorschau"));
  L_Vorschau2 = new QLabel(preview_);
  L_Vorschau2->setObjectName(QStringLiteral("L_Vorschau2"));
  auto* previewInner = new QVBoxLayout(preview_);
  previewInner->addWidget(L_Vorschau);
  previewInner->addWidget(L_Vorschau2);
  auto* previewLayout = new QVBoxLayout(previewBox);
  previewLayout->addWidget(preview_);

  auto* grid = new QGridLayout(this);
  grid->addWidget(timeBox, 0, 0);
  grid->addWidget(listBox, 0, 1, 2, 1);
  grid->addWidget(colourBox, 1, 0);
  grid->addWidget(previewBox, 2, 0);
  grid->addWidget(HintBox, 2, 1);
  FinishLayout(grid, 3);

  // With no entry marked, these handlers change nothing. The controls then only prepare the next
  // entry for the Add button.
  for (QSpinBox* spin : {STD, MIN, SEK})
    connect(spin, &QSpinBox::valueChanged, this, [this] { ControlsChanged(); });
  connect(RB_Ein, &QRadioButton::toggled, this, [this](bool on) {
    if (on) ControlsChanged();
  });
  connect(RB_Aus, &QRadioButton::toggled, this, [this](bool on) {
    if (on) ControlsChanged();
  });
  connect(ZeitenListbox, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ItemClicked(ZeitenListbox->row(item)); });
  connect(NeuBtn, &QPushButton::clicked, this, [this] { AddEntry(); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteEntry(); });
  connect(DeleteAllBtn, &QPushButton::clicked, this, [this] { DeleteAll(); });
  // At this point the list is empty, so both delete buttons start disabled.
  UpdateButtons();
}

void TZeitschaltuhrDlg::Load(const TZeitschaltuhr& element) {
  entries_.clear();
  // Copies are made through Assign, which skips the run-time marks, so every loaded entry starts
  // unselected and not done.
  for (const TSchaltZeit& e : element.Zeiten) {
    TSchaltZeit copy;
    copy.Assign(e);
    entries_.push_back(copy);
  }
  LoadCommon(element, element.ZeichenFarbe, element.BKFarbe);
  // The preview shows the date and time at the moment of loading and is not refreshed afterwards.
  const TLocalTime now = WallClock().Now();
  const QLocale locale = QLocale::system();
  L_Vorschau->setText(locale.toString(QDate(now.Year, now.Month, now.Day), QLocale::ShortFormat));
  L_Vorschau2->setText(LongTimeText(now.Hour, now.Minute, now.Second));
  ShowColours();
  ShowList();
}

void TZeitschaltuhrDlg::Store(TZeitschaltuhr& element) const {
  StoreCommon(element);
  element.ZeichenFarbe = zeichenFarbe_;
  element.BKFarbe = bkFarbe_;
  element.Zeiten.clear();
  // Assign again leaves out Selected and Done, so the element gets clean switching times.
  for (const TSchaltZeit& e : entries_) {
    TSchaltZeit copy;
    copy.Assign(e);
    element.Zeiten.push_back(copy);
  }
}

TSchaltZeit TZeitschaltuhrDlg::FromControls() const {
  TSchaltZeit e;
  e.Hour = uint16_t(STD->value());
  e.Minute = uint16_t(MIN->value());
  e.Second = uint16_t(SEK->value());
  e.Action = RB_Ein->isChecked();
  // A daily switch leaves Day at 0. In a weekly switch, button d gives Day d+1; for example,
  // RB_Day[0] (Sunday) gives 1.
  if (weekly_)
    for (int d = 0; d < 7; ++d)
      if (RB_Day[d]->isChecked()) e.Day = uint16_t(d + 1);
  return e;
}

void TZeitschaltuhrDlg::ShowEntry(const TSchaltZeit& e) {
  // loading_ stops the setValue and setChecked signals from reaching ControlsChanged. Without it,
  // setting the hour would write a half-updated time, with the old minute, into the entry and
  // rebuild the list before the rest was shown.
  loading_ = true;
  STD->setValue(e.Hour);
  MIN->setValue(e.Minute);
  SEK->setValue(e.Second);
  // Day 0, as in a daily switch, leaves the weekday buttons as they are.
  if (weekly_ && e.Day >= 1 && e.Day <= 7) RB_Day[e.Day - 1]->setChecked(true);
  (e.Action ? RB_Ein : RB_Aus)->setChecked(true);
  loading_ = false;
}

void TZeitschaltuhrDlg::ShowList() {
  // Sorting before filling makes the row index equal the index in entries_. ItemClicked and
  // DeleteEntry both rely on that.
  SortSchaltZeiten(entries_);
  ZeitenListbox->clear();
  for (const TSchaltZeit& e : entries_) {
    QString line = SchaltZeitTimeText(e) + QLatin1Char(' ') + SchaltZeitActionText(e);
    if (weekly_) line = SchaltZeitDayText(e) + QStringLiteral(". ") + line;
    ZeitenListbox->addItem(line);
  }
  // The marked entry's row becomes current. Setting the current row does not emit itemClicked, so
  // this does not loop back into ItemClicked.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].Selected) ZeitenListbox->setCurrentRow(int(i));
  UpdateButtons();
}

void TZeitschaltuhrDlg::ItemClicked(int row) {
  // A click that does not map to an entry is ignored.
  if (row < 0 || row >= int(entries_.size())) return;
  for (TSchaltZeit& e : entries_)
    e.Selected = false;
  entries_[size_t(row)].Selected = true;
  ShowEntry(entries_[size_t(row)]);
  UpdateButtons();
}

void TZeitschaltuhrDlg::ControlsChanged() {
  if (loading_) return;
  // The edit replaces the first marked entry in place. Assign keeps its Selected mark, so after
  // re-sorting the highlight follows it. For example, changing a marked 08:00 ON entry to hour 23
  // moves it to the end, still selected.
  for (TSchaltZeit& e : entries_)
    if (e.Selected) {
      e.Assign(FromControls());
      ShowList();
      return;
    }
}

void TZeitschaltuhrDlg::AddEntry() {
  for (TSchaltZeit& e : entries_)
    e.Selected = false;
  // Duplicates are allowed. The new entry is marked, so later control edits change it rather than
  // the entry selected before.
  TSchaltZeit e = FromControls();
  e.Selected = true;
  entries_.push_back(e);
  ShowList();
}

void TZeitschaltuhrDlg::DeleteEntry() {
  // The current row indexes entries_ directly, which is valid because ShowList keeps the two in
  // the same order. If the erased entry was the marked one, no row is current afterwards.
  const int row = ZeitenListbox->currentRow();
  if (row < 0 || row >= int(entries_.size())) return;
  entries_.erase(entries_.begin() + row);
  ShowList();
}

void TZeitschaltuhrDlg::DeleteAll() {
  // Any answer other than Yes leaves the list unchanged.
  if (MessageDlg(Tr("Liste mit Schaltzeiten komplett löschen?", "Delete all times from list?"), windowTitle(),
                 TMsgIcon::Question, TMsgButtons::YesNo) != mrYes)
    return;
  entries_.clear();
  ShowList();
}

void TZeitschaltuhrDlg::ShowColours() {
  // Both preview lines use the character colour. The preview widget itself is passed as the
  // surface to colour.
  ShowPreview(preview_, {{L_Vorschau, zeichenFarbe_}, {L_Vorschau2, zeichenFarbe_}});
}

void TZeitschaltuhrDlg::UpdateButtons() {
  // Delete needs a current row, while Delete all needs only a non-empty list.
  DeleteBtn->setEnabled(ZeitenListbox->currentRow() >= 0);
  DeleteAllBtn->setEnabled(ZeitenListbox->count() > 0);
}
