// Adds, modifies and data extensions straight through the request handler:
// the refusals QuickBooks gives, onError, prices and taxes, identifiers and
// the places where the grammar refuses a request as a whole.
#include "QS_RequestHandler.h"
#include "QS_TestCompany.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

// Answer passes this list with every request of this fixture.
const std::vector<std::string> kUsVersions = {"1.0", "1.1", "2.0", "2.1", "3.0"};

// GoogleTest builds a new fixture for each test, so mStore is loaded again each time. Within one
// test the records added by one Answer call are still there for the next, and several tests rely
// on that.
class UpdateHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(mStore.Load(error)) << error;
  }
  // The response, or "refused: <reason>".
  std::string Answer(const std::string& body, const char* onError = "continueOnError",
                     const char* prolog = "<?qbxml version=\"3.0\"?>") {
    std::string response, reason;
    QS_RequestHandler handler(mStore);
    std::string request = std::string("<?xml version=\"1.0\"?>") + prolog + "<QBXML><QBXMLMsgsRq onError=\"" + onError +
                          "\">" + body + "</QBXMLMsgsRq></QBXML>";
    return handler.Process(request, kUsVersions, response, reason) ? response : "refused: " + reason;
  }
  // Works for list records only, since transactions carry a TxnID instead of a ListID. The index
  // counts from 0 and must be below the number of records.
  std::string Id(const char* retName, size_t index = 0) {
    return mStore.Doc().ChildText(mStore.Records(retName)[index], "ListID");
  }
  std::string Text(const char* retName, size_t index, const char* element) {
    return mStore.Doc().ChildText(mStore.Records(retName)[index], element);
  }

  // Must come before mStore, whose initializer asks it for the path.
  QS_TestCompany mCompany;
  QS_CompanyStore mStore{mCompany.Path()};
};

// Reads the first status only, so it suits bodies with a single request. The 12 is the length of
// the searched text up to and including the opening quote: statusCode="3100" yields 3100. Without
// a status the whole text is returned, so a failed comparison shows the refusal reason.
std::string StatusOf(const std::string& response) {
  size_t at = response.find("statusCode=\"");
  return at == std::string::npos ? response : response.substr(at + 12, response.find('"', at + 12) - at - 12);
}

// Returns the text of the first element with this name, or an empty string if there is none. An
// opening tag with attributes is not matched, because the search includes the closing bracket.
std::string ElementText(const std::string& text, const std::string& name) {
  size_t start = text.find("<" + name + ">");
  if (start == std::string::npos) return std::string();
  // Skips the name and its two brackets, 10 characters for Subtotal.
  start += name.size() + 2;
  return text.substr(start, text.find("</" + name + ">", start) - start);
}

TEST_F(UpdateHandlerTest, NamesAreUniqueAndLimitedAsQuickBooksKeepsThem) {
  const std::string accounts = "<IncomeAccountRef><FullName>Sales</FullName></IncomeAccountRef>"
                               "<COGSAccountRef><FullName>Cost of Goods Sold</FullName></COGSAccountRef>"
                               "<AssetAccountRef><FullName>Inventory Asset</FullName></AssetAccountRef>";
  // An empty parent leaves ParentRef out, which adds a top-level customer; with a parent the
  // record becomes a job.
  auto customer = [](const std::string& name, const std::string& parent = std::string()) {
    return "<CustomerAddRq><CustomerAdd><Name>" + name + "</Name>" +
           (parent.empty() ? std::string() : "<ParentRef><FullName>" + parent + "</FullName></ParentRef>") +
           "</CustomerAdd></CustomerAddRq>";
  };
  auto service = [](const std::string& name) {
    return "<ItemServiceAddRq><ItemServiceAdd><Name>" + name + "</Name><SalesOrPurchase><Price>5.00</Price>"
           "<AccountRef><FullName>Sales</FullName></AccountRef></SalesOrPurchase></ItemServiceAdd></ItemServiceAddRq>";
  };
  // Status 3100 marks a name already taken, 3070 one that is too long. Customers and vendors share
  // one set of names, as do the item types among themselves, and letter case makes no difference.
  // Job names need to differ only under the same parent. The length cases sit on both sides of the
  // limit: 41 passes and 42 fails for customers, 31 and 32 for items.
  struct Case {
    std::string request;
    const char* status;
  } cases[] = {
      {customer("customer 00001"), "3100"},
      {customer("Job 1", "Customer 00003"), "3100"},  // Customer 00003 has a Job 1 already
      {customer("Job 1", "Customer 00001"), "0"},
      {"<VendorAddRq><VendorAdd><Name>Customer 00002</Name></VendorAdd></VendorAddRq>", "3100"},
      {customer("VENDOR 001"), "3100"},
      {customer(std::string(41, 'c')), "0"},
      {customer(std::string(42, 'c')), "3070"},
      {service(Text("ItemNonInventoryRet", 0, "Name")), "3100"},  // a name of another item type
      {"<ItemInventoryAddRq><ItemInventoryAdd><Name>" + Text("ItemGroupRet", 0, "Name") + "</Name>" + accounts +
           "</ItemInventoryAdd></ItemInventoryAddRq>",
       "3100"},
      {service(std::string(31, 's')), "0"},
      {service(std::string(32, 's')), "3070"},
  };
  // The rows run in order against one store, so a name accepted in an earlier row is taken for the
  // later ones.
  for (const Case& c : cases) EXPECT_EQ(StatusOf(Answer(c.request)), c.status) << c.request;
  // Jobs are CustomerRet records too. The two accepted adds are Job 1 below Customer 00001 and the
  // name of 41 letters.
  EXPECT_EQ(mStore.Records("CustomerRet").size(), 40u + 2u);
}

