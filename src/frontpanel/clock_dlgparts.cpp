// Clock dialogs: colour swatches and the help button.
#include "frontpanel/clock_dlgparts.h"

#include "core/globals.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"

#include <QColorDialog>
#include <QEvent>
#include <QPushButton>
#include <QWhatsThis>

void ShowSwatch(QPushButton* swatch, TColor colour) {
  swatch->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(colour).name()));
}

bool PickColour(QWidget* parent, TColor& colour) {
  QColorDialog dialog(ToQColor(colour), parent);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (ShowModal(dialog) != mrOk) return false;
  const QColor c = dialog.currentColor();
  colour = RGB(c.red(), c.green(), c.blue());
  return true;
}

TClockDialog::TClockDialog(int helpContext, QWidget* parent) : QDialog(parent), helpContext_(helpContext) {
  setWindowFlag(Qt::WindowContextHelpButtonHint, !RuntimeMode);
}

bool TClockDialog::Execute() { return ShowModal(*this) == mrOk; }

// The title bar's help button opens the help context instead of the what's-this mode.
bool TClockDialog::event(QEvent* event) {
  if (event->type() == QEvent::EnterWhatsThisMode) {
    QWhatsThis::leaveWhatsThisMode();
    ShowHelp(helpContext_);
    return true;
  }
  return QDialog::event(event);
}
