// The progress window of reading and run preparation.
#include "app/dialogs_progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

// CustomizeWindowHint with only WindowTitleHint gives a title bar without close, minimise or
// maximise buttons, so the user can't dismiss the window while the work runs.
TProgressForm::TProgressForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("ProgressWindow"));
  setWindowTitle(QStringLiteral("Tessovar"));
  auto* layout = new QVBoxLayout(this);
  caption_ = new QLabel(this);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  bar_->setTextVisible(false);
  layout->addWidget(caption_);
  layout->addWidget(bar_);
  setFixedSize(320, 80);
}

// An unchanged text returns early and is not repainted again. A hidden window is not repainted.
void TProgressForm::SetText(const QString& text) {
  if (caption_->text() == text) return;
  caption_->setText(text);
  if (isVisible()) caption_->repaint();
}

void TProgressForm::SetPosition(int percent) {
  if (bar_->value() == percent) return;
  bar_->setValue(percent);
  if (isVisible()) bar_->repaint();
}

void TProgressForm::Show() {
  // The window is centred over its owner only when that owner is visible. Otherwise it keeps its
  // last place.
  if (QWidget* owner = parentWidget(); owner && owner->isVisible())
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), owner->geometry()));
  show();
  raise();
  repaint();
}

// Close only hides the window, so the one instance can be shown again later.
void TProgressForm::Close() { hide(); }

QString TProgressForm::Text() const { return caption_->text(); }

int TProgressForm::Position() const { return bar_->value(); }
