// Loading, binding and calling a user library, and its record.
#include "components/bt_dll.h"

#include "components/bt_files.h"
#include "components/bt_pattern.h"
#include "components/dialogs_outside.h"
#include "core/globals.h"
#include "core/registry.h"
#include "core/sprachen.h"
#include "platform/codec.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr TTypeInfo DLLInfo{.ClassName = "TBTDLL",
                            .Prefix = "DLL",
                            .Caption = "DLL-Import",
                            .Inputs = 1,
                            .Outputs = 1,
                            .HelpContext = 18515,
                            .HasDialog = true};

// Both the constructor and LoadFromStream set DataVersion to this value. SaveToStream always
// writes the 101 user values, but LoadFromStream reads them only from records newer than version
// 4.
constexpr int CurrentDataVersion = 5; // records from 5 on carry the user values

// Looks up an export by name and casts it to the pointer type F. Callers test the result for null
// and treat null as an absent export.
template <class F> F Export(const TDynLib& library, const char* name) {
  return reinterpret_cast<F>(library.Symbol(name));
}

// A stored library name as a run loads it: found in the project folder, in the
// current folder, or taken as stored.
QString ResolveLibrary(const QString& path) {
  // An empty stored path stays empty without searching any folder; LoadDLL then loads nothing. The
  // project folder is searched before the current folder.
  return path.isEmpty() ? QString() : ResolveUserFile(path, {ProjectDir, QDir::currentPath()});
}

// dlopen would wait for a FIFO's writer or a terminal's input, so what is no
// regular file is refused before it; the reason, or empty when dlopen may try.
QString NoRegularFile(const QString& file) {
  const int fd = OpenRegularFile(QFile::encodeName(file).constData(), O_RDONLY);
  // The open is only a probe, so a regular file's descriptor is closed at once.
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  // Only EISDIR and ENODEV count as a refusal. Any other failure, such as a missing file, returns
  // empty, so the loader's own error text is the one reported.
  if (errno != EISDIR && errno != ENODEV) return {}; // dlopen tells why
  return Tr("%1 ist keine gewöhnliche Datei.", "%1 is not a regular file.").arg(file);
}

// Shared by Reset, which stores the text in Problem, and LoadDLL, which shows it in a dialog. Only
// the file's name part is quoted.
QString TooManyPins(const QString& file, int inputs, int outputs) {
  return Tr("Die Bibliothek %1 meldet %2 Eingänge und %3 Ausgänge; höchstens 101 sind möglich.",
            "The library %1 declares %2 inputs and %3 outputs; at most 101 are possible.")
      .arg(FileNamePart(file))
      .arg(inputs)
      .arg(outputs);
}

} // namespace

TBTDLL::TBTDLL() {
  ApplyTypeInfo(*this, DLLInfo);
  DataVersion = CurrentDataVersion;
}

void TBTDLL::Paint(TCanvas& canvas) {
  TGrundBT::Paint(canvas);
  // The caption is the bare base name: a stored "C:\lib\adder.so" gives "adder". Nothing is drawn
  // while no path is stored.
  const QString name = QFileInfo(FileNamePart(DLLPath)).completeBaseName();
  if (!name.isEmpty()) PaintCaption(canvas, name, NameColour);
}

QString TBTDLL::LibraryFile() const { return ResolveLibrary(DLLPath); }

void TBTDLL::Unbind() {
  // The pointers are cleared before the library is released, so Calculate, SimStop and the pin
  // counts, which all test them, do nothing afterwards.
  SimStart_ = SimStop_ = Calculate_ = nullptr;
  NumInputs_ = NumOutputs_ = nullptr;
  InputName_ = OutputName_ = nullptr;
  library_.Unload();
}

bool TBTDLL::Bind(const QString& file) {
  // Unbinding first means a failed load leaves no pointers into a previously loaded library.
  Unbind();
  const QString refused = NoRegularFile(file);
  if (!refused.isEmpty() || !library_.Load(file)) {
    // The headline comes first, then after '\r' either the refusal reason or the loader's error;
    // GetInfoText shows it.
    Problem = Tr("Bibliothek nicht geladen: %1", "Library not loaded: %1").arg(file) + QLatin1Char('\r') +
              (refused.isEmpty() ? library_.Error() : refused);
    return false;
  }
  // Every export is optional. A missing one stays null, so LibraryInputs or LibraryOutputs report
  // 0 and its calls are skipped.
  NumInputs_ = Export<TCountFn>(library_, "NumInputs");
  NumOutputs_ = Export<TCountFn>(library_, "NumOutputs");
  SimStart_ = Export<TCallFn>(library_, "SimStart");
  SimStop_ = Export<TCallFn>(library_, "SimStop");
  Calculate_ = Export<TCallFn>(library_, "Calculate");
  InputName_ = Export<TNameFn>(library_, "InputName");
  OutputName_ = Export<TNameFn>(library_, "OutputName");
  return true;
}

