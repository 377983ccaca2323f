#include "QS_RecordLayout.h"

#include <map>
#include <sstream>

namespace {

const char kHeader[] = "ListID TimeCreated TimeModified EditSequence ";
const char kTxnHeader[] = "TxnID TimeCreated TimeModified EditSequence TxnNumber ";
const char kSaleLine[] = "TxnLineID ItemRef Desc Quantity Rate RatePercent ClassRef Amount ServiceDate SalesTaxCodeRef";
const char kAddress[] = "Addr1 Addr2 Addr3 City State PostalCode Country";
const char kItemHead[] = "Name FullName IsActive ParentRef Sublevel SalesTaxCodeRef ";

const std::map<std::string, std::string>& Layouts() {
  static const std::map<std::string, std::string> layouts = {
      {"CustomerRet",
       std::string(kHeader) +
           "Name FullName IsActive ParentRef Sublevel CompanyName Salutation FirstName MiddleName LastName "
           "BillAddress ShipAddress Phone AltPhone Fax Email Contact AltContact CustomerTypeRef TermsRef SalesRepRef "
           "Balance TotalBalance SalesTaxCodeRef ItemSalesTaxRef ResaleNumber AccountNumber CreditLimit JobStatus "
           "JobStartDate JobProjectedEndDate JobEndDate JobDesc JobTypeRef Notes DataExtRet"},
      {"VendorRet",
       std::string(kHeader) +
           "Name IsActive CompanyName Salutation FirstName MiddleName LastName VendorAddress Phone AltPhone Fax Email "
           "Contact AltContact NameOnCheck AccountNumber Notes VendorTypeRef TermsRef CreditLimit VendorTaxIdent "
           "IsVendorEligibleFor1099 Balance DataExtRet"},
      {"ItemInventoryRet",
       std::string(kHeader) + kItemHead +
           "SalesDesc SalesPrice IncomeAccountRef PurchaseDesc PurchaseCost COGSAccountRef PrefVendorRef "
           "AssetAccountRef ReorderPoint QuantityOnHand AverageCost QuantityOnOrder QuantityOnSalesOrder DataExtRet"},
      {"ItemNonInventoryRet", std::string(kHeader) + kItemHead + "SalesOrPurchase SalesAndPurchase DataExtRet"},
      {"ItemServiceRet", std::string(kHeader) + kItemHead + "SalesOrPurchase SalesAndPurchase DataExtRet"},
      {"InvoiceRet",
       std::string(kTxnHeader) +
           "CustomerRef ClassRef ARAccountRef TxnDate RefNumber BillAddress ShipAddress IsPending IsFinanceCharge "
           "PONumber TermsRef DueDate SalesRepRef FOB ShipDate ShipMethodRef Subtotal ItemSalesTaxRef "
           "SalesTaxPercentage SalesTaxTotal AppliedAmount BalanceRemaining Memo IsPaid CustomerMsgRef IsToBePrinted "
           "CustomerSalesTaxCodeRef *lines DataExtRet"},
      {"CreditMemoRet",
       std::string(kTxnHeader) +
           "CustomerRef ClassRef ARAccountRef TxnDate RefNumber BillAddress ShipAddress IsPending PONumber TermsRef "
           "DueDate SalesRepRef FOB ShipDate ShipMethodRef Subtotal ItemSalesTaxRef SalesTaxPercentage SalesTaxTotal "
           "TotalAmount CreditRemaining Memo CustomerMsgRef IsToBePrinted CustomerSalesTaxCodeRef *lines DataExtRet"},
      {"EstimateRet",
       std::string(kTxnHeader) +
           "CustomerRef ClassRef TxnDate RefNumber BillAddress ShipAddress IsActive PONumber TermsRef DueDate "
           "SalesRepRef FOB Subtotal ItemSalesTaxRef SalesTaxPercentage SalesTaxTotal TotalAmount Memo CustomerMsgRef "
           "CustomerSalesTaxCodeRef *lines DataExtRet"},
      {"PurchaseOrderRet",
       std::string(kTxnHeader) +
           "VendorRef ClassRef ShipToEntityRef TxnDate RefNumber VendorAddress ShipAddress TermsRef DueDate "
           "ExpectedDate ShipMethodRef FOB TotalAmount Memo VendorMsg IsToBePrinted IsManuallyClosed IsFullyReceived "
           "*lines DataExtRet"},
      {"ReceivePaymentRet",
       std::string(kTxnHeader) +
           "CustomerRef ARAccountRef TxnDate RefNumber TotalAmount PaymentMethodRef Memo DepositToAccountRef "
           "UnusedPayment UnusedCredits DataExtRet"},
      {"InventoryAdjustmentRet",
       std::string(kTxnHeader) + "AccountRef TxnDate RefNumber CustomerRef ClassRef Memo *lines DataExtRet"},
      {"InvoiceLineRet", kSaleLine},
      {"CreditMemoLineRet", kSaleLine},
      {"EstimateLineRet",
       "TxnLineID ItemRef Desc Quantity Rate RatePercent ClassRef Amount SalesTaxCodeRef MarkupRate MarkupRatePercent"},
      {"PurchaseOrderLineRet",
       "TxnLineID ItemRef Desc Quantity Rate ClassRef Amount CustomerRef ServiceDate ReceivedQuantity "
       "IsManuallyClosed"},
      {"InvoiceLineGroupRet", "TxnLineID ItemGroupRef Desc Quantity IsPrintItemsInGroup TotalAmount *lines"},
      {"CreditMemoLineGroupRet", "TxnLineID ItemGroupRef Desc Quantity IsPrintItemsInGroup TotalAmount *lines"},
      {"EstimateLineGroupRet", "TxnLineID ItemGroupRef Desc Quantity IsPrintItemsInGroup TotalAmount *lines"},
      {"PurchaseOrderLineGroupRet", "TxnLineID ItemGroupRef Desc Quantity IsPrintItemsInGroup TotalAmount *lines"},
      {"InventoryAdjustmentLineRet", "TxnLineID ItemRef QuantityDifference ValueDifference"},
      // Aggregates a modify changes element by element.
      {"BillAddress", kAddress},
      {"ShipAddress", kAddress},
      {"VendorAddress", kAddress},
      {"SalesOrPurchase", "Desc Price PricePercent AccountRef"},
      {"SalesAndPurchase", "SalesDesc SalesPrice IncomeAccountRef PurchaseDesc PurchaseCost ExpenseAccountRef PrefVendorRef"},
  };
  return layouts;
}

std::vector<std::string> Split(const std::string& text) {
  std::istringstream words(text);
  std::vector<std::string> tokens;
  for (std::string word; words >> word;) tokens.push_back(word);
  return tokens;
}

}  // namespace

