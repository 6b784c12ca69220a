// The stored name is kept as the record holds it and looked up at start, in
// the project folder first, so saving never rewrites it.
#include "components/bt_sound.h"

#include "components/bt_files.h"
#include "controls/ctlbrowse.h"
#include "core/globals.h"
#include "core/registry.h"
#include "core/sprachen.h"
#include "core/storedname.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/stream.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The record declares one input and no outputs, and asks for a dialog, which EditProperties below
// supplies.
constexpr TTypeInfo SoundInfo{.ClassName = "TBTSound",
                              .Prefix = "SND",
                              .Caption = "Soundmodul",
                              .CaptionEn = "Sound module",
                              .Inputs = 1,
                              .Outputs = 0,
                              .HelpContext = 18550,
                              .HasDialog = true};
constexpr TSymbolInfo SoundSymbol{.InputLabels = "|E", .ClockInput = 0};

// One limit serves saving, loading and the dialog's StorableFileName check, so a name accepted in
// the dialog always fits the record and reads back whole.
constexpr int MaxNameLength = 255;

} // namespace

TBTSound::TBTSound() : TBTLabelled(SoundInfo, SoundSymbol) {}

// A loudspeaker: the magnet and the cone, in the body centre.
void TBTSound::PaintSymbol(TCanvas& canvas) {
  TBTLabelled::PaintSymbol(canvas);
  // The magnet is a 10 by 16 block just left of the centre, and the cone widens from 16 to 40
  // pixels high between cx - 6 and cx + 10.
  const int cx = Body.Left + Body.Width() / 2, cy = Body.Top + Body.Height() / 2;
  const TColor colour = Selected ? clRed : NameColour;
  canvas.Pen = {colour, 2, psSolid, pmCopy};
  canvas.Brush = {colour, bsSolid};
  canvas.Rectangle(cx - 16, cy - 8, cx - 6, cy + 8);
  canvas.Polygon({{cx - 6, cy - 8}, {cx + 10, cy - 20}, {cx + 10, cy + 20}, {cx - 6, cy + 8}});
}

void TBTSound::Calculate() {
  // TakeEdge updates PrevLevel on every step, so only the HIGH-to-LOW step plays. The path and
  // message come ready from Reset, so no lookup runs inside a step.
  if (TakeEdge(PrevLevel, GetInputBool(0)) == TEdge::Falling) PlaySoundFile(path_, failText_);
}

void TBTSound::Reset() {
  PrevLevel = 0;
  // An empty name gives an empty path. Otherwise the name is looked up in the project folder
  // first, then in the current folder.
  path_ = FileName.isEmpty() ? QString() : ResolveUserFile(FileName, {ProjectDir, QDir::currentPath()});
  // The message holds only the file part of the stored name, not the resolved path.
  failText_ = Tr("Wave-Datei nicht abspielbar: ", "Could not play the wave file: ") + FileNamePart(FileName);
}

void TBTSound::SaveToStream(TWriter& writer) {
  TBTLabelled::SaveToStream(writer);
  writer.WriteShortString(FileName, MaxNameLength);
}

void TBTSound::LoadFromStream(TReader& reader, int fileVersion) {
  TBTLabelled::LoadFromStream(reader, fileVersion);
  // This is read back with the same limit used when writing, so a saved name loads unchanged.
  FileName = reader.ReadShortString(MaxNameLength);
}

void TBTSound::EditProperties() {
  TFileDialogRequest request;
  request.Filter = CtlQtFileFilter(Tr("Audiodateien (*.WAV)|*.WAV", "Wave files (*.WAV)|*.WAV"));
  request.DefaultExt = QStringLiteral("WAV");
  // The dialog opens in the folder of the stored name, after ToLinuxPath converts it.
  request.InitialDir = QFileInfo(ToLinuxPath(FileName)).absolutePath();
  const QString file = OpenFileDialog(request);
  // Both a cancelled dialog (empty result) and a name StorableFileName refuses leave FileName as
  // it was.
  if (file.isEmpty() || !StorableFileName(file, MaxNameLength, Tr("Soundmodul", "Sound module"))) return;
  FileName = file;
}

QString TBTSound::GetInfoText() const {
  return TBTLabelled::GetInfoText() + QLatin1Char('\r') + FileNamePart(FileName);
}

QStringList TBTSound::ReferencedFiles() const {
  if (FileName.isEmpty()) return {};
  // This uses the same lookup as Reset, so the file listed here is the one a run would play.
  return {ResolveUserFile(FileName, {ProjectDir, QDir::currentPath()})};
}

void RegisterSoundClasses() { RegisterClass<TBTSound>(); }
