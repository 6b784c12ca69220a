// The progress window: a caption text and a bar from 0 to 100 that the board
// fills while it reads a circuit or prepares a run. The main window owns the one
// instance and hands it to the core.
#pragma once

#include "core/frontlink.h"

#include <QWidget>

class QLabel;
class QProgressBar;

class TProgressForm final : public QWidget, public TProgressWindow {
public:
  explicit TProgressForm(QWidget* parent = nullptr);

  void SetText(const QString& text) override;
  void SetPosition(int percent) override;
  // Shown over its parent and painted at once: the work that follows may not
  // let the window system in.
  void Show() override;
  void Close() override;

  QString Text() const;
  int Position() const;

private:
  QLabel* caption_;
  QProgressBar* bar_;
};
