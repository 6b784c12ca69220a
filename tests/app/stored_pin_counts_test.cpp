// Every stored class read with the pin counts a record may bring: 0, 1, its
// own and one more, on each side. Counts a type can't have are refused with a
// message naming the class and the counts, before any pin is made (the
// sanitizers watch for the rest); counts it takes give pins it can name, draw,
// step and write.
#include "app/registration.h"
#include "core/iobauteil.h"
#include "core/platine.h"
#include "core/registry.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "platform/canvas.h"
#include "platform/stream.h"
#include "test_support.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>
#include <set>

namespace {

// Their step reaches outside the program (devices, files, programs, libraries,
// sound, messages, the run itself): read, drawn and written, not stepped.
const QSet<QString> NotStepped = {"TBTHardware",         "TBTEXE",      "TBTDLL",       "TBTSound",
                                  "TBtSendMessage",      "TBTFileRead", "TBTFileWrite", "TBTSampler",
                                  "TBTMesswertRecorder", "TBTStop",     "TMakro"};

QByteArray Saved(TPlatine& board) {
  TMemoryStream stream;
  TWriter writer(stream);
  board.SaveToStream(writer, false);
  return stream.Data();
}

// The board record of one component with other pin counts (nothing inverted)
// in front of the component's own data.
QByteArray WithPinCounts(const QByteArray& board, int inputs, int outputs) {
  TMemoryStream in(board);
  TReader r(in);
  r.ReadInteger();
  const QString name = r.ReadString();
  const int32_t version = r.ReadInteger(), x = r.ReadInteger(), y = r.ReadInteger();
  const int ownInputs = r.ReadInteger(), ownOutputs = r.ReadInteger();
  const bool mirrored = r.ReadBoolean();
  for (int k = 0; k < ownInputs + ownOutputs; ++k)
    r.ReadBoolean();
  TMemoryStream out;
  TWriter w(out);
  w.WriteInteger(1);
  w.WriteString(name);
  for (int v : {version, x, y, inputs, outputs})
    w.WriteInteger(v);
  w.WriteBoolean(mirrored);
  for (int k = 0; k < inputs + outputs; ++k)
    w.WriteBoolean(false);
  return out.Data() + board.mid(qsizetype(in.Position()));
}

void Bind(TDesign& design, TPlatine& board, TIOBauteil& component) {
  TMemoryStream flag;
  TWriter(flag).WriteBoolean(false);
  flag.SetPosition(0);
  TReader reader(flag);
  AddComponentElement(design, board, component, 3, reader);
}

class StoredPinCounts : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterStreamClasses();
  }
};

TEST_F(StoredPinCounts, EveryStoredClassRefusesCountsItCantHave) {
  int classes = 0;
  for (const QString& name : StreamClassNames()) {
    SCOPED_TRACE(name.toStdString());
    std::unique_ptr<TBauteil> object;
    try {
      object = CreateRegistered(name);
    } catch (const EStreamError&) {
      continue; // a name this version can't make
    }
    auto* component = dynamic_cast<TIOBauteil*>(object.get());
    if (!component) continue;
    ++classes;
    const int ownInputs = component->InputCount, ownOutputs = component->OutputCount;
    TDesign design;
    TPlatine board;
    BindBoardToDesign(board, design);
    board.AddObject(std::move(object));
    Bind(design, board, *component);
    const QByteArray saved = Saved(board);

    std::set<std::pair<int, int>> counts;
    for (int in : {0, 1, ownInputs, ownInputs + 1})
      for (int out : {0, 1, ownOutputs, ownOutputs + 1})
        counts.emplace(in, out);
    for (const auto& [in, out] : counts) {
      SCOPED_TRACE(QStringLiteral("%1 in, %2 out").arg(in).arg(out).toStdString());
      // What the type declares, asked as the reader asks it.
      QString refusal;
      try {
        component->CheckRecord(in, out, 0);
      } catch (const EStreamError& e) {
        refusal = e.Message();
      }
      if (in == ownInputs && out == ownOutputs) {
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
      }
      if (!refusal.isEmpty()) {
        EXPECT_TRUE(refusal.startsWith(name)) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QStringLiteral("%1 input(s) and %2 output(s)").arg(in).arg(out)))
            << refusal.toStdString();
      }
      TDesign readDesign;
      TPlatine read;
      BindBoardToDesign(read, readDesign);
      try {
        TMemoryStream stream(WithPinCounts(saved, in, out));
        TReader reader(stream);
        read.LoadFromStream(reader, 3);
        EXPECT_TRUE(refusal.isEmpty()) << "read although refused: " << refusal.toStdString();
      } catch (const EStreamError& e) {
        // Counts the type takes may still be refused for the data behind the
        // pins (a memory's contents follow its address lines); its own never.
        EXPECT_FALSE(in == ownInputs && out == ownOutputs) << "its own counts: " << e.what();
        if (!refusal.isEmpty()) {
          EXPECT_EQ(e.Message(), refusal);
        }
        EXPECT_EQ(read.Count(), 0);
        continue;
      }
      TIOBauteil* found = nullptr;
      for (int i = 0; i < read.Count(); ++i)
        if (auto* io = dynamic_cast<TIOBauteil*>(read.Object(i))) found = io;
      ASSERT_NE(found, nullptr);
      TIOBauteil& c = *found;
      EXPECT_EQ(c.Inputs.size(), size_t(c.InputCount));
      EXPECT_EQ(c.InputCells.size(), size_t(c.InputCount));
      EXPECT_EQ(c.Outputs.size(), size_t(c.OutputCount));
      EXPECT_EQ(c.OutputCells.size(), size_t(c.OutputCount));
      QImage image(800, 800, QImage::Format_RGB32);
      QPainter painter(&image);
      TCanvas canvas(painter);
      c.Paint(canvas);
      if (!NotStepped.contains(name)) {
        c.Reset();
        c.Calculate();
        c.Calculate();
      }
      EXPECT_NO_THROW(Saved(read));
    }
  }
  EXPECT_GT(classes, 100);
}

} // namespace
