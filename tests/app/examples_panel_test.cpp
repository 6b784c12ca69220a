// Every example's front panel, opened in the window its record describes, shows
// all of its elements inside the window's client area.
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"
#include "core/platine.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "frontpanel/frontplatte.h"

#include <QDir>
#include <QLayout>
#include <gtest/gtest.h>

namespace {

TEST(ExamplePanels, EveryElementLiesInsideTheStoredWindow) {
  EnsureApplication();
  RegisterStreamClasses();
  const QDir folder(QStringLiteral(KESTRA_EXAMPLES_DIR));
  const QStringList files = folder.entryList({QStringLiteral("*.prj")}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    TFrontplatte window;
    TDesign& design = window.RootDesign();
    TPlatine board;
    BindBoardToDesign(board, design);
    TReadOptions options;
    options.Design = &design;
    const TProjectInfo info = OpenProjectFile(folder.filePath(name), board, options);
    window.ApplyRecord(info.FrontPanel, info.FileVersion);
    window.CheckeFrontplattenNummern();
    window.show();
    window.layout()->activate();
    const QRect client(QPoint(0, 0), design.size());
    for (const TFP_Element* element : design.Elements())
      EXPECT_TRUE(client.contains(element->geometry()))
          << element->Caption().toStdString() << " at " << element->x() << "," << element->y() << " "
          << element->width() << "x" << element->height() << " outside " << client.width() << "x"
          << client.height();
    board.Clear();
  }
}

} // namespace