TEST_F(UpdateHandlerTest, AReferenceToNothingIsRefusedAndChangesNothing) {
  const std::string customer = Id("CustomerRet", 1);
  // Taken before any request runs, to prove at the end that a refused invoice left no trace on the
  // customer.
  const std::string balance = Text("CustomerRet", 1, "Balance");
  const size_t invoices = mStore.Records("InvoiceRet").size();
  // Status 3140 is for a bad reference inside a record, 3120 for a modify whose own target is
  // missing. In the second row the customer and the first line are good and only the second line
  // names an unknown item, so the handler must not have stored or booked anything by the time it
  // finds the fault.
  struct Case {
    std::string request;
    const char* status;
    const char* message;
  } cases[] = {
      {"<InvoiceAddRq><InvoiceAdd><CustomerRef><ListID>80000999-1</ListID></CustomerRef><InvoiceLineAdd>"
       "<Amount>5.00</Amount></InvoiceLineAdd></InvoiceAdd></InvoiceAddRq>",
       "3140", "There is an invalid reference to QuickBooks Customer &quot;80000999-1&quot; in the Invoice."},
      {"<InvoiceAddRq><InvoiceAdd><CustomerRef><ListID>" + customer + "</ListID></CustomerRef><InvoiceLineAdd>"
       "<Amount>5.00</Amount></InvoiceLineAdd><InvoiceLineAdd><ItemRef><FullName>No Such Item</FullName></ItemRef>"
       "</InvoiceLineAdd></InvoiceAdd></InvoiceAddRq>",
       "3140", "QuickBooks Item &quot;No Such Item&quot;"},
      {"<CustomerAddRq><CustomerAdd><Name>Termless</Name><TermsRef><FullName>Net 99</FullName></TermsRef>"
       "</CustomerAdd></CustomerAddRq>",
       "3140", "QuickBooks StandardTerms &quot;Net 99&quot; in the Customer"},
      {"<CustomerModRq><CustomerMod><ListID>80000999-1</ListID><EditSequence>1</EditSequence></CustomerMod>"
       "</CustomerModRq>",
       "3120", "Object &quot;80000999-1&quot; specified in the request cannot be found."},
      // An inventory adjustment takes inventory items only.
      {"<InventoryAdjustmentAddRq><InventoryAdjustmentAdd><AccountRef><FullName>Inventory Adjustment</FullName>"
       "</AccountRef><InventoryAdjustmentLineAdd><ItemRef><ListID>" + Id("ItemServiceRet") + "</ListID></ItemRef>"
       "<QuantityAdjustment><NewQuantity>3</NewQuantity></QuantityAdjustment></InventoryAdjustmentLineAdd>"
       "</InventoryAdjustmentAdd></InventoryAdjustmentAddRq>",
       "3140", "in the InventoryAdjustment."},
  };
  for (const Case& c : cases) {
    std::string response = Answer(c.request);
    EXPECT_EQ(StatusOf(response), c.status) << response;
    EXPECT_NE(response.find("statusSeverity=\"Error\""), std::string::npos) << response;
    // The message names the kind of object looked for and quotes the ListID or the name, whichever
    // the request used.
    EXPECT_NE(response.find(c.message), std::string::npos) << response;
  }
  EXPECT_EQ(mStore.Records("InvoiceRet").size(), invoices);
  EXPECT_EQ(mStore.Records("CustomerRet").size(), 40u);
  // The generated company has no inventory adjustments, so a single stored one would show here.
  EXPECT_EQ(mStore.Records("InventoryAdjustmentRet").size(), 0u);
  // Compared as text: the balance must be the same string, not just an equal amount.
  EXPECT_EQ(Text("CustomerRet", 1, "Balance"), balance);
}

