// Large projects for the benchmarks that open them, written record by record as
// the board writes them, and an offscreen program to open them in.
#pragma once

#include "app/projectfile.h"
#include "app/registration.h"
#include "core/platine.h"
#include "core/segment.h"
#include "platform/stream.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <functional>
#include <vector>

// The application of the program named `program`, offscreen, with the classes a
// project holds registered; made at the first call.
inline void ProjectApplication(const char* program) {
  static int argc = 1;
  static QByteArray name(program);
  static char* argv[] = {name.data(), nullptr};
  static const bool done = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    RegisterStreamClasses();
    return true;
  }();
  (void)done;
}

// A wire piece from a to b, either way round.
struct TWirePiece {
  TPoint a, b;
};

// A component's record with no element record behind it: an element keeps its defaults.
inline void WriteComponentRecord(TWriter& writer, TIOBauteil& component) {
  writer.WriteString(QString::fromLatin1(component.ClassName()));
  component.SaveToStream(writer);
  writer.WriteBoolean(false);
}

// Writes to `path` a project of the `components` records that `writeComponents`
// writes, then the wire pieces, no decorations and the front panel's defaults.
inline QString WriteProjectFile(const QString& path, int components,
                                const std::function<void(TWriter&)>& writeComponents,
                                const std::vector<TWirePiece>& pieces) {
  TMemoryStream stream;
  TWriter writer(stream);
  WriteFileHeader(writer);
  writer.WriteInteger(components + int(pieces.size()));
  writeComponents(writer);
  TSegment piece;
  for (const TWirePiece& p : pieces) {
    piece.P1 = p.a;
    piece.P2 = p.b;
    piece.Normalize();
    writer.WriteString(QString::fromLatin1(piece.ClassName()));
    piece.SaveToStream(writer);
  }
  writer.WriteInteger(0); // decorations
  TFrontPanelRecord().Write(writer);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(stream.Data());
  return path;
}

// The wire pieces of a board, pin stubs left out.
inline int WirePieces(const TPlatine& board) {
  int n = 0;
  for (const auto& o : board.Objects)
    if (const auto* s = dynamic_cast<const TSegment*>(o.get()); s && !s->IsStub()) ++n;
  return n;
}
