// Fixed geometry, as the other device forms: two lists, a note, OK and Cancel;
// the form widens for the note's longest line and grows for a larger font.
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
  // As wide as designed, or as the note's longest line needs; each group as high
  // as designed, or as its title and list need.
  const QSize note = DescriptionSize(*Memo1);
  const int width = std::max(345, note.width()), noteHeight = std::max(52, note.height());
  TreiberCombo->setGeometry(10, 22, width - 20, 24);
  ModellListe->setGeometry(10, 22, width - 20, 24);
  const auto designed = [](QWidget& list) { return QRect(10, 22, list.width(), 24); };
  const int group =
      56 + std::max(StackByFont(*TreiberBox, 56, designed), StackByFont(*ModellBox, 56, designed));
  TreiberBox->setGeometry(8, 8, width, group);
  ModellBox->setGeometry(8, 14 + group, width, group);
  Memo1->setGeometry(8, 22 + 2 * group, width, noteHeight);
  const int buttons = Memo1->geometry().bottom() + 9;
  const int buttonHeight = std::max({26, Button1->sizeHint().height(), Button2->sizeHint().height()});
  Button1->setGeometry(width - 177, buttons, 88, buttonHeight);
  Button2->setGeometry(width - 80, buttons, 88, buttonHeight);
  setFixedSize(width + 16, buttons + buttonHeight + 8);
}
