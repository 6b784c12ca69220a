// Element base: record, settings protocol, background and focus mark.
#include "frontpanel/fp_element.h"

#include "frontpanel/design.h"
#include "platform/stream.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <map>

// One colour shared by every element and handed out as a writable reference. Changing it takes
// effect at each element's next repaint.
TColor& FrontPanelColor() {
  static TColor color = clBtnFace;
  return color;
}

int CheckedPageNumber(int32_t page, int64_t offset) {
  // An out-of-range page aborts loading with the offset where the page number starts.
  if (page < 0 || page >= MaxFrontPanelPages)
    throw EStreamError(QStringLiteral("Front-panel page number %1 out of range (0 to %2)")
                           .arg(page)
                           .arg(MaxFrontPanelPages - 1),
                       offset);
  return page;
}

int ClampPosition(int32_t value) {
  // Positions may run one unit further on the negative side than on the positive side. Extents are
  // never negative.
  return std::clamp<int32_t>(value, -MaxPanelCoordinate - 1, MaxPanelCoordinate);
}

int ClampExtent(int32_t value) { return std::clamp<int32_t>(value, 0, MaxPanelCoordinate); }

TFP_Element::TFP_Element(QWidget* parent) : QWidget(parent) {
  setGeometry(10, 10, 185, 41);
  setFocusPolicy(Qt::NoFocus);
  UpdateOpacity();
}

void TFP_Element::SetBisteTransparent(bool on) {
  transparent_ = on;
  UpdateOpacity();
}

void TFP_Element::SetZOrder(int z) {
  // The designer sees both the old and the new order before the element stores the new one.
  if (Designer) Designer->ZOrderChanged(zOrder_, z);
  zOrder_ = z;
}

void TFP_Element::SaveToStream(TWriter& writer) {
  writer.WriteInteger(zOrder_);
  writer.WriteBoolean(GetBisteTransparent());
  writer.WriteInteger(FrontplattenNR);
  writer.WriteString(Hint);
  writer.WriteBoolean(Editierbar);
}

void TFP_Element::LoadFromStream(TReader& reader, int fileVersion) {
  SetZOrder(reader.ReadInteger());
  SetBisteTransparent(reader.ReadBoolean());
  // Older records carry no page, hint or edit flag: the element has none.
  if (fileVersion < 3) {
    SetFrontplattenNR(0);
    Hint.clear();
    Editierbar = false;
    return;
  }
  // The position is taken before reading, so an error reports where the page field begins.
  const int64_t at = reader.Stream().Position();
  SetFrontplattenNR(CheckedPageNumber(reader.ReadInteger(), at));
  Hint = reader.ReadString();
  Editierbar = reader.ReadBoolean();
}

void TFP_Element::StackOnTop() {
  if (Designer) SetZOrder(Designer->TopZOrder(this));
}

void TFP_Element::AddSectionNames(const QString& prefix, QSet<QString>& names) const {
  names.insert(prefix + QLatin1Char('.') + caption_);
}

void TFP_Element::SetUserEdit(bool on) {
  userEdit_ = on;
  // In user edit mode the element lets mouse input pass through and is disabled. OpenProperties
  // lifts the disabling only while its dialog runs.
  setAttribute(Qt::WA_TransparentForMouseEvents, on);
  setEnabled(!on);
}

void TFP_Element::OpenProperties() {
  // Enabled for the dialog's duration, then restored to what the edit mode requires.
  setEnabled(true);
  EditProperties();
  setEnabled(!userEdit_);
}

void TFP_Element::PaintBackground(QPainter& painter) {
  if (!GetBisteTransparent()) painter.fillRect(rect(), ToQColor(FrontPanelColor()));
}

void TFP_Element::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintBackground(painter);
}

void TFP_Element::PaintFocusMark(QPainter& painter) {
  const QPoint points[3] = {{3, 0}, {5, 5}, {0, 3}};
  painter.setPen(QPen(Qt::red, 1));
  painter.setBrush(Qt::red);
  painter.drawPolygon(points, 3);
}

void TFP_Element::mouseDoubleClickEvent(QMouseEvent* event) {
  // Double-clicking opens the properties in user edit mode or when the element is marked editable.
  // The event is consumed either way.
  if (userEdit_ || Editierbar) EditProperties();
  event->accept();
}

void TFP_Element::mousePressEvent(QMouseEvent* event) {
  if (focusPolicy() != Qt::NoFocus && isVisible()) setFocus(Qt::MouseFocusReason);
  QWidget::mousePressEvent(event);
}

namespace {
std::map<QString, TElementFactory>& Factories() {
  // A function-local static exists before its first use, so registrations made during static
  // initialisation of other files find it ready.
  static std::map<QString, TElementFactory> factories;
  return factories;
}
} // namespace

void RegisterElementClass(const QString& className, TElementFactory factory) {
  // Registering a name again replaces its factory.
  Factories()[className] = std::move(factory);
}

std::unique_ptr<TFP_Element> CreateElement(const QString& className) {
  // Class names are looked up as the original's registry did: without regard to case.
  for (const auto& [name, factory] : Factories())
    if (name.compare(className, Qt::CaseInsensitive) == 0) return factory();
  // An unknown class name yields no element. Among names differing only in case, the first in the
  // map's ordering wins.
  return nullptr;
}
