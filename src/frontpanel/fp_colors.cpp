// Custom colours of the element dialogs.
#include "frontpanel/fp_colors.h"

#include "core/sprachen.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// Finds where the custom colours live and runs the colour dialog with them. CustomColorsFile uses
// "Colors.dat" beside the program or else one in the configuration folder. PickElementColor first
// sets every custom slot to white, then fills slots from the file's hex lines, shows the dialog
// and on OK writes all slots back. An EStreamError from the read or the write is caught and
// ignored.
QString CustomColorsFile() {
  const QString beside = ProgramDir + QStringLiteral("Colors.dat");
  // An existing file beside the program stays in use even when its folder can't be written;
  // otherwise the configuration folder is created as needed.
  if (QFileInfo(ProgramDir).isWritable() || QFileInfo::exists(beside)) return beside;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  QDir().mkpath(folder);
  return QDir(folder).filePath(QStringLiteral("Colors.dat"));
}

bool PickElementColor(TColor& color, QWidget* parent) {
  const QString file = CustomColorsFile();
  // One colour value per line, as many as the dialog keeps.
  for (int slot = 0; slot < QColorDialog::customCount(); ++slot)
    QColorDialog::setCustomColor(slot, Qt::white);
  QByteArray stored;
  try {
    if (QFileInfo::exists(file)) stored = ReadFileContents(file); // never a FIFO that would hold the dialog
  } catch (const EStreamError&) {
  }
  // Line n feeds slot n; a line that isn't hex leaves its slot white, and bits above the low 24
  // are dropped, e.g. "FF00FF80" gives 0x00FF80.
  const QList<QByteArray> storedLines = stored.split('\n');
  for (int slot = 0; slot < QColorDialog::customCount() && slot < storedLines.size(); ++slot) {
    bool ok = false;
    const uint value = storedLines[slot].trimmed().toUInt(&ok, 16);
    if (ok) QColorDialog::setCustomColor(slot, ToQColor(TColor(value & 0xFFFFFF)));
  }
  QColorDialog dialog(parent);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.setCurrentColor(ToQColor(color));
  // On Cancel nothing is written, so custom colours changed in the dialog are lost.
  if (ShowModal(dialog) != mrOk) return false;
  color = FromQColor(dialog.currentColor());
  QString lines;
  // Each slot becomes six zero-padded lowercase hex digits, e.g. 0x0080FF is written as "0080ff".
  for (int slot = 0; slot < QColorDialog::customCount(); ++slot)
    lines += QStringLiteral("%1\n").arg(uint32_t(FromQColor(QColorDialog::customColor(slot))), 6, 16,
                                        QLatin1Char('0'));
  try {
    SaveFileContents(file, lines.toLatin1());
  } catch (const EStreamError&) {
    // Custom colours are a convenience: a failed write loses only them.
  }
  return true;
}
