// Ids of the control, configuration and transfer fields that application
// code reads or writes by id, one namespace per table. Each id is named here and nowhere
// else. The rows at the end say which schema field each name means, and
// FieldIdTest holds the schemas to them: a name added here gets its row.
#pragma once
#include "AP_FieldIdRow.h"
#include "AP_FieldNames.h"
#include "AP_TableIds.h"

#include <cstdint>

namespace AP_FieldId {
namespace Control {
// The same short name stands for another number in each table: kRecId is 101 here, 281 in TfrState
// and 301 in UserConfig. Code that has AP_FieldId in scope must still write the table, as in
// Control::kRecId, and use the id only on a record of that table.
inline constexpr int32_t kRecId = 101;
// Both this and kRecId are plain int32_t values naming integer fields, so the compiler does not
// notice when one is used for the other.
inline constexpr int32_t kNextRecId = 103;
// The four copy counts run from 186 to 189 in the order credit memo, estimate, invoice, purchase
// order. Their rows stand at the very end of kControlFieldIdRows, away from the other two Control
// rows.
inline constexpr int32_t kCreditMemoPrintCopies = 186;
inline constexpr int32_t kEstimatePrintCopies = 187;
inline constexpr int32_t kInvoicePrintCopies = 188;
inline constexpr int32_t kPurchaseOrderPrintCopies = 189;
}  // namespace Control
namespace TfrState {
inline constexpr int32_t kRecId = 281;
// A text by its row (AP_STRING), so it is not to be read or compared as a number.
inline constexpr int32_t kState = 283;
}  // namespace TfrState
namespace UserConfig {
// The ids below are not declared in rising order: 346 and 347 come after 454, and 400 after those.
// Search the whole namespace before adding a number. A gap such as 311 and 312 does not prove an
// id free either, because only fields that code reaches by id are named.
inline constexpr int32_t kRecId = 301;
inline constexpr int32_t kPdaSlotId = 302;
// A second record id beside the row's own 301. Both are integers, so mixing them up shows only in
// the data.
inline constexpr int32_t kSvrRecId = 303;
// SyncFlags has its own id in each table that lists it here: 304 in this one, 484 in PrintInfo and
// 702 in QBCompany.
inline constexpr int32_t kSyncFlags = 304;
inline constexpr int32_t kUserName = 305;
// This path and kUserFilePathPda (309) are two separate fields, as are the company ids 307 and
// 308. Neither of a pair stands in for the other, so code must choose the one it means.
inline constexpr int32_t kUserFilePath = 306;
inline constexpr int32_t kUserCompanyRecId = 307;
inline constexpr int32_t kUserCompanyRecIdPda = 308;
inline constexpr int32_t kUserFilePathPda = 309;
// A text stored in the user's row; the company table has a CompanyName of its own under 708.
inline constexpr int32_t kCompanyName = 310;
// AP_STRING in its row in spite of its name, so it is handled as text and not as an integer.
inline constexpr int32_t kMagicNumber = 313;
inline constexpr int32_t kPdaUserName = 316;
inline constexpr int32_t kPdaType = 317;
// Shares the name FLD_LastSyncDateTime and the type AP_DATETIME with id 319, so neither name nor
// type separates the two fields; only the id does.
inline constexpr int32_t kLastSyncDateTime = 318;
// The second field named LastSyncDateTime: stamped when the user's record
// goes into a device download, and reachable only by id.
inline constexpr int32_t kLastDownloadDateTime = 319;
inline constexpr int32_t kPostProcReq = 320;
// The Permission fields, here and further down, are AP_INT32 in their rows and not AP_BOOL.
// Compare them with particular values instead of treating them as a plain yes or no.
inline constexpr int32_t kAccountPermission = 341;
inline constexpr int32_t kClassPermission = 342;
inline constexpr int32_t kCustomerPermission = 343;
inline constexpr int32_t kCustomerMessagePermission = 344;
inline constexpr int32_t kCustomerTypePermission = 345;
// Each of the four documents has seven ids: history, number, number flag, permission, prefix,
// layout and layout flag. They cannot be worked out from one another by a fixed offset: the credit
// memo permission is history plus 4 (348 to 352), while the estimate permission is history plus 3
// (371 to 374).
inline constexpr int32_t kCreditMemoHistory = 348;
inline constexpr int32_t kCreditMemoNo = 349;
// The document number and layout "changed" flags: set when the administrator
// changes a document's numbering or layout, cleared once a device download
// carries the change.
inline constexpr int32_t kCreditMemoNoChanged = 350;
inline constexpr int32_t kCreditMemoPermission = 352;
// Goes with the flag of the number, 350, and has none of its own. Setting or clearing that flag
// therefore speaks for the number (349) and the prefix (353) together.
inline constexpr int32_t kCreditMemoPrefix = 353;
// An integer by its row, like the layout fields of the other three documents, so it cannot hold
// the text of a layout.
inline constexpr int32_t kCreditMemoLayout = 356;
// The four layout flags are listed in the rows under the same name constant as the layout they
// belong to: 356 and 357 both point to FLD_CreditMemoLayout, the first as AP_INT32, the second as
// AP_BOOL. Use the id to reach the flag, since the name would not say which of the two is meant.
inline constexpr int32_t kCreditMemoLayoutChanged = 357;
inline constexpr int32_t kDateDrivenTermsPermission = 370;
inline constexpr int32_t kEstimateHistory = 371;
inline constexpr int32_t kEstimateNo = 372;
// Listed under a name constant of its own, FLD_EstimateNoChanged, as are the number flags of
// invoices and purchase orders. The credit memo's flag, 350, is listed under FLD_CreditMemoNo and
// told apart by its type, AP_BOOL.
inline constexpr int32_t kEstimateNoChanged = 373;
inline constexpr int32_t kEstimatePermission = 374;
inline constexpr int32_t kEstimatePrefix = 375;
inline constexpr int32_t kEstimateLayout = 378;
inline constexpr int32_t kEstimateLayoutChanged = 379;
inline constexpr int32_t kInvoiceHistory = 380;
inline constexpr int32_t kInvoiceNo = 381;
inline constexpr int32_t kInvoiceNoChanged = 382;
inline constexpr int32_t kInvoicePermission = 383;
// Text, while the invoice number beside it is an integer; the two are read with different
// accessors although one flag, 382, covers both.
inline constexpr int32_t kInvoicePrefix = 384;
inline constexpr int32_t kInvoiceLayout = 387;
inline constexpr int32_t kInvoiceLayoutChanged = 388;
// The permissions for kinds of items lie between 400 and 411 but are declared in two places: 400,
// 404 and 410 follow near the end of the namespace.
inline constexpr int32_t kItemDiscountPermission = 402;
inline constexpr int32_t kItemGroupPermission = 403;
inline constexpr int32_t kItemOtherChargePermission = 406;
inline constexpr int32_t kItemPaymentPermission = 407;
inline constexpr int32_t kItemSalesTaxPermission = 408;
inline constexpr int32_t kItemSalesTaxGroupPermission = 409;
inline constexpr int32_t kItemSubtotalPermission = 411;
inline constexpr int32_t kJobTypePermission = 415;
inline constexpr int32_t kJournalEntryPermission = 416;
inline constexpr int32_t kPaymethodPermission = 417;
// A yes or no value with no changed flag, like kPrintShipToAddress (421). Neither is in
// kSettingsGoverned, so the rule that a set flag lets the desktop win does not reach them through
// that list.
inline constexpr int32_t kPrintCompanyAddressDetails = 418;
inline constexpr int32_t kPrintNoOfLinesToSkip = 419;
// One above its value, 419, as with the printer connection and speed. That is no general rule:
// prefix 353 goes with flag 350. Look the flag up in kSettingsGoverned instead of adding 1.
inline constexpr int32_t kPrintNoOfLinesToSkipChanged = 420;
inline constexpr int32_t kPrintShipToAddress = 421;
inline constexpr int32_t kPrinterConnection = 440;
inline constexpr int32_t kPrinterConnectionChanged = 441;
// Speed and connection have a flag each, so a change to one on the desktop does not make the
// desktop's value of the other win.
inline constexpr int32_t kPrinterSpeed = 442;
inline constexpr int32_t kPrinterSpeedChanged = 443;
// Named like a flag and AP_BOOL in its row, but paired with no value: it is in neither of the
// governed lists nor in kDocumentChangedFlags, so code that walks those lists passes it by.
inline constexpr int32_t kInvoiceEditDateChanged = 445;
// The purchase order fields use two spellings: PO for history, number, permission and prefix,
// PurchaseOrder for the layout and its flag. A search for one finds only part of the seven.
inline constexpr int32_t kPOHistory = 446;
inline constexpr int32_t kPONo = 447;
inline constexpr int32_t kPONoChanged = 448;
inline constexpr int32_t kPOPermission = 449;
inline constexpr int32_t kPOPrefix = 450;
inline constexpr int32_t kPurchaseOrderLayout = 453;
inline constexpr int32_t kPurchaseOrderLayoutChanged = 454;
// The two filters are texts, unlike the integer permissions. Take care not to confuse
// kCustomerTypeFilter (347) with kCustomerTypePermission (345), which also concerns the customer
// type.
inline constexpr int32_t kCustomerSalesRepFilter = 346;
inline constexpr int32_t kCustomerTypeFilter = 347;
// Stands for one field only; discount, group, non-inventory, service and other kinds of items have
// permission fields of their own, so a change here does not alter theirs.
inline constexpr int32_t kItemPermission = 400;
inline constexpr int32_t kItemNonInventoryPermission = 404;
inline constexpr int32_t kItemServicePermission = 410;
inline constexpr int32_t kReceivePaymentPermission = 455;
inline constexpr int32_t kSalesRepPermission = 456;
inline constexpr int32_t kSalesTaxCodePermission = 457;
inline constexpr int32_t kShipMethodPermission = 458;
inline constexpr int32_t kStandardTermsPermission = 459;
inline constexpr int32_t kTimeTrackingPermission = 460;
inline constexpr int32_t kVendorPermission = 461;
inline constexpr int32_t kVendorTypePermission = 463;
inline constexpr int32_t kVendorMessagePermission = 464;
// Also a field of the company table, there under 713. Both are integers, so the namespace is what
// shows whether the user's or the company's is meant.
inline constexpr int32_t kBarcode = 465;
// AP_STRING in its row although the name reads like a switch, so it takes a text and not a
// boolean.
inline constexpr int32_t kAddrUseRemote = 469;
// A text, unlike kSyncFlags, which is an integer: bits cannot be tested on it directly.
inline constexpr int32_t kPendingFlags = 471;
// A value the administrator sets on the desktop and the flag that says it
// was changed there since the device last took it: while the flag is set the
// desktop's value wins over the device's.
struct GovernedField {
  // Id of the value that the flag guards. Suppose the desktop holds invoice number 500 and the
  // device 480: with kInvoiceNoChanged set, 500 stays; without it the desktop has no such claim.
  int32_t field;
  // Several values may name the same flag. kSettingsGoverned has 11 entries but 7 different flags,
  // as each document's number and prefix share one. Clear a flag only after the last value that
  // depends on it has been dealt with, or the remaining one loses its protection.
  int32_t changedFlag;
};
// The document numbers with their prefixes, and the printer settings: a save
// of the User page sets the flag of each one it changed.
inline constexpr GovernedField kSettingsGoverned[] = {
    {kCreditMemoNo, kCreditMemoNoChanged},
    {kCreditMemoPrefix, kCreditMemoNoChanged},
    {kEstimateNo, kEstimateNoChanged},
    {kEstimatePrefix, kEstimateNoChanged},
    {kInvoiceNo, kInvoiceNoChanged},
    {kInvoicePrefix, kInvoiceNoChanged},
    {kPONo, kPONoChanged},
    {kPOPrefix, kPONoChanged},
    {kPrintNoOfLinesToSkip, kPrintNoOfLinesToSkipChanged},
    {kPrinterConnection, kPrinterConnectionChanged},
    {kPrinterSpeed, kPrinterSpeedChanged},
};
// The document layouts.
inline constexpr GovernedField kLayoutsGoverned[] = {
    {kCreditMemoLayout, kCreditMemoLayoutChanged},
    {kEstimateLayout, kEstimateLayoutChanged},
    {kInvoiceLayout, kInvoiceLayoutChanged},
    {kPurchaseOrderLayout, kPurchaseOrderLayoutChanged},
};
// All eight "changed" flags of the four documents.
inline constexpr int32_t kDocumentChangedFlags[] = {
    kCreditMemoNoChanged,     kEstimateNoChanged,     kInvoiceNoChanged,     kPONoChanged,
    kCreditMemoLayoutChanged, kEstimateLayoutChanged, kInvoiceLayoutChanged, kPurchaseOrderLayoutChanged};
// These three texts take the numbers 412 to 414, between kItemSubtotalPermission and
// kJobTypePermission above. They are declared after the lists, and a constant must be declared
// before a list can use it, so one that is to be governed has to move up.
inline constexpr int32_t kDefaultInventoryItemAccounts = 412;
inline constexpr int32_t kDefaultNonInventoryItemAccounts = 413;
inline constexpr int32_t kDefaultServiceItemAccounts = 414;
}  // namespace UserConfig
namespace PrintInfo {
// The row's own id; kAdmRecId (483) is a second integer id in the same row and must not be taken
// for it.
inline constexpr int32_t kRecId = 481;
inline constexpr int32_t kAdmRecId = 483;
inline constexpr int32_t kSyncFlags = 484;
inline constexpr int32_t kName = 485;
// Text, like the name beside it, so types are compared as strings and not as numbers.
inline constexpr int32_t kType = 486;
// AP_BLOB, so its content is reached through the blob accessors and not as a string.
inline constexpr int32_t kBlob = 487;
}  // namespace PrintInfo
namespace Conflict {
// Start of the run that ConflictTable checks field by field up to kPdaRecord. Keep the ids of this
// namespace consecutive and this one the lowest.
inline constexpr int32_t kRecId = 501;
// AP_DATETIME in its row, yet AddConflictRow sets it through SetInt32 with the value of GetTime().
inline constexpr int32_t kDateTime = 502;
inline constexpr int32_t kDesc = 503;
// The first of four integers, 504 to 507, that FindConflictRow compares before it decodes a blob.
// A row that differs in one of them is skipped, so the same record found by another sync step
// counts as another conflict.
inline constexpr int32_t kSyncStep = 504;
inline constexpr int32_t kTableId = 505;
inline constexpr int32_t kCompanyRecId = 506;
inline constexpr int32_t kUserRecId = 507;
// One of four blobs, 508 to 511, that can keep a version of the record. AP_ConflictRow carries two
// versions, so AddConflictRow fills at most two of them, and those without a record are left as
// AddNew made them.
inline constexpr int32_t kHstRecord = 508;
// FindConflictRow looks into just the one blob field it is given: a record filed here is not found
// by a search of kUsrRecord, so a step has to search a field that it also files.
inline constexpr int32_t kSvrRecord = 509;
inline constexpr int32_t kUsrRecord = 510;
// End of the run checked by ConflictTable. A field added after it must become the new end of that
// loop, or its absence from the schema would go unnoticed.
inline constexpr int32_t kPdaRecord = 511;
}  // namespace Conflict
namespace DbCheck {
// The only DbCheck field named here, and a text.
inline constexpr int32_t kName = 605;
}  // namespace DbCheck
namespace QBCompany {
// The company's own record id, not to be confused with kHeaderRecId (703), which its row ties to
// FLD_HeaderRef_RecId.
inline constexpr int32_t kRecId = 701;
inline constexpr int32_t kSyncFlags = 702;
inline constexpr int32_t kHeaderRecId = 703;
// Three paths follow each other as texts, 704 to 706. Their type does not tell them apart, so a
// wrong constant would pick up a valid but different path.
inline constexpr int32_t kQuickbooksFilePath = 704;
inline constexpr int32_t kServerFilePath = 705;
inline constexpr int32_t kLogFilePath = 706;
// A date and time value like the two in UserConfig, but under a name that occurs once in the rows.
inline constexpr int32_t kLastReadDateTime = 707;
inline constexpr int32_t kCompanyName = 708;
// Method, resolution, frequency and interval, 709 to 712, are four integers and not texts, so a
// setting is stored as its number.
inline constexpr int32_t kSyncMethod = 709;
inline constexpr int32_t kSyncResolution = 710;
inline constexpr int32_t kAutoFrequency = 711;
inline constexpr int32_t kAutoInterval = 712;
inline constexpr int32_t kBarcode = 713;
// The three default items of a company are texts under 715 to 717. The fields for default
// accounts, 412 to 414, are in UserConfig and belong to a different record.
inline constexpr int32_t kDefaultInventoryItem = 715;
inline constexpr int32_t kDefaultNonInventoryItem = 716;
inline constexpr int32_t kDefaultServiceItem = 717;
// Text, whereas kAdjustmentType (714) is an integer: the two halves of the adjustment settings
// need different accessors.
inline constexpr int32_t kAdjustmentAccount = 718;
// Declared last although its number lies between kBarcode (713) and kDefaultInventoryItem (715),
// so 714 is taken.
inline constexpr int32_t kAdjustmentType = 714;
}  // namespace QBCompany
}  // namespace AP_FieldId

