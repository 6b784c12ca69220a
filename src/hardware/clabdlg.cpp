// The generic dialog starts narrow, leaving the pin editor outside its edge;
// its height follows from that width.
#include "hardware/clabdlg.h"

#include "core/sprachen.h"

// Widgets sit at fixed positions inside the group box. The label and address edit start hidden,
// below and overlapping the list, and only ShowPortEdit brings them up.
TCLabDlg::TCLabDlg(QWidget* parent) : TDeviceDlg("TCLabDlg", parent) {
  FeldTitel = InColumn(new QGroupBox(Tr("Anschluß", "COM-Port"), this), 8, 90);
  FeldTitel->setObjectName(QStringLiteral("FeldTitel"));
  ComListe = new QComboBox(FeldTitel);
  ComListe->setObjectName(QStringLiteral("ComListe"));
  ComListe->setGeometry(10, 24, 100, 24);
  // The list's index is used by TCOM_D as the COM number directly, and 19 is the highest number
  // that Address may hold.
  FillComList(*ComListe, 19);
  GrowsWithContent(ComListe); // devices may list longer names than the COM ports
  PortLabel = new QLabel(FeldTitel);
  PortLabel->setGeometry(10, 20, 170, 16);
  PortLabel->hide();
  PortEdit = new QLineEdit(FeldTitel);
  PortEdit->setObjectName(QStringLiteral("PortEdit"));
  PortEdit->setGeometry(10, 38, 100, 24);
  PortEdit->hide();
  OptionsBtn = AddOptionsBtn(Tr("&erweitert >>>", "&Pin information >>>"), FeldTitel);
  OptionsBtn->setGeometry(10, 60, 165, 24);
  GrowsWithContent(OptionsBtn);
  Memo1 = AddMemo(106, 150);
  Memo1->setPlainText(Tr("Interface mit\n8 digitalen Ausgängen,\n8 digitalen Eingängen,\n"
                         "2 Analogausgängen 0..5 V,\n2 Analogeingängen 0..5 V,\n"
                         "2 Sensoreingängen 0..2,5 V",
                         "Interface with\n8 digital outputs,\n8 digital inputs,\n"
                         "2 analogue outputs 0..5 V,\n2 analogue inputs 0..5 V\n"
                         "and 2 sensor inputs 0..2.5 V"));
  // Each option box is placed in the dialog's column at the given top with a height of 16 and
  // starts hidden. Their tops of 260, 276, 292 and 308 step by that height.
  auto option = [this](const char* name, const QString& text, int top) {
    auto* box = InColumn(new QCheckBox(text, this), top, 16);
    box->setObjectName(QLatin1String(name));
    box->hide();
    return box;
  };
  cb_AD0bis3 = option("cb_AD0bis3", Tr("DI0...DI3 als Analogeingang", "DI0..DI3 as analogue inputs"), 260);
  cb_AD4bis7 = option("cb_AD4bis7", Tr("DI4...DI7 als Analogeingang", "DI4..DI7 as analogue inputs"), 276);
  cb_PortC = option("cb_PortC", QStringLiteral("Port &C als Ausgang"), 292);
  cb_0 = option("cb_0", QStringLiteral("DI0...DI3 als Analogeingang"), 308);
  // The buttons start at 328, just below the last option box, which ends at 308 + 16 = 324.
  AddButtons(328, Button1, Button2);
  FinishProportional(1.75);
}

// The port list stays hidden afterwards, because nothing here shows it again.
void TCLabDlg::ShowPortEdit(const QString& text, const QString& label) {
  ComListe->hide();
  PortEdit->show();
  PortEdit->setText(text);
  PortLabel->setText(label);
  // An empty label keeps the label hidden, leaving the edit alone in the box.
  PortLabel->setVisible(!label.isEmpty());
}
