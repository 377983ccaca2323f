#include "AP_CustomerFilter.h"

#include "QX_FieldValue.h"
#include "QX_Record.h"

namespace {

const int32_t kUserRecId = 301;
const int32_t kUserSalesRepFilter = 346;
const int32_t kUserCustomerTypeFilter = 347;
const int32_t kCustomerTypeRef = 1943;
const int32_t kCustomerSalesRepRef = 1947;

QX_String Text(QX_Record& record, int32_t fieldId) {
  const QX_FieldValue* value = record.FieldById(fieldId);
  return value ? value->GetString() : QX_String();
}

}  // namespace

void AP_CustomerFilter::Load(QX_Record& user, bool useCache) {
  const QX_FieldValue* recId = user.FieldById(kUserRecId);
  const int32_t id = recId ? recId->GetInt32() : 0;
  if (useCache && id == mUserRecId) return;
  mUserRecId = id;
  mSalesReps.FromString(Text(user, kUserSalesRepFilter));
  mCustomerTypes.FromString(Text(user, kUserCustomerTypeFilter));
}

bool AP_CustomerFilter::Passes(QX_Record& customer) const {
  return mSalesReps.Contains(Text(customer, kCustomerSalesRepRef)) ||
         mCustomerTypes.Contains(Text(customer, kCustomerTypeRef));
}

void AP_CustomerFilter::Store(QX_Record& user) const {
  if (QX_FieldValue* value = user.FieldById(kUserSalesRepFilter, true)) value->SetString(mSalesReps.ToString());
  if (QX_FieldValue* value = user.FieldById(kUserCustomerTypeFilter, true))
    value->SetString(mCustomerTypes.ToString());
}
