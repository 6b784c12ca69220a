// The sampler: record and playback through the temporary file.
#include "instruments/bt_sampler.h"

#include "core/globals.h"
#include "core/sprachen.h"
#include "instruments/sampler_dlg.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace {

// Six pins on each side: four channels plus two control pins.
constexpr TTypeInfo SamplerInfo{.ClassName = "TBTSampler",
                                .Prefix = "SMP",
                                .Caption = "Sampler",
                                .Inputs = 6,
                                .Outputs = 6,
                                .HelpContext = 18575,
                                .HasDialog = true};

// The warning comes after the step, never inside it.
void WarnLater(const QString& text) {
  // Queued to the application object, the dialog runs from the event loop once the step has
  // finished.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [text] { MessageDlg(text, QStringLiteral("Tessovar"), TMsgIcon::Warning); }, Qt::QueuedConnection);
}

// A frame holds singles: what lies beyond their range is recorded as infinity,
// not converted out of range.
float ToFloat(Extended v) {
  // Values within range are only rounded. A NaN fails both tests and is converted as it is.
  if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return float(v);
}

} // namespace

TBTSampler::TBTSampler() : TBTTyped(SamplerInfo) {
  ApplyTypeInfo(*this, SamplerInfo);
  // A new sampler has four channels, so 6 pins on each side.
  SetChannels(4);
  FileName = ProgramDir + QStringLiteral("SAMPLE.SMP");
  try {
    // If this fails, temp_ stays empty, and playback has no file to open.
    temp_ = NewFile(PrivateTempDir() + QStringLiteral("SMPXXXXXX.tmp"));
  } catch (const EStreamError&) {
    // Without a temporary file a start says so.
  }
}

TBTSampler::~TBTSampler() {
  // The stream is closed before its file is removed.
  stream_.reset();
  if (!temp_.isEmpty()) QFile::remove(temp_);
}

void TBTSampler::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  PaintGlyph(*this, canvas, 36, -38, -32, "SMP");
}

void TBTSampler::SetChannels(int n) {
  // The channel count is clamped to 1..MaxChannels, and both sides get two pins more than the
  // channels.
  channels_ = std::clamp(n, 1, MaxChannels);
  SetInputCount(channels_ + 2);
  SetOutputCount(channels_ + 2);
}

void TBTSampler::SetInputNames() {
  if (InputCount < 2) return;
  Inputs[0].Name = QStringLiteral("RUN");
  Inputs[1].Name = QStringLiteral("P/R");
  for (int k = 2; k < InputCount; ++k)
    Inputs[size_t(k)].Name = QStringLiteral("E%1").arg(k - 1);
}

void TBTSampler::SetOutputNames() {
  const int n = OutputCount - 2;
  if (n < 0) return;
  // Channel outputs are numbered downward so that Calculate's output n - k carries Ak. With 4
  // channels, pins 0..3 are A4, A3, A2, A1, then PLY at 4 and REC at 5.
  for (int p = 0; p < n; ++p)
    Outputs[size_t(p)].Name = QStringLiteral("A%1").arg(n - p);
  Outputs[size_t(n)].Name = QStringLiteral("PLY");
  Outputs[size_t(n + 1)].Name = QStringLiteral("REC");
}

void TBTSampler::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  // Every input has its output: the channels, and RUN and P/R beside REC and PLY.
  CheckPinCounts(*this, inputs, outputs, 3, MaxChannels + 2, inputs, recordAt);
}

void TBTSampler::SaveToStream(TWriter& writer) {
  TBTTyped::SaveToStream(writer);
  // This order is the one LoadFromStream reads back.
  writer.WriteInteger(channels_);
  writer.WriteInteger(Period);
  writer.WriteBoolean(SaveToFile);
  writer.WriteBoolean(Loop);
  writer.WriteString(FileName);
}

void TBTSampler::LoadFromStream(TReader& reader, int fileVersion) {
  TBTTyped::LoadFromStream(reader, fileVersion);
  const int64_t at = reader.Stream().Position();
  const int n = reader.ReadInteger();
  // The base class has already made the pins, so the stored channel count must fit them.
  if (n < 1 || n > MaxChannels || n + 2 != InputCount)
    throw EStreamError(QStringLiteral("TBTSampler: %1 channels for %2 inputs").arg(n).arg(InputCount), at);
  // The period is clamped to 1..1000 ms.
  Period = std::clamp(reader.ReadInteger(), 1, 1000);
  SaveToFile = reader.ReadBoolean();
  Loop = reader.ReadBoolean();
  FileName = reader.ReadString();
  channels_ = n;
  // The pins already exist, so only their names are refreshed.
  SetInputNames();
  SetOutputNames();
}