TEST_F(UpdateHandlerTest, OnErrorDecidesWhetherTheRequestsAfterARefusalRun) {
  const std::string body = "<CustomerAddRq requestID=\"1\"><CustomerAdd><Name>Customer 00001</Name></CustomerAdd>"
                           "</CustomerAddRq><VendorAddRq requestID=\"2\"><VendorAdd><Name>Late Vendor</Name>"
                           "</VendorAdd></VendorAddRq>";
  std::string stopped = Answer(body, "stopOnError");
  EXPECT_NE(stopped.find("<CustomerAddRs requestID=\"1\" statusCode=\"3100\""), std::string::npos) << stopped;
  // The request after the failure gets no answer element at all, not even one with an error
  // status.
  EXPECT_EQ(stopped.find("VendorAddRs"), std::string::npos) << stopped;
  EXPECT_EQ(mStore.Records("VendorRet").size(), 5u);

  // The same body can run again because the first run added nothing: the customer was refused and
  // the vendor was not reached. Now the vendor goes in and the count rises from 5 to 6.
  std::string continued = Answer(body);
  EXPECT_NE(continued.find("<CustomerAddRs requestID=\"1\" statusCode=\"3100\""), std::string::npos);
  EXPECT_NE(continued.find("<VendorAddRs requestID=\"2\" statusCode=\"0\""), std::string::npos) << continued;
  EXPECT_EQ(mStore.Records("VendorRet").size(), 6u);
}

TEST_F(UpdateHandlerTest, SalesArePricedAndTaxedAndMoveTheBalance) {
  // Customer 00002 pays the 5% state tax and is taxable.
  const std::string customer = Id("CustomerRet", 1);
  ASSERT_EQ(Text("CustomerRet", 1, "Name"), "Customer 00002");
  // The generated balance need not be zero, so it is read first and the last check works with the
  // difference.
  const double balance = std::strtod(Text("CustomerRet", 1, "Balance").c_str(), nullptr);
  std::string response = Answer(
      "<InvoiceAddRq requestID=\"8\"><InvoiceAdd><CustomerRef><ListID>" + customer + "</ListID></CustomerRef>"
      "<InvoiceLineAdd><Desc>Taxed</Desc><Quantity>2</Quantity><Rate>10.00</Rate><SalesTaxCodeRef><FullName>Tax"
      "</FullName></SalesTaxCodeRef></InvoiceLineAdd>"
      "<InvoiceLineAdd><Desc>Untaxed</Desc><Amount>30.00</Amount><SalesTaxCodeRef><FullName>Non</FullName>"
      "</SalesTaxCodeRef></InvoiceLineAdd>"
      "<InvoiceLineAdd><Desc>Discount</Desc><RatePercent>-10</RatePercent></InvoiceLineAdd></InvoiceAdd>"
      "</InvoiceAddRq>"
      "<CreditMemoAddRq requestID=\"9\"><CreditMemoAdd><CustomerRef><ListID>" + customer + "</ListID></CustomerRef>"
      "<CreditMemoLineAdd><Amount>8.00</Amount></CreditMemoLineAdd></CreditMemoAdd></CreditMemoAddRq>");
  // The lines are 2 * 10.00 = 20.00, then 30.00, then -10% of the line just before it, -3.00,
  // which makes 47.00. Taken on the running total of 50.00, the discount would have been -5.00.
  // ElementText finds the first match, and the invoice is answered before the credit memo, so
  // these figures are the invoice's.
  EXPECT_EQ(ElementText(response, "Subtotal"), "47.00") << response;
  EXPECT_EQ(ElementText(response, "SalesTaxPercentage"), "5.00");
  // Only the line with code Tax counts: 5% of 20.00 is 1.00. With the subtotal of 47.00 that
  // leaves 48.00 to pay.
  EXPECT_EQ(ElementText(response, "SalesTaxTotal"), "1.00");
  EXPECT_EQ(ElementText(response, "BalanceRemaining"), "48.00");
  EXPECT_NE(response.find("<Amount>-3.00</Amount>"), std::string::npos);
  // The credit memo line has neither tax code nor item, and its 8.00 stays without tax.
  EXPECT_NE(response.find("<CreditRemaining>8.00</CreditRemaining>"), std::string::npos) << response;
  // The customer's tax item and tax code are filled in from the customer.
  EXPECT_NE(response.find("<ItemSalesTaxRef><ListID>"), std::string::npos);
  EXPECT_NE(response.find("<CustomerSalesTaxCodeRef><ListID>"), std::string::npos);
  // The invoice raises the balance by 48 and the credit memo lowers it by 8, 40 in all.
  // EXPECT_DOUBLE_EQ allows for the rounding of the two conversions from text.
  EXPECT_DOUBLE_EQ(std::strtod(Text("CustomerRet", 1, "Balance").c_str(), nullptr), balance + 48 - 8);
}

