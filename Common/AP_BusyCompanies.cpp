/*
 * Keeps the claimed company ids in one process-wide set; each call locks it only for its own
 * lookup or change, so a claim outlasts the lock.
 */
#include "AP_BusyCompanies.h"

#include <set>

#include "QX_Mutex.h"

namespace {
QX_Mutex<std::set<int32_t>>& Companies() {
  static QX_Mutex<std::set<int32_t>> companies;
  return companies;
}
}  // namespace

bool AP_BusyCompanies::TryClaim(int32_t companyRecId) {
  QX_MutexLock<QX_Mutex<std::set<int32_t>>> lock(Companies());
  // Test and claim are one insert, so two callers cannot both win.
  return Companies().Value()->insert(companyRecId).second;
}

void AP_BusyCompanies::Release(int32_t companyRecId) {
  QX_MutexLock<QX_Mutex<std::set<int32_t>>> lock(Companies());
  Companies().Value()->erase(companyRecId);
}

bool AP_BusyCompanies::IsBusy(int32_t companyRecId) {
  QX_MutexLock<QX_Mutex<std::set<int32_t>>> lock(Companies());
  return Companies().Value()->count(companyRecId) != 0;
}
