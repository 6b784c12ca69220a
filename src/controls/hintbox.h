// The hint box: a small borderless panel with one or more lines of text that the
// main window and the front-panel window show over their content.
#pragma once

#include "platform/canvas.h"

#include <QStringList>
#include <QWidget>

class THintBox final : public QWidget {
public:
  // Created hidden; it never takes the mouse.
  explicit THintBox(QWidget* parent = nullptr);

  // Stores the text and sizes the box to it: lines split at each carriage return.
  void SetText(const QString& text);
  const QStringList& Lines() const { return lines_; }
  // Shows the text above the cursor (`cursor` in the parent's coordinates): the left
  // edge at the cursor, kept 10 pixels inside the parent's right edge, the bottom 5
  // pixels above the cursor. The box is laid out again only for a changed text.
  void ShowAt(const QString& text, QPoint cursor);

  TFont Font; // Arial, 12 pixels

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString text_;
  QStringList lines_;
  std::vector<int> lineHeights_;
};
