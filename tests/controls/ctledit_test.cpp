// The edit engine and the single-line edit: setting text, typing, keys, CR LF
// pairs, words, clipboard, undo, the edit messages, mouse selection and text
// dragging, focus, the caret, scrolling, password display and buttons.
#include "controls/ctledit.h"

#include "controls/ctlapp.h"
#include "controls/ctlspeedbtn.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

namespace {

QRgb Rgb(TColor c) {
  const QColor q = ToQColor(c);
  // The colour is rebuilt as an opaque QRgb so that it compares equal to the full pixel values
  // read from grabbed images.
  return qRgb(q.red(), q.green(), q.blue());
}

std::string Show(const QString& text) {
  QString shown = text;
  // CR and LF print as \r and \n in failure messages, so 'a\r\nb' can be read.
  return shown.replace('\r', "\\r").replace('\n', "\\n").toStdString();
}

class EditTest : public ApplicationTest {
protected:
  void SetUp() override {
    edit.resize(200, 21);
    // Each OnChange call adds to changes, so the tests can count notifications.
    edit.OnChange = [this](TCtlBaseEdit*) { ++changes; };
  }
  // The keyboard state goes back to 1 after every test, whatever the test did to it.
  void TearDown() override { CtlApplication().SetKeyboardState(1); }

  // Shows the edit in an active window with the focus.
  void Focus() {
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.setFocus();
    ASSERT_TRUE(edit.hasFocus());
  }

  // The text with the cursor placed and the selection collapsed.
  void Start(const QString& text, int cursor) {
    edit.SetText(text);
    // Positions count from 1: 1 is before the first character and size + 1 after the last.
    edit.SetCursorPos(cursor);
    // SetText fires OnChange, so the counter is zeroed afterwards and counts only what the test
    // does next.
    changes = 0;
  }

  QPoint PixelOf(int position) {
    // x is in the low 16 bits and is read as signed, so a position scrolled off to the left gives
    // a negative x. y is set 3 pixels below the text top to land inside the character row.
    const intptr_t packed = edit.Perform(EM_POSFROMCHAR, position);
    return QPoint(int16_t(packed & 0xFFFF), edit.TextRect().Top + 3);
  }
  // The middle of the character at a position.
  QPoint MiddleOf(int position) { return (PixelOf(position) + PixelOf(position + 1)) / 2; }

