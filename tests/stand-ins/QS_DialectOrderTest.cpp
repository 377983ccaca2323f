// Every message the synchronisation sends, in every qbXML version the
// stand-in answers (US 1.1, 2.0, 3.0 and Canadian 2.0, 3.0), sent through
// COM in the element order of the qbXML reference of that version; each
// answer's records and aggregates must hold only elements of that version,
// in its order. The orders below are written from the references
// themselves, independently of the stand-in's own tables.
//
// An order lists element names; "A|B" are the alternatives of a choice
// (one place), "*LineRet" stands for any element ending so, "Name!" must be
// present, and a bracketed tag list keeps an element to some versions:
// "us", "ca", "2.0" (from then on), "<3.0" (before then); all must hold.
#include "QS_ComClient.h"
#include "QS_TestCompany.h"
#include "QS_XmlDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace {

// The parameter of the tests: each entry of kVersions runs the whole list of messages once,
// against a company of its own.
struct Version {
  const char* name;  // as the prolog names it
  // Compared with the numbers in tags. An element tagged 2.1 is therefore absent at 2.0 and
  // present at 3.0, though no version 2.1 is run here.
  double number;
  bool canadian;
};
const Version kVersions[] = {{"1.1", 1.1, false}, {"2.0", 2.0, false}, {"3.0", 3.0, false},
                             {"CA2.0", 2.0, true}, {"CA3.0", 3.0, true}};

// One message: the request's children in the reference's order, with the
// elements the program fills; the record its answer carries and that
// record's children in the reference's order.
struct Message {
  // The ending decides how the test builds the request: Query fields stand directly in the request
  // element, Add and Mod fields in one more element, and a Mod first looks up a record to change.
  const char* request;  // "CustomerAdd", "CustomerQuery", "CustomerMod"
  const char* tags;     // the versions that have the message
  // Every element listed here that the version has is sent, so each needs a text in Values(), a
  // row in kAggregates, or a case of its own in Content().
  const char* fields;
  const char* ret;
  // Null for a message whose record is also answered by a query; the test then takes the order
  // from that query's row, found by an equal ret.
  const char* answer;
};

// These pieces are joined to neighbouring literals, so those followed by more names end in a
// blank. Without it "EditSequence! " and "Name! " would run together into one word, and neither
// element would be found.
#define LIST_HEAD "ListID! TimeCreated! TimeModified! EditSequence! "
#define TXN_HEAD "TxnID! TimeCreated! TimeModified! EditSequence! TxnNumber "
#define ITEM_HEAD LIST_HEAD "Name! FullName! IsActive ParentRef Sublevel! "
#define ITEM_CODES "SalesTaxCodeRef[us] TaxCodeForPurchaseRef[ca,3.0] TaxCodeForSaleRef[ca,3.0] "
#define CA_TAXES "Tax1Total[ca,2.0] Tax2Total[ca,2.0] ExchangeRate[ca,2.0] "
#define US_SALES_TAX "ItemSalesTaxRef[us] SalesTaxPercentage[us] SalesTaxTotal[us] "
// Shared by InvoiceAdd and CreditMemoAdd. EstimateAdd spells out its own list, as it has no
// ARAccountRef or shipping elements and adds IsActive.
#define SALE_HEAD "CustomerRef ClassRef ARAccountRef TxnDate RefNumber BillAddress ShipAddress IsPending PONumber " \
                  "TermsRef DueDate SalesRepRef FOB ShipDate ShipMethodRef ItemSalesTaxRef[us] Memo CustomerMsgRef " \
                  "IsToBePrinted CustomerSalesTaxCodeRef[us] "
#define LIST_QUERY "ActiveStatus OwnerID[2.0]"
// IncludeLineItems asks for the lines of each transaction, so that the line aggregates in the
// answer get checked as well.
#define TXN_QUERY "TxnDateRangeFilter IncludeLineItems OwnerID[2.0]"

