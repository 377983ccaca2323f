// qbXML responses loaded into records of the company schema: tables found by
// message, line records numbered in document order, kinds and data
// extensions as fields, enumerations, status codes and malformed answers;
// the company and single-object queries against the stand-in.
#include "AP_AccessQbXml.h"
#include "AP_DataExtOwners.h"
#include "AP_QbAnswerText.h"
#include "AP_QuickBooksXml.h"
#include "AppSchemas.h"
#include "PrivateProgram.h"
#include "QS_TestCompany.h"
#include "QXXML_Document.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Status.h"
#include "QX_XmlSchema.h"
#include "QX_XmlSchemaField.h"
#include "QX_XmlSchemaTable.h"
#include "TestHooks.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string Text(const QX_String& text) { return text.c_str(); }

// The field's text, "-" when the record does not hold it.
std::string Field(QX_Record* record, const char* name) {
  // A missing field and an empty one must look different, because many checks here are about
  // whether the answer set a field at all.
  QX_FieldValue* value = record->FieldFind(name);
  if (!value) return "-";
  QX_String text;
  value->GetAsString(text, true);
  return text.c_str();
}
std::string Field(const QX_Ref<QX_Record>& record, const char* name) { return Field(record.Get(), name); }

// Loads the text as a response; the status tells how it went.
void Load(AP_QuickBooksXml& loader, QX_Status& status, const std::string& xml) {
  EnsureAppSchemas();
  QXXML::Document document(xml.c_str(), static_cast<int32_t>(xml.size()));
  // Text that does not parse ends this helper before LoadResponse is called; the calling test goes
  // on with an empty loader.
  ASSERT_NE(nullptr, document.Root()) << xml;
  // The document ends with this function, so whatever the tests read afterwards has to be held by
  // the loader's own records and not by the tree.
  loader.LoadResponse(status, document.Root());
}

// Adds the two outer elements of each answer. They count as nodes where a test gives the number of
// nodes left in the tree.
std::string Wrap(const std::string& messages) { return "<QBXML><QBXMLMsgsRs>" + messages + "</QBXMLMsgsRs></QBXML>"; }

TEST(AP_QuickBooksXml, EachObjectBecomesARecordWithOnlyTheFieldsItCarries) {
  AP_QuickBooksXml loader;
  QX_Status status;
  LogCapture log;
  Load(loader, status,
       Wrap("<CustomerQueryRs statusCode=\"0\" statusMessage=\"Status OK\">"
            "<CustomerRet><ListID>80000001-1</ListID><Name>Abe</Name><JobStatus>InProgress</JobStatus>"
            "<ParentRef><ListID>80000009-1</ListID></ParentRef></CustomerRet>"
            "<CustomerRet><ListID>80000002-1</ListID><JobStatus>Sideways</JobStatus></CustomerRet>"
            "</CustomerQueryRs>"
            "<AccountQueryRs statusCode=\"0\"><AccountRet><ListID>A1-1</ListID><AccountType>Bank</AccountType>"
            "</AccountRet><AccountRet><ListID>A2-1</ListID><AccountType>NonPosting</AccountType></AccountRet>"
            "<AccountRet><ListID>A3-1</ListID><AccountType>Savings</AccountType></AccountRet></AccountQueryRs>"));
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // The cache is asked for by table id and not by message name: customers are found under 1900,
  // accounts under 1100.
  AP_QbTableCache* customers = loader.CachedRecords(1900);
  ASSERT_NE(nullptr, customers);
  ASSERT_EQ(2, customers->Count());
  EXPECT_EQ("Abe", Field(customers->Record(0), "Name"));
  EXPECT_EQ("4", Field(customers->Record(0), "JobStatus"));
  EXPECT_EQ("80000009-1", Field(customers->Record(0), "ParentRef_ListId"));
  // The second customer has no Name element, so its record must not hold the field; the first
  // customer's Abe must not carry over either.
  EXPECT_EQ("-", Field(customers->Record(1), "Name"));
  // A word that is not in the enumeration does not fail the load. The field is set to 11, just as
  // the unknown account type Savings is further down.
  EXPECT_EQ("11", Field(customers->Record(1), "JobStatus"));
  AP_QbTableCache* accounts = loader.CachedRecords(1100);
  ASSERT_NE(nullptr, accounts);
  ASSERT_EQ(3, accounts->Count());
  EXPECT_EQ("3", Field(accounts->Record(0), "AccountType"));
  EXPECT_EQ("16", Field(accounts->Record(1), "AccountType"));
  EXPECT_EQ("11", Field(accounts->Record(2), "AccountType"));
  // The whole log is compared, not searched, so the known words InProgress, Bank and NonPosting
  // must log nothing. Each unknown word gives two lines, in document order.
  EXPECT_EQ((std::vector<std::string>{"*** Unknown AccountType 'Sideways' ***", "*** Proceeding to set to 'OtherAsset' ***",
                                      "*** Unknown AccountType 'Savings' ***",
                                      "*** Proceeding to set to 'OtherAsset' ***"}),
            log.Lines());
  // A table for which the answer had no message gives null and not an empty cache, so callers have
  // to check before they count.
  EXPECT_EQ(nullptr, loader.CachedRecords(1700));
}

