/*
 * Runs qbXML query requests against a generated company and checks the text of the answers, or the
 * reason given when a request is refused. Messages puts the prolog and envelope around the request
 * elements, and the fixture's Answer passes the text to a new QS_RequestHandler over the loaded
 * mStore. What lasts from one request to the next is therefore the store, which has to load in
 * SetUp before a handler uses it. The checks count opening tags or look for literal pieces of the
 * response, so attribute order and spacing in the answers matter to them.
 */
#include "QS_RequestHandler.h"
#include "QS_TestCompany.h"

#include <gtest/gtest.h>

namespace {

// The two prologs name the version in different places: a qbxml processing instruction here, the
// DTD's public identifier in kProlog11.
const char kProlog30[] = "<?xml version=\"1.0\"?><?qbxml version=\"3.0\"?>";
const char kProlog11[] = "<?xml version=\"1.0\"?><!DOCTYPE QBXML PUBLIC '-//INTUIT//DTD QBXML QBD 1.1//EN'>";
// Process gets this list as the versions it may accept, so a prolog naming 4.0 is refused while
// 1.1 and 3.0 pass.
const std::vector<std::string> kUsVersions = {"1.0", "1.1", "2.0", "2.1", "3.0"};

// The body goes in as it is, without escaping, so a caller must write valid XML unless it wants a
// refusal. onError is fixed at stopOnError; cases that need another envelope build theirs by hand.
std::string Messages(const std::string& body, const char* prolog = kProlog30) {
  return std::string(prolog) + "<QBXML><QBXMLMsgsRq onError=\"stopOnError\">" + body + "</QBXMLMsgsRq></QBXML>";
}

class RequestHandlerTest : public testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps GoogleTest from running the test body, so no test works on a
  // store that did not load.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(mStore.Load(error)) << error;
  }
  // The response, or "refused: <reason>".
  std::string Answer(const std::string& request, const std::vector<std::string>& versions = kUsVersions) {
    std::string response, reason;
    QS_RequestHandler handler(mStore);
    // Both outcomes share one string, so a check that misses its text prints the refusal reason at
    // once. On refusal whatever stands in response is dropped.
    return handler.Process(request, versions, response, reason) ? response : "refused: " + reason;
  }
  // Needs at least one record of that kind, because front() on an empty list is undefined.
  std::string First(const char* retName, const char* element) {
    return mStore.Doc().ChildText(mStore.Records(retName).front(), element);
  }

  // mCompany must stay declared before mStore: members are built in declaration order and mStore's
  // initializer calls mCompany.Path(). Destruction runs the other way, so the store goes first.
  QS_TestCompany mCompany;
  QS_CompanyStore mStore{mCompany.Path()};
};

TEST_F(RequestHandlerTest, AnswersTheCompanyQueryWithStatusOk) {
  std::string response = Answer(Messages("<CompanyQueryRq requestID=\"100\"></CompanyQueryRq>"));
  // One literal covers the echoed requestID and the four attributes in their exact order; swapping
  // two of them in the handler would fail here.
  EXPECT_NE(response.find("<CompanyQueryRs requestID=\"100\" statusCode=\"0\" statusSeverity=\"Info\" "
                          "statusMessage=\"Status OK\">"),
            std::string::npos)
      << response;
  EXPECT_NE(response.find("<CompanyName>Stand-in Trading Company</CompanyName>"), std::string::npos);
}

TEST_F(RequestHandlerTest, ActiveStatusSelectsActiveInactiveOrAllCustomers) {
  // Of 40 generated customers and jobs every tenth is inactive.
  struct Case {
    const char* filter;
    // 40 / 10 gives 4 inactive records and 36 active ones. A query without a filter must count the
    // same 36 as ActiveOnly, which makes ActiveOnly the default.
    size_t count;
  } cases[] = {{"", 36}, {"<ActiveStatus>ActiveOnly</ActiveStatus>", 36},
               {"<ActiveStatus>InactiveOnly</ActiveStatus>", 4}, {"<ActiveStatus>All</ActiveStatus>", 40}};
  for (const Case& c : cases) {
    std::string response = Answer(Messages(std::string("<CustomerQueryRq>") + c.filter + "</CustomerQueryRq>"));
    EXPECT_EQ(CountOf(response, "<CustomerRet>"), c.count) << c.filter;
    // The two filters that yield 36 may show no inactive record; InactiveOnly and All must both
    // show the same 4.
    EXPECT_EQ(CountOf(response, "<IsActive>false</IsActive>"), c.count == 36 ? 0u : 4u) << c.filter;
  }
}