// Messages are sent from top to bottom to one company, so later ones meet the records that earlier
// ones added. An element that changes its place is listed once per place with tags that keep them
// apart: in VendorRet, US versions below 3.0 have Notes before AccountNumber, and 3.0 has it
// after. ReceivePaymentAdd carries its own answer order because no query here returns its record.
const Message kMessages[] = {
    {"CompanyQuery", "", "OwnerID[2.0]", "CompanyRet",
     "IsSampleCompany[3.0] CompanyName LegalCompanyName Address LegalAddress CompanyAddressForCustomer Phone Fax "
     "Email CompanyWebSite FirstMonthFiscalYear FirstMonthIncomeTaxYear CompanyType EIN[us,2.0] SSN[us,2.1] "
     "TaxForm[us,2.1] BusinessNumber[ca,3.0] DataExtRet[2.0]"},
    {"AccountQuery", "", LIST_QUERY, "AccountRet",
     LIST_HEAD "Name! FullName! IsActive ParentRef Sublevel! AccountType! SpecialAccountType[2.1] AccountNumber "
               "BankNumber Desc Balance TotalBalance TaxLineInfoRet[2.1] CashFlowClassification[2.1] "
               "CurrencyRef[ca,2.0] TaxCodeRef[ca,2.0] DataExtRet[2.0]"},
    {"SalesTaxCodeQuery", "us", "ActiveStatus", "SalesTaxCodeRet",
     LIST_HEAD "Name! IsActive IsTaxable! Desc"},
    {"TaxCodeQuery", "ca,2.0", "ActiveStatus", "TaxCodeRet",
     LIST_HEAD "Name! IsActive Desc Tax1Rate Tax2Rate IsTax1Exempt IsTax2Exempt IsPiggybackRate IsECVatCode"},
    {"CustomerQuery", "", LIST_QUERY, "CustomerRet",
     LIST_HEAD "Name! FullName! IsActive ParentRef Sublevel! CompanyName Salutation FirstName MiddleName LastName "
               "BillAddress ShipAddress Phone AltPhone Fax Email Contact AltContact CustomerTypeRef TermsRef "
               "SalesRepRef Balance TotalBalance SalesTaxCodeRef[us] ItemSalesTaxRef[us] TaxCodeRef[ca,2.0] "
               "ResaleNumber AccountNumber CreditLimit PreferredPaymentMethodRef[3.0] CreditCardInfo[3.0] JobStatus "
               "JobStartDate JobProjectedEndDate JobEndDate JobDesc JobTypeRef Notes DataExtRet[2.0] "
               "CurrencyRef[ca,2.0] IsUsingCustomerTaxCode[ca,3.0]"},
    {"VendorQuery", "", LIST_QUERY, "VendorRet",
     LIST_HEAD "Name! IsActive CompanyName Salutation FirstName MiddleName LastName VendorAddress Phone AltPhone Fax "
               "Email Contact AltContact NameOnCheck Notes[us,<3.0] AccountNumber Notes[3.0] Notes[ca] "
               "VendorTypeRef TermsRef CreditLimit VendorTaxIdent IsVendorEligibleFor1099[us] "
               "IsVendorEligibleForT4A[ca,2.0] Balance DataExtRet[2.0] CurrencyRef[ca,2.0]"},
    {"ItemInventoryQuery", "", LIST_QUERY, "ItemInventoryRet",
     ITEM_HEAD ITEM_CODES "SalesDesc SalesPrice IncomeAccountRef PurchaseDesc PurchaseCost COGSAccountRef "
                          "PrefVendorRef AssetAccountRef ReorderPoint QuantityOnHand AverageCost QuantityOnOrder "
                          "QuantityOnSalesOrder[2.0] ForeignPrice[ca,2.0] DataExtRet[2.0]"},
    {"ItemServiceQuery", "", LIST_QUERY, "ItemServiceRet",
     ITEM_HEAD ITEM_CODES "SalesOrPurchase|SalesAndPurchase ForeignPrice[ca,2.0] DataExtRet[2.0]"},
    {"ItemNonInventoryQuery", "", LIST_QUERY, "ItemNonInventoryRet",
     ITEM_HEAD ITEM_CODES "SalesOrPurchase|SalesAndPurchase ForeignPrice[ca,2.0] DataExtRet[2.0]"},
    {"ItemDiscountQuery", "", LIST_QUERY, "ItemDiscountRet",
     ITEM_HEAD "ItemDesc SalesTaxCodeRef[us] TaxCodeRef[ca,2.0] DiscountRate|DiscountRatePercent "
               "ForeignPrice[ca,2.0] AccountRef DataExtRet[2.0]"},
    {"ItemGroupQuery", "", LIST_QUERY, "ItemGroupRet",
     LIST_HEAD "Name! IsActive ItemDesc IsPrintItemsInGroup ItemGroupLine DataExtRet[2.0]"},
    {"InvoiceQuery", "", TXN_QUERY, "InvoiceRet",
     TXN_HEAD "CustomerRef! ClassRef ARAccountRef TemplateRef[3.0] TxnDate! RefNumber BillAddress ShipAddress "
              "IsPending IsFinanceCharge PONumber TermsRef DueDate SalesRepRef FOB ShipDate ShipMethodRef "
              "Subtotal " US_SALES_TAX "AppliedAmount BalanceRemaining Memo IsPaid CustomerMsgRef IsToBePrinted "
              "CustomerSalesTaxCodeRef[us] SuggestedDiscountAmount SuggestedDiscountDate LinkedTxn "
              "InvoiceLineRet|InvoiceLineGroupRet " CA_TAXES "DataExtRet[2.0]"},
    {"EstimateQuery", "", TXN_QUERY, "EstimateRet",
     TXN_HEAD "CustomerRef! ClassRef TemplateRef[3.0] TxnDate! RefNumber BillAddress IsActive[3.0] PONumber "
              "TermsRef DueDate SalesRepRef FOB Subtotal " US_SALES_TAX "TotalAmount Memo CustomerMsgRef "
              "CustomerSalesTaxCodeRef[us] LinkedTxn[3.0] EstimateLineRet|EstimateLineGroupRet " CA_TAXES
              "DataExtRet[2.0]"},
    {"CreditMemoQuery", "", TXN_QUERY, "CreditMemoRet",
     TXN_HEAD "CustomerRef! ClassRef ARAccountRef TemplateRef[3.0] TxnDate! RefNumber BillAddress ShipAddress "
              "IsPending PONumber TermsRef DueDate SalesRepRef FOB ShipDate ShipMethodRef Subtotal " US_SALES_TAX
              "TotalAmount CreditRemaining Memo CustomerMsgRef IsToBePrinted CustomerSalesTaxCodeRef[us] LinkedTxn "
              "CreditMemoLineRet|CreditMemoLineGroupRet " CA_TAXES "DataExtRet[2.0]"},
    {"PurchaseOrderQuery", "", TXN_QUERY, "PurchaseOrderRet",
     TXN_HEAD "VendorRef ClassRef ShipToEntityRef TemplateRef[3.0] TxnDate! RefNumber VendorAddress ShipAddress "
              "TermsRef DueDate ExpectedDate ShipMethodRef FOB TotalAmount IsManuallyClosed[2.1] "
              "IsFullyReceived[2.1] Memo VendorMsg IsToBePrinted LinkedTxn[3.0] "
              "PurchaseOrderLineRet|PurchaseOrderLineGroupRet DataExtRet[2.0] " CA_TAXES},
    {"CustomerAdd", "",
     "Name IsActive CompanyName Salutation FirstName MiddleName LastName BillAddress ShipAddress Phone AltPhone Fax "
     "Email Contact AltContact CustomerTypeRef TermsRef SalesRepRef SalesTaxCodeRef[us] ItemSalesTaxRef[us] "
     "TaxCodeRef[ca,2.0] ResaleNumber AccountNumber CreditLimit JobStatus JobStartDate JobProjectedEndDate "
     "JobEndDate JobDesc JobTypeRef Notes[3.0]",
     "CustomerRet", nullptr},
    {"CustomerMod", "",
     "ListID EditSequence CompanyName FirstName LastName BillAddress Phone CustomerTypeRef[3.0] TermsRef[3.0] "
     "SalesTaxCodeRef[us,3.0] TaxCodeRef[ca,2.0] AccountNumber CreditLimit[3.0] JobDesc[3.0]",
     "CustomerRet", nullptr},
    {"VendorAdd", "",
     "Name IsActive CompanyName Salutation FirstName MiddleName LastName VendorAddress Phone AltPhone Fax Email "
     "Contact AltContact NameOnCheck AccountNumber Notes[3.0] VendorTypeRef TermsRef CreditLimit VendorTaxIdent "
     "IsVendorEligibleFor1099[us] IsVendorEligibleForT4A[ca,2.0]",
     "VendorRet", nullptr},
    {"VendorMod", "", "ListID EditSequence CompanyName VendorAddress Phone AccountNumber TermsRef[3.0]",
     "VendorRet", nullptr},
    {"ItemInventoryAdd", "",
     "Name IsActive " ITEM_CODES "SalesDesc SalesPrice IncomeAccountRef PurchaseDesc PurchaseCost COGSAccountRef "
     "PrefVendorRef AssetAccountRef ReorderPoint QuantityOnHand",
     "ItemInventoryRet", nullptr},
    {"ItemInventoryMod", "", "ListID EditSequence " ITEM_CODES "SalesDesc SalesPrice PurchaseCost",
     "ItemInventoryRet", nullptr},
    {"ItemServiceAdd", "", "Name IsActive " ITEM_CODES "SalesOrPurchase", "ItemServiceRet", nullptr},
    {"ItemServiceMod", "", "ListID EditSequence " ITEM_CODES "SalesOrPurchaseMod", "ItemServiceRet", nullptr},
    {"ItemNonInventoryAdd", "", "Name IsActive " ITEM_CODES "SalesAndPurchase", "ItemNonInventoryRet", nullptr},
    {"InvoiceAdd", "", SALE_HEAD "InvoiceLineAdd InvoiceLineGroupAdd", "InvoiceRet", nullptr},
    {"CreditMemoAdd", "", SALE_HEAD "CreditMemoLineAdd", "CreditMemoRet", nullptr},
    {"EstimateAdd", "",
     "CustomerRef ClassRef TxnDate RefNumber BillAddress IsActive[3.0] PONumber TermsRef DueDate SalesRepRef FOB "
     "ItemSalesTaxRef[us] Memo CustomerMsgRef CustomerSalesTaxCodeRef[us] EstimateLineAdd EstimateLineGroupAdd",
     "EstimateRet", nullptr},
    {"PurchaseOrderAdd", "",
     "VendorRef ClassRef TxnDate RefNumber VendorAddress TermsRef DueDate ExpectedDate ShipMethodRef FOB Memo "
     "VendorMsg IsToBePrinted PurchaseOrderLineAdd",
     "PurchaseOrderRet", nullptr},
    {"ReceivePaymentAdd", "",
     "CustomerRef ARAccountRef TxnDate RefNumber TotalAmount PaymentMethodRef Memo DepositToAccountRef IsAutoApply",
     "ReceivePaymentRet",
     TXN_HEAD "CustomerRef! ARAccountRef TxnDate! RefNumber TotalAmount PaymentMethodRef Memo DepositToAccountRef "
              "UnusedPayment UnusedCredits ExchangeRate[ca,2.0] AppliedToTxnRet DataExtRet[2.0]"},
};