  TCtlCustomEdit edit;
  int changes = 0;
};

TEST_F(EditTest, SetTextNotifiesOnlyOnChange) {
  int at = -1;
  edit.OnTextChangedAt = [&at](TCtlBaseEdit*, int position) { at = position; };
  edit.SetText("hello");
  EXPECT_EQ(changes, 1);
  // OnTextChangedAt reports position 1, the start of the text.
  EXPECT_EQ(at, 1);
  edit.SetText("hello");
  EXPECT_EQ(changes, 1);

  edit.SetCursorPos(4);
  // Lowering the limit alone changes nothing. The longer text is then cut to five characters, the
  // cursor returns from 4 to 1 and nothing is selected.
  edit.SetMaxLength(5);
  edit.SetText("abcdefgh");
  EXPECT_EQ(edit.GetText(), "abcde");
  EXPECT_EQ(edit.CursorPos(), 1);
  EXPECT_EQ(edit.SelLength(), 0);
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(edit.Modified()); // only editing marks the text modified
}

TEST_F(EditTest, TypingFollowsMaxLengthCharCaseAndReadOnly) {
  struct Case {
    const char* start;
    int maxLength;
    TEditCharCase charCase;
    bool readOnly;
    const char* typed;
    const char* result;
  } cases[] = {
      {"", 0, ecNormal, false, "Ab c", "Ab c"},
      {"abcde", 5, ecNormal, false, "x", "abcde"}, // full: nothing is inserted
      {"abc", 5, ecNormal, false, "xyz", "abcxy"}, // each key while there is room
      {"", 0, ecUpperCase, false, "Straße 1", "STRASSE 1"},
      {"", 0, ecLowerCase, false, "ABC", "abc"},
      {"keep", 0, ecNormal, true, "x", "keep"},
  };
  for (const Case& c : cases) {
    // The limits are set before Start, so Start's SetText already runs under them, and the cursor
    // goes after the starting text.
    edit.SetReadOnly(c.readOnly);
    edit.SetMaxLength(c.maxLength);
    edit.SetCharCase(c.charCase);
    Start(c.start, int(QString(c.start).size()) + 1);
    // ecUpperCase turns ß into SS, so the 8 typed characters become the 9 of 'STRASSE 1'. With the
    // limit 5, 'abc' takes only x and y.
    QTest::keyClicks(&edit, QString::fromUtf8(c.typed));
    EXPECT_EQ(edit.GetText(), QString::fromUtf8(c.result)) << c.typed;
    if (c.readOnly) {
      // A read-only edit must not fire OnChange either.
      EXPECT_EQ(changes, 0);
    }
  }
  // SetText is not typing: the case stays.
  edit.SetReadOnly(false);
  edit.SetMaxLength(0);
  edit.SetCharCase(ecUpperCase);
  edit.SetText("lower");
  EXPECT_EQ(edit.GetText(), "lower");
}

// Dead keys and compose sequences reach the edit as the input method's committed
// text, which is typed like keys.
TEST_F(EditTest, InputMethodTextIsTyped) {
  QInputMethodQueryEvent enabled(Qt::ImEnabled);
  // The edit must answer that input methods are enabled, since Qt sends composed text only to
  // widgets that do.
  QApplication::sendEvent(&edit, &enabled);
  EXPECT_TRUE(enabled.value(Qt::ImEnabled).toBool());

  struct Case {
    const char* start;
    TEditCharCase charCase;
    bool readOnly;
    const char* committed;
    const char* result;
  } cases[] = {
      {"Caf", ecNormal, false, "é", "Café"}, {"", ecUpperCase, false, "ê", "Ê"},
      {"x", ecNormal, false, "^", "x^"}, // a dead key followed by a blank
      {"a", ecNormal, false, "`\tb", "a`b"}, {"keep", ecNormal, true, "ô", "keep"},
  };
  for (const Case& c : cases) {
    edit.SetReadOnly(c.readOnly);
    edit.SetCharCase(c.charCase);
    Start(c.start, int(QString(c.start).size()) + 1);
    QInputMethodEvent commit;
    // An event that carries only a commit string is what an input method sends when a composition
    // ends. The tab inside '`\tb' is dropped, leaving 'a`b'.
    commit.setCommitString(QString::fromUtf8(c.committed));
    QApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.GetText(), QString::fromUtf8(c.result)) << c.committed;
  }
  edit.SetReadOnly(false);
  edit.SetCharCase(ecNormal);
  Start("ab", 3);
  // The first argument is the preedit text, and the event has no commit string.
  QInputMethodEvent composing(QStringLiteral("´"), {});
  QApplication::sendEvent(&edit, &composing);
  EXPECT_EQ(edit.GetText(), "ab") << "a composition in progress inserts nothing";
  EXPECT_EQ(changes, 0);

  ASSERT_NO_FATAL_FAILURE(Focus());
  // Input methods place their windows at the cursor rectangle they query, which must equal the
  // caret's own rectangle.
  QInputMethodQueryEvent caret(Qt::ImCursorRectangle);
  QApplication::sendEvent(&edit, &caret);
  EXPECT_EQ(caret.value(Qt::ImCursorRectangle).toRect(), edit.Caret().Rect());
}

TEST_F(EditTest, DeletingNeverSplitsCrLf) {
  struct Case {
    int cursor;
    Qt::Key key;
    const char* result;
  } cases[] = {
      {3, Qt::Key_Backspace, "ab"}, // between CR and LF
      {3, Qt::Key_Delete, "ab"},    // between CR and LF
      {4, Qt::Key_Backspace, "ab"}, // after the pair
      {2, Qt::Key_Delete, "ab"},    // before the pair
      {1, Qt::Key_Backspace, "a\r\nb"}, {5, Qt::Key_Delete, "a\r\nb"}, {5, Qt::Key_Backspace, "a\r\n"},
  };
  for (const Case& c : cases) {
    // In 'a\r\nb', position 2 is before CR, 3 is between CR and LF, 4 is after LF and 5 is the
    // end. Backspace or Delete touching the pair, even from inside it, removes both characters.
    // Backspace at 1 and Delete at 5 do nothing, and Backspace at 5 removes only 'b'.
    Start("a\r\nb", c.cursor);
    QTest::keyClick(&edit, c.key);
    EXPECT_EQ(Show(edit.GetText()), Show(c.result)) << "cursor " << c.cursor << " key " << c.key;
  }
}