TEST(AP_QuickBooksXml, InvoiceLinesAndGroupsAreNumberedInDocumentOrder) {
  AP_QuickBooksXml loader;
  QX_Status status;
  const std::string line = "<InvoiceLineRet><TxnLineID>%</TxnLineID>";
  Load(loader, status,
       Wrap("<InvoiceQueryRs statusCode=\"0\"><InvoiceRet><TxnID>D-1</TxnID><EditSequence>77</EditSequence>"
            "<CustomerRef><ListID>C1-1</ListID><FullName>Acme:East:Depot 4</FullName></CustomerRef>"
            "<IsFinanceCharge>true</IsFinanceCharge>"
            "<InvoiceLineRet><TxnLineID>1-1</TxnLineID><RatePercent>10</RatePercent></InvoiceLineRet>"
            "<InvoiceLineGroupRet><TxnLineID>2-1</TxnLineID><ItemGroupRef><ListID>F-1</ListID></ItemGroupRef>"
            "<InvoiceLineRet><TxnLineID>3-1</TxnLineID><Rate>2.50</Rate></InvoiceLineRet>"
            "<InvoiceLineRet><TxnLineID>4-1</TxnLineID></InvoiceLineRet></InvoiceLineGroupRet>"
            "<InvoiceLineRet><TxnLineID>5-1</TxnLineID><ItemRef><ListID>F2-1</ListID></ItemRef></InvoiceLineRet>"
            "<DataExtRet><OwnerID>" +
            std::string(AP_DATAEXT_OWNER_USERNAME) +
            "</OwnerID><DataExtName>MelvarUserName</DataExtName><DataExtValue>rep1</DataExtValue></DataExtRet>"
            "<DataExtRet><OwnerID>{00000000-0000-0000-0000-000000000000}</OwnerID><DataExtValue>x</DataExtValue>"
            "</DataExtRet></InvoiceRet>"
            "<InvoiceRet><TxnID>D-2</TxnID><CustomerRef><FullName>Solo</FullName></CustomerRef></InvoiceRet>"
            "</InvoiceQueryRs>"));
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  AP_QbTableCache* invoices = loader.CachedRecords(8100);
  ASSERT_NE(nullptr, invoices);
  ASSERT_EQ(2, invoices->Count());
  const QX_Ref<QX_Record> invoice = invoices->Record(0);
  // FullName is split at its colons: the first part is the customer and the last part the job, so
  // Acme:East:Depot 4 gives Acme and Depot 4. Solo has no colon, and its record gets no JobName at
  // all.
  EXPECT_EQ("Acme", Field(invoice, "CustomerName"));
  EXPECT_EQ("Depot 4", Field(invoice, "JobName"));
  EXPECT_EQ("C1-1", Field(invoice, "CustomerRef_ListId"));
  // The element is spelled IsFinanceCharge and the field IsFinanaceCharge, so the loader has to
  // match two different names; true is held as 1.
  EXPECT_EQ("1", Field(invoice, "IsFinanaceCharge"));
  // A data extension is an owner with a value, and the owner decides which field gets it. The one
  // owned by AP_DATAEXT_OWNER_USERNAME lands in UserName; the other one present must not end up in
  // Signature.
  EXPECT_EQ("rep1", Field(invoice, "UserName"));
  EXPECT_EQ("-", Field(invoice, "Signature"));
  EXPECT_EQ("Solo", Field(invoices->Record(1), "CustomerName"));
  EXPECT_EQ("-", Field(invoices->Record(1), "JobName"));

  AP_QbTableCache* lines = loader.CachedRecords(8300);
  ASSERT_NE(nullptr, lines);
  // A group is a line record of its own, followed by the lines inside it. LineNo rises in document
  // order but may leave gaps: 3-1 gets 3, 4-1 gets 5 and 5-1 gets 6. RateOrPercent comes from the
  // element found: 1 for RatePercent, 0 for Rate, and not held when there is neither.
  const struct {
    const char *id, *lineNo, *rateKind, *item;
  } expected[] = {
      {"1-1", "1", "1", "-"}, {"2-1", "2", "-", "-"},      {"3-1", "3", "0", "-"},
      {"4-1", "5", "-", "-"}, {"5-1", "6", "-", "F2-1"},
  };
  // Has to stop the test on a wrong count, since the loop below asks for records 0 to 4.
  ASSERT_EQ(5, lines->Count());
  for (int32_t i = 0; i < 5; i++) {
    const QX_Ref<QX_Record> record = lines->Record(i);
    EXPECT_EQ(expected[i].id, Field(record, "TxnLineID"));
    EXPECT_EQ(expected[i].lineNo, Field(record, "LineNo")) << expected[i].id;
    EXPECT_EQ(expected[i].rateKind, Field(record, "RateOrPercent")) << expected[i].id;
    EXPECT_EQ(expected[i].item, Field(record, "ItemRef_ListId")) << expected[i].id;
    // The document's key and EditSequence are copied into each of its lines, those inside the
    // group included.
    EXPECT_EQ("D-1", Field(record, "HeaderRef_ListId")) << expected[i].id;
    EXPECT_EQ("77", Field(record, "EditSequence")) << expected[i].id;
  }
  // The group's item has its own field, which is why the table above expects no ItemRef_ListId for
  // 2-1.
  EXPECT_EQ("F-1", Field(lines->Record(1), "ItemGroupRef_ListId"));
}