void TBTDLL::CallLibrary(TCallFn fn) {
  for (int i = 0; i < InputCount; ++i)
    PInput[i] = GetInputLevel(i);
  // The last user slot is overwritten with the component number before every call, replacing
  // whatever Configure left there.
  PUser[100] = ComponentNumber;
  fn(PInput.data(), POutput.data(), PUser.data());
  // Outputs are written in reverse: with 3 outputs, POutput[0] drives pin 2 and POutput[2] drives
  // pin 0. This matches NamePins, which names the outputs from the top.
  const int m = OutputCount;
  for (int j = 0; j < m; ++j)
    SetOutputValue(m - 1 - j, POutput[j]);
}

void TBTDLL::Calculate() {
  if (Calculate_) CallLibrary(Calculate_);
}

// The pins were fixed when the user picked the library; a library whose
// counts have changed since is left unused until the user picks it again.
void TBTDLL::Reset() {
  Problem.clear();
  if (DLLPath.isEmpty()) return;
  const QString file = LibraryFile();
  if (!Bind(file)) return;
  // The counts are checked against the array size first, then against the pins fixed when the
  // library was picked.
  const int inputs = LibraryInputs(), outputs = LibraryOutputs();
  if (inputs > DLLArraySize || outputs > DLLArraySize) {
    Problem = TooManyPins(file, inputs, outputs);
  } else if (inputs != InputCount || outputs != OutputCount) {
    Problem = Tr("Die Bibliothek %1 hat jetzt %2 Eingänge und %3 Ausgänge; bitte im Dialog neu wählen.",
                 "The library %1 now has %2 inputs and %3 outputs; choose it again in the dialog.")
                  .arg(FileNamePart(file))
                  .arg(inputs)
                  .arg(outputs);
  }
  // Any problem unbinds the library, so Calculate and SimStop do nothing for the whole run.
  if (!Problem.isEmpty()) {
    Unbind();
    return;
  }
  // Pin names are refreshed from the library at every start, before SimStart sees the first
  // inputs.
  SetInputNames();
  SetOutputNames();
  if (SimStart_) CallLibrary(SimStart_);
}

// The library is released at every stop; no Reset here.
void TBTDLL::SimStop() {
  // SimStop gets one last exchange of inputs and outputs before the library is released.
  if (SimStop_) CallLibrary(SimStop_);
  Unbind();
}

void TBTDLL::NamePins(std::vector<TPinRec>& pins, TNameFn fn, bool fromTop) {
  if (!fn) return;
  const int n = int(pins.size());
  for (int k = 0; k < n; ++k) {
    // Each name is length-prefixed: byte 0 holds the length and the CP1252 text follows. The
    // zeroed 256-byte buffer fits the longest length a byte can give, 255 plus the prefix.
    unsigned char buffer[256] = {};
    fn(k, buffer);
    const QString name = FromCp1252(QByteArray(reinterpret_cast<const char*>(buffer + 1), buffer[0]));
    // Names are cut to 10 characters. Without the export, the pins keep their names.
    pins[fromTop ? n - 1 - k : k].Name = name.left(10);
  }
}

void TBTDLL::SetInputNames() { NamePins(Inputs, InputName_, false); }
void TBTDLL::SetOutputNames() { NamePins(Outputs, OutputName_, true); }

void TBTDLL::LoadDLL(const QString& path) {
  Problem.clear();
  const QString file = ResolveLibrary(path);
  // An empty path or a library that fails to load leaves the pin counts untouched, but the path is
  // still stored below.
  if (!file.isEmpty() && Bind(file)) {
    const int inputs = LibraryInputs(), outputs = LibraryOutputs();
    if (inputs > DLLArraySize || outputs > DLLArraySize) {
      Unbind();
      MessageDlg(TooManyPins(file, inputs, outputs), Tr("DLL-Import", "DLL import"), TMsgIcon::Error);
      // Returning here skips storing the path, so the component keeps its previous library.
      return;
    }
    SetInputCount(inputs);
    SetOutputCount(outputs);
    SetInputNames();
    SetOutputNames();
  }
  DLLPath = path;
  // Loading here only read the pins; the library stays unloaded until a run starts.
  Unbind();
}