TEST_F(RequestHandlerTest, QueriesByListIdAndFullName) {
  std::string listId = First("CustomerRet", "ListID");
  std::string response = Answer(Messages("<CustomerQueryRq requestID=\"1\"><ListID>" + listId +
                                         "</ListID></CustomerQueryRq>"));
  EXPECT_EQ(CountOf(response, "<CustomerRet>"), 1u);
  EXPECT_NE(response.find("statusCode=\"0\""), std::string::npos);

  // A job by its "Customer:Job" name, in other letter case; an inactive job
  // is found by name although ActiveStatus would hide it.
  response = Answer(Messages("<CustomerQueryRq><FullName>customer 00003:JOB 1</FullName>"
                             "<FullName>Customer 00019:Job 5</FullName></CustomerQueryRq>"));
  EXPECT_EQ(CountOf(response, "<CustomerRet>"), 2u) << response;
  EXPECT_NE(response.find("<FullName>Customer 00003:Job 1</FullName>"), std::string::npos);

  // The item query finds an item of any type by its ListID, as the
  // single-object query of table Item asks for it.
  std::string serviceId = First("ItemServiceRet", "ListID");
  response = Answer(Messages("<ItemQueryRq requestID=\"1\" ><ListID>" + serviceId + "</ListID></ItemQueryRq>"));
  EXPECT_NE(response.find("<ItemQueryRs requestID=\"1\" statusCode=\"0\""), std::string::npos) << response;
  EXPECT_EQ(CountOf(response, "<ItemServiceRet>"), 1u);
  // The record element is named after the item type, so the items are counted by their
  // EditSequence instead. ActiveStatus All is needed to bring in the inactive ones.
  EXPECT_EQ(CountOf(Answer(Messages("<ItemQueryRq><ActiveStatus>All</ActiveStatus></ItemQueryRq>")), "<EditSequence>"),
            27u + 3u);

  // A sales rep is named by its initials.
  response = Answer(Messages("<SalesRepQueryRq><FullName>CD</FullName></SalesRepQueryRq>"));
  EXPECT_NE(response.find("<Initial>CD</Initial>"), std::string::npos) << response;
}

TEST_F(RequestHandlerTest, AnUnknownListIdAnswersStatus500AndTheRestStillRuns) {
  std::string response = Answer(Messages("<CustomerQueryRq requestID=\"1\"><ListID>80000999-1</ListID></CustomerQueryRq>"
                                         "<ClassQueryRq requestID=\"2\"></ClassQueryRq>"));
  // The answer is a self-closed element without records, and the quotes around the ListID are
  // escaped because the message sits inside a quoted attribute.
  EXPECT_NE(response.find("<CustomerQueryRs requestID=\"1\" statusCode=\"500\" statusSeverity=\"Warn\" "
                          "statusMessage=\"The query request has not been fully completed. There was a required "
                          "element (&quot;80000999-1&quot;) that could not be found in QuickBooks.\" />"),
            std::string::npos)
      << response;
  // The envelope says stopOnError, yet the class query after the status 500 is answered: a warning
  // does not stop the run.
  EXPECT_EQ(CountOf(response, "<ClassRet>"), 3u);
}