// Each document starts without a key and an EditSequence: its lines take
// its own or none, never those of the record before it, of its own kind or
// another; a line of a document without its key refuses the answer.
TEST(AP_QuickBooksXml, LinesTakeTheKeyAndEditSequenceOfTheirOwnDocumentOnly) {
  // Left open on purpose: the closing InvoiceQueryRs is missing, so a case can add a second
  // invoice to the same message or close it and begin another one. Its EditSequence 7 is the value
  // that must not leak into what follows.
  const std::string invoice =
      "<InvoiceQueryRs statusCode=\"0\"><InvoiceRet><TxnID>D-1</TxnID><EditSequence>7</EditSequence>"
      "<InvoiceLineRet><TxnLineID>1-1</TxnLineID></InvoiceLineRet></InvoiceRet>";
  const std::string line = "<InvoiceLineRet><TxnLineID>2-1</TxnLineID></InvoiceLineRet>";
  const struct {
    std::string what, xml;
    // With 1 the line of the first document is skipped, and only those of the document under test
    // are shown. The estimate's table starts at 0, because the invoice line before it is in
    // another table.
    int32_t lineTable, from;  // the lines shown: the table's from that one on
    // "D-2 - 1;" reads as key D-2, no EditSequence held, LineNo 1. The number shows that counting
    // starts again with each document.
    std::string lines;        // each line's document key, EditSequence and LineNo; or the refusal
  } cases[] = {
      {"an invoice without an EditSequence",
       invoice + "<InvoiceRet><TxnID>D-2</TxnID>" + line + "</InvoiceRet></InvoiceQueryRs>", 8300, 1, "D-2 - 1;"},
      {"an invoice without an EditSequence, its first line a group",
       invoice + "<InvoiceRet><TxnID>D-2</TxnID><InvoiceLineGroupRet><TxnLineID>3-1</TxnLineID>" + line +
           "</InvoiceLineGroupRet></InvoiceRet></InvoiceQueryRs>",
       8300, 1, "D-2 - 1;D-2 - 3;"},
      {"an estimate without an EditSequence after an invoice",
       invoice + "</InvoiceQueryRs><EstimateQueryRs statusCode=\"0\"><EstimateRet><TxnID>E-1</TxnID>"
           "<EstimateLineRet><TxnLineID>4-1</TxnLineID></EstimateLineRet></EstimateRet></EstimateQueryRs>",
       7900, 0, "E-1 - 1;"},
      {"an item group without an EditSequence",
       "<ItemGroupQueryRs statusCode=\"0\"><ItemGroupRet><ListID>3A-1</ListID><EditSequence>5</EditSequence>"
       "<ItemGroupLine><Quantity>1</Quantity></ItemGroupLine></ItemGroupRet><ItemGroupRet><ListID>3A-2</ListID>"
       "<ItemGroupLine><Quantity>2</Quantity></ItemGroupLine></ItemGroupRet></ItemGroupQueryRs>",
       3300, 1, "3A-2 - 1;"},
      {"an invoice without its key",
       invoice + "<InvoiceRet><EditSequence>8</EditSequence>" + line + "</InvoiceRet></InvoiceQueryRs>", 8300, 1,
       "*** QuickBooks answered a line of <Invoice> (none) before its TxnID; nothing of the answer was stored ***"},
  };
  for (const auto& c : cases) {
    AP_QuickBooksXml loader;
    QX_Status status;
    Load(loader, status, Wrap(c.xml));
    // Starts with the status text, which is empty after a good load. After a refusal the loop
    // below does not run, because it asks for status.Ok() first, so the refusal alone is compared.
    std::string lines = Text(status.Description());
    AP_QbTableCache* cached = loader.CachedRecords(c.lineTable);
    for (int32_t i = c.from; status.Ok() && cached && i < cached->Count(); ++i) {
      const QX_Ref<QX_Record> record = cached->Record(i);
      lines += Field(record, "HeaderRef_ListId") + " " + Field(record, "EditSequence") + " " +
               Field(record, "LineNo") + ";";
    }
    EXPECT_EQ(c.lines, lines) << c.what;
  }
}