QStringList TBTSampler::ReferencedFiles() const {
  if (!SaveToFile || FileName.isEmpty()) return {};
  // The file is listed as ChosenFile resolves it, not as it is stored.
  return {ChosenFile()};
}

QString TBTSampler::GetInfoText() const {
  QString text = TBTTyped::GetInfoText();
  // Only the file name is shown, not its folder.
  const QString name = QFileInfo(ToLinuxPath(FileName)).fileName();
  if (SaveToFile && !name.isEmpty()) text += QLatin1Char('\r') + name;
  return text + QStringLiteral("\rT = %1 ms").arg(Period);
}

QString TBTSampler::ChosenFile() const {
  const QString stored = ToLinuxPath(FileName);
  const QFileInfo info(stored);
  const QString name = info.fileName();
  if (name.isEmpty()) return {};
  // An absolute path whose folder FindFile resolves to a directory stays in that folder: the file
  // is taken as found there, or as folder plus name if it is not found.
  if (info.isAbsolute())
    if (const QString folder = FindFile(info.path()); QFileInfo(folder).isDir()) {
      const QString found = FindFile(name, {folder});
      return found.isEmpty() ? WithSlash(folder) + name : found;
    }
  // Only now by name: beside the project or the program, a file of that name may
  // well be another project's.
  for (const QString& folder : {ProjectDir, ProgramDir})
    if (!folder.isEmpty())
      if (const QString found = FindFile(name, {folder}); !found.isEmpty()) return found;
  // If nothing was found, the name goes beside the project, or the stored path is used when there
  // is no project.
  return ProjectDir.isEmpty() ? stored : WithSlash(ProjectDir) + name;
}

QString TBTSampler::Name() const { return DesignatorPrefix + QString::number(ComponentNumber); }

QString TBTSampler::NewFile(const QString& pattern) {
  // QTemporaryFile replaces the XXXXXX with a unique part. Auto-removal is off, so the file
  // outlives this object and only its name is returned.
  QTemporaryFile file(pattern);
  file.setAutoRemove(false);
  if (!file.open())
    throw EStreamError(
        FileFault(TFileAction::Write, pattern, FileErrorReason(TFileAction::Write, pattern, errno)));
  return file.fileName();
}

void TBTSampler::UseTempFile(const QString& path) {
  // Passing an empty path drops the current file without taking a new one.
  if (!temp_.isEmpty() && temp_ != path) QFile::remove(temp_);
  temp_ = path;
}

// Into a new file, never over the temporary one in place: a recording kept in
// the data folder may share its bytes.
bool TBTSampler::TakeIntoTemp(const QString& from) {
  QString copy;
  try {
    copy = NewFile(PrivateTempDir() + QStringLiteral("SMPXXXXXX.tmp"));
    CopyFileContents(from, copy, CopyChunk);
  } catch (const EStreamError& e) {
    if (!copy.isEmpty()) QFile::remove(copy);
    WarnLater(e.Message());
    return false;
  }
  UseTempFile(copy);
  return true;
}

bool TBTSampler::LoadChosenFile() {
  const QString chosen = ChosenFile();
  // keptIn_ notes that the temporary file now matches the chosen file, so EditProperties need not
  // write it back.
  if (chosen.isEmpty() || !QFileInfo::exists(chosen) || !TakeIntoTemp(chosen)) return false;
  keptIn_ = chosen;
  return true;
}

bool TBTSampler::SaveChosenFile() { return SaveInto(ChosenFile()); }

bool TBTSampler::SaveInto(const QString& chosen) {
  // There is nothing to save without a target or without a temporary file.
  if (chosen.isEmpty() || !QFileInfo(temp_).isFile()) return false;
  const QString failure = StoreRecording(chosen);
  if (failure.isEmpty()) return true;
  WarnLater(failure);
  return false;
}