TEST_F(EditTest, CursorKeys) {
  struct Case {
    const char* text;
    int cursor;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int cursorAfter;
    int selStart, selLength;
  } cases[] = {
      {"a\r\nb", 2, Qt::Key_Right, {}, 4, 4, 0}, // a CR LF pair is one step
      {"a\r\nb", 4, Qt::Key_Left, {}, 2, 2, 0},
      {"abc", 1, Qt::Key_Left, {}, 1, 1, 0},
      {"abc", 4, Qt::Key_Right, {}, 4, 4, 0},
      {"one two three", 2, Qt::Key_Right, Qt::ControlModifier, 5, 5, 0},
      {"one two three", 5, Qt::Key_Right, Qt::ControlModifier, 9, 9, 0},
      {"one two three", 11, Qt::Key_Left, Qt::ControlModifier, 9, 9, 0},
      {"one two three", 9, Qt::Key_Left, Qt::ControlModifier, 5, 5, 0},
      {"one two", 4, Qt::Key_Home, {}, 1, 1, 0},
      {"one two", 2, Qt::Key_End, {}, 8, 8, 0},
      {"ab\r\ncd", 6, Qt::Key_Home, {}, 5, 5, 0},
      {"ab\r\ncd", 6, Qt::Key_Home, Qt::ControlModifier, 1, 1, 0},
      {"ab\r\ncd", 1, Qt::Key_End, {}, 3, 3, 0},
      {"abcdef", 2, Qt::Key_Right, Qt::ShiftModifier, 3, 2, 1},
      {"abcdef", 4, Qt::Key_End, Qt::ShiftModifier, 7, 4, 3},
      {"abcdef", 4, Qt::Key_Home, Qt::ShiftModifier, 1, 1, 3},
      {"one two", 1, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, 5, 1, 4},
  };
  for (const Case& c : cases) {
    // Ctrl+Right goes to the start of the next word (2 to 5, 5 to 9), and Ctrl+Left goes back to a
    // word start (11 to 9, 9 to 5). Home and End stop at the CR LF in 'ab\r\ncd' (6 to 5, 1 to 3),
    // while Ctrl+Home goes to 1. With Shift the selection spans the old and new cursor, and
    // SelStart is the lower end: Home from 4 selects 1 to 4, length 3.
    Start(c.text, c.cursor);
    QTest::keyClick(&edit, c.key, c.modifiers);
    EXPECT_EQ(edit.CursorPos(), c.cursorAfter) << Show(c.text) << " from " << c.cursor << " key " << c.key;
    EXPECT_EQ(edit.SelStart(), c.selStart) << Show(c.text) << " from " << c.cursor << " key " << c.key;
    EXPECT_EQ(edit.SelLength(), c.selLength) << Show(c.text) << " from " << c.cursor << " key " << c.key;
  }
}

TEST_F(EditTest, ShiftedStepsGrowAndShrinkTheSelection) {
  Start("abcdef", 3);
  QTest::keyClick(&edit, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&edit, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(edit.SelText(), "cd");
  QTest::keyClick(&edit, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(edit.SelText(), "c");
  // Two more steps cross back over the anchor at 3, so the selection turns around. The cursor ends
  // at 2 with only 'b' selected.
  QTest::keyClick(&edit, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(&edit, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(edit.SelText(), "b");
  EXPECT_EQ(edit.CursorPos(), 2);
  QTest::keyClick(&edit, Qt::Key_Right); // without Shift the selection collapses
  EXPECT_EQ(edit.SelLength(), 0);
  EXPECT_EQ(edit.CursorPos(), 3);
  // Escape clears a selection and leaves the key to the dialog.
  edit.SelectAll();
  QTest::keyClick(&edit, Qt::Key_Escape);
  EXPECT_EQ(edit.SelLength(), 0);
}

TEST_F(EditTest, TypingReplacesTheSelection) {
  Start("hello world", 1);
  // EM_SETSEL takes a start position and a length here: 7 and 5 select 'world'.
  edit.Perform(EM_SETSEL, 7, 5);
  EXPECT_EQ(edit.SelText(), "world");
  QTest::keyClicks(&edit, "there");
  EXPECT_EQ(edit.GetText(), "hello there");
  EXPECT_TRUE(edit.Modified());
}

TEST_F(EditTest, ClipboardKeys) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool readOnly;
    const char* text;      // after the key
    const char* clipboard; // after the key
  } cases[] = {
      {Qt::Key_C, Qt::ControlModifier, false, "abcdef", "cd"},
      {Qt::Key_Insert, Qt::ControlModifier, false, "abcdef", "cd"},
      {Qt::Key_X, Qt::ControlModifier, false, "abef", "cd"},
      {Qt::Key_Delete, Qt::ShiftModifier, false, "abef", "cd"},
      {Qt::Key_V, Qt::ControlModifier, false, "abXYef", "XY"},
      {Qt::Key_Insert, Qt::ShiftModifier, false, "abXYef", "XY"},
      {Qt::Key_X, Qt::ControlModifier, true, "abcdef", "cd"}, // read-only: copied, kept
      {Qt::Key_V, Qt::ControlModifier, true, "abcdef", "XY"},
      {Qt::Key_Delete, {}, true, "abcdef", "XY"},
  };
  for (const Case& c : cases) {
    edit.SetReadOnly(c.readOnly);
    // Each row starts from 'abcdef' with 'cd' selected and 'XY' on the clipboard. Ctrl+C and
    // Ctrl+Insert copy, Ctrl+X and Shift+Delete cut, and Ctrl+V and Shift+Insert paste. When the
    // edit is read-only, a cut copies but keeps the text, and paste and Delete change nothing.
    Start("abcdef", 1);
    edit.Perform(EM_SETSEL, 3, 2);
    clipboard->setText("XY");
    QTest::keyClick(&edit, c.key, c.modifiers);
    EXPECT_EQ(edit.GetText(), QString(c.text)) << c.key << " read-only " << c.readOnly;
    EXPECT_EQ(clipboard->text(), QString(c.clipboard)) << c.key << " read-only " << c.readOnly;
  }
  edit.SetReadOnly(false);
  Start("abc", 1);
  QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit.SelText(), "abc");
}

TEST_F(EditTest, PasswordShowsOneCharacterPerCharacterButCopiesTheText) {
  edit.SetPasswordChar('*');
  edit.SetText("secret");
  // One '*' is shown per character, but the copy takes the real text. An empty QChar turns the
  // masking off.
  EXPECT_EQ(edit.DisplayText(), "******");
  edit.SelectAll();
  edit.CopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "secret");
  edit.SetPasswordChar(QChar());
  EXPECT_EQ(edit.DisplayText(), "secret");
}