TEST_F(UpdateHandlerTest, AModifyChangesOnlyTheElementsItCarriesEvenInsideAnAggregate) {
  // The second item is a service sold at a price, with description and account.
  const size_t service = 0;
  std::string id = Id("ItemServiceRet", service), sequence = Text("ItemServiceRet", service, "EditSequence");
  QS_XmlDoc::NodeId record = mStore.Records("ItemServiceRet")[service];
  QS_XmlDoc::NodeId sales = mStore.Doc().Child(record, "SalesOrPurchase");
  ASSERT_NE(sales, QS_XmlDoc::kNone);
  // Kept to compare after the modify, which sends a price but no description.
  std::string desc = mStore.Doc().ChildText(sales, "Desc");
  std::string response = Answer("<ItemServiceModRq requestID=\"4\"><ItemServiceMod><ListID>" + id +
                                "</ListID><EditSequence>" + sequence + "</EditSequence><SalesOrPurchaseMod><Price>99.50"
                                "</Price></SalesOrPurchaseMod></ItemServiceMod></ItemServiceModRq>");
  EXPECT_EQ(StatusOf(response), "0") << response;
  // The aggregate is looked up again, so the checks read the record as it stands after the modify
  // and not through a node id from before it.
  sales = mStore.Doc().Child(mStore.Records("ItemServiceRet")[service], "SalesOrPurchase");
  EXPECT_EQ(mStore.Doc().ChildText(sales, "Price"), "99.50");
  EXPECT_EQ(mStore.Doc().ChildText(sales, "Desc"), desc);
  // The account was not in the request either, so it must survive; replacing the whole aggregate
  // with the one sent would lose it.
  EXPECT_NE(mStore.Doc().Child(sales, "AccountRef"), QS_XmlDoc::kNone);
  // Each successful modify must give the record a new EditSequence.
  EXPECT_NE(Text("ItemServiceRet", service, "EditSequence"), sequence);

  // Renaming a customer renames its jobs.
  response = Answer("<CustomerModRq><CustomerMod><ListID>" + Id("CustomerRet", 2) + "</ListID><EditSequence>" +
                    Text("CustomerRet", 2, "EditSequence") + "</EditSequence><Name>Renamed</Name></CustomerMod>"
                    "</CustomerModRq>");
  EXPECT_EQ(StatusOf(response), "0") << response;
  // Index 3 is the job of the customer at index 2. Its FullName contains the parent's name, so a
  // rename has to reach the records below as well.
  EXPECT_EQ(Text("CustomerRet", 3, "FullName"), "Renamed:Job 1");

  // A customer cannot move below its own job.
  response = Answer("<CustomerModRq><CustomerMod><ListID>" + Id("CustomerRet", 2) + "</ListID><EditSequence>" +
                    Text("CustomerRet", 2, "EditSequence") + "</EditSequence><ParentRef><ListID>" +
                    Id("CustomerRet", 3) + "</ListID></ParentRef></CustomerMod></CustomerModRq>");
  // Accepting this would make the customer its own ancestor, and a FullName built from the parents
  // would have no end. The EditSequence was read again for this request because the rename had
  // changed it.
  EXPECT_EQ(StatusOf(response), "3140") << response;
  // Sublevel 0 shows that the customer is still at the top level after the refusal.
  EXPECT_EQ(Text("CustomerRet", 2, "Sublevel"), "0");
}

