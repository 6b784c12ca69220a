// Program entry: the editor or, under any other program name, a compiled program.
#include "app/mainwindow.h"
#include "core/sprachen.h"
#include "instruments/bt_sampler.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessovar 3.0"));
  // Before any window exists, so every standard button is made in the chosen language.
  InstallQtTranslation(ReadLanguage());
  TStartOptions options;
  options.ProgramFile = QCoreApplication::applicationFilePath();
  options.Arguments = QCoreApplication::arguments().mid(1);
  TForm1 window(options);
  // Before a compiled program's run begins, in the language just read.
  KeepSamplerRecordingsLeftBehind();
  if (!window.ShowAndStart()) return 1;
  return app.exec();
}