TEST_F(EditTest, UndoSwapsWithTheTextBeforeTheLastChange) {
  Start("abc", 4);
  // The text set by Start leaves nothing to undo.
  EXPECT_FALSE(edit.Perform(EM_CANUNDO));
  QTest::keyClick(&edit, Qt::Key_D);
  EXPECT_EQ(edit.GetText(), "abcd");
  EXPECT_TRUE(edit.Perform(EM_CANUNDO));
  edit.Undo();
  EXPECT_EQ(edit.GetText(), "abc");
  // Undo is a single level that swaps, so a second Undo brings 'abcd' back. After
  // EM_EMPTYUNDOBUFFER, Undo changes nothing.
  edit.Undo();
  EXPECT_EQ(edit.GetText(), "abcd");
  edit.Perform(EM_EMPTYUNDOBUFFER);
  edit.Undo();
  EXPECT_EQ(edit.GetText(), "abcd");
}

TEST_F(EditTest, OemConvertKeepsWhatTheDosCharacterSetHolds) {
  edit.SetOEMConvert(true);
  Start("", 1);
  // ü, ß and ƒ pass through unchanged, but the euro sign becomes '?'.
  edit.InsertText(QString::fromUtf8("Grüße €5 ƒ"));
  EXPECT_EQ(edit.GetText(), QString::fromUtf8("Grüße ?5 ƒ"));
}