TEST_F(UpdateHandlerTest, EveryAddAndModifyAnswersItsRecordWithTheKeyTimesAndEditSequenceFirst) {
  const std::string customer = "<CustomerRef><FullName>Customer 00002</FullName></CustomerRef>";
  const std::string item = "<ItemRef><ListID>" + Id("ItemInventoryRet") + "</ListID></ItemRef>";
  const std::string group = "<ItemGroupRef><ListID>" + Id("ItemGroupRet") + "</ListID></ItemGroupRef>";
  const std::string accounts = "<IncomeAccountRef><FullName>Sales</FullName></IncomeAccountRef>"
                               "<COGSAccountRef><FullName>Cost of Goods Sold</FullName></COGSAccountRef>"
                               "<AssetAccountRef><FullName>Inventory Asset</FullName></AssetAccountRef>";
  const std::string both = "<SalesAndPurchase><SalesPrice>9.00</SalesPrice><IncomeAccountRef><FullName>Sales"
                           "</FullName></IncomeAccountRef><PurchaseCost>4.00</PurchaseCost><ExpenseAccountRef>"
                           "<FullName>Office Supplies</FullName></ExpenseAccountRef></SalesAndPurchase>";
  // Called while the table below is built, so the values come from the store before any of the
  // rows has run.
  auto sequence = [&](const char* retName, size_t index) { return Text(retName, index, "EditSequence"); };
  // The order of rows matters: the purchase order names the vendor Paper Mill and the service item
  // names Widget as its parent, both added by earlier rows. A null retName marks the one row that
  // must fail, and there it is the parent's type that is wrong, not its absence.
  struct Case {
    std::string request;
    const char* retName;
    const char* key;
  } cases[] = {
      {"<VendorAddRq><VendorAdd><Name>Paper Mill</Name><VendorAddress><Addr1>1 Mill Road</Addr1><City>Riverton</City>"
       "</VendorAddress><TermsRef><FullName>Net 30</FullName></TermsRef></VendorAdd></VendorAddRq>",
       "VendorRet", "ListID"},
      {"<ItemInventoryAddRq><ItemInventoryAdd><Name>Widget</Name><SalesPrice>12.00</SalesPrice>" + accounts +
           "<QuantityOnHand>10</QuantityOnHand><TotalValue>45.00</TotalValue></ItemInventoryAdd></ItemInventoryAddRq>",
       "ItemInventoryRet", "ListID"},
      {"<ItemNonInventoryAddRq><ItemNonInventoryAdd><Name>Gadget</Name>" + both +
           "</ItemNonInventoryAdd></ItemNonInventoryAddRq>",
       "ItemNonInventoryRet", "ListID"},
      {"<ItemServiceAddRq><ItemServiceAdd><Name>Widget:Fitting</Name><ParentRef><FullName>Widget</FullName></ParentRef>"
       "<SalesOrPurchase><PricePercent>10</PricePercent><AccountRef><FullName>Service Income</FullName></AccountRef>"
       "</SalesOrPurchase></ItemServiceAdd></ItemServiceAddRq>",
       nullptr, nullptr},  // the parent must be a service item too
      {"<EstimateAddRq><EstimateAdd>" + customer + "<EstimateLineAdd>" + item + "<Quantity>2</Quantity><MarkupRate>1.00"
           "</MarkupRate></EstimateLineAdd><EstimateLineGroupAdd>" + group + "</EstimateLineGroupAdd></EstimateAdd>"
           "</EstimateAddRq>",
       "EstimateRet", "TxnID"},
      {"<PurchaseOrderAddRq><PurchaseOrderAdd><VendorRef><FullName>Paper Mill</FullName></VendorRef>"
       "<PurchaseOrderLineAdd>" + item + "<Quantity>4</Quantity><CustomerRef><FullName>Customer 00002</FullName>"
       "</CustomerRef></PurchaseOrderLineAdd></PurchaseOrderAdd></PurchaseOrderAddRq>",
       "PurchaseOrderRet", "TxnID"},
      {"<CreditMemoAddRq><CreditMemoAdd>" + customer + "<CreditMemoLineGroupAdd>" + group + "<Quantity>2</Quantity>"
           "</CreditMemoLineGroupAdd></CreditMemoAdd></CreditMemoAddRq>",
       "CreditMemoRet", "TxnID"},
      {"<ReceivePaymentAddRq><ReceivePaymentAdd>" + customer + "<TotalAmount>10.00</TotalAmount><PaymentMethodRef>"
           "<FullName>Check</FullName></PaymentMethodRef><IsAutoApply>true</IsAutoApply></ReceivePaymentAdd>"
           "</ReceivePaymentAddRq>",
       "ReceivePaymentRet", "TxnID"},
      {"<VendorModRq><VendorMod><ListID>" + Id("VendorRet") + "</ListID><EditSequence>" + sequence("VendorRet", 0) +
           "</EditSequence><Phone>555-0000</Phone></VendorMod></VendorModRq>",
       "VendorRet", "ListID"},
      {"<ItemInventoryModRq><ItemInventoryMod><ListID>" + Id("ItemInventoryRet") + "</ListID><EditSequence>" +
           sequence("ItemInventoryRet", 0) + "</EditSequence><SalesPrice>13.00</SalesPrice></ItemInventoryMod>"
           "</ItemInventoryModRq>",
       "ItemInventoryRet", "ListID"},
      {"<ItemNonInventoryModRq><ItemNonInventoryMod><ListID>" + Id("ItemNonInventoryRet") + "</ListID><EditSequence>" +
           sequence("ItemNonInventoryRet", 0) + "</EditSequence><IsActive>false</IsActive></ItemNonInventoryMod>"
           "</ItemNonInventoryModRq>",
       "ItemNonInventoryRet", "ListID"},
  };
  for (const Case& c : cases) {
    std::string response = Answer(c.request);
    if (!c.retName) {
      EXPECT_EQ(StatusOf(response), "3140") << response;
      continue;
    }
    EXPECT_EQ(StatusOf(response), "0") << response;
    // The pattern allows nothing between the elements, so the key has to follow the record's
    // opening tag directly, then both times, then EditSequence. The key is upper-case hex digits,
    // a dash and exactly ten decimal digits.
    std::string header = std::string("<") + c.retName + "><" + c.key + ">[0-9A-F]+-[0-9]{10}</" + c.key +
                         "><TimeCreated>[^<]+</TimeCreated><TimeModified>[^<]+</TimeModified><EditSequence>[0-9]+"
                         "</EditSequence>";
    EXPECT_TRUE(std::regex_search(response, std::regex(header))) << response;
  }
  // Quantities, values and prices as QuickBooks works them out.
  std::string widget = Answer("<ItemInventoryQueryRq><FullName>Widget</FullName></ItemInventoryQueryRq>");
  // Average cost is the total value divided by the quantity, 45.00 / 10 = 4.50.
  EXPECT_NE(widget.find("<QuantityOnHand>10</QuantityOnHand><AverageCost>4.50</AverageCost>"), std::string::npos)
      << widget;
  std::string estimate = Answer("<EstimateQueryRq><IncludeLineItems>true</IncludeLineItems></EstimateQueryRq>");
  EXPECT_EQ(CountOf(estimate, "<EstimateLineGroupRet>"), 2u);  // one generated, one added
  // Vendor 001 is the first vendor, whose phone one of the rows changed; reading it back by query
  // shows that the modify was kept.
  EXPECT_EQ(ElementText(Answer("<VendorQueryRq><FullName>Vendor 001</FullName></VendorQueryRq>"), "Phone"), "555-0000");
}

