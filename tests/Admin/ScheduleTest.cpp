// The schedule of timed updates: when each period's next and previous
// occurrence falls, on an injected clock, and the list of entries.
#include "AP_Schedule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The current time as the schedule sees it. It is shared by the tests, so each sets it before
// asking the schedule anything.
QX_DateTime gNow;
QX_DateTime TestNow() { return gNow; }

// Takes the year and month as people write them; struct tm counts years from 1900 and months from
// 0, so December 2026 is stored as 126 and 11.
QX_DateTime At(int year, int month, int day, int hour, int minute, int second) {
  struct tm fields = {};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  QX_DateTime result;
  result.SetTm(fields);
  return result;
}

// Times are compared as text down to the second, so a failed case prints both readably, with the
// weekday that the weekly cases depend on.
std::string Text(const QX_DateTime& time) { return time.Format("%a %Y-%m-%d %H:%M:%S").c_str(); }

class AP_ScheduleTest : public ::testing::Test {
 private:
  // gtest builds a new fixture object for each test, so the schedule's clock points at TestNow
  // before a test body runs.
  QX_SeamOverride<AP_Schedule::ClockFn> mClock{AP_Schedule::sNow, &TestNow};
};

// 2026-12-12 is a Saturday, 12-13 a Sunday, 12-14 a Monday.
TEST_F(AP_ScheduleTest, OccurrencesOfEachPeriod) {
  // An hourly or daily occurrence that falls exactly on now counts in both directions. A weekly
  // one does not: on Monday 12-14 at 06:00:00 the next is 12-21 and the previous 12-07, while one
  // second later the previous is 12-14 itself.
  struct Case {
    const char* name;
    // True asks for NextOccurrence, false for PrevOccurrence.
    bool next;
    // The period gives the setting its meaning. For 1, hourly, it is seconds past the hour: 600 is
    // ten past. For 2, daily, it is seconds past midnight: 21600 is 06:00. For 3, weekly, it is
    // the weekday, from 0 for Sunday to 6 for Saturday, and the time is 06:00. With the unknown
    // period 9 both functions return now unchanged.
    int32_t period, setting;
    QX_DateTime now, expected;
  } cases[] = {
      {"hourly before the minute", true, 1, 600, At(2026, 12, 14, 14, 5, 0), At(2026, 12, 14, 14, 10, 0)},
      {"hourly after the minute", true, 1, 600, At(2026, 12, 14, 14, 15, 0), At(2026, 12, 14, 15, 10, 0)},
      {"hourly on the minute", true, 1, 600, At(2026, 12, 14, 14, 10, 0), At(2026, 12, 14, 14, 10, 0)},
      {"hourly past midnight", true, 1, 600, At(2026, 12, 31, 23, 30, 0), At(2027, 1, 1, 0, 10, 0)},
      {"daily just before", true, 2, 21600, At(2026, 12, 14, 5, 59, 59), At(2026, 12, 14, 6, 0, 0)},
      {"daily just after", true, 2, 21600, At(2026, 12, 14, 6, 0, 1), At(2026, 12, 15, 6, 0, 0)},
      {"daily on the time", true, 2, 21600, At(2026, 12, 14, 6, 0, 0), At(2026, 12, 14, 6, 0, 0)},
      {"daily at the end of a month", true, 2, 21600, At(2026, 11, 30, 7, 0, 0), At(2026, 12, 1, 6, 0, 0)},
      {"daily at the end of a year", true, 2, 21600, At(2026, 12, 31, 7, 0, 0), At(2027, 1, 1, 6, 0, 0)},
      {"weekly Monday from Sunday", true, 3, 1, At(2026, 12, 13, 10, 0, 0), At(2026, 12, 14, 6, 0, 0)},
      {"weekly Monday early Monday", true, 3, 1, At(2026, 12, 14, 5, 0, 0), At(2026, 12, 14, 6, 0, 0)},
      {"weekly Monday at 06:00", true, 3, 1, At(2026, 12, 14, 6, 0, 0), At(2026, 12, 21, 6, 0, 0)},
      {"weekly Monday from Tuesday", true, 3, 1, At(2026, 12, 15, 9, 0, 0), At(2026, 12, 21, 6, 0, 0)},
      {"weekly Sunday from Saturday", true, 3, 0, At(2026, 12, 12, 23, 0, 0), At(2026, 12, 13, 6, 0, 0)},
      {"other period", true, 9, 600, At(2026, 12, 14, 14, 5, 7), At(2026, 12, 14, 14, 5, 7)},
      {"previous hourly", false, 1, 600, At(2026, 12, 14, 14, 5, 0), At(2026, 12, 14, 13, 10, 0)},
      {"previous hourly on the minute", false, 1, 600, At(2026, 12, 14, 14, 10, 0), At(2026, 12, 14, 14, 10, 0)},
      {"previous hourly after the minute", false, 1, 600, At(2026, 12, 14, 14, 15, 0), At(2026, 12, 14, 14, 10, 0)},
      {"previous hourly before midnight", false, 1, 600, At(2027, 1, 1, 0, 5, 0), At(2026, 12, 31, 23, 10, 0)},
      {"previous daily before the time", false, 2, 21600, At(2026, 12, 1, 5, 0, 0), At(2026, 11, 30, 6, 0, 0)},
      {"previous daily after the time", false, 2, 21600, At(2026, 12, 14, 7, 0, 0), At(2026, 12, 14, 6, 0, 0)},
      {"previous daily on the time", false, 2, 21600, At(2026, 12, 14, 6, 0, 0), At(2026, 12, 14, 6, 0, 0)},
      {"previous daily at the start of a year", false, 2, 21600, At(2027, 1, 1, 5, 0, 0), At(2026, 12, 31, 6, 0, 0)},
      {"previous weekly Monday at 06:00", false, 3, 1, At(2026, 12, 14, 6, 0, 0), At(2026, 12, 7, 6, 0, 0)},
      {"previous weekly Monday later Monday", false, 3, 1, At(2026, 12, 14, 6, 0, 1), At(2026, 12, 14, 6, 0, 0)},
      {"previous weekly Monday from Sunday", false, 3, 1, At(2026, 12, 13, 10, 0, 0), At(2026, 12, 7, 6, 0, 0)},
      {"previous weekly Saturday from Monday", false, 3, 6, At(2026, 12, 14, 10, 0, 0), At(2026, 12, 12, 6, 0, 0)},
      {"previous weekly Monday early Monday", false, 3, 1, At(2026, 12, 14, 5, 0, 0), At(2026, 12, 7, 6, 0, 0)},
      {"previous weekly Monday from Tuesday", false, 3, 1, At(2026, 12, 15, 9, 0, 0), At(2026, 12, 14, 6, 0, 0)},
      {"previous weekly Sunday from Saturday", false, 3, 0, At(2026, 12, 12, 23, 0, 0), At(2026, 12, 6, 6, 0, 0)},
      {"previous other period", false, 9, 600, At(2026, 12, 14, 14, 5, 7), At(2026, 12, 14, 14, 5, 7)},
  };
  for (const Case& c : cases) {
    // The clock must be set before the call, since both functions take only the period and setting
    // and read now through the seam.
    gNow = c.now;
    const QX_DateTime got = c.next ? AP_Schedule::NextOccurrence(c.period, c.setting)
                                   : AP_Schedule::PrevOccurrence(c.period, c.setting);
    EXPECT_EQ(Text(c.expected), Text(got)) << c.name;
  }
}

