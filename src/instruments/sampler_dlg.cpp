// The sampler's dialog.
#include "instruments/sampler_dlg.h"

#include "controls/ctlbrowse.h"
#include "controls/ctlspinedit.h"
#include "core/globals.h"
#include "core/sprachen.h"
#include "instruments/bt_sampler.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {

// The help topic that event() opens when context help is requested.
constexpr int HelpContext = 18575;

// Makes a spin edit limited to [min, max], with an object name that lets it be found by name.
TCtlSpinEdit* Spin(QWidget* parent, const char* name, int min, int max) {
  auto* spin = new TCtlSpinEdit(parent);
  spin->setObjectName(QLatin1String(name));
  spin->SetMaxValue(max);
  spin->SetMinValue(min);
  return spin;
}

} // namespace

TSamplerDlg::TSamplerDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SamplerDlg"));
  setWindowTitle(QStringLiteral("Sampler"));
  // The help button appears only outside runtime mode, but event() handles What's This mode either
  // way.
  if (!RuntimeMode) setWindowFlag(Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  SE_Kanal = Spin(this, "SE_Kanal", 1, TBTSampler::MaxChannels);
  // The period in milliseconds has the same 1 to 1000 range that Store clamps to.
  SE_Samplerate = Spin(this, "SE_Samplerate", 1, 1000);
  grid->addWidget(new QLabel(Tr("Kanäle:", "Channels"), this), 0, 0);
  grid->addWidget(SE_Kanal, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Samplerate:"), this), 1, 0);
  grid->addWidget(SE_Samplerate, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("[ms]"), this), 1, 2);
  layout->addLayout(grid);
  CB_Save = new QCheckBox(Tr("Aufzeichnung speichern in Datei:", "Save recording to file:"), this);
  CB_Save->setObjectName(QStringLiteral("CB_Save"));
  layout->addWidget(CB_Save);
  SaveFileEdit = new TCtlFileSaveEdit(this);
  SaveFileEdit->setObjectName(QStringLiteral("SaveFileEdit"));
  SaveFileEdit->SetFilter(QStringLiteral("Samples|*.SMP"));
  SaveFileEdit->SetDefaultExt(QStringLiteral("SMP"));
  layout->addWidget(SaveFileEdit);
  cb_Loop = new QCheckBox(Tr("Wiedergabeschleife", "Loop playback"), this);
  cb_Loop->setObjectName(QStringLiteral("cb_Loop"));
  layout->addWidget(cb_Loop);
  const TOkCancelButtons buttons = MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel"));
  OKBtn = buttons.Ok;
  CancelBtn = buttons.Cancel;
  layout->addLayout(buttons.Row);
  // Each toggle of the save box enables or greys the file edit at once.
  connect(CB_Save, &QCheckBox::toggled, this, [this] { SaveClick(); });
}

bool TSamplerDlg::event(QEvent* event) {
  // What's This mode is left immediately and the help topic opens instead. The event is consumed,
  // so QDialog never sees it.
  if (event->type() == QEvent::EnterWhatsThisMode) {
    QWhatsThis::leaveWhatsThisMode();
    ShowHelp(HelpContext);
    return true;
  }
  return QDialog::event(event);
}

// When not saving, the file edit is disabled and its text turns light grey; when saving, it is
// enabled and black.
void TSamplerDlg::SaveClick() {
  const bool on = CB_Save->isChecked();
  SaveFileEdit->setEnabled(on);
  QPalette palette = SaveFileEdit->palette();
  palette.setColor(QPalette::Text, on ? Qt::black : QColor(0xC0, 0xC0, 0xC0));
  SaveFileEdit->setPalette(palette);
}

void TSamplerDlg::Load(const TBTSampler& sampler) {
  SE_Kanal->SetValue(sampler.Channels());
  SE_Samplerate->SetValue(sampler.Period);
  CB_Save->setChecked(sampler.SaveToFile);
  SaveFileEdit->SetText(sampler.FileName);
  cb_Loop->setChecked(sampler.Loop);
  // This call is needed because setChecked emits toggled only when the state changes. Without it,
  // an unchecked box that stays unchecked would leave the file edit enabled.
  SaveClick();
}

void TSamplerDlg::Store(TBTSampler& sampler) const {
  sampler.SetChannels(SE_Kanal->Value());
  // The period stays within 1 to 1000 ms whatever value the spin edit returns.
  sampler.Period = std::clamp(SE_Samplerate->Value(), 1, 1000);
  sampler.SaveToFile = CB_Save->isChecked();
  sampler.FileName = SaveFileEdit->GetText();
  sampler.Loop = cb_Loop->isChecked();
}
