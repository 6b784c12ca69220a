// Project, macro, library group and compiled-project files.
#include "app/projectfile.h"

#include "core/btpin.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// Sets a board's library flag for one read or write.
class TLibraryScope {
public:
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
  const int64_t at = reader.Stream().Position();
  const int32_t count = reader.ReadInteger();
  if (count < 0) throw EStreamError(QStringLiteral("Invalid decoration count %1").arg(count), at);
  if (count > 0)
    throw EStreamError(
        QStringLiteral("Front-panel decoration \"%1\" can't be read: no front panel to take it")
            .arg(Excerpt(reader.ReadString())),
        at);
}

QString FindFolder(const QString& name, const QString& in) {
  const QString found = FindFile(name, {in});
  return !found.isEmpty() && QFileInfo(found).isDir() ? WithSlash(found) : QString();
}

} // namespace

void WriteFileHeader(TWriter& writer, bool compiled) {
  if (compiled)
    for (int i = 0; i < CompiledPrefixCount; ++i)
      writer.WriteInteger(int32_t(QRandomGenerator::global()->bounded(30000)));
  const TFileHeader header;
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
  if (bytes[0] != expected.Signature || bytes[1] != (expected.Signature2 & 0xFF) ||
      bytes[2] != (expected.Signature2 >> 8))
    throw EStreamError(QStringLiteral("Not a Tessovar file: the file header is missing"), at);
  if (bytes[3] < 1 || bytes[3] > FormatVersion)
    throw EStreamError(QStringLiteral("Unknown file format version %1 (this program reads 1 to %2)")
                           .arg(bytes[3])
                           .arg(FormatVersion),
                       at + 3);
  return bytes[3];
}

int ReadLibraryHeader(TReader& reader) { return ReadFileHeader(reader, false); }

// --- Front-panel window record ---------------------------------------------

TFrontPanelRecord::TFrontPanelRecord()
    : Title(Tr("Frontplatte", "Front panel")), TabCaptions{Tr("Frontplatte 1", "Front panel 1")} {}

void TFrontPanelRecord::Write(TWriter& writer) const {
  writer.WriteRawInt16(Left);
  writer.WriteRawInt16(Top);
  writer.WriteRawInt16(Width);
  writer.WriteRawInt16(Height);
  writer.WriteShortString(Title, 50);
  writer.WriteInteger(int32_t(TabCaptions.size()));
  for (const QString& caption : TabCaptions)
    writer.WriteString(caption);
  writer.WriteInteger(TabIndex);
  for (bool option : {cb_Setup, cb_Open, cb_Save, cb_Help, cb_ToolTitel, cb_skalierbar, cb_AutoSave})
    writer.WriteBoolean(option);
  writer.WriteString(HelpFile);
  for (bool option : {ShowHint, cb_HintBtn, cb_Print, cb_Copy})
    writer.WriteBoolean(option);
  writer.WriteString(IconFile);
  writer.WriteBoolean(cb_HW);
  writer.WriteRawInt32(Color);
}

void TFrontPanelRecord::Read(TReader& reader, int fileVersion) {
  TFrontPanelRecord r; // a failed read leaves this record as it was
  r.Left = reader.ReadRawInt16();
  r.Top = reader.ReadRawInt16();
  r.Width = reader.ReadRawInt16();
  r.Height = reader.ReadRawInt16();
  r.Title = reader.ReadShortString(50);
  r.TabCaptions.clear();
  if (fileVersion >= 3) {
    const int64_t at = reader.Stream().Position();
    const int32_t tabs = reader.ReadInteger();
    if (tabs < 0 || tabs > reader.Stream().Remaining())
      throw EStreamError(QStringLiteral("Invalid front-panel page count %1").arg(tabs), at);
    for (int32_t i = 0; i < tabs; ++i)
      r.TabCaptions << reader.ReadString();
    r.TabIndex = reader.ReadInteger();
    for (bool* option :
         {&r.cb_Setup, &r.cb_Open, &r.cb_Save, &r.cb_Help, &r.cb_ToolTitel, &r.cb_skalierbar, &r.cb_AutoSave})
      *option = reader.ReadBoolean();
    r.HelpFile = reader.ReadString();
    for (bool* option : {&r.ShowHint, &r.cb_HintBtn, &r.cb_Print, &r.cb_Copy})
      *option = reader.ReadBoolean();
    r.IconFile = reader.ReadString();
    r.cb_HW = reader.ReadBoolean();
    r.Color = reader.ReadRawInt32();
  } else {
    r.TabCaptions << Tr("Frontplatte 1", "Front panel 1");
    r.TabIndex = 0;
    r.cb_Setup = r.cb_Open = r.cb_Save = r.cb_Help = r.cb_ToolTitel = false;
    r.cb_HintBtn = r.cb_Print = r.cb_Copy = r.cb_HW = false;
    r.cb_skalierbar = r.cb_AutoSave = true;
    r.HelpFile.clear();
    r.ShowHint = true;
    r.IconFile.clear();
    r.Color = clBtnFace;
  }
  *this = r;
}