void TBTDLL::SaveToStream(TWriter& writer) {
  TGrundBT::SaveToStream(writer);
  writer.WriteString(DLLPath);
  // All 101 user values are written, including slot 100.
  for (Extended v : PUser)
    writer.WriteFloat(v);
}

// Reading runs nothing of the library: the stored pins stay as they are
// until a run or the dialog loads it.
void TBTDLL::LoadFromStream(TReader& reader, int fileVersion) {
  // The record's start position is taken before the base fields are read, so the error points at
  // the record.
  const int64_t at = reader.Stream().Position();
  TGrundBT::LoadFromStream(reader, fileVersion);
  // CallLibrary indexes PInput and POutput by the pin counts, so a record with more than 101 of
  // either is rejected.
  if (InputCount > DLLArraySize || OutputCount > DLLArraySize)
    throw EStreamError(
        QStringLiteral("TBTDLL: %1 inputs and %2 outputs; at most 101 each").arg(InputCount).arg(OutputCount),
        at);
  DataVersion = CurrentDataVersion;
  DLLPath = reader.ReadString();
  // Records of version 4 and older carry no user values, so these stay zero.
  PUser.fill(0.0L);
  if (StoredVersion > 4)
    for (Extended& v : PUser)
      v = reader.ReadFloat();
}

void TBTDLL::EditProperties() {
  // Slot 100 is filled first, so the library's Configure sees this component's number.
  PUser[100] = ComponentNumber;
  // Inspection uses its own library handle, so the component's binding is left untouched while the
  // dialog is open.
  TDynLib copy;
  auto inspect = [&copy](const QString& path) {
    TUserLibraryInfo info;
    copy.Unload();
    if (path.isEmpty()) return info;
    const QString file = ResolveLibrary(path);
    if (info.Error = NoRegularFile(file); !info.Error.isEmpty()) return info;
    if (!copy.Load(file)) {
      info.Error = copy.Error();
      return info;
    }
    QStringList lines;
    auto has = [&copy](const char* name) { return copy.Symbol(name) != nullptr; };
    if (has("SimStart")) lines << QStringLiteral("SimStart");
    if (has("SimStop")) lines << QStringLiteral("SimStop");
    // NumInputs and NumOutputs are actually called here, so the library's code runs while the
    // dialog inspects it.
    if (auto f = Export<TCountFn>(copy, "NumInputs")) lines << QStringLiteral("NumInputs = %1").arg(f());
    if (auto f = Export<TCountFn>(copy, "NumOutputs")) lines << QStringLiteral("NumOutputs = %1").arg(f());
    for (const char* name : {"Calculate", "InputName", "OutputName", "Configure"})
      if (has(name)) lines << QLatin1String(name);
    info.Exports = lines.join(QLatin1Char('\n'));
    info.CanConfigure = has("Configure");
    return info;
  };
  auto configure = [this, &copy](const QString&) {
    // Configure edits PUser in place; SaveToStream then stores those values with the project.
    if (auto f = Export<void (*)(Extended*)>(copy, "Configure")) f(PUser.data());
  };
  QString path = DLLPath;
  // Only an accepted dialog makes LoadDLL take the chosen path.
  if (EditUserLibrary(path, inspect, configure)) LoadDLL(path);
}

QStringList TBTDLL::ReferencedFiles() const {
  if (DLLPath.isEmpty()) return {};
  return {LibraryFile()};
}

QString TBTDLL::GetInfoText() const {
  QString text = TGrundBT::GetInfoText();
  const QString name = FileNamePart(DLLPath);
  if (!name.isEmpty()) text += QLatin1Char('\r') + name;
  // A stored Problem is shown in preference to the note that the resolved file is not present.
  if (!Problem.isEmpty())
    text += QLatin1Char('\r') + Problem;
  else if (!DLLPath.isEmpty() && !QFileInfo(LibraryFile()).isFile())
    text += QLatin1Char('\r') + Tr("Bibliothek fehlt: %1", "Library missing: %1").arg(LibraryFile());
  return text;
}

void RegisterDLLClasses() { RegisterClass<TBTDLL>(); }
