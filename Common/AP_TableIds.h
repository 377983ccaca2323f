// Ids of the tables that application code opens or names by id; a table
// has the same id in every schema.
#pragma once
#include <cstdint>

namespace AP_TableId {
// A table id is the first word of every transfer entry, so renumbering a table changes what
// existing transfer files mean.
const int32_t kControl = 100;
const int32_t kTfrState = 280;
const int32_t kTfrData = 290;
const int32_t kUserConfig = 300;
const int32_t kPrintInfo = 480;
const int32_t kConflict = 500;
const int32_t kDbCheck = 600;
const int32_t kQBCompany = 700;
const int32_t kAccount = 1100;
const int32_t kCombinedTerms = 1500;
const int32_t kCompanyData = 1700;
const int32_t kCustomer = 1900;
const int32_t kCustomerType = 2300;
const int32_t kItem = 2900;
const int32_t kItemAssembly = 3000;
const int32_t kItemGroup = 3100;
const int32_t kItemNonInventory = 3500;
const int32_t kItemOtherCharge = 3700;
const int32_t kItemPayment = 3900;
const int32_t kItemSalesTax = 4100;
const int32_t kItemSalesTaxGroup = 4300;
const int32_t kItemSalesTaxGrpLnItm = 4500;
const int32_t kItemService = 4900;
const int32_t kItemDiscount = 5100;
const int32_t kItemSubtotal = 5300;
const int32_t kSalesRep = 6100;
const int32_t kSalesTaxCode = 6300;
const int32_t kShipMethod = 6500;
const int32_t kVendor = 6900;
// Field ids count up from the table id: this table's start at 7151, and only 50 numbers lie
// between it and its line table, whose fields start at 7201.
const int32_t kInvAdjustment = 7150;
const int32_t kInvAdjustmentLine = 7200;
const int32_t kCreditMemo = 7300;
const int32_t kCreditMemoLineItem = 7500;
const int32_t kEstimate = 7700;
const int32_t kEstimateLineItem = 7900;
const int32_t kInvoice = 8100;
const int32_t kInvoiceLineItem = 8300;
const int32_t kPurchaseOrder = 8500;
const int32_t kPurchOrderLineItem = 8700;
const int32_t kReceivePayment = 8900;
// The last three ids stand out of numeric order, 3300 belonging between kItemGroup and
// kItemNonInventory; look here too before taking a number that seems free.
const int32_t kItemGroupLine = 3300;
const int32_t kItemSalesTaxComb = 4700;
const int32_t kCustomerMessage = 2100;
}  // namespace AP_TableId
