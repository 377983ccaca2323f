/*
 * Converts between calendar fields and a 32-bit count of seconds by plain day arithmetic. SetTm,
 * SetSystemTime and ParseDate go through FromFields, which normalises the fields and range-checks
 * the result; Format and GetSystemTime go through GetTm, which reverses it. The formatting methods
 * treat a negative count as invalid, though GetTm still computes a date for it.
 */
#include "QX_DateTime.h"

#include "QX_Assert.h"

#include <windows.h>

#include <cstdio>

namespace {

const int64_t kSecondsPerDay = 86400;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, month
// 1 to 12; valid for any year.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // The year is counted from March, so that a leap day falls at its end; January and February
  // belong to the year before.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // With March as month 0, (153 * m + 2) / 5 gives the days before month m: 0, 31, 61 for March,
  // April, May.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // For 1970-01-01 era 4 gives 584388 and dayOfEra is 135080; their sum, 719468, is taken off to
  // make that day 0.
  return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
  int64_t year, month, day;
};

// The inverse of DaysFromCivil: day 0 gives dayOfEra 135080, yearOfEra 369, dayOfYear 306 and mp
// 10, which is 1 January 1970.
CivilDate CivilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  CivilDate date;
  date.day = dayOfYear - (153 * mp + 2) / 5 + 1;
  date.month = mp < 10 ? mp + 3 : mp - 9;
  date.year = yearOfEra + era * 400 + (date.month <= 2);
  return date;
}

// C++ division truncates towards zero; this rounds down, so -1 by 12 gives -1 and the remainder
// derived from it is 11, not -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int64_t year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace

QX_DateTime::QX_DateTime() : mSeconds(QXU_TimeNow().GetTime()) {}

int32_t QX_DateTime::FromFields(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                                int64_t second) {
  // Months are counted from year 0 so that an overflow carries: month 13 of 2007 is 24096, which
  // splits into 2008 and January.
  const int64_t months = year * 12 + (month - 1);
  const int64_t days = DaysFromCivil(FloorDiv(months, 12), months - FloorDiv(months, 12) * 12 + 1, 1) + day - 1;
  const int64_t seconds = days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
  return seconds < 0 || seconds > INT32_MAX ? -1 : static_cast<int32_t>(seconds);
}

void QX_DateTime::SetTm(const struct tm& tm) {
  mSeconds = FromFields(tm.tm_year + int64_t(1900), tm.tm_mon + int64_t(1), tm.tm_mday, tm.tm_hour, tm.tm_min,
                        tm.tm_sec);
}

struct tm QX_DateTime::GetTm() const {
  // Rounding down keeps secondOfDay within 0 to 86399 even for a negative value: -1 is day -1,
  // second 86399.
  const int64_t days = FloorDiv(mSeconds, kSecondsPerDay);
  const int64_t secondOfDay = mSeconds - days * kSecondsPerDay;
  const CivilDate date = CivilFromDays(days);
  struct tm tm = {};
  tm.tm_year = static_cast<int>(date.year - 1900);
  tm.tm_mon = static_cast<int>(date.month - 1);
  tm.tm_mday = static_cast<int>(date.day);
  tm.tm_hour = static_cast<int>(secondOfDay / 3600);
  tm.tm_min = static_cast<int>(secondOfDay / 60 % 60);
  tm.tm_sec = static_cast<int>(secondOfDay % 60);
  // 1970-01-01 was a Thursday.
  tm.tm_wday = static_cast<int>(days - FloorDiv(days + 4, 7) * 7 + 4);
  tm.tm_yday = static_cast<int>(days - DaysFromCivil(date.year, 1, 1));
  tm.tm_isdst = 0;
  return tm;
}

QX_String QX_DateTime::Format(const char* format) const {
  if (mSeconds < 0) return QXU_Format("*** Invalid Julian date '%d' ***", mSeconds);
  struct tm tm = GetTm();
  char text[128];
  size_t n = strftime(text, sizeof text, format, &tm);
  return QX_String(text, static_cast<int>(n));
}

QX_String QX_DateTime::FormatDateTime() const {
  if (mSeconds == -1) return QX_String();
  return Format("%#c");
}

QX_String QX_DateTime::FormatHms(bool withSeconds, const char* separator) const {
  QX_String hms = Format("%H%M%S");
  if (mSeconds < 0) return hms;
  QX_String result = hms.Left(2) + separator + hms.Mid(2, 2);
  if (withSeconds) result += QX_String(separator) + hms.Mid(4, 2);
  return result;
}

bool QX_DateTime::ParseDate(const char* text) {
  int year = 0, month = 0, day = 0;
  mSeconds = -1;
  if (!text || sscanf(text, "%d-%d-%d", &year, &month, &day) != 3) return false;
  // Checked before FromFields, which would turn 2007-02-30 into 2 March; the month test comes
  // first because DaysInMonth indexes its table with it.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  mSeconds = FromFields(year, month, day, 0, 0, 0);
  return mSeconds >= 0;
}

bool QX_DateTime::ParseTime(const char*) {
  QX_ASSERT(false);
  return false;
}

void QX_DateTime::SetSystemTime(const _SYSTEMTIME& st) {
  // Half a second or more counts as one; a second 60 is carried on by FromFields, so 23:59:59.500
  // becomes midnight of the next day.
  mSeconds = FromFields(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond + (st.wMilliseconds >= 500));
}

void QX_DateTime::GetSystemTime(_SYSTEMTIME& st) const {
  struct tm tm = GetTm();
  st.wYear = static_cast<WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st.wDay = static_cast<WORD>(tm.tm_mday);
  st.wHour = static_cast<WORD>(tm.tm_hour);
  st.wMinute = static_cast<WORD>(tm.tm_min);
  st.wSecond = static_cast<WORD>(tm.tm_sec);
  st.wMilliseconds = 0;
}

QX_DateTime QXU_TimeNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  // The current second, not the nearest one: "now" never lies ahead.
  st.wMilliseconds = 0;
  // Built from 0 because the default constructor calls this function and would recurse without
  // end.
  QX_DateTime now(0);
  now.SetSystemTime(st);
  return now;
}

QX_DateTime QXU_Today() {
  struct tm tm = QXU_TimeNow().GetTm();
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  QX_DateTime today(0);
  today.SetTm(tm);
  return today;
}

uint64_t QXU_TickCount() { return GetTickCount64(); }