TEST_F(EditTest, Messages) {
  Start("hello", 1);
  edit.Perform(EM_SETSEL, 2, 3);
  int32_t start = 0, length = 0;
  // EM_GETSEL fills both out-parameters and also returns the start in the low 16 bits and the
  // length in the high ones: 2 | 3 << 16 = 196610.
  const intptr_t packed =
      edit.Perform(EM_GETSEL, reinterpret_cast<intptr_t>(&start), reinterpret_cast<intptr_t>(&length));
  EXPECT_EQ(start, 2);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(packed, 2 | 3 << 16);
  // The start of 40 is cut to 6, just past 'hello'. Nothing is left to select there, so the length
  // becomes 0.
  edit.Perform(EM_SETSEL, 40, 9); // kept inside the text
  EXPECT_EQ(edit.SelStart(), 6);
  EXPECT_EQ(edit.SelLength(), 0);

  struct Case {
    uint32_t message;
    intptr_t result;
  } constants[] = {{EM_GETLINECOUNT, 1}, {EM_LINELENGTH, 5},
                   {EM_LINEINDEX, 0},    {EM_GETFIRSTVISIBLELINE, 0},
                   {EM_GETHANDLE, 0},    {EM_GETPASSWORDCHAR, 0},
                   {EM_GETMARGINS, 0},   {EM_SCROLLCARET, 0},
                   {WM_ERASEBKGND, 1},   {WM_GETDLGCODE, DLGC_WANTARROWS | DLGC_WANTCHARS}};
  // These results are fixed for a one-line edit with no password character holding 'hello'.
  for (const Case& c : constants)
    EXPECT_EQ(edit.Perform(c.message), c.result) << c.message;

  QString line;
  EXPECT_EQ(edit.Perform(EM_GETLINE, 0, reinterpret_cast<intptr_t>(&line)), 5);
  EXPECT_EQ(line, "hello");
  TRect rect;
  edit.Perform(EM_GETRECT, 0, reinterpret_cast<intptr_t>(&rect));
  EXPECT_EQ(rect, edit.TextRect());

  edit.Perform(EM_LIMITTEXT, 7);
  EXPECT_EQ(edit.Perform(EM_GETLIMITTEXT), 7);
  // EM_LIMITTEXT and MaxLength are the same limit.
  EXPECT_EQ(edit.MaxLength(), 7);

  // EM_SETREADONLY returns 1. The flag is cleared again right after so that the later messages can
  // edit.
  EXPECT_EQ(edit.Perform(EM_SETREADONLY, 1), 1);
  EXPECT_TRUE(edit.ReadOnly());
  edit.Perform(EM_SETREADONLY, 0);

  edit.Perform(EM_SETMODIFY, 1);
  EXPECT_TRUE(edit.Perform(EM_GETMODIFY));
  edit.Perform(EM_SETMODIFY, 0);
  EXPECT_FALSE(edit.Modified());

  const QString replacement = "J";
  edit.Perform(EM_SETSEL, 1, 1);
  // The first argument of EM_REPLACESEL decides whether the change can be undone: 1 leaves
  // UndoAvailable true and 0 clears it.
  edit.Perform(EM_REPLACESEL, 1, reinterpret_cast<intptr_t>(&replacement));
  EXPECT_EQ(edit.GetText(), "Jello");
  EXPECT_TRUE(edit.UndoAvailable());
  // The first replacement left the cursor after 'J' with nothing selected, so the second one
  // inserts there: 'JJello'.
  edit.Perform(EM_REPLACESEL, 0, reinterpret_cast<intptr_t>(&replacement));
  EXPECT_EQ(edit.GetText(), "JJello");
  EXPECT_FALSE(edit.UndoAvailable());

  // WM_SETTEXT notifies even for the same text; the text messages read it back.
  changes = 0;
  const QString same = edit.GetText();
  edit.Perform(WM_SETTEXT, 0, reinterpret_cast<intptr_t>(&same));
  EXPECT_EQ(changes, 1);
  QString read;
  // WM_GETTEXT returns the number of characters written.
  EXPECT_EQ(edit.Perform(WM_GETTEXT, 0, reinterpret_cast<intptr_t>(&read)), same.size());
  EXPECT_EQ(read, same);

  // A pixel inside a character gives the position before it.
  for (int position = 1; position <= 4; ++position) {
    const QPoint p = MiddleOf(position);
    // The second argument packs x in the low 16 bits and y in the high 16 bits.
    EXPECT_EQ(edit.Perform(EM_CHARFROMPOS, 0, p.x() | p.y() << 16), position) << position;
  }
  // x 1000 with y 0 lies right of all the text and gives the position after the last character: 7
  // for the 6 characters of 'JJello'.
  EXPECT_EQ(edit.Perform(EM_CHARFROMPOS, 0, 1000), same.size() + 1); // past the text
}

TEST_F(EditTest, ModifiedNotifiesWhenItChanges) {
  int modified = 0;
  edit.OnModified = [&modified](TCtlBaseEdit*) { ++modified; };
  Start("ab", 3);
  QTest::keyClicks(&edit, "cd");
  // Two typed keys notify once, because only the first turns Modified on. Clearing the flag
  // notifies again.
  EXPECT_EQ(modified, 1);
  edit.SetModified(false);
  EXPECT_EQ(modified, 2);
}

TEST_F(EditTest, DoubleClickSelectsAWord) {
  struct Case {
    int character; // the one clicked
    const char* word;
  } cases[] = {
      {6, "two"}, // on a letter
      {5, "two"}, // on the first letter
      {8, "two"}, // on the blank after it: back to the previous blank
      {1, "one"}, {11, "three"},
  };
  for (const Case& c : cases) {
    Start("one two three", 1);
    // Positions in 'one two three' run o 1, n 2, e 3, blank 4, t 5, w 6, o 7, blank 8. The single
    // click comes first and the release after, so the edit gets press, double-click and release as
    // from a real double-click.
    QTest::mouseClick(&edit, Qt::LeftButton, {}, MiddleOf(c.character));
    QTest::mouseDClick(&edit, Qt::LeftButton, {}, MiddleOf(c.character));
    QTest::mouseRelease(&edit, Qt::LeftButton, {}, MiddleOf(c.character));
    EXPECT_EQ(edit.SelText(), QString(c.word)) << c.character;
  }
}

