// The print preview with a small printable of its own: size factor, centring
// and dragging, black and white, the text dialog, a printout to PDF, and the
// inscription dialog.
#include "controls/ctlsysin.h"
#include "core/sprachen.h"
#include "instruments/kommentardlg.h"
#include "instruments/previewdlg.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "test_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A 200 x 100 drawing: red filled, a blue frame; grey and black in black and white.
class FakePrintable final : public TPrintable {
public:
  static constexpr double W = 200, H = 100;
  // The fit scale is the smaller of page/W and page/H.
  double PrintFitScale(QSizeF page, TPrintTarget) const override {
    return std::min(page.width() / W, page.height() / H);
  }
  QPoint PrintCentreOffset(QSizeF page, double s) const override {
    // The offset is in drawing units. For a 400 x 400 page at s = 2: 400/2/2 - 100 = 0 and 400/2/2
    // - 50 = 50.
    return QPoint(int(std::lround(page.width() / 2 / s - W / 2)),
                  int(std::lround(page.height() / 2 / s - H / 2)));
  }
  void DrawTo(QPainter& p, const TPrintView& v) override {
    // Every view is kept so tests can read Target, Scale, Offset and BlackWhite. Offset times
    // Scale gives the position on the device.
    views.push_back(v);
    const QRectF r(v.Offset.x() * v.Scale, v.Offset.y() * v.Scale, W * v.Scale, H * v.Scale);
    p.fillRect(r, v.BlackWhite ? QColor(128, 128, 128) : QColor(Qt::red));
    p.setPen(v.BlackWhite ? Qt::black : Qt::blue);
    p.drawRect(r);
  }
  QString PrintHeadline() const override { return headline; }
  QStringList PrintComments() const override { return comments; }
  void SetPrintText(const QString& h, const QStringList& c) override {
    headline = h;
    comments = c;
  }

  std::vector<TPrintView> views;
  QString headline = "Kopf";
  QStringList comments{"eins", "zwei"};
};

// The box around the pixels that are not white.
QRect Drawn(const QImage& image) {
  // Stays an empty QRect when every pixel is white.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
  return box;
}

class PrintPreview : public ApplicationTest {
protected:
  void SetUp() override {
    // The printer list is empty, so no real printer is used. The fixed window state and size keep
    // the page box size stable between runs.
    previousPrinters = SetCtlPrinterNamesHandler([] { return QStringList(); });
    dialog = std::make_unique<TPreviewDlg>(item);
    dialog->setWindowState(Qt::WindowNoState);
    dialog->resize(700, 500);
    dialog->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    dialog.reset();
    SetCtlPrinterNamesHandler(previousPrinters);
    SetShowModalHandler(nullptr);
    SetFileDlgHandler(nullptr);
  }
  QImage Page() {
    // Rendering the page box calls DrawTo, so views gains an entry.
    QImage image(dialog->PageBox()->size(), QImage::Format_RGB32);
    dialog->PageBox()->render(&image);
    return image;
  }
  double Fitted() const {
    const QSize box = dialog->PageBox()->size();
    return item.PrintFitScale(box, TPrintTarget::Preview);
  }
  void Mouse(QEvent::Type type, QPoint at) {
    // A release carries no pressed buttons, while press and move carry the left button. The event
    // goes straight to the page box.
    QMouseEvent event(type, at, dialog->PageBox()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->PageBox(), &event);
  }

  TCtlPrinterNamesFn previousPrinters;
  FakePrintable item;
  std::unique_ptr<TPreviewDlg> dialog;
};

