// Requests whose answers once strayed from QuickBooks' own qbXML reference:
// record orders, modifies of choices, documents without lines, answers in
// the declared version, the Canadian edition's grammar, elements newer than
// the declared version and query limits. One table, run in order on a US
// and a Canadian company.
#include "QS_RequestHandler.h"
#include "QS_TestCompany.h"

#include <gtest/gtest.h>

namespace {

// Each row is one request together with what its answer must show. The expectations are plain
// substrings rather than parsed XML, so a row can pin element order by naming two neighbouring
// tags, as "</IsFullyReceived><Memo>" does.
struct Case {
  const char* version;  // of the prolog; "CA..." runs on the Canadian company
  // A std::string rather than a char pointer because many rows join literals with the results of
  // Ref, and the row must own the joined text.
  std::string body;     // "{Name}" stands for the ListID and EditSequence of that item
  const char* expect;   // the statusCode of the answer, or "refused: " and a part of the reason
  const char* present;  // a part the answer holds, or null
  const char* absent;   // a part the answer lacks, or null
};

// Builds a reference by full name: Ref("VendorRef", "Vendor 001") gives
// <VendorRef><FullName>Vendor 001</FullName></VendorRef>. The name goes in unescaped, so it must
// not hold XML markup characters such as & or <.
std::string Ref(const char* element, const char* name) {
  return std::string("<") + element + "><FullName>" + name + "</FullName></" + element + ">";
}

const std::string kCustomer = Ref("CustomerRef", "Customer 00001");
// The quantity enters into an expected result: the Canadian invoice row adds a rate of 100.00, so
// the line comes to 200.00, and its expected taxes of 10.00 and 14.00 are 5 and 7 percent of that.
// Changing the quantity means changing those totals.
const std::string kItemLine = "<ItemRef><FullName>Inv-00001</FullName></ItemRef><Quantity>2</Quantity>";

// Holds both companies and their loaded stores for the whole test. Each request gets a new handler
// but works on the same store, so what one row adds or modifies is there for the rows after it.
class ReferenceAnswersTest : public testing::Test {
 protected:
  // Loading happens here and not in a constructor because ASSERT_TRUE returns from the function on
  // failure, which a constructor does not allow. A fatal failure here also keeps the test body
  // from running on a store that did not load.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(mUsStore.Load(error)) << error;
    ASSERT_TRUE(mCaStore.Load(error)) << error;
  }
  // Turns a row into a complete request and returns either the response XML or "refused: " and the
  // reason. The prefix keeps a request that was turned down apart from one that was answered with
  // an error status such as 3180.
  std::string Answer(const Case& c) {
    bool canadian = std::string(c.version).compare(0, 2, "CA") == 0;
    QS_CompanyStore& store = canadian ? mCaStore : mUsStore;
    std::string body = c.body;
    // The search restarts at the front after each replacement and ends when no brace is left, so
    // the inserted text must not hold '{' itself. In
    // "<ItemServiceModRq><ItemServiceMod>{Ser-00002}" open is 34 and close is 44: 11 characters
    // are replaced, and the 9 between the braces are the name. Each opening brace needs its
    // closing one.
    for (size_t open = body.find('{'); open != std::string::npos; open = body.find('{')) {
      size_t close = body.find('}', open);
      // The identity is read from the store just before the request is sent, not when the table is
      // built, so a row sees the EditSequence that earlier rows left behind.
      body.replace(open, close + 1 - open, Identity(store, body.substr(open + 1, close - open - 1)));
    }
    // Version 1.1 is declared through a DOCTYPE, the later versions through a qbxml processing
    // instruction.
    std::string prolog = std::string(c.version) == "1.1"
                             ? "<!DOCTYPE QBXML PUBLIC '-//INTUIT//DTD QBXML QBD 1.1//EN'>"
                             : std::string("<?qbxml version=\"") + c.version + "\"?>";
    std::string request = "<?xml version=\"1.0\"?>" + prolog + "<QBXML><QBXMLMsgsRq onError=\"stopOnError\">" + body +
                          "</QBXMLMsgsRq></QBXML>";
    // The versions offered to the handler depend on the edition.
    std::vector<std::string> versions = canadian ? std::vector<std::string>{"CA2.0", "CA3.0"}
                                                 : std::vector<std::string>{"1.1", "2.0", "3.0"};
    std::string response, reason;
    QS_RequestHandler handler(store);
    return handler.Process(request, versions, response, reason) ? response : "refused: " + reason;
  }
  // Looks through the kinds in the order listed and returns the first record whose Name matches,
  // so a service item would win over a customer of the same name. A placeholder for another kind
  // of record needs that kind added to the list.
  static std::string Identity(const QS_CompanyStore& store, const std::string& name) {
    for (const char* kind : {"ItemServiceRet", "ItemInventoryRet", "VendorRet", "CustomerRet"}) {
      for (QS_XmlDoc::NodeId record : store.Records(kind)) {
        if (store.Doc().ChildText(record, "Name") == name) {
          return "<ListID>" + store.Doc().ChildText(record, "ListID") + "</ListID><EditSequence>" +
                 store.Doc().ChildText(record, "EditSequence") + "</EditSequence>";
        }
      }
    }
    // ADD_FAILURE is used because a fatal assertion cannot return from a function that yields a
    // string. The row still runs, with nothing in place of the placeholder.
    ADD_FAILURE() << "no record named " << name;
    return std::string();
  }

