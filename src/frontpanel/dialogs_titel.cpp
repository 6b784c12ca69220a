// Title dialog.
#include "frontpanel/dialogs_titel.h"

#include "core/globals.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"

#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWhatsThis>

// One line edit in a caption group, plus OK and Cancel. setMaxLength(50) also cuts a longer preset
// text that is later set into the edit.
TFPTitelDlg::TFPTitelDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FPTitelDlg"));
  setWindowTitle(Tr("Frontplatte", "Front panel"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, !RuntimeMode);
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(Tr("Titel", "Caption"), this);
  auto* inner = new QVBoxLayout(group);
  Titel = new QLineEdit(group);
  Titel->setObjectName(QStringLiteral("Titel"));
  Titel->setMaxLength(50);
  Titel->setMinimumWidth(240);
  inner->addWidget(Titel);
  layout->addWidget(group);
  const TOkCancelButtons buttons = MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel"));
  layout->addLayout(buttons.Row);
}

bool TFPTitelDlg::event(QEvent* event) {
  // The title bar's help button opens the dialog's help instead of the what's-this mode.
  if (event->type() == QEvent::EnterWhatsThisMode) {
    QWhatsThis::leaveWhatsThisMode();
    ShowHelp(5200);
    return true;
  }
  return QDialog::event(event);
}

// The dialog lives on the stack for this one call. Any result other than mrOk returns false and
// leaves `text` untouched.
bool EditPanelTitle(QString& text, QWidget* parent) {
  TFPTitelDlg dialog(parent);
  dialog.Titel->setText(text);
  if (ShowModal(dialog) != mrOk) return false;
  text = dialog.Titel->text();
  return true;
}