QString TBTSampler::StoreRecording(const QString& chosen) {
  try {
    CopyFileContents(temp_, chosen, CopyChunk);
    keptIn_ = chosen;
    MarkKept();
    return {};
  } catch (const EStreamError& e) {
    // The message states the failure, whether the target is intact, and where the recording is. If
    // it is not stored anywhere yet, a copy in the data folder is tried.
    return Tr("Der Sampler %1 kann die Aufnahme nicht in \"%2\" speichern: %3\r",
              "The sampler %1 cannot save the recording in \"%2\": %3\r")
               .arg(Name(), chosen, e.Message()) +
           // A folder gone meanwhile took the file with it.
           (QFileInfo::exists(chosen) ? Tr("Die Datei bleibt, wie sie war.\r", "The file stays as it was.\r")
                                      : QString()) +
           (keptIn_.isEmpty()
                ? KeepInDataFolder(chosen)
                : Tr("Die Aufnahme liegt in \"%1\".", "The recording is in \"%1\".").arg(keptIn_));
  }
}

QString TBTSampler::KeepInDataFolder(const QString& chosen) {
  const QFileInfo name(chosen);
  QString kept, reason;
  try {
    // The copy is named "<base>-XXXXXX.<suffix>" in the user data folder.
    kept = NewFile(UserDataDir() + name.completeBaseName() + QStringLiteral("-XXXXXX") +
                   (name.suffix().isEmpty() ? QString() : QLatin1Char('.') + name.suffix()));
    // A recording in the data folder already needs no room for a second name.
    const QByteArray from = QFile::encodeName(temp_), to = QFile::encodeName(kept);
    // NewFile has already created the file, so it is removed and a hard link to the temporary file
    // is made in its place. If either step fails, the bytes are copied instead.
    if (::unlink(to.constData()) != 0 || ::link(from.constData(), to.constData()) != 0)
      CopyFileContents(temp_, kept, CopyChunk);
    keptIn_ = kept;
    MarkKept();
    return Tr("Die Aufnahme ist in \"%1\" aufbewahrt.", "The recording is kept in \"%1\".").arg(kept);
  } catch (const EStreamError& e) {
    if (!kept.isEmpty()) QFile::remove(kept);
    reason = e.Message();
  }
  return Tr("Auch anderswo kann sie nicht aufbewahrt werden (%1): Die Aufnahme geht verloren.",
            "Nor can it be kept elsewhere (%1): the recording is lost.")
      .arg(reason);
}

void TBTSampler::MarkKept() {
  // Only the recording files StartRun makes end in ".SMP". Once renamed to ".SMP.kept", a
  // recording already stored is not collected by the "*.SMP" search for left-behind files.
  if (!temp_.endsWith(QLatin1String(".SMP"))) return;
  const QString kept = temp_ + QStringLiteral(".kept");
  if (QFile::rename(temp_, kept)) temp_ = kept;
}

// Into the file found when the recording began: should its folder go meanwhile,
// the recording is kept as for a full disk, never in a file found by its name.
void TBTSampler::KeepRecording() {
  // Only a recording going into a file is saved, and always into target_ as resolved at its start.
  if (recording_ && SaveToFile) SaveInto(target_);
}

void TBTSampler::RecordingFailed(const QString& reason) {
  active_ = false;
  recording_ = false;
  stream_.reset();
  QString text =
      Tr("Der Sampler %1 kann nicht aufzeichnen: %2", "The sampler %1 cannot record: %2").arg(Name(), reason);
  // Only whole frames are kept. With 4 channels a frame is 16 bytes, so a 100-byte file keeps 6
  // frames and is cut to 96 bytes.
  const int64_t frameBytes = int64_t(channels_) * 4;
  const int64_t frames = temp_.isEmpty() ? 0 : QFileInfo(temp_).size() / frameBytes;
  // A frame cut short is no frame.
  if (frames > 0 && QFile::resize(temp_, frames * frameBytes)) {
    const QString failure = SaveToFile && !target_.isEmpty() ? StoreRecording(target_) : QString();
    if (!failure.isEmpty())
      text += QLatin1Char('\r') + failure;
    else if (SaveToFile && !target_.isEmpty())
      text += Tr("\rDie %1 Datensätze bis dahin sind in \"%2\" gespeichert.",
                 "\rThe %1 frames recorded until then are saved in \"%2\".")
                  .arg(frames)
                  .arg(target_);
    else
      text += Tr("\rDie %1 Datensätze bis dahin bleiben für die Wiedergabe.",
                 "\rThe %1 frames recorded until then stay for playback.")
                  .arg(frames);
  } else if (SaveToFile) {
    // Reached when there are no whole frames or the cut failed: the target is not touched.
    text += Tr("\rDie Datei \"%1\" bleibt, wie sie war.", "\rThe file \"%1\" stays as it was.").arg(target_);
  }
  WarnLater(text);
}

