// The printout rules the oscilloscope and the logic analyser share.
#include "instruments/window_printable.h"

#include "platform/pascal.h"

double TWindowPrintable::PrintFitScale(QSizeF page, TPrintTarget target) const {
  if (target == TPrintTarget::Bitmap) return 1.0;
  const double w = PrintedSize().width(), h = PrintedSize().height();
  const double c = double(comments_.size());
  if (target == TPrintTarget::Printer)
    return page.width() / w >= page.height() / h ? page.height() / (10 * c + h) : page.width() / w;
  return page.height() / h <= page.width() / w ? page.height() / (10 * c + h + 12) : page.width() / w;
}

QPoint TWindowPrintable::PrintCentreOffset(QSizeF page, double scale) const {
  return {int(Round(page.width() / 2 / scale - PrintedSize().width() / 2.0)),
          int(Round(page.height() / 2 / scale - PrintedSize().height() / 2.0))};
}

void TWindowPrintable::SetPrintText(const QString& headline, const QStringList& comments) {
  headline_ = headline;
  headlineSet_ = true;
  comments_ = comments;
}
