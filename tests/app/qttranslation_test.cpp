// Qt's own texts follow the chosen language: standard buttons and the file dialog.
#include "core/circuit_fixture.h"
#include "core/sprachen.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks that Qt's own texts change with the program's language. Shown builds a Yes/No/Cancel
// button box and a Qt-drawn file dialog and reads their texts; the test reads them in English,
// again while the German translator returned by InstallQtTranslation(0) is alive, and once more
// after it is deleted.
struct Texts {
  QString Yes, No, Cancel, LookIn;
};

Texts Shown() {
  QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
  QFileDialog dialog;
  // A native dialog is not made of Qt widgets, so the "lookInLabel" child would not be there to
  // find.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // If the label is not found, LookIn stays empty and the comparison fails instead of crashing.
  auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
  return {box.button(QDialogButtonBox::Yes)->text(), box.button(QDialogButtonBox::No)->text(),
          box.button(QDialogButtonBox::Cancel)->text(), lookIn ? lookIn->text() : QString()};
}

TEST(QtTranslation, StandardButtonsAndFileDialogsFollowTheLanguage) {
  EnsureApplication();
  EXPECT_EQ(InstallQtTranslation(1), nullptr) << "English needs no translation";
  const Texts english = Shown();
  EXPECT_EQ(english.Cancel, QStringLiteral("Cancel"));
  EXPECT_EQ(english.LookIn, QStringLiteral("Look in:"));

  // The unique_ptr owns the translator, and German applies only while it exists.
  std::unique_ptr<QTranslator> german(InstallQtTranslation(0));
  ASSERT_NE(german, nullptr) << "Qt's German texts (package qt6-translations-l10n) are missing";
  const Texts shown = Shown();
  EXPECT_EQ(shown.Yes, QStringLiteral("&Ja"));
  EXPECT_EQ(shown.No, QStringLiteral("&Nein"));
  EXPECT_EQ(shown.Cancel, QStringLiteral("Abbrechen"));
  EXPECT_EQ(shown.LookIn, QStringLiteral("Suchen in:"));

  german.reset(); // leaves the application in English for the other tests
  EXPECT_EQ(Shown().Cancel, QStringLiteral("Cancel"));
}

} // namespace