// Serves requests and answers alike. US 1.1 keeps Addr1 to Addr3, City, State, PostalCode and
// Country; Canadian 3.0 has Addr4 too, and Province in place of State.
#define ADDRESS "Addr1 Addr2 Addr3 Addr4[2.0] City State[us] Province[ca] PostalCode Country"
#define SALE_LINE "ItemRef Desc Quantity Rate ClassRef ServiceDate SalesTaxCodeRef[us] TaxCodeRef[ca,2.0]"

// Aggregates: the children a request gives them (in the reference's order)
// and the order of their children in answers.
struct Aggregate {
  const char* name;  // exact, or "*LineGroupRet" for any group line
  // Null for an aggregate that is found only in answers.
  const char* fields;
  // Null for an aggregate that is only sent; CheckOrder doesn't look inside an element without an
  // answer order.
  const char* answer;
};
// FindAggregate takes the first row that matches, so a pattern row must not stand before an exact
// row it would also match. Names ending in Ref have no row: Content() fills them with a FullName,
// and CheckOrder checks their place but not their children.
const Aggregate kAggregates[] = {
    {"BillAddress", ADDRESS, ADDRESS},
    {"ShipAddress", ADDRESS, ADDRESS},
    {"VendorAddress", ADDRESS, ADDRESS},
    {"Address", nullptr, ADDRESS},
    {"LegalAddress", nullptr, ADDRESS},
    {"CompanyAddressForCustomer", nullptr, ADDRESS},
    {"SalesOrPurchase", "Desc Price AccountRef", "Desc Price|PricePercent AccountRef"},
    {"SalesAndPurchase", "SalesDesc SalesPrice IncomeAccountRef PurchaseDesc PurchaseCost ExpenseAccountRef",
     "SalesDesc SalesPrice IncomeAccountRef PurchaseDesc PurchaseCost ExpenseAccountRef PrefVendorRef"},
    {"SalesOrPurchaseMod", "Desc Price", nullptr},
    {"InvoiceLineAdd", SALE_LINE, nullptr},
    {"CreditMemoLineAdd", SALE_LINE, nullptr},
    {"EstimateLineAdd", "ItemRef Desc Quantity Rate ClassRef SalesTaxCodeRef[us] TaxCodeRef[ca,2.0] MarkupRate",
     nullptr},
    {"PurchaseOrderLineAdd", "ItemRef Desc Quantity Rate ClassRef CustomerRef ServiceDate TaxCodeRef[ca,2.0]", nullptr},
    {"InvoiceLineGroupAdd", "ItemGroupRef Quantity", nullptr},
    {"EstimateLineGroupAdd", "ItemGroupRef Quantity", nullptr},
    {"TxnDateRangeFilter", "FromTxnDate ToTxnDate", nullptr},
    {"InvoiceLineRet", nullptr,
     "TxnLineID! ItemRef Desc Quantity Rate|RatePercent ClassRef Amount ServiceDate SalesTaxCodeRef[us] "
     "TaxCodeRef[ca,2.0] DataExtRet[2.0]"},
    {"CreditMemoLineRet", nullptr,
     "TxnLineID! ItemRef Desc Quantity Rate|RatePercent ClassRef Amount ServiceDate SalesTaxCodeRef[us] "
     "TaxCodeRef[ca,2.0] DataExtRet[2.0]"},
    {"EstimateLineRet", nullptr,
     "TxnLineID! ItemRef Desc Quantity Rate|RatePercent ClassRef Amount SalesTaxCodeRef[us] TaxCodeRef[ca,2.0] "
     "MarkupRate|MarkupRatePercent DataExtRet[2.0]"},
    {"PurchaseOrderLineRet", nullptr,
     "TxnLineID! ItemRef Desc Quantity Rate ClassRef Amount CustomerRef ServiceDate ReceivedQuantity "
     "IsManuallyClosed[2.1] TaxCodeRef[ca,2.0] DataExtRet[2.0]"},
    {"*LineGroupRet", nullptr,
     "TxnLineID[2.1] ItemGroupRef! Desc Quantity IsPrintItemsInGroup TotalAmount ServiceDate[<2.1] *LineRet "
     "DataExtRet[2.0]"},
    {"ItemGroupLine", nullptr, "ItemRef Quantity"},
    {"DataExtRet", nullptr, "OwnerID! DataExtName! DataExtType! DataExtValue!"},
};