TEST(AP_QuickBooksXml, ChoicesOfElementBecomeKindFieldsAndTaxGroupLinesKeepTheirOwnListId) {
  AP_QuickBooksXml loader;
  QX_Status status;
  Load(loader, status,
       Wrap("<ItemServiceQueryRs statusCode=\"0\">"
            "<ItemServiceRet><ListID>5-1</ListID><SalesOrPurchase><Desc>Fix</Desc><PricePercent>5</PricePercent>"
            "</SalesOrPurchase></ItemServiceRet>"
            "<ItemServiceRet><ListID>5-2</ListID><SalesAndPurchase><SalesPrice>9.5</SalesPrice></SalesAndPurchase>"
            "</ItemServiceRet>"
            "<ItemServiceRet><ListID>5-3</ListID></ItemServiceRet></ItemServiceQueryRs>"
            "<ItemSalesTaxGroupQueryRs statusCode=\"0\"><ItemSalesTaxGroupRet><ListID>7-1</ListID>"
            "<ItemSalesTaxRef><ListID>7A-1</ListID><FullName>State</FullName></ItemSalesTaxRef>"
            "<ItemSalesTaxRef><ListID>7A-2</ListID></ItemSalesTaxRef></ItemSalesTaxGroupRet>"
            "</ItemSalesTaxGroupQueryRs>"));
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  AP_QbTableCache* services = loader.CachedRecords(4900);
  ASSERT_NE(nullptr, services);
  ASSERT_EQ(3, services->Count());
  // The kind comes from which element is present, not from a value. SalesOrPurchase with a
  // PricePercent gives 1 for the price and 0 for the sales kind, and SalesAndPurchase gives 1 for
  // the sales kind and no price kind. The third item has neither element, so its record holds
  // neither field.
  const struct {
    const char *price, *sales;
  } kinds[] = {{"1", "0"}, {"-", "1"}, {"-", "-"}};
  for (int32_t i = 0; i < 3; i++) {
    EXPECT_EQ(kinds[i].price, Field(services->Record(i), "PriceOrPercent")) << i;
    EXPECT_EQ(kinds[i].sales, Field(services->Record(i), "SalesOrAndPurchase")) << i;
  }
  AP_QbTableCache* taxLines = loader.CachedRecords(4500);
  ASSERT_NE(nullptr, taxLines);
  ASSERT_EQ(2, taxLines->Count());
  // Each ItemSalesTaxRef becomes a line record, and two ListIDs meet in it: the reference's own
  // goes to ItemSalesTaxRef_ListId, and the group's 7-1 to HeaderRef_ListId.
  EXPECT_EQ("7A-1", Field(taxLines->Record(0), "ItemSalesTaxRef_ListId"));
  EXPECT_EQ("7A-2", Field(taxLines->Record(1), "ItemSalesTaxRef_ListId"));
  EXPECT_EQ("7-1", Field(taxLines->Record(1), "HeaderRef_ListId"));
}

TEST(AP_QuickBooksXml, StatusCodesAndUnexpectedElementsDecideWhatLoads) {
  const struct {
    std::string xml, failure;
    // The number of customers expected, with -1 for no cache at all. That is what an answer with
    // statusCode 1 and no records leaves, and it is not a failure.
    int32_t customers;
    const char* logged;
  } cases[] = {
      {Wrap("<CustomerQueryRs statusCode=\"1\" statusMessage=\"None found\"/>"), "", -1, nullptr},
      {Wrap("<CustomerQueryRs statusCode=\"0\"><CustomerRet><Name>A</Name></CustomerRet></CustomerQueryRs>"
            "<VendorQueryRs statusCode=\"3100\" statusMessage=\"Busy\"><VendorRet><Name>V</Name></VendorRet>"
            "</VendorQueryRs>"),
       "QuickBooks query returned statusCode(3100) with statusMsg 'Busy'.", 1, nullptr},
      {Wrap("<CustomerQueryRs statusCode=\"0\"><CustomerRet><Name>A</Name></CustomerRet><VendorRet/>"
            "<CustomerRet><Name>B</Name></CustomerRet></CustomerQueryRs>"),
       "Expected tag_name 'CustomerRet'; got 'VendorRet'", 1, "Failed to load table: Customer"},
  };
  for (const auto& c : cases) {
    AP_QuickBooksXml loader;
    QX_Status status;
    LogCapture log;
    Load(loader, status, c.xml);
    const std::string failure = Text(status.Description());
    // Needed beside the next check: when no failure is expected, that one compares two empty
    // strings and would pass whatever the status says.
    EXPECT_EQ(c.failure.empty(), failure.empty()) << c.xml;
    // Compares only the end of the description, so text may stand before the expected message.
    // With 50 characters and 20 expected the cut is at 30; the smaller size keeps the subtraction
    // from wrapping when the description is the shorter one.
    EXPECT_EQ(c.failure, failure.substr(failure.size() - std::min(failure.size(), c.failure.size()))) << c.xml;
    AP_QbTableCache* customers = loader.CachedRecords(1900);
    EXPECT_EQ(c.customers, customers ? customers->Count() : -1) << c.xml;
    EXPECT_EQ(nullptr, loader.CachedRecords(2700)) << c.xml;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.xml;
    }
  }
}

// Every record the loader holds, table by table, each field as text.
std::vector<std::string> Loaded(AP_QuickBooksXml& loader) {
  std::vector<std::string> rows;
  for (QX_XmlSchemaTableIter it = SvrSchema.TableIter(); it.Current(); it.Next()) {
    // Tables the answer did not touch have no cache, and the loop below skips them, so the result
    // lists loaded records only, in schema order.
    AP_QbTableCache* cache = loader.CachedRecords(it.Current()->Id());
    for (int32_t i = 0; cache && i < cache->Count(); ++i) {
      std::string row = Text(it.Current()->Name()) + ":";
      // A field the record does not hold appears as "-", so comparing two of these lists compares
      // which fields are present as well as their values.
      for (QX_XmlSchemaFieldIter f = it.Current()->FieldIter(); f.Current(); f.Next())
        row += " " + Field(cache->Record(i), f.Current()->Name().c_str());
      // A value made for another table's field of the same name.
      for (QX_RecordFieldIter v = cache->Record(i)->FieldIter(); v.Current(); v.Next()) {
        // Compares the schema field objects themselves. The text above is looked up by name and
        // would look right even if the value had been made for a different table's field.
        if (it.Current()->FindField(v.Current()->SchemaField()->Id()) != v.Current()->SchemaField())
          row += " foreign " + Text(v.Current()->SchemaField()->Name());
      }
      rows.push_back(row);
    }
  }
  return rows;
}

