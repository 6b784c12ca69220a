// Printing the board: the scale of the size control, the page drawn through the
// board's own painting (plain, at the components' places), printing into a PDF
// file where no printer is installed, dragging, tiny windows, and the main
// window's print and parts-list commands.
#include "app/printpreview.h"

#include "app/boardview.h"
#include "app/library.h"
#include "app/mainwindow.h"
#include "app/printing.h"
#include "app/registration.h"
#include "app/slist.h"
#include "core/circuit_fixture.h"
#include "core/globals.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

constexpr int PixelsPerMm = 6;

// The bounding box of the pixels that aren't white.
QRect InkBounds(const QImage& image) {
  // An empty QRect stays empty when united with nothing, so a page with no ink below the threshold
  // gives an empty box, and each inked pixel widens the box by uniting a 1×1 rect.
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qGray(line[x]) < 200) box |= QRect(x, y, 1, 1);
  }
  return box;
}

class PrintTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    RegisterStreamClasses();
    Language = 0;
    // An empty printer list makes the preview behave as if no printer is installed, which the PDF
    // and window-title checks rely on.
    previousPrinters_ = SetPrinterListHandler([] { return QStringList(); });
    // Every file dialog is recorded in `requests` and answered with `chosenFile`, so a test picks
    // the file, or leaves it empty to cancel, before clicking print.
    previousFile_ = SetFileDlgHandler([this](const TFileDialogRequest& r, bool) {
      requests << r;
      return chosenFile;
    });
    // Messages are collected instead of shown and answered with No, so a test can assert that none
    // appeared.
    previousMessage_ = SetMessageDlgHandler([this](const TMessageRequest& r) {
      messages << r.Text;
      return int(mrNo);
    });
  }
  void TearDown() override {
    // Handlers and globals a test may change are put back, so each later test starts from the same
    // state.
    SetPrinterListHandler(previousPrinters_);
    SetFileDlgHandler(previousFile_);
    SetMessageDlgHandler(previousMessage_);
    BoardModified = false;
    Language = 0;
  }
  static TIOBauteil& AddGate(TPlatine& board, int x, int y, int inputs = 2) {
    auto object = CreateRegistered(QStringLiteral("TBTAnd"));
    auto& gate = dynamic_cast<TIOBauteil&>(*object);
    gate.SetInputCount(inputs);
    // MoveBy takes a displacement, so the gate's current position is subtracted to land it at
    // exactly (x, y).
    gate.MoveBy({x - gate.X, y - gate.Y});
    // The returned reference points at the object the board now owns, and stays usable as long as
    // the board keeps it.
    board.AddObject(std::move(object));
    return gate;
  }
  // The page as the printer gets it, at PixelsPerMm.
  static QImage Page(const TPrintDlg& preview, QSizeF mm) {
    // At 6 pixels per millimetre a 300 × 300 mm page becomes a 1800 × 1800 image, and a 200 × 280
    // mm page a 1200 × 1680 one.
    QImage image(QSize(int(mm.width() * PixelsPerMm), int(mm.height() * PixelsPerMm)), QImage::Format_RGB32);
    // The white fill means that only what PaintPage draws can count as ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    preview.PaintPage(painter, mm, image.size());
    return image;
  }

  // The preview of `board`, made on first use.
  TPrintDlg& Preview() {
    // The view borrows `board` and the dialog borrows the view; `board` is declared before both,
    // so it is destroyed after them.
    if (!dialog) {
      view = std::make_unique<TPlatineView>(board);
      dialog = std::make_unique<TPrintDlg>();
      dialog->SetBoard(view.get());
    }
    return *dialog;
  }

  TPlatine board;
  std::unique_ptr<TPlatineView> view;
  std::unique_ptr<TPrintDlg> dialog;
  QTemporaryDir dir;
  QString chosenFile;
  QList<TFileDialogRequest> requests;
  QStringList messages;

private:
  TPrinterListFn previousPrinters_;
  TFileDlgFn previousFile_;
  TMessageDlgFn previousMessage_;
};

TEST_F(PrintTest, ScaleFollowsTheSizeControl) {
  EXPECT_NEAR(TPrintDlg::ScaleOf(30), 45.0, 0.05);
  EXPECT_NEAR(TPrintDlg::ScaleOf(120), 1.41, 0.005);
  EXPECT_NEAR(TPrintDlg::ScaleOf(10), 97.2, 0.05);
  // Before the slider is touched the preview's scale equals ScaleOf(30), so 30 is the starting
  // position.
  EXPECT_DOUBLE_EQ(Preview().Scale(), TPrintDlg::ScaleOf(30));
  Preview().findChild<QSlider*>("S_Wert")->setValue(120);
  EXPECT_DOUBLE_EQ(Preview().Scale(), TPrintDlg::ScaleOf(120));
  EXPECT_EQ(Preview().windowTitle(), "Druckvorschau") << "no printer, no printer name";
}

