// What the device settings dialogs share: the device's controls in one column,
// Cancel and OK below it, and the pin editor beside it on request. The column
// grows until the window title, the description and the captions of its rows
// and their groups show whole, in width and in height, in either language.
#pragma once

#include "platform/dialogs.h"

#include <QDialog>
#include <QHash>
#include <QRect>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TPinEdit;

// "KEIN" ("None"), then "COM1" .. "COM<last>": the index is the COM number.
void FillComList(QComboBox& list, int last);

// A read-only description whose lines break where its text says; it never
// scrolls, so its owner gives it DescriptionSize.
QPlainTextEdit* MakeDescription(QWidget* parent);
// The size a description needs to show each of its lines whole.
QSize DescriptionSize(const QPlainTextEdit& memo);

// Lays out the widgets of `group`, designed `height` high with its widgets
// placed by hand where `designed` says, below its title by their fonts: each
// widget takes the height its text needs and pushes what lies below it down by
// what it grows. Returns how much taller than designed the group must be.
int StackByFont(QGroupBox& group, int height, const std::function<QRect(QWidget&)>& designed);

class TDeviceDlg : public QDialog {
public:
  // The pin editor keeps its pending edits before the dialog closes.
  void accept() override;
  // Shows the pin editor beside the column or hides it again.
  void OptionsBtnClick();
  // The lines of the description.
  void SetMemo(const QStringList& lines);

  TPinEdit* PinEdit1;

protected:
  // The designed column: its left edge, and its width before any text asks for more.
  static constexpr int Left = 8, ColumnWidth = 185;
  static int NarrowWidth(int columnWidth);

  TDeviceDlg(const char* objectName, QWidget* parent);
  // `widget`, a child of the dialog, becomes the column's row at `top`, `height`
  // pixels high, or as high as its font asks; a group's widgets placed by hand
  // keep their places below its title the same way.
  template <class T> T* InColumn(T* widget, int top, int height) {
    AddRow(widget, top, height);
    return widget;
  }
  // `child`, inside a row of the column, widens from its designed width as far as
  // its content needs; its row keeps the same margin on its right as on its left.
  void GrowsWithContent(QWidget* child);
  // A read-only description as the row at `top`; it grows until its lines show whole.
  QPlainTextEdit* AddMemo(int top, int height);
  // The button that shows the pin editor, a child of `parent` (the dialog or a group of the column).
  QPushButton* AddOptionsBtn(const QString& text, QWidget* parent);
  // Two radio buttons side by side in `box`, a group of the column; the group is as wide as they need.
  static void AddPair(QGroupBox& box, QRadioButton*& first, const QString& firstText, QRadioButton*& second,
                      const QString& secondText);
  // Cancel at the column's left edge and OK, the default button, at its right edge.
  void AddButtons(int top, QPushButton*& cancel, QPushButton*& ok,
                  const QString& okText = QStringLiteral("&OK"));
  // The column is complete: the dialog takes its narrow width and the designed
  // `height`, with what its rows grow and at least the pin editor's height,
  void Finish(int height);
  // or a height of `factor` times the narrow width the column's texts give it now.
  void FinishProportional(double factor);

  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  struct TRow {
    QWidget* widget;
    int top, height;
  };
  void AddRow(QWidget* widget, int top, int height);
  // Where `widget` was placed when the column first met it.
  QRect Designed(QWidget& widget);
  // StackByFont for `group`, a row designed `height` high.
  int StackGroup(QGroupBox& group, int height);
  void Fit();

  std::vector<TRow> rows_;
  std::vector<std::pair<QWidget*, int>> growing_; // with its designed width
  QHash<const QWidget*, QRect> designed_;         // the widgets made with the dialog never go before it
  QPlainTextEdit* memo_ = nullptr;
  QPushButton *cancel_ = nullptr, *ok_ = nullptr;
  int buttonsTop_ = 0, height_ = 0, columnWidth_ = ColumnWidth;
  bool wide_ = false;
};
