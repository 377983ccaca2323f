/*
 * Holds two constant tables that describe how each document table hangs on its parent and which
 * lists and fields depend on a permission bit, with a lookup by table id for each. The follow-up
 * code tries the document lookup first and the list lookup second, and a null from both means the
 * table needs no further work. Nothing here changes at run time, so the returned pointers stay
 * valid for the whole program.
 */
#include "AP_SvrToUsrTables.h"

#include "AP_ControlFieldIds.h"
#include "AP_ItemFieldIds.h"
#include "AP_ListFieldIds.h"
#include "AP_TableIds.h"
#include "AP_TxnFieldIds.h"

namespace {

using namespace AP_FieldId;

// Values are matched to the struct's members by position and all are int32_t, so two swapped
// entries would still compile. Each header is followed by its line table, whose parent is that
// header; the 0 in a line's historyField is what ends its follow-up after the cascade.
const AP_SvrToUsrDocTable kDocTables[] = {
    {AP_TableId::kCreditMemo, AP_TableId::kCustomer, Customer::kRecId, CreditMemo::kCustomerRecId, Customer::kSyncFlags,
     CreditMemo::kSyncFlags, UserConfig::kCreditMemoHistory, UserConfig::kCreditMemoPermission,
     UserConfig::kCreditMemoPrefix, CreditMemo::kTxnDate, CreditMemo::kRefNumber},
    {AP_TableId::kCreditMemoLineItem, AP_TableId::kCreditMemo, CreditMemo::kRecId, CreditMemoLineItem::kHeaderRecId,
     CreditMemo::kSyncFlags, CreditMemoLineItem::kSyncFlags, 0, 0, 0, 0, 0},
    {AP_TableId::kEstimate, AP_TableId::kCustomer, Customer::kRecId, Estimate::kCustomerRecId, Customer::kSyncFlags,
     Estimate::kSyncFlags, UserConfig::kEstimateHistory, UserConfig::kEstimatePermission, UserConfig::kEstimatePrefix,
     Estimate::kTxnDate, Estimate::kRefNumber},
    {AP_TableId::kEstimateLineItem, AP_TableId::kEstimate, Estimate::kRecId, EstimateLineItem::kHeaderRecId,
     Estimate::kSyncFlags, EstimateLineItem::kSyncFlags, 0, 0, 0, 0, 0},
    {AP_TableId::kInvoice, AP_TableId::kCustomer, Customer::kRecId, Invoice::kCustomerRecId, Customer::kSyncFlags,
     Invoice::kSyncFlags, UserConfig::kInvoiceHistory, UserConfig::kInvoicePermission, UserConfig::kInvoicePrefix,
     Invoice::kTxnDate, Invoice::kRefNumber},
    {AP_TableId::kInvoiceLineItem, AP_TableId::kInvoice, Invoice::kRecId, InvoiceLineItem::kHeaderRecId,
     Invoice::kSyncFlags, InvoiceLineItem::kSyncFlags, 0, 0, 0, 0, 0},
    {AP_TableId::kPurchaseOrder, AP_TableId::kVendor, Vendor::kRecId, PurchaseOrder::kVendorRecId, Vendor::kSyncFlags,
     PurchaseOrder::kSyncFlags, UserConfig::kPOHistory, UserConfig::kPOPermission, UserConfig::kPOPrefix,
     PurchaseOrder::kTxnDate, PurchaseOrder::kRefNumber},
    {AP_TableId::kPurchOrderLineItem, AP_TableId::kPurchaseOrder, PurchaseOrder::kRecId,
     PurchOrderLineItem::kHeaderRecId, PurchaseOrder::kSyncFlags, PurchOrderLineItem::kSyncFlags, 0, 0, 0, 0, 0},
};

// hiddenFields has room for three ids and the closing 0, which the loop over the fields needs in
// order to stop. Customers and items already use all three, so a fourth id requires a larger
// array. Shorter lists are filled up with zeros by the initialization. Note that visibleBit
// differs by list: 0x100 for customers and vendors, 0x40 for the item tables.
const AP_SvrToUsrListTable kListTables[] = {
    {AP_TableId::kCustomer, UserConfig::kCustomerPermission, 0, 0x100, Customer::kSyncFlags,
     {Customer::kBalance, Customer::kCreditLimit, Customer::kTotalBalance, 0}},
    {AP_TableId::kItem, UserConfig::kItemPermission, 0x04, 0x40, Item::kSyncFlags,
     {Item::kPurchaseCost, Item::kAverageCost, Item::kTotalValue, 0}},
    {AP_TableId::kItemNonInventory, UserConfig::kItemNonInventoryPermission, 0x04, 0x40, ItemNonInventory::kSyncFlags,
     {ItemNonInventory::kPurchaseCost, 0}},
    {AP_TableId::kItemService, UserConfig::kItemServicePermission, 0x04, 0x40, ItemService::kSyncFlags,
     {ItemService::kPurchaseCost, 0}},
    {AP_TableId::kVendor, UserConfig::kVendorPermission, 0x04, 0x100, Vendor::kSyncFlags, {Vendor::kBalance, 0}},
};

}  // namespace

// A plain scan is enough for eight rows. The caller gets a pointer into the constant table and
// must not free it.
const AP_SvrToUsrDocTable* AP_SvrToUsrDocTableOf(int32_t tableId) {
  for (const AP_SvrToUsrDocTable& table : kDocTables) {
    if (table.tableId == tableId) return &table;
  }
  return nullptr;
}

const AP_SvrToUsrListTable* AP_SvrToUsrListTableOf(int32_t tableId) {
  for (const AP_SvrToUsrListTable& table : kListTables) {
    if (table.tableId == tableId) return &table;
  }
  return nullptr;
}