const std::vector<std::string>& QS_RecordLayout::Order(const std::string& retName) {
  static const std::map<std::string, std::vector<std::string>> orders = [] {
    std::map<std::string, std::vector<std::string>> split;
    for (const auto& layout : Layouts()) split[layout.first] = Split(layout.second);
    return split;
  }();
  static const std::vector<std::string> kNone;
  auto found = orders.find(retName);
  return found == orders.end() ? kNone : found->second;
}

const std::vector<std::string>& QS_RecordLayout::ItemKinds() {
  static const std::vector<std::string> kinds = {
      "ItemServiceRet",  "ItemNonInventoryRet", "ItemOtherChargeRet", "ItemInventoryRet", "ItemInventoryAssemblyRet",
      "ItemSubtotalRet", "ItemDiscountRet",     "ItemPaymentRet",     "ItemSalesTaxRet",  "ItemSalesTaxGroupRet",
      "ItemGroupRet"};
  return kinds;
}

bool QS_RecordLayout::IsItem(const std::string& retName) { return retName.compare(0, 4, "Item") == 0; }

std::vector<std::string> QS_RecordLayout::RefTargets(const std::string& refName, const std::string& ownerRetName) {
  static const std::map<std::string, std::vector<std::string>> targets = {
      {"CustomerTypeRef", {"CustomerTypeRet"}},
      {"TermsRef", {"StandardTermsRet", "DateDrivenTermsRet"}},
      {"SalesRepRef", {"SalesRepRet"}},
      {"SalesTaxCodeRef", {"SalesTaxCodeRet"}},
      {"CustomerSalesTaxCodeRef", {"SalesTaxCodeRet"}},
      {"ItemSalesTaxRef", {"ItemSalesTaxRet", "ItemSalesTaxGroupRet"}},
      {"JobTypeRef", {"JobTypeRet"}},
      {"VendorTypeRef", {"VendorTypeRet"}},
      {"IncomeAccountRef", {"AccountRet"}},
      {"COGSAccountRef", {"AccountRet"}},
      {"AssetAccountRef", {"AccountRet"}},
      {"ExpenseAccountRef", {"AccountRet"}},
      {"AccountRef", {"AccountRet"}},
      {"ARAccountRef", {"AccountRet"}},
      {"DepositToAccountRef", {"AccountRet"}},
      {"PrefVendorRef", {"VendorRet"}},
      {"VendorRef", {"VendorRet"}},
      {"CustomerRef", {"CustomerRet"}},
      {"ShipToEntityRef", {"CustomerRet", "VendorRet"}},
      {"ClassRef", {"ClassRet"}},
      {"ShipMethodRef", {"ShipMethodRet"}},
      {"CustomerMsgRef", {"CustomerMsgRet"}},
      {"PaymentMethodRef", {"PaymentMethodRet"}},
      {"ItemGroupRef", {"ItemGroupRet"}},
  };
  if (refName == "ParentRef") return {ownerRetName};  // a job's customer, a subitem's item of the same type
  // An inventory adjustment adjusts inventory items only.
  if (refName == "ItemRef" && ownerRetName == "InventoryAdjustmentLineRet") {
    return {"ItemInventoryRet", "ItemInventoryAssemblyRet"};
  }
  if (refName == "ItemRef") return ItemKinds();
  auto found = targets.find(refName);
  return found == targets.end() ? std::vector<std::string>() : found->second;
}

size_t QS_RecordLayout::NameLimit(const std::string& retName) {
  if (retName == "CustomerRet" || retName == "VendorRet") return 41;
  return IsItem(retName) ? 31 : 0;
}
