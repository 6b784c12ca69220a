// Fixed geometry, as the other device forms: two lists, a note, OK and Cancel.
#include "devices/hiddmmdlg.h"

#include "core/sprachen.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

THIDDlg::THIDDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("THIDDlg"));
  TreiberBox = new QGroupBox(Tr("HID-Gerätetreiber", "Device driver"), this);
  TreiberBox->setGeometry(8, 8, 345, 56);
  TreiberCombo = new QComboBox(TreiberBox);
  TreiberCombo->setObjectName(QStringLiteral("TreiberCombo"));
  TreiberCombo->setGeometry(10, 22, 325, 24);
  ModellBox = new QGroupBox(Tr("Unterstütztes Gerät", "Supported device"), this);
  ModellBox->setGeometry(8, 70, 345, 56);
  ModellListe = new QComboBox(ModellBox);
  ModellListe->setObjectName(QStringLiteral("ModellListe"));
  ModellListe->setGeometry(10, 22, 325, 24);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setGeometry(8, 134, 345, 52);
  Memo1->setPlainText(Tr("Bitte wählen Sie den Treiber und das gewünschte Gerät. Das Gerät muß\n"
                         "am USB angeschlossen sein, damit es erkannt wird.",
                         "Please select the driver and the device.\n"
                         "The device must be connected to the USB."));
  Button1 = new QPushButton(QStringLiteral("&OK"), this);
  Button1->setObjectName(QStringLiteral("OKBtn"));
  Button1->setGeometry(168, 194, 88, 26);
  Button1->setDefault(true);
  Button2 = new QPushButton(Tr("&Abbruch", "&Cancel"), this);
  Button2->setGeometry(265, 194, 88, 26);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(361, 228);
}
