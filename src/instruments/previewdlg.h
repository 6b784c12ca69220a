// The instruments' print preview: the printer's page to scale with the
// instrument drawn on it, its size, black and white, centred or dragged, the
// headline and comment text; then the printout (a PDF file where no printer is
// installed).
#pragma once

#include "instruments/printable.h"

#include <QDialog>
#include <QEvent>
#include <QPoint>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QScrollBar;

// The headline and comment of a printout.
class TprTextDlg final : public QDialog {
public:
  explicit TprTextDlg(QWidget* parent = nullptr);
  QLineEdit* HeadlineEdit;
  QPlainTextEdit* Memo1;
  QPushButton* OKBtn;
};

class TPreviewDlg final : public QDialog {
public:
  TPreviewDlg(TPrintable& item, QWidget* parent = nullptr);
  ~TPreviewDlg() override;

  // Shows the preview of `item` modally and prints it on "Drucken"; false when
  // cancelled or the printout failed (the user was told why).
  static bool PrintWithPreview(TPrintable& item, QWidget* parent = nullptr);

  // 10 at scroller position 0, 1 at 100, 0.1 at 200.
  double SizeFactor() const;
  static double SizeFactorAt(int position);
  // The drawing as the page box shows it now; with "Seitenmitte" checked the
  // drag offset follows the centred position.
  TPrintView PreviewView();
  // Prints on the chosen printer as the preview shows it; false with a message
  // when the job can't start, false without one when no PDF file was named.
  bool PrintOut();
  QPrinter& Printer() const { return *printer_; }
  QWidget* PageBox() const;
  QPoint DragOffset() const { return drag_; }

  QScrollBar* ZoomScroller;
  QCheckBox* CB_SW;
  QCheckBox* CB_Mitte;
  QPushButton* TextBtn;
  QPushButton* BitBtn1;
  QPushButton* OK;
  QPushButton* CancelBtn;
  TprTextDlg* TextDlg;

  class TPage;

protected:
  void showEvent(QShowEvent* event) override;

private:
  friend class TPage;
  void TextBtnClick();
  void SetupClick();
  void ShowPrinterName();
  void LayoutPage();
  void PaintPage(QPainter& painter);
  void PageMouse(QEvent::Type type, QPoint at);

  TPrintable& item_;
  std::unique_ptr<QPrinter> printer_;
  QWidget* Paper;
  TPage* pvPaintBox;
  QPoint drag_;
  QPoint dragFrom_;
  bool dragging_ = false;
};
