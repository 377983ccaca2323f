// Which customers reach a device user's database: a customer passes when its
// sales representative is in the user's sales representative list or its
// customer type is in the user's customer type list. The lists are kept as
// texts in the user's UserConfig record.
#pragma once
#include "AP_CustomerFilterList.h"

#include <cstdint>

class QX_Record;

class AP_CustomerFilter {
 public:
  AP_CustomerFilter() : mUserRecId(0) {}

  // With useCache, a record of the user loaded last is not parsed again.
  void Load(QX_Record& user, bool useCache);
  bool Passes(QX_Record& customer) const;
  // Writes both lists into the record; the caller stores it.
  void Store(QX_Record& user) const;
  AP_CustomerFilterList& SalesRepList() { return mSalesReps; }
  AP_CustomerFilterList& CustomerTypeList() { return mCustomerTypes; }

 private:
  int32_t mUserRecId;
  AP_CustomerFilterList mSalesReps;
  AP_CustomerFilterList mCustomerTypes;
};
