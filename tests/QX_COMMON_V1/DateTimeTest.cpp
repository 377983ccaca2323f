// These tests also run under TZ=EST5EDT and TZ=IST-5:30 (see CMakeLists.txt):
// every expectation is fixed, so the same results must come out in each zone.
#include "QX_DateTime.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

// Builds a struct tm from calendar numbers as people write them: tm_year counts from 1900 and
// tm_mon from 0. Nothing is range-checked, so a case can pass month 14 or second -1 straight
// through to the code under test. The weekday and day of the year stay 0, whatever the date.
struct tm Tm(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  struct tm tm = {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value means that daylight saving is not known. The expected seconds make no
  // allowance for it either: 2007-03-11 02:30 must give 1173580200, which is midnight UTC plus
  // 9000.
  tm.tm_isdst = -1;
  return tm;
}

// The copy makes EXPECT_EQ compare characters rather than pointers, and print them on failure.
std::string Str(const QX_String& s) { return s.c_str(); }

TEST(QX_DateTime, CalendarFieldsToSeconds) {
  struct Case {
    struct tm tm;
    // Seconds since 1970-01-01 00:00:00, or -1 for a date the signed 32-bit count cannot hold,
    // such as the second after 2147483647.
    int32_t seconds;
  } cases[] = {
      {Tm(1970, 1, 1), 0},
      {Tm(1970, 1, 2), 86400},
      {Tm(2007, 3, 5, 14, 7, 9), 1173103629},
      {Tm(2008, 2, 29), 1204243200},
      // The hour that daylight saving skips and the one it repeats in US zones.
      {Tm(2007, 3, 11, 2, 30), 1173580200},
      {Tm(2007, 11, 4, 1, 30), 1194139800},
      {Tm(2038, 1, 19, 3, 14, 7), 2147483647},
      // Out-of-range fields roll over.
      {Tm(2000, 1, 32), 949363200},
      {Tm(1999, 14, 1), 949363200},
      {Tm(2000, 2, 0, 24), 949363200},
      {Tm(2000, 2, 1, 0, 0, -1), 949363199},
      // Outside the 32-bit range.
      {Tm(1969, 12, 31, 23, 59, 59), -1},
      {Tm(2038, 1, 19, 3, 14, 8), -1},
  };
  for (const Case& c : cases) {
    QX_DateTime dt(0);
    dt = c.tm;
    EXPECT_EQ(dt.GetTime(), c.seconds) << c.tm.tm_year + 1900 << "-" << c.tm.tm_mon + 1 << "-" << c.tm.tm_mday;
  }
}

// gmtime is zone-free, so it serves as the reference calendar.
TEST(QX_DateTime, EveryDayOfTheRangeMatchesTheReferenceCalendar) {
  // Each step is a day plus 1:01:11, so the time of day shifts as well: the second sample is
  // 1970-01-02 01:01:11. The 64-bit counter lets the last step pass INT32_MAX without overflow and
  // end the loop.
  for (int64_t t = 0; t <= INT32_MAX; t += 86400 + 3671) {
    QX_DateTime dt(static_cast<int32_t>(t));
    struct tm mine = dt.GetTm();
    time_t tt = static_cast<time_t>(t);
    // Copied at once, because gmtime returns a buffer that the library reuses.
    struct tm ref = *gmtime(&tt);
    ASSERT_EQ(mine.tm_year, ref.tm_year) << t;
    ASSERT_EQ(mine.tm_mon, ref.tm_mon) << t;
    ASSERT_EQ(mine.tm_mday, ref.tm_mday) << t;
    ASSERT_EQ(mine.tm_hour, ref.tm_hour) << t;
    ASSERT_EQ(mine.tm_min, ref.tm_min) << t;
    ASSERT_EQ(mine.tm_sec, ref.tm_sec) << t;
    ASSERT_EQ(mine.tm_wday, ref.tm_wday) << t;
    ASSERT_EQ(mine.tm_yday, ref.tm_yday) << t;
    // The fields carry no daylight saving even under TZ=EST5EDT.
    ASSERT_EQ(mine.tm_isdst, 0);
    QX_DateTime back(0);
    // The way back must undo GetTm exactly, to the second.
    back.SetTm(mine);
    ASSERT_EQ(back, dt);
  }
}

TEST(QX_DateTime, ParseDateAcceptsRealDaysOnly) {
  struct Case {
    const char* text;
    // The last day that parses is 2038-01-19: its midnight is 2147472000, while the next one,
    // 2147558400, is past INT32_MAX.
    int32_t seconds;
  } cases[] = {
      {"2007-03-05", 1173052800},
      {"1970-01-02", 86400},
      {"2008-02-29", 1204243200},
      {"2000-2-1", 949363200},
      {"2038-01-19", 2147472000},
      {"2007-03", -1},
      {"2007-03-32", -1},
      {"2007-02-29", -1},
      {"2007-13-01", -1},
      {"2007-00-10", -1},
      {"2007-03-00", -1},
      {"1969-12-31", -1},
      {"2038-01-20", -1},
      {"", -1},
      {"March 5", -1},
  };
  for (const Case& c : cases) {
    // Starts from a value that no case expects, so a failed parse must store -1 and not merely
    // leave the old time.
    QX_DateTime dt(12345);
    EXPECT_EQ(dt.ParseDate(c.text), c.seconds != -1) << c.text;
    EXPECT_EQ(dt.GetTime(), c.seconds) << c.text;
  }
  QX_DateTime viaTm(0), viaText(0);
  viaTm.SetTm(Tm(2007, 3, 5));
  // A text without a time of day must parse as midnight, the same as Tm's default hour, minute and
  // second.
  viaText.ParseDateTime("2007-03-05");
  EXPECT_EQ(viaText, viaTm);
}

TEST(QX_DateTime, ParseTimeIsAProgrammingError) {
  AssertCapture asserts;
  QX_DateTime dt(0);
  // Even a well-formed time is refused, with exactly one assert; the capture has to be in place
  // before this call.
  EXPECT_FALSE(dt.ParseTime("14:07"));
  EXPECT_EQ(asserts.Count(), 1u);
}

TEST(QX_DateTime, FixedFormats) {
  QX_DateTime dt(1173103629);  // 2007-03-05 14:07:09
  struct Case {
    // At 14:07, FormatTime must give the 12-hour "02:07", while FormatHms keeps 24 hours.
    QX_String text;
    const char* expected;
  } cases[] = {
      {dt.FormatDate(), "Mon 05 Mar 2007"},
      {dt.FormatTime(), "02:07"},
      {dt.FormatDay(), "05"},
      {dt.FormatMonth(), "03"},
      {dt.FormatYear(), "07"},
      {dt.FormatHms(true, ":"), "14:07:09"},
      {dt.FormatHms(false, ":"), "14:07"},
      {dt.Format("%Y-%m-%d %H:%M:%S"), "2007-03-05 14:07:09"},
      {QX_DateTime(86400).FormatDate(), "Fri 02 Jan 1970"},
      {QX_DateTime(-5).Format("%d"), "*** Invalid Julian date '-5' ***"},
      {QX_DateTime(-1).FormatDateTime(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(c.text), c.expected);
  std::string longForm = Str(dt.FormatDateTime());
  // Only the year and the time are pinned here; the rest of the long form may differ.
  EXPECT_NE(longForm.find("2007"), std::string::npos) << longForm;
  EXPECT_NE(longForm.find("14:07:09"), std::string::npos) << longForm;
}

TEST(QX_DateTime, ArithmeticAndComparison) {
  QX_DateTime a(1000);
  QX_DateTime b = a + 60;
  EXPECT_TRUE(b > a);
  EXPECT_FALSE(a > b);
  EXPECT_EQ(b - 60, a);
  // 1060 - 61 is 999, one below a, so adding 1 must make the two equal again.
  b -= 61;
  EXPECT_EQ(b, 999);
  b += 1;
  EXPECT_TRUE(b == a);
  EXPECT_TRUE(b != 1001);
}

TEST(QX_DateTime, SystemTimeRoundTripsEverySecondOfADay) {
  QX_DateTime day(0);
  // A Sunday on which US zones skip from 02:00 to 03:00. A conversion through local time would go
  // wrong in that hour under EST5EDT.
  ASSERT_TRUE(day.ParseDate("2007-03-11"));
  for (int32_t s = 0; s < 86400; ++s) {
    QX_DateTime dt = day + s;
    SYSTEMTIME st;
    dt.GetSystemTime(st);
    QX_DateTime back(0);
    back.SetSystemTime(st);
    ASSERT_EQ(back, dt) << s;
    // Checks the fields themselves: a zone shift made in one direction and undone in the other
    // would pass the round trip above.
    ASSERT_EQ(st.wHour * 3600 + st.wMinute * 60 + st.wSecond, s);
    ASSERT_EQ(st.wDay, 11);
    ASSERT_EQ(st.wDayOfWeek, 0);
  }
}

TEST(QX_DateTime, SystemTimeRoundsToTheNearestSecond) {
  // The third member is the day of the week, 1 for Monday; the day of the month, 5, follows it.
  SYSTEMTIME st = {2007, 3, 1, 5, 14, 7, 9, 0};
  struct Case {
    WORD ms;
    int32_t seconds;
  } cases[] = {{0, 1173103629}, {1, 1173103629}, {499, 1173103629}, {500, 1173103630}, {999, 1173103630}};
  for (const Case& c : cases) {
    st.wMilliseconds = c.ms;
    QX_DateTime dt(0);
    dt.SetSystemTime(st);
    EXPECT_EQ(dt.GetTime(), c.seconds) << c.ms;
  }
}

TEST(QX_DateTime, TodayIsTheStartOfTheCurrentDay) {
  QX_DateTime now = QXU_TimeNow();
  QX_DateTime today = QXU_Today();
  // The count is of the local clock's own fields. Local midnight taken as a UTC instant would
  // leave a remainder, 66600 under IST-5:30.
  EXPECT_EQ(today.GetTime() % 86400, 0);
  EXPECT_GE(now.GetTime() - today.GetTime(), 0);
  EXPECT_LT(now.GetTime() - today.GetTime(), 86400 + 2);
}

TEST(QX_DateTime, TickCountIsTheSystemsMillisecondsSinceStart) {
  // Taken between two reads of the system's own count, it can only lie
  // between them; a count in other units or from another clock falls out.
  const uint64_t before = GetTickCount64();
  const uint64_t ticks = QXU_TickCount();
  const uint64_t after = GetTickCount64();
  EXPECT_LE(before, ticks);
  EXPECT_LE(ticks, after);
}

// Under the two zones of the extra runs the local clock must really move away
// from UTC by the zone's offset; otherwise those runs would prove nothing.
TEST(QX_DateTimeZone, LocalClockFollowsTheMachineZone) {
  const char* tz = getenv("TZ");
  std::string zone = tz ? tz : "";
  int32_t standard, daylight;
  if (zone == "EST5EDT") {
    // The sign in TZ is the reverse of the offset: EST5 lies five hours behind UTC, and IST-5:30
    // is 19800 seconds ahead.
    standard = -5 * 3600;
    daylight = -4 * 3600;
  } else if (zone == "IST-5:30") {
    standard = daylight = 5 * 3600 + 1800;
  } else {
    // The skip returns from the test, so the two offsets are not read unset below.
    GTEST_SKIP() << "runs under TZ=EST5EDT and TZ=IST-5:30";
  }
  int64_t utc = static_cast<int64_t>(time(nullptr));
  int64_t offset = QXU_TimeNow().GetTime() - utc;
  // Either offset passes, since the test does not work out whether daylight saving is in force
  // today. The two seconds allow for the clock moving on between the reads.
  EXPECT_TRUE(std::llabs(offset - standard) <= 2 || std::llabs(offset - daylight) <= 2) << zone << " " << offset;
  // A default-constructed value must hold the current local time, not zero.
  int64_t fromDefault = QX_DateTime().GetTime() - utc;
  EXPECT_TRUE(std::llabs(fromDefault - offset) <= 2);
}

}  // namespace
