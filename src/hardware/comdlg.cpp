// The previews parse the typed text the same way the device will.
#include "hardware/comdlg.h"

#include "core/sprachen.h"
#include "hardware/bytesequence.h"
#include "hardware/devicedlg.h"
#include "hardware/pinedit.h"
#include "hardware/serialinterface.h"
#include "platform/codec.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Bytes are 8-bit: a character Windows-1252 lacks goes out as "?", which the preview says as it is typed.
QString Preview(const QString& text) {
  // Sized like the device's buffers, so the preview holds the same bytes the device would parse.
  uint8_t bytes[MaxByteSequence + 1];
  // Shows the parsed bytes as hex.
  QString shown = HexPreview(bytes, ParseByteSequence(text, bytes));
  bool sendable = true;
  // The converted bytes are dropped; the call only reports whether every character fits
  // Windows-1252.
  ToCp1252(text, &sendable);
  if (!sendable)
    shown += Tr(" (Zeichen außerhalb von Windows-1252 gehen als \"?\" hinaus)",
                " (characters outside Windows-1252 go out as \"?\")");
  return shown;
}

// Only the Cancel text is translated; Ok keeps its default.
QDialogButtonBox* OkCancel(QDialog& dialog) {
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  box->button(QDialogButtonBox::Cancel)->setText(Tr("&Abbrechen", "&Cancel"));
  QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return box;
}

} // namespace

TFrame_Dlg::TFrame_Dlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("Übertragung einrahmen", "Frame parameters"));
  PrefixEdit = new QLineEdit(this);
  SuffixEdit = new QLineEdit(this);
  // 255 matches the left(255) the device applies to prefix and suffix.
  PrefixEdit->setMaxLength(255);
  SuffixEdit->setMaxLength(255);
  Preview = new QLabel(this);
  Preview->setWordWrap(true);
  auto* layout = new QFormLayout(this);
  layout->addRow(Tr("Präfix (wird vor dem Wert gesendet)", "Prefix (send before data)"), PrefixEdit);
  layout->addRow(Tr("Suffix (wird nach dem Wert gesendet)", "Suffix (send after data)"), SuffixEdit);
  layout->addRow(Tr("Übertragungsvorschau (HEX):", "Preview [HEX]"), Preview);
  layout->addRow(OkCancel(*this));
  // The preview updates on every keystroke in either field.
  connect(PrefixEdit, &QLineEdit::textChanged, this, [this] { UpdatePreview(); });
  connect(SuffixEdit, &QLineEdit::textChanged, this, [this] { UpdatePreview(); });
}

void TFrame_Dlg::UpdatePreview() {
  // The combined text is cut to 255 characters.
  Preview->setText(
      (::Preview(PrefixEdit->text()) + Tr(" <Wert>", " <Data>") + ::Preview(SuffixEdit->text())).left(255));
}

TByte_Dlg::TByte_Dlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("Bytefolgen definieren", "Byte sequences"));
  // One row per selector value, 0 to 255.
  Grid = new QTableWidget(256, 2, this);
  Grid->verticalHeader()->hide();
  Grid->horizontalHeader()->setStretchLastSection(true);
  Grid->setColumnWidth(0, 50);
  for (int i = 0; i < 256; ++i) {
    // Row labels run " $00" to " $FF". Example: i = 171 gives " $AB".
    auto* number = new QTableWidgetItem(QStringLiteral(" $%1").arg(i, 2, 16, QLatin1Char('0')).toUpper());
    // The number column is read-only.
    number->setFlags(number->flags() & ~Qt::ItemIsEditable);
    Grid->setItem(i, 0, number);
    Grid->setItem(i, 1, new QTableWidgetItem);
  }
  Preview = new QLabel(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Grid);
  layout->addWidget(new QLabel(Tr("Übertragungsvorschau (HEX)", "Preview [HEX]"), this));
  layout->addWidget(Preview);
  layout->addWidget(OkCancel(*this));
  resize(360, 420);
  connect(Grid, &QTableWidget::currentCellChanged, this, [this] { UpdatePreview(); });
  connect(Grid, &QTableWidget::cellChanged, this, [this] { UpdatePreview(); });
}