// Ties each id to its table, the address of its name constant and its type. Neither the order of
// the rows nor the name identifies a field: ids 318 and 319 share FLD_LastSyncDateTime, and some
// rows of UserConfig and Control come after those of QBCompany. Match on table and id together. A
// new row needs its name constant declared in advance, because the array is built at compile time
// and stores that constant's address.
inline constexpr AP_FieldIdRow kControlFieldIdRows[] = {
    {AP_TableId::kControl, AP_FieldId::Control::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kControl, AP_FieldId::Control::kNextRecId, &FLD_NextRecId, AP_INT32},
    {AP_TableId::kTfrState, AP_FieldId::TfrState::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kTfrState, AP_FieldId::TfrState::kState, &FLD_State, AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPdaSlotId, &FLD_Pda_SlotId, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kSvrRecId, &FLD_Svr_RecId, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kUserName, &FLD_UserName, AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kUserFilePath, &FLD_UserFilePath, AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kUserCompanyRecId, &FLD_UserCompanyRef_RecId, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kUserCompanyRecIdPda, &FLD_UserCompanyRef_RecIdPda, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kUserFilePathPda, &FLD_UserFilePathPda, AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kCompanyName, &FLD_CompanyName, AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kMagicNumber, &FLD_MagicNumber, AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPdaUserName, &FLD_PdaUserName, AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPdaType, &FLD_PdaType, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kLastSyncDateTime, &FLD_LastSyncDateTime, AP_DATETIME},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kLastDownloadDateTime, &FLD_LastSyncDateTime, AP_DATETIME},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPostProcReq, &FLD_PostProcReq, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kAccountPermission, &FLD_AccountPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kClassPermission, &FLD_ClassPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kCustomerPermission, &FLD_CustomerPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kCustomerMessagePermission, &FLD_CustomerMessagePermission,
     AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kCustomerTypePermission, &FLD_CustomerTypePermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kCreditMemoHistory, &FLD_CreditMemoHistory, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kCreditMemoNo, &FLD_CreditMemoNo, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kCreditMemoNoChanged, &FLD_CreditMemoNo, AP_BOOL},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kCreditMemoPermission, &FLD_CreditMemoPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kCreditMemoPrefix, &FLD_CreditMemoPrefix, AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kCreditMemoLayout, &FLD_CreditMemoLayout, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kCreditMemoLayoutChanged, &FLD_CreditMemoLayout, AP_BOOL},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kDateDrivenTermsPermission, &FLD_DateDrivenTermsPermission,
     AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kEstimateHistory, &FLD_EstimateHistory, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kEstimateNo, &FLD_EstimateNo, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kEstimateNoChanged, &FLD_EstimateNoChanged, AP_BOOL},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kEstimatePermission, &FLD_EstimatePermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kEstimatePrefix, &FLD_EstimatePrefix, AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kEstimateLayout, &FLD_EstimateLayout, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kEstimateLayoutChanged, &FLD_EstimateLayout, AP_BOOL},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kInvoiceHistory, &FLD_InvoiceHistory, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kInvoiceNo, &FLD_InvoiceNo, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kInvoiceNoChanged, &FLD_InvoiceNoChanged, AP_BOOL},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kInvoicePermission, &FLD_InvoicePermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kInvoicePrefix, &FLD_InvoicePrefix, AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kInvoiceLayout, &FLD_InvoiceLayout, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kInvoiceLayoutChanged, &FLD_InvoiceLayout, AP_BOOL},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kItemDiscountPermission, &FLD_ItemDiscountPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kItemGroupPermission, &FLD_ItemGroupPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kItemOtherChargePermission, &FLD_ItemOtherChargePermission,
     AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kItemPaymentPermission, &FLD_ItemPaymentPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kItemSalesTaxPermission, &FLD_ItemSalesTaxPermssion, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kItemSalesTaxGroupPermission, &FLD_ItemSalesTaxGroupPermission,
     AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kItemSubtotalPermission, &FLD_ItemSubtotalPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kJobTypePermission, &FLD_JobTypePermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kJournalEntryPermission, &FLD_JournalEntryPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPaymethodPermission, &FLD_PaymethodPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPrintCompanyAddressDetails, &FLD_PrintCompanyAddressDetails,
     AP_BOOL},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPrintNoOfLinesToSkip, &FLD_PrintNoOfLinesToSkip, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPrintNoOfLinesToSkipChanged, &FLD_PrintNoOfLinesToSkipChanged,
     AP_BOOL},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPrintShipToAddress, &FLD_PrintShipToAddress, AP_BOOL},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPrinterConnection, &FLD_PrinterConnection, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPrinterConnectionChanged, &FLD_PrinterConnectionChanged,
     AP_BOOL},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPrinterSpeed, &FLD_PrinterSpeed, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPrinterSpeedChanged, &FLD_PrinterSpeedChanged, AP_BOOL},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kInvoiceEditDateChanged, &FLD_InvoiceEditDateChanged, AP_BOOL},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPOHistory, &FLD_POHistory, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPONo, &FLD_PONo, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPONoChanged, &FLD_PONoChanged, AP_BOOL},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPOPermission, &FLD_POPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPOPrefix, &FLD_POPrefix, AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPurchaseOrderLayout, &FLD_PurchaseOrderLayout, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPurchaseOrderLayoutChanged, &FLD_PurchaseOrderLayout,
     AP_BOOL},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kCustomerSalesRepFilter, &FLD_CustomerSalesRepFilter, AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kCustomerTypeFilter, &FLD_CustomerTypeFilter, AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kItemPermission, &FLD_ItemPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kItemNonInventoryPermission, &FLD_ItemNonInventoryPermission,
     AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kItemServicePermission, &FLD_ItemServicePermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kReceivePaymentPermission, &FLD_ReceivePaymentPermission,
     AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kSalesRepPermission, &FLD_SalesRepPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kSalesTaxCodePermission, &FLD_SalesTaxCodePermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kShipMethodPermission, &FLD_ShipMethodPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kStandardTermsPermission, &FLD_StandardTermsPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kTimeTrackingPermission, &FLD_TimeTrackingPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kVendorPermission, &FLD_VendorPermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kVendorTypePermission, &FLD_VendorTypePermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kVendorMessagePermission, &FLD_VendorMessagePermission, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kBarcode, &FLD_Barcode, AP_INT32},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kAddrUseRemote, &FLD_Addr_UseRemote, AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kPendingFlags, &FLD_PendingFlags, AP_STRING},
    {AP_TableId::kPrintInfo, AP_FieldId::PrintInfo::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kPrintInfo, AP_FieldId::PrintInfo::kAdmRecId, &FLD_Adm_RecId, AP_INT32},
    {AP_TableId::kPrintInfo, AP_FieldId::PrintInfo::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kPrintInfo, AP_FieldId::PrintInfo::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kPrintInfo, AP_FieldId::PrintInfo::kType, &FLD_Type, AP_STRING},
    {AP_TableId::kPrintInfo, AP_FieldId::PrintInfo::kBlob, &FLD_Blob, AP_BLOB},
    {AP_TableId::kConflict, AP_FieldId::Conflict::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kConflict, AP_FieldId::Conflict::kDateTime, &FLD_DateTime, AP_DATETIME},
    {AP_TableId::kConflict, AP_FieldId::Conflict::kDesc, &FLD_Desc, AP_STRING},
    {AP_TableId::kConflict, AP_FieldId::Conflict::kSyncStep, &FLD_SyncStep, AP_INT32},
    {AP_TableId::kConflict, AP_FieldId::Conflict::kTableId, &FLD_TableId, AP_INT32},
    {AP_TableId::kConflict, AP_FieldId::Conflict::kCompanyRecId, &FLD_Company_RecId, AP_INT32},
    {AP_TableId::kConflict, AP_FieldId::Conflict::kUserRecId, &FLD_UserConfig_RecId, AP_INT32},
    {AP_TableId::kConflict, AP_FieldId::Conflict::kHstRecord, &FLD_HstRecord, AP_BLOB},
    {AP_TableId::kConflict, AP_FieldId::Conflict::kSvrRecord, &FLD_SvrRecord, AP_BLOB},
    {AP_TableId::kConflict, AP_FieldId::Conflict::kUsrRecord, &FLD_UsrRecord, AP_BLOB},
    {AP_TableId::kConflict, AP_FieldId::Conflict::kPdaRecord, &FLD_PdaRecord, AP_BLOB},
    {AP_TableId::kDbCheck, AP_FieldId::DbCheck::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kHeaderRecId, &FLD_HeaderRef_RecId, AP_INT32},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kQuickbooksFilePath, &FLD_QuickbooksFilePath, AP_STRING},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kServerFilePath, &FLD_ServerFilePath, AP_STRING},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kLogFilePath, &FLD_LogFilePath, AP_STRING},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kLastReadDateTime, &FLD_LastReadDateTime, AP_DATETIME},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kCompanyName, &FLD_CompanyName, AP_STRING},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kSyncMethod, &FLD_SyncMethod, AP_INT32},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kSyncResolution, &FLD_SyncResolution, AP_INT32},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kAutoFrequency, &FLD_AutoFrequency, AP_INT32},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kAutoInterval, &FLD_AutoInterval, AP_INT32},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kBarcode, &FLD_Barcode, AP_INT32},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kDefaultInventoryItem, &FLD_DefaultInventoryItem, AP_STRING},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kDefaultNonInventoryItem, &FLD_DefaultNonInventoryItem, AP_STRING},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kDefaultServiceItem, &FLD_DeafultServiceItem, AP_STRING},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kAdjustmentAccount, &FLD_AdjustmentAccount, AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kDefaultInventoryItemAccounts, &FLD_DefaultInventoryItemAccounts,
     AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kDefaultNonInventoryItemAccounts,
     &FLD_DefaultNonInventoryItemAccounts, AP_STRING},
    {AP_TableId::kUserConfig, AP_FieldId::UserConfig::kDefaultServiceItemAccounts, &FLD_DefaultServiceItemAccounts,
     AP_STRING},
    {AP_TableId::kQBCompany, AP_FieldId::QBCompany::kAdjustmentType, &FLD_AdjustmentType, AP_INT32},
    {AP_TableId::kControl, AP_FieldId::Control::kCreditMemoPrintCopies, &FLD_CreditMemo_PrintCopies, AP_INT32},
    {AP_TableId::kControl, AP_FieldId::Control::kEstimatePrintCopies, &FLD_Estimate_PrintCopies, AP_INT32},
    {AP_TableId::kControl, AP_FieldId::Control::kInvoicePrintCopies, &FLD_Invoice_PrintCopies, AP_INT32},
    {AP_TableId::kControl, AP_FieldId::Control::kPurchaseOrderPrintCopies, &FLD_PurchaseOrder_PrintCopies, AP_INT32},
};
