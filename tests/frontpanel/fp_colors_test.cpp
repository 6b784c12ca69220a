// The element dialogs' colour choice: the custom colours of "Colors.dat" as they
// are read and written back.
#include "core/sprachen.h"
#include "fifo_guard.h"
#include "frontpanel/fp_colors.h"
#include "platform/dialogs.h"
#include "test_support.h"

#include <QColorDialog>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class ElementColours : public ApplicationTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // ProgramDir is saved here so that TearDown can put it back; later tests would otherwise look
    // for their files in a temporary folder that no longer exists.
    saved_ = ProgramDir;
    ProgramDir = dir_.path() + QLatin1Char('/');
    // Every modal dialog is answered with OK and nothing in it is changed, so the colour choice
    // runs without a user.
    SetShowModalHandler([](QDialog&) { return int(mrOk); });
  }
  void TearDown() override {
    SetShowModalHandler(nullptr);
    ProgramDir = saved_;
  }
  // Writes the given bytes as Colors.dat, runs a colour choice that is confirmed without a pick,
  // and returns the file as it stands afterwards. The result therefore shows how each stored slot
  // was read and then written back.
  QByteArray Picked(const QByteArray& stored) {
    QFile file(dir_.filePath(QStringLiteral("Colors.dat")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(stored);
    file.close();
    TColor colour = RGB(1, 2, 3);
    EXPECT_TRUE(PickElementColor(colour, nullptr));
    EXPECT_EQ(colour, RGB(1, 2, 3)) << "OK without a choice keeps the colour";
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  QString ColorsDat() const { return dir_.filePath(QStringLiteral("Colors.dat")); }

private:
  QTemporaryDir dir_;
  QString saved_;
};

QByteArray Lines(const QList<QByteArray>& lines) {
  QByteArray text;
  for (const QByteArray& line : lines)
    text += line + '\n';
  return text;
}

TEST_F(ElementColours, ColorsDatComesBackByteForByte) {
  QList<QByteArray> lines;
  for (int slot = 0; slot < QColorDialog::customCount(); ++slot)
    lines << QByteArray::number(0x0F1E2D + slot * 0x010203, 16).rightJustified(6, '0');
  EXPECT_EQ(Picked(Lines(lines)), Lines(lines));
}

TEST_F(ElementColours, UnreadableSlotsComeBackWhite) {
  // Not hex, empty, beyond 32 bits, a system colour's flag, a short file.
  QList<QByteArray> expected{"ffffff", "ffffff", "ffffff", "000005", "2b3c4d"};
  // Slots that the short file does not reach are expected back as white.
  while (expected.size() < QColorDialog::customCount())
    expected << "ffffff";
  // The written values are in mixed case, and they come back as six lower-case digits. "1A2B3C4D"
  // keeps only its low six digits, 2b3c4d.
  EXPECT_EQ(Picked(Lines({"blau", "", "123456789", "80000005", "1A2B3C4D"})), Lines(expected));
}

TEST_F(ElementColours, AFifoInPlaceOfColorsDatHoldsNoDialog) {
  // A named pipe sits where Colors.dat is expected; opening it for reading would block until some
  // writer opened it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(ColorsDat()).constData(), 0600), 0);
  TFifoGuard guard(ColorsDat());
  TColor colour = RGB(1, 2, 3);
  EXPECT_TRUE(PickElementColor(colour, nullptr));
  EXPECT_FALSE(guard.Done()) << "the dialog waited on the FIFO";
  // Nothing is read from the pipe, so the first custom colour stays white.
  EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::white));
}

} // namespace
