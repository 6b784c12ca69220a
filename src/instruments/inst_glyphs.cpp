// Tool-button glyphs of the oscilloscope and the logic analyser.
#include "instruments/inst_glyphs.h"

#include "core/sprachen.h"
#include "platform/color.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

// Each glyph is drawn on a transparent 16 x 16 image with a one-pixel black pen and no
// antialiasing, so edges fall on whole pixels.
QIcon InstrumentGlyph(TInstrumentGlyph glyph) {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, 1));
  switch (glyph) {
  case TInstrumentGlyph::Print:
    p.setBrush(Qt::white);
    // With a one-pixel pen a rectangle covers one pixel more than its size each way, so this sheet
    // spans 4..12 across and 1..6 down. The lower sheet is drawn after the gray body, so it lies
    // over it.
    p.drawRect(4, 1, 8, 5);
    p.setBrush(Qt::gray);
    p.drawRect(1, 6, 14, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 8, 5);
    break;
  case TInstrumentGlyph::ToolsOpen:
  case TInstrumentGlyph::ToolsClosed: {
    const bool open = glyph == TInstrumentGlyph::ToolsOpen;
    p.setBrush(Qt::black);
    // The open arrow points right and the closed one left, both with their middle on row 8.
    const QPolygon arrow = open ? QPolygon({QPoint(5, 3), QPoint(11, 8), QPoint(5, 13)})
                                : QPolygon({QPoint(11, 3), QPoint(5, 8), QPoint(11, 13)});
    p.drawPolygon(arrow);
    break;
  }
  case TInstrumentGlyph::Start:
    p.setBrush(Qt::darkGreen);
    p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(13, 8), QPoint(4, 14)}));
    break;
  case TInstrumentGlyph::RisingEdge:
    // A step from low (row 13) to high (row 2) at column 8, with a two-line arrowhead at its
    // middle pointing up; the falling edge mirrors it.
    p.drawPolyline(QPolygon({QPoint(1, 13), QPoint(8, 13), QPoint(8, 2), QPoint(15, 2)}));
    p.drawLine(5, 8, 8, 5);
    p.drawLine(11, 8, 8, 5);
    break;
  case TInstrumentGlyph::FallingEdge:
    p.drawPolyline(QPolygon({QPoint(1, 2), QPoint(8, 2), QPoint(8, 13), QPoint(15, 13)}));
    p.drawLine(5, 7, 8, 10);
    p.drawLine(11, 7, 8, 10);
    break;
  }
  // Painting must end before the image is handed on.
  p.end();
  return GlyphIcon(image, clBtnFace); // the buttons lie flat on the window's face
}

QPushButton* MakeToolButton(QWidget* parent, const char* objectName, TInstrumentGlyph glyph,
                            const QString& hint) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QLatin1String(objectName));
  button->setIcon(InstrumentGlyph(glyph));
  button->setFixedSize(22, 22);
  button->setFlat(true);
  button->setToolTip(hint);
  return button;
}

TToolPanel MakeToolPanel(QWidget* owner) {
  auto* panel = new QWidget(owner);
  panel->setObjectName(QStringLiteral("ToolPanel"));
  auto* tools = new QVBoxLayout(panel);
  tools->setContentsMargins(2, 2, 2, 2);
  tools->setSpacing(3);
  // The members are set in the struct's order: panel, layout, then the three buttons. The buttons
  // are children of the panel, which belongs to the owner, so Qt's parent chain keeps them.
  const TToolPanel made{
      panel, tools, MakeToolButton(panel, "ToolBtn", TInstrumentGlyph::ToolsOpen, Tr("Werkzeuge", "Tools")),
      MakeToolButton(panel, "PrintBtn", TInstrumentGlyph::Print, Tr("Drucken", "Print")),
      MakeToolButton(panel, "SB_Start", TInstrumentGlyph::Start, Tr("Auslösen", "Trigger now"))};
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(made.ToolBtn);
  buttons->addWidget(made.PrintBtn);
  buttons->addWidget(made.SB_Start);
  // The stretch keeps the three buttons packed to the left of the row.
  buttons->addStretch();
  tools->addLayout(buttons);
  return made;
}

TRecordingLamp::TRecordingLamp(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("P_Color"));
  setFixedSize(14, 14);
}

void TRecordingLamp::SetOn(bool on) {
  // An unchanged state returns at once, so a call on every sweep asks for a repaint only when the
  // lamp actually switches.
  if (on == on_) return;
  on_ = on;
  update();
}

void TRecordingLamp::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), on_ ? QColor(Qt::red) : QColor(192, 192, 192));
}
