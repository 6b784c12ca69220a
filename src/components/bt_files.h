// The byte file reader and writer: one byte per clock edge, the file opened
// and closed around every byte, and the lookup of the files components name.
#pragma once

#include "components/bt_labelled.h"

#include <QByteArray>

// The last part of a stored name, split on '\' and '/': "C:\dat\a.bin" gives "a.bin".
QString FileNamePart(const QString& storedName);
// A file a project names, found by its name part in `folders` (earlier ones
// win), else as stored (any letter case); the stored name in Linux form when
// it is found nowhere.
QString ResolveUserFile(const QString& storedName, const QStringList& folders);

// What reader and writer share: the stored file name, and a stop that only
// closes the file, which both do after every byte anyway.
class TBTByteFile : public TBTLabelled {
public:
  void SimStop() override {}
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

  QString FileName;

protected:
  using TBTLabelled::TBTLabelled;
};

// Inputs "|CLK", "/RST"; outputs "/EOF", D7..D0.
class TBTFileRead final : public TBTByteFile {
public:
  TBTFileRead();
  void Calculate() override;
  void Reset() override;
  void EditProperties() override;
  QString GetInfoText() const override;
  QStringList ReferencedFiles() const override;

private:
  void WriteByte(uint8_t b);
  QByteArray path_; // resolved at Reset, so a step builds no path
  uint8_t PrevClock = 0, RstLevel = 1;
  int64_t Position = 0;
};

// Inputs D0..D7, "|CLK", "/RST". The file lies in the project folder; only
// its name is kept.
class TBTFileWrite final : public TBTByteFile {
public:
  TBTFileWrite();
  void Calculate() override;
  void Reset() override;
  void EditProperties() override;
  QString GetInfoText() const override;
  // The project folder, or the writable program folder while there is no project.
  static QString WriteFolder();
  // The file in WriteFolder(); empty when the name is no plain file name.
  QString FilePath() const;

private:
  void Clear();
  void ReportFailure();
  QByteArray path_;  // empty when the name is no plain file name
  QString failText_; // made at Reset, so a step builds no text
  bool reported_ = false;
  uint8_t PrevClock = 0, RstLevel = 1;
};

void RegisterFileClasses();