// Only the RUN memory is cleared, so a recording can still be played after a reset.
void TBTSampler::Reset() { run_ = 0; }

// A recording still running is kept in the chosen file as a falling "RUN" would keep it.
void TBTSampler::SimStop() {
  TBTTyped::SimStop();
  // The next simulation says again where it records.
  toldWhere_ = false;
  stream_.reset();
  KeepRecording();
  active_ = recording_ = false;
  ShowState();
}

void TBTSampler::ShowState() {
  // PLY is high while playing and REC is high while recording; both are low while inactive.
  SetOutputBool(channels_, active_ && !recording_);
  SetOutputBool(channels_ + 1, active_ && recording_);
}

void TBTSampler::StartRun(bool record) {
  recording_ = record;
  if (record) {
    keptIn_.clear();
    // The target is resolved once, at the start, for KeepRecording and RecordingFailed.
    target_ = ChosenFile();
    // Each recording in a new file, kept where it outlives a crash of the
    // program, or else in the private temporary folder, which a crash leaves
    // too but a later start takes only once it can make the data folder: the
    // user is told where it is.
    QStringList faults;
    // The surviving folder is tried first and the private one second. The first success ends the
    // loop, so two faults mean both failed.
    for (const auto& folder : {SurvivingTempDir, PrivateTempDir})
      try {
        UseTempFile(NewFile(folder() + Name() + Tr(" Aufnahme ", " recording ") +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")) +
                            QStringLiteral(" XXXXXX.SMP")));
        break;
      } catch (const EStreamError& e) {
        faults << e.Message();
      }
    if (faults.size() == 2) {
      // Never into the file before: it may be a recording kept elsewhere under a second name.
      UseTempFile({});
      RecordingFailed(faults.back());
      return;
    }
    // A fall back to the private folder is told once per simulation.
    if (!faults.isEmpty() && !toldWhere_) {
      toldWhere_ = true;
      WarnLater(Tr("Der Sampler %1 zeichnet in \"%2\" auf: %3\rEndet das Programm unerwartet, bleibt die "
                   "Aufnahme dort, bis ein Start den Datenordner anlegen kann.",
                   "The sampler %1 records into \"%2\": %3\rShould the program end unexpectedly, the "
                   "recording stays there until a start can make the data folder.")
                    .arg(Name(), temp_, faults.front()));
    }
    stream_ = std::make_unique<QFile>(temp_);
    // Unbuffered: each frame's write is checked as it happens.
    if (!stream_->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
      RecordingFailed(
          FileFault(TFileAction::Write, temp_, FileErrorReason(TFileAction::Write, temp_, errno)));
    return;
  }
  // With SaveToFile off, playback uses whatever the temporary file holds from the last recording.
  if (SaveToFile) LoadChosenFile();
  stream_ = std::make_unique<QFile>(temp_);
  // Calculate calls ShowState right after this, so PLY stays low.
  if (!stream_->open(QIODevice::ReadOnly)) {
    active_ = false;
    return;
  }
  const int64_t frameBytes = int64_t(channels_) * 4;
  // Only whole frames are counted. With 4 channels, 50 bytes give 3 frames and the warning.
  frames_ = stream_->size() / frameBytes;
  played_ = 0;
  if (stream_->size() % frameBytes != 0)
    WarnLater(Tr("Die Sampler-Datei endet mit einem unvollständigen Datensatz; er wird nicht abgespielt.",
                 "The sampler file ends in an incomplete frame; it is not played."));
}

void TBTSampler::StopRun() {
  // The file is closed before KeepRecording copies it.
  stream_.reset();
  KeepRecording();
  recording_ = false;
}

bool TBTSampler::WriteFrame(const char* bytes, size_t count) {
  // Writes go straight to the descriptor. A partial write continues with the rest, and an
  // interrupted one is retried.
  const int fd = stream_->handle();
  while (count > 0) {
    const ssize_t n = SaveCalls().Write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      RecordingFailed(
          FileFault(TFileAction::Write, temp_, FileErrorReason(TFileAction::Write, temp_, error)));
      return false;
    }
    bytes += n;
    count -= size_t(n);
  }
  return true;
}

