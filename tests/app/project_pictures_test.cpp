// Pictures a project names by another machine's path are looked up beside that
// project while it opens, not beside the project opened before it.
#include "app/mainwindow.h"
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"
#include "frontpanel/binding.h"
#include "frontpanel/bt_projector.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_decorations.h"
#include "frontpanel/fp_projector.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ProjectPictures, AreFoundBesideTheProjectBeingOpened) {
  EnsureApplication();
  // `globals` is a GlobalsScope kept for the whole test.
  const GlobalsScope globals;
  RegisterStreamClasses();
  QTemporaryDir dir;
  // This is the Windows path the saved projects name for the picture, a path that doesn't exist on
  // the machine running the test.
  const QString stored = QStringLiteral("C:\\Dias\\dia.png");
  // The same project in two folders, each with a picture of that name.
  {
    TDesign design;
    TPlatine board;
    BindBoardToDesign(board, design);
    auto& component = Place<TBTProjektor>(board, 300, 300);
    // AddComponentElement reads its data from a reader, and here that data is a single false
    // Boolean.
    TMemoryStream flag;
    TWriter(flag).WriteBoolean(false);
    flag.SetPosition(0);
    TReader flagReader(flag);
    AddComponentElement(design, board, component, FormatVersion, flagReader);
    // The projector's picture list holds only the foreign path, so reopening has to resolve it
    // against the project's own folder.
    static_cast<TProjektor*>(static_cast<TFP_Element*>(component.Element))->Bilder = {stored};
    auto* logo = static_cast<TLogo*>(design.AddElement(QStringLiteral("TLogo")));
    // The picture in "old" is 30 × 10 and the one in "new" is 20 × 20, so the size of the logo's
    // picture tells which folder it came from.
    for (const char* folder : {"old", "new"}) {
      QDir(dir.path()).mkdir(QLatin1String(folder));
      QImage picture(folder == QLatin1String("old") ? QSize(30, 10) : QSize(20, 20), QImage::Format_RGB32);
      picture.fill(Qt::blue);
      const QString path = dir.filePath(QLatin1String(folder) + QStringLiteral("/dia.png"));
      ASSERT_TRUE(picture.save(path));
      // The logo loads the real file but keeps the foreign path as its name, and that name is what
      // the project stores.
      ASSERT_TRUE(logo->LoadPicture(path, stored));
      design.NumberZOrder();
      SaveProjectFile(dir.filePath(QLatin1String(folder) + QStringLiteral("/p.prj")), board,
                      TFrontPanelRecord(), false, &design);
    }
    board.Clear();
  }
  // While the form is open every message is answered with No; the destructor puts the previous
  // handler back when the test ends.
  struct NoQuestions {
    NoQuestions() : saved(SetMessageDlgHandler([](const TMessageRequest&) { return int(mrNo); })) {}
    ~NoQuestions() { SetMessageDlgHandler(saved); }
    TMessageDlgFn saved;
  } noQuestions;
  {
    TForm1 form(TStartOptions{dir.filePath(QStringLiteral("tessovar30")), {}, false});
    ASSERT_TRUE(form.ShowAndStart());
    // "old" is opened first, so a lookup beside the previous project would return the 30 × 10
    // picture and the wrong path.
    ASSERT_TRUE(form.OpenProject(dir.filePath(QStringLiteral("old/p.prj"))));
    ASSERT_TRUE(form.OpenProject(dir.filePath(QStringLiteral("new/p.prj"))));
    TProjektor* projector = nullptr;
    for (auto& object : form.RootBoard().Objects)
      if (auto* component = dynamic_cast<TBTProjektor*>(object.get()))
        projector = static_cast<TProjektor*>(static_cast<TFP_Element*>(component->Element));
    ASSERT_NE(projector, nullptr);
    EXPECT_EQ(projector->Bilder, QStringList{dir.filePath(QStringLiteral("new/dia.png"))});
    // The projector's parents are walked up to the design that holds it, and that design's logo is
    // checked.
    QWidget* holder = projector->parentWidget();
    while (holder && !dynamic_cast<TDesign*>(holder))
      holder = holder->parentWidget();
    ASSERT_NE(holder, nullptr);
    const TLogo* logo = nullptr;
    for (const TFP_Element* element : static_cast<TDesign*>(holder)->Elements())
      if (const auto* found = dynamic_cast<const TLogo*>(element)) logo = found;
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->Picture().size(), QSize(20, 20));
    form.close();
  }
}

} // namespace
