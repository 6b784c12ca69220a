// The data recorder: on each falling edge of "|Add" one line with the channel
// values (and optionally time and date) is appended to a LOG file beside the
// project; "/RST" low empties the file.
#pragma once

#include "components/bt_pattern.h"

#include <QByteArray>

class TBTMesswertRecorder final : public TBTTyped {
public:
  static constexpr int MaxKanal = 16;

  TBTMesswertRecorder();
  void PaintSymbol(TCanvas& canvas) override;
  void SetInputNames() override;
  void SetOutputNames() override {}
  void Calculate() override;
  void Reset() override;
  void SimStop() override {}
  void EditProperties() override;
  QString GetInfoText() const override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

  // Only A..Z (in either case) or nothing: the prefix becomes part of a file name.
  static bool PrefixAllowed(const QString& prefix);
  // The folder the LOG files go to: the project's, or the writable program folder without one.
  static QString LogFolder();
  // The file the next start writes: "<prefix>.LOG", or the first "<prefix><n>.LOG" that does not exist.
  QString NextFileName() const;
  // The file of the running recording; empty before a start.
  const QString& FileName() const { return fileName_; }

  int Kanal = 1;
  QString Prefix;
  bool RecordTime = true, RecordDate = false, Overwrite = true;

protected:
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;

private:
  void Empty();
  void Append(const QByteArray& line);
  // Tells the user once, after the step, and writes nothing more until the next start.
  void Fail(const QString& action, const QString& reason);

  QString fileName_;
  QByteArray path_;
  uint8_t add_ = 0;
  bool holdsData_ = false;
  bool failed_ = false;
};
