// The arrows of a tool bar's "more tools" button in the ink of the desktop of
// the moment.
#include "controls/moretools.h"

#include "platform/color.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

namespace {

class TMoreToolsInk final : public QObject {
public:
  TMoreToolsInk(QToolBar& bar, QToolButton& more) : QObject(&more), more_(more), arrows_(more.icon()) {
    more.installEventFilter(this);
    // The bar gives the button the style's arrows of its new direction.
    connect(&bar, &QToolBar::orientationChanged, this, [this] {
      arrows_ = more_.icon();
      Apply();
    });
    Apply();
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) Apply();
    return false;
  }

private:
  void Apply() {
    const QColor ink = InkOn(clBlack, clBtnFace);
    if (ink == QColor(Qt::black)) {
      more_.setIcon(arrows_);
      return;
    }
    QImage inked = arrows_.pixmap(more_.iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < inked.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(inked.scanLine(y));
      for (int x = 0; x < inked.width(); ++x)
        line[x] = (ink.rgb() & RGB_MASK) | (line[x] & ~RGB_MASK);
    }
    more_.setIcon(QIcon(QPixmap::fromImage(inked)));
  }

  QToolButton& more_;
  QIcon arrows_;
};

} // namespace

void KeepMoreToolsReadable(QToolBar& bar) {
  if (auto* more = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
    new TMoreToolsInk(bar, *more);
}
