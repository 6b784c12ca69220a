// Project, macro, library group and compiled-project files.
#include "app/projectfile.h"

#include "core/btpin.h"
#include "core/frontlink.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>

namespace {

// Sets a board's library flag for one read or write.
class TLibraryScope {
public:
  // The flag can only be turned on here, never off; the destructor restores the prior value, also
  // when the read or write throws.
  TLibraryScope(TPlatine& board, bool on) : board_(board), was_(board.LibraryMode) {
    board.LibraryMode = on || was_;
  }
  ~TLibraryScope() { board_.LibraryMode = was_; }
  TLibraryScope(const TLibraryScope&) = delete;
  TLibraryScope& operator=(const TLibraryScope&) = delete;

private:
  TPlatine& board_;
  bool was_;
};

// The front panel's decorations: until its designer exists there are none to take them.
void SkipEmptyDecorations(TReader& reader) {
  // Taken before the count, so an error points at the count itself.
  const int64_t at = reader.Stream().Position();
  const int32_t count = reader.ReadInteger();
  if (count < 0) throw EStreamError(QStringLiteral("Invalid decoration count %1").arg(count), at);
  // Any nonzero count fails; the first decoration's name is read only to name it in the message.
  if (count > 0)
    throw EStreamError(
        QStringLiteral("Front-panel decoration \"%1\" can't be read: no front panel to take it")
            .arg(Excerpt(reader.ReadString())),
        at);
}

QString FindFolder(const QString& name, const QString& in) {
  const QString found = FindFile(name, {in});
  // Only a directory counts, returned with a trailing slash; anything else gives an empty string.
  return !found.isEmpty() && QFileInfo(found).isDir() ? WithSlash(found) : QString();
}

} // namespace

void WriteFileHeader(TWriter& writer, bool compiled) {
  // Compiled files start with CompiledPrefixCount random integers in 0 to 29999; ReadFileHeader
  // skips the same number without checking them.
  if (compiled)
    for (int i = 0; i < CompiledPrefixCount; ++i)
      writer.WriteInteger(int32_t(QRandomGenerator::global()->bounded(30000)));
  const TFileHeader header;
  // Five bytes: the signature, Signature2's low then high byte, the version and the reserved byte.
  const uint8_t bytes[5] = {header.Signature, uint8_t(header.Signature2 & 0xFF),
                            uint8_t(header.Signature2 >> 8), header.Version, header.Reserved};
  writer.Write(bytes, sizeof bytes);
}

int ReadFileHeader(TReader& reader, bool compiled) {
  if (compiled)
    for (int i = 0; i < CompiledPrefixCount; ++i)
      reader.ReadInteger();
  const int64_t at = reader.Stream().Position();
  uint8_t bytes[5];
  reader.Read(bytes, sizeof bytes);
  const TFileHeader expected;
  // The reserved byte is not checked.
  if (bytes[0] != expected.Signature || bytes[1] != (expected.Signature2 & 0xFF) ||
      bytes[2] != (expected.Signature2 >> 8))
    throw EStreamError(QStringLiteral("Not a Tessovar file: the file header is missing"), at);
  // Versions 1 to FormatVersion are accepted; the error offset at + 3 points at the version byte,
  // and the version goes on to LoadFromStream.
  if (bytes[3] < 1 || bytes[3] > FormatVersion)
    throw EStreamError(QStringLiteral("Unknown file format version %1 (this program reads 1 to %2)")
                           .arg(bytes[3])
                           .arg(FormatVersion),
                       at + 3);
  return bytes[3];
}

int ReadLibraryHeader(TReader& reader) { return ReadFileHeader(reader, false); }

// --- Projects and macros ----------------------------------------------------

bool IsMacroFileName(const QString& path) {
  return QFileInfo(path).suffix().toUpper() == QLatin1String("MAK");
}

void WriteProject(TWriter& writer, TPlatine& board, const TFrontPanelRecord& frontPanel, bool compiled,
                  TDesign* design) {
  // Header, board, decorations (a count of 0 without a design, as SkipEmptyDecorations expects),
  // then the front panel record: ReadProject reads in this order.
  WriteFileHeader(writer, compiled);
  board.SaveToStream(writer, false);
  if (design)
    design->SaveDecorations(writer);
  else
    writer.WriteInteger(0);
  frontPanel.Write(writer);
}