TEST_F(PrintPreview, ScrollerSetsTheSizeAgainstTheFittedScale) {
  EXPECT_EQ(dialog->ZoomScroller->value(), 100);
  // Positions 0, 100 and 200 give factors 10, 1 and 0.1. The scale used is the fitted scale times
  // that factor.
  EXPECT_DOUBLE_EQ(TPreviewDlg::SizeFactorAt(0), 10.0);
  EXPECT_DOUBLE_EQ(TPreviewDlg::SizeFactorAt(100), 1.0);
  EXPECT_DOUBLE_EQ(TPreviewDlg::SizeFactorAt(200), 0.1);
  const QSize box = dialog->PageBox()->size();
  ASSERT_GT(box.width(), 100);
  struct Case {
    int position;
    double factor;
  };
  for (const Case& c : {Case{100, 1.0}, Case{200, 0.1}}) {
    dialog->ZoomScroller->setValue(c.position);
    const QImage page = Page();
    ASSERT_FALSE(item.views.empty());
    const TPrintView& v = item.views.back();
    EXPECT_EQ(v.Target, TPrintTarget::Preview);
    EXPECT_NEAR(v.Scale, Fitted() * c.factor, 1e-12) << c.position;
    // Drawn centred, at the size the scale gives.
    const QRect drawn = Drawn(page);
    EXPECT_NEAR(drawn.width(), FakePrintable::W * v.Scale, 2.0) << c.position;
    EXPECT_NEAR(drawn.height(), FakePrintable::H * v.Scale, 2.0) << c.position;
    EXPECT_NEAR(drawn.center().x(), box.width() / 2.0, 2.0) << c.position;
    EXPECT_NEAR(drawn.center().y(), box.height() / 2.0, 2.0) << c.position;
  }
}

TEST_F(PrintPreview, PageKeepsThePapersShape) {
  const QSizeF paper = dialog->Printer().pageLayout().paintRectPixels(dialog->Printer().resolution()).size();
  const QRect page = dialog->PageBox()->geometry();
  // The page box keeps the paper's height-to-width ratio within 0.01. One side fills the area less
  // a 5-pixel margin, and the box is centred in the area.
  EXPECT_NEAR(double(page.height()) / page.width(), paper.height() / paper.width(), 0.01);
  const QWidget* area = dialog->PageBox()->parentWidget();
  EXPECT_TRUE(page.top() == 5 || page.left() == 5) << "one side fills the area less the margin";
  EXPECT_NEAR(page.center().x(), area->width() / 2.0, 1.0);
  EXPECT_NEAR(page.center().y(), area->height() / 2.0, 1.0);
}

TEST_F(PrintPreview, BlackAndWhiteRenderHasNoColour) {
  dialog->CB_SW->click();
  const QImage page = Page();
  EXPECT_TRUE(item.views.back().BlackWhite);
  EXPECT_FALSE(Drawn(page).isEmpty());
  int coloured = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QRgb p = page.pixel(x, y);
      // In black and white every pixel must be grey, with all three channels equal. The second
      // click turns colour back on.
      coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
    }
  EXPECT_EQ(coloured, 0);
  dialog->CB_SW->click();
  Page();
  EXPECT_FALSE(item.views.back().BlackWhite);
}

TEST_F(PrintPreview, DraggingUnchecksCentringAndCentringReturns) {
  Page();
  const TPrintView centred = item.views.back();
  // Pressing already unchecks centring. Moving from (50,50) to (90,70) drags by (40,20), and a
  // move after the release is ignored.
  Mouse(QEvent::MouseButtonPress, {50, 50});
  EXPECT_FALSE(dialog->CB_Mitte->isChecked());
  Mouse(QEvent::MouseMove, {90, 70});
  Mouse(QEvent::MouseButtonRelease, {90, 70});
  Mouse(QEvent::MouseMove, {200, 200}); // no longer dragging
  const TPrintView moved = dialog->PreviewView();
  // DragOffset is in pixels: the centred offset times the scale, plus the drag. PreviewView turns
  // it back into drawing units by dividing by the scale and rounding.
  const QPoint expected(int(std::lround(centred.Offset.x() * centred.Scale)) + 40,
                        int(std::lround(centred.Offset.y() * centred.Scale)) + 20);
  EXPECT_EQ(dialog->DragOffset(), expected);
  EXPECT_EQ(moved.Offset, QPoint(int(std::lround(expected.x() / moved.Scale)),
                                 int(std::lround(expected.y() / moved.Scale))));
  // Checking centring again restores the centred offset in both units.
  dialog->CB_Mitte->click();
  EXPECT_EQ(dialog->PreviewView().Offset, centred.Offset);
  EXPECT_EQ(dialog->DragOffset(), QPoint(int(std::lround(centred.Offset.x() * centred.Scale)),
                                         int(std::lround(centred.Offset.y() * centred.Scale))));
}

