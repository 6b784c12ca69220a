// The common end of the element dialogs.
#include "frontpanel/fp_dialog_tail.h"

#include "core/sprachen.h"
#include "platform/dialogs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

// Appends, in this order, a hint group holding the line edit, the run-time check box (visible only
// when editing) and the OK and cancel row. All widgets are parented to the dialog or its group
// box, so Qt deletes them with the dialog. The caller fills and reads them.
TElementDialogTail AddElementDialogTail(QDialog& dialog, QBoxLayout& layout, bool editing,
                                        const QString& cancelText) {
  auto* hint = new QGroupBox(Tr("Hinweistext", "Hint"), &dialog);
  auto* hintLayout = new QVBoxLayout(hint);
  TElementDialogTail tail;
  tail.HintEdit = new QLineEdit(hint);
  tail.HintEdit->setObjectName(QStringLiteral("HintEdit"));
  hintLayout->addWidget(tail.HintEdit);
  layout.addWidget(hint);
  tail.cb_Editierbar =
      new QCheckBox(Tr("Eigenschaften zur Laufzeit einstellbar", "&Editable at run-time"), &dialog);
  tail.cb_Editierbar->setObjectName(QStringLiteral("cb_Editierbar"));
  tail.cb_Editierbar->setVisible(editing);
  layout.addWidget(tail.cb_Editierbar);
  layout.addLayout(MakeOkCancelButtons(dialog, cancelText).Row);
  return tail;
}