TEST_F(EditTest, MouseSelectsAndMovesText) {
  Start("abcdef", 1);
  QTest::mouseClick(&edit, Qt::LeftButton, {}, MiddleOf(3));
  EXPECT_EQ(edit.CursorPos(), 3);
  EXPECT_EQ(edit.SelLength(), 0);

  // Press on c, drag to the middle of e: "cd" is selected.
  QTest::mousePress(&edit, Qt::LeftButton, {}, MiddleOf(3));
  QTest::mouseMove(&edit, MiddleOf(5));
  // This move event states that the left button is held and is sent directly, so the edit sees a
  // drag with the button down.
  QMouseEvent move(QEvent::MouseMove, MiddleOf(5), edit.mapToGlobal(MiddleOf(5)), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(&edit, &move);
  QTest::mouseRelease(&edit, Qt::LeftButton, {}, MiddleOf(5));
  EXPECT_EQ(edit.SelText(), "cd");

  // Dragging the selection behind f moves it there.
  QTest::mousePress(&edit, Qt::LeftButton, {}, MiddleOf(3));
  EXPECT_EQ(edit.SelText(), "cd"); // a press inside the selection keeps it
  // Released 5 pixels right of position 7, past 'f', the dragged 'cd' is moved behind 'ef'.
  QTest::mouseRelease(&edit, Qt::LeftButton, {}, PixelOf(7) + QPoint(5, 0));
  EXPECT_EQ(edit.GetText(), "abefcd");

  // Dropped inside the selection, it only collapses.
  edit.Perform(EM_SETSEL, 2, 3);
  QTest::mousePress(&edit, Qt::LeftButton, {}, MiddleOf(3));
  QTest::mouseRelease(&edit, Qt::LeftButton, {}, MiddleOf(3));
  EXPECT_EQ(edit.GetText(), "abefcd");
  EXPECT_EQ(edit.SelLength(), 0);
  EXPECT_EQ(edit.CursorPos(), 3);
}

TEST_F(EditTest, FocusShowsTheCaretAndTheSelection) {
  edit.Caret().SetBlinkRate(300);
  edit.SetText("some text");
  edit.SelectAll();
  ASSERT_NO_FATAL_FAILURE(Focus());
  EXPECT_TRUE(edit.Caret().Visible());
  // With the focus, the flash time is twice the blink rate, 2 * 300 = 600, one full on and off
  // cycle. After the focus leaves, it is no longer 600.
  EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 600);
  const QImage focused = edit.grab().toImage();
  // With the focus, the top text row at the middle of character 2 is filled with clHighlight.
  EXPECT_EQ(focused.pixel(MiddleOf(2).x(), edit.TextRect().Top), Rgb(clHighlight));

  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_FALSE(edit.Caret().Visible());
  EXPECT_NE(QGuiApplication::styleHints()->cursorFlashTime(), 600);
  const QImage unfocused = edit.grab().toImage();
  EXPECT_EQ(unfocused.pixel(MiddleOf(2).x(), edit.TextRect().Top), Rgb(clWhite)); // hidden selection
  // The selection itself, all 9 characters, is kept while it is not shown.
  EXPECT_EQ(edit.SelLength(), 9);
}

TEST_F(EditTest, AutoSelectSelectsAllOnFocus) {
  edit.SetAutoSelect(true);
  edit.SetText("all of it");
  ASSERT_NO_FATAL_FAILURE(Focus());
  EXPECT_EQ(edit.SelText(), "all of it");
}

TEST_F(EditTest, MouseAboveFocusesWhenAsked) {
  QWidget form;
  auto* first = new QLineEdit(&form);
  edit.setParent(&form);
  edit.move(0, 40);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  for (bool focusOnMouseAbove : {false, true}) {
    first->setFocus();
    edit.SetFocusOnMouseAbove(focusOnMouseAbove);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 45), edit.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&edit, &enter);
    // The enter event alone moves the focus away from the QLineEdit, and only when
    // SetFocusOnMouseAbove is true.
    EXPECT_EQ(edit.hasFocus(), focusOnMouseAbove);
  }
  // The edit is a fixture member that outlives the form. It is taken out first, because a QWidget
  // deletes its children when it is destroyed.
  edit.setParent(nullptr);
}

