/*
 * Holds the child order of the records and aggregates and answers questions about it: which
 * elements a dialect has, where a child belongs in an answer, what a reference may point to. Each
 * layout is one string of names with optional tags, which Tokens splits and Names filters by
 * dialect. Order gives the storage order for both editions together, while AnswerRanks gives
 * positions for a single dialect, to be looked up with Rank. The tables are built on first use and
 * are not changed afterwards; only the cache of ranks grows, under its own mutex.
 */
#include "QS_RecordLayout.h"

#include <map>
#include <algorithm>
#include <sstream>

#include <mutex>
#include <unordered_map>

namespace {

// Children in the qbXML references' order, with the dialects of those not
// every dialect has (QS_Dialect). Elements the stand-in never stores are
// left out.
#define HEADER "ListID TimeCreated TimeModified EditSequence "
// The pieces are joined by the compiler as adjacent literals, so a macro that other names follow
// must end in a blank. Without it "TxnNumber" and "CustomerRef" would become one unknown name.
#define TXN_HEADER "TxnID TimeCreated TimeModified EditSequence TxnNumber "
#define ITEM_HEAD HEADER "Name FullName IsActive ParentRef Sublevel "
// Both editions' elements stand side by side here, and the tags pick one set: a US dialect keeps
// SalesTaxCodeRef, CA3.0 keeps the two TaxCodeFor elements, and CA2.0 has none of the three.
#define ITEM_TAX_CODES "SalesTaxCodeRef[us] TaxCodeForPurchaseRef[ca,3.0] TaxCodeForSaleRef[ca,3.0] "
#define STOCK_ITEM                                                                                     \
  ITEM_HEAD ITEM_TAX_CODES                                                                             \
  "SalesDesc SalesPrice IncomeAccountRef PurchaseDesc PurchaseCost COGSAccountRef PrefVendorRef AssetAccountRef "
#define STOCK_COUNTS "QuantityOnHand AverageCost QuantityOnOrder QuantityOnSalesOrder[2.0] "
// Ends without a blank, so it can only close a layout.
#define PLAIN_ITEM ITEM_HEAD ITEM_TAX_CODES "SalesOrPurchase SalesAndPurchase DataExtRet[2.0]"
#define TREE_LIST HEADER "Name FullName IsActive ParentRef Sublevel"
#define FLAT_LIST HEADER "Name IsActive"
#define SALE_TAX "ItemSalesTaxRef[us] SalesTaxPercentage[us] SalesTaxTotal[us] "
#define CA_TAX_TOTALS "Tax1Total[ca,2.0] Tax2Total[ca,2.0] "
#define LINE_TAX_CODE "SalesTaxCodeRef[us] TaxCodeRef[ca,2.0] "
#define SALE_LINE "TxnLineID ItemRef Desc Quantity Rate RatePercent ClassRef Amount ServiceDate " LINE_TAX_CODE "DataExtRet[2.0]"
// "*lines" is no element name but the place of all line children, whatever their type. Rank sends
// names ending in "LineRet" or "LineGroupRet" there.
#define GROUP_LINE "TxnLineID[2.1] ItemGroupRef Desc Quantity IsPrintItemsInGroup TotalAmount *lines DataExtRet[2.0]"
// US 3.0 gets Addr1 to Addr4, City, State, PostalCode and Country as positions 0 to 7. US 1.1 has
// no Addr4, so City moves up from 4 to 3.
#define ADDRESS "Addr1 Addr2 Addr3 Addr4[2.0] City State[us] Province[ca] PostalCode Country"

// Keyed by the name of the record or aggregate whose children are listed. A name may occur twice
// in a layout with different tags, as Notes does in VendorRet; Names then keeps the first place
// that the dialect has.
const std::map<std::string, std::string>& Layouts() {
  static const std::map<std::string, std::string> layouts = {
      {"CompanyRet",
       "IsSampleCompany[3.0] CompanyName LegalCompanyName Address LegalAddress CompanyAddressForCustomer Phone Fax "
       "Email CompanyWebSite FirstMonthFiscalYear FirstMonthIncomeTaxYear CompanyType EIN[us,2.0] "
       "BusinessNumber[ca,3.0] DataExtRet[2.0]"},
      {"AccountRet",
       HEADER "Name FullName IsActive ParentRef Sublevel AccountType SpecialAccountType[2.1] AccountNumber BankNumber "
              "Desc Balance TotalBalance TaxCodeRef[ca,2.0] DataExtRet[2.0]"},
      {"ClassRet", TREE_LIST},
      {"CustomerTypeRet", TREE_LIST},
      {"JobTypeRet", TREE_LIST},
      {"VendorTypeRet", TREE_LIST},
      {"ShipMethodRet", FLAT_LIST},
      {"PaymentMethodRet", FLAT_LIST},
      {"CustomerMsgRet", FLAT_LIST},
      {"SalesRepRet", HEADER "Initial IsActive SalesRepEntityRef"},
      {"SalesTaxCodeRet", HEADER "Name IsActive IsTaxable Desc"},
      {"TaxCodeRet",
       HEADER "Name IsActive Desc Tax1Rate Tax2Rate IsTax1Exempt IsTax2Exempt IsPiggybackRate IsECVatCode"},
      {"StandardTermsRet", HEADER "Name IsActive StdDueDays StdDiscountDays DiscountPct"},
      {"DateDrivenTermsRet", HEADER "Name IsActive DayOfMonthDue DueNextMonthDays DiscountDayOfMonth DiscountPct"},
      {"CustomerRet",
       HEADER "Name FullName IsActive ParentRef Sublevel CompanyName Salutation FirstName MiddleName LastName "
              "BillAddress ShipAddress Phone AltPhone Fax Email Contact AltContact CustomerTypeRef TermsRef "
              "SalesRepRef Balance TotalBalance SalesTaxCodeRef[us] ItemSalesTaxRef[us] TaxCodeRef[ca,2.0] "
              "ResaleNumber AccountNumber CreditLimit JobStatus JobStartDate JobProjectedEndDate JobEndDate JobDesc "
              "JobTypeRef Notes DataExtRet[2.0]"},
      // The US 2.0 reference has the vendor's notes before its account
      // number, 3.0 and the Canadian edition after it.
      {"VendorRet",
       HEADER "Name IsActive CompanyName Salutation FirstName MiddleName LastName VendorAddress Phone AltPhone Fax "
              "Email Contact AltContact NameOnCheck Notes[us,<3.0] AccountNumber Notes VendorTypeRef TermsRef "
              "CreditLimit VendorTaxIdent IsVendorEligibleFor1099[us] IsVendorEligibleForT4A[ca,2.0] Balance "
              "DataExtRet[2.0]"},
      {"ItemInventoryRet", STOCK_ITEM "ReorderPoint " STOCK_COUNTS "DataExtRet[2.0]"},
      {"ItemInventoryAssemblyRet", STOCK_ITEM "BuildPoint " STOCK_COUNTS "ItemInventoryAssemblyLine DataExtRet[2.0]"},
      {"ItemNonInventoryRet", PLAIN_ITEM},
      {"ItemServiceRet", PLAIN_ITEM},
      {"ItemOtherChargeRet", PLAIN_ITEM},
      {"ItemGroupRet", HEADER "Name IsActive ItemDesc IsPrintItemsInGroup ItemGroupLine DataExtRet[2.0]"},
      {"ItemDiscountRet",
       ITEM_HEAD "ItemDesc SalesTaxCodeRef[us] TaxCodeRef[ca,2.0] DiscountRate DiscountRatePercent AccountRef "
                 "DataExtRet[2.0]"},
      {"ItemPaymentRet", HEADER "Name IsActive ItemDesc DepositToAccountRef PaymentMethodRef DataExtRet[2.0]"},
      {"ItemSubtotalRet", HEADER "Name IsActive ItemDesc DataExtRet[2.0]"},
      {"ItemSalesTaxRet", HEADER "Name IsActive ItemDesc TaxRate TaxVendorRef DataExtRet[2.0]"},
      {"ItemSalesTaxGroupRet", HEADER "Name IsActive ItemDesc ItemSalesTaxRef DataExtRet[2.0]"},
      {"InvoiceRet",
       TXN_HEADER "CustomerRef ClassRef ARAccountRef TxnDate RefNumber BillAddress ShipAddress IsPending "
                  "IsFinanceCharge PONumber TermsRef DueDate SalesRepRef FOB ShipDate ShipMethodRef Subtotal " SALE_TAX
                  "AppliedAmount BalanceRemaining Memo IsPaid CustomerMsgRef IsToBePrinted "
                  "CustomerSalesTaxCodeRef[us] *lines " CA_TAX_TOTALS "DataExtRet[2.0]"},
      {"CreditMemoRet",
       TXN_HEADER "CustomerRef ClassRef ARAccountRef TxnDate RefNumber BillAddress ShipAddress IsPending PONumber "
                  "TermsRef DueDate SalesRepRef FOB ShipDate ShipMethodRef Subtotal " SALE_TAX
                  "TotalAmount CreditRemaining Memo CustomerMsgRef IsToBePrinted CustomerSalesTaxCodeRef[us] "
                  "*lines " CA_TAX_TOTALS "DataExtRet[2.0]"},
      {"EstimateRet",
       TXN_HEADER "CustomerRef ClassRef TxnDate RefNumber BillAddress IsActive[3.0] PONumber TermsRef DueDate "
                  "SalesRepRef FOB Subtotal " SALE_TAX
                  "TotalAmount Memo CustomerMsgRef CustomerSalesTaxCodeRef[us] *lines " CA_TAX_TOTALS
                  "DataExtRet[2.0]"},
      {"PurchaseOrderRet",
       TXN_HEADER "VendorRef ClassRef ShipToEntityRef TxnDate RefNumber VendorAddress ShipAddress TermsRef DueDate "
                  "ExpectedDate ShipMethodRef FOB TotalAmount IsManuallyClosed[2.1] IsFullyReceived[2.1] Memo "
                  "VendorMsg IsToBePrinted *lines DataExtRet[2.0] " CA_TAX_TOTALS},
      {"ReceivePaymentRet",
       TXN_HEADER "CustomerRef ARAccountRef TxnDate RefNumber TotalAmount PaymentMethodRef Memo DepositToAccountRef "
                  "UnusedPayment UnusedCredits DataExtRet[2.0]"},
      {"InventoryAdjustmentRet",
       TXN_HEADER "AccountRef TxnDate RefNumber CustomerRef ClassRef Memo *lines DataExtRet[2.0]"},
      {"InvoiceLineRet", SALE_LINE},
      {"CreditMemoLineRet", SALE_LINE},
      {"EstimateLineRet",
       "TxnLineID ItemRef Desc Quantity Rate RatePercent ClassRef Amount " LINE_TAX_CODE
       "MarkupRate MarkupRatePercent DataExtRet[2.0]"},
      {"PurchaseOrderLineRet",
       "TxnLineID ItemRef Desc Quantity Rate ClassRef Amount CustomerRef ServiceDate ReceivedQuantity "
       "IsManuallyClosed[2.1] TaxCodeRef[ca,2.0] DataExtRet[2.0]"},
      {"InvoiceLineGroupRet", GROUP_LINE},
      {"CreditMemoLineGroupRet", GROUP_LINE},
      {"EstimateLineGroupRet", GROUP_LINE},
      {"PurchaseOrderLineGroupRet", GROUP_LINE},
      {"InventoryAdjustmentLineRet", "TxnLineID ItemRef QuantityDifference ValueDifference"},
      {"ItemGroupLine", "ItemRef Quantity"},
      {"ItemInventoryAssemblyLine", "ItemInventoryRef Quantity"},
      {"DataExtRet", "OwnerID DataExtName DataExtType DataExtValue"},
      {"DataExtDefRet", "OwnerID DataExtName DataExtType AssignToObject"},
      // Aggregates a modify changes element by element.
      {"BillAddress", ADDRESS},
      {"ShipAddress", ADDRESS},
      {"VendorAddress", ADDRESS},
      {"Address", ADDRESS},
      {"LegalAddress", ADDRESS},
      {"CompanyAddressForCustomer", ADDRESS},
      {"SalesOrPurchase", "Desc Price PricePercent AccountRef"},
      {"SalesAndPurchase", "SalesDesc SalesPrice IncomeAccountRef PurchaseDesc PurchaseCost ExpenseAccountRef PrefVendorRef"},
  };
  return layouts;
}

// The length test comes first, because the subtraction would wrap around for a text shorter than
// the ending.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// One token of a layout: "State[us]" -> name "State", tags "us".
struct Token {
  // Empty tags mean that every dialect has the element.
  std::string name, tags;
};

// Splits at blanks only, so a tag list must be written without them: "TaxCodeRef[ca,2.0]" is one
// token, "[ca, 2.0]" would be two.
std::vector<Token> Tokens(const std::string& layout) {
  std::istringstream words(layout);
  std::vector<Token> tokens;
  for (std::string word; words >> word;) {
    size_t bracket = word.find('[');
    // The 2 taken off stands for the two brackets. In "State[us]" the bracket is at 5 of 9
    // characters, which leaves 2 for "us".
    tokens.push_back(bracket == std::string::npos
                         ? Token{word, std::string()}
                         : Token{word.substr(0, bracket), word.substr(bracket + 1, word.size() - bracket - 2)});
  }
  return tokens;
}

// The names of the layout that the dialects have, each once, in order.
std::vector<std::string> Names(const std::vector<Token>& tokens, const std::vector<QS_Dialect>& dialects) {
  std::vector<std::string> names;
  for (const Token& token : tokens) {
    bool present = false;
    // One dialect that has the element is enough, so passing several gives their union.
    for (const QS_Dialect& dialect : dialects) present = present || dialect.Has(token.tags);
    // For US 2.0 the vendor's Notes are taken at the tagged place before AccountNumber and the
    // later plain Notes is skipped. For 3.0 the tagged one fails and the plain one counts.
    if (present && std::find(names.begin(), names.end(), token.name) == names.end()) names.push_back(token.name);
  }
  return names;
}

}  // namespace