TEST_F(UpdateHandlerTest, NewIdentifiersAreUniqueInTheCompanyAndInQuickBooksForm) {
  std::set<std::string> ids;
  // Node ids run from 0 to NodeCount() - 1, so this visits the whole document. ListIDs inside
  // references are collected too, and the set drops the repeats.
  for (QS_XmlDoc::NodeId node = 0; node < mStore.Doc().NodeCount(); ++node) {
    const std::string& name = mStore.Doc().Name(node);
    if (name == "ListID" || name == "TxnID" || name == "TxnLineID") ids.insert(mStore.Doc().Text(node));
  }
  std::string body;
  // Each round adds one customer and one purchase order, which makes 20 records in a single
  // request.
  for (int i = 0; i < 10; ++i) {
    body += "<CustomerAddRq><CustomerAdd><Name>New " + std::to_string(i) + "</Name></CustomerAdd></CustomerAddRq>"
            "<PurchaseOrderAddRq><PurchaseOrderAdd><VendorRef><FullName>Vendor 001</FullName></VendorRef>"
            "<PurchaseOrderLineAdd><Desc>Paper</Desc><Quantity>3</Quantity><Rate>1.25</Rate></PurchaseOrderLineAdd>"
            "</PurchaseOrderAdd></PurchaseOrderAddRq>";
  }
  std::string response = Answer(body);
  std::set<std::string> sequences;
  // Moves from one opening bracket to the next. Closing tags are visited as well, but their name
  // starts with a slash and matches none of the four.
  for (size_t at = response.find("<ListID>"); at != std::string::npos; at = response.find("<", at + 1)) {
    std::string element = response.substr(at + 1, response.find('>', at) - at - 1);
    if (element != "ListID" && element != "TxnID" && element != "TxnLineID" && element != "EditSequence") continue;
    // The text is cut at the current position, so the first match is this very element and not an
    // earlier one of the same name.
    std::string text = ElementText(response.substr(at), element);
    if (element == "EditSequence") {
      // insert reports false for a value already in the set, so any EditSequence used twice in the
      // response fails.
      EXPECT_TRUE(sequences.insert(text).second) << text;
      // regex_match has to cover the whole text, which limits it to 16 digits.
      EXPECT_TRUE(std::regex_match(text, std::regex("[0-9]{1,16}"))) << text;
      continue;
    }
    // References name existing records; only the first id of a record, or a line's, is new.
    if (response.compare(at - 5, 5, "Ret>") != 0 && element == "ListID") continue;
    // The set starts with the ids of the loaded company and grows with each one checked, so a
    // clash with an old id and a clash between two new ones both fail.
    EXPECT_TRUE(ids.insert(text).second) << text;
    EXPECT_TRUE(std::regex_match(text, std::regex("[0-9A-F]+-[0-9A-F]+")) && text.size() <= 36) << text;
  }
  // Ten customers and ten purchase orders carry one EditSequence each. The count also shows that
  // the loop really saw the records.
  EXPECT_EQ(sequences.size(), 20u);
  // 3 * 1.25 = 3.75 for each purchase order.
  EXPECT_EQ(CountOf(response, "<TotalAmount>3.75</TotalAmount>"), 10u);
}

