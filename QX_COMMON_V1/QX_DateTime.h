// The library's date and time: a signed 32-bit count of seconds from
// 1970-01-01 00:00:00 of local wall-clock time. The value carries no zone, so
// every conversion here is plain calendar arithmetic; only QXU_TimeNow asks
// the machine for its local clock.
#pragma once
#include "QX_String.h"

#include <cstdint>
#include <ctime>

struct _SYSTEMTIME;

class QX_DateTime {
 public:
  // The current local time.
  QX_DateTime();
  QX_DateTime(int32_t seconds) : mSeconds(seconds) {}
  QX_DateTime(const QX_DateTime& other) = default;
  QX_DateTime& operator=(const QX_DateTime& other) = default;
  QX_DateTime& operator=(int32_t seconds) {
    mSeconds = seconds;
    return *this;
  }
  QX_DateTime& operator=(const struct tm& tm) {
    SetTm(tm);
    return *this;
  }

  int32_t GetTime() const { return mSeconds; }

  QX_DateTime operator+(int32_t seconds) const { return QX_DateTime(mSeconds + seconds); }
  QX_DateTime operator-(int32_t seconds) const { return QX_DateTime(mSeconds - seconds); }
  QX_DateTime& operator+=(int32_t seconds) {
    mSeconds += seconds;
    return *this;
  }
  QX_DateTime& operator-=(int32_t seconds) {
    mSeconds -= seconds;
    return *this;
  }
  bool operator==(const QX_DateTime& other) const { return mSeconds == other.mSeconds; }
  bool operator==(int32_t seconds) const { return mSeconds == seconds; }
  bool operator!=(const QX_DateTime& other) const { return mSeconds != other.mSeconds; }
  bool operator!=(int32_t seconds) const { return mSeconds != seconds; }
  bool operator>(const QX_DateTime& other) const { return mSeconds > other.mSeconds; }

  // Reads the calendar fields as wall-clock time; out-of-range fields roll
  // over into the next larger one (day 32 of January is 1 February). A date
  // outside 1970-01-01 .. 2038-01-19 03:14:07 gives the invalid value -1.
  void SetTm(const struct tm& tm);
  // The calendar fields of the value; tm_isdst is 0.
  struct tm GetTm() const;

  // strftime of the value (at most 127 characters); a negative value gives
  // the invalid-date text instead.
  QX_String Format(const char* format) const;
  QX_String FormatDate() const { return Format("%a %d %b %Y"); }
  QX_String FormatTime() const { return Format("%I:%M"); }
  QX_String FormatDateTime() const;
  QX_String FormatDay() const { return Format("%d"); }
  QX_String FormatMonth() const { return Format("%m"); }
  QX_String FormatYear() const { return Format("%y"); }
  // Hours, separator, minutes and, when asked, separator and seconds.
  QX_String FormatHms(bool withSeconds, const char* separator) const;

  // Reads "year-month-day" as that day at 00:00:00. A text that does not name
  // a real calendar day in range ("2007-03", "2007-02-30") gives -1 and false
  // rather than a neighbouring date.
  bool ParseDate(const char* text);
  bool ParseDateTime(const char* text) { return ParseDate(text); }
  // Reading a time of day from text is not supported.
  bool ParseTime(const char* text);

  // Rounds to the nearest second.
  void SetSystemTime(const _SYSTEMTIME& systemTime);
  void GetSystemTime(_SYSTEMTIME& systemTime) const;

 private:
  // Seconds of a calendar date and time; each field may lie outside its
  // range. -1 when the result falls outside the valid values.
  static int32_t FromFields(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second);

  int32_t mSeconds;
};

// The machine's local wall-clock time, daylight saving included.
QX_DateTime QXU_TimeNow();
// Today at 00:00:00.
QX_DateTime QXU_Today();
// Milliseconds since the machine started, never wrapping. Durations (time-outs,
// stale connections) are measured with it: the wall clock jumps when it is set
// or daylight saving changes.
uint64_t QXU_TickCount();
