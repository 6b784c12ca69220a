// The meters' dialog offers COM1 to COM9 only; a device on a higher number
// keeps it when the dialog is confirmed.
#include "devices/dmmdlg.h"

#include "core/sprachen.h"
#include "hardware/devicedlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TDMMDlg::TDMMDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TDMMDlg"));
  setWindowTitle(QStringLiteral("Multimeter-Interface"));
  Label1 = new QLabel(Tr("Modell", "Type"), this);
  ModellListe = new QComboBox(this);
  ModellListe->setObjectName(QStringLiteral("ModellListe"));
  Label2 = new QLabel(Tr("Anschluss", "COM port"), this);
  ComListe = new QComboBox(this);
  ComListe->setObjectName(QStringLiteral("ComListe"));
  // Each entry's index equals its COM number (None = 0, COM1 = 1 … COM9 = 9); the device's
  // getKonfigData and setKonfigData read and write the index as the port number.
  ComListe->addItem(Tr("KEIN", "None"));
  for (int i = 1; i <= 9; ++i)
    ComListe->addItem(QStringLiteral("COM%1").arg(i));
  Button1 = new QPushButton(QStringLiteral("&OK"), this);
  // Enter confirms the dialog.
  Button1->setDefault(true);
  Button2 = new QPushButton(Tr("&Abbruch", "&Cancel"), this);
  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(ModellListe, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(ComListe, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  // The button row spans both columns under the two rows of labelled lists.
  grid->addLayout(buttons, 2, 0, 1, 2);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  KeepTitleWhole(*this);
}