TEST_F(PrintPreview, TextDialogSetsHeadlineAndComments) {
  // The text dialog is filled from the printable, with comments joined by newlines and the
  // headline limited to 40 characters.
  EXPECT_EQ(dialog->TextDlg->HeadlineEdit->text(), "Kopf");
  EXPECT_EQ(dialog->TextDlg->Memo1->toPlainText(), "eins\nzwei");
  EXPECT_EQ(dialog->TextDlg->HeadlineEdit->maxLength(), 40);
  SetShowModalHandler([](QDialog& d) {
    auto& text = static_cast<TprTextDlg&>(d);
    text.HeadlineEdit->setText("Messung 3");
    text.Memo1->setPlainText("a\n\nb");
    return int(mrOk);
  });
  dialog->TextBtn->click();
  EXPECT_EQ(item.headline, "Messung 3");
  // OK splits the memo into lines and keeps the empty one. Cancel leaves the headline as it was.
  EXPECT_EQ(item.comments, (QStringList{"a", "", "b"}));
  SetShowModalHandler([](QDialog& d) {
    static_cast<TprTextDlg&>(d).HeadlineEdit->setText("verworfen");
    return int(mrCancel);
  });
  dialog->TextBtn->click();
  EXPECT_EQ(item.headline, "Messung 3");
}

TEST_F(PrintPreview, PrintsToAPdfFileWithoutAPrinter) {
  QTemporaryDir dir;
  const QString path = dir.filePath("druck.pdf");
  int asked = 0;
  // With no printers, PrintOut asks for a PDF name through a save dialog, once.
  SetFileDlgHandler([&](const TFileDialogRequest&, bool save) {
    EXPECT_TRUE(save);
    ++asked;
    return path;
  });
  dialog->ZoomScroller->setValue(200);
  const TPrintView preview = dialog->PreviewView();
  ASSERT_TRUE(dialog->PrintOut());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(ReadFileContents(path).startsWith("%PDF"));
  const TPrintView& printed = item.views.back();
  EXPECT_EQ(printed.Target, TPrintTarget::Printer);
  const QSizeF page = dialog->Printer().pageLayout().paintRectPixels(dialog->Printer().resolution()).size();
  // The printed scale is the printer's fit scale times the 0.1 set by the scroller. The offset
  // equals the preview's because it is in drawing units, which do not change with scale.
  EXPECT_NEAR(printed.Scale, item.PrintFitScale(page, TPrintTarget::Printer) * 0.1, 1e-12);
  EXPECT_EQ(printed.Offset, preview.Offset) << "the page's position, in drawing units";
  // A PDF file not named prints nothing.
  SetFileDlgHandler([](const TFileDialogRequest&, bool) { return QString(); });
  TPreviewDlg other(item);
  const size_t views = item.views.size();
  EXPECT_FALSE(other.PrintOut());
  EXPECT_EQ(item.views.size(), views);
}

TEST_F(PrintPreview, CancelPrintsNothing) {
  int shown = 0;
  // The preview itself is the modal dialog. Cancel returns false, and no draw with the Printer
  // target takes place.
  SetShowModalHandler([&](QDialog& d) {
    ++shown;
    EXPECT_NE(dynamic_cast<TPreviewDlg*>(&d), nullptr);
    return int(mrCancel);
  });
  item.views.clear();
  EXPECT_FALSE(TPreviewDlg::PrintWithPreview(item));
  EXPECT_EQ(shown, 1);
  for (const TPrintView& v : item.views)
    EXPECT_NE(v.Target, TPrintTarget::Printer);
}

class InscriptionDialog : public ApplicationTest {
protected:
  void TearDown() override {
    SetShowModalHandler(nullptr);
    SetMessageDlgHandler(nullptr);
    QLocale::setDefault(saved);
  }
  // Runs the dialog: `act` edits it and presses a button.
  int Run(TKommentarDlg& dialog, std::function<void(TKommentarDlg&)> act) {
    SetShowModalHandler([&](QDialog& d) {
      act(static_cast<TKommentarDlg&>(d));
      return d.result();
    });
    return dialog.Execute();
  }
  QLocale saved;
};