// Texts of the leaves a request carries; names of records the generated
// companies hold.
const std::map<std::string, std::string>& Values() {
  // The key is the element name alone, so an element has the same text in whichever request it
  // occurs. References must name records that the generated company holds, or the request is
  // answered with an error status. Name, ListID and EditSequence are missing here because
  // Content() supplies them from elsewhere.
  static const std::map<std::string, std::string> values = {
      {"IsActive", "true"}, {"CompanyName", "Order Test Ltd"}, {"Salutation", "Ms"}, {"FirstName", "Ada"},
      {"MiddleName", "B"}, {"LastName", "Cole"}, {"Phone", "555-0199"}, {"AltPhone", "555-0198"},
      {"Fax", "555-0197"}, {"Email", "ada@example.com"}, {"Contact", "Ada"}, {"AltContact", "Ben"},
      {"ResaleNumber", "R-1"}, {"AccountNumber", "A-1"}, {"CreditLimit", "500.00"}, {"JobStatus", "Awarded"},
      {"JobStartDate", "2024-03-05"}, {"JobProjectedEndDate", "2024-04-05"}, {"JobEndDate", "2024-05-05"},
      {"JobDesc", "Refit"}, {"Notes", "Noted"}, {"NameOnCheck", "Order Test"}, {"VendorTaxIdent", "12-345"},
      {"IsVendorEligibleFor1099", "false"}, {"IsVendorEligibleForT4A", "false"}, {"SalesDesc", "Sold"},
      {"SalesPrice", "12.50"}, {"PurchaseDesc", "Bought"}, {"PurchaseCost", "7.25"}, {"ReorderPoint", "4"},
      {"QuantityOnHand", "9"}, {"Desc", "Described"}, {"Price", "11.00"}, {"Quantity", "2"}, {"Rate", "10.00"},
      {"MarkupRate", "1.50"}, {"ServiceDate", "2024-03-05"}, {"TxnDate", "2024-03-05"}, {"DueDate", "2024-04-05"},
      {"ShipDate", "2024-03-06"}, {"ExpectedDate", "2024-03-20"}, {"RefNumber", "T-1"}, {"IsPending", "false"},
      {"PONumber", "PO-9"}, {"FOB", "Dock"}, {"Memo", "Ordered"}, {"IsToBePrinted", "false"},
      {"VendorMsg", "Thanks"}, {"TotalAmount", "25.00"}, {"IsAutoApply", "true"}, {"Addr1", "1 Main Street"},
      {"Addr2", "Floor 2"}, {"Addr3", "Suite 3"}, {"Addr4", "Door 4"}, {"City", "Springfield"}, {"State", "CA"},
      {"Province", "ON"}, {"PostalCode", "90001"}, {"Country", "Home"}, {"ActiveStatus", "All"},
      {"IncludeLineItems", "true"}, {"FromTxnDate", "2000-01-01"}, {"ToTxnDate", "2030-01-01"},
      {"OwnerID", QS_StoreGenerator::kDataExtOwner},
      // References by name.
      {"CustomerTypeRef", "Retail"}, {"TermsRef", "Net 30"}, {"SalesRepRef", "AB"}, {"SalesTaxCodeRef", "Tax"},
      {"ItemSalesTaxRef", "State Tax"}, {"TaxCodeRef", "S"}, {"TaxCodeForSaleRef", "S"},
      {"TaxCodeForPurchaseRef", "S"}, {"CustomerSalesTaxCodeRef", "Tax"}, {"JobTypeRef", "Installation"},
      {"VendorTypeRef", "Supplies"}, {"ClassRef", "East"}, {"ARAccountRef", "Accounts Receivable"},
      {"ShipMethodRef", "UPS"}, {"CustomerMsgRef", "Thank you for your business."}, {"CustomerRef", "Customer 00001"},
      {"VendorRef", "Vendor 001"}, {"PrefVendorRef", "Vendor 001"}, {"ItemRef", "Inv-00001"},
      {"ItemGroupRef", "Gro-00005"}, {"IncomeAccountRef", "Sales"}, {"COGSAccountRef", "Cost of Goods Sold"},
      {"AssetAccountRef", "Inventory Asset"}, {"ExpenseAccountRef", "Office Supplies"}, {"AccountRef", "Sales"},
      {"DepositToAccountRef", "Checking"}, {"PaymentMethodRef", "Cash"}};
  return values;
}

