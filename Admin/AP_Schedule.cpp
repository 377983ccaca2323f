#include "AP_Schedule.h"

namespace {

const int32_t kHour = 3600;
const int32_t kWeeklyTimeOfDay = 6 * kHour;

QX_DateTime SystemNow() { return QXU_TimeNow(); }

int32_t TimeOfDay(const struct tm& fields) { return fields.tm_hour * 3600 + fields.tm_min * 60 + fields.tm_sec; }

// The day daysAhead days from the fields' day, at secondsPastMidnight;
// overflowing fields roll into the next unit.
QX_DateTime DayAt(struct tm fields, int32_t daysAhead, int32_t secondsPastMidnight) {
  fields.tm_mday += daysAhead;
  fields.tm_hour = 0;
  fields.tm_min = 0;
  fields.tm_sec = secondsPastMidnight;
  QX_DateTime result;
  result.SetTm(fields);
  return result;
}

// How far "to" lies from "from" in the walk's direction (step 1 forward, -1 back).
int32_t Ahead(int32_t from, int32_t to, int32_t step) { return step * (to - from); }

QX_DateTime HourAt(struct tm fields, int32_t secondsPastHour) {
  fields.tm_min = 0;
  fields.tm_sec = secondsPastHour;
  QX_DateTime result;
  result.SetTm(fields);
  return result;
}

}  // namespace

QX_Seam<AP_Schedule::ClockFn> AP_Schedule::sNow(&SystemNow);

AP_ScheduleEntry* AP_Schedule::Add(QX_Status&, const QX_DateTime& due, int32_t action, int32_t companyRecId) {
  mEntries.emplace_back(new AP_ScheduleEntry(mNextId++, due, action, companyRecId));
  return mEntries.back().get();
}

AP_ScheduleEntry* AP_Schedule::FirstDue() {
  const int32_t now = sNow().GetTime();
  for (const auto& entry : mEntries)
    if (entry->GetDue().GetTime() < now) return entry.get();
  return nullptr;
}

AP_ScheduleEntry* AP_Schedule::Find(QX_Status&, int32_t action, int32_t companyRecId) {
  for (const auto& entry : mEntries)
    if (entry->GetAction() == action && entry->GetCompanyRecId() == companyRecId) return entry.get();
  return nullptr;
}

void AP_Schedule::Remove(QX_Status&, const AP_ScheduleEntry* entry) {
  if (!entry) return;
  const int32_t id = entry->GetId();
  for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
    if ((*it)->GetId() != id) continue;
    mEntries.erase(it);
    return;
  }
}

QX_DateTime AP_Schedule::NextOccurrence(int32_t period, int32_t setting) { return Occurrence(period, setting, 1); }

QX_DateTime AP_Schedule::PrevOccurrence(int32_t period, int32_t setting) { return Occurrence(period, setting, -1); }

// Both directions take the occurrence in the current hour, day or week, and
// go one unit further when it lies behind now in the walk's direction. The
// weekly time counts as behind when it is now, so at 06:00 of the weekday
// both directions step a whole week.
QX_DateTime AP_Schedule::Occurrence(int32_t period, int32_t setting, int32_t step) {
  const QX_DateTime now = sNow();
  const struct tm fields = now.GetTm();
  const int32_t tod = TimeOfDay(fields);
  switch (period) {
    case kHourly: {
      const QX_DateTime due = HourAt(fields, setting);
      return Ahead(now.GetTime(), due.GetTime(), step) < 0 ? due + step * kHour : due;
    }
    case kDaily:
      return DayAt(fields, Ahead(tod, setting, step) < 0 ? step : 0, setting);
    case kWeekly: {
      int32_t days = Ahead(fields.tm_wday, setting, step);
      if (days < 0 || (days == 0 && Ahead(tod, kWeeklyTimeOfDay, step) <= 0)) days += 7;
      return DayAt(fields, step * days, kWeeklyTimeOfDay);
    }
  }
  return now;
}
