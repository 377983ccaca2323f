// The companies a device round trip or a timed batch is working on right now.
// Both write the company database and talk to QuickBooks, so one company may
// have only one of them at a time. A claim belongs to whoever took it, not to
// a thread: a batch chain takes it on one thread and gives it up on another.
#pragma once
#include <cstdint>

class AP_BusyCompanies {
 public:
  // True when the company was free and is now claimed; false, without
  // waiting, when someone already holds it.
  static bool TryClaim(int32_t companyRecId);
  // Gives up a claim taken with TryClaim. Releasing a company nobody holds
  // changes nothing.
  static void Release(int32_t companyRecId);
  static bool IsBusy(int32_t companyRecId);
};

// Holds one claim for its lifetime; Claimed() tells whether it got it.
class AP_BusyCompanyClaim {
 public:
  explicit AP_BusyCompanyClaim(int32_t companyRecId)
      : mCompanyRecId(companyRecId), mClaimed(AP_BusyCompanies::TryClaim(companyRecId)) {}
  ~AP_BusyCompanyClaim() {
    if (mClaimed) AP_BusyCompanies::Release(mCompanyRecId);
  }
  AP_BusyCompanyClaim(const AP_BusyCompanyClaim&) = delete;
  AP_BusyCompanyClaim& operator=(const AP_BusyCompanyClaim&) = delete;
  bool Claimed() const { return mClaimed; }

 private:
  int32_t mCompanyRecId;
  bool mClaimed;
};
