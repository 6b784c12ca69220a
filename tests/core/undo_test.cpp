#include "circuit_fixture.h"

#include "core/globals.h"
#include "core/text.h"
#include "platform/stream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A board with the states it went through, edited as the editor does it.
struct TSession {
  TSession() { BoardModified = true; } // as after creating a board

  QByteArray Save() {
    TMemoryStream stream;
    TWriter writer(stream);
    board.SaveToStream(writer, false);
    return stream.Data();
  }

  // One edit: the snapshot first, the modified flag after (some edits leave it
  // clear, as a paste dropped where it was pasted does).
  template <class F> void Edit(F&& change, bool flagged = true) {
    board.BeforeChange();
    change();
    BoardModified = flagged;
    states.push_back(Save());
  }

  // Places a label or moves the one there; its position tells the states apart.
  void EditLabel(int x, bool flagged = true) {
    Edit(
        [&] {
          TText* label = nullptr;
          for (const auto& object : board.Objects)
            if (!label) label = dynamic_cast<TText*>(object.get());
          if (!label) {
            auto text = std::make_unique<TText>();
            label = text.get();
            board.AddObject(std::move(text));
          }
          label->X = x;
        },
        flagged);
  }

  TPlatine board;
  std::vector<QByteArray> states{Save()};
};

class BoardUndo : public ::testing::Test, protected TSession {
protected:
  static void SetUpTestSuite() { RegisterTestClasses(); }
};

TEST_F(BoardUndo, HistoryIsLinearWhateverTheOrderOfUndoAndRedo) {
  struct Case {
    const char* steps; // U undo, R redo, E an edit, N an edit that leaves the modified flag clear
    int state;         // 0 the empty board, 1 and 2 after the two edits before the steps, then each E or N
    bool canUndo;
    int redoCount;
  };
  const Case cases[] = {
      {"U", 1, true, 1},     {"UU", 0, false, 2},   {"UUU", 0, false, 2}, {"UR", 2, true, 0},
      {"URUU", 0, false, 2}, {"URURU", 1, true, 1}, {"UURR", 2, true, 0}, {"UURRR", 2, true, 0},
      {"UUR", 1, true, 1},   {"UUEU", 0, false, 1}, {"UER", 3, true, 0},  {"UEUU", 0, false, 2},
      {"NUER", 4, true, 0},  {"NUEU", 2, true, 1},
  };
  for (const Case& c : cases) {
    TSession session;
    session.EditLabel(100);
    session.EditLabel(200);
    TPlatine& b = session.board;
    for (const char* step = c.steps; *step; ++step) {
      if (*step == 'U') b.Undo();
      if (*step == 'R') b.Redo();
      if (*step == 'E') session.EditLabel(300);
      if (*step == 'N') session.EditLabel(400, false);
    }
    EXPECT_EQ(session.Save(), session.states[c.state]) << c.steps;
    EXPECT_EQ(b.CanUndo, c.canUndo) << c.steps;
    EXPECT_EQ(b.RedoCount, c.redoCount) << c.steps;
  }
}

TEST_F(BoardUndo, TheRingKeepsOneHundredEarlierStates) {
  for (int k = 1; k <= 101; ++k)
    EditLabel(10 * k);
  EXPECT_EQ(board.OldestUndo, 1);
  int undos = 0;
  while (board.CanUndo) {
    board.Undo();
    ++undos;
    ASSERT_EQ(Save(), states[101 - undos]) << undos;
  }
  EXPECT_EQ(undos, 100);
  board.Undo();
  EXPECT_EQ(Save(), states[1]);
  while (board.RedoCount > 0)
    board.Redo();
  EXPECT_EQ(Save(), states.back());
}

TEST_F(BoardUndo, UndoWaitsForADragOrARubberBand) {
  EditLabel(100);
  EditLabel(200);
  board.Dragging = true;
  board.Undo();
  EXPECT_EQ(Save(), states[2]);
  board.Dragging = false;
  board.RubberBand = std::make_unique<TSelector>();
  board.Undo();
  EXPECT_EQ(Save(), states[2]);
  board.RubberBand.reset();
  board.Undo();
  EXPECT_EQ(Save(), states[1]);
}

TEST_F(BoardUndo, UnmodifiedBoardTakesNoSnapshot) {
  EditLabel(100);
  BoardModified = false; // saved since
  board.BeforeChange();
  EXPECT_EQ(board.RestoreIndex, 0);
  board.Undo();
  EXPECT_EQ(Save(), states[0]);
  EXPECT_FALSE(board.CanUndo);
}

TEST_F(BoardUndo, AFailedRestoreLeavesBoardAndHistoryAsTheyWere) {
  bool fail = false;
  board.OnNeuesBauteil = [&](TPlatine&, TIOBauteil& c, int, TReader& reader) {
    reader.ReadBoolean();
    if (fail && dynamic_cast<TTestProbe*>(&c)) throw EStreamError(QStringLiteral("element can't be read"));
  };
  TTestProbe* probe = nullptr;
  Edit([&] { probe = &Place<TTestProbe>(board, 1000, 1000); });
  Edit([&] {
    board.DeleteObject(probe);
    Place<TTestNot>(board, 2000, 1000);
  });
  fail = true;
  EXPECT_THROW(board.Undo(), EStreamError);
  EXPECT_EQ(Save(), states[2]);
  EXPECT_EQ(StubProblem(board), QString());
  fail = false;
  board.Undo();
  EXPECT_EQ(Save(), states[1]);
  board.Undo();
  EXPECT_EQ(Save(), states[0]);
  board.Redo();
  board.Redo();
  EXPECT_EQ(Save(), states[2]);
}

} // namespace
