// The printout rules the oscilloscope and the logic analyser share.
#include "instruments/window_printable.h"

#include "platform/pascal.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

double TWindowPrintable::PrintFitScale(QSizeF page, TPrintTarget target) const {
  // A bitmap keeps screen scale 1. When height is the tighter fit, each comment line needs 10 more
  // drawing units below the display, and the preview adds 12 more. Example: a 1000x800 printer
  // page, a 500x400 display and 2 comments give 1000/500 >= 800/400, so the scale is 800/(20+400)
  // ≈ 1.905.
  if (target == TPrintTarget::Bitmap) return 1.0;
  const double w = PrintedSize().width(), h = PrintedSize().height();
  const double c = double(comments_.size());
  if (target == TPrintTarget::Printer)
    return page.width() / w >= page.height() / h ? page.height() / (10 * c + h) : page.width() / w;
  return page.height() / h <= page.width() / w ? page.height() / (10 * c + h + 12) : page.width() / w;
}

QPoint TWindowPrintable::PrintCentreOffset(QSizeF page, double scale) const {
  // Half the page in drawing units less half the display: a page 1000 wide at scale 2 with a
  // display 500 wide gives 250 − 250 = 0.
  return {int(Round(page.width() / 2 / scale - PrintedSize().width() / 2.0)),
          int(Round(page.height() / 2 / scale - PrintedSize().height() / 2.0))};
}

void TWindowPrintable::SetPrintText(const QString& headline, const QStringList& comments) {
  headline_ = headline;
  // From here on the headline is the given text, even an empty one, instead of DefaultHeadline.
  headlineSet_ = true;
  comments_ = comments;
}

void TWindowPrintable::DrawHeadlineAndComments(QPainter& p, const TPrintView& view,
                                               const QStringList& leading) const {
  const int w = PrintedSize().width(), h = PrintedSize().height();
  // Scaling comes before translating, so the offset is in drawing units, as TPrintView defines it.
  p.scale(view.Scale, view.Scale);
  p.translate(view.Offset);
  // Headline: bold, 12 high, smaller when wider than the display.
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPixelSize(12);
  const QString headline = PrintHeadline();
  if (const int tw = QFontMetrics(font).horizontalAdvance(headline); tw > w)
    font.setPixelSize(std::max(1, 12 * w / tw));
  p.setFont(font);
  p.setPen(Qt::black);
  const int headHeight = font.pixelSize();
  // The box starts 1.5 headline heights above the display's top edge, so the headline sits above
  // the drawing.
  p.drawText(QRect(0, -int(Round(1.5 * headHeight)), w, headHeight * 2), Qt::AlignHCenter | Qt::AlignTop,
             headline);
  font.setBold(false);
  int textHeight = 10;
  font.setPixelSize(textHeight);
  // One height is used for every line, the smallest that fits each comment; the leading lines are
  // not measured.
  for (const QString& line : comments_)
    if (const int tw = QFontMetrics(font).horizontalAdvance(line); tw > w)
      textHeight = std::max(1, std::min(textHeight, 10 * w / tw));
  font.setPixelSize(textHeight);
  p.setFont(font);
  const int ascent = QFontMetrics(font).ascent();
  const QStringList lines = leading + comments_;
  for (int i = 0; i < lines.size(); ++i)
    p.drawText(0, h + textHeight * (i + 1) + ascent, lines[i]);
}
