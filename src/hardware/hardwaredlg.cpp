// The overview works on a temporary settings file in the private temporary
// folder; each device reads its section back through its own ReadIni.
#include "hardware/hardwaredlg.h"

#include "core/globals.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "hardware/bt_hardware.h"
#include "hardware/clabdlg.h"
#include "hardware/joystick.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Connection keys in the order they are looked for, with the kind each shows.
constexpr const char* ConnectionKeys[][2] = {{"Basisadresse", "PORT"}, {"COM", "COM"},
                                             {"LPT", "LPT"},           {"Device", "ID"},
                                             {"DeviceIndex", "ID"},    {"Joystick#", "JOYST"}};

// Walks `board` depth first and calls `visit` with the section name of each hardware component
// that has a device. The counter is shared by reference and raised once for each macro with an
// inner board, just before that board is walked. `level` keeps the value held on entry, so
// components after a macro on the same board still get their own board's number. Example: the root
// holds R1 (prefix R, number 1), then macro A holding X3, then macro B; R1 is "R1.1", X3 is
// "X3.2", and B's components end in ".3".
void VisitHardware(TPlatine& board, int& counter,
                   const std::function<void(TBTHardware&, const QString&)>& visit) {
  const int level = counter;
  for (const auto& object : board.Objects) {
    if (auto* hw = dynamic_cast<TBTHardware*>(object.get()); hw && hw->Device())
      visit(*hw, hw->DesignatorPrefix + QString::number(hw->ComponentNumber) + QLatin1Char('.') +
                     QString::number(level));
    if (auto* macro = dynamic_cast<TMakro*>(object.get()); macro && macro->InnerBoard) {
      ++counter;
      VisitHardware(*macro->InnerBoard, counter, visit);
    }
  }
}

} // namespace

void SaveHardwareIni(TPlatine& root, const QString& fileName) {
  // The file is written afresh, but the old one stays until the new one is whole.
  TIniFile ini(fileName);
  for (const QString& section : ini.ReadSections())
    ini.EraseSection(section);
  // 1 stands for the root board. LoadHardwareIni starts from the same value, so both walks name
  // each component alike as long as the board is unchanged.
  int counter = 1;
  VisitHardware(root, counter,
                [&](TBTHardware& hw, const QString& section) { hw.Device()->WriteIni(ini, section); });
  ini.UpdateFile();
}

void LoadHardwareIni(TPlatine& root, const QString& fileName) {
  const TIniFile ini(fileName);
  int counter = 1;
  VisitHardware(root, counter, [&](TBTHardware& hw, const QString& section) {
    // A component whose section is missing from the file keeps its current settings.
    if (ini.SectionExists(section)) hw.Device()->ReadIni(ini, section);
  });
}

