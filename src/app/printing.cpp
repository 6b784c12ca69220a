/*
 * Looks printers up through a lookup that a caller can swap out, and readies a QPrinter for a job:
 * with no printer installed it asks for a PDF file and points the printer at it, otherwise it
 * shows the print dialog only when asked.
 */
#include "app/printing.h"

#include "core/sprachen.h"
#include "platform/dialogs.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// A function-local static: it starts empty, so the Qt lookup serves until a handler is set.
TPrinterListFn& PrinterListHandler() {
  static TPrinterListFn handler;
  return handler;
}

} // namespace

QStringList InstalledPrinters() {
  if (PrinterListHandler()) return PrinterListHandler()();
  return QPrinterInfo::availablePrinterNames();
}

TPrinterListFn SetPrinterListHandler(TPrinterListFn handler) {
  return std::exchange(PrinterListHandler(), std::move(handler));
}

bool PreparePrinter(QPrinter& printer, QWidget* parent, bool printDialog) {
  if (InstalledPrinters().isEmpty()) {
    TFileDialogRequest request;
    request.Title = Tr("Drucken als PDF-Datei", "Print to a PDF file");
    request.Filter = QStringLiteral("PDF (*.pdf)");
    request.DefaultExt = QStringLiteral("pdf");
    const QString file = SaveFileDialog(request);
    if (file.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return true;
  }
  // Without the dialog the printer keeps whatever settings it already has.
  if (!printDialog) return true;
  QPrintDialog dialog(&printer, parent);
  return ShowModal(dialog) == mrOk;
}
