// Project, macro, library group and compiled-project files: the header, the order
// of their sections and the front-panel window record. Files are read into a fresh
// board and taken over only on success; they are written through a temporary file.
#pragma once

#include "frontpanel/fp_record.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class TPlatine;
class TMakro;
class TReader;
class TWriter;
class TDesign;

constexpr uint8_t FormatVersion = 3;
// Integers in front of the header of "comp.mod".
constexpr int CompiledPrefixCount = 59;

// The 5 raw bytes at the start of every project, macro and library stream.
struct TFileHeader {
  uint8_t Signature = 2;
  uint16_t Signature2 = 48190; // bytes 3E BC
  uint8_t Version = FormatVersion;
  uint8_t Reserved = 0;
};

// Writes the header; with `compiled` first the 59 random integers of "comp.mod".
void WriteFileHeader(TWriter& writer, bool compiled = false);
// Reads and checks the header (skipping the 59 integers with `compiled`); returns the
// file version 1..3. A foreign signature or a newer version throws EStreamError.
int ReadFileHeader(TReader& reader, bool compiled = false);
// The palette's header event: the header of a library group file.
int ReadLibraryHeader(TReader& reader);

// What a project or macro file holds besides the circuit.
struct TProjectInfo {
  int FileVersion = FormatVersion;
  TFrontPanelRecord FrontPanel;
};

struct TReadOptions {
  bool Compiled = false;     // "comp.mod": 59 integers before the header
  bool Library = false;      // a ".bib" opened as a project: library layout, nothing after the circuit
  TDesign* Design = nullptr; // takes the decorations; without one a project with decorations is refused
};

// A macro file is one whose extension is ".mak" in any letter case.
bool IsMacroFileName(const QString& path);

// Writes a project or macro: header, the circuit of `board`, the decorations of
// `design` (none without one) and the window record. A board with its library
// flag set writes the library layout.
void WriteProject(TWriter& writer, TPlatine& board, const TFrontPanelRecord& frontPanel,
                  bool compiled = false, TDesign* design = nullptr);
// The same into a file: a temporary file in the same folder renamed over the old
// one, so a failed save leaves the old file as it was. Throws EStreamError.
void SaveProjectFile(const QString& path, TPlatine& board, const TFrontPanelRecord& frontPanel,
                     bool compiled = false, TDesign* design = nullptr);

// Reads a project or macro stream into `board`, which must be empty and set up by
// the caller (events bound). On any error the board is empty again, the design holds
// the decorations it held before, and EStreamError propagates.
TProjectInfo ReadProject(TReader& reader, TPlatine& board, const TReadOptions& options = {});
// Reads a whole file; errors name the file.
TProjectInfo OpenProjectFile(const QString& path, TPlatine& board, const TReadOptions& options = {});

// Reads a macro file as a new macro on `board`: designation from the file name (at
// most 10 characters), inner board read from the file, pins counted and named from
// the inner macro pins; then connected, numbered and appended as the board's last
// object. Nothing is added when the file can't be read; errors name the file.
TMakro& ImportMacroFile(const QString& path, TPlatine& board);
// A macro's pin count and every pin label from the macro pins of its inner board.
void SyncMacroPins(TMakro& macro);

// Why `board` can't be saved as a macro: the message text, or empty when it can.
// `rootLevel` and `frontPanelPages` describe what the front panel shows. A macro
// placed from the file would nest one level deeper than the board's macros.
QString MacroSaveProblem(const TPlatine& board, bool rootLevel, int frontPanelPages);
// Caption of that message for the current board's tab caption.
QString MacroSaveCaption(const QString& tabCaption);

// A library group file (".bib"): header and one circuit in library layout.
void WriteLibraryGroup(TWriter& writer, TPlatine& board);

// The macro library page: every "*.mak" of a folder as one library group held in
// memory, with what the palette needs per prototype, in file-list order.
struct TMacroPageEntry {
  QString Designation; // file name without extension
  QString FileName;    // folder + file name
  int PinCount = 0;
  QStringList PinNames; // label of macro pin 1..PinCount
};
struct TMacroPage {
  QByteArray Library; // header and circuit as a ".bib" file holds them
  std::vector<TMacroPageEntry> Entries;
  QStringList Problems; // why each macro file left out can't be read, naming the file
};
// Builds the page from `folder`; `progress` gets 0..100 after each file. A macro
// file that can't be read is left out and told in `Problems`.
TMacroPage BuildMacroPage(const QString& folder, const std::function<void(int percent)>& progress = {});

// The macro folder the editor starts with: the program folder, or its "Makros/TTL"
// subfolder when that exists (any letter case). Ends with '/'.
QString StartMacroFolder(const QString& programDir);
// `folder` when it exists, else the program folder or its "Makros" subfolder when
// that exists. Ends with '/'.
QString ExistingMacroFolder(const QString& folder, const QString& programDir);
