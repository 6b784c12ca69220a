// The shared property dialogs: texts in both languages, modal results of the
// buttons and keys, and fields copied back only on OK.
#include "component_fixture.h"

#include "components/dialogs_shared.h"
#include "controls/ctlspinedit.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

// Each test replaces the modal run with a handler that gets the built dialog, so no dialog ever
// waits for a user. TearDown drops that handler and frees the shared dialogs, so the next test
// starts with neither.
class SharedDialogs : public ::testing::Test {
protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  void TearDown() override {
    SetShowModalHandler(nullptr);
    FreeSharedDialogs();
  }

  // Runs `edit` with a modal run that only records the dialog's texts and answers `result`.
  template <class Edit> std::map<QString, QString> Texts(Edit edit, int result = mrCancel) {
    std::map<QString, QString> texts;
    // Each text is keyed by the widget's object name, and the window title by "form". The dialog
    // is never shown: its texts are read as built, and `result` becomes the modal result.
    SetShowModalHandler([&](QDialog& d) {
      texts[QStringLiteral("form")] = d.windowTitle();
      for (auto* g : d.findChildren<QGroupBox*>())
        texts[g->objectName()] = g->title();
      for (auto* b : d.findChildren<QPushButton*>())
        texts[b->objectName()] = b->text();
      for (auto* l : d.findChildren<QLabel*>())
        texts[l->objectName()] = l->text();
      return result;
    });
    edit();
    return texts;
  }
};

TEST_F(SharedDialogs, TextsFollowTheLanguageOfCreation) {
  // The dialogs are answered with Cancel, so these values are only passed in and never checked.
  int count = 2, width = 0;
  QString from, to;
  using Texts_t = std::map<QString, QString>;
  struct Case {
    uint8_t language;
    Texts_t inputCount, channels, decoder;
  };
  // Language 0 pairs with the German texts and 1 with the English ones; each map lists every group
  // box, button and label the dialog has.
  const Case cases[] = {
      {0,
       {{"form", "Eigenschaften"}, {"GroupBox1", "Eingänge"}, {"Button1", "&OK"}, {"Button2", "&Abbrechen"}},
       {{"form", "Eigenschaften"}, {"GroupBox1", "Kanäle"}, {"Button1", "&OK"}, {"Button2", "&Abbrechen"}},
       {{"form", "Adressdekoder"},
        {"GroupBox1", "Eingänge"},
        {"GroupBox2", "Adressbereich (HEX)"},
        {"vonLabel", "von"},
        {"BisLabel", "bis"},
        {"Button1", "&OK"},
        {"Button2", "&Abbrechen"}}},
      {1,
       {{"form", "Properties"}, {"GroupBox1", "Inputs"}, {"Button1", "&OK"}, {"Button2", "&Cancel"}},
       {{"form", "Properties"}, {"GroupBox1", "Channels"}, {"Button1", "&OK"}, {"Button2", "&Cancel"}},
       {{"form", "Address decoder"},
        {"GroupBox1", "Inputs"},
        {"GroupBox2", "Address range (HEX)"},
        {"vonLabel", "from"},
        {"BisLabel", "to"},
        {"Button1", "&OK"},
        {"Button2", "&Cancel"}}},
  };
  for (const Case& c : cases) {
    {
      LanguageScope scope(c.language);
      CreateSharedDialogs();
    }
    EXPECT_EQ(Texts([&] { EditInputCount(count); }), c.inputCount);
    EXPECT_EQ(Texts([&] { EditChannelCount(width, 18455); }), c.channels);
    EXPECT_EQ(Texts([&] { EditAddressRange(width, from, to); }), c.decoder);
    // Freed each round, so that the next round's CreateSharedDialogs builds them again in the
    // other language.
    FreeSharedDialogs();
  }
}