// A name without a layout gives an empty list, not an error.
const std::vector<std::string>& QS_RecordLayout::Order(const std::string& retName) {
  // Stored records hold the newest elements of either edition.
  static const std::map<std::string, std::vector<std::string>> orders = [] {
    std::map<std::string, std::vector<std::string>> split;
    for (const auto& layout : Layouts()) {
      // The union of US 3.0 and CA3.0 keeps State and Province next to each other in an address,
      // and drops elements tagged as older than 3.0.
      split[layout.first] = Names(Tokens(layout.second), {QS_Dialect(3.0, false), QS_Dialect(3.0, true)});
    }
    return split;
  }();
  // Static because a reference to it is returned.
  static const std::vector<std::string> kNone;
  auto found = orders.find(retName);
  return found == orders.end() ? kNone : found->second;
}

// True for aggregates such as BillAddress too, not just for whole records.
bool QS_RecordLayout::HasLayout(const std::string& name) { return Layouts().count(name) != 0; }

// Tells three cases apart: a position for a child the dialect has, kAbsent for one that the layout
// names but this dialect lacks, and no entry at all for a name foreign to the layout.
const QS_RecordLayout::Ranks& QS_RecordLayout::AnswerRanks(const std::string& parentName,
                                                           const QS_Dialect& dialect) {
  static std::mutex lock;
  static std::map<std::string, Ranks> cache;  // by dialect and parent; entries never move
  // The name carries edition and version, as in "CA2.0 CustomerRet", so the two editions never
  // share an entry.
  std::string key = dialect.Name() + " " + parentName;
  // Covers lookup, building and insertion. The returned reference is used after the lock is
  // released, which works because an entry is neither changed nor erased once it is in.
  std::lock_guard<std::mutex> guard(lock);
  auto cached = cache.find(key);
  if (cached != cache.end()) return cached->second;
  Ranks ranks;
  auto layout = Layouts().find(parentName);
  // A parent without a layout is cached with empty ranks, so Rank answers kUnknown for each of its
  // children.
  if (layout != Layouts().end()) {
    std::vector<Token> tokens = Tokens(layout->second);
    // All names start as absent and the loop below overwrites those present. The order matters:
    // done the other way round, it would wipe out the positions.
    for (const Token& token : tokens) ranks[token.name] = kAbsent;
    std::vector<std::string> names = Names(tokens, {dialect});
    // Positions count only the names this dialect has, so they can be compared within one Ranks
    // but not between dialects.
    for (size_t i = 0; i < names.size(); ++i) ranks[names[i]] = static_cast<int>(i);
  }
  return cache.emplace(key, std::move(ranks)).first->second;
}