TEST_F(EditTest, CaretShapeAndPlace) {
  // Seven blanks give the caret a row with no ink, so the pixels read later show only the caret.
  edit.SetText("       ");
  ASSERT_NO_FATAL_FAILURE(Focus());
  edit.SetCursorPos(2);
  const QPoint at = PixelOf(2);
  const int top = edit.TextRect().Top;
  TCtlCaret& caret = edit.Caret();
  const int textHeight = caret.Rect().height(); // csDefault: a bar as high as the text
  EXPECT_EQ(caret.Rect(), QRect(at.x(), top, 1, textHeight));

  struct Case {
    TCtlCaretStyles style;
    QRect rect;
  } cases[] = {
      {csBlock, QRect(at.x(), top, 6, 8)},
      {csOver, QRect(at.x(), top, 6, 1)},
      {csUnder, QRect(at.x(), top + textHeight - 3, 6, 1)},
      {csUnderBlock, QRect(at.x(), top + textHeight - 8 - 2, 6, 8)},
  };
  // With width 6 and height 8, csBlock covers 6 by 8 from the text top. csUnder is a single row 3
  // above textHeight, and csUnderBlock ends 2 above it, starting at top + textHeight - 10.
  caret.SetWidth(6);
  caret.SetHeight(8);
  for (const Case& c : cases) {
    caret.SetStyle(c.style);
    edit.SetCursorPos(3);
    // Moving away and back makes the caret be placed again, so Rect reflects the newly set style.
    edit.SetCursorPos(2);
    EXPECT_EQ(caret.Rect(), c.rect) << int(c.style);
  }

  caret.SetStyle(csBlock);
  edit.SetCursorPos(2);
  const QImage image = edit.grab().toImage();
  EXPECT_EQ(image.pixel(at.x() + 1, top + 7), qRgb(0, 0, 0)); // white inverted
  // Row top + 7 is the block's last row. At top + 9, below the block, the blank shows white.
  EXPECT_EQ(image.pixel(at.x() + 1, top + 9), Rgb(clWhite));

  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(Qt::white);
  caret.SetBitmap(picture);
  caret.SetStyle(csBitmap);
  // A bitmap caret takes the bitmap's own 4 by 3 size until cbStretch gives it the caret's 6 by 8.
  EXPECT_EQ(caret.Rect().size(), QSize(4, 3));
  caret.SetCaretBmpMode(cbStretch);
  EXPECT_EQ(caret.Rect().size(), QSize(6, 8));

  TCtlCaret copy(edit);
  copy.Assign(caret);
  EXPECT_EQ(copy.Style(), csBitmap);
  EXPECT_EQ(copy.Width(), 6);
  EXPECT_EQ(copy.Height(), 8);
  EXPECT_EQ(copy.BlinkRate(), caret.BlinkRate());
}

TEST_F(EditTest, LongTextScrollsToKeepTheCursorVisible) {
  edit.resize(60, 21);
  // Forty 'w's cannot fit in 60 pixels, so End must scroll.
  Start(QString(40, 'w'), 1);
  EXPECT_EQ(edit.ScrollOffset(), 0);
  QTest::keyClick(&edit, Qt::Key_End);
  EXPECT_GT(edit.ScrollOffset(), 0);
  // After scrolling, the cursor's x, from the low 16 bits, must fall inside the text rectangle.
  const int x = int(edit.Perform(EM_POSFROMCHAR, edit.CursorPos()) & 0xFFFF);
  EXPECT_GE(x, edit.TextRect().Left);
  EXPECT_LE(x, edit.TextRect().Right);
  QTest::keyClick(&edit, Qt::Key_Home);
  EXPECT_EQ(edit.ScrollOffset(), 0);
}

TEST_F(EditTest, SelectionIsDrawnInTheHighlightColours) {
  edit.SetText("mmmm");
  edit.Perform(EM_SETSEL, 2, 2);
  const QImage image = edit.grab().toImage();
  const int y = edit.TextRect().Top;
  // EM_SETSEL 2, 2 covers characters 2 and 3. The highlight runs from position 2's left edge to
  // the pixel before position 4, and character 1 and position 4 show the white background.
  EXPECT_EQ(image.pixel(MiddleOf(1).x(), y), Rgb(clWhite));
  EXPECT_EQ(image.pixel(PixelOf(2).x(), y), Rgb(clHighlight));
  EXPECT_EQ(image.pixel(PixelOf(4).x() - 1, y), Rgb(clHighlight));
  EXPECT_EQ(image.pixel(PixelOf(4).x(), y), Rgb(clWhite));
}

