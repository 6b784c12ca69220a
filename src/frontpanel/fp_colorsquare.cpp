// Colour square of the element dialogs.
#include "frontpanel/fp_colorsquare.h"

#include <QColorDialog>
#include <QPushButton>

QPushButton* ColorSquare(QWidget* owner, TColor& color) {
  auto* square = new QPushButton;
  square->setFixedSize(40, 20);
  auto show = [square, &color] {
    square->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color).name()));
  };
  show();
  QObject::connect(square, &QPushButton::clicked, owner, [owner, &color, show] {
    const QColor c = QColorDialog::getColor(ToQColor(color), owner);
    if (!c.isValid()) return;
    color = FromQColor(c);
    show();
  });
  return square;
}
