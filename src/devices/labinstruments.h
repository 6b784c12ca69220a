// Laboratory instruments on a COM port: the record, the line settings and the
// dialog text they all share, and the strict reading of a number in a reply.
#pragma once

#include "hardware/serialinterface.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

class TLabInstrument : public TSerialInterface {
public:
  // The inherited record, then the COM number as one byte.
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  void getKonfigData() override;

protected:
  // Closes the shared port object and sets its line: 8 data bits, no parity.
  void SetLine(int baud, int stopBits, bool multimeter);
  // The description lines of the dialog in the language in force.
  virtual QStringList Memo() const = 0;
};

// Above the logic threshold.
inline bool High(Extended value) { return value > 2.5L; }

// The number a reply field holds: blanks around it, '.' or ',' as the point, an
// exponent allowed. Nothing for any other text, so a broken frame sets no pin.
std::optional<Extended> ReplyNumber(const QByteArray& field);

// Collects received bytes into lines ended by `end`. A line that grows past
// `longest` can no more be a reply: it is dropped up to its end.
class TReplyLines {
public:
  TReplyLines(char end, int longest) : end_(end), longest_(longest) {}
  // Takes the bytes and calls `line` for each complete line that isn't too long.
  template <class F> void Take(const char* bytes, int count, F&& line) {
    for (int i = 0; i < count; ++i) {
      const char c = bytes[i];
      if (c == end_) {
        if (!overrun_) line(buffer_);
        buffer_.clear();
        overrun_ = false;
      } else if (buffer_.size() < longest_) {
        buffer_ += c;
      } else {
        buffer_.clear();
        overrun_ = true;
      }
    }
  }
  void Clear() {
    buffer_.clear();
    overrun_ = false;
  }
  const QByteArray& Pending() const { return buffer_; }

private:
  char end_;
  int longest_;
  QByteArray buffer_;
  bool overrun_ = false;
};

void RegisterLabInstruments();