void SaveProjectFile(const QString& path, TPlatine& board, const TFrontPanelRecord& frontPanel, bool compiled,
                     TDesign* design) {
  try {
    TFileStream file(path, TFileStream::Mode::Create);
    TWriter writer(file);
    WriteProject(writer, board, frontPanel, compiled, design);
    // Reached only after the whole project was written; any failure is rethrown with the file's
    // path.
    file.Commit();
  } catch (...) {
    RethrowForFile(path, TFileAction::Write);
  }
}

TProjectInfo ReadProject(TReader& reader, TPlatine& board, const TReadOptions& options) {
  Q_ASSERT_X(board.Count() == 0, "ReadProject", "a project is read into an empty board only");
  TProjectInfo info;
  // Read before the decorations are touched, so a bad header leaves the open project's panel as it
  // was.
  info.FileVersion = ReadFileHeader(reader, options.Compiled);
  // The decorations of the project open now come back when this one fails.
  TMemoryStream previous;
  // A library read carries no decorations or front panel, so the design is left alone.
  if (options.Design && !options.Library) {
    TWriter keep(previous);
    options.Design->SaveDecorations(keep);
    options.Design->RemoveDecorations();
  }
  try {
    {
      const TLibraryScope library(board, options.Library);
      // The scope closes here, so LibraryMode is back to its prior value before the decorations
      // and front panel are read.
      board.LoadFromStream(reader, info.FileVersion);
    }
    if (!options.Library) {
      if (options.Design) {
        options.Design->LoadDecorations(reader, info.FileVersion);
        // Elements arrive circuit first, decorations last: the stored order puts them back.
        options.Design->RestoreZOrder();
      } else
        SkipEmptyDecorations(reader);
      info.FrontPanel.Read(reader, info.FileVersion);
    }
  } catch (...) {
    // On any failure the board is emptied and the earlier decorations reloaded in this program's
    // own format version before rethrowing.
    board.Clear();
    if (options.Design && !options.Library) {
      options.Design->RemoveDecorations();
      previous.SetPosition(0);
      TReader restore(previous);
      options.Design->LoadDecorations(restore, FormatVersion);
    }
    throw;
  }
  // Selection is cleared and wires tidied only after a complete read.
  board.DeselectAll();
  board.TidyWires();
  return info;
}

TProjectInfo OpenProjectFile(const QString& path, TPlatine& board, const TReadOptions& options) {
  try {
    TFileStream file(path, TFileStream::Mode::Read);
    TReader reader(file);
    return ReadProject(reader, board, options);
  } catch (...) {
    RethrowForFile(path, TFileAction::Read);
  }
}

void SyncMacroPins(TMakro& macro) {
  if (!macro.InnerBoard) return;
  macro.SetPinCount(macro.InnerBoard->CountMacroPins());
  // Pins are numbered from 1 to TotalPins, each named after the inner board's macro pin.
  for (int k = 1; k <= macro.TotalPins; ++k)
    macro.SetPinName(k, macro.InnerBoard->GetMacroPinName(k));
}

TMakro& ImportMacroFile(const QString& path, TPlatine& board) {
  try {
    TFileStream file(path, TFileStream::Mode::Read);
    TReader reader(file);
    const int version = ReadFileHeader(reader);
    auto macro = std::make_unique<TMakro>();
    // The file's base name cut to 10 characters: "counter_4bit.mak" gives "counter_4b".
    macro->Designation = QFileInfo(path).completeBaseName().left(10);
    // With a designer on the board the macro's panel becomes an element of it.
    ReadMacroCircuit(board, *macro, reader, version);
    macro->InnerBoard->TidyWires();
    SyncMacroPins(*macro);
    // The reference is taken before the move empties the unique_ptr; the board owns the macro from
    // then on.
    TMakro& added = *macro;
    board.AddObject(std::move(macro));
    if (added.MacroDesign) added.MacroDesign->SetCaption(added.DesignCaption());
    return added;
  } catch (...) {
    RethrowForFile(path, TFileAction::Read);
  }
}

namespace {

// How many levels of macros a board holds: 0 without any.
int MacroLevels(const TPlatine& board) {
  // A macro whose inner board holds one more macro gives 2.
  int levels = 0;
  for (const auto& object : board.Objects)
    if (const auto* macro = dynamic_cast<const TMakro*>(object.get()); macro && macro->InnerBoard)
      levels = std::max(levels, 1 + MacroLevels(*macro->InnerBoard));
  return levels;
}

} // namespace

