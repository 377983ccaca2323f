// Ids of the QuickBooks transaction fields that application code reads or
// writes by id, one namespace per table. Each id is named here and nowhere
// else. The rows at the end say which schema field each name means, and
// FieldIdTest holds the schemas to them: a name added here gets its row.
#pragma once
#include "AP_FieldIdRow.h"
#include "AP_FieldNames.h"
#include "AP_TableIds.h"

#include <cstdint>

namespace AP_FieldId {
namespace InvAdjustment {
// An id is the table id plus the field's place in that table: kInvAdjustment is 7150 and its RecId
// 7151. Where they are named, RecId sits at plus 1 and SyncFlags at plus 4 in each of these
// tables, but later fields shift from table to table. An id therefore cannot be carried over by
// adding another table's id; use the constant of the table whose record is in hand.
inline constexpr int32_t kRecId = 7151;
// TxnDate shows how places shift between headers: plus 11 here, 16 in Estimate, 17 in
// PurchaseOrder, 18 in Invoice and 19 in CreditMemo.
inline constexpr int32_t kTxnDate = 7161;
// Not to be mixed up with kRecId, which is the adjustment's own key. Both are plain int32_t
// constants for AP_INT32 fields, so the compiler accepts either one in the other's place.
inline constexpr int32_t kUserRecId = 7163;
// Holds the SF_ bits of AP_SyncUtility.h, several at a time, so test it with a mask: 0x12 would be
// SF_USR_MOD and SF_PDA_NEW together. Change it the way SetSyncFlags does, by setting and clearing
// single bits, because storing a plain value drops the marks that other sync stages rely on.
inline constexpr int32_t kSyncFlags = 7154;
}  // namespace InvAdjustment
namespace InvAdjustmentLine {
inline constexpr int32_t kRecId = 7201;
// Ties the line to its header by RecId. It sits at plus 8, while the four other line tables have
// it at plus 9, and this namespace names no ListId for the header.
inline constexpr int32_t kHeaderRecId = 7208;
// Read this together with kItemRecId: the parent table of an item reference follows from the type
// in the same record, as GetDerivedRefParent describes. Type 12 is a line without an item and has
// no parent to look up. Changing only one of the two fields would aim the RecId at a different
// item table.
inline constexpr int32_t kItemType = 7210;
inline constexpr int32_t kItemRecId = 7211;
// In this header the ListId of a reference directly follows its RecId wherever both are named,
// here 7212 after 7211. The RecId is an integer key, the ListId a text key that comes from
// QuickBooks, so the two are never interchangeable.
inline constexpr int32_t kItemListId = 7212;
// The only AP_DATETIME among the rows below; the other date fields, the header's kTxnDate
// included, are AP_DATE.
inline constexpr int32_t kDateTime = 7213;
// Quantities and percentages have the row type AP_DECIMAL_D0, while rates and money amounts have
// AP_DECIMAL_D2. A new decimal field's row has to name the type its schema field really has.
inline constexpr int32_t kQuantity = 7217;
// This mark belongs to the line, not to the header, so the lines of one adjustment can differ in
// it.
inline constexpr int32_t kSendToQuickBooks = 7219;
inline constexpr int32_t kSyncFlags = 7204;
// At plus 6 here, but at plus 7 in the other line tables.
inline constexpr int32_t kLineNo = 7206;
}  // namespace InvAdjustmentLine
namespace Invoice {
// Text, as kRefNumber is, although both are called numbers. Comparing them as strings puts "10"
// before "9", and a value need not convert to an integer.
inline constexpr int32_t kTxnNumber = 8109;
// The customer is held twice: as a reference by RecId and ListId, and as text in kCustomerName and
// kJobName. These are separate fields of the invoice, so storing a new reference alone leaves the
// former names in the record.
inline constexpr int32_t kCustomerRecId = 8110;
inline constexpr int32_t kCustomerName = 8112;
inline constexpr int32_t kJobName = 8113;
inline constexpr int32_t kTxnDate = 8118;
inline constexpr int32_t kRefNumber = 8119;
// Only the first line of an address is named. The ship address starts seven ids later, at 8127,
// and kIsPending another seven later, at 8134, so at most six ids can follow each first line
// before the next named field. The headers of the other sales and purchase tables keep the same
// distance of seven after each address they name.
inline constexpr int32_t kBillAddressAddr1 = 8120;
inline constexpr int32_t kShipAddressAddr1 = 8127;
inline constexpr int32_t kIsPending = 8134;
// Its row binds it to FLD_IsFinanaceCharge, spelled that way, so a text search for the schema
// field must use that spelling.
inline constexpr int32_t kIsFinanceCharge = 8135;
inline constexpr int32_t kPONumber = 8136;
// On the invoice the due date comes directly before the terms. In CreditMemo, Estimate and
// PurchaseOrder it comes two ids after them, so the order of neighbouring fields is no guide
// either.
inline constexpr int32_t kDueDate = 8137;
// For terms, sales rep and ship method the invoice names the RecId only; the id right after each
// of them, such as 8139, has no constant here.
inline constexpr int32_t kTermsRecId = 8138;
inline constexpr int32_t kSalesRepRecId = 8140;
inline constexpr int32_t kFOB = 8142;
inline constexpr int32_t kShipDate = 8143;
inline constexpr int32_t kShipMethodRecId = 8144;
// The money fields of the invoice differ from those of the other headers: it names kAppliedAmount
// and kBalanceRemaining but no kTotalAmount. Code written generically over the header namespaces
// will not compile for Invoice if it asks for a total.
inline constexpr int32_t kSubtotal = 8146;
inline constexpr int32_t kSalesTaxPercentage = 8149;
inline constexpr int32_t kSalesTaxTotal = 8150;
inline constexpr int32_t kAppliedAmount = 8152;
inline constexpr int32_t kBalanceRemaining = 8153;
inline constexpr int32_t kMemo = 8154;
inline constexpr int32_t kCustomerMsgRecId = 8155;
// A field of its own beside kIsPrinted, not its opposite. Writing one leaves the other as it was,
// so code that changes the print state has to decide about both.
inline constexpr int32_t kIsToBePrinted = 8157;
inline constexpr int32_t kCustomerSalesTaxCodeRecId = 8158;
// The suggested discount, amount and date, is named for the invoice alone, as are
// kIsFinanceCharge, kAppliedAmount and kBalanceRemaining.
inline constexpr int32_t kSuggestedDiscountAmount = 8160;
inline constexpr int32_t kSuggestedDiscountDate = 8161;
inline constexpr int32_t kIsPrinted = 8162;
// A date, not a flag. IsKeptOpen holds the transaction on the device while this date is tomorrow
// or later: on a Tuesday, Wednesday's date keeps it there and Tuesday's own date no longer does.
// Line tables name no such field, because a line follows the date of its header.
inline constexpr int32_t kKeepOpen = 8163;
// Stored as AP_STRING. Only Invoice and Estimate name a signature; there is no constant for it in
// CreditMemo or PurchaseOrder.
inline constexpr int32_t kSignature = 8168;
// From here to the end of the namespace the ids are out of numeric order. Look through the whole
// namespace before adding a name, since the compiler does not object to two constants with the
// same value.
inline constexpr int32_t kRecId = 8101;
inline constexpr int32_t kSyncFlags = 8104;
inline constexpr int32_t kUserName = 8169;
inline constexpr int32_t kCustomerListId = 8111;
}  // namespace Invoice
namespace InvoiceLineItem {
// The text id of the line within its QuickBooks transaction. Company line records are matched by
// the header's TxnID, which several lines share, so that key alone does not single out one line.
inline constexpr int32_t kTxnLineId = 8305;
inline constexpr int32_t kLineNo = 8307;
// Works with kItemRecId in the same way as on adjustment lines, but sits at plus 8 instead of plus
// 10.
inline constexpr int32_t kItemType = 8308;
inline constexpr int32_t kHeaderRecId = 8309;
inline constexpr int32_t kItemRecId = 8311;
inline constexpr int32_t kDesc = 8316;
inline constexpr int32_t kQuantity = 8317;
// A boolean followed by two value fields, kRate with AP_DECIMAL_D2 and kRatePercent with
// AP_DECIMAL_D0. Look at it before using either value: a 10 means an amount of money in the one
// and ten percent in the other.
inline constexpr int32_t kRateOrPercent = 8318;
inline constexpr int32_t kRate = 8319;
inline constexpr int32_t kRatePercent = 8320;
// Invoice and credit memo lines name both an amount and a total amount, at plus 21 and plus 22.
// Estimate and purchase order lines name only kAmount and have it at plus 23, which is
// kServiceDate here. Mixing up the tables would thus read a date field as money.
inline constexpr int32_t kAmount = 8321;
inline constexpr int32_t kTotalAmount = 8322;
inline constexpr int32_t kServiceDate = 8323;
inline constexpr int32_t kSalesTaxCodeRecId = 8324;
// Among the line tables only this one and InvAdjustmentLine name their RecId. For the others
// GetRecId finds the field by its name.
inline constexpr int32_t kRecId = 8301;
inline constexpr int32_t kSyncFlags = 8304;
inline constexpr int32_t kItemListId = 8312;
inline constexpr int32_t kHeaderListId = 8310;
}  // namespace InvoiceLineItem
namespace ReceivePayment {
// Text, because a card number of sixteen digits is far beyond the range of an int32_t and an
// integer would lose leading zeros.
inline constexpr int32_t kCreditCardNumber = 8917;
inline constexpr int32_t kExpirationDate = 8918;
inline constexpr int32_t kMemo = 8919;
inline constexpr int32_t kUserName = 8921;
// The payment names its customer reference but neither RecId nor SyncFlags. GetRecId and
// GetSyncFlags reach those by field name, without an id from this header.
inline constexpr int32_t kCustomerRecId = 8909;
inline constexpr int32_t kCustomerListId = 8910;
}  // namespace ReceivePayment
namespace EstimateLineItem {
// Estimate lines agree with invoice lines in their places up to kRatePercent at plus 20, and part
// from them after it.
inline constexpr int32_t kTxnLineId = 7905;
inline constexpr int32_t kLineNo = 7907;
inline constexpr int32_t kItemType = 7908;
inline constexpr int32_t kItemRecId = 7911;
inline constexpr int32_t kDesc = 7916;
inline constexpr int32_t kQuantity = 7917;
inline constexpr int32_t kRateOrPercent = 7918;
inline constexpr int32_t kRate = 7919;
inline constexpr int32_t kRatePercent = 7920;
// At plus 23, three ids after kRatePercent; 7921 and 7922 have no name here. On invoice lines the
// amount follows the percentage directly.
inline constexpr int32_t kAmount = 7923;
inline constexpr int32_t kSalesTaxCodeRecId = 7924;
// A second group shaped like kRateOrPercent, kRate and kRatePercent: a boolean, an AP_DECIMAL_D2
// and an AP_DECIMAL_D0, each exactly eight ids after its counterpart (7918 and 7926). Only
// estimate lines name a markup, so code shared by the line tables has to treat it as a special
// case.
inline constexpr int32_t kMarkupRateOrPercent = 7926;
inline constexpr int32_t kMarkupRate = 7927;
inline constexpr int32_t kMarkupRatePercent = 7928;
inline constexpr int32_t kItemListId = 7912;
inline constexpr int32_t kHeaderRecId = 7909;
inline constexpr int32_t kHeaderListId = 7910;
inline constexpr int32_t kSyncFlags = 7904;
}  // namespace EstimateLineItem
namespace PurchOrderLineItem {
// Purchase order lines share the places of estimate lines through kAmount, 8723 against 7923. They
// name neither a markup nor a sales tax code.
inline constexpr int32_t kTxnLineId = 8705;
inline constexpr int32_t kLineNo = 8707;
inline constexpr int32_t kItemType = 8708;
inline constexpr int32_t kItemRecId = 8711;
inline constexpr int32_t kDesc = 8716;
inline constexpr int32_t kQuantity = 8717;
inline constexpr int32_t kRateOrPercent = 8718;
inline constexpr int32_t kRate = 8719;
inline constexpr int32_t kRatePercent = 8720;
inline constexpr int32_t kAmount = 8723;
// At plus 28, the place that kMarkupRatePercent has on estimate lines, and not at plus 23 as on
// invoice and credit memo lines.
inline constexpr int32_t kServiceDate = 8728;
inline constexpr int32_t kItemListId = 8712;
inline constexpr int32_t kHeaderRecId = 8709;
inline constexpr int32_t kHeaderListId = 8710;
inline constexpr int32_t kSyncFlags = 8704;
}  // namespace PurchOrderLineItem
namespace CreditMemo {
inline constexpr int32_t kTxnNumber = 7309;
// From here through kIsPending each field sits one place later than on the invoice: the customer
// is at plus 11 instead of plus 10. With no finance charge field named in between, kPONumber is at
// plus 36 in both tables again. A check of one or two ids can therefore suggest a common layout
// that does not exist.
inline constexpr int32_t kCustomerRecId = 7311;
inline constexpr int32_t kCustomerName = 7313;
inline constexpr int32_t kJobName = 7314;
inline constexpr int32_t kTxnDate = 7319;
inline constexpr int32_t kRefNumber = 7320;
inline constexpr int32_t kBillAddressAddr1 = 7321;
inline constexpr int32_t kShipAddressAddr1 = 7328;
inline constexpr int32_t kIsPending = 7335;
inline constexpr int32_t kPONumber = 7336;
inline constexpr int32_t kTermsRecId = 7337;
inline constexpr int32_t kDueDate = 7339;
inline constexpr int32_t kSalesRepRecId = 7340;
// The only ListId of a sales rep among the headers; Invoice and Estimate name just the RecId.
inline constexpr int32_t kSalesRepListId = 7341;
inline constexpr int32_t kFOB = 7342;
inline constexpr int32_t kShipDate = 7343;
inline constexpr int32_t kShipMethodRecId = 7344;
inline constexpr int32_t kSubtotal = 7346;
inline constexpr int32_t kSalesTaxPercentage = 7349;
inline constexpr int32_t kSalesTaxTotal = 7350;
// At plus 52, where the invoice has kAppliedAmount. Both are AP_DECIMAL_D2, so using the wrong
// table's constant would give a plausible amount and no type error.
inline constexpr int32_t kTotalAmount = 7352;
inline constexpr int32_t kMemo = 7353;
inline constexpr int32_t kCustomerMsgRecId = 7354;
inline constexpr int32_t kIsToBePrinted = 7356;
inline constexpr int32_t kCustomerSalesTaxCodeRecId = 7357;
inline constexpr int32_t kIsPrinted = 7359;
// Same meaning for IsKeptOpen as on the invoice, but at plus 60 instead of plus 63.
inline constexpr int32_t kKeepOpen = 7360;
inline constexpr int32_t kUserName = 7365;
inline constexpr int32_t kCustomerListId = 7312;
inline constexpr int32_t kRecId = 7301;
inline constexpr int32_t kSyncFlags = 7304;
}  // namespace CreditMemo
namespace CreditMemoLineItem {
// Each name that this namespace shares with InvoiceLineItem has the same place in its table. The
// table ids are 800 apart, and so are the fields: 7521 and 8321 are both kAmount.
inline constexpr int32_t kTxnLineId = 7505;
inline constexpr int32_t kLineNo = 7507;
inline constexpr int32_t kItemType = 7508;
inline constexpr int32_t kItemRecId = 7511;
inline constexpr int32_t kDesc = 7516;
inline constexpr int32_t kQuantity = 7517;
inline constexpr int32_t kRateOrPercent = 7518;
inline constexpr int32_t kRate = 7519;
inline constexpr int32_t kRatePercent = 7520;
inline constexpr int32_t kAmount = 7521;
inline constexpr int32_t kTotalAmount = 7522;
inline constexpr int32_t kServiceDate = 7523;
inline constexpr int32_t kSalesTaxCodeRecId = 7524;
inline constexpr int32_t kItemListId = 7512;
inline constexpr int32_t kHeaderRecId = 7509;
inline constexpr int32_t kHeaderListId = 7510;
inline constexpr int32_t kSyncFlags = 7504;
}  // namespace CreditMemoLineItem
namespace Estimate {
// The estimate names no ship address, ship date or ship method, so its later fields lie well below
// those of the invoice: the memo is at plus 39 instead of plus 54.
inline constexpr int32_t kTxnNumber = 7709;
inline constexpr int32_t kCustomerRecId = 7710;
inline constexpr int32_t kCustomerName = 7712;
inline constexpr int32_t kJobName = 7713;
inline constexpr int32_t kTxnDate = 7716;
inline constexpr int32_t kRefNumber = 7717;
inline constexpr int32_t kBillAddressAddr1 = 7718;
// Follows the bill address directly, seven ids after 7718, where the invoice and the credit memo
// have the ship address.
inline constexpr int32_t kPONumber = 7725;
inline constexpr int32_t kTermsRecId = 7726;
inline constexpr int32_t kDueDate = 7728;
inline constexpr int32_t kSalesRepRecId = 7729;
inline constexpr int32_t kFOB = 7731;
inline constexpr int32_t kSubtotal = 7732;
inline constexpr int32_t kSalesTaxPercentage = 7735;
inline constexpr int32_t kSalesTaxTotal = 7736;
inline constexpr int32_t kTotalAmount = 7738;
inline constexpr int32_t kMemo = 7739;
// A reference by RecId to a customer message, not the message text. The purchase order does it
// differently, see kVendorMsg.
inline constexpr int32_t kCustomerMsgRecId = 7740;
inline constexpr int32_t kIsToBePrinted = 7742;
// The tax code of the header. Lines hold their own in kSalesTaxCodeRecId, which is bound to
// another schema field, so the two can differ and one does not stand in for the other.
inline constexpr int32_t kCustomerSalesTaxCodeRecId = 7743;
inline constexpr int32_t kIsPrinted = 7745;
inline constexpr int32_t kKeepOpen = 7746;
inline constexpr int32_t kSignature = 7751;
inline constexpr int32_t kUserName = 7752;
inline constexpr int32_t kCustomerListId = 7711;
inline constexpr int32_t kRecId = 7701;
inline constexpr int32_t kSyncFlags = 7704;
}  // namespace Estimate
namespace PurchaseOrder {
inline constexpr int32_t kTxnNumber = 8509;
// The vendor takes the customer's part here, with the name ahead of the reference: 8510 is text
// and 8511 the RecId. On the invoice, plus 10 is the customer's RecId, so the same place holds a
// different type.
inline constexpr int32_t kVendorName = 8510;
inline constexpr int32_t kVendorRecId = 8511;
inline constexpr int32_t kTxnDate = 8517;
inline constexpr int32_t kRefNumber = 8518;
// Bound to FLD_Address_Addr1, not to the FLD_BillAddress_Addr1 of the sales headers, so a search
// by field name needs the plain form.
inline constexpr int32_t kAddressAddr1 = 8519;
inline constexpr int32_t kShipAddressAddr1 = 8526;
inline constexpr int32_t kTermsRecId = 8533;
inline constexpr int32_t kDueDate = 8535;
inline constexpr int32_t kShipMethodRecId = 8537;
inline constexpr int32_t kFOB = 8539;
// The only money field named for the purchase order; there are no constants for a subtotal or
// sales tax.
inline constexpr int32_t kTotalAmount = 8540;
inline constexpr int32_t kMemo = 8541;
// The message text itself, an AP_STRING, whereas the sales headers store an integer reference in
// kCustomerMsgRecId.
inline constexpr int32_t kVendorMsg = 8542;
inline constexpr int32_t kIsToBePrinted = 8543;
inline constexpr int32_t kIsPrinted = 8544;
// Typed as a date like the other KeepOpen fields, at plus 45, so IsKeptOpen's rule covers purchase
// orders too.
inline constexpr int32_t kKeepOpen = 8545;
inline constexpr int32_t kUserName = 8549;
inline constexpr int32_t kVendorListId = 8512;
inline constexpr int32_t kRecId = 8501;
inline constexpr int32_t kSyncFlags = 8504;
}  // namespace PurchaseOrder
}  // namespace AP_FieldId

