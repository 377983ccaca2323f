/*
 * Checks a parsed qbXML request document for element order, value types and dialect, and gives the
 * reason when it is refused. The models are compact strings; the constructor parses them into
 * mElements, records the requests in mRequests and gives the childless elements a value type in
 * mLeaves. Validate then starts at the root, and CheckElement matches an element's children
 * against its model before it descends into them. The tables are keyed by element name alone, so a
 * name has the same model under whatever parent it stands. A name used in a model must also be
 * registered as an element or a leaf, or the check refuses it as unknown.
 */
#include "QS_RequestGrammar.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

// Query filters the stand-in answers.
const char kListQuery[] = "(ListID+ | FullName+ | MaxReturned? ActiveStatus?)";
// OwnerID stands outside the choice, so it can follow any of the three filters, also a ListID. The
// last alternative may be empty, so a query without any filter is valid too.
const char kDataExtListQuery[] = "(ListID+ | FullName+ | MaxReturned? ActiveStatus?) OwnerID[2.0]*";
// A query names its transactions by TxnID or narrows them with filters, not both. IncludeLineItems
// and OwnerID may follow either form.
const char kTransactionQuery[] =
    "(TxnID+ | MaxReturned? TxnDateRangeFilter? EntityFilter? RefNumberFilter?) IncludeLineItems? OwnerID[2.0]*";

// One row makes one list query; the constructor appends "QueryRq" and "Ret" to the stem, so both
// names must follow that pattern.
struct Query {
  const char* list;  // "Account": AccountQueryRq answers AccountRet
  const char* model;
  // An empty string puts no condition on the dialect.
  const char* tags;  // the dialects that have the request
};
const Query kQueries[] = {
    {"Account", kDataExtListQuery, ""},        {"Class", kListQuery, ""},
    {"JobType", kListQuery, ""},               {"PaymentMethod", kListQuery, ""},
    {"SalesRep", kListQuery, ""},              {"SalesTaxCode", kListQuery, "us"},
    {"TaxCode", kListQuery, "ca,2.0"},         {"ShipMethod", kListQuery, ""},
    {"StandardTerms", kListQuery, ""},         {"DateDrivenTerms", kListQuery, ""},
    {"CustomerType", kListQuery, ""},          {"CustomerMsg", kListQuery, ""},
    {"VendorType", kListQuery, ""},            {"Customer", kDataExtListQuery, ""},
    {"Vendor", kDataExtListQuery, ""},         {"ItemSalesTax", kDataExtListQuery, "us"},
    {"ItemSalesTaxGroup", kDataExtListQuery, "us"}, {"ItemDiscount", kDataExtListQuery, ""},
    {"ItemOtherCharge", kDataExtListQuery, ""}, {"ItemPayment", kDataExtListQuery, ""},
    {"ItemSubtotal", kDataExtListQuery, ""},   {"ItemGroup", kDataExtListQuery, ""},
    {"ItemInventory", kDataExtListQuery, ""},  {"ItemService", kDataExtListQuery, ""},
    {"ItemNonInventory", kDataExtListQuery, ""}, {"ItemInventoryAssembly", kDataExtListQuery, "2.0"}};
// ItemQueryRq answers the items of every type.
const char* const kItemRecords[] = {"ItemServiceRet",    "ItemNonInventoryRet",      "ItemOtherChargeRet",
                                    "ItemInventoryRet",  "ItemInventoryAssemblyRet", "ItemSubtotalRet",
                                    "ItemDiscountRet",   "ItemPaymentRet",           "ItemSalesTaxRet",
                                    "ItemSalesTaxGroupRet", "ItemGroupRet"};
// Stems like those of kQueries: "Invoice" gives InvoiceQueryRq, answered with InvoiceRet. They
// share one filter model and carry no dialect tags.
const char* const kTransactions[] = {"Invoice", "Estimate", "CreditMemo", "PurchaseOrder", "ReceivePayment"};

// Add and modify requests in the qbXML reference's element order, with the
// dialects of the elements that not every dialect has. Elements of the
// reference that the stand-in does not act on (opening balances, templates,
// credit card data, currencies, applying payments to named transactions,
// value adjustments, ...) are left out, so a request that carries them is
// refused as unknown rather than half understood.
const char kRef[] = "(ListID FullName? | FullName)";
// State and Province exclude each other through their tags, so a Canadian request with a State is
// told that the element does not exist in its dialect, not that it is misplaced.
const char kAddress[] = "Addr1? Addr2? Addr3? Addr4[2.0]? City? State[us]? Province[ca]? PostalCode? Country?";
const char kCustomerAdd[] =
    "Name IsActive? ParentRef? CompanyName? Salutation? FirstName? MiddleName? LastName? BillAddress? ShipAddress? "
    "Phone? AltPhone? Fax? Email? Contact? AltContact? CustomerTypeRef? TermsRef? SalesRepRef? SalesTaxCodeRef[us]? "
    "ItemSalesTaxRef[us]? TaxCodeRef[ca,2.0]? ResaleNumber? AccountNumber? CreditLimit? JobStatus? JobStartDate? "
    "JobProjectedEndDate? JobEndDate? JobDesc? JobTypeRef? Notes[3.0]?";