TEST_F(SharedDialogs, ButtonsAndKeysGiveTheModalResults) {
  struct Case {
    const char* name;
    std::function<void(QDialog&)> act;
    int result;
  };
  const Case cases[] = {
      {"OK button", [](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("Button1"))->click(); }, mrOk},
      {"Cancel button", [](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("Button2"))->click(); },
       mrCancel},
      {"Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, mrCancel},
      {"Return", [](QDialog& d) { QTest::keyClick(d.findChild<TCtlSpinEdit*>(), Qt::Key_Return); }, mrOk},
  };
  for (const Case& c : cases) {
    // Starting at -1, a handler that never ran fails every case.
    int seen = -1;
    SetShowModalHandler([&](QDialog& d) {
      // Shown and focused on the spin field, so the key clicks go through a visible widget. Return
      // in the field must act as the OK button, and Escape as Cancel.
      d.show();
      d.findChild<TCtlSpinEdit*>()->setFocus();
      c.act(d);
      seen = d.result();
      return seen;
    });
    int count = 2;
    EditInputCount(count);
    EXPECT_EQ(seen, c.result) << c.name;
  }
}

// Typed text is taken within the field's limits, whether or not the field was left.
TEST_F(SharedDialogs, InputCountStaysWithinItsLimits) {
  struct Case {
    const char* typed;
    int count;
  } cases[] = {{"40", 16}, {"1", 2}, {"", 2}, {"9", 9}};
  for (const Case& c : cases) {
    SetShowModalHandler([&](QDialog& d) {
      // The text is set and OK is clicked at once, without the field losing focus first.
      d.findChild<TCtlSpinEdit*>(QStringLiteral("EingangsAnz"))->setText(QLatin1String(c.typed));
      d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
      return d.result();
    });
    int count = 5;
    EXPECT_TRUE(EditInputCount(count));
    EXPECT_EQ(count, c.count) << c.typed;
  }
}

TEST_F(SharedDialogs, FieldsAreFilledAndCopiedBackOnlyOnOk) {
  for (bool ok : {true, false}) {
    // One handler serves all three dialogs. findChild gives null for widgets a dialog lacks, so
    // each block runs only in its own dialog.
    SetShowModalHandler([ok](QDialog& d) {
      auto* spin = d.findChild<TCtlSpinEdit*>(QStringLiteral("EingangsAnz"));
      auto* combo = d.findChild<QComboBox*>(QStringLiteral("cbInputs"));
      if (spin) {
        EXPECT_EQ(spin->Value(), 7);
        EXPECT_EQ(spin->MinValue(), 2);
        EXPECT_EQ(spin->MaxValue(), 16);
        spin->SetValue(12);
      }
      if (combo) {
        // The channel value 1 shows as index 1 of four items. Choosing index 3 ("16") writes back
        // 3, not 16, as the expectations for channels and width show.
        EXPECT_EQ(combo->currentIndex(), 1);
        EXPECT_EQ(combo->count(), 4);
        EXPECT_EQ(combo->itemText(3), QStringLiteral("16"));
        combo->setCurrentIndex(3);
      }
      if (auto* von = d.findChild<QLineEdit*>(QStringLiteral("VonEdit"))) {
        EXPECT_EQ(von->text(), QStringLiteral("0010"));
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("BisEdit"))->text(), QStringLiteral("001F"));
        // "1G" is not hex and "12345" has five digits, yet on OK both come back unchanged, so this
        // dialog copies the texts without checking them.
        von->setText(QStringLiteral("1G"));
        d.findChild<QLineEdit*>(QStringLiteral("BisEdit"))->setText(QStringLiteral("12345"));
      }
      return ok ? mrOk : mrCancel;
    });
    // These start values match what the handler expects to find filled in. On Cancel every one of
    // them must stay as it is.
    int count = 7, channels = 1, width = 1;
    QString from = QStringLiteral("0010"), to = QStringLiteral("001F");
    EXPECT_EQ(EditInputCount(count), ok);
    EXPECT_EQ(EditChannelCount(channels, 18455), ok);
    EXPECT_EQ(EditAddressRange(width, from, to), ok);
    EXPECT_EQ(count, ok ? 12 : 7);
    EXPECT_EQ(channels, ok ? 3 : 1);
    EXPECT_EQ(width, ok ? 3 : 1);
    EXPECT_EQ(from, ok ? QStringLiteral("1G") : QStringLiteral("0010"));
    EXPECT_EQ(to, ok ? QStringLiteral("12345") : QStringLiteral("001F"));
  }
}

} // namespace
