// What the oscilloscope and the logic analyser share when they print: a display
// of its screen size with the comment lines beneath it, and the headline (the
// window's caption until the text dialog sets one) and comments.
#pragma once

#include "instruments/printable.h"

#include <QSize>

class TWindowPrintable : public TPrintable {
public:
  double PrintFitScale(QSizeF page, TPrintTarget target) const override;
  QPoint PrintCentreOffset(QSizeF page, double scale) const override;
  QString PrintHeadline() const override { return headlineSet_ ? headline_ : DefaultHeadline(); }
  QStringList PrintComments() const override { return comments_; }
  void SetPrintText(const QString& headline, const QStringList& comments) override;

protected:
  // Scales and moves the painter for `view`, then draws the headline centred above
  // the display and, beneath it, the `leading` lines and the comments, all in the
  // smallest height that fits every comment into the display's width.
  void DrawHeadlineAndComments(QPainter& p, const TPrintView& view, const QStringList& leading) const;
  // The size of the display that is printed, in screen pixels.
  virtual QSize PrintedSize() const = 0;
  virtual QString DefaultHeadline() const = 0;

private:
  QString headline_;
  bool headlineSet_ = false;
  QStringList comments_;
};
