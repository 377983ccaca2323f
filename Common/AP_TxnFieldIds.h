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
inline constexpr int32_t kRecId = 7151;
inline constexpr int32_t kTxnDate = 7161;
inline constexpr int32_t kUserRecId = 7163;
inline constexpr int32_t kSyncFlags = 7154;
}  // namespace InvAdjustment
namespace InvAdjustmentLine {
inline constexpr int32_t kRecId = 7201;
inline constexpr int32_t kHeaderRecId = 7208;
inline constexpr int32_t kItemRecId = 7211;
inline constexpr int32_t kItemListId = 7212;
inline constexpr int32_t kDateTime = 7213;
inline constexpr int32_t kQuantity = 7217;
inline constexpr int32_t kSendToQuickBooks = 7219;
inline constexpr int32_t kSyncFlags = 7204;
inline constexpr int32_t kLineNo = 7206;
inline constexpr int32_t kItemType = 7210;
}  // namespace InvAdjustmentLine
namespace Invoice {
inline constexpr int32_t kCustomerRecId = 8110;
inline constexpr int32_t kTxnDate = 8118;
inline constexpr int32_t kRefNumber = 8119;
inline constexpr int32_t kSubtotal = 8146;
inline constexpr int32_t kRecId = 8101;
inline constexpr int32_t kSyncFlags = 8104;
}  // namespace Invoice
namespace InvoiceLineItem {
inline constexpr int32_t kLineNo = 8307;
inline constexpr int32_t kItemType = 8308;
inline constexpr int32_t kHeaderRecId = 8309;
inline constexpr int32_t kItemRecId = 8311;
inline constexpr int32_t kDesc = 8316;
inline constexpr int32_t kQuantity = 8317;
inline constexpr int32_t kRate = 8319;
inline constexpr int32_t kRecId = 8301;
inline constexpr int32_t kSyncFlags = 8304;
}  // namespace InvoiceLineItem
namespace ReceivePayment {
inline constexpr int32_t kCreditCardNumber = 8917;
inline constexpr int32_t kExpirationDate = 8918;
inline constexpr int32_t kMemo = 8919;
}  // namespace ReceivePayment
}  // namespace AP_FieldId

inline constexpr AP_FieldIdRow kTxnFieldIdRows[] = {
    {AP_TableId::kInvAdjustment, AP_FieldId::InvAdjustment::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kInvAdjustment, AP_FieldId::InvAdjustment::kTxnDate, &FLD_TxnDate, AP_DATE},
    {AP_TableId::kInvAdjustment, AP_FieldId::InvAdjustment::kUserRecId, &FLD_User_RecId, AP_INT32},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kHeaderRecId, &FLD_HeaderRef_RecId, AP_INT32},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kItemRecId, &FLD_ItemRef_RecId, AP_INT32},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kItemListId, &FLD_ItemRef_ListId, AP_STRING},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kDateTime, &FLD_DateTime, AP_DATETIME},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kQuantity, &FLD_Quantity, AP_DECIMAL_D0},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kSendToQuickBooks, &FLD_SendToQuickBooks, AP_BOOL},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kCustomerRecId, &FLD_CustomerRef_RecId, AP_INT32},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kTxnDate, &FLD_TxnDate, AP_DATE},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kRefNumber, &FLD_RefNumber, AP_STRING},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kSubtotal, &FLD_Subtotal, AP_DECIMAL_D2},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kLineNo, &FLD_LineNo, AP_INT32},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kItemType, &FLD_ItemType, AP_INT32},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kHeaderRecId, &FLD_HeaderRef_RecId, AP_INT32},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kItemRecId, &FLD_ItemRef_RecId, AP_INT32},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kDesc, &FLD_Desc, AP_STRING},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kQuantity, &FLD_Quantity, AP_DECIMAL_D0},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kRate, &FLD_Rate, AP_DECIMAL_D2},
    {AP_TableId::kReceivePayment, AP_FieldId::ReceivePayment::kCreditCardNumber, &FLD_CreditCardNumber, AP_STRING},
    {AP_TableId::kReceivePayment, AP_FieldId::ReceivePayment::kExpirationDate, &FLD_ExpirationDate, AP_DATE},
    {AP_TableId::kReceivePayment, AP_FieldId::ReceivePayment::kMemo, &FLD_Memo, AP_STRING},
    {AP_TableId::kInvAdjustment, AP_FieldId::InvAdjustment::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kLineNo, &FLD_LineNo, AP_INT32},
    {AP_TableId::kInvAdjustmentLine, AP_FieldId::InvAdjustmentLine::kItemType, &FLD_ItemType, AP_INT32},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kInvoice, AP_FieldId::Invoice::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kInvoiceLineItem, AP_FieldId::InvoiceLineItem::kSyncFlags, &FLD_SyncFlags, AP_INT32},
};
