// One timed update: when it is due, what it does and for which company.
#pragma once
#include "QX_DateTime.h"

#include <cstdint>

class AP_ScheduleEntry {
 public:
  // The only action: a timed batch update of a company.
  static const int32_t ACTION_BATCH = 1;

  AP_ScheduleEntry(int32_t id, const QX_DateTime& due, int32_t action, int32_t companyRecId)
      : mId(id), mDue(due), mAction(action), mCompanyRecId(companyRecId) {}

  int32_t GetId() const { return mId; }
  QX_DateTime GetDue() const { return mDue; }
  int32_t GetAction() const { return mAction; }
  int32_t GetCompanyRecId() const { return mCompanyRecId; }

 private:
  int32_t mId;
  QX_DateTime mDue;
  int32_t mAction;
  int32_t mCompanyRecId;
};
