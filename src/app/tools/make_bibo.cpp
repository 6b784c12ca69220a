// Writes the library group files that ship beside the program, from the component
// types this build holds: make_bibo <folder>.
#include "app/library.h"
#include "app/registration.h"
#include "platform/stream.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bibo <folder>\n");
    return 2;
  }
  RegisterStreamClasses();
  try {
    const QStringList files = WriteLibraryGroups(QString::fromLocal8Bit(argv[1]));
    std::printf("make_bibo: %s\n", qPrintable(files.join(QLatin1Char(' '))));
  } catch (const EStreamError& e) {
    std::fprintf(stderr, "make_bibo: %s\n", qPrintable(e.Message()));
    return 1;
  }
  return 0;
}