// The pull hands the loader each record as the parser reads it, from the
// answer as COM handed it over, in pieces that cut records anywhere; what
// it loads, logs and refuses must be what loading the whole tree gives.
TEST(AP_QuickBooksXml, RecordsTakenWhileParsedLoadAsTheWholeTreeDoes) {
  EnsureAppSchemas();
  const std::string invoice =
      "<InvoiceRet><TxnID>D-1</TxnID><EditSequence>7</EditSequence>"
      "<CustomerRef><ListID>C1-1</ListID><FullName>Acme:East</FullName></CustomerRef>"
      "<InvoiceLineRet><TxnLineID>1-1</TxnLineID><RatePercent>10</RatePercent></InvoiceLineRet>"
      "<InvoiceLineGroupRet><TxnLineID>2-1</TxnLineID><ItemGroupRef><ListID>F-1</ListID></ItemGroupRef>"
      "<InvoiceLineRet><TxnLineID>3-1</TxnLineID><Rate>2.50</Rate></InvoiceLineRet></InvoiceLineGroupRet>"
      "<DataExtRet><OwnerID>" +
      std::string(AP_DATAEXT_OWNER_USERNAME) + "</OwnerID><DataExtValue>rep1</DataExtValue></DataExtRet></InvoiceRet>";
  const struct {
    std::string xml;
    // Counts elements, not text. In the first case both messages hand over their records, leaving
    // QBXML, QBXMLMsgsRs and the two message elements: 4. In the refused case the vendor and
    // account messages keep theirs: those 2 outer elements, 3 messages, VendorRet with its Name
    // and AccountRet with its ListID make 9.
    int32_t nodesLeft;  // the tree after the parse
    // Lines count as records too: the second case has two invoices, three lines, of which one is
    // the group, and one service item, so 6.
    size_t records;
  } cases[] = {
      {Wrap("<CustomerQueryRs statusCode=\"0\"><CustomerRet><ListID>1-1</ListID><JobStatus>Sideways</JobStatus>"
            "<ParentRef><ListID>9-1</ListID></ParentRef></CustomerRet><CustomerRet><ListID>2-1</ListID></CustomerRet>"
            "</CustomerQueryRs><AccountQueryRs statusCode=\"0\"><AccountRet><ListID>A-1</ListID>"
            "<AccountType>Bank</AccountType></AccountRet></AccountQueryRs>"),
       4, 3},
      {Wrap("<InvoiceQueryRs statusCode=\"0\">" + invoice + "<InvoiceRet><TxnID>D-2</TxnID></InvoiceRet>" +
            "</InvoiceQueryRs><ItemServiceQueryRs statusCode=\"0\"><ItemServiceRet><ListID>5-1</ListID>"
            "<SalesOrPurchase><PricePercent>5</PricePercent></SalesOrPurchase></ItemServiceRet>"
            "</ItemServiceQueryRs>"),
       4, 6},
      {Wrap("<CustomerQueryRs statusCode=\"1\" statusMessage=\"None found\"/>"), 3, 0},
      // A refusing message: its records stay for the loader's own check.
      {Wrap("<CustomerQueryRs statusCode=\"0\"><CustomerRet><Name>A</Name></CustomerRet></CustomerQueryRs>"
            "<VendorQueryRs statusCode=\"3100\" statusMessage=\"Busy\"><VendorRet><Name>V</Name></VendorRet>"
            "</VendorQueryRs><AccountQueryRs statusCode=\"0\"><AccountRet><ListID>A-1</ListID></AccountRet>"
            "</AccountQueryRs>"),
       9, 1},
      // A record out of place ends the taking there.
      {Wrap("<CustomerQueryRs statusCode=\"0\"><CustomerRet><Name>A</Name></CustomerRet><VendorRet/>"
            "<CustomerRet><Name>B</Name></CustomerRet></CustomerQueryRs>"),
       6, 1},
      // Records outside a message are not the taker's.
      {Wrap("<Unknown><CustomerRet><Name>A</Name></CustomerRet></Unknown>"), 5, 0},
  };
  for (const auto& c : cases) {
    QX_Status wholeStatus, takenStatus;
    AP_QuickBooksXml whole, taking;
    std::vector<std::string> wholeLog, takenLog;
    {
      // Each way of loading has a capture in a block of its own, so the first one has ended before
      // the second begins and the two logs cannot mix.
      LogCapture log;
      QXXML::Document document(c.xml.c_str(), static_cast<int32_t>(c.xml.size()));
      whole.LoadResponse(wholeStatus, document.Root());
      wholeLog = log.Lines();
    }
    {
      // Opened before the parse, because records are taken during it and may log there; the lines
      // of the parse and of LoadResponse together must equal those of the whole tree.
      LogCapture log;
      QXXML::Document document;
      // With the loader passed in, records that are finished go to it and leave the tree, which
      // the node count below proves.
      document.Parse(c.xml.c_str(), static_cast<int32_t>(c.xml.size()), &taking);
      EXPECT_EQ(c.nodesLeft, document.NodeCount()) << c.xml;
      // Still needed after the parse: what was left in the tree, such as a refusing message or an
      // element out of place, gets its check and its error text from here.
      taking.LoadResponse(takenStatus, document.Root());
      takenLog = log.Lines();
    }
    EXPECT_EQ(Text(wholeStatus.Description()), Text(takenStatus.Description())) << c.xml;
    EXPECT_EQ(wholeLog, takenLog) << c.xml;
    EXPECT_EQ(c.records, Loaded(whole).size()) << c.xml;
    // Checked on its own, so that a wrong field object is named here and does not just show up as
    // a difference between the two lists.
    for (const std::string& row : Loaded(taking)) EXPECT_EQ(std::string::npos, row.find(" foreign ")) << row;
    EXPECT_EQ(Loaded(whole), Loaded(taking)) << c.xml;
    // The smallest size allowed, the normal one, and an odd one between them, so that the cuts
    // fall at different places in the same answer.
    for (int32_t pieceSize : {AP_QbAnswerText::kMinPieceSize, 131, AP_QbAnswerText::kPieceSize}) {
      // Widening byte by byte is right only because these answers are plain ASCII; a sample with
      // UTF-8 text would need a real conversion.
      const std::wstring wide(c.xml.begin(), c.xml.end());
      // The string is allocated as COM would hand it over and passed straight on to the answer
      // object; nothing in this loop frees it.
      AP_QbAnswerText answer(SysAllocStringLen(wide.c_str(), static_cast<UINT>(wide.size())), pieceSize);
      QX_Status piecesStatus;
      AP_QuickBooksXml pieces;
      LogCapture log;
      QXXML::Document document;
      document.Parse(answer, &pieces);
      EXPECT_EQ(c.nodesLeft, document.NodeCount()) << pieceSize << " " << c.xml;
      pieces.LoadResponse(piecesStatus, document.Root());
      EXPECT_EQ(Text(wholeStatus.Description()), Text(piecesStatus.Description())) << pieceSize << " " << c.xml;
      EXPECT_EQ(wholeLog, log.Lines()) << pieceSize << " " << c.xml;
      EXPECT_EQ(Loaded(whole), Loaded(pieces)) << pieceSize << " " << c.xml;
    }
  }
}