TEST_F(UpdateHandlerTest, RequestsOutsideTheReferenceOrderOrValuesAreRefusedAsAWhole) {
  const std::string customer = "<CustomerRef><FullName>Customer 00002</FullName></CustomerRef>";
  // A null prolog keeps the 3.0 default; the last row names 1.1, where its query does not exist.
  // The first row has its elements in the wrong order, and others give two alternatives at once,
  // such as Rate with RatePercent or NewQuantity with QuantityDifference. In the customer modify,
  // Name arrives where EditSequence is still due.
  struct Case {
    std::string body;
    const char* reason;
    const char* prolog;
  } cases[] = {
      {"<InvoiceAddRq><InvoiceAdd>" + customer + "<DueDate>2024-01-31</DueDate><TermsRef><FullName>Net 30</FullName>"
       "</TermsRef></InvoiceAdd></InvoiceAddRq>",
       "<TermsRef> is not expected", nullptr},
      {"<InvoiceAddRq><InvoiceAdd>" + customer + "<InvoiceLineAdd><Rate>1.00</Rate><RatePercent>5</RatePercent>"
       "</InvoiceLineAdd></InvoiceAdd></InvoiceAddRq>",
       "<RatePercent> is not expected", nullptr},
      // The form of a boolean the push writes ("1"/"0") is not qbXML's.
      {"<CustomerAddRq><CustomerAdd><Name>Flag</Name><IsActive>1</IsActive></CustomerAdd></CustomerAddRq>",
       "<IsActive> holds '1'", nullptr},
      {"<InvoiceAddRq><InvoiceAdd>" + customer + "<InvoiceLineAdd><Quantity>2,5</Quantity></InvoiceLineAdd>"
       "</InvoiceAdd></InvoiceAddRq>",
       "<Quantity> holds '2,5'", nullptr},
      {"<CustomerAddRq><CustomerAdd><Name>Opening</Name><OpenBalance>5.00</OpenBalance></CustomerAdd></CustomerAddRq>",
       "unknown element <OpenBalance>", nullptr},
      {"<CustomerModRq><CustomerMod><ListID>1-1</ListID><Name>No Sequence</Name></CustomerMod></CustomerModRq>",
       "<Name> is not expected", nullptr},
      {"<ItemServiceAddRq><ItemServiceAdd><Name>Both</Name><SalesOrPurchase><AccountRef><FullName>Sales</FullName>"
       "</AccountRef></SalesOrPurchase><SalesAndPurchase><IncomeAccountRef><FullName>Sales</FullName>"
       "</IncomeAccountRef><ExpenseAccountRef><FullName>Office Supplies</FullName></ExpenseAccountRef>"
       "</SalesAndPurchase></ItemServiceAdd></ItemServiceAddRq>",
       "<SalesAndPurchase> is not expected", nullptr},
      {"<ReceivePaymentAddRq><ReceivePaymentAdd>" + customer + "<TotalAmount>5.00</TotalAmount></ReceivePaymentAdd>"
       "</ReceivePaymentAddRq>",
       "lacks an element it requires", nullptr},
      {"<InventoryAdjustmentAddRq><InventoryAdjustmentAdd><AccountRef><FullName>Sales</FullName></AccountRef>"
       "<InventoryAdjustmentLineAdd><ItemRef><FullName>X</FullName></ItemRef><QuantityAdjustment><NewQuantity>1"
       "</NewQuantity><QuantityDifference>1</QuantityDifference></QuantityAdjustment></InventoryAdjustmentLineAdd>"
       "</InventoryAdjustmentAdd></InventoryAdjustmentAddRq>",
       "<QuantityDifference> is not expected", nullptr},
      {"<DataExtDefQueryRq><OwnerID>0</OwnerID></DataExtDefQueryRq>", "<DataExtDefQueryRq> does not exist",
       "<!DOCTYPE QBXML PUBLIC '-//INTUIT//DTD QBXML QBD 1.1//EN'>"},
  };
  for (const Case& c : cases) {
    // Default arguments can be left out only from the right, so a row with its own prolog has to
    // pass onError as well.
    std::string answer = c.prolog ? Answer(c.body, "stopOnError", c.prolog) : Answer(c.body);
    EXPECT_EQ(answer.rfind("refused: ", 0), 0u) << c.body;
    EXPECT_NE(answer.find(c.reason), std::string::npos) << answer;
  }
  // All rows share this store, so one check covers them all: the grammar has to be checked before
  // anything is written.
  EXPECT_FALSE(mStore.IsModified());
}

