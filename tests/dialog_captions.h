// What a properties dialog must show whole at any desktop's font: every
// caption, option, check box, label, field and list entry has the width and
// the height its text needs, inside what holds it and clear of its neighbours;
// no list scrolls sideways and every table heading and cell shows whole.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Sets the application font while it lives and puts the one before back. The
// font reaches the widgets that exist, the hidden ones too, by posted events:
// delivered at once, as a desktop's event loop delivers them before the user
// opens a dialog again.
class FontScope {
public:
  explicit FontScope(const QFont& font) : saved_(QApplication::font()) { Set(font); }
  ~FontScope() { Set(saved_); }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

private:
  static void Set(const QFont& font) {
    QApplication::setFont(font);
    QCoreApplication::sendPostedEvents();
  }
  QFont saved_;
};

// The test font, and the 12 pt of desktops that read larger: DejaVu Sans, wide,
// and KDE's Noto Sans, whose line is taller than most.
inline std::vector<QFont> DesktopFonts() {
  std::vector<QFont> fonts{QApplication::font()};
  for (const char* family : {"DejaVu Sans", "Noto Sans"}) {
    QFont font{QLatin1String(family)};
    font.setPointSize(12);
    fonts.push_back(font);
  }
  return fonts;
}

// The name of a font in a test's message.
inline std::string FontName(const QFont& font) {
  return QStringLiteral("%1 %2").arg(font.family()).arg(font.pointSizeF()).toStdString();
}

namespace dialog_captions {

// The caption a widget shows, empty when it shows none.
inline QString Caption(const QWidget& widget) {
  if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  if (auto* group = qobject_cast<const QGroupBox*>(&widget)) return group->title();
  if (auto* list = qobject_cast<const QComboBox*>(&widget)) return list->currentText();
  return {};
}

// A line of text may lose at most a pixel above and below.
inline int LineNeed(const QWidget& widget) { return QFontMetrics(widget.font()).height() - 2; }

// The height a caption's lines need.
inline int TextNeed(const QWidget& widget, const QString& text) {
  if (auto* label = qobject_cast<const QLabel*>(&widget); label && label->wordWrap())
    return label->heightForWidth(label->width()) - 2;
  const int lines = int(text.count(QLatin1Char('\n'))) + 1;
  return lines * QFontMetrics(widget.font()).lineSpacing() - QFontMetrics(widget.font()).leading() - 2;
}

// Where a list shows its current entry.
inline QRect EntryField(const QComboBox& list) {
  QStyleOptionComboBox option;
  option.initFrom(&list);
  option.editable = list.isEditable();
  option.frame = list.hasFrame();
  return list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list);
}

// Where a field shows its text.
inline QRect TextField(const QLineEdit& field) {
  QStyleOptionFrame option;
  option.initFrom(&field);
  option.lineWidth =
      field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
  const QMargins margins = field.textMargins();
  return field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field).marginsRemoved(margins);
}

