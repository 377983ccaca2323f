/*
 * Parses the two filter texts of a user record into value lists and tests customers against them.
 * Load fills the lists that Passes reads and Store writes back as text.
 */
#include "AP_CustomerFilter.h"

#include "AP_ControlFieldIds.h"
#include "AP_ListFieldIds.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"

using namespace AP_FieldId;

namespace {

// A record without the field gives an empty text, which Load turns into a list that accepts every
// value.
QX_String Text(QX_Record& record, int32_t fieldId) {
  const QX_FieldValue* value = record.FieldById(fieldId);
  return value ? value->GetString() : QX_String();
}

}  // namespace

void AP_CustomerFilter::Load(QX_Record& user, bool useCache) {
  const QX_FieldValue* recId = user.FieldById(UserConfig::kRecId);
  const int32_t id = recId ? recId->GetInt32() : 0;
  if (useCache && id == mUserRecId) return;
  mUserRecId = id;
  mSalesReps.FromString(Text(user, UserConfig::kCustomerSalesRepFilter));
  mCustomerTypes.FromString(Text(user, UserConfig::kCustomerTypeFilter));
}

bool AP_CustomerFilter::Passes(QX_Record& customer) const {
  // One matching list is enough, so filtering by customer type alone needs a sales representative
  // list of "<blank>", not "<all>".
  return mSalesReps.Contains(Text(customer, Customer::kSalesRepListId)) ||
         mCustomerTypes.Contains(Text(customer, Customer::kCustomerTypeListId));
}

void AP_CustomerFilter::Store(QX_Record& user) const {
  if (QX_FieldValue* value = user.FieldById(UserConfig::kCustomerSalesRepFilter, true))
    value->SetString(mSalesReps.ToString());
  if (QX_FieldValue* value = user.FieldById(UserConfig::kCustomerTypeFilter, true))
    value->SetString(mCustomerTypes.ToString());
}