TEST_F(PrintTest, Position120DrawsAbout32TimesLargerThan30) {
  AddGate(board, 40, 40);
  const QRect small = InkBounds(Page(Preview(), {300, 300}));
  Preview().findChild<QSlider*>("S_Wert")->setValue(120);
  const QRect large = InkBounds(Page(Preview(), {300, 300}));
  // A width above 10 pixels keeps the ratio below from resting on a nearly empty drawing.
  ASSERT_GT(small.width(), 10);
  // 45.0 / 1.41 on each axis, so about a thousand times the area.
  EXPECT_NEAR(double(large.width()) / small.width(), 31.9, 1.5);
  EXPECT_NEAR(double(large.height()) / small.height(), 31.9, 1.5);
}

TEST_F(PrintTest, PageShowsTheCircuitPlainAtItsPlaces) {
  TIOBauteil& left = AddGate(board, 500, 500);
  TIOBauteil& right = AddGate(board, 4000, 3000);
  // The right gate is selected so that the grey-only check below would catch a selection drawn in
  // colour.
  right.Selected = true;
  Preview().findChild<QSlider*>("S_Wert")->setValue(60); // scale 14.8
  const double scale = Preview().Scale();
  const QImage page = Page(Preview(), {200, 280});

  const auto inkNear = [&](const TIOBauteil& gate) {
    const TRect b = gate.GetBounds();
    // Board units become page pixels by dividing by the scale and multiplying by PixelsPerMm; for
    // example, at scale 14.8 a left edge of 500 lands at 500 / 14.8 × 6 ≈ 202 px.
    const auto px = [&](int units) { return int(units / scale * PixelsPerMm); };
    return InkBounds(page.copy(QRect(QPoint(px(b.Left), px(b.Top)), QPoint(px(b.Right), px(b.Bottom)))));
  };
  EXPECT_GT(inkNear(left).width(), 20);
  EXPECT_GT(inkNear(right).width(), 20);
  // Nothing between them, and nothing in colour: the selection isn't printed red.
  EXPECT_TRUE(InkBounds(page.copy(int(2000 / scale * PixelsPerMm), 0, 60, 60)).isEmpty());
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QRgb p = page.pixel(x, y);
      // ASSERT stops at the first coloured pixel and reports it, instead of failing once for every
      // pixel.
      ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
    }
  // The screen's drawing state is back.
  EXPECT_EQ(ScreenDrawing, 1);
  EXPECT_TRUE(GradientBodies);
  EXPECT_FALSE(board.PlainDraw);
  EXPECT_FALSE(left.PlainDraw);
}

TEST_F(PrintTest, WithoutPrinterThePrintoutGoesToAPdfFile) {
  AddGate(board, 500, 500);
  auto* print = Preview().findChild<QPushButton*>("SpeedButton2");
  chosenFile.clear(); // cancelled: nothing written
  print->click();
  // Only the cancelled click has asked for a file at this point, and it asked for the pdf
  // extension.
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].DefaultExt, "pdf");

  chosenFile = dir.filePath("board.pdf");
  print->click();
  QFile pdf(chosenFile);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // A length above 1000 bytes checks for more than a bare PDF header.
  EXPECT_GT(bytes.size(), 1000);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(PrintTest, DraggingMovesTheDrawingWithinLimits) {
  auto* sheet = Preview().findChild<QWidget*>("PB_Seite");
  // Without the layout the sheet keeps the sizes the cases below give it.
  Preview().layout()->removeWidget(sheet); // sized by the test alone
  const auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButtons held) {
    // Each event carries both the local point and the matching global point from mapToGlobal.
    QMouseEvent event(type, p, sheet->mapToGlobal(p), Qt::LeftButton, held, {});
    QApplication::sendEvent(sheet, &event);
  };
  const auto drag = [&](QPoint from, QPoint to) {
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    // The release reports no button held, as a real release does.
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  };
  struct Case {
    QSize sheet;
    QPoint by;
    bool moves;
  };
  // A sheet too small to show a page keeps the offset, and never divides by zero.
  for (const Case& c : {Case{{5, 5}, {-100, 0}, false}, Case{{20, 300}, {0, -100}, false},
                        Case{{600, 800}, {-100, -50}, true}}) {
    sheet->resize(c.sheet);
    sheet->grab(); // paints, as the window would
    const QPoint before = Preview().Offset();
    drag({300, 300}, QPoint(300, 300) + c.by);
    if (c.moves) {
      // Dragging left and up moves the drawing left and up: the offset grows.
      EXPECT_GT(Preview().Offset().x(), before.x());
      EXPECT_GT(Preview().Offset().y(), before.y());
    } else {
      EXPECT_EQ(Preview().Offset(), before);
    }
  }
  for (int i = 0; i < 50; ++i)
    drag({1000, 1000}, {0, 0});
  EXPECT_EQ(Preview().Offset(), QPoint(31000, 31000));
  for (int i = 0; i < 100; ++i)
    drag({0, 0}, {1000, 1000});
  EXPECT_EQ(Preview().Offset(), QPoint(-31000, -31000));
}