// All lines of a transaction share the rank of "*lines", so the rank does not order them among
// themselves.
int QS_RecordLayout::Rank(const Ranks& ranks, const std::string& childName) {
  auto found = ranks.find(childName);
  // The exact name is tried first and the shared place only after that. InvoiceLineRet below
  // InvoiceRet ends up at "*lines"; below a parent that has no such place it stays kUnknown.
  if (found == ranks.end() && (EndsWith(childName, "LineRet") || EndsWith(childName, "LineGroupRet"))) {
    found = ranks.find("*lines");
  }
  return found == ranks.end() ? kUnknown : found->second;
}

// The kinds an ItemRef may point to. A new item record needs an entry here as well as a layout, or
// RefTargets will not offer it.
const std::vector<std::string>& QS_RecordLayout::ItemKinds() {
  static const std::vector<std::string> kinds = {
      "ItemServiceRet",  "ItemNonInventoryRet", "ItemOtherChargeRet", "ItemInventoryRet", "ItemInventoryAssemblyRet",
      "ItemSubtotalRet", "ItemDiscountRet",     "ItemPaymentRet",     "ItemSalesTaxRet",  "ItemSalesTaxGroupRet",
      "ItemGroupRet"};
  return kinds;
}

// Goes by the first four letters, so ItemGroupLine and ItemRef match as well; ItemKinds is the
// exact list of item records.
bool QS_RecordLayout::IsItem(const std::string& retName) { return retName.compare(0, 4, "Item") == 0; }