THardware_Dlg::THardware_Dlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("THardware_Dlg"));
  setWindowTitle(Tr("Hardware - Übersicht", "Hardware - Overview"));
  // Cells are never edited in place (NoEditTriggers below); values change only through
  // GridDblClick.
  Grid = new QTableWidget(0, 4, this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setHorizontalHeaderLabels({Tr("Bezeichnung", "Designation"), QStringLiteral("Name"),
                                   Tr("Verbindung", "Connection"), Tr("Wert", "Value")});
  Grid->horizontalHeader()->setStretchLastSection(true);
  Grid->verticalHeader()->hide();
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ChangeBtn = new QPushButton(Tr("&Ändern...", "&Modify..."), this);
  OK_Btn = new QPushButton(QStringLiteral("&OK"), this);
  CancelBtn = new QPushButton(Tr("&Abbrechen", "&Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ChangeBtn);
  buttons->addStretch();
  buttons->addWidget(OK_Btn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Grid);
  layout->addLayout(buttons);
  resize(480, 300);
  // Called after the designed size, so the dialog widens from 480 only when the columns need more.
  FitColumns();
  connect(ChangeBtn, &QPushButton::clicked, this, [this] { GridDblClick(); });
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { GridDblClick(); });
  connect(OK_Btn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void THardware_Dlg::LoadFromIni(const QString& fileName) {
  const TIniFile ini(fileName);
  const QStringList sections = ini.ReadSections();
  // keys_ grows in step with the rows, so row n's key is keys_[n].
  keys_.clear();
  Grid->setRowCount(0);
  auto addRow = [&](const QStringList& cells) {
    const int row = Grid->rowCount();
    Grid->insertRow(row);
    for (int c = 0; c < 4; ++c)
      Grid->setItem(row, c, new QTableWidgetItem(cells.value(c)));
  };
  // With no sections, one placeholder row with an empty key is shown and Modify is disabled, which
  // GridDblClick checks first.
  if (sections.isEmpty()) {
    addRow({Tr("Projekt verwendet keine Hardware", "No hardware devices in project"), QStringLiteral("-"),
            QStringLiteral("-"), QStringLiteral("-")});
    keys_ << QString();
    ChangeBtn->setEnabled(false);
    FitColumns();
    return;
  }
  ChangeBtn->setEnabled(true);
  for (const QString& section : sections) {
    QString kind, key, value;
    // The first key of ConnectionKeys present in the section wins; for example, a section holding
    // both "COM" and "DeviceIndex" shows COM. With none present, the row shows an empty kind and
    // value, and its empty key keeps it from being edited or saved.
    for (const auto& [k, shown] : ConnectionKeys)
      if (ini.ValueExists(section, QLatin1String(k))) {
        key = QLatin1String(k);
        kind = QLatin1String(shown);
        value = ini.ReadString(section, key, QString());
        break;
      }
    addRow({section, ini.ReadString(section, QStringLiteral("Name"), QStringLiteral("???")), kind, value});
    keys_ << key;
  }
  // Makes row 0 current so Modify works before any click.
  Grid->selectRow(0);
  FitColumns();
}

// Each column at least as designed and as wide as its header and cells, the
// dialog as wide as the columns together.
void THardware_Dlg::FitColumns() {
  const int designed[] = {86, 242, 68, 44};
  int total = 0;
  for (int c = 0; c < 4; ++c) {
    Grid->resizeColumnToContents(c);
    Grid->setColumnWidth(c, std::max(designed[c], Grid->columnWidth(c)));
    total += Grid->columnWidth(c);
  }
  const QMargins margins = layout()->contentsMargins();
  // Room for a vertical scroll bar is always counted, so the columns still fit once the rows
  // overflow and the bar appears.
  const int grid = total + 2 * Grid->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  resize(std::max(width(), grid + margins.left() + margins.right()), height());
}

void THardware_Dlg::SaveToIni(const QString& fileName) {
  TIniFile ini(fileName);
  // Bounded by both counts. Rows with an empty key (the placeholder, or a section with no known
  // key) are skipped.
  for (int row = 0; row < Grid->rowCount() && row < keys_.size(); ++row)
    if (!keys_[row].isEmpty())
      ini.WriteString(Grid->item(row, 0)->text(), keys_[row], Grid->item(row, 3)->text());
  ini.UpdateFile();
}

QStringList THardware_Dlg::SetPromptText(const QString& kind) {
  // Language 1 gives the English lines, and any other value gives the German ones.
  if (kind == QLatin1String("COM"))
    return Language == 1 ? QStringList{"Select the COM port", "which is connected", "with the device."}
                         : QStringList{"Wählen Sie den COM-Port,", "an dem das Gerät", "angeschlossen ist."};
  if (kind == QLatin1String("JOYST"))
    return Language == 1 ? QStringList{"Select the Joystick", "you are using."}
                         : QStringList{"Wählen Sie die", "Jostick-Nummer", "Ihres Josticks."};
  if (kind == QLatin1String("PORT"))
    return Language == 1
               ? QStringList{"Enter the port address", "of the device as", "hexadecimal value."}
               : QStringList{"Geben Sie die Portadresse", "für das Gerät als", "hexadezimalen Wert ein."};
  // Every kind not tested above, ID included, gets the hexadecimal device-ID prompt.
  return Language == 1 ? QStringList{"Enter the device ID", "of the device as", "hexadecimal value."}
                       : QStringList{"Geben Sie die Geräte-ID", "des Gerätes als", "hexadezimalen Wert ein."};
}

void THardware_Dlg::GridDblClick() {
  const int row = Grid->currentRow();
  // Nothing is edited for the placeholder row (Modify disabled), when no row is current, or when
  // the row has no key. keys_.value gives an empty key for a row past the end of the list.
  if (!ChangeBtn->isEnabled() || row < 0 || keys_.value(row).isEmpty()) return;
  const QString kind = Grid->item(row, 2)->text();
  const QString value = Grid->item(row, 3)->text();
  TCLabDlg form(this);
  form.OptionsBtn->hide();
  form.setWindowTitle(Grid->item(row, 1)->text());
  form.FeldTitel->setTitle(kind);
  form.SetMemo(SetPromptText(kind));
  // PORT and ID values are typed as text. The other kinds pick an entry of ComListe, whose index
  // is the stored number.
  const bool typed = kind == QLatin1String("PORT") || kind == QLatin1String("ID");
  if (typed) {
    form.ShowPortEdit(value, QString());
  } else {
    if (kind == QLatin1String("JOYST")) FillJoystickList(*form.ComListe);
    if (kind == QLatin1String("LPT")) {
      form.ComListe->clear();
      // "None" at index 0 puts LPT1..LPT3 at indices 1..3, so the index is the port number.
      form.ComListe->addItem(Tr("kein", "None"));
      for (int i = 1; i <= 3; ++i)
        form.ComListe->addItem(QStringLiteral("LPT%1").arg(i));
    }
    // A value that is not a number gives 0, the first entry, and one past the end is clamped to
    // the last entry: "7" with the four LPT entries selects index 3.
    form.ComListe->setCurrentIndex(std::clamp(value.toInt(), 0, form.ComListe->count() - 1));
  }
  if (ShowModal(form) != QDialog::Accepted) return;
  // Only the grid changes here. The devices receive the edit after the overview's OK, through
  // SaveToIni and LoadHardwareIni.
  Grid->item(row, 3)->setText(typed ? form.PortEdit->text() : QString::number(form.ComListe->currentIndex()));
}

// Runs from a menu and a front-panel button: whatever fails (a full temporary
// folder, a damaged file) is told here and the program goes on.
void ShowHardwareOverview(TPlatine& root, QWidget* parent) {
  QString file;
  try {
    file = QDir(PrivateTempDir()).filePath(QStringLiteral("TEMP.INI"));
    QFile::remove(file);
    SaveHardwareIni(root, file);
    THardware_Dlg dialog(parent);
    dialog.LoadFromIni(file);
    if (ShowModal(dialog) == QDialog::Accepted) {
      // SaveToIni rewrites only the shown keys in the file SaveHardwareIni wrote, so each section
      // keeps its device's other keys for LoadHardwareIni.
      dialog.SaveToIni(file);
      LoadHardwareIni(root, file);
    }
  } catch (const std::exception& e) {
    MessageDlg(QString::fromUtf8(e.what()), Tr("Hardware - Übersicht", "Hardware - Overview"),
               TMsgIcon::Error);
  }
  // Reached after OK, after Cancel and after a caught exception. `file` is empty only when
  // building its path threw.
  if (!file.isEmpty()) QFile::remove(file);
}