bool TBTSampler::PlayFrame() {
  if (played_ >= frames_) {
    // Looping starts again at the first frame in this same period.
    if (!Loop || frames_ == 0 || !stream_->seek(0)) return false;
    played_ = 0;
  }
  float frame[MaxChannels];
  const int64_t bytes = int64_t(channels_) * 4;
  if (stream_->read(reinterpret_cast<char*>(frame), bytes) != bytes) return false;
  ++played_;
  // Bytes are stored little-endian whatever the host's byte order is. Frame slot k - 1 goes to
  // output channels_ - k, which is Ak.
  for (int k = 1; k <= channels_; ++k) {
    uint32_t bits;
    std::memcpy(&bits, &frame[k - 1], 4);
    bits = qFromLittleEndian(bits);
    float v;
    std::memcpy(&v, &bits, 4);
    SetOutputValue(channels_ - k, v);
  }
  return true;
}

void TBTSampler::Calculate() {
  const bool run = GetInputBool(0), rec = GetInputBool(1);
  if (run != bool(run_)) {
    // P/R is read only at RUN's change, so switching it during a run has no effect. Setting last_
    // to 0 makes the first period test measure from counter value 0.
    run_ = run;
    active_ = run;
    last_ = 0;
    if (run)
      StartRun(rec);
    else
      StopRun();
    ShowState();
  }
  const int n = channels_;
  // While inactive or recording, each output follows its input. Only playback drives the outputs
  // from the file.
  if (!active_ || recording_)
    for (int k = 1; k <= n; ++k)
      SetOutputValue(n - k, GetInputValue(k + 1));
  if (!active_) return;
  const int64_t now = Clock().Counter();
  // Elapsed milliseconds are counts divided by the frequency, times 1000. At 1,000,000 counts per
  // second, 25,000 counts are 25 ms, which is too early for a Period of 50.
  if (double(now - last_) / double(PerfFrequency()) * 1000.0 < double(Period)) return;
  last_ = now;
  if (recording_) {
    float frame[MaxChannels];
    for (int k = 1; k <= n; ++k) {
      const float v = ToFloat(GetInputValue(k + 1));
      uint32_t bits;
      std::memcpy(&bits, &v, 4);
      bits = qToLittleEndian(bits);
      std::memcpy(&frame[k - 1], &bits, 4);
    }
    // RecordingFailed has cleared active_, so this drops REC.
    if (!WriteFrame(reinterpret_cast<const char*>(frame), size_t(n) * 4)) ShowState();
    return;
  }
  // At the end of a playback without looping, PLY goes low and the outputs follow the inputs again
  // from the next step.
  if (!PlayFrame()) {
    active_ = false;
    ShowState();
  }
}

void TBTSampler::EditProperties() {
  TSamplerDlg dialog;
  // The chosen file is taken into the temporary file before the dialog opens.
  if (SaveToFile) LoadChosenFile();
  dialog.Load(*this);
  if (ShowModal(dialog) != mrOk) return;
  const QString before = ToLinuxPath(FileName);
  dialog.Store(*this);
  if (!SaveToFile) return;
  // A file newly chosen that exists already is taken for playback, not overwritten.
  const QString chosen = ToLinuxPath(FileName);
  // A different file that already exists is loaded for playback instead of being overwritten.
  if (chosen != before && QFileInfo(chosen).isFile()) {
    if (TakeIntoTemp(chosen)) keptIn_ = chosen;
  } else if (keptIn_ != ChosenFile()) {
    // What came from the chosen file needs no writing back (it may well be read-only).
    SaveChosenFile();
  }
}

// Non-empty ".SMP" files in folders left behind are moved into the user data folder when no file
// of that name is there. The callback reports whether all of them were moved, and the moved files
// are listed in one message.
void KeepSamplerRecordingsLeftBehind() {
  QStringList kept;
  TakeLeftBehindTempDirs([&kept](const QString& dir) {
    bool all = true;
    for (const QFileInfo& file : QDir(dir).entryInfoList({QStringLiteral("*.SMP")}, QDir::Files)) {
      // An empty file is skipped without counting as left over.
      if (file.size() == 0) continue;
      const QString target = UserDataDir() + file.fileName();
      if (!QFileInfo::exists(target) && QFile::rename(file.filePath(), target))
        kept << target;
      else
        all = false;
    }
    return all;
  });
  if (kept.isEmpty()) return;
  MessageDlg(
      Tr("Das Programm endete zuletzt, ohne aufzuräumen. Was Sampler bis dahin aufgezeichnet hatten, "
         "liegt jetzt in:\r",
         "The program last ended without tidying up. What samplers had recorded until then is now in:\r") +
          kept.join(QLatin1Char('\r')),
      QStringLiteral("Tessovar"), TMsgIcon::Information);
}
