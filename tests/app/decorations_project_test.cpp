// Decorations in stored files: a project with every kind, on the root panel and
// inside a macro, saves, opens and saves again unchanged; a macro file brings
// its decorations along, and so does a macro in the palette.
#include "app/bibo.h"
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"
#include "core/makro.h"
#include "frontpanel/binding.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_decorations.h"
#include "platform/stream.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DecorationsInFiles : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterStreamClasses();
  }
  void SetUp() override {
    design.resize(400, 300);
    // The board is bound to the design before any test places a part, so the LED placed later and
    // the project opened later share this panel.
    BindBoardToDesign(board, design);
    // The trailing slash makes ProjectDir the temporary folder. The picture written by Decorate
    // lies in the same folder, which is where the opened project looks for it again.
    ProjectDir = dir.path() + QLatin1Char('/');
  }
  // Empties the board after each test, including the macro and the LED that the tests add.
  void TearDown() override { board.Clear(); }

  // Every kind, each away from its defaults.
  void Decorate(TDesign& on) {
    auto* scale = static_cast<TSkale*>(on.AddElement(QStringLiteral("TSkale")));
    scale->SetSKTeile(10);
    scale->SetSKOrientierung(0);
    scale->move(20, 30);
    auto* label = static_cast<TBeschriftung*>(on.AddElement(QStringLiteral("TBeschriftung")));
    label->Text = QStringLiteral("Füllstand");
    label->Alignment = 2;
    label->FrontplattenNR = 1;
    auto* frame = static_cast<TRahmen*>(on.AddElement(QStringLiteral("TRahmen")));
    frame->BevelShape = TRahmen::bsLeftLine;
    frame->SetBisteTransparent(true);
    QImage picture(16, 9, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(dir.filePath("marke.bmp"), "BMP");
    auto* logo = static_cast<TLogo*>(on.AddElement(QStringLiteral("TLogo")));
    // The picture is read from the temporary file, while a Windows-style path is given as the
    // stored name. After opening, the picture must still measure 16x9.
    logo->LoadPicture(dir.filePath("marke.bmp"), QStringLiteral("C:\\Bilder\\marke.bmp"));
    auto* shape = static_cast<TFlaeche*>(on.AddElement(QStringLiteral("TFlaeche")));
    shape->ShapeKind = TFlaeche::stEllipse;
    shape->PenWidth = 3;
    shape->Hint = QStringLiteral("Tank");
    // Numbered after all five are added. The opened project lists them in this order: scale,
    // label, frame, logo, shape.
    on.NumberZOrder();
  }

  GlobalsScope globals;
  QTemporaryDir dir;
  TDesign design;
  TPlatine board;
};

// A file that cannot be opened yields an empty array.
QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(DecorationsInFiles, ProjectWithDecorationsSavesOpensAndSavesUnchanged) {
  Decorate(design);
  // Placed as the palette places it: its element follows.
  TBTLed& led = Place<TBTLed>(board, 300, 300);
  // One boolean, false, is written and the stream rewound, so AddComponentElement reads that flag
  // as the palette would supply it.
  TMemoryStream flag;
  TWriter(flag).WriteBoolean(false);
  flag.SetPosition(0);
  TReader flagReader(flag);
  AddComponentElement(design, board, led, FormatVersion, flagReader);
  // A macro whose panel holds decorations of its own.
  TDesign macroPanel;
  Decorate(macroPanel);
  TMemoryStream macroRecord;
  TWriter macroWriter(macroRecord);
  macroPanel.SaveDecorations(macroWriter);
  auto macro = std::make_unique<TMakro>();
  macro->Designation = QStringLiteral("Tank");
  board.MakeInnerBoard(*macro);
  // The macro keeps its panel's decorations as the raw bytes SaveDecorations wrote, not as live
  // elements.
  macro->Decorations = macroRecord.Data();
  board.AddObject(std::move(macro));

  const QString first = dir.filePath("a.prj"), second = dir.filePath("b.prj");
  SaveProjectFile(first, board, TFrontPanelRecord(), false, &design);
  // Both the board and the design are emptied, so everything checked below comes from the file
  // alone.
  board.Clear();
  design.RemoveDecorations();
  ASSERT_TRUE(design.Elements().empty());

  TReadOptions options;
  options.Design = &design;
  const TProjectInfo info = OpenProjectFile(first, board, options);
  // Seven elements: five decorations, one for the LED and one for the macro's panel.
  ASSERT_EQ(design.Elements().size(), 7u) << "five decorations, the LED and the macro's panel";
  QStringList classes;
  for (const TFP_Element* element : design.Elements())
    if (TDesign::IsDecoration(element)) classes << QLatin1String(element->ClassName());
  EXPECT_EQ(classes, QStringList({"TSkale", "TBeschriftung", "TRahmen", "TLogo", "TFlaeche"}));
  for (const TFP_Element* element : design.Elements())
    if (const auto* logo = dynamic_cast<const TLogo*>(element)) {
      EXPECT_EQ(logo->Picture().size(), QSize(16, 9)) << "found again beside the project";
    }
  // The front panel record read from the first file is passed back in, so the byte comparison also
  // covers that record.
  SaveProjectFile(second, board, info.FrontPanel, false, &design);
  EXPECT_EQ(Contents(first), Contents(second));
}

TEST_F(DecorationsInFiles, MacroFileBringsItsDecorations) {
  Decorate(design);
  const QString path = dir.filePath("anzeige.mak");
  // Saved under a .mak name and then imported as a macro file. The expected bytes come from
  // SaveDecorations on the same design, so the import must keep the decoration record exactly.
  SaveProjectFile(path, board, TFrontPanelRecord(), false, &design);
  TMemoryStream expected;
  TWriter writer(expected);
  design.SaveDecorations(writer);

  TPlatine target;
  TMakro& macro = ImportMacroFile(path, target);
  EXPECT_EQ(macro.Decorations, expected.Data());
  target.Clear();
}

TEST_F(DecorationsInFiles, PaletteMacroKeepsItsDecorations) {
  Decorate(design);
  TMemoryStream record;
  TWriter recordWriter(record);
  design.SaveDecorations(recordWriter);
  auto macro = std::make_unique<TMakro>();
  macro->Designation = QStringLiteral("Tank");
  board.MakeInnerBoard(*macro);
  macro->Decorations = record.Data();
  board.AddObject(std::move(macro));
  TMemoryStream group;
  TWriter groupWriter(group);
  WriteLibraryGroup(groupWriter, board);

  TBibo palette;
  // The header handler sets FileVersion from the library header before the group's macros are
  // read.
  palette.OnReadHeader = [](TBibo& b, TStream&, TReader& r) { b.FileVersion = ReadLibraryHeader(r); };
  // Rewound, because writing the group left the position at its end.
  group.SetPosition(0);
  palette.LoadFromStream(group);
  ASSERT_EQ(palette.Count(), 1);
  // Whether its own panel or the kept record holds them, they are written back as read.
  TMemoryStream back;
  TWriter backWriter(back);
  // The decorations of the palette's only prototype are written again and must equal the record
  // stored in the macro before the group was written.
  WriteMacroDecorations(dynamic_cast<TMakro&>(*palette.Prototype(0)), backWriter);
  EXPECT_EQ(back.Data(), record.Data());
}

} // namespace
