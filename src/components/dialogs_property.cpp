// The frame shared by the component property dialogs.
#include "components/dialogs_property.h"

#include "controls/ctlspinedit.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPropertyDialog::TPropertyDialog(const char* name, const QString& caption, int helpTopic) {
  setObjectName(QLatin1String(name));
  SetHelpTopic(helpTopic);
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TPropertyDialog::reject() { done(mrCancel); }
void TPropertyDialog::SetHelpTopic(int topic) { setProperty("HelpContext", topic); }

QGroupBox* TPropertyDialog::AddGroup(const char* name, const QString& title) {
  auto* group = new QGroupBox(title, this);
  group->setObjectName(QLatin1String(name));
  static_cast<QVBoxLayout*>(layout())->addWidget(group);
  return group;
}

void TPropertyDialog::AddButtons() {
  const TOkCancelButtons buttons = MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel"));
  buttons.Ok->setObjectName(QStringLiteral("Button1"));
  buttons.Cancel->setObjectName(QStringLiteral("Button2"));
  static_cast<QVBoxLayout*>(layout())->addLayout(buttons.Row);
}

TCtlSpinEdit* TPropertyDialog::AddSpinEdit(QGroupBox* group, const char* name, int min, int max,
                                           const QString& unit) {
  auto* spin = new TCtlSpinEdit(group);
  spin->setObjectName(QLatin1String(name));
  spin->SetMaxValue(max);
  spin->SetMinValue(min);
  auto* row = new QHBoxLayout(group);
  row->addWidget(spin);
  if (!unit.isEmpty()) {
    auto* label = new QLabel(unit, group);
    label->setObjectName(QStringLiteral("Label%1").arg(QLatin1String(name)));
    row->addWidget(label);
  }
  return spin;
}

void TPropertyDialog::keyPressEvent(QKeyEvent* event) {
  const int topic = property("HelpContext").toInt();
  if (topic != 0 && event->matches(QKeySequence::HelpContents)) {
    ShowHelp(topic);
    return;
  }
  QDialog::keyPressEvent(event);
}
