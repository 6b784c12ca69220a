// Colour square of the element dialogs.
#include "frontpanel/fp_colorsquare.h"

#include "platform/dialogs.h"

#include <QColorDialog>
#include <QPushButton>

// Makes a 40×20 button filled with `color` through a style sheet. A click opens a QColorDialog on
// that colour; when accepted, it stores the choice in `color` and repaints the button. Both
// lambdas hold `color` by reference, and the click connection is tied to `owner`'s lifetime.
QPushButton* ColorSquare(QWidget* owner, TColor& color) {
  auto* square = new QPushButton;
  square->setFixedSize(40, 20);
  auto show = [square, &color] {
    square->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color).name()));
  };
  show();
  QObject::connect(square, &QPushButton::clicked, owner, [owner, &color, show] {
    QColorDialog dialog(ToQColor(color), owner);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    color = FromQColor(dialog.selectedColor());
    show();
  });
  return square;
}