QString MacroSaveProblem(const TPlatine& board, bool rootLevel, int frontPanelPages) {
  // The checks run in this order and the first problem is returned; an empty string means the
  // board can be saved as a macro.
  if (board.CountMacroPins() == 0)
    return Tr("Diese Schaltung hat keine Pins für Makros definiert.\r"
              "Wechseln Sie evt. in das Innenleben eines Makros\r"
              "um dieses zu ändern und zu speichern.",
              "Missing macro pins!\rActivate a macro circuit or add macro pins\rbefore saving as macro.");
  if (rootLevel && frontPanelPages > 1)
    return Tr("Diese Schaltung verwendet mehr als eine Frontplatte.\r"
              "Dies ist für Makros nicht erlaubt. Setzen Sie alle Bedienungs-\r"
              "elemente des Makros nur auf eine Frontplatte.",
              "This circuit contains more than one front panel.\r"
              "Move all macro controls to a single front panel\r"
              "before saving as macro.");
  // Placed, the macro is one level more than the circuit it holds.
  const int levels = MacroLevels(board);
  // A board whose macros nest 2 deep would take 3 levels as a macro, and is refused when 3 exceeds
  // MaxMacroDepth.
  if (levels + 1 > MaxMacroDepth)
    return Tr("Die Makros dieser Schaltung sind %1 Ebenen tief verschachtelt.\r"
              "Als Makro eingesetzt wären es %2 Ebenen, mehr als die %3 möglichen.",
              "The macros of this circuit are nested %1 levels deep.\r"
              "Placed as a macro it would take %2 levels, more than the %3 possible.")
        .arg(levels)
        .arg(levels + 1)
        .arg(MaxMacroDepth);
  return {};
}

QString MacroSaveCaption(const QString& tabCaption) {
  return Tr("Als Makro speichern (", "Save as macro (") + tabCaption + QLatin1Char(')');
}

// --- Library groups and the macro page ---------------------------------------

void WriteLibraryGroup(TWriter& writer, TPlatine& board) {
  WriteFileHeader(writer);
  // A plain header and the board in library mode, with no decorations or front panel after it.
  const TLibraryScope library(board, true);
  board.SaveToStream(writer, false);
}

TMacroPage BuildMacroPage(const QString& folder, const std::function<void(int)>& progress) {
  const QString dir = WithSlash(folder);
  // Name filters match without regard to case unless told otherwise.
  const QStringList names =
      QDir(dir).entryList({QStringLiteral("*.mak")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  TMacroPage page;
  // The elements inside the macros need a panel to be read onto.
  TDesign panel;
  TPlatine board;
  BindBoardToDesign(board, panel);
  // Each file is imported onto the same board. A stream error is collected in Problems and the
  // next file follows; other exceptions end the build.
  for (int i = 0; i < names.size(); ++i) {
    const QString path = dir + names[i];
    try {
      TMakro& macro = ImportMacroFile(path, board);
      TMacroPageEntry entry{QFileInfo(names[i]).completeBaseName(), path, macro.TotalPins, {}};
      for (int k = 1; k <= macro.TotalPins; ++k)
        entry.PinNames << macro.InnerBoard->GetMacroPinName(k);
      page.Entries.push_back(std::move(entry));
    } catch (const EStreamError& e) {
      page.Problems << e.Message();
    }
    // Percent done after each file: 3 of 7 gives 42.857, rounded to 43.
    if (progress) progress(int(Round(Extended(i + 1) / names.size() * 100)));
  }
  TMemoryStream stream;
  TWriter writer(stream);
  // The whole board with every macro that was read goes into page.Library.
  WriteLibraryGroup(writer, board);
  page.Library = stream.Data();
  return page;
}

QString StartMacroFolder(const QString& programDir) {
  const QString ttl = FindFolder(QStringLiteral("MAKROS/TTL"), programDir);
  // Without a MAKROS/TTL folder the program's directory is used.
  return ttl.isEmpty() ? WithSlash(programDir) : ttl;
}

QString ExistingMacroFolder(const QString& folder, const QString& programDir) {
  if (!folder.isEmpty()) {
    // The stored folder is looked up from the program's directory; failing that MAKROS, and then
    // the program's directory itself.
    const QString found = FindFile(folder, {programDir});
    if (!found.isEmpty() && QFileInfo(found).isDir()) return WithSlash(found);
  }
  const QString macros = FindFolder(QStringLiteral("MAKROS"), programDir);
  return macros.isEmpty() ? WithSlash(programDir) : macros;
}