// Before 3.0 a customer or vendor modify changes names, addresses and
// contacts only.
const char kCustomerMod[] =
    "ListID EditSequence Name? IsActive[3.0]? ParentRef[3.0]? CompanyName? Salutation? FirstName? MiddleName? "
    "LastName? BillAddress? ShipAddress? Phone? AltPhone? Fax? Email? Contact? AltContact? CustomerTypeRef[3.0]? "
    "TermsRef[3.0]? SalesRepRef[3.0]? SalesTaxCodeRef[us,3.0]? ItemSalesTaxRef[us,3.0]? TaxCodeRef[ca,2.0]? "
    "ResaleNumber[3.0]? AccountNumber? CreditLimit[3.0]? JobStatus[3.0]? JobStartDate[3.0]? "
    "JobProjectedEndDate[3.0]? JobEndDate[3.0]? JobDesc[3.0]? JobTypeRef[3.0]? Notes[3.0]?";
// Name is the one element without a "?", so a vendor can be added with nothing else.
const char kVendorAdd[] =
    "Name IsActive? CompanyName? Salutation? FirstName? MiddleName? LastName? VendorAddress? Phone? AltPhone? Fax? "
    "Email? Contact? AltContact? NameOnCheck? AccountNumber? Notes[3.0]? VendorTypeRef? TermsRef? CreditLimit? "
    "VendorTaxIdent? IsVendorEligibleFor1099[us]? IsVendorEligibleForT4A[ca,2.0]?";
// ListID and EditSequence must come first, in this order. The tagged elements can already be given
// in an add, but a modify accepts them from 3.0 on.
const char kVendorMod[] =
    "ListID EditSequence Name? IsActive[3.0]? CompanyName? Salutation? FirstName? MiddleName? LastName? "
    "VendorAddress? Phone? AltPhone? Fax? Email? Contact? AltContact? NameOnCheck? AccountNumber? Notes[3.0]? "
    "VendorTypeRef[3.0]? TermsRef[3.0]? CreditLimit[3.0]? VendorTaxIdent[3.0]? IsVendorEligibleFor1099[us,3.0]? "
    "IsVendorEligibleForT4A[ca,3.0]?";
// The tax codes of an item: one in the US, none in Canada before 3.0, then
// one for sales and one for purchases.
#define ITEM_TAX_CODES "SalesTaxCodeRef[us]? TaxCodeForPurchaseRef[ca,3.0]? TaxCodeForSaleRef[ca,3.0]? "
// The income, cost of goods sold and asset accounts are required, and their places between the
// optional elements are fixed: PurchaseDesc before IncomeAccountRef is refused.
const char kInventoryAdd[] =
    "Name IsActive? ParentRef? " ITEM_TAX_CODES
    "SalesDesc? SalesPrice? IncomeAccountRef PurchaseDesc? PurchaseCost? COGSAccountRef PrefVendorRef? "
    "AssetAccountRef ReorderPoint? QuantityOnHand? TotalValue? InventoryDate?";
// A modify cannot move an inventory item to another income account.
const char kInventoryMod[] =
    "ListID EditSequence Name? IsActive? ParentRef? " ITEM_TAX_CODES
    "SalesDesc? SalesPrice? PurchaseDesc? PurchaseCost? COGSAccountRef? PrefVendorRef? AssetAccountRef? "
    "ReorderPoint?";
// Non-inventory and service items have the same elements.
const char kPlainItemAdd[] = "Name IsActive? ParentRef? " ITEM_TAX_CODES "(SalesOrPurchase | SalesAndPurchase)";
// The price part is optional as a whole here, while the add above demands one of its two forms.
// The Mod names are separate elements because a name can have only one model, and theirs lack the
// accounts.
const char kPlainItemMod[] =
    "ListID EditSequence Name? IsActive? ParentRef? " ITEM_TAX_CODES "(SalesOrPurchaseMod | SalesAndPurchaseMod)?";
#undef ITEM_TAX_CODES
// Sales document headers; the Canadian edition has no sales tax item or
// customer tax code on the document but may give the two tax totals.
#define SALE_HEADER(lines)                                                                                      \
  "CustomerRef ClassRef? ARAccountRef? TxnDate? RefNumber? BillAddress? ShipAddress? IsPending? PONumber? "     \
  "TermsRef? DueDate? SalesRepRef? FOB? ShipDate? ShipMethodRef? ItemSalesTaxRef[us]? Memo? CustomerMsgRef? "   \
  "IsToBePrinted? CustomerSalesTaxCodeRef[us]? " lines " Tax1Total[ca,2.0]? Tax2Total[ca,2.0]?"