void TByte_Dlg::SetSequences(const QStringList& sequences) {
  // value() returns an empty string for missing entries, so a short list fills the remaining rows
  // with blanks.
  header_ = sequences.value(0);
  Grid->setHorizontalHeaderLabels({QStringLiteral(" Nr."), header_});
  for (int i = 0; i < 256; ++i)
    Grid->item(i, 1)->setText(sequences.value(i + 1));
  // Selects the first text cell, so the preview has a row to show.
  Grid->setCurrentCell(0, 1);
  UpdatePreview();
}

QStringList TByte_Dlg::Sequences() const {
  // The header goes back unchanged, keeping the 257 entries that setKonfigData requires.
  QStringList list{header_};
  for (int i = 0; i < 256; ++i)
    list << Grid->item(i, 1)->text().left(255);
  return list;
}

void TByte_Dlg::UpdatePreview() {
  // With no current row (-1), row 0 is previewed.
  const QTableWidgetItem* item = Grid->item(std::max(0, Grid->currentRow()), 1);
  Preview->setText(item ? ::Preview(item->text()) : QString());
}

TFormat_Dlg::TFormat_Dlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("Zahlenwert formatieren", "Format value"));
  FixedBtn = new QRadioButton(Tr("Komma &fest:", "&Fixed"), this);
  FloatBtn = new QRadioButton(Tr("&Komma fließend:", "&Float"), this);
  ExpBtn = new QRadioButton(Tr("&wissenschaftliche Exponentialdarstellung", "&Scientific format"), this);
  // Each spin box refreshes the range labels whenever its value changes.
  auto spin = [this](int low, int high, int value) {
    auto* box = new QSpinBox(this);
    box->setRange(low, high);
    box->setValue(value);
    connect(box, &QSpinBox::valueChanged, this, [this] { UpdateRange(); });
    return box;
  };
  // These are only initial values; SetFormat replaces them.
  VK = spin(1, 12, 4);
  NK = spin(0, 12, 2);
  fStellen = spin(2, 12, 4);
  Zero = new QCheckBox(Tr("führende &Nullen unterdrücken", "Suppress leading zero"), this);
  RangeFrom = new QLabel(this);
  RangeTo = new QLabel(this);
  auto* layout = new QGridLayout(this);
  layout->addWidget(FixedBtn, 0, 0);
  layout->addWidget(new QLabel(Tr("Vorkomma", "Vorkomma"), this), 0, 1);
  layout->addWidget(VK, 0, 2);
  layout->addWidget(new QLabel(Tr("Nachkomma", "Nachkomma"), this), 1, 1);
  layout->addWidget(NK, 1, 2);
  layout->addWidget(Zero, 2, 1, 1, 2);
  layout->addWidget(FloatBtn, 3, 0);
  layout->addWidget(new QLabel(Tr("Stellen", "Stellen"), this), 3, 1);
  layout->addWidget(fStellen, 3, 2);
  layout->addWidget(ExpBtn, 4, 0, 1, 3);
  layout->addWidget(new QLabel(Tr("Bereich", "Range"), this), 5, 0);
  layout->addWidget(RangeFrom, 6, 0, 1, 3);
  layout->addWidget(RangeTo, 7, 0, 1, 3);
  layout->addWidget(OkCancel(*this), 8, 0, 1, 3);
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{FixedBtn, FloatBtn, ExpBtn, Zero})
    connect(b, &QAbstractButton::toggled, this, [this] { UpdateRange(); });
  // Checking after the connections makes the toggled signal run UpdateRange once at startup.
  FixedBtn->setChecked(true);
}

void TFormat_Dlg::SetFormat(uint8_t flags, int floatDigits, int integerDigits, int decimals) {
  VK->setValue(integerDigits);
  NK->setValue(decimals);
  fStellen->setValue(floatDigits);
  // Flag value 2 means leading zeros are suppressed.
  Zero->setChecked(flags & 2);
  (flags & 8 ? ExpBtn : flags & 4 ? FloatBtn : FixedBtn)->setChecked(true);
  UpdateRange();
}

