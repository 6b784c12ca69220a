// The front-panel page number dialog.
#include "app/dialogs_page.h"

#include "controls/ctlspinedit.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {
constexpr int HelpContext = 18580;
}

// The page spin edit accepts 1 to 50 and opens at 2. The label "#" is only a caption, but it is
// bound to the edit as its buddy.
TNummer_Dlg::TNummer_Dlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Nummer_Dlg"));
  setWindowTitle(QStringLiteral("FPA"));
  // Shows the title bar's help button, which event() turns into the help context.
  setWindowFlag(Qt::WindowContextHelpButtonHint, true);
  GroupBox1 = new QGroupBox(Tr("Frontplatte aktivieren", "Activate front panel"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  Label1 = new QLabel(QStringLiteral("#"), GroupBox1);
  NREdit = new TCtlSpinEdit(GroupBox1);
  NREdit->setObjectName(QStringLiteral("NREdit"));
  NREdit->SetMinValue(1);
  NREdit->SetMaxValue(50);
  NREdit->SetValue(2);
  Label1->setBuddy(NREdit);
  auto* groupLayout = new QHBoxLayout(GroupBox1);
  groupLayout->addWidget(Label1);
  groupLayout->addWidget(NREdit, 1);

  // The helper builds the OK and Cancel buttons and the row that holds them. Only the Cancel
  // caption is passed in.
  const TOkCancelButtons buttons = MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel"));
  OKBtn = buttons.Ok;
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  CancelBtn = buttons.Cancel;
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addLayout(buttons.Row);
}

// Escape and closing the window cancel like the button.
void TNummer_Dlg::reject() { done(mrCancel); }

// The title bar's help button opens the help context instead of the what's-this mode.
bool TNummer_Dlg::event(QEvent* event) {
  if (event->type() == QEvent::EnterWhatsThisMode) {
    // Leaves what's-this mode at once so the cursor doesn't stay in it. Returning true keeps
    // QDialog from handling the event.
    QWhatsThis::leaveWhatsThisMode();
    ShowHelp(HelpContext);
    return true;
  }
  return QDialog::event(event);
}

void TNummer_Dlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centres on the available area of the dialog's screen once the base class has shown it. Without
  // a screen, the window stays where it is.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}
