// Alarm clock dialog.
#include "frontpanel/wecker_dlg.h"

#include "core/sprachen.h"
#include "frontpanel/fp_wecker.h"
#include "frontpanel/schaltzeiten.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The swatches S_Zeichen and S_BK and the HintBox are only placed here: time and colours in row 0,
// preview and hint in row 1.
TWeckerDlg::TWeckerDlg(bool userEdit, QWidget* parent) : TClockDialog(18205, userEdit, parent) {
  setObjectName(QStringLiteral("SltUhr_Dlg"));
  setWindowTitle(Tr("Wecker", "Timer"));

  auto* timeBox = new QGroupBox(Tr("Weckzeit", "Alarm time"), this);
  QGridLayout* timeLayout = MakeTimeSpins(timeBox, STD, MIN, SEK);
  RB_taeglich = new QRadioButton(Tr("täglich", "&daily"), timeBox);
  RB_taeglich->setObjectName(QStringLiteral("RB_taeglich"));
  // Daily is the default until Load picks a weekday.
  RB_taeglich->setChecked(true);
  timeLayout->addWidget(RB_taeglich, 1, 0, 1, 3);
  timeLayout->addWidget(MakeWeekdayButtons(timeBox, RB_Day), 2, 0, 1, 3);

  auto* colourBox = new QGroupBox(Tr("Farbe", "Colour"), this);
  // The alarm colour gets a swatch of its own beside the character and background swatches.
  S_Alarm = MakeSwatch(colourBox, "S_Alarm", alarmFarbe_);
  auto* colourLayout = new QGridLayout(colourBox);
  colourLayout->addWidget(new QLabel(Tr("Systemzeit:", "System time:"), colourBox), 0, 0);
  colourLayout->addWidget(S_Zeichen, 0, 1);
  colourLayout->addWidget(new QLabel(Tr("Weckzeit:", "Alarm time:"), colourBox), 1, 0);
  colourLayout->addWidget(S_Alarm, 1, 1);
  colourLayout->addWidget(new QLabel(Tr("Hintergrund:", "Background:"), colourBox), 2, 0);
  colourLayout->addWidget(S_BK, 2, 1);

  auto* previewBox = new QGroupBox(Tr("Vorschau", "Preview"), this);
  // A plain widget carries the background so both labels sit on one filled area.
  preview_ = new QWidget(previewBox);
  preview_->setObjectName(QStringLiteral("S_Vorschau"));
  preview_->setAutoFillBackground(true);
  L_Zeit = new QLabel(preview_);
  L_Alarm = new QLabel(preview_);
  auto* previewInner = new QVBoxLayout(preview_);
  previewInner->addWidget(L_Zeit);
  previewInner->addWidget(L_Alarm);
  auto* previewLayout = new QVBoxLayout(previewBox);
  previewLayout->addWidget(preview_);

  auto* grid = new QGridLayout(this);
  grid->addWidget(timeBox, 0, 0);
  grid->addWidget(colourBox, 0, 1);
  grid->addWidget(previewBox, 1, 0);
  grid->addWidget(HintBox, 1, 1);
  FinishLayout(grid, 2);
}

void TWeckerDlg::Load(const TSchaltUhr& element) {
  // The alarm time in seconds is split into hours, minutes and seconds: 3725 gives 1, 2 and 5.
  const int s = element.AlarmSeconds();
  STD->setValue(s / 3600);
  MIN->setValue(s / 60 % 60);
  SEK->setValue(s % 60);
  (element.AlarmTag >= 1 && element.AlarmTag <= 7 ? RB_Day[element.AlarmTag - 1] : RB_taeglich)
      ->setChecked(true);
  LoadCommon(element, element.ZeichenFarbe, element.BKFarbe);
  alarmFarbe_ = element.AlarmFarbe;
  L_Zeit->setText(element.ClockText());
  L_Alarm->setText(element.AlarmText(QStringLiteral(", ")));
  ShowColours();
}

void TWeckerDlg::Store(TSchaltUhr& element) const {
  StoreCommon(element);
  element.ZeichenFarbe = zeichenFarbe_;
  element.BKFarbe = bkFarbe_;
  element.AlarmFarbe = alarmFarbe_;
  element.SetAlarm(STD->value(), MIN->value(), SEK->value());
  // 0 stands for daily and stays unless a weekday button is checked; a checked day d is stored as
  // d + 1, the inverse of Load.
  element.AlarmTag = 0;
  for (int d = 0; d < 7; ++d)
    if (RB_Day[d]->isChecked()) element.AlarmTag = d + 1;
}

void TWeckerDlg::ShowColours() {
  ShowSwatch(S_Alarm, alarmFarbe_);
  // Each label gets its own text colour: the time the character colour, the alarm the alarm
  // colour.
  ShowPreview(preview_, {{L_Zeit, zeichenFarbe_}, {L_Alarm, alarmFarbe_}});
}