TEST_F(RequestHandlerTest, AnEmptyListAnswersStatus1AndLaterRequestsRunUnderStopOnError) {
  std::string response = Answer(Messages("<InvoiceQueryRq requestID=\"503\"><TxnDateRangeFilter><FromTxnDate>2029-01-01"
                                         "</FromTxnDate></TxnDateRangeFilter></InvoiceQueryRq>"
                                         "<AccountQueryRq requestID=\"301\"><ActiveStatus>All</ActiveStatus>"
                                         "</AccountQueryRq>"));
  // The range has a start but no end, and no generated invoice is dated 2029 or later. Finding
  // nothing has severity Info, unlike the missing ListID, which is a warning.
  EXPECT_NE(response.find("<InvoiceQueryRs requestID=\"503\" statusCode=\"1\" statusSeverity=\"Info\" "
                          "statusMessage=\"A query request did not find a matching object in QuickBooks\" />"),
            std::string::npos)
      << response;
  EXPECT_EQ(CountOf(response, "<AccountRet>"), 12u);
}

TEST_F(RequestHandlerTest, TransactionQueriesFilterByDateAndCarryLinesAndDataExtensionsOnlyWhenAsked) {
  const QS_XmlDoc& doc = mStore.Doc();
  size_t inRange = 0;
  for (QS_XmlDoc::NodeId invoice : mStore.Records("InvoiceRet")) {
    std::string date = doc.ChildText(invoice, "TxnDate");
    // Dates in year-month-day form sort as plain text, so string comparison is enough. Both ends
    // count: an invoice of 2023-02-15 adds 1, one of 2023-02-16 adds 0.
    inRange += date >= "2023-01-15" && date <= "2023-02-15";
  }
  // Without a match in the range the count comparison below would hold as 0 == 0 and show nothing
  // about the filter.
  ASSERT_GT(inRange, 0u);
  const std::string range = "<TxnDateRangeFilter><FromTxnDate>2023-01-15</FromTxnDate><ToTxnDate>2023-02-15"
                            "</ToTxnDate></TxnDateRangeFilter>";
  std::string bare = Answer(Messages("<InvoiceQueryRq>" + range + "</InvoiceQueryRq>"));
  EXPECT_EQ(CountOf(bare, "<InvoiceRet>"), inRange);
  // Lines and data extensions stay out unless IncludeLineItems or an OwnerID asks for them.
  EXPECT_EQ(CountOf(bare, "<InvoiceLineRet>"), 0u);
  EXPECT_EQ(CountOf(bare, "<DataExtRet>"), 0u);

  // Invoice 1 has a line group (three lines, one a group of two) and a data
  // extension value; every invoice has three lines.
  std::string all = Answer(Messages(std::string("<InvoiceQueryRq><IncludeLineItems>true</IncludeLineItems><OwnerID>") +
                                    QS_StoreGenerator::kDataExtOwner + "</OwnerID></InvoiceQueryRq>"));
  EXPECT_EQ(CountOf(all, "<InvoiceRet>"), 10u);
  EXPECT_EQ(CountOf(all, "<InvoiceLineGroupRet>"), 2u);
  // A group stands in for one plain line but carries two, so each of the two groups adds one line:
  // 8 * 3 + 2 * 4 = 32, the same as 10 * 3 + 2.
  EXPECT_EQ(CountOf(all, "<InvoiceLineRet>"), 10u * 3 + 2u);
  EXPECT_EQ(CountOf(all, "<DataExtRet>"), 4u);
  // This owner has the right GUID form but owns no value in the generated data, so no extension
  // may appear.
  std::string otherOwner = Answer(Messages("<InvoiceQueryRq><OwnerID>{00000000-0000-0000-0000-000000000001}</OwnerID>"
                                           "</InvoiceQueryRq>"));
  EXPECT_EQ(CountOf(otherOwner, "<DataExtRet>"), 0u);

  std::string byId = Answer(Messages("<EstimateQueryRq><TxnID>" + First("EstimateRet", "TxnID") +
                                     "</TxnID><IncludeLineItems>true</IncludeLineItems></EstimateQueryRq>"));
  EXPECT_EQ(CountOf(byId, "<EstimateRet>"), 1u);
  EXPECT_EQ(CountOf(byId, "<EstimateLineRet>"), 4u);
}

