// The timed updates of the companies in timer mode: an in-memory list of due
// times in the order they were added, rebuilt from the company records and
// renewed after each batch; nothing of it is stored. Times are local
// wall-clock times taken apart and put together without zone conversion.
#pragma once
#include "AP_ScheduleEntry.h"
#include "QX_DateTime.h"
#include "QX_Seam.h"
#include "QX_Status.h"

#include <cstdint>
#include <memory>
#include <vector>

class AP_Schedule {
 public:
  enum Period { kHourly = 1, kDaily = 2, kWeekly = 3 };

  // The clock every question about "now" asks.
  typedef QX_DateTime (*ClockFn)();
  static QX_Seam<ClockFn> sNow;

  AP_Schedule() : mNextId(1) {}
  AP_Schedule(const AP_Schedule&) = delete;
  AP_Schedule& operator=(const AP_Schedule&) = delete;

  // Appends an entry with the next id.
  AP_ScheduleEntry* Add(QX_Status& status, const QX_DateTime& due, int32_t action, int32_t companyRecId);
  // The first entry, in the order added, due before now; null when none is.
  AP_ScheduleEntry* FirstDue();
  AP_ScheduleEntry* Find(QX_Status& status, int32_t action, int32_t companyRecId);
  // Removes and deletes the entry with the given entry's id.
  void Remove(QX_Status& status, const AP_ScheduleEntry* entry);
  int32_t Count() const { return static_cast<int32_t>(mEntries.size()); }
  AP_ScheduleEntry* GetAt(int32_t index) const { return mEntries[static_cast<size_t>(index)].get(); }

  // The next and the previous time the period's setting names, from now:
  // hourly, seconds past the hour; daily, seconds past midnight; weekly,
  // 06:00 of the weekday (0 Sunday .. 6 Saturday). Another period gives now.
  static QX_DateTime NextOccurrence(int32_t period, int32_t setting);
  static QX_DateTime PrevOccurrence(int32_t period, int32_t setting);
  // Whether the period is one of the three above.
  static bool IsPeriod(int32_t period) { return period >= kHourly && period <= kWeekly; }

 private:
  static QX_DateTime Occurrence(int32_t period, int32_t setting, int32_t step);

  std::vector<std::unique_ptr<AP_ScheduleEntry>> mEntries;
  int32_t mNextId;
};