TEST_F(AP_ScheduleTest, EntriesAreTakenInTheOrderAddedWhenDue) {
  AP_Schedule schedule;
  QX_Status status;
  gNow = At(2026, 12, 14, 12, 0, 0);
  // The 11:00 entry is added before the 10:00 one, so order of adding and order of time disagree
  // and FirstDue has to show which it follows.
  AP_ScheduleEntry* later = schedule.Add(status, At(2026, 12, 14, 11, 0, 0), 1, 20);
  AP_ScheduleEntry* earlier = schedule.Add(status, At(2026, 12, 14, 10, 0, 0), 1, 10);
  schedule.Add(status, At(2026, 12, 14, 12, 0, 0), 1, 30);  // due now: not yet before now
  EXPECT_EQ(1, later->GetId());
  EXPECT_EQ(2, earlier->GetId());
  EXPECT_EQ(later, schedule.FirstDue()) << "the first added, not the earliest";
  // Both numbers must match: 1 and 10 find the second entry, while 2 and 10 find nothing although
  // an entry with 10 exists.
  EXPECT_EQ(earlier, schedule.Find(status, 1, 10));
  EXPECT_EQ(nullptr, schedule.Find(status, 2, 10));
  schedule.Remove(status, later);
  EXPECT_EQ(earlier, schedule.FirstDue());
  schedule.Remove(status, earlier);
  // The 12:00 entry is still in the list, but the clock stands at exactly 12:00, and an entry is
  // due only once its time lies before now.
  EXPECT_EQ(nullptr, schedule.FirstDue());
  EXPECT_EQ(1, schedule.Count());
  // Three entries were added and two removed, so an id taken from the count would be 2; the new
  // entry gets 4, even though it repeats the numbers 1 and 10 of a removed one.
  EXPECT_EQ(4, schedule.Add(status, At(2026, 12, 15, 0, 0, 0), 1, 10)->GetId()) << "ids are never reused";
}

}  // namespace
