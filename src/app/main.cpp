// Program entry: the editor or, under any other program name, a compiled program.
#include "app/mainwindow.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessovar 3.0"));
  TStartOptions options;
  options.ProgramFile = QCoreApplication::applicationFilePath();
  options.Arguments = QCoreApplication::arguments().mid(1);
  TForm1 window(options);
  if (!window.ShowAndStart()) return 1;
  return app.exec();
}
