// The fixed-value dialog.
#include "components/dialogs_festwert.h"

#include "core/sprachen.h"
#include "platform/dialogs.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The edit comes first and the OK/Cancel row below it; the caption set here is replaced on every
// Execute.
TFestwertDlg::TFestwertDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("Festwert", "Fixed value"));
  Wert = new QLineEdit(this);
  const TOkCancelButtons buttons = MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel"));
  OKBtn = buttons.Ok;
  CancelBtn = buttons.Cancel;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Wert);
  layout->addLayout(buttons.Row);
}

bool TFestwertDlg::Execute(Extended& value, const QString& caption) {
  // A caption set for one caller must not stay for the next one.
  setWindowTitle(caption.isEmpty() ? Tr("Festwert", "Fixed value") : caption);
  // The number is shown with '.' and fully selected, so typing replaces it at once.
  Wert->setText(FloatToStrPoint(value));
  Wert->selectAll();
  if (ShowModal(*this) != QDialog::Accepted) return false;
  // Read back with '.' as decimal point, like the text it was shown with.
  value = StrToFloatPoint(Wert->text());
  return true;
}