uint8_t TFormat_Dlg::Flags() const {
  // Example: floating with leading zeros suppressed gives 4 | 2 = 6; fixed alone gives 1.
  const uint8_t kind = ExpBtn->isChecked() ? 8 : FloatBtn->isChecked() ? 4 : 1;
  return uint8_t(kind | (Zero->isChecked() ? 2 : 0));
}

void TFormat_Dlg::UpdateRange() {
  // Only the controls of the chosen mode are enabled.
  VK->setEnabled(FixedBtn->isChecked());
  NK->setEnabled(FixedBtn->isChecked());
  Zero->setEnabled(FixedBtn->isChecked());
  fStellen->setEnabled(FloatBtn->isChecked());
  const QString from = Tr("von", "from"), to = Tr("bis", "to");
  if (ExpBtn->isChecked()) {
    RangeFrom->setText(QStringLiteral("-1.234567890E+/-99"));
    RangeTo->setText(QStringLiteral(" 1.234567890E+/-99"));
  } else if (FloatBtn->isChecked()) {
    // Example: 4 digits gives zeros "000", then "001", so the labels read "from +/- 0,001" and "to
    // +/- 9999". The spin minimum of 2 keeps the string non-empty.
    QString zeros(fStellen->value() - 1, QLatin1Char('0'));
    zeros[zeros.size() - 1] = QLatin1Char('1');
    RangeFrom->setText(from + QStringLiteral("  +/- 0,") + zeros);
    RangeTo->setText(to + QStringLiteral("    +/- ") + QString(fStellen->value(), QLatin1Char('9')));
  } else {
    // Example: 4 integer digits, 2 decimals and no suppression gives "0000,00", whose last
    // character becomes 1: "from +/- 0000,01", "to +/- 9999,99".
    QString low = from + QStringLiteral("  +/- ") +
                  (Zero->isChecked() ? QStringLiteral("0") : QString(VK->value(), QLatin1Char('0'))) +
                  QLatin1Char(',') + QString(NK->value(), QLatin1Char('0'));
    low[low.size() - 1] = QLatin1Char('1');
    RangeFrom->setText(low);
    RangeTo->setText(to + QStringLiteral("    +/- ") + QString(VK->value(), QLatin1Char('9')) +
                     QLatin1Char(',') + QString(NK->value(), QLatin1Char('9')));
  }
}

TSync_Dlg::TSync_Dlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("Synchronzeichen definieren", "Define sync. bytes"));
  SynchronEdit = new QLineEdit(this);
  SynchronEdit->setMaxLength(255);
  Preview = new QLabel(this);
  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("Definition der Synchronzeichenkette::"), SynchronEdit);
  layout->addRow(Tr("Synchronzeichen (HEX):", "Preview sync. bytes [HEX]"), Preview);
  layout->addRow(OkCancel(*this));
  connect(SynchronEdit, &QLineEdit::textChanged, this, [this] { UpdatePreview(); });
}

void TSync_Dlg::UpdatePreview() { Preview->setText(::Preview(SynchronEdit->text())); }

