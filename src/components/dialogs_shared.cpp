// The shared property dialogs. Each is made once and kept; the component that
// uses one fills it before showing it, so nothing of an earlier use shows through.
#include "components/dialogs_shared.h"

#include "controls/ctlspinedit.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A fixed-size dialog closed by OK (result 1) or Cancel (result 2; also Escape
// and the close box). One with a help topic opens it on F1, the Linux place of
// the title-bar help button.
class TPropertyDialog : public QDialog {
public:
  TPropertyDialog(const char* name, const QString& caption, int helpTopic) {
    setObjectName(QLatin1String(name));
    SetHelpTopic(helpTopic);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
  }
  void reject() override { done(mrCancel); }
  // Kept as the property "HelpContext", where the caller's choice can be seen.
  void SetHelpTopic(int topic) { setProperty("HelpContext", topic); }

protected:
  // Adds the group box that holds the fields, then (once) the two buttons.
  QGroupBox* AddGroup(const char* name, const QString& title) {
    auto* group = new QGroupBox(title, this);
    group->setObjectName(QLatin1String(name));
    static_cast<QVBoxLayout*>(layout())->addWidget(group);
    return group;
  }
  void AddButtons() {
    const TOkCancelButtons buttons = MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel"));
    buttons.Ok->setObjectName(QStringLiteral("Button1"));
    buttons.Cancel->setObjectName(QStringLiteral("Button2"));
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons.Row);
  }
  void keyPressEvent(QKeyEvent* event) override {
    const int topic = property("HelpContext").toInt();
    if (topic != 0 && event->matches(QKeySequence::HelpContents)) {
      ShowHelp(topic);
      return;
    }
    QDialog::keyPressEvent(event);
  }
};

QComboBox* WidthCombo(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QStringLiteral("cbInputs"));
  combo->addItems({QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("16")});
  return combo;
}

class TE_Anz_dlg final : public TPropertyDialog {
public:
  TE_Anz_dlg() : TPropertyDialog("E_Anz_dlg", Tr("Eigenschaften", "Properties"), 0) {
    QGroupBox* group = AddGroup("GroupBox1", Tr("Eingänge", "Inputs"));
    EingangsAnz = new TCtlSpinEdit(group);
    EingangsAnz->setObjectName(QStringLiteral("EingangsAnz"));
    EingangsAnz->SetMaxValue(16);
    EingangsAnz->SetMinValue(2);
    EingangsAnz->SetValue(2);
    (new QVBoxLayout(group))->addWidget(EingangsAnz);
    AddButtons();
  }
  TCtlSpinEdit* EingangsAnz;
};

class TAnalogMux_dlg final : public TPropertyDialog {
public:
  TAnalogMux_dlg() : TPropertyDialog("AnalogMux_dlg", Tr("Eigenschaften", "Properties"), 18455) {
    QGroupBox* group = AddGroup("GroupBox1", Tr("Kanäle", "Channels"));
    cbInputs = WidthCombo(group);
    (new QVBoxLayout(group))->addWidget(cbInputs);
    AddButtons();
  }
  QComboBox* cbInputs;
};

class TAdec_dlg final : public TPropertyDialog {
public:
  TAdec_dlg() : TPropertyDialog("Adec_dlg", Tr("Adressdekoder", "Address decoder"), 18365) {
    QGroupBox* inputs = AddGroup("GroupBox1", Tr("Eingänge", "Inputs"));
    cbInputs = WidthCombo(inputs);
    (new QVBoxLayout(inputs))->addWidget(cbInputs);

    QGroupBox* range = AddGroup("GroupBox2", Tr("Adressbereich (HEX)", "Address range (HEX)"));
    auto* vonLabel = new QLabel(Tr("von", "from"), range);
    vonLabel->setObjectName(QStringLiteral("vonLabel"));
    auto* bisLabel = new QLabel(Tr("bis", "to"), range);
    bisLabel->setObjectName(QStringLiteral("BisLabel"));
    VonEdit = new QLineEdit(range);
    VonEdit->setObjectName(QStringLiteral("VonEdit"));
    BisEdit = new QLineEdit(range);
    BisEdit->setObjectName(QStringLiteral("BisEdit"));
    auto* grid = new QGridLayout(range);
    grid->addWidget(vonLabel, 0, 0);
    grid->addWidget(VonEdit, 0, 1);
    grid->addWidget(bisLabel, 1, 0);
    grid->addWidget(BisEdit, 1, 1);
    AddButtons();
  }
  QComboBox* cbInputs;
  QLineEdit* VonEdit;
  QLineEdit* BisEdit;
};

// The global instances; plain pointers, so nothing frees a widget after the
// application object is gone.
TE_Anz_dlg* E_Anz_dlg = nullptr;
TAnalogMux_dlg* AnalogMux_dlg = nullptr;
TAdec_dlg* Adec_dlg = nullptr;

template <class T> T& Shared(T*& instance) {
  if (!instance) instance = new T;
  return *instance;
}

template <class T> void Free(T*& instance) {
  delete instance;
  instance = nullptr;
}

} // namespace

void CreateSharedDialogs() {
  Shared(E_Anz_dlg);
  Shared(AnalogMux_dlg);
  Shared(Adec_dlg);
}

void FreeSharedDialogs() {
  Free(E_Anz_dlg);
  Free(AnalogMux_dlg);
  Free(Adec_dlg);
}

bool EditInputCount(int& count) {
  TE_Anz_dlg& dialog = Shared(E_Anz_dlg);
  dialog.EingangsAnz->SetValue(count);
  if (ShowModal(dialog) != mrOk) return false;
  // Within the limits even when the dialog was answered without the field being left.
  count = dialog.EingangsAnz->CheckValue(dialog.EingangsAnz->Value());
  return true;
}

bool EditChannelCount(int& widthIndex, int helpTopic) {
  TAnalogMux_dlg& dialog = Shared(AnalogMux_dlg);
  dialog.SetHelpTopic(helpTopic);
  dialog.cbInputs->setCurrentIndex(widthIndex);
  if (ShowModal(dialog) != mrOk) return false;
  widthIndex = dialog.cbInputs->currentIndex();
  return true;
}

bool EditAddressRange(int& widthIndex, QString& fromText, QString& toText) {
  TAdec_dlg& dialog = Shared(Adec_dlg);
  dialog.cbInputs->setCurrentIndex(widthIndex);
  dialog.VonEdit->setText(fromText);
  dialog.BisEdit->setText(toText);
  if (ShowModal(dialog) != mrOk) return false;
  widthIndex = dialog.cbInputs->currentIndex();
  fromText = dialog.VonEdit->text();
  toText = dialog.BisEdit->text();
  return true;
}
