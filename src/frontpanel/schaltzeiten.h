// Switching times of the weekly and daily time switches: a weekday (0 in a
// daily switch), a time of day and an on/off action, their order and record.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class TReader;
class TWriter;

struct TSchaltZeit {
  uint16_t Hour = 0, Minute = 0, Second = 0;
  uint16_t Day = 0; // 1 Sunday .. 7 Saturday; 0 in a daily switch
  bool Action = false;
  bool Selected = false; // run time only: the entry the dialog shows selected
  bool Done = false;     // run time only: acted since the last resynchronisation

  // Copies what is stored and compared, not the run-time marks.
  void Assign(const TSchaltZeit& source);
  int Seconds() const { return Hour * 3600 + Minute * 60 + Second; }
  void WriteData(TWriter& writer) const;
  // Throws EStreamError for a field out of its range.
  void ReadData(TReader& reader);
  bool operator==(const TSchaltZeit& other) const {
    return Hour == other.Hour && Minute == other.Minute && Second == other.Second && Day == other.Day &&
           Action == other.Action;
  }
};

using TSchaltZeiten = std::vector<TSchaltZeit>;

// By weekday, then time of day; at equal day and time an "off" entry comes first.
bool SchaltZeitBefore(const TSchaltZeit& a, const TSchaltZeit& b);
void SortSchaltZeiten(TSchaltZeiten& list);
QString SchaltZeitActionText(const TSchaltZeit& entry);
QString SchaltZeitDayText(const TSchaltZeit& entry);
// Day 1..7 (Sunday first) as its two-letter name; empty for any other value.
QString WeekdayName(int day);
// The time in the locale's long format.
QString SchaltZeitTimeText(const TSchaltZeit& entry);
// A time of day in the locale's long format without the time zone, which a
// clock face has no room for.
QString LongTimeText(int hour, int minute, int second);
