// The designation dialog of macros and the name dialog of macro pins.
#include "app/dialogs_makro.h"

#include "core/sprachen.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWhatsThis>

TNameDlg::TNameDlg(QWidget* parent, int maxLength, int helpContext)
    : QDialog(parent), helpContext_(helpContext) {
  setWindowFlag(Qt::WindowContextHelpButtonHint, true);
  GroupBox = new QGroupBox(Tr("Bezeichnung", "Designation"), this);
  E_Bez = new QLineEdit(GroupBox);
  E_Bez->setMaxLength(maxLength);
  auto* groupLayout = new QVBoxLayout(GroupBox);
  groupLayout->addWidget(E_Bez);
  const TOkCancelButtons buttons = MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel"));
  OKBtn = buttons.Ok;
  CancelBtn = buttons.Cancel;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox);
  layout->addLayout(buttons.Row);
}

bool TNameDlg::Execute(QString& name) {
  E_Bez->setText(name);
  if (ShowModal(*this) != QDialog::Accepted) return false;
  name = E_Bez->text().left(E_Bez->maxLength());
  // The edit counts UTF-16 units: half a letter at the cut would be stored as '?'.
  if (!name.isEmpty() && name.back().isHighSurrogate()) name.chop(1);
  return true;
}

// The title bar's help button opens the help context instead of the what's-this mode.
bool TNameDlg::event(QEvent* event) {
  if (event->type() == QEvent::EnterWhatsThisMode) {
    QWhatsThis::leaveWhatsThisMode();
    ShowHelp(helpContext_);
    return true;
  }
  return QDialog::event(event);
}

TMakro_Dlg::TMakro_Dlg(QWidget* parent) : TNameDlg(parent, 10, 15000) {
  setWindowTitle(Tr("Makro", "Macro"));
}

TPin_Dlg::TPin_Dlg(QWidget* parent) : TNameDlg(parent, 5, 18520) {
  setWindowTitle(Tr("Makro-Pin", "Macro pin"));
}

void TPin_Dlg::showEvent(QShowEvent* event) {
  TNameDlg::showEvent(event);
  E_Bez->setFocus();
}

bool EditMacroDesignation(QString& designation) {
  TMakro_Dlg dialog(QApplication::activeWindow());
  return dialog.Execute(designation);
}

bool EditMacroPinName(QString& name) {
  TPin_Dlg dialog(QApplication::activeWindow());
  return dialog.Execute(name);
}
