// Edits of many objects at once in the main window give what the same edits
// one object at a time give: the same numbers, panel captions and saved bytes.
#include "app/boardview.h"
#include "app/mainwindow.h"
#include "core/circuit_fixture.h"
#include "core/iobauteil.h"
#include "file_bytes.h"
#include "frontpanel/fp_element.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

// Every component with its number and its element's caption, in list order.
std::string Numbers(const TPlatine& board) {
  std::string text;
  for (int i = 0; i < board.Count(); ++i)
    if (const auto* c = dynamic_cast<const TIOBauteil*>(board.Object(i))) {
      text += std::string(c->ClassName()) + " " + std::to_string(c->ComponentNumber);
      if (const auto* element = dynamic_cast<const TFP_Element*>(c->Element))
        text += " \"" + element->Caption().toStdString() + "\"";
      text += "\n";
    }
  return text;
}

QByteArray Saved(TForm1& window, const QString& path) {
  EXPECT_TRUE(window.SaveProject(path));
  return FileBytes(path);
}

TEST(LargeEdits, ADeleteOfManyObjectsLeavesWhatDeletingThemOneByOneLeaves) {
  EnsureApplication();
  const GlobalsScope globals;
  const HandlerScope noQuestions(&SetMessageDlgHandler, [](const TMessageRequest&) { return int(mrNo); });
  QTemporaryDir dir;
  const QDir examples(QStringLiteral(KESTRA_EXAMPLES_DIR));
  TForm1 window(TStartOptions{dir.filePath("tessovar30"), {}, false});
  ASSERT_TRUE(window.OpenProject(examples.filePath("Anzeigen.prj")));
  // Copies of the circuit beside it, pasted and dropped as the user does.
  TPlatine& board = window.RootBoard();
  TMemoryStream copy;
  board.SelectAll(true);
  board.CopySelection(copy);
  for (int k = 1; k < 12; ++k) {
    ASSERT_TRUE(window.CurrentView().PasteFromStream(copy, FormatVersion));
    board.DragMove({2000 * (k % 4), 2500 * (k / 4)});
    window.CurrentView().SetMode(1, 0);
  }
  const QString grown = dir.filePath("grown.prj");
  Saved(window, grown);
  TForm1 rules(TStartOptions{dir.filePath("tessovar30"), {}, false});
  ASSERT_TRUE(rules.OpenProject(grown));
  ASSERT_EQ(Numbers(rules.RootBoard()), Numbers(board));

  // Every other object, wires and labels included.
  for (TPlatine* b : {&board, &rules.RootBoard()}) {
    b->SelectAll(false);
    for (int i = 0; i < b->Count(); i += 2)
      b->SelectObject(*b->Object(i), true);
  }
  board.BeforeChange();
  board.DeleteSelected();
  TPlatine& other = rules.RootBoard();
  other.BeforeChange();
  other.DetachSelectedWires();
  std::vector<TBauteil*> doomed;
  for (int i = 0; i < other.Count(); ++i) {
    const auto* s = dynamic_cast<const TSegment*>(other.Object(i));
    if (other.Object(i)->Selected && !(s && s->IsStub())) doomed.push_back(other.Object(i));
  }
  ASSERT_GT(doomed.size(), 100u);
  for (TBauteil* o : doomed) {
    other.DeletingMacroPin = o->IsMacroPin;
    other.DeleteObject(o);
  }
  other.DeletingMacroPin = false;

  EXPECT_EQ(Numbers(board), Numbers(other));
  EXPECT_EQ(Saved(window, dir.filePath("at_once.prj")), Saved(rules, dir.filePath("one_by_one.prj")));
}

} // namespace