TEST_F(EditTest, ContextMenuItemsFollowTheState) {
  struct Case {
    const char* text;
    bool select;
    bool readOnly;
    bool clipboardText;
    std::vector<bool> enabled; // Undo, Cut, Copy, Insert, Delete, Select all
  } cases[] = {
      {"", false, false, false, {false, false, false, false, false, false}},
      {"abc", true, false, true, {false, true, true, true, true, true}},
      {"abc", false, true, true, {false, false, false, false, false, true}},
      {"abc", true, true, false, {false, false, true, false, true, true}},
  };
  for (const Case& c : cases) {
    edit.SetReadOnly(c.readOnly);
    // Undo is disabled in every row, because Start leaves nothing to undo. The block after the
    // loop shows it enabled once a key has been typed.
    Start(c.text, 1);
    if (c.select) edit.SelectAll();
    if (c.clipboardText)
      QGuiApplication::clipboard()->setText("x");
    else
      QGuiApplication::clipboard()->clear();
    QStringList texts;
    std::vector<bool> enabled;
    // The menu runs its own event loop inside the right click, so the check is queued on a zero
    // timer. It runs while the popup is open, reads the actions and closes the menu so that the
    // click can return.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      for (QAction* action : menu->actions()) {
        // Separators are skipped so the lists line up with the six expected entries.
        if (action->isSeparator()) continue;
        texts << action->text();
        enabled.push_back(action->isEnabled());
      }
      menu->close();
    });
    QTest::mouseClick(&edit, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(texts, QStringList({"&Undo", "&Cut", "&Copy", "&Insert", "&Delete", "Select all"}));
    EXPECT_EQ(enabled, c.enabled) << c.text << " read-only " << c.readOnly;
  }
  edit.SetReadOnly(false);
  Start("abc", 4);
  QTest::keyClick(&edit, Qt::Key_D);
  bool undo = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    undo = menu->actions().first()->isEnabled();
    menu->close();
  });
  QTest::mouseClick(&edit, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_TRUE(undo); // after an edit
}

TEST_F(EditTest, ButtonsSitAtTheRightEnd) {
  const TRect before = edit.TextRect();
  edit.SetButtonWidth(18);
  TCtlSpecialButton& first = edit.SpecialButtons().Add();
  TCtlSpecialButton& second = edit.SpecialButtons().Add();
  const TRect area = edit.TextRect();
  // Two buttons of 18 take 2 * 18 = 36 off the text area's right end.
  EXPECT_EQ(area.Right, before.Right - 36);
  // The first button starts one pixel right of the text area and is one pixel taller above and
  // below it. The second follows 18 pixels later, at Right + 19.
  EXPECT_EQ(first.Button().geometry(), QRect(area.Right + 1, area.Top - 1, 18, area.Height() + 2));
  EXPECT_EQ(second.Button().geometry(), QRect(area.Right + 19, area.Top - 1, 18, area.Height() + 2));
  EXPECT_EQ(first.Button().Style(), ubsIntegrated);

  int clicked = -1;
  second.OnClick = [&clicked](TCtlSpecialButton*, int index) { clicked = index; };
  edit.show();
  QTest::mouseClick(&second.Button(), Qt::LeftButton, {}, QPoint(5, 5));
  // OnClick gets the button's index in the collection, counted from 0, so 1 for the second button.
  EXPECT_EQ(clicked, 1);

  edit.resize(300, 21);
  // After a resize the buttons move with the right end of the text area.
  EXPECT_EQ(second.Button().x(), edit.TextRect().Right + 19);

  first.SetCaption("x");
  first.SetHint("pick");
  first.SetEnabled(false);
  first.SetCursor(Qt::PointingHandCursor);
  first.Layout().SetSpacing(7);
  second.Assign(first);
  EXPECT_EQ(second.Caption(), "x");
  EXPECT_EQ(second.Hint(), "pick");
  EXPECT_FALSE(second.Enabled());
  EXPECT_EQ(second.Cursor(), Qt::PointingHandCursor);
  EXPECT_EQ(second.Layout().Spacing(), 7);
}

TEST_F(EditTest, AutoHeightFollowsTheFont) {
  edit.SpecialButtons().Add();
  edit.resize(10, 50);
  edit.SetAutoHeight(true);
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter(&scratch);
  TCanvas canvas(painter);
  canvas.Font = CtlCanvasFont(edit, clBlack);
  const int text = canvas.TextHeight("Qp");
  // A canvas with the edit's font measures 'Qp' as the edit does. For a text height of 13, 13 * 5
  // / 4 = 16 and adding 5 makes 21. Asked for 10 wide with one button, the edit ends up 16 + 30
  // wide.
  EXPECT_EQ(edit.height(), text * 5 / 4 + 5); // the Windows-edit bevel
  EXPECT_EQ(edit.width(), 16 + 30);
  edit.Bevel().SetMode(bmStandard);
  edit.setFont(QFont(edit.font().family(), 20));
  canvas.Font = CtlCanvasFont(edit, clBlack);
  // With bmStandard and a 20-point font, the extra is twice the bevel's total width, and the
  // height follows the new font without another call.
  EXPECT_EQ(edit.height(), canvas.TextHeight("Qp") * 5 / 4 + 2 * edit.Bevel().TotalWidth());
}

} // namespace