// --- Projects and macros ----------------------------------------------------

bool IsMacroFileName(const QString& path) {
  return QFileInfo(path).suffix().toUpper() == QLatin1String("MAK");
}

void WriteProject(TWriter& writer, TPlatine& board, const TFrontPanelRecord& frontPanel, bool compiled) {
  WriteFileHeader(writer, compiled);
  board.SaveToStream(writer, false);
  writer.WriteInteger(0); // decorations of the front panel's designer
  frontPanel.Write(writer);
}

void SaveProjectFile(const QString& path, TPlatine& board, const TFrontPanelRecord& frontPanel,
                     bool compiled) {
  try {
    TFileStream file(path, TFileStream::Mode::Create);
    TWriter writer(file);
    WriteProject(writer, board, frontPanel, compiled);
    file.Commit();
  } catch (...) {
    RethrowForFile(path);
  }
}

TProjectInfo ReadProject(TReader& reader, TPlatine& board, const TReadOptions& options) {
  Q_ASSERT_X(board.Count() == 0, "ReadProject", "a project is read into an empty board only");
  TProjectInfo info;
  info.FileVersion = ReadFileHeader(reader, options.Compiled);
  try {
    {
      const TLibraryScope library(board, options.Library);
      board.LoadFromStream(reader, info.FileVersion);
    }
    if (!options.Library) {
      SkipEmptyDecorations(reader);
      info.FrontPanel.Read(reader, info.FileVersion);
    }
  } catch (...) {
    board.Clear();
    throw;
  }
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
    RethrowForFile(path);
  }
}

void SyncMacroPins(TMakro& macro) {
  if (!macro.InnerBoard) return;
  macro.SetPinCount(macro.InnerBoard->CountMacroPins());
  for (int k = 1; k <= macro.TotalPins; ++k)
    macro.SetPinName(k, macro.InnerBoard->GetMacroPinName(k));
}

TMakro& ImportMacroFile(const QString& path, TPlatine& board) {
  try {
    TFileStream file(path, TFileStream::Mode::Read);
    TReader reader(file);
    const int version = ReadFileHeader(reader);
    auto macro = std::make_unique<TMakro>();
    macro->Designation = QFileInfo(path).completeBaseName().left(10);
    TPlatine& inner = board.MakeInnerBoard(*macro);
    inner.LoadFromStream(reader, version);
    inner.DeselectAll();
    inner.TidyWires();
    SkipEmptyDecorations(reader);
    SyncMacroPins(*macro);
    TMakro& added = *macro;
    board.AddObject(std::move(macro));
    return added;
  } catch (...) {
    RethrowForFile(path);
  }
}

QString MacroSaveProblem(const TPlatine& board, bool rootLevel, int frontPanelPages) {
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
  return {};
}

QString MacroSaveCaption(const QString& tabCaption) {
  return Tr("Als Makro speichern (", "Save as macro (") + tabCaption + QLatin1Char(')');
}

// --- Library groups and the macro page ---------------------------------------

void WriteLibraryGroup(TWriter& writer, TPlatine& board) {
  WriteFileHeader(writer);
  const TLibraryScope library(board, true);
  board.SaveToStream(writer, false);
}

TMacroPage BuildMacroPage(const QString& folder, const std::function<void(int)>& progress) {
  const QString dir = WithSlash(folder);
  // Name filters match without regard to case unless told otherwise.
  const QStringList names =
      QDir(dir).entryList({QStringLiteral("*.mak")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  TMacroPage page;
  TPlatine board;
  for (int i = 0; i < names.size(); ++i) {
    const QString path = dir + names[i];
    TMakro& macro = ImportMacroFile(path, board);
    TMacroPageEntry entry{QFileInfo(names[i]).completeBaseName(), path, macro.TotalPins, {}};
    for (int k = 1; k <= macro.TotalPins; ++k)
      entry.PinNames << macro.InnerBoard->GetMacroPinName(k);
    page.Entries.push_back(std::move(entry));
    if (progress) progress(int(Round(Extended(i + 1) / names.size() * 100)));
  }
  TMemoryStream stream;
  TWriter writer(stream);
  WriteLibraryGroup(writer, board);
  page.Library = stream.Data();
  return page;
}

QString StartMacroFolder(const QString& programDir) {
  const QString ttl = FindFolder(QStringLiteral("MAKROS/TTL"), programDir);
  return ttl.isEmpty() ? WithSlash(programDir) : ttl;
}

QString ExistingMacroFolder(const QString& folder, const QString& programDir) {
  if (!folder.isEmpty()) {
    const QString found = FindFile(folder, {programDir});
    if (!found.isEmpty() && QFileInfo(found).isDir()) return WithSlash(found);
  }
  const QString macros = FindFolder(QStringLiteral("MAKROS"), programDir);
  return macros.isEmpty() ? WithSlash(programDir) : macros;
}