TEST_F(PrintTest, PageWithoutPixelsDrawsNothing) {
  AddGate(board, 0, 0);
  QImage image(50, 50, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Each zero-width or zero-height pixel size, and a zero-sized page in millimetres, must leave
  // the shared image untouched.
  for (QSize pixels : {QSize(0, 0), QSize(0, 50), QSize(50, 0)}) {
    Preview().PaintPage(painter, {200, 280}, pixels);
    Preview().PaintPage(painter, {0, 0}, pixels.expandedTo({50, 50}));
  }
  // The painter is ended before the image is read, so everything drawn has reached it.
  painter.end();
  EXPECT_TRUE(InkBounds(image).isEmpty());
}

TEST_F(PrintTest, MainWindowCommands) {
  WriteLibraryGroups(dir.filePath("KES_BIBO"));
  TForm1 form(TStartOptions{dir.filePath("tessovar30"), {}, false});
  ASSERT_TRUE(form.ShowAndStart());
  auto* print = form.findChild<QAction*>("Drucken1");
  auto* list = form.findChild<QAction*>("Stueckliste");
  ASSERT_TRUE(print && list);
  EXPECT_EQ(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
  EXPECT_TRUE(form.findChild<QMenu*>("Datei1")->actions().contains(print));
  EXPECT_TRUE(form.findChild<QMenu*>("Option")->actions().contains(list));
  const QList<QAction*> tools = form.findChild<QToolBar*>("ToolBar1")->actions();
  EXPECT_TRUE(tools.contains(print) && tools.contains(list));
  // The print command starts out disabled.
  EXPECT_FALSE(print->isEnabled()) << "an empty board has nothing to print";

  TPlatine& root = form.CurrentBoard();
  // The gates land at x = 1000, 1000, 1000 and 2000, giving three 2-input ANDs and one 4-input AND
  // for the parts list to count.
  for (int inputs : {2, 2, 2, 4})
    AddGate(root, 500 * inputs, 500, inputs);
  // One selected gate lets the end of the test check that the print preview leaves nothing
  // selected.
  root.Objects.front()->Selected = true;
  list->trigger();
  ASSERT_TRUE(form.PartsListWindow());
  EXPECT_TRUE(form.PartsListWindow()->isVisible());
  const QStringList lines = form.PartsListWindow()->Lines();
  EXPECT_TRUE(lines.contains("3x AND, 2 Eingänge")) << lines.join('|').toStdString();
  EXPECT_TRUE(lines.contains("1x AND, 4 Eingänge"));
  // A check box builds the list again.
  form.PartsListWindow()->findChild<QCheckBox*>("CB_Gruppen")->setChecked(true);
  EXPECT_TRUE(form.PartsListWindow()->Lines().contains("--- Gatter ---"));

  QString shown;
  // The modal handler records the dialog's title and cancels it instead of blocking; the old
  // handler is restored right after the trigger.
  const TShowModalFn previous = SetShowModalHandler([&](QDialog& d) {
    shown = d.windowTitle();
    return int(mrCancel);
  });
  form.activateWindow();
  // QAction::trigger does nothing on a disabled action, so the action is enabled first to make it
  // open the preview.
  print->setEnabled(true);
  print->trigger();
  SetShowModalHandler(previous);
  EXPECT_EQ(shown, "Druckvorschau");
  EXPECT_FALSE(root.HasSelection()) << "the preview prints nothing selected";
  form.close();
}

} // namespace
