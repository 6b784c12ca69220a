// Program entry: starts the editor.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Tessovar Kestra"));
  window.showMaximized();
  return app.exec();
}
