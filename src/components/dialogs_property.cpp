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

// Sets the object name, stores the help topic as a property and installs a vertical layout whose
// SetFixedSize constraint fixes the dialog to its size hint, so it grows with each added widget
// and cannot be resized.
TPropertyDialog::TPropertyDialog(const char* name, const QString& caption, int helpTopic) {
  setObjectName(QLatin1String(name));
  SetHelpTopic(helpTopic);
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Escape and the close box reach reject; ending with mrCancel gives them the Cancel button's
// result rather than QDialog's Rejected.
void TPropertyDialog::reject() { done(mrCancel); }
// keyPressEvent reads this property back; 0 means no help.
void TPropertyDialog::SetHelpTopic(int topic) { setProperty("HelpContext", topic); }

// Widgets stack in call order in the constructor's vertical layout.
void TPropertyDialog::Add(QWidget* widget) { layout()->addWidget(widget); }

QGroupBox* TPropertyDialog::AddGroup(const char* name, const QString& title) {
  auto* group = new QGroupBox(title, this);
  group->setObjectName(QLatin1String(name));
  Add(group);
  return group;
}

// The static_cast holds because the constructor installed a QVBoxLayout; `extra` goes above the
// OK/Cancel row.
void TPropertyDialog::AddButtons(const char* okName, const char* cancelName, QLayout* extra) {
  const TOkCancelButtons buttons = MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel"));
  buttons.Ok->setObjectName(QLatin1String(okName));
  buttons.Cancel->setObjectName(QLatin1String(cancelName));
  auto* box = static_cast<QVBoxLayout*>(layout());
  if (extra) box->addLayout(extra);
  box->addLayout(buttons.Row);
}

// The row becomes the group's own layout; the unit label is named "Label" plus `name`, so "SE_x"
// gives "LabelSE_x".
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

// F1 opens help only when a topic is set and is then consumed; with topic 0, and for every other
// key, QDialog's handling runs, including Enter and Escape.
void TPropertyDialog::keyPressEvent(QKeyEvent* event) {
  const int topic = property("HelpContext").toInt();
  if (topic != 0 && event->matches(QKeySequence::HelpContents)) {
    ShowHelp(topic);
    return;
  }
  QDialog::keyPressEvent(event);
}