// The macro pastes the line part between its string literals, so the argument must itself be a
// literal. The "+" belongs to the group: at least one line is needed, and single lines and group
// lines may be mixed in any order.
const char kInvoiceAdd[] = SALE_HEADER("(InvoiceLineAdd | InvoiceLineGroupAdd)+");
const char kCreditMemoAdd[] = SALE_HEADER("(CreditMemoLineAdd | CreditMemoLineGroupAdd)+");
#undef SALE_HEADER
// Written out instead of using SALE_HEADER, because an estimate has no receivables account,
// shipping address, pending flag, shipping date or method, or print flag, and has IsActive from
// 3.0.
const char kEstimateAdd[] =
    "CustomerRef ClassRef? TxnDate? RefNumber? BillAddress? IsActive[3.0]? PONumber? TermsRef? DueDate? "
    "SalesRepRef? FOB? ItemSalesTaxRef[us]? Memo? CustomerMsgRef? CustomerSalesTaxCodeRef[us]? "
    "(EstimateLineAdd | EstimateLineGroupAdd)+ Tax1Total[ca,2.0]? Tax2Total[ca,2.0]?";
// VendorRef is optional, so the lines are the one part a purchase order cannot do without.
const char kPurchaseOrderAdd[] =
    "VendorRef? ClassRef? ShipToEntityRef? TxnDate? RefNumber? VendorAddress? ShipAddress? TermsRef? DueDate? "
    "ExpectedDate? ShipMethodRef? FOB? Memo? VendorMsg? IsToBePrinted? "
    "(PurchaseOrderLineAdd | PurchaseOrderLineGroupAdd)+ Tax1Total[ca,2.0]? Tax2Total[ca,2.0]?";
// Every element is optional, so an empty line passes the grammar. Rate and RatePercent share a
// choice; giving both is refused at the second one.
const char kSaleLine[] =
    "ItemRef? Desc? Quantity? (Rate | RatePercent)? ClassRef? Amount? ServiceDate? SalesTaxCodeRef[us]? "
    "TaxCodeRef[ca,2.0]?";
// Differs from the sale line by having no ServiceDate and by ending in a markup, as a rate or a
// percentage.
const char kEstimateLine[] =
    "ItemRef? Desc? Quantity? (Rate | RatePercent)? ClassRef? Amount? SalesTaxCodeRef[us]? TaxCodeRef[ca,2.0]? "
    "(MarkupRate | MarkupRatePercent)?";
const char kPurchaseLine[] =
    "ItemRef? Desc? Quantity? Rate? ClassRef? Amount? CustomerRef? ServiceDate? TaxCodeRef[ca,2.0]?";
// A group line names the item group and a quantity; it has no place for a rate, an amount or a
// description.
const char kGroupLine[] = "ItemGroupRef Quantity?";

// For an add or modify the request element is only a wrapper: the model describes the element
// inside it, whose name AddRequest derives.
struct Update {
  const char* request;  // "CustomerAddRq"
  const char* retName;
  const char* model;    // of the element inside the request
  const char* tags;     // the dialects that have the request
};
// Where the model string leaves out "?", the element is required: a payment must state
// IsAutoApply, and an inventory adjustment needs an account and at least one line.
const Update kAdds[] = {
    {"CustomerAddRq", "CustomerRet", kCustomerAdd, ""},
    {"VendorAddRq", "VendorRet", kVendorAdd, ""},
    {"ItemInventoryAddRq", "ItemInventoryRet", kInventoryAdd, ""},
    {"ItemNonInventoryAddRq", "ItemNonInventoryRet", kPlainItemAdd, ""},
    {"ItemServiceAddRq", "ItemServiceRet", kPlainItemAdd, ""},
    {"InvoiceAddRq", "InvoiceRet", kInvoiceAdd, ""},
    {"CreditMemoAddRq", "CreditMemoRet", kCreditMemoAdd, ""},
    {"EstimateAddRq", "EstimateRet", kEstimateAdd, ""},
    {"PurchaseOrderAddRq", "PurchaseOrderRet", kPurchaseOrderAdd, ""},
    {"ReceivePaymentAddRq", "ReceivePaymentRet",
     "CustomerRef ARAccountRef? TxnDate? RefNumber? TotalAmount? PaymentMethodRef? Memo? DepositToAccountRef? "
     "IsAutoApply",
     ""},
    {"InventoryAdjustmentAddRq", "InventoryAdjustmentRet",
     "AccountRef TxnDate? RefNumber? CustomerRef? ClassRef? Memo? InventoryAdjustmentLineAdd+", "2.0"},
};
// Only names and items can be modified; there is no modify request for a transaction.
const Update kMods[] = {
    {"CustomerModRq", "CustomerRet", kCustomerMod, ""},
    {"VendorModRq", "VendorRet", kVendorMod, ""},
    {"ItemInventoryModRq", "ItemInventoryRet", kInventoryMod, ""},
    {"ItemNonInventoryModRq", "ItemNonInventoryRet", kPlainItemMod, ""},
    {"ItemServiceModRq", "ItemServiceRet", kPlainItemMod, ""},
};
// These elements share the kRef model. A reference used in a model must be listed here, or
// CheckElement reports it as unknown.
const char* const kRefs[] = {
    "ParentRef",       "CustomerTypeRef",  "TermsRef",        "SalesRepRef",     "SalesTaxCodeRef",
    "ItemSalesTaxRef", "JobTypeRef",       "VendorTypeRef",   "IncomeAccountRef", "COGSAccountRef",
    "PrefVendorRef",   "AssetAccountRef",  "AccountRef",      "ExpenseAccountRef", "CustomerRef",
    "ClassRef",        "ARAccountRef",     "ShipMethodRef",   "CustomerMsgRef",  "CustomerSalesTaxCodeRef",
    "ItemRef",         "ItemGroupRef",     "VendorRef",       "ShipToEntityRef", "PaymentMethodRef",
    "DepositToAccountRef", "TaxCodeRef",   "TaxCodeForSaleRef", "TaxCodeForPurchaseRef"};
