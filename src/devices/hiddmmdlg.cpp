// Fixed geometry, as the other device forms: two lists, a note, OK and Cancel;
// the form widens for the note's longest line.
#include "devices/hiddmmdlg.h"

#include "core/sprachen.h"
#include "hardware/devicedlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

THIDDlg::THIDDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("THIDDlg"));
  TreiberBox = new QGroupBox(Tr("HID-Gerätetreiber", "Device driver"), this);
  TreiberCombo = new QComboBox(TreiberBox);
  TreiberCombo->setObjectName(QStringLiteral("TreiberCombo"));
  ModellBox = new QGroupBox(Tr("Unterstütztes Gerät", "Supported device"), this);
  ModellListe = new QComboBox(ModellBox);
  ModellListe->setObjectName(QStringLiteral("ModellListe"));
  Memo1 = MakeDescription(this);
  Memo1->setPlainText(Tr("Bitte wählen Sie den Treiber und das gewünschte Gerät. Das Gerät muß\n"
                         "am USB angeschlossen sein, damit es erkannt wird.",
                         "Please select the driver and the device.\n"
                         "The device must be connected to the USB."));
  Button1 = new QPushButton(QStringLiteral("&OK"), this);
  Button1->setObjectName(QStringLiteral("OKBtn"));
  Button1->setDefault(true);
  Button2 = new QPushButton(Tr("&Abbruch", "&Cancel"), this);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  // As wide as designed, or as the note's longest line needs.
  const QSize note = DescriptionSize(*Memo1);
  const int width = std::max(345, note.width()), noteHeight = std::max(52, note.height());
  TreiberBox->setGeometry(8, 8, width, 56);
  TreiberCombo->setGeometry(10, 22, width - 20, 24);
  ModellBox->setGeometry(8, 70, width, 56);
  ModellListe->setGeometry(10, 22, width - 20, 24);
  Memo1->setGeometry(8, 134, width, noteHeight);
  const int buttons = 134 + noteHeight + 8;
  Button1->setGeometry(width - 177, buttons, 88, 26);
  Button2->setGeometry(width - 80, buttons, 88, 26);
  setFixedSize(width + 16, buttons + 34);
}