// Each row gives the table id, the field id, the address of the schema's field name and the field
// type, so a check can look up the id in its table and compare name and type. The names are held
// by address because the address of a static object is a constant expression, which a constexpr
// array needs. Rows are not sorted: those for SyncFlags and many ListIds stand near the end, away
// from their table's other rows. The array takes its size from its rows, so an added one needs no
// count changed.
inline constexpr AP_FieldIdRow kTxnFieldIdRows[] = {
    {AP_TableId::kInvAdjustment, AP_FieldId::InvAdjustment::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kInvAdjustment, AP_FieldId::InvAdjustment::kTxnDate, &FLD_TxnDate, AP_DATE},
    {AP_TableId::kInvAdjustment, AP_FieldId::InvAdjustment::kUserRecId, &FLD_User_RecId, AP_INT32},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kHeaderRecId, &FLD_HeaderRef_RecId, AP_INT32},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kItemType, &FLD_ItemType, AP_INT32},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kItemRecId, &FLD_ItemRef_RecId, AP_INT32},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kItemListId, &FLD_ItemRef_ListId, AP_STRING},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kDateTime, &FLD_DateTime, AP_DATETIME},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kQuantity, &FLD_Quantity, AP_DECIMAL_D0},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kSendToQuickBooks, &FLD_SendToQuickBooks, AP_BOOL},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kTxnNumber, &FLD_TxnNumber, AP_STRING},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kCustomerRecId, &FLD_CustomerRef_RecId, AP_INT32},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kCustomerName, &FLD_CustomerName, AP_STRING},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kJobName, &FLD_JobName, AP_STRING},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kTxnDate, &FLD_TxnDate, AP_DATE},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kRefNumber, &FLD_RefNumber, AP_STRING},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kBillAddressAddr1, &FLD_BillAddress_Addr1, AP_STRING},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kShipAddressAddr1, &FLD_ShipAddress_Addr1, AP_STRING},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kIsPending, &FLD_IsPending, AP_BOOL},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kPONumber, &FLD_PONumber, AP_STRING},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kTermsRecId, &FLD_TermsRef_RecId, AP_INT32},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kDueDate, &FLD_DueDate, AP_DATE},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kSalesRepRecId, &FLD_SalesRepRef_RecId, AP_INT32},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kSalesRepListId, &FLD_SalesRepRef_ListId, AP_STRING},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kFOB, &FLD_FOB, AP_STRING},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kShipDate, &FLD_ShipDate, AP_DATE},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kShipMethodRecId, &FLD_ShipMethodRef_RecId, AP_INT32},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kSubtotal, &FLD_Subtotal, AP_DECIMAL_D2},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kSalesTaxPercentage, &FLD_SalesTaxPercentage, AP_DECIMAL_D0},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kSalesTaxTotal, &FLD_SalesTaxTotal, AP_DECIMAL_D2},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kTotalAmount, &FLD_TotalAmount, AP_DECIMAL_D2},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kMemo, &FLD_Memo, AP_STRING},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kCustomerMsgRecId, &FLD_CustomerMsg_RecId, AP_INT32},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kIsToBePrinted, &FLD_IsToBePrinted, AP_BOOL},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kCustomerSalesTaxCodeRecId, &FLD_CustomerSalesTaxCodeRef_RecId,
     AP_INT32},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kIsPrinted, &FLD_IsPrinted, AP_BOOL},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kKeepOpen, &FLD_KeepOpen, AP_DATE},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kTxnLineId, &FLD_TxnLineID, AP_STRING},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kLineNo, &FLD_LineNo, AP_INT32},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kItemType, &FLD_ItemType, AP_INT32},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kItemRecId, &FLD_ItemRef_RecId, AP_INT32},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kDesc, &FLD_Desc, AP_STRING},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kQuantity, &FLD_Quantity, AP_DECIMAL_D0},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kRateOrPercent, &FLD_RateOrPercent, AP_BOOL},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kRate, &FLD_Rate, AP_DECIMAL_D2},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kRatePercent, &FLD_RatePercent, AP_DECIMAL_D0},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kAmount, &FLD_Amount, AP_DECIMAL_D2},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kTotalAmount, &FLD_TotalAmount, AP_DECIMAL_D2},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kServiceDate, &FLD_ServiceDate, AP_DATE},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kSalesTaxCodeRecId, &FLD_SalesTaxCodeRef_RecId,
     AP_INT32},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kTxnNumber, &FLD_TxnNumber, AP_STRING},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kCustomerRecId, &FLD_CustomerRef_RecId, AP_INT32},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kCustomerName, &FLD_CustomerName, AP_STRING},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kJobName, &FLD_JobName, AP_STRING},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kTxnDate, &FLD_TxnDate, AP_DATE},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kRefNumber, &FLD_RefNumber, AP_STRING},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kBillAddressAddr1, &FLD_BillAddress_Addr1, AP_STRING},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kPONumber, &FLD_PONumber, AP_STRING},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kTermsRecId, &FLD_TermsRef_RecId, AP_INT32},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kDueDate, &FLD_DueDate, AP_DATE},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kSalesRepRecId, &FLD_SalesRepRef_RecId, AP_INT32},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kFOB, &FLD_FOB, AP_STRING},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kSubtotal, &FLD_Subtotal, AP_DECIMAL_D2},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kSalesTaxPercentage, &FLD_SalesTaxPercentage, AP_DECIMAL_D0},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kSalesTaxTotal, &FLD_SalesTaxTotal, AP_DECIMAL_D2},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kTotalAmount, &FLD_TotalAmount, AP_DECIMAL_D2},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kMemo, &FLD_Memo, AP_STRING},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kCustomerMsgRecId, &FLD_CustomerMsg_RecId, AP_INT32},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kIsToBePrinted, &FLD_IsToBePrinted, AP_BOOL},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kCustomerSalesTaxCodeRecId, &FLD_CustomerSalesTaxCodeRef_RecId,
     AP_INT32},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kIsPrinted, &FLD_IsPrinted, AP_BOOL},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kKeepOpen, &FLD_KeepOpen, AP_DATE},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kSignature, &FLD_Signature, AP_STRING},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kTxnLineId, &FLD_TxnLineID, AP_STRING},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kLineNo, &FLD_LineNo, AP_INT32},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kItemType, &FLD_ItemType, AP_INT32},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kItemRecId, &FLD_ItemRef_RecId, AP_INT32},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kDesc, &FLD_Desc, AP_STRING},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kQuantity, &FLD_Quantity, AP_DECIMAL_D0},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kRateOrPercent, &FLD_RateOrPercent, AP_BOOL},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kRate, &FLD_Rate, AP_DECIMAL_D2},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kRatePercent, &FLD_RatePercent, AP_DECIMAL_D0},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kAmount, &FLD_Amount, AP_DECIMAL_D2},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kSalesTaxCodeRecId, &FLD_SalesTaxCodeRef_RecId,
     AP_INT32},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kMarkupRateOrPercent, &FLD_MarkupRateOrPercent,
     AP_BOOL},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kMarkupRate, &FLD_MarkupRate, AP_DECIMAL_D2},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kMarkupRatePercent, &FLD_MarkupRatePercent,
     AP_DECIMAL_D0},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kTxnNumber, &FLD_TxnNumber, AP_STRING},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kCustomerRecId, &FLD_CustomerRef_RecId, AP_INT32},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kCustomerName, &FLD_CustomerName, AP_STRING},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kJobName, &FLD_JobName, AP_STRING},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kTxnDate, &FLD_TxnDate, AP_DATE},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kRefNumber, &FLD_RefNumber, AP_STRING},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kBillAddressAddr1, &FLD_BillAddress_Addr1, AP_STRING},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kShipAddressAddr1, &FLD_ShipAddress_Addr1, AP_STRING},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kIsPending, &FLD_IsPending, AP_BOOL},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kIsFinanceCharge, &FLD_IsFinanaceCharge, AP_BOOL},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kPONumber, &FLD_PONumber, AP_STRING},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kDueDate, &FLD_DueDate, AP_DATE},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kTermsRecId, &FLD_TermsRef_RecId, AP_INT32},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kSalesRepRecId, &FLD_SalesRepRef_RecId, AP_INT32},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kFOB, &FLD_FOB, AP_STRING},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kShipDate, &FLD_ShipDate, AP_DATE},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kShipMethodRecId, &FLD_ShipMethodRef_RecId, AP_INT32},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kSubtotal, &FLD_Subtotal, AP_DECIMAL_D2},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kSalesTaxPercentage, &FLD_SalesTaxPercentage, AP_DECIMAL_D0},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kSalesTaxTotal, &FLD_SalesTaxTotal, AP_DECIMAL_D2},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kAppliedAmount, &FLD_AppliedAmount, AP_DECIMAL_D2},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kBalanceRemaining, &FLD_BalanceRemaining, AP_DECIMAL_D2},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kMemo, &FLD_Memo, AP_STRING},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kCustomerMsgRecId, &FLD_CustomerMsg_RecId, AP_INT32},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kIsToBePrinted, &FLD_IsToBePrinted, AP_BOOL},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kCustomerSalesTaxCodeRecId, &FLD_CustomerSalesTaxCodeRef_RecId,
     AP_INT32},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kSuggestedDiscountAmount, &FLD_SuggestedDiscountAmount, AP_DECIMAL_D2},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kSuggestedDiscountDate, &FLD_SuggestedDiscountDate, AP_DATE},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kIsPrinted, &FLD_IsPrinted, AP_BOOL},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kKeepOpen, &FLD_KeepOpen, AP_DATE},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kSignature, &FLD_Signature, AP_STRING},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kTxnLineId, &FLD_TxnLineID, AP_STRING},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kLineNo, &FLD_LineNo, AP_INT32},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kItemType, &FLD_ItemType, AP_INT32},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kHeaderRecId, &FLD_HeaderRef_RecId, AP_INT32},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kItemRecId, &FLD_ItemRef_RecId, AP_INT32},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kDesc, &FLD_Desc, AP_STRING},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kQuantity, &FLD_Quantity, AP_DECIMAL_D0},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kRateOrPercent, &FLD_RateOrPercent, AP_BOOL},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kRate, &FLD_Rate, AP_DECIMAL_D2},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kRatePercent, &FLD_RatePercent, AP_DECIMAL_D0},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kAmount, &FLD_Amount, AP_DECIMAL_D2},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kTotalAmount, &FLD_TotalAmount, AP_DECIMAL_D2},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kServiceDate, &FLD_ServiceDate, AP_DATE},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kSalesTaxCodeRecId, &FLD_SalesTaxCodeRef_RecId,
     AP_INT32},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kTxnNumber, &FLD_TxnNumber, AP_STRING},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kVendorName, &FLD_VendorName, AP_STRING},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kVendorRecId, &FLD_VendorRef_RecId, AP_INT32},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kTxnDate, &FLD_TxnDate, AP_DATE},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kRefNumber, &FLD_RefNumber, AP_STRING},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kAddressAddr1, &FLD_Address_Addr1, AP_STRING},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kShipAddressAddr1, &FLD_ShipAddress_Addr1, AP_STRING},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kTermsRecId, &FLD_TermsRef_RecId, AP_INT32},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kDueDate, &FLD_DueDate, AP_DATE},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kShipMethodRecId, &FLD_ShipMethodRef_RecId, AP_INT32},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kFOB, &FLD_FOB, AP_STRING},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kTotalAmount, &FLD_TotalAmount, AP_DECIMAL_D2},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kMemo, &FLD_Memo, AP_STRING},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kVendorMsg, &FLD_VendorMsg, AP_STRING},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kIsToBePrinted, &FLD_IsToBePrinted, AP_BOOL},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kIsPrinted, &FLD_IsPrinted, AP_BOOL},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kKeepOpen, &FLD_KeepOpen, AP_DATE},
    {AP_TableId::kPurchOrderLineItem, AP_FieldId::PurchOrderLineItem::kTxnLineId, &FLD_TxnLineID, AP_STRING},
    {AP_TableId::kPurchOrderLineItem, AP_FieldId::PurchOrderLineItem::kLineNo, &FLD_LineNo, AP_INT32},
    {AP_TableId::kPurchOrderLineItem, AP_FieldId::PurchOrderLineItem::kItemType, &FLD_ItemType, AP_INT32},
    {AP_TableId::kPurchOrderLineItem, AP_FieldId::PurchOrderLineItem::kItemRecId, &FLD_ItemRef_RecId, AP_INT32},
    {AP_TableId::kPurchOrderLineItem, AP_FieldId::PurchOrderLineItem::kDesc, &FLD_Desc, AP_STRING},
    {AP_TableId::kPurchOrderLineItem, AP_FieldId::PurchOrderLineItem::kQuantity, &FLD_Quantity, AP_DECIMAL_D0},
    {AP_TableId::kPurchOrderLineItem, AP_FieldId::PurchOrderLineItem::kRateOrPercent, &FLD_RateOrPercent, AP_BOOL},
    {AP_TableId::kPurchOrderLineItem, AP_FieldId::PurchOrderLineItem::kRate, &FLD_Rate, AP_DECIMAL_D2},
    {AP_TableId::kPurchOrderLineItem, AP_FieldId::PurchOrderLineItem::kRatePercent, &FLD_RatePercent, AP_DECIMAL_D0},
    {AP_TableId::kPurchOrderLineItem, AP_FieldId::PurchOrderLineItem::kAmount, &FLD_Amount, AP_DECIMAL_D2},
    {AP_TableId::kPurchOrderLineItem, AP_FieldId::PurchOrderLineItem::kServiceDate, &FLD_ServiceDate, AP_DATE},
    {AP_TableId::kReceivePayment, AP_FieldId::ReceivePayment::kCreditCardNumber, &FLD_CreditCardNumber, AP_STRING},
    {AP_TableId::kReceivePayment, AP_FieldId::ReceivePayment::kExpirationDate, &FLD_ExpirationDate, AP_DATE},
    {AP_TableId::kReceivePayment, AP_FieldId::ReceivePayment::kMemo, &FLD_Memo, AP_STRING},
    {AP_TableId::kInvAdjustment, AP_FieldId::InvAdjustment::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kLineNo, &FLD_LineNo, AP_INT32},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kUserName, &FLD_UserName, AP_STRING},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kCustomerListId, &FLD_CustomerRef_ListId, AP_STRING},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kUserName, &FLD_UserName, AP_STRING},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kCustomerListId, &FLD_CustomerRef_ListId, AP_STRING},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kUserName, &FLD_UserName, AP_STRING},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kCustomerListId, &FLD_CustomerRef_ListId, AP_STRING},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kUserName, &FLD_UserName, AP_STRING},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kVendorListId, &FLD_VendorRef_ListId, AP_STRING},
    {AP_TableId::kReceivePayment, AP_FieldId::ReceivePayment::kUserName, &FLD_UserName, AP_STRING},
    {AP_TableId::kReceivePayment, AP_FieldId::ReceivePayment::kCustomerRecId, &FLD_CustomerRef_RecId, AP_INT32},
    {AP_TableId::kReceivePayment, AP_FieldId::ReceivePayment::kCustomerListId, &FLD_CustomerRef_ListId, AP_STRING},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kItemListId, &FLD_ItemRef_ListId, AP_STRING},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kHeaderRecId, &FLD_HeaderRef_RecId, AP_INT32},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kHeaderListId, &FLD_HeaderRef_ListId, AP_STRING},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kItemListId, &FLD_ItemRef_ListId, AP_STRING},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kHeaderRecId, &FLD_HeaderRef_RecId, AP_INT32},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kHeaderListId, &FLD_HeaderRef_ListId, AP_STRING},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kItemListId, &FLD_ItemRef_ListId, AP_STRING},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kHeaderListId, &FLD_HeaderRef_ListId, AP_STRING},
    {AP_TableId::kPurchOrderLineItem, AP_FieldId::PurchOrderLineItem::kItemListId, &FLD_ItemRef_ListId, AP_STRING},
    {AP_TableId::kPurchOrderLineItem, AP_FieldId::PurchOrderLineItem::kHeaderRecId, &FLD_HeaderRef_RecId, AP_INT32},
    {AP_TableId::kPurchOrderLineItem, AP_FieldId::PurchOrderLineItem::kHeaderListId, &FLD_HeaderRef_ListId, AP_STRING},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kCreditMemo, AP_FieldId::CreditMemo::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kCreditMemoLineItem, AP_FieldId::CreditMemoLineItem::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kEstimate, AP_FieldId::Estimate::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kEstimateLineItem, AP_FieldId::EstimateLineItem::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kPurchaseOrder, AP_FieldId::PurchaseOrder::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kPurchOrderLineItem, AP_FieldId::PurchOrderLineItem::kSyncFlags, &FLD_SyncFlags, AP_INT32},
};
