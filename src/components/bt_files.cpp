// The byte files are read and written with plain POSIX calls on a path
// resolved at start, so a step allocates nothing. A name that is no regular
// file (a FIFO, a device, a folder) is never waited on: it counts as a file
// that cannot be opened.
#include "components/bt_files.h"

#include "components/dialogs_outside.h"
#include "core/globals.h"
#include "core/registry.h"
#include "core/sprachen.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/stream.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr TTypeInfo FileReadInfo{.ClassName = "TBTFileRead",
                                 .Prefix = "FileRead",
                                 .Caption = "Datei\rBytes lesen",
                                 .CaptionEn = "File\rRead bytes",
                                 .Inputs = 2,
                                 .Outputs = 9,
                                 .HelpContext = 18585,
                                 .HasDialog = true};
constexpr TSymbolInfo FileReadSymbol{.InputLabels = "|CLK /RST", .OutputLabels = "/EOF D*", .ClockInput = 0};

constexpr TTypeInfo FileWriteInfo{.ClassName = "TBTFileWrite",
                                  .Prefix = "FileWrite",
                                  .Caption = "Datei\rBytes schreiben",
                                  .CaptionEn = "File\rWrite bytes",
                                  .Inputs = 10,
                                  .Outputs = 0,
                                  .HelpContext = 18590,
                                  .HasDialog = true};
constexpr TSymbolInfo FileWriteSymbol{.InputLabels = "D0 D1 D2 D3 D4 D5 D6 D7 |CLK /RST", .ClockInput = 8};

} // namespace

QString FileNamePart(const QString& storedName) {
  const qsizetype cut =
      std::max(storedName.lastIndexOf(QLatin1Char('\\')), storedName.lastIndexOf(QLatin1Char('/')));
  return storedName.mid(cut + 1);
}

QString ResolveUserFile(const QString& storedName, const QStringList& folders) {
  const QString name = FileNamePart(storedName);
  if (name.isEmpty()) return {};
  QString found = FindFile(name, folders);
  if (found.isEmpty()) found = FindFile(storedName);
  return found.isEmpty() ? ToLinuxPath(storedName) : found;
}

void TBTByteFile::SaveToStream(TWriter& writer) {
  TBTLabelled::SaveToStream(writer);
  writer.WriteString(FileName);
}

void TBTByteFile::LoadFromStream(TReader& reader, int fileVersion) {
  TBTLabelled::LoadFromStream(reader, fileVersion);
  FileName = reader.ReadString();
}

TBTFileRead::TBTFileRead() : TBTByteFile(FileReadInfo, FileReadSymbol) {}

// D7..D0 are outputs 1..8.
void TBTFileRead::WriteByte(uint8_t b) {
  for (int i = 0; i < 8; ++i)
    SetOutputBool(8 - i, (b >> i) & 1);
}

// "/RST" is sampled only at a rising clock edge; a falling one reads a byte.
// "/EOF" tells what the file held before this byte.
void TBTFileRead::Calculate() {
  const TEdge edge = TakeEdge(PrevClock, GetInputBool(0));
  if (edge == TEdge::Rising) {
    const bool rst = GetInputBool(1);
    if (rst != bool(RstLevel) && !rst) {
      WriteByte(0);
      Position = 0;
    }
    RstLevel = rst;
  } else if (edge == TEdge::Falling) {
    const int fd = path_.isEmpty() ? -1 : OpenRegularFile(path_.constData(), O_RDONLY);
    struct stat info {};
    const bool atEnd = fd < 0 || ::fstat(fd, &info) != 0 || Position >= info.st_size;
    SetOutputBool(0, !atEnd);
    if (RstLevel) {
      uint8_t b = 0;
      if (fd >= 0) {
        const ssize_t n = ::pread(fd, &b, 1, Position);
        if (n > 0)
          Position += n;
        else
          b = 0;
      }
      WriteByte(b);
    }
    if (fd >= 0) ::close(fd);
  }
}

void TBTFileRead::Reset() {
  WriteByte(0);
  PrevClock = 0;
  RstLevel = 1;
  Position = 0;
  path_ = FileName.isEmpty() ? QByteArray()
                             : QFile::encodeName(ResolveUserFile(FileName, {ProjectDir, ProgramDir}));
}

void TBTFileRead::EditProperties() { EditReadFile(FileName); }

QString TBTFileRead::GetInfoText() const {
  const QString name = FileNamePart(FileName);
  return TBTByteFile::GetInfoText() + (name.isEmpty() ? QString() : QLatin1Char('\r') + name);
}

QStringList TBTFileRead::ReferencedFiles() const {
  if (FileName.isEmpty()) return {};
  return {ResolveUserFile(FileName, {ProjectDir, ProgramDir})};
}

TBTFileWrite::TBTFileWrite() : TBTByteFile(FileWriteInfo, FileWriteSymbol) {}

QString TBTFileWrite::WriteFolder() { return ProjectDir.isEmpty() ? SettingsDir(ProgramDir) : ProjectDir; }

QString TBTFileWrite::FilePath() const {
  const QString name = FileNamePart(FileName);
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return {};
  const QString folder = WriteFolder();
  const QString found = FindFile(name, {folder});
  return found.isEmpty() ? folder + name : found;
}

// A byte that can't be written is dropped; the first one of a run is
// reported in the status line, so a full disk does not pass unnoticed.
void TBTFileWrite::ReportFailure() {
  if (reported_) return;
  reported_ = true;
  ShowStatusMessage(failText_);
}

void TBTFileWrite::Clear() {
  if (path_.isEmpty()) return;
  const int fd = OpenRegularFile(path_.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return ReportFailure();
  ::close(fd);
}

// "/RST" is sampled at a falling clock edge; a rising one appends a byte.
void TBTFileWrite::Calculate() {
  const TEdge edge = TakeEdge(PrevClock, GetInputBool(8));
  if (edge == TEdge::Falling) {
    const bool rst = GetInputBool(9);
    if (rst != bool(RstLevel) && !rst) Clear();
    RstLevel = rst;
  } else if (edge == TEdge::Rising && RstLevel && !path_.isEmpty()) {
    const uint8_t b = uint8_t(InputWord(*this, 0, 8));
    const int fd = OpenRegularFile(path_.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return ReportFailure();
    const bool written = ::write(fd, &b, 1) == 1;
    if (::close(fd) != 0 || !written) ReportFailure();
  }
}

void TBTFileWrite::Reset() {
  PrevClock = 0;
  RstLevel = 1;
  path_ = QFile::encodeName(FilePath());
  failText_ = Tr("Datei nicht beschreibbar, Bytes verworfen: ", "Could not write the file, bytes dropped: ") +
              FileNamePart(FileName);
  reported_ = false;
}

void TBTFileWrite::EditProperties() {
  QString name = FileName;
  if (EditWriteFile(name, WriteFolder())) FileName = FileNamePart(name);
}

QString TBTFileWrite::GetInfoText() const {
  return TBTByteFile::GetInfoText() + QLatin1Char('\r') + FileName;
}

void RegisterFileClasses() {
  RegisterClass<TBTFileRead>();
  RegisterClass<TBTFileWrite>();
}