// Lists the record types in which the target of a reference is to be looked up. Two names mean
// that either type will do: TermsRef may lead to standard or date-driven terms. The owner matters
// for ParentRef and ItemRef only.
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
      {"TaxCodeRef", {"TaxCodeRet"}},
      {"TaxCodeForSaleRef", {"TaxCodeRet"}},
      {"TaxCodeForPurchaseRef", {"TaxCodeRet"}},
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
  // Must come after the inventory adjustment case, which would otherwise be offered all item
  // kinds.
  if (refName == "ItemRef") return ItemKinds();
  auto found = targets.find(refName);
  // An empty list means that the table names no target for this reference.
  return found == targets.end() ? std::vector<std::string>() : found->second;
}

// Gives the other members of the choice that a name belongs to: "Rate" gives "RatePercent" and the
// reverse, while a name outside the table, such as "Amount", gives nothing. The parent is not
// considered, only the name.
std::vector<std::string> QS_RecordLayout::Alternatives(const std::string& name) {
  static const std::vector<std::vector<std::string>> kChoices = {
      {"SalesOrPurchase", "SalesAndPurchase"}, {"Price", "PricePercent"}, {"Rate", "RatePercent"},
      {"MarkupRate", "MarkupRatePercent"},     {"DiscountRate", "DiscountRatePercent"}};
  std::vector<std::string> others;
  for (const auto& choice : kChoices) {
    if (std::find(choice.begin(), choice.end(), name) == choice.end()) continue;
    for (const std::string& other : choice) {
      if (other != name) others.push_back(other);
    }
  }
  return others;
}

// The names must match children in the layouts of these two aggregates. An empty result means that
// nothing is required.
std::vector<std::string> QS_RecordLayout::Required(const std::string& aggregate) {
  if (aggregate == "SalesOrPurchase") return {"AccountRef"};
  if (aggregate == "SalesAndPurchase") return {"IncomeAccountRef", "ExpenseAccountRef"};
  return {};
}

// Gives 41 for customers and vendors, 31 for items, and 0 where no limit is listed, as for
// AccountRet. A caller has to treat 0 apart from a real length.
size_t QS_RecordLayout::NameLimit(const std::string& retName) {
  if (retName == "CustomerRet" || retName == "VendorRet") return 41;
  return IsItem(retName) ? 31 : 0;
}