// Free text, which may also be empty. FullName and EditSequence are not in this list because they
// must not be empty.
const char* const kStrings[] = {
    "Name",   "CompanyName", "Salutation", "FirstName", "MiddleName", "LastName",     "Addr1",        "Addr2",
    "Addr3",  "Addr4",       "City",        "State",      "Province",      "PostalCode", "Country",   "Phone",        "AltPhone",     "Fax",
    "Email",  "Contact",     "AltContact", "ResaleNumber", "AccountNumber", "JobDesc", "Notes",       "NameOnCheck",
    "VendorTaxIdent", "SalesDesc", "PurchaseDesc", "Desc", "RefNumber", "PONumber", "FOB",       "Memo",
    "VendorMsg", "DataExtName", "DataExtValue"};
// AMTTYPE: two decimals at most.
const char* const kAmounts[] = {"CreditLimit", "TotalValue", "Amount", "TotalAmount", "Tax1Total", "Tax2Total"};
// PRICETYPE, PERCENTTYPE and QUANTYPE: five.
const char* const kNumbers[] = {"SalesPrice",  "PurchaseCost", "ReorderPoint", "QuantityOnHand", "Price",
                                "PricePercent", "Quantity",    "Rate",         "RatePercent",    "MarkupRate",
                                "MarkupRatePercent", "NewQuantity", "QuantityDifference"};
// FromTxnDate and ToTxnDate are dates as well, but the constructor registers them together with
// the other query leaves.
const char* const kDates[] = {"JobStartDate", "JobProjectedEndDate", "JobEndDate", "InventoryDate", "TxnDate",
                              "DueDate",      "ShipDate",            "ExpectedDate", "ServiceDate"};
const char* const kBools[] = {"IsActive",      "IsVendorEligibleFor1099", "IsVendorEligibleForT4A",
                              "IsPending",     "IsToBePrinted",           "IsAutoApply"};

const char* const kJobStatuses[] = {"Awarded", "Closed", "InProgress", "None", "NotAwarded", "Pending"};
const char* const kDataExtTypes[] = {"AMTTYPE", "DATETIMETYPE", "INTTYPE", "PERCENTTYPE", "PRICETYPE",
                                     "QUANTYPE", "STR1024TYPE", "STR255TYPE"};
// Used for both TxnDataExtType and AssignToObject, so a new entry widens both.
const char* const kTxnTypes[] = {"Bill", "BillPaymentCheck", "BillPaymentCreditCard", "BuildAssembly", "Charge",
                                 "Check", "CreditCardCharge", "CreditCardCredit", "CreditMemo", "Deposit",
                                 "Estimate", "InventoryAdjustment", "Invoice", "ItemReceipt", "JournalEntry",
                                 "PurchaseOrder", "ReceivePayment", "SalesOrder", "SalesReceipt",
                                 "SalesTaxPaymentCheck", "VendorCredit"};
// Allowed for AssignToObject but not for TxnDataExtType, which accepts transaction types alone.
const char* const kListTypes[] = {"Account", "Company", "Customer", "Employee", "Item", "OtherName", "Vendor"};

// The array size is deduced, so the tables need no terminator. Because text is a std::string, the
// comparison is by content and not by pointer; it is exact and case-sensitive.
template <size_t N>
bool OneOf(const char* const (&values)[N], const std::string& text) {
  return std::find(std::begin(values), std::end(values), text) != std::end(values);
}

// Accepts an optional minus, digits and at most one point. With two decimals allowed, "-12.50"
// passes (four digits, two decimals) and "1.234" fails on its third decimal. A plus sign, an
// exponent or a thousands separator is refused.
bool IsNumber(const std::string& text, size_t maxDecimals) {
  // Skips a leading minus; one further on ends in the refusal below, since it is neither a digit
  // nor a point.
  size_t digits = 0, dots = 0, decimals = 0, i = text.empty() || text[0] != '-' ? 0 : 1;
  for (; i < text.size(); ++i) {
    if (text[i] == '.') {
      ++dots;
    } else if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++digits;
      if (dots) ++decimals;
    } else {
      return false;
    }
  }
  // At least one digit is needed, so an empty text, "-" and "." fail. The limit of 15 counts the
  // digits on both sides of the point, leading zeros included.
  return digits > 0 && digits <= 15 && dots <= 1 && decimals <= maxDecimals;
}

