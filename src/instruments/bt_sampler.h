// The sampler: records its channel inputs at a fixed period into a temporary
// file and plays them back on its outputs, optionally keeping the recording in
// a file of the user's choice. Paced by the performance counter.
#pragma once

#include "components/bt_pattern.h"

#include <QFile>
#include <memory>

class TBTSampler final : public TBTTyped {
public:
  TBTSampler();
  ~TBTSampler() override;
  static constexpr int MaxChannels = 16;

  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void SetOutputNames() override;
  void Reset() override;
  void SimStop() override;
  void Calculate() override;
  void EditProperties() override;
  QString GetInfoText() const override;
  QStringList ReferencedFiles() const override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

  // Channel count and the pins that go with it.
  void SetChannels(int n);
  int Channels() const { return channels_; }
  const QString& TempFile() const { return temp_; }
  // The chosen file as found: in its stored folder (in any letter case) whenever
  // that folder exists here, whether the file does yet or not. A folder that is
  // not here (a project of another machine, a compiled program with its copy)
  // gives the file of its name part in the last project's folder, else in the
  // program folder, else a new one beside the project.
  QString ChosenFile() const;
  // The chosen file into the temporary one, and back; false when there is
  // nothing to copy or it can't be copied. A recording the chosen file can't
  // take is kept in a file of its own in the user's data folder, which the
  // message names, so that it outlives the program.
  bool LoadChosenFile();
  bool SaveChosenFile();
  bool Active() const { return active_; }
  bool Recording() const { return recording_; }

  // Bytes per piece when a recording is copied; tests make it small.
  static inline size_t CopyChunk = size_t(1) << 20;

  int32_t Period = 1000; // ms, 1..1000
  bool SaveToFile = false;
  bool Loop = true;
  QString FileName;

protected:
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;

private:
  QString Name() const;
  // The recording into `chosen`; false when there is nothing to copy or it can't be copied.
  bool SaveInto(const QString& chosen);
  // A new empty file made from `pattern`; throws EStreamError when it can't be.
  static QString NewFile(const QString& pattern);
  // The temporary file is now `path`; the one before goes.
  void UseTempFile(const QString& path);
  // A copy of `from` becomes the temporary file; a failure is told after the step.
  bool TakeIntoTemp(const QString& from);
  // The recording into the chosen file, else into the data folder: empty when
  // the chosen file has it, else the message that says why not and where it is.
  QString StoreRecording(const QString& chosen);
  // A finished recording into the chosen file.
  void KeepRecording();
  // The recording ends at a write the disk refused; what was recorded until then
  // is kept, and one message says why and where.
  void RecordingFailed(const QString& reason);
  // A copy of the recording in the user's data folder; a text that says where
  // it is, or that it could not be made.
  QString KeepInDataFolder(const QString& chosen);
  // The recording is safe elsewhere: a crash no longer leaves it behind.
  void MarkKept();
  // Every byte checked; false ends the recording.
  bool WriteFrame(const char* bytes, size_t count);
  void StartRun(bool record);
  void StopRun();
  void ShowState();
  // One frame from the file onto the outputs; false at the end of the data.
  bool PlayFrame();

  int channels_ = 4;
  QString temp_;
  uint8_t run_ = 0;
  bool active_ = false, recording_ = false;
  bool toldWhere_ = false; // this run was told that recordings go into the private temporary folder
  QString keptIn_;         // a file that holds what the temporary file holds, when there is one
  QString target_;         // the chosen file as found when the recording began
  std::unique_ptr<QFile> stream_;
  int64_t last_ = 0;
  int64_t frames_ = 0; // whole frames in the file being played
  int64_t played_ = 0;
};

// Recordings that samplers held when the program last ended without tidying up
// (killed, crashed) are moved into the user's data folder, and the user is told
// where they are; the temporary folders such a program left go with them.
void KeepSamplerRecordingsLeftBehind();