  // The companies must be declared before the stores: members are initialised in declaration order
  // and the stores take their paths from the companies. Destruction runs in reverse, so the stores
  // go first.
  QS_TestCompany mUs, mCa{QS_TestCompany::SmallOptions(true)};
  QS_CompanyStore mUsStore{mUs.Path()}, mCaStore{mCa.Path()};
};

TEST_F(ReferenceAnswersTest, AnswersAndRefusalsFollowTheReferenceOfTheDeclaredVersion) {
  // Row order matters. The change of Ser-00002 to PricePercent 5 is what the query after it
  // expects to read back, and the Canadian rows can reuse the name Quebec because the earlier ones
  // are expected to be refused. Brackets in the fragments matter too: "<Price>" does not match
  // "<PricePercent>", while "SalesTaxCodeRef>" catches opening and closing tags alike.
  const Case cases[] = {
      // A purchase order's closing flags come before its memo.
      {"3.0", "<PurchaseOrderQueryRq><MaxReturned>1</MaxReturned></PurchaseOrderQueryRq>", "0",
       "</IsFullyReceived><Memo>", nullptr},
      // A modify replaces the other alternative of a choice and refuses a
      // block without the accounts it requires.
      {"3.0", "<ItemServiceModRq><ItemServiceMod>{Ser-00002}<SalesAndPurchaseMod><SalesPrice>9.00</SalesPrice>"
              "</SalesAndPurchaseMod></ItemServiceMod></ItemServiceModRq>",
       "3180", nullptr, "<SalesAndPurchase>"},
      {"3.0", "<ItemServiceModRq><ItemServiceMod>{Ser-00011}<SalesOrPurchaseMod><Price>9.00</Price>"
              "</SalesOrPurchaseMod></ItemServiceMod></ItemServiceModRq>",
       "3180", nullptr, "<SalesOrPurchase>"},
      // An empty block still chooses its alternative.
      {"3.0", "<ItemServiceModRq><ItemServiceMod>{Ser-00011}<SalesOrPurchaseMod/></ItemServiceMod></ItemServiceModRq>",
       "3180", nullptr, "<SalesOrPurchase>"},
      {"3.0", "<ItemServiceModRq><ItemServiceMod>{Ser-00002}<SalesOrPurchaseMod><PricePercent>5</PricePercent>"
              "</SalesOrPurchaseMod></ItemServiceMod></ItemServiceModRq>",
       "0", "<PricePercent>5</PricePercent>", "<Price>"},
      {"3.0", "<ItemServiceQueryRq><FullName>Ser-00002</FullName></ItemServiceQueryRq>", "0",
       "<SalesOrPurchase><Desc>Item 1</Desc><PricePercent>5</PricePercent><AccountRef>", "<SalesAndPurchase>"},
      // Documents need a line.
      {"3.0", "<InvoiceAddRq><InvoiceAdd>" + kCustomer + "</InvoiceAdd></InvoiceAddRq>",
       "refused: <InvoiceAdd> lacks an element it requires", nullptr, nullptr},
      {"3.0", "<CreditMemoAddRq><CreditMemoAdd>" + kCustomer + "</CreditMemoAdd></CreditMemoAddRq>",
       "refused: <CreditMemoAdd> lacks", nullptr, nullptr},
      {"3.0", "<EstimateAddRq><EstimateAdd>" + kCustomer + "<Memo>m</Memo></EstimateAdd></EstimateAddRq>",
       "refused: <EstimateAdd> lacks", nullptr, nullptr},
      {"3.0", "<PurchaseOrderAddRq><PurchaseOrderAdd>" + Ref("VendorRef", "Vendor 001") +
                  "</PurchaseOrderAdd></PurchaseOrderAddRq>",
       "refused: <PurchaseOrderAdd> lacks", nullptr, nullptr},
      {"3.0", "<InventoryAdjustmentAddRq><InventoryAdjustmentAdd>" + Ref("AccountRef", "Inventory Adjustment") +
                  "</InventoryAdjustmentAdd></InventoryAdjustmentAddRq>",
       "refused: <InventoryAdjustmentAdd> lacks", nullptr, nullptr},
      // Answers in the layout of the declared version.
      {"2.0", "<EstimateQueryRq><MaxReturned>2</MaxReturned></EstimateQueryRq>", "0", "<EstimateRet>",
       "<IsActive>"},
      {"2.0", "<PurchaseOrderQueryRq><IncludeLineItems>true</IncludeLineItems></PurchaseOrderQueryRq>", "0",
       "<PurchaseOrderLineRet>", "IsManuallyClosed"},
      {"1.1", "<ItemInventoryQueryRq><ActiveStatus>All</ActiveStatus></ItemInventoryQueryRq>", "0",
       "<QuantityOnOrder>", "<QuantityOnSalesOrder>"},
      {"2.0", "<InvoiceQueryRq><IncludeLineItems>true</IncludeLineItems></InvoiceQueryRq>", "0",
       "<InvoiceLineGroupRet><ItemGroupRef>", nullptr},
      // The Canadian edition's grammar and answers.
      {"CA3.0", "<SalesTaxCodeQueryRq></SalesTaxCodeQueryRq>", "refused: <SalesTaxCodeQueryRq> does not exist",
       nullptr, nullptr},
      {"CA3.0", "<ItemSalesTaxQueryRq></ItemSalesTaxQueryRq>", "refused: <ItemSalesTaxQueryRq> does not exist",
       nullptr, nullptr},
      {"3.0", "<TaxCodeQueryRq></TaxCodeQueryRq>", "refused: <TaxCodeQueryRq> does not exist", nullptr, nullptr},
      {"CA3.0", "<CustomerAddRq><CustomerAdd><Name>Quebec</Name><BillAddress><City>Laval</City><State>QC</State>"
                "</BillAddress></CustomerAdd></CustomerAddRq>",
       "refused: <State> does not exist in <BillAddress> in qbXML CA3.0", nullptr, nullptr},
      {"CA3.0", "<CustomerAddRq><CustomerAdd><Name>Quebec</Name>" + Ref("SalesTaxCodeRef", "S") +
                    "</CustomerAdd></CustomerAddRq>",
       "refused: <SalesTaxCodeRef> does not exist", nullptr, nullptr},
      {"3.0", "<CustomerAddRq><CustomerAdd><Name>Ohio</Name><BillAddress><Province>OH</Province></BillAddress>"
              "</CustomerAdd></CustomerAddRq>",
       "refused: <Province> does not exist", nullptr, nullptr},
      {"CA3.0", "<CustomerAddRq><CustomerAdd><Name>Quebec</Name><BillAddress><City>Laval</City><Province>QC"
                "</Province></BillAddress>" + Ref("TaxCodeRef", "S") + "</CustomerAdd></CustomerAddRq>",
       "0", "<City>Laval</City><Province>QC</Province></BillAddress>", "<State>"},
      {"CA2.0", "<CustomerQueryRq><FullName>Customer 00001</FullName></CustomerQueryRq>", "0",
       "<TaxCodeRef><ListID>", "SalesTaxCodeRef>"},
      {"CA2.0", "<InvoiceAddRq><InvoiceAdd>" + kCustomer + "<InvoiceLineAdd>" + kItemLine + "<Rate>100.00</Rate>" +
                    Ref("TaxCodeRef", "S") + "</InvoiceLineAdd></InvoiceAdd></InvoiceAddRq>",
       "0", "<Tax1Total>10.00</Tax1Total><Tax2Total>14.00</Tax2Total>", "SalesTax"},
      {"CA2.0", "<ItemServiceAddRq><ItemServiceAdd><Name>Consult</Name>" + Ref("TaxCodeForSaleRef", "S") +
                    "<SalesOrPurchase>" + Ref("AccountRef", "Sales") + "</SalesOrPurchase></ItemServiceAdd>"
                    "</ItemServiceAddRq>",
       "refused: <TaxCodeForSaleRef> does not exist in <ItemServiceAdd> in qbXML CA2.0", nullptr, nullptr},
      // Elements newer than the declared version.
      {"2.0", "<VendorModRq><VendorMod>{Vendor 002}<IsActive>false</IsActive></VendorMod></VendorModRq>",
       "refused: <IsActive> does not exist in <VendorMod> in qbXML 2.0", nullptr, nullptr},
      {"2.0", "<EstimateAddRq><EstimateAdd>" + kCustomer + "<IsActive>true</IsActive><EstimateLineAdd>" + kItemLine +
                  "</EstimateLineAdd></EstimateAdd></EstimateAddRq>",
       "refused: <IsActive> does not exist in <EstimateAdd>", nullptr, nullptr},
      {"3.0", "<EstimateAddRq><EstimateAdd>" + kCustomer + "<IsActive>true</IsActive><EstimateLineAdd>" + kItemLine +
                  "</EstimateLineAdd></EstimateAdd></EstimateAddRq>",
       "0", "<IsActive>true</IsActive>", nullptr},
      {"2.0", "<CustomerModRq><CustomerMod>{Customer 00002}<CreditLimit>5.00</CreditLimit></CustomerMod>"
              "</CustomerModRq>",
       "refused: <CreditLimit> does not exist in <CustomerMod> in qbXML 2.0", nullptr, nullptr},
      {"1.1", "<CompanyQueryRq><OwnerID>0</OwnerID></CompanyQueryRq>", "refused: <OwnerID> does not exist", nullptr,
       nullptr},
      // Query limits.
      {"3.0", "<CustomerQueryRq><MaxReturned>0</MaxReturned></CustomerQueryRq>", "refused: <MaxReturned> holds '0'",
       nullptr, nullptr},
      {"3.0", "<CustomerQueryRq><MaxReturned>1</MaxReturned></CustomerQueryRq>", "0", "<CustomerRet>", nullptr},
      // Valid requests once refused.
      {"3.0", "<CompanyQueryRq><OwnerID>0</OwnerID></CompanyQueryRq>", "0", "<CompanyRet>", nullptr},
      {"3.0", "<AccountQueryRq><OwnerID>0</OwnerID></AccountQueryRq>", "0", "<AccountRet>", nullptr},
      {"3.0", "<PurchaseOrderAddRq><PurchaseOrderAdd><Memo>For stock</Memo><PurchaseOrderLineAdd>" + kItemLine +
                  "</PurchaseOrderLineAdd></PurchaseOrderAdd></PurchaseOrderAddRq>",
       "0", "<Memo>For stock</Memo>", "<VendorRef>"},
  };
  // The checks are EXPECTs, so one failing row does not stop the others, though rows that build on
  // its changes may then fail as well.
  for (const Case& c : cases) {
    std::string answer = Answer(c);
    std::string expect = c.expect;
    // 9 is the length of "refused: ", here and in the substr below, which leaves just the part of
    // the reason to look for.
    if (expect.compare(0, 9, "refused: ") == 0) {
      // rfind with position 0 can match only at the very start, so the text turning up inside a
      // normal response does not count as a refusal.
      EXPECT_EQ(answer.rfind("refused: ", 0), 0u) << c.body << "\n" << answer;
      EXPECT_NE(answer.find(expect.substr(9)), std::string::npos) << c.body << "\n" << answer;
    } else {
      // Both quotes belong to the search text, so the code has to match in full. A refused request
      // fails here, as its text is a reason and not a response with a status.
      EXPECT_NE(answer.find("statusCode=\"" + expect + "\""), std::string::npos) << c.body << "\n" << answer;
    }
    // The null test is needed because find must not be given a null pointer; a null field simply
    // leaves the check out.
    if (c.present) {
      EXPECT_NE(answer.find(c.present), std::string::npos) << c.body << "\n" << answer;
    }
    // Absence alone would also hold for an empty or refused answer, so this check means something
    // only together with the status check above.
    if (c.absent) {
      EXPECT_EQ(answer.find(c.absent), std::string::npos) << c.body << "\n" << answer;
    }
  }
}

}  // namespace