// A range that runs past the end of the text counts as not being digits. A count of zero gives
// true, so callers must test for an empty text themselves.
bool IsDigits(const std::string& text, size_t from, size_t count) {
  for (size_t i = from; i < from + count; ++i) {
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// Compares with a pattern of 38 characters in which x stands for a hexadecimal digit in either
// case; braces and hyphens must match literally.
bool IsGuid(const std::string& text) {
  static const char kPattern[] = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
  // The size of the array includes the terminating zero, hence the minus one. Equal lengths also
  // keep the index below within the pattern.
  if (text.size() != sizeof kPattern - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool ok = kPattern[i] == 'x' ? std::isxdigit(static_cast<unsigned char>(text[i])) != 0 : text[i] == kPattern[i];
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// Fills all tables once; the checking methods are const and only read them. The requests must be
// complete before the two loops over mRequests further down, so AddUpdates has to run before
// those.
QS_RequestGrammar::QS_RequestGrammar() {
  AddRequest("CompanyQueryRq", Kind::kCompany, {"CompanyRet"}, "OwnerID[2.0]*", "");
  for (const Query& query : kQueries) {
    AddRequest(std::string(query.list) + "QueryRq", Kind::kList, {std::string(query.list) + "Ret"}, query.model,
               query.tags);
  }
  // Registered apart from kQueries because its one request is answered with several record kinds.
  AddRequest("ItemQueryRq", Kind::kList, {std::begin(kItemRecords), std::end(kItemRecords)}, kDataExtListQuery, "");
  for (const char* transaction : kTransactions) {
    AddRequest(std::string(transaction) + "QueryRq", Kind::kTransaction, {std::string(transaction) + "Ret"},
               kTransactionQuery, "");
  }
  // Brings in the add, modify and data extension requests along with the elements and leaves they
  // need.
  AddUpdates();
  // An empty list of values means that any value is allowed. The attribute goes on the request
  // element, not on the element inside an add or modify.
  for (auto& request : mRequests) mElements[request.first].attributes["requestID"] = {};

  AddElement("QBXML", "QBXMLMsgsRq");
  Particle anyRequest;
  // With a minimum of zero, a QBXMLMsgsRq without requests is valid.
  anyRequest.min = 0;
  anyRequest.max = INT_MAX;
  for (auto& request : mRequests) {
    // Each request becomes an alternative that holds one particle with the request's own tags. A
    // request the dialect lacks is then left unmatched, and CheckElement can say that it does not
    // exist there.
    anyRequest.alternatives.push_back({Particle{request.first, request.second.tags, {}, 1, 1}});
  }
  mElements["QBXMLMsgsRq"].content = {anyRequest};
  mElements["QBXMLMsgsRq"].attributes["onError"] = {"stopOnError", "continueOnError", "rollbackOnError"};
  // Listed twice on purpose: attributes says which values are allowed, requiredAttributes that it
  // may not be missing.
  mElements["QBXMLMsgsRq"].requiredAttributes = {"onError"};
  AddElement("TxnDateRangeFilter", "FromTxnDate? ToTxnDate?");
  // One or more ids or one or more full names; mixing the two is refused, and so is an empty
  // filter.
  AddElement("EntityFilter", "(ListID+ | FullName+)");
  AddElement("RefNumberFilter", "MatchCriterion RefNumber");

  // insert keeps an entry that already exists, unlike the assignments in AddUpdates, so a name
  // registered there would keep its type.
  mLeaves.insert({{"ListID", Leaf::kId},         {"TxnID", Leaf::kId},
             {"FullName", Leaf::kText},     {"MaxReturned", Leaf::kInteger},
             {"ActiveStatus", Leaf::kActiveStatus}, {"FromTxnDate", Leaf::kDate},
             {"ToTxnDate", Leaf::kDate},    {"IncludeLineItems", Leaf::kBool},
             {"OwnerID", Leaf::kOwnerId}, {"MatchCriterion", Leaf::kMatchCriterion}});
}

void QS_RequestGrammar::AddRequest(const std::string& name, Kind kind, const std::vector<std::string>& retNames,
                                   const char* model, const std::string& tags) {
  mRequests[name] = Request{kind, retNames, tags};
  // The kinds listed here wrap their content in an inner element. A new kind built that way must
  // be added to the condition, or its model lands on the request element itself.
  if (kind != Kind::kAdd && kind != Kind::kMod && kind != Kind::kDataExtDefAdd && kind != Kind::kDataExtDefMod &&
      kind != Kind::kDataExtAdd) {
    AddElement(name, model);
    return;
  }
  // "CustomerAddRq" holds one "CustomerAdd".
  std::string element = name.substr(0, name.size() - 2);
  // The inner element's name serves as the request's whole model: a single name without a suffix,
  // so it must occur exactly once.
  AddElement(name, element.c_str());
  AddElement(element, model);
}

void QS_RequestGrammar::AddUpdates() {
  for (const Update& add : kAdds) AddRequest(add.request, Kind::kAdd, {add.retName}, add.model, add.tags);
  for (const Update& mod : kMods) AddRequest(mod.request, Kind::kMod, {mod.retName}, mod.model, mod.tags);
  for (const char* line : {"InvoiceLineAdd", "CreditMemoLineAdd"}) AddElement(line, kSaleLine);
  AddElement("EstimateLineAdd", kEstimateLine);
  AddElement("PurchaseOrderLineAdd", kPurchaseLine);
  for (const char* group : {"InvoiceLineGroupAdd", "CreditMemoLineGroupAdd", "EstimateLineGroupAdd",
                            "PurchaseOrderLineGroupAdd"}) {
    AddElement(group, kGroupLine);
  }
  // Adjustment lines share no model with the document lines above; both the item and the
  // adjustment are required.
  AddElement("InventoryAdjustmentLineAdd", "ItemRef QuantityAdjustment");
  // States either the new quantity or the change to it, never both and never neither.
  AddElement("QuantityAdjustment", "(NewQuantity | QuantityDifference)");
  AddElement("SalesOrPurchase", "Desc? (Price | PricePercent)? AccountRef");
  AddElement("SalesAndPurchase",
             "SalesDesc? SalesPrice? IncomeAccountRef PurchaseDesc? PurchaseCost? ExpenseAccountRef PrefVendorRef?");
  // A modify changes neither account.
  AddElement("SalesOrPurchaseMod", "Desc? (Price | PricePercent)?");
  AddElement("SalesAndPurchaseMod", "SalesDesc? SalesPrice? PurchaseDesc? PurchaseCost? PrefVendorRef?");
  for (const char* address : {"BillAddress", "ShipAddress", "VendorAddress"}) AddElement(address, kAddress);
  for (const char* ref : kRefs) AddElement(ref, kRef);

  // This kind is not among the wrapped ones in AddRequest, so OwnerID stands directly in the
  // request. The tag on the request covers its content, which therefore needs no tags.
  AddRequest("DataExtDefQueryRq", Kind::kDataExtDefQuery, {"DataExtDefRet"}, "OwnerID*", "2.0");
  AddRequest("DataExtDefAddRq", Kind::kDataExtDefAdd, {"DataExtDefRet"},
             "OwnerID DataExtName DataExtType AssignToObject*", "2.0");
  // Has no DataExtType, so a modify cannot change the type of a definition.
  AddRequest("DataExtDefModRq", Kind::kDataExtDefMod, {"DataExtDefRet"}, "OwnerID DataExtName AssignToObject*",
             "2.0");
  AddRequest("DataExtAddRq", Kind::kDataExtAdd, {"DataExtRet"},
             "OwnerID DataExtName TxnDataExtType TxnID DataExtValue", "2.0");

  // The lists must not overlap: a name found in two of them would take the type assigned last.
  for (const char* name : kStrings) mLeaves[name] = Leaf::kString;
  for (const char* name : kAmounts) mLeaves[name] = Leaf::kAmount;
  for (const char* name : kNumbers) mLeaves[name] = Leaf::kNumber;
  for (const char* name : kDates) mLeaves[name] = Leaf::kDate;
  for (const char* name : kBools) mLeaves[name] = Leaf::kBool;
  mLeaves["EditSequence"] = Leaf::kText;
  mLeaves["JobStatus"] = Leaf::kJobStatus;
  mLeaves["DataExtType"] = Leaf::kDataExtType;
  mLeaves["AssignToObject"] = Leaf::kObjectType;
  mLeaves["TxnDataExtType"] = Leaf::kTxnType;
}

// Sets the content alone and keeps attributes already registered for the element. ParseModel moves
// the pointer it is given, which here is just this method's own copy.
void QS_RequestGrammar::AddElement(const std::string& name, const char* model) {
  mElements[name].content = ParseModel(model);
}

// model := item*; item := (Name | "(" model ("|" model)* ")") ["[" tags "]"] ["?" | "*" | "+"]
QS_RequestGrammar::Sequence QS_RequestGrammar::ParseModel(const char*& model) {
  Sequence sequence;
  for (;;) {
    while (*model == ' ') ++model;
    // A closing parenthesis or a bar ends an alternative and is left unread, so the call that
    // opened the group can decide whether another alternative follows.
    if (!*model || *model == ')' || *model == '|') return sequence;
    Particle particle;
    if (*model == '(') {
      do {
        // Steps over the "(" the first time and over a "|" on later rounds. "(Rate |
        // RatePercent)?" thus gives two alternatives of one name each, and the "?" after it
        // applies to the group.
        ++model;
        particle.alternatives.push_back(ParseModel(model));
      } while (*model == '|');
      if (*model == ')') ++model;
    } else {
      while (std::isalnum(static_cast<unsigned char>(*model))) particle.name += *model++;
    }
    // Tags come before the repeat mark, as in "Addr4[2.0]?", and are stored unsplit for the
    // dialect to judge. An opened bracket must be closed, because the loop ends only at "]".
    if (*model == '[') {
      while (*++model != ']') particle.tags += *model;
      ++model;
    }
    // Without a mark a particle occurs exactly once. "+" raises the maximum and leaves the minimum
    // at one.
    if (*model == '?') particle.min = 0;
    if (*model == '*') particle.min = 0, particle.max = INT_MAX;
    if (*model == '+') particle.max = INT_MAX;
    if (*model == '?' || *model == '*' || *model == '+') ++model;
    sequence.push_back(particle);
  }
}

// Returns null for an unknown name. The dialect is not considered, and the pointer leads into the
// grammar's own table, so it must not outlive the grammar.
const QS_RequestGrammar::Request* QS_RequestGrammar::FindRequest(const std::string& name) const {
  auto found = mRequests.find(name);
  return found == mRequests.end() ? nullptr : &found->second;
}

// Tries to match one occurrence and moves position past what it consumed; when it returns false,
// position is unchanged. Repeats are counted by MatchSequence, which calls this and is called back
// for the alternatives of a choice.
bool QS_RequestGrammar::MatchParticle(const Particle& particle, const std::vector<QS_XmlDoc::NodeId>& children,
                                      size_t& position, const QS_XmlDoc& doc, const QS_Dialect& dialect) const {
  if (!dialect.Has(particle.tags)) return false;
  if (!particle.name.empty()) {
    if (position >= children.size() || doc.Name(children[position]) != particle.name) return false;
    ++position;
    return true;
  }
  // qbXML's choices are decided by their first element: the alternative that
  // consumes something wins, one that may be empty is the fallback.
  bool emptyMatch = false;
  for (const Sequence& alternative : particle.alternatives) {
    // Each alternative works on a copy, so one that fails halfway does not disturb the next. An
    // error inside a choice is therefore reported at the choice's first child.
    size_t trial = position;
    if (MatchSequence(alternative, children, trial, doc, dialect)) {
      // An alternative whose elements the dialect lacks succeeds without consuming anything.
      // Accepting it at once would hide a later alternative that fits the next child, for example
      // a later request in QBXMLMsgsRq.
      if (trial > position) {
        position = trial;
        return true;
      }
      emptyMatch = true;
    }
  }
  return emptyMatch;
}

// Matches greedily and never goes back to give up a child, so a model must not need an element
// that an earlier repeat could already have taken. On failure position stays at the child that did
// not fit, which CheckElement uses for its message.
bool QS_RequestGrammar::MatchSequence(const Sequence& sequence, const std::vector<QS_XmlDoc::NodeId>& children,
                                      size_t& position, const QS_XmlDoc& doc, const QS_Dialect& dialect) const {
  for (const Particle& particle : sequence) {
    // An element the dialect lacks is absent, required or not.
    if (!dialect.Has(particle.tags)) continue;
    int count = 0;
    while (count < particle.max) {
      size_t before = position;
      if (!MatchParticle(particle, children, position, doc, dialect)) break;
      ++count;
      // An empty match would repeat forever under an unbounded maximum. It is counted first, so it
      // still satisfies a minimum of one.
      if (position == before) break;
    }
    if (count < particle.min) return false;
  }
  return true;
}

// Serves the error message: it tells an element that the model has for other dialects from one
// that is merely misplaced, and also looks inside choices.
bool QS_RequestGrammar::Lacks(const Sequence& sequence, const std::string& name, const QS_Dialect& dialect) {
  for (const Particle& particle : sequence) {
    if (!particle.name.empty() && particle.name == name && !dialect.Has(particle.tags)) return true;
    for (const Sequence& alternative : particle.alternatives) {
      if (Lacks(alternative, name, dialect)) return true;
    }
  }
  return false;
}

bool QS_RequestGrammar::CheckLeaf(Leaf leaf, const std::string& text) {
  switch (leaf) {
    case Leaf::kId:
      // No whitespace is allowed, not even around the id.
      return !text.empty() && text.size() <= 36 && text.find_first_of(" \t\r\n") == std::string::npos;
    case Leaf::kText:
      return !text.empty() && text.size() <= 209;
    case Leaf::kString:
      // Lengths beyond a field's limit are QuickBooks' status 3070, not a
      // parse failure; this bound only keeps texts finite.
      return text.size() <= 4095;
    case Leaf::kAmount:
      return IsNumber(text, 2);
    case Leaf::kNumber:
      return IsNumber(text, 5);
    case Leaf::kJobStatus:
      return OneOf(kJobStatuses, text);
    case Leaf::kDataExtType:
      return OneOf(kDataExtTypes, text);
    case Leaf::kObjectType:
      return OneOf(kListTypes, text) || OneOf(kTxnTypes, text);
    case Leaf::kTxnType:
      return OneOf(kTxnTypes, text);
    case Leaf::kInteger:
      // MaxReturned: at least 1.
      return !text.empty() && text.size() <= 9 && IsDigits(text, 0, text.size()) &&
             text.find_first_not_of('0') != std::string::npos;
    case Leaf::kDate:
      // The length is tested first, so the indexes and substr calls stay within the text. Month
      // and day can be compared as strings because both sides have two digits: "09" sorts before
      // "12".
      return text.size() == 10 && IsDigits(text, 0, 4) && text[4] == '-' && IsDigits(text, 5, 2) &&
             text[7] == '-' && IsDigits(text, 8, 2) && text.substr(5, 2) >= "01" && text.substr(5, 2) <= "12" &&
             text.substr(8, 2) >= "01" && text.substr(8, 2) <= "31";
    case Leaf::kBool:
      return text == "true" || text == "false";
    case Leaf::kActiveStatus:
      return text == "ActiveOnly" || text == "InactiveOnly" || text == "All";
    case Leaf::kMatchCriterion:
      return text == "StartsWith" || text == "Contains" || text == "EndsWith";
    case Leaf::kOwnerId:
      return text == "0" || IsGuid(text);
  }
  return false;
}

// Checks attributes, then the value or the order of the children, and last the children
// themselves. It stops at the first failure, so reason describes a single problem.
bool QS_RequestGrammar::CheckElement(const QS_XmlDoc& doc, QS_XmlDoc::NodeId node, const QS_Dialect& dialect,
                                     std::string& reason) const {
  const std::string& name = doc.Name(node);
  auto element = mElements.find(name);
  auto leaf = mLeaves.find(name);
  // Children get here after their parent's model has matched them, so for them this means a name
  // that a model uses but no table registers.
  if (element == mElements.end() && leaf == mLeaves.end()) {
    reason = "unknown element <" + name + ">";
    return false;
  }
  const auto* attributes = doc.Attributes(node);
  if (attributes) {
    for (const auto& attribute : *attributes) {
      // Leaves have no entry in mElements, so an attribute on one is refused here.
      if (element == mElements.end() || !element->second.attributes.count(attribute.first)) {
        reason = "unknown attribute " + attribute.first + " of <" + name + ">";
        return false;
      }
      const auto& allowed = element->second.attributes.at(attribute.first);
      bool valid = allowed.empty();
      for (const std::string& value : allowed) valid = valid || value == attribute.second;
      if (!valid) {
        reason = "attribute " + attribute.first + " of <" + name + "> has the value '" + attribute.second + "'";
        return false;
      }
    }
  }
  if (leaf != mLeaves.end()) {
    // A leaf with child elements is refused whatever its text is.
    if (doc.FirstChild(node) != QS_XmlDoc::kNone || !CheckLeaf(leaf->second, doc.Text(node))) {
      reason = "<" + name + "> holds '" + doc.Text(node) + "', which is not a value of its type";
      return false;
    }
    return true;
  }
  for (const std::string& required : element->second.requiredAttributes) {
    bool present = false;
    // attributes may be null when the element has none; the condition then skips the loop and the
    // attribute counts as missing.
    for (size_t i = 0; attributes && i < attributes->size(); ++i) present = present || (*attributes)[i].first == required;
    if (!present) {
      reason = "<" + name + "> lacks the attribute " + required;
      return false;
    }
  }
  if (!doc.Text(node).empty()) {
    reason = "<" + name + "> holds text";
    return false;
  }
  std::vector<QS_XmlDoc::NodeId> children;
  for (QS_XmlDoc::NodeId child = doc.FirstChild(node); child != QS_XmlDoc::kNone; child = doc.Next(child)) {
    children.push_back(child);
  }
  size_t position = 0;
  // Two ways to fail: the model wants something that is not there, or it is satisfied while
  // children are left over. In a CustomerAdd with Name, Phone, BillAddress the model has passed
  // BillAddress when it reaches Phone, so position stops at 2 and BillAddress is reported as
  // misplaced.
  if (!MatchSequence(element->second.content, children, position, doc, dialect) || position < children.size()) {
    // The children ran out, so a required element is missing. Otherwise the child at position is
    // to blame, and the tests below go from the most specific reason to the general one.
    if (position >= children.size()) {
      reason = "<" + name + "> lacks an element it requires";
    } else if (!mElements.count(doc.Name(children[position])) && !mLeaves.count(doc.Name(children[position]))) {
      reason = "unknown element <" + doc.Name(children[position]) + "> in <" + name + ">";
    } else if (Lacks(element->second.content, doc.Name(children[position]), dialect)) {
      reason = "<" + doc.Name(children[position]) + "> does not exist in <" + name + "> in qbXML " + dialect.Name();
    } else {
      reason = "<" + doc.Name(children[position]) + "> is not expected at this place in <" + name + ">";
    }
    return false;
  }
  for (QS_XmlDoc::NodeId child : children) {
    if (!CheckElement(doc, child, dialect, reason)) return false;
  }
  return true;
}

// reason is written only on failure; after a success it still holds what the caller put there.
bool QS_RequestGrammar::Validate(const QS_XmlDoc& doc, const QS_Dialect& dialect, std::string& reason) const {
  if (doc.Root() == QS_XmlDoc::kNone || doc.Name(doc.Root()) != "QBXML") {
    reason = "the root element is not <QBXML>";
    return false;
  }
  return CheckElement(doc, doc.Root(), dialect, reason);
}
