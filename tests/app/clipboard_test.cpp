// The main window's copy on the system clipboard: the selection as PNG and as SVG
// of one size and scale, and the circuit stream that pastes it back.
#include "app/mainwindow.h"

#include "app/boardview.h"
#include "components/bt_gates.h"
#include "core/circuit_fixture.h"
#include "core/globals.h"
#include "core/platine.h"
#include "core/sprachen.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// The inverters that the copy's circuit stream pastes onto an empty board.
int InvertersPasted(const QMimeData& data) {
  TMemoryStream stream(data.data("application/x-tessovar-circuit"));
  TPlatine copy;
  copy.PasteFromStream(stream, FormatVersion);
  int gates = 0;
  for (const auto& o : copy.Objects)
    gates += dynamic_cast<TBTInverter*>(o.get()) != nullptr;
  return gates;
}

TEST(ClipboardTest, CopyPutsPngSvgAndTheCircuitStream) {
  EnsureApplication();
  const GlobalsScope globals;
  Language = 0;
  QTemporaryDir dir;
  TForm1 form(TStartOptions{dir.filePath("tessovar30"), {}, false});
  ASSERT_TRUE(form.ShowAndStart());
  TPlatine& board = form.RootBoard();
  auto& first = Place<TBTInverter>(board, 600, 600);
  auto& second = Place<TBTInverter>(board, 2400, 1500);
  Place<TBTInverter>(board, 6000, 6000); // not selected: outside the picture
  board.DeselectAll();
  first.SetSelected(true);
  second.SetSelected(true);
  TRect bounds;
  ASSERT_TRUE(board.SelectionBounds(true, bounds));
  QGuiApplication::clipboard()->clear();

  form.CurrentView().OnAktTools(); // as the editor reports a new selection
  form.findChild<QAction*>("Kopieren1")->trigger();

  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  const QImage png = qvariant_cast<QImage>(data->imageData());
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), PaintSelection(board).size());

  ASSERT_TRUE(data->hasFormat("image/svg+xml"));
  const QByteArray svg = data->data("image/svg+xml");
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.viewBox(), QRect(QPoint(), png.size()));
  // One board unit measures 0.2 mm on paper.
  QXmlStreamReader xml(svg);
  ASSERT_TRUE(xml.readNextStartElement());
  const QString width = xml.attributes().value("width").toString();
  ASSERT_TRUE(width.endsWith("mm")) << width.toStdString();
  EXPECT_NEAR(width.chopped(2).toDouble(), bounds.Width() * 0.2, 1.0);

  // Both pictures show the same drawing: rendered at the PNG's size, the SVG
  // covers the same pixels (up to anti-aliased edges).
  QImage rendered(png.size(), QImage::Format_ARGB32_Premultiplied);
  rendered.fill(Qt::transparent);
  {
    QPainter painter(&rendered);
    renderer.render(&painter);
  }
  int drawn = 0, differing = 0;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) {
      const bool inPng = png.pixelColor(x, y).alpha() > 0;
      drawn += inPng;
      differing += inPng != (rendered.pixelColor(x, y).alpha() > 0);
    }
  ASSERT_GT(drawn, 0);
  EXPECT_LT(differing, drawn / 10);

  // The stream pastes the two gates back.
  ASSERT_TRUE(data->hasFormat("application/x-tessovar-circuit"));
  EXPECT_EQ(InvertersPasted(*data), 2);
  EXPECT_TRUE(first.Selected && second.Selected);
}

TEST(ClipboardTest, ALargeSelectionGoesAsAPictureOfBoundedSize) {
  EnsureApplication();
  const GlobalsScope globals;
  QTemporaryDir dir;
  TForm1 form(TStartOptions{dir.filePath("tessovar30"), {}, false});
  ASSERT_TRUE(form.ShowAndStart());
  TPlatine& board = form.RootBoard();
  // Inverters over the whole board, more than a vector drawing takes.
  constexpr int Gates = 30 * 30;
  for (int k = 0; k < Gates; ++k)
    Place<TBTInverter>(board, 200 + k % 30 * 640, 200 + k / 30 * 640);
  board.SelectAll(true);
  TRect bounds;
  ASSERT_TRUE(board.SelectionBounds(true, bounds));
  QGuiApplication::clipboard()->clear();

  form.CurrentView().OnAktTools();
  form.findChild<QAction*>("Kopieren1")->trigger();

  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  const QImage png = qvariant_cast<QImage>(data->imageData());
  ASSERT_FALSE(png.isNull());
  EXPECT_LE(int64_t(png.width()) * png.height(), 4'000'000);
  EXPECT_GT(int64_t(png.width()) * png.height(), 3'000'000);
  EXPECT_NEAR(png.widthMM(), bounds.Width() * 0.2, bounds.Width() * 0.002);
  EXPECT_FALSE(data->hasFormat("image/svg+xml"));
  EXPECT_EQ(InvertersPasted(*data), Gates);
}

} // namespace
