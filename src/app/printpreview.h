// The print preview: the printer's sheet drawn to scale with the board on it, a
// size control, dragging of the drawing on the sheet, printer setup and printing.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QSizeF>
#include <memory>

class QLabel;
class QPainter;
class QPrinter;
class QPushButton;
class QSlider;
class TCanvas;
class TPlatineView;

class TPrintDlg final : public QDialog {
public:
  explicit TPrintDlg(QWidget* parent = nullptr);
  ~TPrintDlg() override;

  // The board to print, with the view that draws it; set before the dialog shows.
  void SetBoard(const TPlatineView* view);

  // Board units per paper millimetre, from the size control: position 30 gives
  // 45.0, 120 gives 1.41.
  double Scale() const { return scale_; }
  static double ScaleOf(int position);
  // The board point at the sheet's top-left corner.
  QPoint Offset() const { return offset_; }
  QPrinter& Printer() const { return *printer_; }
  // The printable area of the printer's paper.
  QSizeF PaperMm() const;

  void SetupBtnClick();
  // Prints on the current printer, or into a PDF file where none is installed.
  void BitBtn1Click();
  // Prints the board on `printer` as the sheet shows it; false with a message when
  // the job can't start.
  bool PrintTo(QPrinter& printer);
  // Draws the board on a page whose printable area of `pageMm` millimetres spans
  // `pagePixels` from `topLeft` on the painter's device: one board unit measures
  // 1 / Scale() millimetres and Offset() lies at `topLeft`.
  void PaintPage(QPainter& painter, QSizeF pageMm, QSize pagePixels, QPoint topLeft = {}) const;
  // The board draws itself as for the printer: plain, without the screen's extras.
  void DrawCircuit(TCanvas& canvas) const;

  // The sheet control: paints the preview and drags the drawing.
  class TSheet;

private:
  friend class TSheet;
  void S_WertChange(int position);
  void PaintPreview(QPainter& painter);
  void DragTo(QPoint p);
  void ShowPrinterName();

  std::unique_ptr<QPrinter> printer_;
  const TPlatineView* view_ = nullptr;
  double scale_ = 1.0;
  QPoint offset_;
  bool dragging_ = false;
  QPoint last_;
  QPointF mmFactor_; // board units per preview pixel, from the last paint

  TSheet* PB_Seite = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  QPushButton* SpeedButton2 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QSlider* S_Wert = nullptr;
};
