// The hint box, the scroll box and the small dialogs, filled and read back with the
// modal run answered by a hook; text labels, macros and macro pins edited through them.
#include "app/dialogs_info.h"
#include "app/dialogs_label.h"
#include "app/dialogs_makro.h"
#include "app/dialogs_scrollbox.h"
#include "controls/hintbox.h"

#include "components/dialogs_festwert.h"
#include "core/sprachen.h"
#include "core/text.h"
#include "platform/dialogs.h"
#include "test_support.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Sets the global Language for the life of the object and puts back the earlier value when it goes
// out of scope, including at the end of each loop pass.
class LanguageScope {
public:
  explicit LanguageScope(uint8_t language) : saved_(Language) { Language = language; }
  ~LanguageScope() { Language = saved_; }

private:
  uint8_t saved_;
};

class Dialogs : public ApplicationTest {
protected:
  // Clears both hooks, so a handler that captured a finished test's locals is never called by a
  // later test.
  void TearDown() override {
    SetShowModalHandler({});
    SetFontDlgHandler({});
  }
  // Answers the next modal runs: `fill` edits the dialog, then OK or Cancel.
  template <class D> void Answer(std::function<void(D&)> fill, bool ok) {
    SetShowModalHandler([fill, ok](QDialog& dialog) {
      auto* d = dynamic_cast<D*>(&dialog);
      EXPECT_NE(d, nullptr);
      if (d && fill) fill(*d);
      return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
  }
};

// Measures the line height by painting on a 1x1 image with the same font. The hint box's height is
// checked against this value.
int TextHeightOf(const TFont& font) {
  QImage image(1, 1, QImage::Format_ARGB32);
  QPainter painter(&image);
  TCanvas canvas(painter);
  canvas.Font = font;
  return canvas.TextHeight(QStringLiteral("Ag"));
}

TEST_F(Dialogs, HintBoxSizesItselfToItsLines) {
  THintBox box;
  const int line = TextHeightOf(box.Font);
  const struct {
    const char* text;
    int lines;
  } cases[] = {{"Hallo", 1}, {"zwei\rZeilen", 2}, {"Ende\r", 2}, {"", 1}, {"a\r\rb", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    box.SetText(QString::fromLatin1(c.text));
    EXPECT_EQ(box.Lines().size(), c.lines);
    EXPECT_EQ(box.height(), 5 + c.lines * line);
  }
  box.SetText(QStringLiteral("kurz\rviel längere Zeile"));
  QImage probe(1, 1, QImage::Format_ARGB32);
  QPainter painter(&probe);
  TCanvas canvas(painter);
  canvas.Font = box.Font;
  // The width follows the widest line, not the first one, plus 7 pixels.
  EXPECT_EQ(box.width(), canvas.TextWidth(QStringLiteral("viel längere Zeile")) + 7);
  // Until ShowAt is called, the box is hidden and passes mouse input through.
  EXPECT_FALSE(box.isEnabled());
  EXPECT_TRUE(box.testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(box.isHidden());
}

TEST_F(Dialogs, HintBoxDrawsFrameShadowAndText) {
  THintBox box;
  box.SetText(QStringLiteral("Takt"));
  QImage image(box.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  box.render(&image);
  const int w = box.width(), h = box.height();
  // Masks off the alpha byte, so only the RGB value is compared.
  auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(at(0, 0), 0x808080u);
  // The left grey frame line ends at h - 2, because the bottom row belongs to the shadow.
  EXPECT_EQ(at(0, h - 2), 0x808080u);
  EXPECT_EQ(at(w - 1, h / 2), 0u); // right shadow
  EXPECT_EQ(at(w / 2, h - 1), 0u); // bottom shadow
  EXPECT_NE(at(w - 1, 1), 0u);     // the shadow starts 2 pixels down
  EXPECT_NE(at(1, h - 1), 0u);     // and 2 pixels right
  // Inside the frame, the box is filled with the hint background colour.
  EXPECT_EQ(at(1, 1), ToQColor(clInfoBk).rgb() & 0xFFFFFF);
  bool text = false; // dark pixels of the letters
  // Scans the area inside the frame and shadow for any pixel with a gray level under 100, which
  // can only come from the drawn letters.
  for (int y = 2; y < h - 2; ++y)
    for (int x = 3; x < w - 2; ++x)
      text = text || qGray(image.pixel(x, y)) < 100;
  EXPECT_TRUE(text);
}

TEST_F(Dialogs, HintBoxShowsAboveTheCursorInsideTheWindow) {
  QWidget window;
  window.resize(300, 200);
  THintBox box(&window);
  box.ShowAt(QStringLiteral("Zähler 1"), {20, 100});
  // The box's left edge sits at the cursor's x, and its bottom sits 5 pixels above the cursor: at
  // y = 100 the top is 95 - height.
  EXPECT_EQ(box.pos(), QPoint(20, 95 - box.height()));
  EXPECT_TRUE(box.isVisibleTo(&window));
  box.ShowAt(QStringLiteral("Zähler 1"), {295, 100});
  // At x = 295 the box would run past the 300-wide window, so it is pulled back to end 10 pixels
  // inside the right edge.
  EXPECT_EQ(box.x(), 300 - 10 - box.width());
}

// A 200x200 box over 1000x1000 content gives both scroll bars a range. OnScroll records the code,
// the orientation and the content's y position at the moment each scroll is reported.
class ScrollBox : public Dialogs {
protected:
  void SetUp() override {
    window.resize(300, 300);
    box.resize(200, 200);
    other->move(0, 250);
    auto* content = new QWidget;
    content->resize(1000, 1000);
    box.setWidget(content);
    window.show();
    // Lets pending events run after the window is shown, so the scroll bar ranges are set before a
    // test moves them.
    QCoreApplication::processEvents();
    box.OnScroll = [this](TScrollBoxEx&, Qt::Orientation orientation, int code) {
      codes.push_back(code);
      orientations.push_back(orientation);
      contentY.push_back(box.widget()->y());
    };
  }
  QWidget window;
  // The box and the line edit are children of `window`, which deletes them. `window` is declared
  // first, so it already exists when they are constructed.
  TScrollBoxEx& box = *new TScrollBoxEx(&window);
  QLineEdit* other = new QLineEdit(&window); // somewhere for the focus to go
  std::vector<int> codes, contentY;
  std::vector<Qt::Orientation> orientations;
};

TEST_F(ScrollBox, ContentFollowsTheDraggedThumbOnlyWithSmoothScrolling) {
  for (bool smooth : {true, false}) {
    SCOPED_TRACE(smooth);
    box.SetSmoothScrolling(smooth);
    QScrollBar* bar = box.verticalScrollBar();
    bar->setValue(0);
    codes.clear();
    bar->setSliderDown(true);
    bar->setSliderPosition(120);
    // While the thumb is held, smooth scrolling moves the content with it to -120. Without smooth
    // scrolling, the content stays at 0 until the thumb is released, and the release then reports
    // scPosition after the scTrack.
    EXPECT_EQ(box.widget()->y(), smooth ? -120 : 0);
    EXPECT_EQ(codes, std::vector<int>{scTrack});
    bar->setSliderDown(false);
    EXPECT_EQ(box.widget()->y(), -120);
    EXPECT_EQ(codes, (smooth ? std::vector<int>{scTrack} : std::vector<int>{scTrack, scPosition}));
  }
  // A newly constructed box has smooth scrolling on.
  EXPECT_TRUE(TScrollBoxEx().SmoothScrolling());
}

TEST_F(ScrollBox, ScrollActionsAreReportedAfterTheContentMoved) {
  const std::pair<QAbstractSlider::SliderAction, int> cases[] = {
      {QAbstractSlider::SliderSingleStepAdd, scLineDown}, {QAbstractSlider::SliderSingleStepSub, scLineUp},
      {QAbstractSlider::SliderPageStepAdd, scPageDown},   {QAbstractSlider::SliderPageStepSub, scPageUp},
      {QAbstractSlider::SliderToMaximum, scBottom},       {QAbstractSlider::SliderToMinimum, scTop},
  };
  QScrollBar* bar = box.verticalScrollBar();
  // Starting at 300 leaves room to scroll both up and down.
  bar->setValue(300);
  for (auto [action, code] : cases) {
    SCOPED_TRACE(code);
    codes.clear();
    contentY.clear();
    bar->triggerAction(action);
    ASSERT_EQ(codes, std::vector<int>{code});
    // The y position recorded inside the handler already equals -value, so the content is moved
    // before OnScroll is called.
    EXPECT_EQ(contentY[0], -bar->value());
  }
  codes.clear();
  box.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(orientations.back(), Qt::Horizontal);
}

TEST_F(ScrollBox, SpecialKeysGoToTheBoxOnlyWhenWanted) {
  std::vector<int> asked, down;
  bool want = false;
  // Asks only about special keys. When the answer is false, the key never reaches OnKeyDown.
  box.OnWantSpecialKey = [&](TScrollBoxEx&, int key, bool& answer) {
    asked.push_back(key);
    answer = want;
  };
  box.OnKeyDown = [&](TScrollBoxEx&, QKeyEvent& event) { down.push_back(event.key()); };
  QTest::keyClick(&box, Qt::Key_Tab);
  EXPECT_EQ(asked, std::vector<int>{Qt::Key_Tab});
  EXPECT_TRUE(down.empty());
  want = true;
  QTest::keyClick(&box, Qt::Key_Tab);
  EXPECT_EQ(down, std::vector<int>{Qt::Key_Tab});
  const int before = box.verticalScrollBar()->value();
  QTest::keyClick(&box, Qt::Key_Down);
  EXPECT_EQ(down.back(), int(Qt::Key_Down));
  EXPECT_EQ(box.verticalScrollBar()->value(), before); // keys never scroll the box
  QTest::keyClick(&box, Qt::Key_A);
  // Tab was asked twice and Down once; the letter A was not asked about, so the count stays at 3.
  EXPECT_EQ(asked.size(), 3u); // plain keys are not special
}

TEST_F(Dialogs, LabelDialogEditsTextAndFontOfATextLabel) {
  TLabel_Dlg dialog;
  // A new label dialog starts with black Arial at size 36.
  EXPECT_EQ(dialog.Font, (TFont{QStringLiteral("Arial"), 36, 0, clBlack, 0}));
  SetEditLabelDialog([&dialog](QString& text, TFont& font) { return dialog.Execute(text, font); });
  TText label;
  label.Text = QStringLiteral("alt");
  // An empty font name checks how the dialog shows a label that has no font set.
  label.Font.Name.clear();
  int repaints = 0;
  label.OnNeuZeichnen = [&](TText&) { ++repaints; };
  const TFont bold{QStringLiteral("Courier"), 20, fsBold, clRed, 0};

  // A cancelled run keeps the old text, even though the edit was changed, and does not trigger a
  // repaint.
  Answer<TLabel_Dlg>([](TLabel_Dlg& d) { d.Bezeichner->setText(QStringLiteral("verworfen")); }, false);
  label.EditProperties();
  EXPECT_EQ(label.Text, QStringLiteral("alt"));
  EXPECT_EQ(repaints, 0);

  Answer<TLabel_Dlg>(
      [&](TLabel_Dlg& d) {
        EXPECT_EQ(d.Bezeichner->text(), QStringLiteral("alt"));
        EXPECT_EQ(d.Font.Name, QStringLiteral("ARIAL")); // an empty name is shown as Arial
        // 60 characters are entered, and the label keeps only the first 50.
        d.Bezeichner->setText(QString(60, QLatin1Char('x')));
        d.Font = bold;
      },
      true);
  label.EditProperties();
  EXPECT_EQ(label.Text, QString(50, QLatin1Char('x')));
  EXPECT_EQ(label.Font, bold);
  EXPECT_EQ(repaints, 1);
  SetEditLabelDialog({});
}

// A label stores Windows-1252 text: other characters are refused when entered,
// and the dialog comes back with the text for correcting.
TEST_F(Dialogs, LabelTextThatALabelCannotStoreIsRefusedWhenEntered) {
  TLabel_Dlg dialog;
  SetEditLabelDialog([&dialog](QString& text, TFont& font) { return dialog.Execute(text, font); });
  QStringList messages;
  // Keeps the previous message handler so it can be put back before the checks.
  const TMessageDlgFn previous = SetMessageDlgHandler([&](const TMessageRequest& r) {
    messages << r.Text;
    return int(mrOk);
  });
  QStringList shown;
  SetShowModalHandler([&](QDialog& d) {
    auto& label = static_cast<TLabel_Dlg&>(d);
    shown << label.Bezeichner->text();
    // The first run enters Polish letters that are outside Windows-1252. The second run, opened
    // with that text, replaces it with "Klänge", which the label can store.
    label.Bezeichner->setText(shown.size() == 1 ? QStringLiteral("dźwięki") : QStringLiteral("Klänge"));
    return int(QDialog::Accepted);
  });
  TText label;
  label.Text = QStringLiteral("alt");
  label.EditProperties();
  SetMessageDlgHandler(previous);
  SetEditLabelDialog({});
  EXPECT_EQ(shown, (QStringList{"alt", "dźwięki"}));
  // Exactly one message is shown, for the refused text.
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(label.Text, QStringLiteral("Klänge"));
}

TEST_F(Dialogs, CancelledFontDialogLeavesTheLabelFont) {
  TLabel_Dlg dialog;
  const TFont start = dialog.Font;
  const TFont chosen{QStringLiteral("Times"), 48, fsItalic, clBlue, 0};
  // Each pass offers the dialog's current font. A cancelled font dialog leaves it at `start`, so
  // the second pass is also offered `start`, and only then takes `chosen`.
  for (bool ok : {false, true}) {
    TFont offered;
    SetFontDlgHandler([&](TFont& font) {
      offered = font;
      font = chosen;
      return ok;
    });
    dialog.FontKnopf->click();
    EXPECT_EQ(offered, start);
    EXPECT_EQ(dialog.Font, ok ? chosen : start);
  }
}

TEST_F(Dialogs, DialogTextsFollowTheLanguage) {
  struct Case {
    uint8_t language;
    const char *label, *cancel, *font, *fixed, *macro, *pin, *group;
  };
  const Case cases[] = {
      {0, "Beschriftung", "&Abbrechen", "&Schriftart...", "Festwert", "Makro", "Makro-Pin", "Bezeichnung"},
      {1, "Label", "&Cancel", "&Font", "Fixed value", "Macro", "Macro pin", "Designation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.language));
    const LanguageScope language(c.language);
    TLabel_Dlg label;
    EXPECT_EQ(label.windowTitle(), QString::fromUtf8(c.label));
    EXPECT_EQ(label.CancelBtn->text(), QString::fromUtf8(c.cancel));
    EXPECT_EQ(label.FontKnopf->text(), QString::fromUtf8(c.font));
    EXPECT_EQ(label.OKBtn->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(label.OKBtn->isDefault());
    TFestwertDlg fixed;
    EXPECT_EQ(fixed.windowTitle(), QString::fromUtf8(c.fixed));
    EXPECT_EQ(fixed.CancelBtn->text(), QString::fromUtf8(c.cancel));
    TMakro_Dlg macro;
    TPin_Dlg pin;
    EXPECT_EQ(macro.windowTitle(), QString::fromUtf8(c.macro));
    EXPECT_EQ(pin.windowTitle(), QString::fromUtf8(c.pin));
    // The macro and pin dialogs share the TNameDlg base, and their group box, cancel text and help
    // button are checked through it.
    for (TNameDlg* d : {static_cast<TNameDlg*>(&macro), static_cast<TNameDlg*>(&pin)}) {
      EXPECT_EQ(d->GroupBox->title(), QString::fromUtf8(c.group));
      EXPECT_EQ(d->CancelBtn->text(), QString::fromUtf8(c.cancel));
      EXPECT_TRUE(d->windowFlags() & Qt::WindowContextHelpButtonHint);
    }
  }
}

TEST_F(Dialogs, FixedValueDialogShowsAndReadsNumbersWithAPoint) {
  TFestwertDlg dialog;
  Extended value = 2.5L;
  Answer<TFestwertDlg>(
      [](TFestwertDlg& d) {
        // 2.5 is shown with a point, and "3,75", typed with a comma, is read back as 3.75.
        EXPECT_EQ(d.Wert->text(), QStringLiteral("2.5"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Triggergrenze"));
        d.Wert->setText(QStringLiteral("3,75"));
      },
      true);
  EXPECT_TRUE(dialog.Execute(value, QStringLiteral("Triggergrenze")));
  EXPECT_EQ(value, 3.75L);

  // A caption of one caller does not stay for the next.
  Answer<TFestwertDlg>(
      [](TFestwertDlg& d) {
        // Without a caption, the title falls back to "Festwert". The rejected run leaves the value
        // at 3.75, although "9" was typed.
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Festwert"));
        d.Wert->setText(QStringLiteral("9"));
      },
      false);
  EXPECT_FALSE(dialog.Execute(value));
  EXPECT_EQ(value, 3.75L);
}

TEST_F(Dialogs, MacroAndPinDialogsCutToTheirLengths) {
  struct Case {
    bool (*edit)(QString&);
    int length;
  };
  // A macro designation is limited to 10 characters and a pin name to 5, both in the edit's
  // maxLength and in the stored result.
  for (const Case& c : {Case{EditMacroDesignation, 10}, Case{EditMacroPinName, 5}}) {
    SCOPED_TRACE(c.length);
    QString name = QStringLiteral("alt");
    Answer<TNameDlg>(
        [&](TNameDlg& d) {
          EXPECT_EQ(d.E_Bez->text(), QStringLiteral("alt"));
          EXPECT_EQ(d.E_Bez->maxLength(), c.length);
          d.E_Bez->setText(QStringLiteral("ABCDEFGHIJKLMNOP"));
        },
        true);
    EXPECT_TRUE(c.edit(name));
    EXPECT_EQ(name, QStringLiteral("ABCDEFGHIJKLMNOP").left(c.length));
    Answer<TNameDlg>([](TNameDlg& d) { d.E_Bez->setText(QStringLiteral("neu")); }, false);
    // Cancel leaves the name as the previous accepted run cut it.
    EXPECT_FALSE(c.edit(name));
    EXPECT_EQ(name, QStringLiteral("ABCDEFGHIJKLMNOP").left(c.length));
    // A letter of two UTF-16 units at the cut goes whole, never half of it.
    const QString letters = QString(c.length - 1, u'Ω');
    Answer<TNameDlg>([&](TNameDlg& d) { d.E_Bez->setText(letters + QStringLiteral("😀")); }, true);
    EXPECT_TRUE(c.edit(name));
    EXPECT_EQ(name, letters);
  }
}

TEST_F(Dialogs, AboutBoxStacksItsPartsUnderThePicture) {
  QTemporaryDir dir;
  QImage picture(320, 120, QImage::Format_RGB32);
  picture.fill(Qt::darkBlue);
  ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("TITEL.BMP")), "BMP"));

  TInfoDlg info;
  // A missing picture file leaves the title image at 0x0.
  info.LoadTitle(dir.filePath(QStringLiteral("fehlt.bmp")));
  EXPECT_EQ(info.Titel->size(), QSize(0, 0));
  info.LoadTitle(dir.filePath(QStringLiteral("TITEL.BMP")));
  EXPECT_EQ(info.Titel->size(), QSize(320, 120));
  EXPECT_EQ(info.P_Image->geometry(), QRect(0, 0, 320, 120));
  EXPECT_EQ(info.windowTitle(), QStringLiteral("Info"));
  const int w = info.width();
  // A widget is centred when 2*x + width is within 1 of the dialog width; the 1 allows for
  // rounding on an odd difference.
  for (QWidget* centred : {static_cast<QWidget*>(info.L_Adresse), static_cast<QWidget*>(info.WebLabel)})
    EXPECT_LE(std::abs(2 * centred->x() + centred->width() - w), 1);
  // geometry().bottom() + 1 is the first row under the address label, so the web label starts 10
  // pixels below it.
  EXPECT_EQ(info.WebLabel->y(), info.L_Adresse->geometry().bottom() + 1 + 10);
  EXPECT_EQ(info.OKBtn->y(), info.WebLabel->y() + 34);
  EXPECT_EQ(info.height(), info.OKBtn->y() + 65);

  // Moving the mouse onto the web label underlines it, and moving off removes the underline.
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QCoreApplication::sendEvent(info.WebLabel, &enter);
  EXPECT_TRUE(info.WebLabel->font().underline());
  QCoreApplication::sendEvent(info.WebLabel, &leave);
  EXPECT_FALSE(info.WebLabel->font().underline());

  // The splash layout shrinks the box to the picture's size and drops the window frame.
  info.SetSplashLayout();
  EXPECT_EQ(info.size(), QSize(320, 120));
  EXPECT_TRUE(info.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(Dialogs, AboutBoxTakesTheTitlePictureFromTheProgramFolder) {
  QTemporaryDir dir;
  QImage picture(200, 80, QImage::Format_RGB32);
  picture.fill(Qt::white);
  // The picture is saved under a mixed-case name, and ShowInfoBox is still expected to find it in
  // ProgramDir.
  ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("Titel.Bmp")), "BMP"));
  const QString saved = ProgramDir;
  // ProgramDir is restored right after the call, so a failing check below does not leave it
  // pointing at the temporary folder.
  ProgramDir = dir.path() + QLatin1Char('/');
  QSize shown;
  Answer<TInfoDlg>([&](TInfoDlg& d) { shown = d.Titel->size(); }, true);
  ShowInfoBox(nullptr);
  ProgramDir = saved;
  EXPECT_EQ(shown, QSize(200, 80));
}

} // namespace