TEST_F(RequestHandlerTest, EmptyElementsAreLeftOutOfAnswers) {
  QS_XmlDoc::NodeId customer = mStore.Records("CustomerRet").front();
  // The empty elements are put straight into the loaded document, so the query meets them without
  // any add request having to accept them.
  mStore.Doc().Add(customer, "Notes", "");
  QS_XmlDoc::NodeId address = mStore.Doc().Add(customer, "ShipAddress");
  mStore.Doc().Add(address, "Addr2", "");
  std::string response = Answer(Messages("<CustomerQueryRq><ListID>" + First("CustomerRet", "ListID") +
                                         "</ListID></CustomerQueryRq>"));
  // The search text has no closing bracket, so it would also catch a self-closed Notes element.
  EXPECT_EQ(response.find("<Notes"), std::string::npos) << response;
  // Exactly one ShipAddress may open in the answer, although the aggregate added above holds
  // nothing but an empty Addr2.
  EXPECT_EQ(CountOf(response, "<ShipAddress>"), 1u);
}

TEST_F(RequestHandlerTest, TheFullQueryOfThePullIsAccepted) {
  // The shape of the pull's query: company, four transaction queries with
  // date range, lines and owner ids, every list with ActiveStatus All.
  const std::string owner = "<OwnerID>{11111111-2222-3333-4444-555555555555}</OwnerID>";
  std::string body = "<CompanyQueryRq requestID=\"100\"></CompanyQueryRq>";
  int id = 501;
  for (const char* kind : {"CreditMemo", "Estimate", "Invoice", "PurchaseOrder"}) {
    // The requests get the ids 501 to 504. The owner is written twice to show that OwnerID may
    // repeat within one query.
    body += std::string("<") + kind + "QueryRq requestID=\"" + std::to_string(id++) +
            "\"><TxnDateRangeFilter><FromTxnDate>1990-01-01</FromTxnDate><ToTxnDate>2030-01-01</ToTxnDate>"
            "</TxnDateRangeFilter><IncludeLineItems>true</IncludeLineItems>" + owner + owner + "</" + kind + "QueryRq>";
  }
  for (const char* list : {"Account", "Class", "JobType", "PaymentMethod", "SalesRep", "SalesTaxCode", "ShipMethod",
                           "StandardTerms", "DateDrivenTerms", "CustomerType", "CustomerMsg", "Customer", "Vendor",
                           "ItemSalesTax", "ItemSalesTaxGroup", "ItemDiscount", "ItemOtherCharge", "ItemPayment",
                           "ItemSubtotal", "ItemGroup", "ItemInventory", "ItemService", "ItemNonInventory",
                           "VendorType", "ItemInventoryAssembly"}) {
    // All lists share requestID 3, so the handler must not demand that ids be unique.
    body += std::string("<") + list + "QueryRq requestID=\"3\"><ActiveStatus>All</ActiveStatus></" + list + "QueryRq>";
  }
  std::string response = Answer(Messages(body));
  ASSERT_EQ(response.find("refused"), std::string::npos) << response;
  // 1 company + 4 transaction kinds + 25 lists = 30. An empty result would carry status 1, so
  // every query here must also find at least one record.
  EXPECT_EQ(CountOf(response, "statusCode=\"0\""), 30u) << response;
  EXPECT_EQ(CountOf(response, "<CustomerRet>"), 40u);
  EXPECT_EQ(CountOf(response, "<ItemInventoryAssemblyRet>"), 3u);
}