// The version's tag test, written apart from the stand-in's.
bool Has(const Version& version, const std::string& tags) {
  // Empty tags yield no entry in this loop, so an element without a bracket belongs to every
  // version.
  std::istringstream list(tags);
  for (std::string tag; std::getline(list, tag, ',');) {
    if ((tag == "us" && version.canadian) || (tag == "ca" && !version.canadian)) return false;
    // The limit itself is excluded: "<3.0" holds for 2.0 and fails for 3.0. The small tolerance
    // keeps two equal version numbers equal despite floating-point rounding, here and in the test
    // below.
    if (!tag.empty() && tag[0] == '<' && version.number >= std::atof(tag.c_str() + 1) - 1e-9) return false;
    if (!tag.empty() && std::isdigit(static_cast<unsigned char>(tag[0])) &&
        version.number < std::atof(tag.c_str()) - 1e-9) {
      return false;
    }
  }
  return true;
}

// One place in an order. Its position in the vector that Entries() returns is what CheckOrder
// compares.
struct Entry {
  std::vector<std::string> names;  // the alternatives of one place
  bool required;
};

// The entries of an order that the version has.
std::vector<Entry> Entries(const Version& version, const char* order) {
  std::vector<Entry> entries;
  // A null order reads as an empty one and gives no entries. Words are split at blanks, so a tag
  // list must not contain any.
  std::istringstream words(order ? order : "");
  for (std::string word; words >> word;) {
    std::string tags;
    size_t bracket = word.find('[');
    if (bracket != std::string::npos) {
      // Leaves out both brackets: in "OwnerID[2.0]" the bracket is at 7 of 12 characters, so 12 -
      // 7 - 2 = 3 characters are taken from position 8, "2.0".
      tags = word.substr(bracket + 1, word.size() - bracket - 2);
      word.erase(bracket);
    }
    // Elements the version lacks are dropped here. A request thus never sends them, and an answer
    // that holds one fails as out of order.
    if (!Has(version, tags)) continue;
    // The mark is looked for after the bracket has been cut off, so it has to stand before the
    // bracket. It applies to the whole place, not to one alternative.
    Entry entry{{}, !word.empty() && word.back() == '!'};
    // The mark must go before the names are split, or it would stay on the last of them and that
    // name would match nothing.
    if (entry.required) word.pop_back();
    std::istringstream names(word);
    for (std::string name; std::getline(names, name, '|');) entry.names.push_back(name);
    entries.push_back(entry);
  }
  return entries;
}

