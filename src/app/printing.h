// Print jobs on Linux: the installed printers, and a PDF file in their place when
// there are none, so printing always gives something.
#pragma once

#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

// The names of the installed printers.
QStringList InstalledPrinters();
// Replaces the printer lookup (tests); an empty function restores the real one.
using TPrinterListFn = std::function<QStringList()>;
TPrinterListFn SetPrinterListHandler(TPrinterListFn handler);

// Readies `printer` for a job. Without an installed printer the job goes to a PDF
// file that the user names; with one, the print dialog is shown when
// `printDialog` is set. False when the user cancels.
bool PreparePrinter(QPrinter& printer, QWidget* parent, bool printDialog);