// Where a group shows its title.
inline QRect TitleArea(const QGroupBox& group) {
  QStyleOptionGroupBox option;
  option.initFrom(&group);
  option.text = group.title();
  option.lineWidth = 1;
  option.textAlignment = group.alignment();
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  if (group.isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
  if (group.isFlat()) option.features |= QStyleOptionFrame::Flat;
  return group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
}

// What a widget shows of itself inside `window`, empty when it lies outside it
// (the pin editor beside a device dialog's narrow column).
inline bool Shown(const QWidget& widget, const QWidget& window) {
  if (!widget.isVisibleTo(&window)) return false;
  const QRect area(widget.mapTo(&window, QPoint()), widget.size());
  return area.intersects(window.rect());
}

inline bool Shows(const QWidget& widget) {
  if (qobject_cast<const QHeaderView*>(&widget)) return false; // checked with its table
  return !Caption(widget).isEmpty() || qobject_cast<const QLineEdit*>(&widget) ||
         qobject_cast<const QAbstractItemView*>(&widget) || qobject_cast<const QComboBox*>(&widget);
}

inline void ExpectListWhole(const QAbstractItemView& view, const std::string& what) {
  const QAbstractItemModel* model = view.model();
  if (!model) return;
  EXPECT_FALSE(view.horizontalScrollBar()->isVisible()) << what << ": a list scrolls sideways";
  for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
    const QModelIndex index = model->index(row, 0, view.rootIndex());
    const QRect rect = view.visualRect(index);
    if (!rect.intersects(view.viewport()->rect())) continue;
    EXPECT_GE(rect.height(), LineNeed(view))
        << what << ": \"" << index.data().toString().toStdString() << "\" is cut in height";
  }
  auto* table = qobject_cast<const QTableView*>(&view);
  if (!table) return;
  const QHeaderView& header = *table->horizontalHeader();
  for (int column = 0; column < model->columnCount(view.rootIndex()); ++column) {
    if (header.isSectionHidden(column)) continue;
    const std::string heading = model->headerData(column, Qt::Horizontal).toString().toStdString();
    if (!header.isHidden()) {
      EXPECT_GE(header.sectionSize(column), header.sectionSizeHint(column))
          << what << ": the heading \"" << heading << "\" is cut";
    }
    EXPECT_GE(header.sectionSize(column), view.sizeHintForColumn(column))
        << what << ": an entry of the column \"" << heading << "\" is cut";
  }
}

} // namespace dialog_captions

// Every caption, field and list `window` shows has the room its text needs, in
// width and in height, inside what holds it and clear of the widgets beside it.
// `listsGrow`: the window's lists show their longest entry whole, not only the chosen one.
inline void ExpectCaptionsWhole(QWidget& window, const std::string& what, bool listsGrow = true) {
  using namespace dialog_captions;
  QCoreApplication::processEvents(); // lists lay their entries out late
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!Shown(*widget, window) || !Shows(*widget)) continue;
    const QString text = Caption(*widget);
    const std::string name =
        what + ": \"" + (text.isEmpty() ? widget->objectName() : text).toStdString() + "\"";
    auto* list = qobject_cast<QComboBox*>(widget);
    auto* field = qobject_cast<QLineEdit*>(widget);
    if (!text.isEmpty()) {
      const int need = list && listsGrow ? list->sizeHint().width() : widget->minimumSizeHint().width();
      EXPECT_GE(widget->width(), need) << name << " is cut across";
    }
    if (list) {
      EXPECT_GE(EntryField(*list).height(), LineNeed(*list)) << name << " is cut in height";
    } else if (field) {
      EXPECT_GE(TextField(*field).height(), LineNeed(*field)) << name << " is cut in height";
    } else if (!text.isEmpty() && !qobject_cast<QGroupBox*>(widget)) {
      EXPECT_GE(widget->height(), TextNeed(*widget, text)) << name << " is cut in height";
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) ExpectListWhole(*view, name);
    QWidget& parent = *widget->parentWidget();
    EXPECT_TRUE(parent.rect().contains(widget->geometry())) << name << " reaches out of what holds it";
    if (auto* group = qobject_cast<QGroupBox*>(&parent); group && !group->title().isEmpty()) {
      EXPECT_FALSE(widget->geometry().intersects(TitleArea(*group)))
          << name << " covers the title \"" << group->title().toStdString() << "\"";
    }
    for (QObject* sibling : parent.children()) {
      if (sibling == widget) break;
      auto* other = qobject_cast<QWidget*>(sibling);
      if (other && Shown(*other, window) && Shows(*other) &&
          other->geometry().intersects(widget->geometry())) {
        const QString caption = Caption(*other).isEmpty() ? other->objectName() : Caption(*other);
        ADD_FAILURE() << name << " and \"" << caption.toStdString() << "\" overlap";
      }
    }
  }
}
