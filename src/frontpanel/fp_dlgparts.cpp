// Hint, edit flag and buttons of the element dialogs.
#include "frontpanel/fp_dlgparts.h"

#include "core/sprachen.h"
#include "frontpanel/fp_element.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

// The widgets are parented to the dialog, which owns them. They are created first and then added
// to the layout as hint group, check box and button row, under the caller's own widgets.
TElementDlgParts::TElementDlgParts(QDialog& dialog, QVBoxLayout& layout) {
  HintEdit = new QLineEdit(&dialog);
  HintEdit->setObjectName(QStringLiteral("HintEdit"));
  auto* hint = new QGroupBox(Tr("Hinweis", "Hint"), &dialog);
  (new QVBoxLayout(hint))->addWidget(HintEdit);
  cb_Editierbar =
      new QCheckBox(Tr("Eigenschaften zur Laufzeit einstellbar", "&Editable at run-time"), &dialog);
  cb_Editierbar->setObjectName(QStringLiteral("cb_Editierbar"));
  const TOkCancelButtons buttons = MakeOkCancelButtons(dialog, Tr("&Abbrechen", "&Cancel"));
  OKBtn = buttons.Ok;
  CancelBtn = buttons.Cancel;
  layout.addWidget(hint);
  layout.addWidget(cb_Editierbar);
  layout.addLayout(buttons.Row);
}

void TElementDlgParts::Show(const TFP_Element& element) {
  HintEdit->setText(element.Hint);
  cb_Editierbar->setChecked(element.Editierbar);
  // Visibility follows the element's edit mode at the time Show is called, not the moment the
  // dialog was built.
  cb_Editierbar->setVisible(element.UserEdit());
}

void TElementDlgParts::Take(TFP_Element& element) const {
  element.Hint = HintEdit->text();
  // The check box is read even when hidden. In that case it still holds the value Show gave it, so
  // the flag is unchanged.
  element.Editierbar = cb_Editierbar->isChecked();
}