TEST_F(InscriptionDialog, OkTakesThePointAtTheDigitsShown) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TKommentarDlg dialog;
  TFont font;
  font.Height = 20;
  // Under a German locale x shows four significant digits, "1,235". OK reads back the digits
  // shown, so X becomes 1.235 and Y becomes -1235000.
  dialog.SetInscription("Spitze", 1.23456, -1234567.0, font);
  EXPECT_EQ(dialog.xEdit->text(), "1,235");
  EXPECT_EQ(dialog.yEdit->text(), FloatToStrGeneral(-1234567.0, 4, 4));
  EXPECT_EQ(Run(dialog, [](TKommentarDlg& d) { d.OKBtn->click(); }), mrOk);
  EXPECT_DOUBLE_EQ(dialog.X(), 1.235);
  EXPECT_DOUBLE_EQ(dialog.Y(), -1235000.0);
  EXPECT_EQ(dialog.Text(), "Spitze");
  EXPECT_EQ(dialog.Font().Height, 20);
  EXPECT_EQ(Run(dialog,
                [](TKommentarDlg& d) {
                  d.xEdit->setText("2,5");
                  // The default button rebuilds the text from the point, so the text becomes
                  // "x=2,5 ; y=..." with y in the same four-digit form.
                  d.defaultBtn->click();
                  d.OKBtn->click();
                }),
            mrOk);
  EXPECT_EQ(dialog.Text(), "x=2,5 ; y=" + FloatToStrGeneral(-1235000.0, 4, 4));
}

// The point is read as every number field reads: '.' or a first ',' as the
// decimal sign, under any locale; a German desktop took "1.500" for 1500.
TEST_F(InscriptionDialog, PointIsReadWithPointOrCommaUnderAnyLocale) {
  SetMessageDlgHandler([](const TMessageRequest&) { return int(mrOk); });
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // "1.500" and "1,500" both read as 1.5 under either locale. Two different separators, a second
  // comma, words, an empty field, nan, inf and the out-of-range 1e400 are all refused.
  const Case cases[] = {{"1.500", 1.5}, {"1,500", 1.5},  {"1.5", 1.5},  {" -2,5E+0003 ", -2500.0},
                        {"1e2", 100.0}, {"1.000,5", {}}, {"1,5,0", {}}, {"zwei", {}},
                        {"", {}},       {"nan", {}},     {"inf", {}},   {"1e400", {}}};
  for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
    QLocale::setDefault(locale);
    for (const Case& c : cases) {
      SCOPED_TRACE(locale.name().toStdString() + " \"" + c.text + "\"");
      TKommentarDlg dialog;
      dialog.SetInscription("a", 7.0, 2.0, {});
      const int result = Run(dialog, [&](TKommentarDlg& d) {
        d.xEdit->setText(QString::fromLatin1(c.text));
        d.OKBtn->click();
        // A result of 0 means OK refused the number and the dialog is still open. Cancel then
        // closes it so Execute returns mrCancel.
        if (d.result() == 0) d.CancelBtn->click();
      });
      EXPECT_EQ(result, c.value ? mrOk : mrCancel);
      if (c.value) {
        EXPECT_DOUBLE_EQ(dialog.X(), *c.value);
      }
    }
  }
}

TEST_F(InscriptionDialog, TextThatIsNoNumberKeepsTheDialogOpenOnOkOnly) {
  QLocale::setDefault(QLocale::c());
  QStringList messages;
  SetMessageDlgHandler([&](const TMessageRequest& r) {
    messages << r.Text;
    return int(mrOk);
  });
  TKommentarDlg dialog;
  dialog.SetInscription("a", 1.0, 2.0, {});
  EXPECT_EQ(Run(dialog,
                [](TKommentarDlg& d) {
                  // A bad y on OK gives one message naming the text, and the dialog stays open.
                  d.yEdit->setText("zwei");
                  d.OKBtn->click();
                  EXPECT_EQ(d.result(), 0) << "still open";
                  d.CancelBtn->click();
                }),
            mrCancel);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("zwei"));
  // Delete answers mrIgnore without reading the numbers, so no second message appears.
  EXPECT_EQ(Run(dialog, [](TKommentarDlg& d) { d.DeleteBtn->click(); }), mrIgnore);
  EXPECT_EQ(messages.size(), 1) << "neither cancel nor delete reads the numbers";
}

} // namespace