bool Matches(const std::string& pattern, const std::string& name) {
  if (pattern[0] != '*') return pattern == name;
  // The star is not part of the ending: "*LineRet" is compared with the last 7 characters of
  // "InvoiceLineRet", from position 7. The length test comes first because the position would wrap
  // around for a shorter name.
  return name.size() >= pattern.size() - 1 && name.compare(name.size() - pattern.size() + 1, std::string::npos,
                                                            pattern, 1, std::string::npos) == 0;
}

// Null means a leaf or a reference, which has no order of its own. The pointer leads into the
// static table and needs no release.
const Aggregate* FindAggregate(const std::string& name) {
  for (const Aggregate& aggregate : kAggregates) {
    if (Matches(aggregate.name, name)) return &aggregate;
  }
  return nullptr;
}

// Gives each version its own company and session and holds the two halves of the test: Fields()
// and Content() build a request from an order, and CheckOrder() holds an answer against one. Both
// read orders through Entries(), so request and answer are cut to the same version.
class DialectOrderTest : public testing::TestWithParam<Version> {
 protected:
  DialectOrderTest() : mCompany(QS_TestCompany::SmallOptions(GetParam().canadian)) {}

  void SetUp() override {
    // The control file has to name the Canadian versions before the session is opened.
    if (GetParam().canadian) mCompany.Control("versions: CA2.0 CA3.0\n");
    ASSERT_EQ(mClient.Open(mCompany.Path()), S_OK) << Client::ErrorText();
  }
  // GoogleTest runs this even after a failed SetUp, so the client may be one whose Open did not
  // succeed.
  void TearDown() override { mClient.Close(); }