TEST(AP_QuickBooksXml, TheCompanyQueryLoadsTheStandInCompany) {
  EnsureAppSchemas();
  QS_StoreGenerator::Options options = QS_TestCompany::SmallOptions();
  // Holds an ampersand and angle brackets, which have to be escaped on the way out and must come
  // back as the plain name.
  options.companyName = "Nord & Sons <Test>";
  QS_TestCompany company(options);
  AP_QuickBooksXml loader;
  QX_Status status;
  LogCapture log;
  loader.CompanyQuery(status, QX_Path(company.Path().c_str()));
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  AP_QbTableCache* companies = loader.CachedRecords(1700);
  ASSERT_NE(nullptr, companies);
  ASSERT_EQ(1, companies->Count());
  EXPECT_EQ("Nord & Sons <Test>", Field(companies->Record(0), "CompanyName"));
  EXPECT_TRUE(log.Contains("Sending Company query to QuickBooks."));
  EXPECT_TRUE(log.Contains("Loading Company response from QuickBooks."));

  company.Control("versions: null\n");
  loader.CompanyQuery(status, QX_Path(company.Path().c_str()));
  EXPECT_EQ("Attempt to get QuickBooks country version info failed.", Text(status.Description()));
}

// Each writes the answer's trace file into the program folder.

TEST(AP_QuickBooksXmlSingleInPrivateProgram, AListObjectIsQueriedWithItsOwnMessageAndCopiedIntoTheRecord) {
  EnsureAppSchemas();
  QS_TestCompany company;
  QS_CompanyStore store(company.Path());
  std::string error;
  ASSERT_TRUE(store.Load(error)) << error;
  const QS_XmlDoc& doc = store.Doc();
  const std::vector<QS_XmlDoc::NodeId>& items = store.Records("ItemInventoryRet");
  ASSERT_FALSE(items.empty());
  // The expected values are read from the company's own store and not written here, so the test
  // does not depend on which items the generator makes.
  const std::string listId = doc.ChildText(items[0], "ListID");
  const std::string name = doc.ChildText(items[0], "Name");

  AP_AccessQbXml session("Zell Technologies", "MelvarAdmin", 2, QX_Path(company.Path().c_str()));
  AP_QuickBooksXml loader;
  QX_XmlSchemaTable* table = SvrSchema.FindTable(2900);
  // Starts without a table and without fields; the query has to give it both.
  QX_Record record;
  QX_Status status;
  loader.QuerySingleObject(status, session, table, listId.c_str(), record);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(name, Field(&record, "Name"));
  EXPECT_EQ(listId, Field(&record, "ListID"));
  int32_t fields = 0, tableFields = 0;
  for (auto it = record.FieldIter(); it.Current(); it.Next()) fields++;
  for (auto it = table->FieldIter(); it.Current(); it.Next()) tableFields++;
  // The record ends up with as many fields as the table has, also those the answer did not carry.
  // This differs from the cached records above, which hold only what was sent.
  EXPECT_EQ(tableFields, fields);
  // Table 2900 has to ask with its own message, ItemInventoryQueryRq, although its name in the
  // error text further down is Item.
  EXPECT_NE(std::string::npos, company.ReadFile(".log").find("<ItemInventoryQueryRq requestID=\"1\">")) << company.ReadFile(".log");

  // A ListID QuickBooks does not hold, with characters that need escaping.
  loader.QuerySingleObject(status, session, table, "8000FFFF-1<&>", record);
  // Only the first 56 characters are compared, which is the exact length of the expected text; the
  // message after it is left open.
  EXPECT_EQ("QuickBooks query returned statusCode(500) with statusMsg", Text(status.Description()).substr(0, 56));
  // The ListID goes into the request as XML text, so its special characters have to arrive escaped
  // and not as markup.
  EXPECT_NE(std::string::npos, company.ReadFile(".log").find("<ListID>8000FFFF-1&lt;&amp;&gt;</ListID>"));

  // An answer that finds nothing (statusCode 1) and holds no object.
  ASSERT_TRUE(QS_File::WriteAtomic(company.Folder() + "\\status1.xml",
                                   "<?xml version=\"1.0\" ?><QBXML><QBXMLMsgsRs><ItemInventoryQueryRs requestID=\"1\" "
                                   "statusCode=\"1\" statusSeverity=\"Info\" statusMessage=\"A query request did not "
                                   "find a matching object in QuickBooks\" /></QBXMLMsgsRs></QBXML>",
                                   error));
  company.Control("fault: ProcessRequest answer 1 status1.xml\n");
  // The status still holds the refusal of the query before; without the reset, the text below
  // could not be told to come from this call.
  status.Reset();
  loader.QuerySingleObject(status, session, table, listId.c_str(), record);
  // statusCode 1 is no error when a whole answer is loaded, but a query for one object has to
  // report that nothing came back, naming the table and the ListID asked for.
  EXPECT_EQ("Unable to retrieve QuickBooks <Item> record for ListID(" + listId + ")", Text(status.Description()));
  EXPECT_NE(std::string::npos, company.ReadFile(".log").find("--- response (scripted)"));
}

}  // namespace