TEST_F(RequestHandlerTest, RefusesRequestsThatBreakTheGrammarAsAWhole) {
  // Correct in itself, so the cases that wrap it in a wrong envelope or prolog can fail for that
  // reason alone.
  const std::string valid = "<CustomerQueryRq><ActiveStatus>All</ActiveStatus></CustomerQueryRq>";
  // The first row is cut after 80 characters, in the middle of the onError value, so it fails as
  // XML and the reason names a line. The rows after it are well-formed and break one rule each:
  // element order, a choice between alternatives, unknown names, value formats, envelope
  // attributes or the version.
  struct Case {
    std::string request;
    const char* reason;
  } cases[] = {
      {Messages(valid).substr(0, 80), "at line"},
      {Messages("<CustomerQueryRq><ActiveStatus>All</ActiveStatus><MaxReturned>5</MaxReturned></CustomerQueryRq>"),
       "<MaxReturned> is not expected"},
      {Messages("<InvoiceQueryRq><IncludeLineItems>true</IncludeLineItems><TxnDateRangeFilter><FromTxnDate>"
                "2024-01-01</FromTxnDate></TxnDateRangeFilter></InvoiceQueryRq>"),
       "<TxnDateRangeFilter> is not expected"},
      {Messages("<InvoiceQueryRq><TxnDateRangeFilter><ToTxnDate>2024-01-01</ToTxnDate><FromTxnDate>2023-01-01"
                "</FromTxnDate></TxnDateRangeFilter></InvoiceQueryRq>"),
       "<FromTxnDate> is not expected"},
      {Messages("<CustomerQueryRq><ListID>1</ListID><FullName>A</FullName></CustomerQueryRq>"),
       "<FullName> is not expected"},
      {Messages("<CustomerQueryRq><Colour>red</Colour></CustomerQueryRq>"), "unknown element <Colour>"},
      {Messages("<WidgetQueryRq></WidgetQueryRq>"), "unknown element <WidgetQueryRq>"},
      {Messages("<CustomerQueryRq><ActiveStatus>Some</ActiveStatus></CustomerQueryRq>"), "<ActiveStatus> holds 'Some'"},
      {Messages("<InvoiceQueryRq><IncludeLineItems>1</IncludeLineItems></InvoiceQueryRq>"), "<IncludeLineItems> holds"},
      {Messages("<InvoiceQueryRq><TxnDateRangeFilter><FromTxnDate>2024-13-01</FromTxnDate></TxnDateRangeFilter>"
                "</InvoiceQueryRq>"),
       "<FromTxnDate> holds"},
      {Messages("<InvoiceQueryRq><OwnerID>not-a-guid</OwnerID></InvoiceQueryRq>"), "<OwnerID> holds"},
      {Messages("<CompanyQueryRq requestId=\"1\"></CompanyQueryRq>"), "unknown attribute requestId"},
      {std::string(kProlog30) + "<QBXML><QBXMLMsgsRq>" + valid + "</QBXMLMsgsRq></QBXML>", "lacks the attribute onError"},
      {std::string(kProlog30) + "<QBXML><QBXMLMsgsRq onError=\"ignore\">" + valid + "</QBXMLMsgsRq></QBXML>",
       "onError of <QBXMLMsgsRq> has the value 'ignore'"},
      {Messages("<InvoiceQueryRq><OwnerID>0</OwnerID></InvoiceQueryRq>", kProlog11), "<OwnerID> does not exist"},
      {Messages("<ItemInventoryAssemblyQueryRq></ItemInventoryAssemblyQueryRq>", kProlog11),
       "<ItemInventoryAssemblyQueryRq> does not exist"},
      {Messages(valid, "<?xml version=\"1.0\"?><?qbxml version=\"4.0\"?>"), "version '4.0' is not one"},
      {Messages(valid, "<?xml version=\"1.0\"?>"), "names no qbXML version"},
  };
  for (const Case& c : cases) {
    std::string answer = Answer(c.request);
    // rfind with position 0 can match only at the start, which makes it a prefix test. The reason
    // is then looked for anywhere in the text, so its surrounding words may change.
    EXPECT_EQ(answer.rfind("refused: ", 0), 0u) << c.request;
    EXPECT_NE(answer.find(c.reason), std::string::npos) << answer;
  }
}

TEST_F(RequestHandlerTest, AcceptsTheOlderPrologsOfTheCountryEditions) {
  const std::string body = "<CustomerQueryRq><ActiveStatus>All</ActiveStatus></CustomerQueryRq>";
  EXPECT_EQ(CountOf(Answer(Messages(body, kProlog11)), "<CustomerRet>"), 40u);
  // Passes because this call hands over its own version list; kUsVersions holds no CA entry.
  std::string canadian = Answer(Messages(body, "<?xml version=\"1.0\"?><?qbxml version=\"CA2.0\"?>"),
                                {"CA1.1", "CA2.0"});
  EXPECT_EQ(CountOf(canadian, "<CustomerRet>"), 40u) << canadian;
}

}  // namespace