  std::string Prolog() const {
    std::string name = GetParam().name;
    // Only 1.1 is announced by a document type; the others, such as CA2.0, go into the qbxml
    // instruction under the name in kVersions.
    return name == "1.1" ? "<?xml version=\"1.0\"?><!DOCTYPE QBXML PUBLIC '-//INTUIT//DTD QBXML QBD 1.1//EN'>"
                         : "<?xml version=\"1.0\"?><?qbxml version=\"" + name + "\"?>";
  }
  // Sends one request; the answer's response element, or none.
  QS_XmlDoc::NodeId Send(const std::string& body, QS_XmlDoc& answer) {
    // The returned node belongs to the caller's document and is of use only together with it.
    std::string response;
    HRESULT result = mClient.Request(
        Prolog() + "<QBXML><QBXMLMsgsRq onError=\"stopOnError\">" + body + "</QBXMLMsgsRq></QBXML>", response);
    EXPECT_EQ(result, S_OK) << Client::ErrorText() << "\n" << body;
    std::string error;
    // kNone covers a failed call, an unreadable answer and an answer without a response element,
    // so callers have to test for it before they go on.
    if (result != S_OK || !answer.Parse(response, error)) return QS_XmlDoc::kNone;
    // The root's first child holds the responses, and as one request is sent, the first of them is
    // the one wanted.
    QS_XmlDoc::NodeId messages = answer.FirstChild(answer.Root());
    return messages == QS_XmlDoc::kNone ? QS_XmlDoc::kNone : answer.FirstChild(messages);
  }
  // The content of a request element: a leaf's text, a reference by name,
  // or an aggregate's fields.
  std::string Content(const std::string& name) {
    // Counts on through the whole test, so added records are named "Order 1", "Order 2" and so on,
    // and no two of them collide.
    if (name == "Name") return "Order " + std::to_string(++mSerial);
    // The values looked up for a modify are tried before the fixed ones.
    auto mine = mFound.find(name);
    if (mine != mFound.end()) return mine->second;
    const Aggregate* aggregate = FindAggregate(name);
    // Calls itself through Fields(): InvoiceLineAdd becomes its line fields, among them an ItemRef
    // that holds a FullName.
    if (aggregate && aggregate->fields) return Fields(aggregate->fields);
    auto value = Values().find(name);
    EXPECT_NE(value, Values().end()) << name;
    // EXPECT_NE reports the missing entry but lets the function continue, so it has to leave here
    // before the end iterator is read.
    if (value == Values().end()) return std::string();
    // Only the ending counts, so RefNumber is a leaf. The length test keeps the start position
    // from wrapping around for short names.
    bool ref = name.size() > 3 && name.compare(name.size() - 3, 3, "Ref") == 0;
    // Names of references go in unescaped, so their entries in Values() must not hold characters
    // that XML reserves.
    return ref ? "<FullName>" + value->second + "</FullName>" : QS_XmlDoc::Escape(value->second, false);
  }
  std::string Fields(const char* order) {
    std::string body;
    for (const Entry& entry : Entries(GetParam(), order)) {
      // Sends the first name of each place; a field list with alternatives would never try the
      // others.
      body += "<" + entry.names[0] + ">" + Content(entry.names[0]) + "</" + entry.names[0] + ">";
    }
    return body;
  }
  // Checks the children of an answer element against the order, and the
  // aggregates among them against theirs.
  void CheckOrder(const QS_XmlDoc& doc, QS_XmlDoc::NodeId node, const char* order) {
    std::vector<Entry> entries = Entries(GetParam(), order);
    // One flag for each place, so for a required choice any one of its alternatives is enough.
    std::vector<bool> seen(entries.size(), false);
    size_t place = 0;
    for (QS_XmlDoc::NodeId child = doc.FirstChild(node); child != QS_XmlDoc::kNone; child = doc.Next(child)) {
      const std::string& name = doc.Name(child);
      // The search starts at the place of the last child, not after it, so an element may repeat
      // and the alternatives of one place may mix, as invoice lines and group lines do.
      size_t at = place;
      auto holds = [&](size_t i) {
        for (const std::string& pattern : entries[i].names) {
          if (Matches(pattern, name)) return true;
        }
        return false;
      };
      while (at < entries.size() && !holds(at)) ++at;
      // Nothing from the current place on matches: the element is unknown to this version, or its
      // place has been passed. For a US 1.1 address with City (3) after State (4), the search
      // starts at 4 and finds no City.
      if (at == entries.size()) {
        ADD_FAILURE() << "<" << name << "> in <" << doc.Name(node) << "> is not in the qbXML " << GetParam().name
                      << " order or comes too late";
        // The place stays where it was, so one misplaced element doesn't make the ones after it
        // fail; in that address PostalCode is still found at 5.
        continue;
      }
      place = at;
      seen[at] = true;
      const Aggregate* aggregate = FindAggregate(name);
      // Goes down into nested aggregates: a group line leads to the lines inside it, and these to
      // their DataExtRet.
      if (aggregate && aggregate->answer) CheckOrder(doc, child, aggregate->answer);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
      // A required element that came too late was never marked, so it is reported here as lacking
      // as well.
      EXPECT_TRUE(seen[i] || !entries[i].required) << "<" << doc.Name(node) << "> lacks <" << entries[i].names[0] << ">";
    }
  }
  // The ListID and EditSequence of the first record a modify may change (the
  // modifies keep its name, which later requests refer to).
  void FindRecordToChange(const std::string& list) {
    QS_XmlDoc answer;
    // The query carries only MaxReturned, because any one record will do.
    QS_XmlDoc::NodeId rs = Send("<" + list + "QueryRq><MaxReturned>1</MaxReturned></" + list + "QueryRq>", answer);
    QS_XmlDoc::NodeId record = rs == QS_XmlDoc::kNone ? QS_XmlDoc::kNone : answer.FirstChild(rs);
    // Leaves only this function, not the test that called it.
    ASSERT_NE(record, QS_XmlDoc::kNone) << list;
    // QuickBooks accepts a modify only with the record's current EditSequence, so both values are
    // read from the company just before the change.
    mFound["ListID"] = answer.ChildText(record, "ListID");
    mFound["EditSequence"] = answer.ChildText(record, "EditSequence");
  }