namespace {

TEST(AP_QuickBooksXmlQuery, TheFullQueryAsksForEveryListAndTheDocumentsFromTheirDatesOn) {
  EnsureAppSchemas();
  QS_TestCompany company;
  // Four different dates, so that passing one to the wrong kind of document would show in the
  // query.
  QX_DateTime cm, es, in, po;
  cm.ParseDate("2024-01-31");
  es.ParseDate("2023-12-01");
  in.ParseDate("2024-03-05");
  po.ParseDate("2022-07-09");
  const std::string user = std::string("<OwnerID>") + AP_DATAEXT_OWNER_USERNAME + "</OwnerID>";
  // The signature's owner comes first, then the user's. Estimates and invoices ask for both,
  // credit memos and purchase orders for the user's only.
  const std::string both = std::string("<OwnerID>") + AP_DATAEXT_OWNER_SIGNATURE + "</OwnerID>" + user;
  // Writes the four document queries with the owners each one asks for. The dates are fixed in the
  // text and have to match those parsed above if either is changed.
  auto documents = [](const std::string& cmOwners, const std::string& esOwners, const std::string& inOwners,
                      const std::string& poOwners) {
    return "<CreditMemoQueryRq requestID=\"501\"><TxnDateRangeFilter><FromTxnDate>2024-01-31</FromTxnDate>"
           "</TxnDateRangeFilter><IncludeLineItems>true</IncludeLineItems>" +
           cmOwners +
           "</CreditMemoQueryRq>"
           "<EstimateQueryRq requestID=\"502\"><TxnDateRangeFilter><FromTxnDate>2023-12-01</FromTxnDate>"
           "</TxnDateRangeFilter><IncludeLineItems>true</IncludeLineItems>" +
           esOwners +
           "</EstimateQueryRq>"
           "<InvoiceQueryRq requestID=\"503\"><TxnDateRangeFilter><FromTxnDate>2024-03-05</FromTxnDate>"
           "</TxnDateRangeFilter><IncludeLineItems>true</IncludeLineItems>" +
           inOwners +
           "</InvoiceQueryRq>"
           "<PurchaseOrderQueryRq requestID=\"504\"><TxnDateRangeFilter><FromTxnDate>2022-07-09</FromTxnDate>"
           "</TxnDateRangeFilter><IncludeLineItems>true</IncludeLineItems>" +
           poOwners + "</PurchaseOrderQueryRq>";
  };
  // The order is part of what is checked and does not follow the requestIDs: ItemGroup with 403
  // comes after 407. A list added to the query has to be put here at the same place.
  const std::string lists =
      "<AccountQueryRq requestID=\"301\"><ActiveStatus>All</ActiveStatus></AccountQueryRq>"
      "<ClassQueryRq requestID=\"302\"><ActiveStatus>All</ActiveStatus></ClassQueryRq>"
      "<JobTypeQueryRq requestID=\"303\"><ActiveStatus>All</ActiveStatus></JobTypeQueryRq>"
      "<PaymentMethodQueryRq requestID=\"304\"><ActiveStatus>All</ActiveStatus></PaymentMethodQueryRq>"
      "<SalesRepQueryRq requestID=\"305\"><ActiveStatus>All</ActiveStatus></SalesRepQueryRq>"
      "<SalesTaxCodeQueryRq requestID=\"306\"><ActiveStatus>All</ActiveStatus></SalesTaxCodeQueryRq>"
      "<ShipMethodQueryRq requestID=\"307\"><ActiveStatus>All</ActiveStatus></ShipMethodQueryRq>"
      "<StandardTermsQueryRq requestID=\"308\"><ActiveStatus>All</ActiveStatus></StandardTermsQueryRq>"
      "<DateDrivenTermsQueryRq requestID=\"309\"><ActiveStatus>All</ActiveStatus></DateDrivenTermsQueryRq>"
      "<CustomerTypeQueryRq requestID=\"310\"><ActiveStatus>All</ActiveStatus></CustomerTypeQueryRq>"
      "<CustomerMsgQueryRq requestID=\"311\"><ActiveStatus>All</ActiveStatus></CustomerMsgQueryRq>"
      "<CustomerQueryRq requestID=\"312\"><ActiveStatus>All</ActiveStatus></CustomerQueryRq>"
      "<VendorQueryRq requestID=\"313\"><ActiveStatus>All</ActiveStatus></VendorQueryRq>"
      "<ItemSalesTaxQueryRq requestID=\"401\"><ActiveStatus>All</ActiveStatus></ItemSalesTaxQueryRq>"
      "<ItemSalesTaxGroupQueryRq requestID=\"402\"><ActiveStatus>All</ActiveStatus></ItemSalesTaxGroupQueryRq>"
      "<ItemDiscountQueryRq requestID=\"404\"><ActiveStatus>All</ActiveStatus></ItemDiscountQueryRq>"
      "<ItemOtherChargeQueryRq requestID=\"405\"><ActiveStatus>All</ActiveStatus></ItemOtherChargeQueryRq>"
      "<ItemPaymentQueryRq requestID=\"406\"><ActiveStatus>All</ActiveStatus></ItemPaymentQueryRq>"
      "<ItemSubtotalQueryRq requestID=\"407\"><ActiveStatus>All</ActiveStatus></ItemSubtotalQueryRq>"
      "<ItemGroupQueryRq requestID=\"403\"><ActiveStatus>All</ActiveStatus></ItemGroupQueryRq>"
      "<ItemInventoryQueryRq requestID=\"408\"><ActiveStatus>All</ActiveStatus></ItemInventoryQueryRq>"
      "<ItemServiceQueryRq requestID=\"409\"><ActiveStatus>All</ActiveStatus></ItemServiceQueryRq>"
      "<ItemNonInventoryQueryRq requestID=\"410\"><ActiveStatus>All</ActiveStatus></ItemNonInventoryQueryRq>"
      "<VendorTypeQueryRq requestID=\"411\"><ActiveStatus>All</ActiveStatus></VendorTypeQueryRq>";
  // Kept apart from the other lists because only the query for the newer version contains it.
  const std::string assemblies =
      "<ItemInventoryAssemblyQueryRq requestID=\"412\"><ActiveStatus>All</ActiveStatus></ItemInventoryAssemblyQueryRq>";
  // The query is compared character by character, so even the space before the closing bracket of
  // QBXMLMsgsRq belongs to the expected text.
  const std::string open = "<QBXML><QBXMLMsgsRq onError=\"stopOnError\" ><CompanyQueryRq requestID=\"100\"></CompanyQueryRq>";
  const std::string close = "</QBXMLMsgsRq></QBXML>";
  // The highest version offered shapes the query. With 3.0 it opens with a qbxml instruction, asks
  // for the owners' data extensions and includes assemblies. With 1.1 as the highest it opens with
  // a DOCTYPE line and leaves out both the OwnerID elements and the assemblies.
  const struct {
    const char* control;
    std::string expected;
  } cases[] = {
      {"versions: 1.0 1.1 2.0 2.1 3.0", "<?xml version=\"1.0\"?><?qbxml version=\"3.0\"?>" + open +
                                            documents(user, both, both, user) + lists + assemblies + close},
      {"versions: 1.0 1.1", "<?xml version=\"1.0\"?><!DOCTYPE QBXML PUBLIC '-//INTUIT//DTD QBXML QBD 1.1//EN'>" + open +
                                documents("", "", "", "") + lists + close},
  };
  for (const auto& c : cases) {
    // Set before the session is made, so each case gets a session that has only ever seen its own
    // list of versions.
    company.Control(std::string(c.control) + "\n");
    AP_AccessQbXml session("Zell Technologies", "MelvarAdmin", 2, QX_Path(company.Path().c_str()));
    AP_QuickBooksXml loader;
    QX_Status status;
    const QX_String query = loader.BuildQuery(status, session, cm, es, in, po);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(c.expected, Text(query)) << c.control;

    // QuickBooks takes it, and its answer loads.
    const QX_String response = session.ProcessRequest(status, query);
    ASSERT_TRUE(status.Ok()) << c.control << ": " << status.Description().c_str();
    QXXML::Document document(response.c_str(), response.Length());
    ASSERT_NE(nullptr, document.Root());
    // Both calls report into the same status, which is checked once after the second, so a refusal
    // in the answer fails the test as well as an error in loading.
    AP_AccessQbXml::CheckResponseStatus(status, document.Root());
    loader.LoadResponse(status, document.Root());
    EXPECT_TRUE(status.Ok()) << c.control << ": " << status.Description().c_str();
    for (int32_t tableId : {1700, 1100, 1900, 2900, 4900}) {
      // Stops the test on a missing cache, because the next line counts its records without
      // checking. These tables stand for the rest: each must have at least one record for either
      // version.
      ASSERT_NE(nullptr, loader.CachedRecords(tableId)) << c.control << " " << tableId;
      EXPECT_LT(0, loader.CachedRecords(tableId)->Count()) << c.control << " " << tableId;
    }
  }
}

}  // namespace
