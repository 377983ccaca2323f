/*
 * Translates device types between number and name, and fills a new device user's record with
 * starting values. Both fill functions write through SetText and SetInt into the record they are
 * given and leave storing it to the caller. They overwrite what the fields held, so running them
 * on an existing user would reset that user's document numbers, prefixes and permissions.
 */
#include "AP_UserDefaults.h"

#include "AP_ControlFieldIds.h"
#include "QX_Assert.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"

#include <initializer_list>

using namespace AP_FieldId;

namespace {

// A field for which FieldById returns null is skipped silently, so one missing field does not stop
// the remaining defaults.
void SetText(QX_Record& user, int32_t field, const QX_String& text) {
  if (QX_FieldValue* value = user.FieldById(field, true)) value->SetString(text);
}

void SetInt(QX_Record& user, int32_t field, int32_t number) {
  if (QX_FieldValue* value = user.FieldById(field, true)) value->SetInt32(number);
}

// The first character, and the one after the first blank when there is one,
// in upper case: "john smith" gives "JS".
QX_String Initials(const QX_String& name) {
  QX_String initials = name.Left(1);
  int blank = 0;
  // The length test keeps a trailing blank from asking for a character past the end: "john " has
  // its blank at 4 and length 5, so only "J" remains. Only the first blank counts, so "john paul
  // smith" gives "JP".
  if (name.Find(' ', &blank) && blank + 1 < name.Length()) initials += name.Mid(blank + 1, 1);
  initials.MakeUpper();
  return initials;
}

}  // namespace

QX_String PdaTypeName(int32_t type) {
  if (type == 1) return "Palm";
  if (type == 2) return "CE";
  QX_ASSERT(false);
  return "Unknown";
}

int32_t PdaTypeFromName(const QX_String& name) {
  if (name == "CE") return 2;
  if (name == "Palm") return 1;
  // A literal is never NULL, so this assertion fails whenever it is reached; the comparison only
  // carries the text.
  QX_ASSERT("uknown PDA Type" == NULL);
  return 0;
}

void SetNewUserDefaults(QX_Record& user, const QX_String& userName, int32_t pdaType) {
  SetText(user, UserConfig::kUserName, userName);
  SetText(user, UserConfig::kPdaUserName, userName);
  SetInt(user, UserConfig::kPdaType, pdaType);
  SetText(user, UserConfig::kMagicNumber, "");
  SetText(user, UserConfig::kUserFilePath, "");
  SetText(user, UserConfig::kUserFilePathPda, "");
  SetInt(user, UserConfig::kUserCompanyRecId, 0);
  SetInt(user, UserConfig::kUserCompanyRecIdPda, 0);
  SetText(user, UserConfig::kCustomerSalesRepFilter, "<all>");
  SetText(user, UserConfig::kCustomerTypeFilter, "<all>");
  const QX_String initials = Initials(userName);
  for (int32_t field :
       {UserConfig::kInvoicePrefix, UserConfig::kEstimatePrefix, UserConfig::kCreditMemoPrefix, UserConfig::kPOPrefix})
    SetText(user, field, initials);
  for (int32_t field : {UserConfig::kInvoiceNo, UserConfig::kEstimateNo, UserConfig::kCreditMemoNo, UserConfig::kPONo})
    SetInt(user, field, 100);
  // As a history code, 4 is last month in TxnHistoryPeriodStart: on 15 March, documents dated from
  // 1 February on are in the period.
  for (int32_t field : {UserConfig::kInvoiceHistory, UserConfig::kEstimateHistory, UserConfig::kCreditMemoHistory,
                        UserConfig::kPOHistory})
    SetInt(user, field, 4);
  SetInt(user, UserConfig::kBarcode, 0);
}

void SetUserPermissionDefaults(QX_Record& user) {
  // Each row gives one value to all its fields. The lists do not own their numbers; those live as
  // long as this array because it is initialized in place, so assigning a braced list to fields
  // later would leave it dangling.
  const struct {
    int32_t permission;
    std::initializer_list<int32_t> fields;
  } permissions[] = {
      {23, {UserConfig::kAccountPermission,         UserConfig::kClassPermission,
            UserConfig::kCustomerMessagePermission, UserConfig::kCustomerTypePermission,
            UserConfig::kDateDrivenTermsPermission, UserConfig::kEstimatePermission,
            UserConfig::kJobTypePermission,         UserConfig::kJournalEntryPermission,
            UserConfig::kPaymethodPermission,       UserConfig::kPOPermission,
            UserConfig::kReceivePaymentPermission,  UserConfig::kSalesRepPermission,
            UserConfig::kSalesTaxCodePermission,    UserConfig::kShipMethodPermission,
            UserConfig::kStandardTermsPermission,   UserConfig::kTimeTrackingPermission,
            UserConfig::kVendorTypePermission,      UserConfig::kVendorMessagePermission,
            UserConfig::kItemDiscountPermission,    UserConfig::kCreditMemoPermission}},
      {279, {UserConfig::kCustomerPermission, UserConfig::kVendorPermission}},
      {535, {UserConfig::kInvoicePermission}},
      {85,
       {UserConfig::kItemPermission, UserConfig::kItemNonInventoryPermission, UserConfig::kItemServicePermission,
        UserConfig::kItemOtherChargePermission}},
      {21,
       {UserConfig::kItemSalesTaxPermission, UserConfig::kItemSalesTaxGroupPermission,
        UserConfig::kItemSubtotalPermission, UserConfig::kItemGroupPermission, UserConfig::kItemPaymentPermission}},
  };
  // The number replaces the field's value and is not merged with bits already there; a field
  // listed in two rows would end with the later row's number.
  for (const auto& p : permissions)
    for (int32_t field : p.fields) SetInt(user, field, p.permission);
  // A new user's device takes the administrator's document numbering and
  // layouts at its first transfer.
  for (int32_t field : UserConfig::kDocumentChangedFlags)
    if (QX_FieldValue* value = user.FieldById(field, true)) value->SetBool(true);
  for (int32_t field : {UserConfig::kInvoiceEditDateChanged, UserConfig::kPrinterConnectionChanged,
                        UserConfig::kPrinterSpeedChanged, UserConfig::kPrintCompanyAddressDetails,
                        UserConfig::kPrintShipToAddress, UserConfig::kPrintNoOfLinesToSkipChanged})
    if (QX_FieldValue* value = user.FieldById(field, true)) value->SetBool(true);
  // The matching flag, kPrintNoOfLinesToSkipChanged, is set just above, so this value is marked as
  // changed from the start.
  SetInt(user, UserConfig::kPrintNoOfLinesToSkip, 2);
}