  // Declared before the client, so it is destroyed after it and the company outlasts the session.
  QS_TestCompany mCompany;
  Client mClient;
  int mSerial = 0;
  // Holds texts for the current message only; the test empties it after each one.
  std::map<std::string, std::string> mFound;
};

TEST_P(DialectOrderTest, EveryMessageIsAnsweredInTheOrderOfItsVersion) {
  for (const Message& message : kMessages) {
    // SalesTaxCodeQuery, for example, is skipped for Canadian versions, and TaxCodeQuery for US
    // ones.
    if (!Has(GetParam(), message.tags)) continue;
    SCOPED_TRACE(std::string(message.request) + " in qbXML " + GetParam().name);
    std::string request = message.request;
    bool mod = request.compare(request.size() - 3, 3, "Mod") == 0;
    // Has to run before Fields(), which takes ListID and EditSequence from what is found here.
    // "ItemInventoryMod" without its last three letters names the list to query.
    if (mod) FindRecordToChange(request.substr(0, request.size() - 3));
    std::string inner = Fields(message.fields);
    // An add or modify holds one element named after the request.
    if (request.compare(request.size() - 5, 5, "Query") != 0) inner = "<" + request + ">" + inner + "</" + request + ">";
    QS_XmlDoc answer;
    // The names nest: a CustomerAddRq holds one CustomerAdd with the fields, while a
    // CustomerQueryRq holds its filters directly.
    QS_XmlDoc::NodeId rs = Send("<" + request + "Rq requestID=\"7\">" + inner + "</" + request + "Rq>", answer);
    ASSERT_NE(rs, QS_XmlDoc::kNone);
    const auto* attributes = answer.Attributes(rs);
    ASSERT_NE(attributes, nullptr);
    std::string code, text;
    for (const auto& attribute : *attributes) {
      if (attribute.first == "statusCode") code = attribute.second;
      if (attribute.first == "statusMessage") text = attribute.second;
    }
    // Not fatal, so the records of a refused request are still looked at; the status message and
    // the fields sent are printed to explain the refusal.
    EXPECT_EQ(code, "0") << text << "\n" << inner;
    // Adds and modifies answer the record they made, in the order of its query.
    const char* order = message.answer;
    for (const Message& query : kMessages) {
      // An order the message brings itself is kept, and otherwise the first query with the same
      // record wins: CustomerAdd and CustomerMod both end up with the order of CustomerQuery. One
      // side is made a string so that the texts are compared, not the pointers.
      if (!order && std::string(query.ret) == message.ret && query.answer) order = query.answer;
    }
    ASSERT_NE(order, nullptr);
    size_t records = 0;
    for (QS_XmlDoc::NodeId record = answer.FirstChild(rs); record != QS_XmlDoc::kNone; record = answer.Next(record)) {
      EXPECT_EQ(answer.Name(record), message.ret);
      CheckOrder(answer, record, order);
      ++records;
    }
    // Without a record the loop above would check nothing and the message would pass.
    EXPECT_GT(records, 0u);
    // Keeps the ListID and EditSequence of one record out of the messages that follow.
    mFound.clear();
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, DialectOrderTest, testing::ValuesIn(kVersions),
                         [](const testing::TestParamInfo<Version>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             // GoogleTest allows only letters, digits and underscores in the name
                             // of a parameterised test, so "CA2.0" becomes "CA2_0".
                             if (c == '.') c = '_';
                           }
                           return name;
                         });

}  // namespace
