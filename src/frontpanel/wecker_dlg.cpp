// Alarm clock dialog.
#include "frontpanel/wecker_dlg.h"

#include "core/sprachen.h"
#include "frontpanel/fp_wecker.h"
#include "frontpanel/schaltzeiten.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox* Spin(QWidget* parent, const char* name, int max) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QLatin1String(name));
  spin->setRange(0, max);
  return spin;
}

QPushButton* Swatch(QWidget* parent, const char* name) {
  auto* swatch = new QPushButton(parent);
  swatch->setObjectName(QLatin1String(name));
  return swatch;
}

} // namespace

TWeckerDlg::TWeckerDlg(bool userEdit, QWidget* parent) : TClockDialog(18205, parent) {
  setObjectName(QStringLiteral("SltUhr_Dlg"));
  setWindowTitle(Tr("Wecker", "Timer"));

  auto* timeBox = new QGroupBox(Tr("Weckzeit", "Alarm time"), this);
  STD = Spin(timeBox, "STD", 23);
  MIN = Spin(timeBox, "MIN", 59);
  SEK = Spin(timeBox, "SEK", 59);
  RB_taeglich = new QRadioButton(Tr("täglich", "&daily"), timeBox);
  RB_taeglich->setObjectName(QStringLiteral("RB_taeglich"));
  RB_taeglich->setChecked(true);
  auto* timeLayout = new QGridLayout(timeBox);
  timeLayout->addWidget(STD, 0, 0);
  timeLayout->addWidget(MIN, 0, 1);
  timeLayout->addWidget(SEK, 0, 2);
  timeLayout->addWidget(RB_taeglich, 1, 0, 1, 3);
  static const char* const names[] = {"RB_So", "RB_Mo", "RB_Di", "RB_Mi", "RB_Do", "RB_Fr", "RB_Sa"};
  auto* days = new QWidget(timeBox);
  auto* dayLayout = new QHBoxLayout(days);
  dayLayout->setContentsMargins(0, 0, 0, 0);
  for (int d = 0; d < 7; ++d) {
    RB_Day[d] = new QRadioButton(WeekdayName(d + 1), days);
    RB_Day[d]->setObjectName(QLatin1String(names[d]));
    dayLayout->addWidget(RB_Day[d]);
  }
  timeLayout->addWidget(days, 2, 0, 1, 3);

  auto* colourBox = new QGroupBox(Tr("Farbe", "Colour"), this);
  S_Zeichen = Swatch(colourBox, "S_Zeichen");
  S_BK = Swatch(colourBox, "S_BK");
  S_Alarm = Swatch(colourBox, "S_Alarm");
  auto* colourLayout = new QGridLayout(colourBox);
  colourLayout->addWidget(new QLabel(Tr("Systemzeit:", "System time:"), colourBox), 0, 0);
  colourLayout->addWidget(S_Zeichen, 0, 1);
  colourLayout->addWidget(new QLabel(Tr("Weckzeit:", "Alarm time:"), colourBox), 1, 0);
  colourLayout->addWidget(S_Alarm, 1, 1);
  colourLayout->addWidget(new QLabel(Tr("Hintergrund:", "Background:"), colourBox), 2, 0);
  colourLayout->addWidget(S_BK, 2, 1);

  auto* previewBox = new QGroupBox(Tr("Vorschau", "Preview"), this);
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

  auto* hintBox = new QGroupBox(Tr("Hinweis", "Hint"), this);
  HintEdit = new QLineEdit(hintBox);
  HintEdit->setObjectName(QStringLiteral("HintEdit"));
  auto* hintLayout = new QVBoxLayout(hintBox);
  hintLayout->addWidget(HintEdit);
  cb_Editierbar = new QCheckBox(Tr("Eigenschaften zur Laufzeit einstellbar", "&Editable at run-time"), this);
  cb_Editierbar->setObjectName(QStringLiteral("cb_Editierbar"));
  cb_Editierbar->setVisible(userEdit);

  const TOkCancelButtons buttons = MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel"));
  buttons.Ok->setObjectName(QStringLiteral("Button1"));
  buttons.Cancel->setObjectName(QStringLiteral("Button2"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(timeBox, 0, 0);
  grid->addWidget(colourBox, 0, 1);
  grid->addWidget(previewBox, 1, 0);
  grid->addWidget(hintBox, 1, 1);
  grid->addWidget(cb_Editierbar, 2, 0, 1, 2);
  grid->addLayout(buttons.Row, 3, 0, 1, 2);

  connect(S_Zeichen, &QPushButton::clicked, this, [this] { Pick(zeichenFarbe_); });
  connect(S_BK, &QPushButton::clicked, this, [this] { Pick(bkFarbe_); });
  connect(S_Alarm, &QPushButton::clicked, this, [this] { Pick(alarmFarbe_); });
}

void TWeckerDlg::Load(const TSchaltUhr& element) {
  const int s = element.AlarmSeconds();
  STD->setValue(s / 3600);
  MIN->setValue(s / 60 % 60);
  SEK->setValue(s % 60);
  (element.AlarmTag >= 1 && element.AlarmTag <= 7 ? RB_Day[element.AlarmTag - 1] : RB_taeglich)
      ->setChecked(true);
  zeichenFarbe_ = element.ZeichenFarbe;
  bkFarbe_ = element.BKFarbe;
  alarmFarbe_ = element.AlarmFarbe;
  HintEdit->setText(element.Hint);
  cb_Editierbar->setChecked(element.Editierbar);
  L_Zeit->setText(element.ClockText());
  L_Alarm->setText(element.AlarmText(QStringLiteral(", ")));
  ShowColours();
}

void TWeckerDlg::Store(TSchaltUhr& element) const {
  element.Editierbar = cb_Editierbar->isChecked();
  element.Hint = HintEdit->text();
  element.ZeichenFarbe = zeichenFarbe_;
  element.BKFarbe = bkFarbe_;
  element.AlarmFarbe = alarmFarbe_;
  element.SetAlarm(STD->value(), MIN->value(), SEK->value());
  element.AlarmTag = 0;
  for (int d = 0; d < 7; ++d)
    if (RB_Day[d]->isChecked()) element.AlarmTag = d + 1;
}

void TWeckerDlg::Pick(TColor& colour) {
  if (PickColour(this, colour)) ShowColours();
}

void TWeckerDlg::ShowColours() {
  ShowSwatch(S_Zeichen, zeichenFarbe_);
  ShowSwatch(S_BK, bkFarbe_);
  ShowSwatch(S_Alarm, alarmFarbe_);
  QPalette palette = preview_->palette();
  palette.setColor(QPalette::Window, ToQColor(bkFarbe_));
  preview_->setPalette(palette);
  palette.setColor(QPalette::WindowText, ToQColor(zeichenFarbe_));
  L_Zeit->setPalette(palette);
  palette.setColor(QPalette::WindowText, ToQColor(alarmFarbe_));
  L_Alarm->setPalette(palette);
}