TEST_F(UpdateHandlerTest, NumbersTakeNoMoreDecimalsThanTheirQbXmlType) {
  // Amounts two; prices, percentages and quantities five.
  const struct {
    const char *line;
    bool accepted;
  } cases[] = {
      {"<Amount>1.25</Amount>", true},          {"<Amount>1.255</Amount>", false},
      {"<Amount>-3</Amount>", true},            {"<Rate>1.12345</Rate>", true},
      {"<Rate>1.123456</Rate>", false},         {"<RatePercent>2.00001</RatePercent>", true},
      {"<RatePercent>2.000001</RatePercent>", false}, {"<Quantity>0.00001</Quantity><Amount>1.00</Amount>", true},
      {"<Quantity>0.000001</Quantity>", false},
  };
  for (const auto& c : cases) {
    // Each row's text becomes part of the single line of an otherwise valid invoice, so the number
    // alone decides the outcome.
    const std::string answer =
        Answer(std::string("<InvoiceAddRq><InvoiceAdd><CustomerRef><FullName>Customer 00002</FullName></CustomerRef>"
                           "<InvoiceLineAdd><Desc>Decimals</Desc>") +
               c.line + "</InvoiceLineAdd></InvoiceAdd></InvoiceAddRq>");
    if (c.accepted) {
      // Status 0 asks for more than passing the grammar: the invoice must also have been added.
      EXPECT_EQ("0", StatusOf(answer)) << c.line << ": " << answer;
    } else {
      EXPECT_EQ(0u, answer.rfind("refused: ", 0)) << c.line << ": " << answer;
      // The word comes from the reason for a bad value, so a refusal over element order or an
      // unknown name would not pass as one over decimals.
      EXPECT_NE(std::string::npos, answer.find("holds")) << answer;
    }
  }
}

}  // namespace