TComDlg::TComDlg(int kind, QWidget* parent) : QDialog(parent) {
  auto combo = [this](const QStringList& items) {
    auto* box = new QComboBox(this);
    box->addItems(items);
    return box;
  };
  QStringList ports{QStringLiteral("KEIN")};
  // The list index equals the COM number, with index 0 as "KEIN".
  for (int i = 1; i < ComPortCount; ++i) // every number the local COM map knows
    ports << QStringLiteral("COM%1").arg(i);
  ComListe = combo(ports);
  // The device stores the selected index, not the baud number.
  BaudCombo = combo({"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000",
                     "128000", "256000"});
  ParityCombo = combo({"None", "Odd", "Even", "Mark", "Space"});
  DataCombo = combo({"4", "5", "6", "7", "8"});
  StopCombo = combo({"1", "1,5", "2"});
  FrameBtn = new QPushButton(Tr("&Übertragung einrahmen...", "&Frame parameters..."), this);
  BytefolgeBtn = new QPushButton(Tr("Bytefolgen definieren...", "Byte sequences..."), this);
  FormatBtn = new QPushButton(Tr("Zahlenwert formatieren...", "Format value..."), this);
  SyncBtn = new QPushButton(Tr("&Synchronzeichen definieren...", "&Define sync. bytes..."), this);
  OptionsBtn = new QPushButton(Tr("&erweitert >>>", "&Pin information >>>"), this);
  // The kind numbers follow TComKind: the three send kinds get framing, the sequence kind
  // sequences, the value kind format, and the value receiver sync bytes; the byte receiver gets
  // none of these buttons.
  FrameBtn->setVisible(kind <= 2);
  BytefolgeBtn->setVisible(kind == 1);
  FormatBtn->setVisible(kind == 2);
  SyncBtn->setVisible(kind == 4);
  PinEdit1 = new TPinEdit(this);
  auto* left = new QFormLayout;
  left->addRow(Tr("Anschluß", "COM-Port"), ComListe);
  left->addRow(QStringLiteral("Baud"), BaudCombo);
  left->addRow(Tr("Parität", "Parity"), ParityCombo);
  left->addRow(Tr("Datenbits", "Data bits"), DataCombo);
  left->addRow(Tr("Stoppbits", "Stop bits"), StopCombo);
  for (QPushButton* b : {FrameBtn, BytefolgeBtn, FormatBtn, SyncBtn, OptionsBtn})
    left->addRow(b);
  left->addRow(OkCancel(*this));
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addWidget(PinEdit1, 0, Qt::AlignTop);
  // The pin editor stays hidden until the options button toggles it.
  PinEdit1->hide();
  connect(OptionsBtn, &QPushButton::clicked, this, [this] {
    PinEdit1->setVisible(!PinEdit1->isVisible());
    adjustSize();
  });
  connect(FrameBtn, &QPushButton::clicked, this, [this] {
    TFrame_Dlg dialog(this);
    // Prefix, Suffix and the other fields are working copies; the device takes them only in
    // setKonfigData.
    dialog.PrefixEdit->setText(Prefix);
    dialog.SuffixEdit->setText(Suffix);
    // Called explicitly because setting an empty text emits no textChanged, which would leave the
    // preview blank.
    dialog.UpdatePreview();
    if (ShowModal(dialog) != QDialog::Accepted) return;
    Prefix = dialog.PrefixEdit->text();
    Suffix = dialog.SuffixEdit->text();
  });
  connect(BytefolgeBtn, &QPushButton::clicked, this, [this] {
    TByte_Dlg dialog(this);
    dialog.SetSequences(Sequences);
    // Cancel leaves the working copy unchanged.
    if (ShowModal(dialog) == QDialog::Accepted) Sequences = dialog.Sequences();
  });
  connect(FormatBtn, &QPushButton::clicked, this, [this] {
    TFormat_Dlg dialog(this);
    dialog.SetFormat(FormatFlags, FloatDigits, IntegerDigits, Decimals);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    FormatFlags = dialog.Flags();
    // All three spin values are taken whatever mode is chosen.
    FloatDigits = dialog.fStellen->value();
    IntegerDigits = dialog.VK->value();
    Decimals = dialog.NK->value();
  });
  connect(SyncBtn, &QPushButton::clicked, this, [this] {
    TSync_Dlg dialog(this);
    dialog.SynchronEdit->setText(SyncString);
    dialog.UpdatePreview();
    if (ShowModal(dialog) == QDialog::Accepted) SyncString = dialog.SynchronEdit->text();
  });
  KeepTitleWhole(*this);
}

void TComDlg::accept() {
  // An edit still open in the pin editor is committed before the dialog closes, so it is not lost.
  PinEdit1->CommitPending();
  QDialog::accept();
}
