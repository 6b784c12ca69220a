// Data recorder dialog.
#include "instruments/messwertrecorder_dlg.h"

#include "controls/ctlspinedit.h"
#include "core/sprachen.h"
#include "instruments/bt_messwertrecorder.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Builds the form with the prefix edit, the channel spin edit, the three check boxes and the
// file-name label, then adds the OK and Cancel buttons.
TMesswertRecorderDlg::TMesswertRecorderDlg()
    : TPropertyDialog("MesswertRecorderDlg", Tr("Messwertrecorder", "Data recorder"), 18560) {
  QGroupBox* group = AddGroup("GroupBox1", QString());
  E_Datei = new QLineEdit(group);
  E_Datei->setObjectName(QStringLiteral("E_Datei"));
  SE_Kanal = new TCtlSpinEdit(group);
  SE_Kanal->setObjectName(QStringLiteral("SE_Kanal"));
  // Channels range from 1 to the recorder's MaxKanal.
  SE_Kanal->SetMaxValue(TBTMesswertRecorder::MaxKanal);
  SE_Kanal->SetMinValue(1);
  CB_Overwrite = new QCheckBox(Tr("&Datei überschreiben", "&Owerwite file"), group);
  CB_Overwrite->setObjectName(QStringLiteral("CB_Overwrite"));
  CB_Zeit = new QCheckBox(Tr("Zeit mit aufnehmen", "Record system &time"), group);
  CB_Zeit->setObjectName(QStringLiteral("CB_Zeit"));
  CB_Datum = new QCheckBox(Tr("Datum mit aufnehmen", "Record system &date"), group);
  CB_Datum->setObjectName(QStringLiteral("CB_Datum"));
  L_Dateiname = new QLabel(group);
  L_Dateiname->setObjectName(QStringLiteral("L_Dateiname"));
  auto* form = new QFormLayout(group);
  form->addRow(Tr("Datei-Präfix:", "File prefix"), E_Datei);
  form->addRow(Tr("Kanäle:", "Channels"), SE_Kanal);
  form->addRow(CB_Overwrite);
  form->addRow(CB_Zeit);
  form->addRow(CB_Datum);
  form->addRow(L_Dateiname);
  AddButtons("OKBtn", "CancelBtn");
  // The label follows every prefix edit and every toggle of overwriting; the channel, time and
  // date controls do not affect it.
  connect(E_Datei, &QLineEdit::textChanged, this, &TMesswertRecorderDlg::ShowFileName);
  connect(CB_Overwrite, &QCheckBox::toggled, this, &TMesswertRecorderDlg::ShowFileName);
}

// The preview name is the upper-cased prefix followed by ".LOG" when overwriting and by "xxx.LOG"
// otherwise, so prefix "run" with the box unchecked shows "Filename: RUNxxx.LOG".
void TMesswertRecorderDlg::ShowFileName() {
  L_Dateiname->setText(Tr("Dateiname: ", "Filename: ") + E_Datei->text().toUpper() +
                       (CB_Overwrite->isChecked() ? QStringLiteral(".LOG") : QStringLiteral("xxx.LOG")));
}

bool TMesswertRecorderDlg::Execute(TBTMesswertRecorder& recorder) {
  E_Datei->setText(recorder.Prefix);
  SE_Kanal->SetValue(recorder.Kanal);
  CB_Overwrite->setChecked(recorder.Overwrite);
  CB_Zeit->setChecked(recorder.RecordTime);
  CB_Datum->setChecked(recorder.RecordDate);
  // Called here because setText and setChecked emit no signal when the value is already the same,
  // which would leave the label stale.
  ShowFileName();
  // On Cancel the recorder is left untouched.
  if (ShowModal(*this) != mrOk) return false;
  recorder.Prefix = E_Datei->text().toUpper();
  // Within the limits even when the dialog was answered without the field being left.
  recorder.Kanal = SE_Kanal->CheckValue(SE_Kanal->Value());
  recorder.Overwrite = CB_Overwrite->isChecked();
  recorder.RecordTime = CB_Zeit->isChecked();
  recorder.RecordDate = CB_Datum->isChecked();
  return true;
}

void TMesswertRecorderDlg::done(int result) {
  // Only OK is checked, against the text as typed; returning without calling the base keeps the
  // dialog open for a correction, while Cancel always closes.
  if (result == mrOk && !TBTMesswertRecorder::PrefixAllowed(E_Datei->text())) {
    MessageDlg(Tr("Für den Datei-Präfix bitte nur A..Z benutzen.", "Use only A..Z for prefix."),
               QStringLiteral("Tessovar"), TMsgIcon::Warning);
    return;
  }
  TPropertyDialog::done(result);
}
