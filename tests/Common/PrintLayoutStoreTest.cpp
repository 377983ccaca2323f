// Print layouts stored in the administration database: the built-in layouts
// installed at start-up, the repair of older data references, the blob kept
// as stored, and the provider's refusals. The cases run in a private copy of
// this program, as they write the administration database of the program
// folder.
#include "AP_PrintLayoutProvider.h"
#include "AP_DbUtility.h"
#include "AP_Path.h"
#include "AppSchemas.h"
#include "PrivateProgram.h"
#include "QX_Buffer.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kMarker = "AP_LAYOUTSTORE_PRIVATE";

// Turns XML text into the binary form the layout table stores. Parse errors are reported through
// the thread's status, which is reset first so that an older failure is not taken for this one.
std::string Serialized(const std::string& xml) {
  QXXML::Document doc;
  QXU_ThreadStatus().Reset();
  doc.Parse(xml.c_str(), static_cast<int32_t>(xml.size()));
  EXPECT_TRUE(QXU_ThreadStatus().Ok()) << QXU_ThreadStatus().Description().c_str();
  QX_Buffer blob;
  doc.SerializeOut(blob);
  // The length is passed along because the blob contains zero bytes, which would otherwise end the
  // string early.
  return std::string(reinterpret_cast<const char*>(blob.Data()), blob.Length());
}

// One stored layout. The blob is kept as raw bytes in a string, so two blobs can be compared
// directly.
struct Row {
  int32_t recId;
  std::string type, name, blob;
};

std::vector<Row> Rows() {
  std::vector<Row> rows;
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  RS_AdmRsForTableId(rs, status, 480, -1);
  for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status)) {
    const QX_Buffer* blob = rs->GetFieldById(487)->GetBlob();
    // The bytes are copied out before the recordset moves to the next row.
    rows.push_back({rs->GetFieldById(481)->GetInt32(), rs->GetFieldById(486)->GetString().c_str(),
                    rs->GetFieldById(485)->GetString().c_str(),
                    std::string(reinterpret_cast<const char*>(blob->Data()), blob->Length())});
  }
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return rows;
}

// Reads the table again on each call, so the result shows what is stored at that moment. A missing
// row is recorded as a failure and gives an empty one, so the caller goes on.
Row RowById(int32_t recId) {
  for (const Row& row : Rows())
    if (row.recId == recId) return row;
  ADD_FAILURE() << "no row " << recId;
  return Row();
}

// A row written as another program version or a damaged file left it.
void StoreRow(int32_t recId, const char* type, const char* name, const std::string& blob) {
  // Writes the fields directly instead of going through AP_PrintLayoutEntry, so a test can choose
  // the RecId and store bytes that are not a valid document.
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  RS_AdmRsForTableId(rs, status, 480, -1);
  rs->AddNew(status);
  rs->GetFieldById(481)->SetInt32(recId);
  rs->GetFieldById(486)->SetString(type);
  rs->GetFieldById(485)->SetString(name);
  rs->GetFieldById(487)->GetBlob()->WriteAt(0, blob.data(), static_cast<int32_t>(blob.size()));
  rs->Update(status);
  // A fatal failure leaves just this helper; the calling test goes on.
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
}

// The caller owns the returned document. It is returned even if the blob could not be read, which
// is recorded as a test failure.
QXXML::Document* LoadedDoc(const std::string& blob) {
  QXXML::Document* doc = new QXXML::Document;
  QXU_ThreadStatus().Reset();
  doc->SerializeIn(reinterpret_cast<const uint8_t*>(blob.data()),
                   reinterpret_cast<const uint8_t*>(blob.data() + blob.size()), nullptr);
  EXPECT_TRUE(QXU_ThreadStatus().Ok()) << QXU_ThreadStatus().Description().c_str();
  return doc;
}

// Every Source attribute of the document in document order.
void CollectSources(const QXXML::Node* node, std::vector<std::string>& sources) {
  // The attribute name is compared without regard to case, so one written as SOURCE is collected
  // as well.
  for (int32_t i = 0; i < node->AttributeCount(); ++i)
    if (node->AttributeAt(i).name.CompareNoCase("Source") == 0) sources.push_back(node->AttributeAt(i).value.c_str());
  // A node's own attributes come before those of its children, which gives document order.
  for (const QXXML::Node* child = node->FirstChild(); child; child = child->NextSibling())
    CollectSources(child, sources);
}

std::vector<std::string> Sources(const std::string& blob) {
  std::unique_ptr<QXXML::Document> doc(LoadedDoc(blob));
  std::vector<std::string> sources;
  // A document without a root gives an empty list.
  if (doc->Root()) CollectSources(doc->Root(), sources);
  return sources;
}

class AP_PrintLayoutStoreInPrivateProgram : public ::testing::Test {
 protected:
  // Cleaning before the test as well as after it removes what an interrupted run may have left.
  // Without this, rows from that run would upset the row counts.
  void SetUp() override {
    EnsureAppSchemas();
    Clean();
  }
  void TearDown() override {
    Clean();
  }
  static void Clean() {
    QX_Status status;
    // The wildcard takes all files in the program folder whose names start this way, so the next
    // access begins without stored layouts.
    QXU_RemoveFiles(status, PTH_ProgramFolder(), "MelvarAdmin*", nullptr);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  }
  static void CreateDefaults() {
    QX_Status status;
    AP_PrintLayoutProvider::CreateDefaults(status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  }
};

TEST_F(AP_PrintLayoutStoreInPrivateProgram, FreshDatabaseGetsTheSixBuiltInsOnce) {
  CreateDefaults();
  const std::vector<Row> first = Rows();
  struct Expected {
    const char* name;
    const char* type;
    int tables;
  };
  // Rows are compared by position, so this order must be the one in which the table is read. Two
  // types have two layouts each, a plain one and one with the Service_ prefix.
  const Expected expected[] = {{"CreditMemo", "CreditMemoPrintLayout", 5},   {"Estimate", "EstimatePrintLayout", 5},
                               {"Invoice", "InvoicePrintLayout", 6},         {"PurchaseOrder", "PurchaseOrderPrintLayout", 5},
                               {"Service_Estimate", "EstimatePrintLayout", 6}, {"Service_Invoice", "InvoicePrintLayout", 6}};
  // The count is settled first because the loop indexes the expected array by row.
  ASSERT_EQ(6u, first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(expected[i].name, first[i].name);
    EXPECT_EQ(expected[i].type, first[i].type);
    ASSERT_GE(first[i].blob.size(), 26u);
    // The length 26 is given because the literal holds zero bytes: 17 characters of text and 9
    // bytes after it. Without it the comparison would end at the first zero.
    EXPECT_EQ(std::string("Serialized_XmlDoc\0\0\0\0\1\0\0\0\1", 26), first[i].blob.substr(0, 26));
    std::unique_ptr<QXXML::Document> doc(LoadedDoc(first[i].blob));
    ASSERT_NE(nullptr, doc->Root());
    int tables = 0;
    for (QXXML::Node* child = doc->Root()->FirstChild(); child; child = child->NextSibling())
      tables += child->Name() == "Table";
    EXPECT_EQ(expected[i].tables, tables);
  }
  // The estimate layouts are the credit memo's and the invoice's on the
  // estimate tables: nothing of another document is left in them.
  for (const Row& row : first) {
    if (row.type != "EstimatePrintLayout") continue;
    for (const std::string& source : Sources(row.blob)) {
      EXPECT_EQ(std::string::npos, source.find("Invoice")) << source;
      EXPECT_EQ(std::string::npos, source.find("CreditMemo")) << source;
      // This check is for the plain estimate alone; Service_Estimate is not held to it.
      if (row.name == "Estimate") {
        EXPECT_EQ(std::string::npos, source.find("PONumber")) << source;
      }
    }
  }
  // A second start must neither add rows nor rewrite the blobs of those already installed.
  CreateDefaults();
  const std::vector<Row> second = Rows();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].blob, second[i].blob) << first[i].name;
}

TEST_F(AP_PrintLayoutStoreInPrivateProgram, BuiltInNamesAreLookedUpPerTypeAndCaseCounts) {
  const std::string blob = Serialized("<Report/>");
  // The name differs from the built-in "Invoice" in case alone, so it does not count as that
  // layout and the built-in is still added.
  StoreRow(500, "InvoicePrintLayout", "invoice", blob);
  // The same name under another type must not stop the invoice layout from being installed, and
  // the row keeps its own blob.
  StoreRow(501, "EstimatePrintLayout", "Invoice", blob);
  CreateDefaults();
  std::vector<std::string> invoices;
  for (const Row& row : Rows())
    if (row.type == "InvoicePrintLayout") invoices.push_back(row.name);
  // Capital letters sort before small ones, which puts "invoice" last in the expected list.
  std::sort(invoices.begin(), invoices.end());
  EXPECT_EQ((std::vector<std::string>{"Invoice", "Service_Invoice", "invoice"}), invoices);
  EXPECT_EQ(blob, RowById(501).blob);
  // The two rows stored above plus six built-ins.
  EXPECT_EQ(8u, Rows().size());
}

TEST_F(AP_PrintLayoutStoreInPrivateProgram, OlderSourcesAreRewrittenInOnePassAndDamagedRowsKept) {
  // Covers sources in small letters, an attribute name in capitals and two older names in one
  // document. The last source belongs to the invoice and must stay as it is, although it too
  // contains Rep.FullName.
  const std::string old = Serialized(
      "<Report><Table><Column><Data Source=\"estimate.rep.fullname\"/><Data Source=\"Estimate.Term.Name\"/>"
      "</Column><Column><Data SOURCE=\"Estimate.Rep.FullName\"/><Data Source=\"Invoice.Rep.FullName\"/>"
      "</Column></Table></Report>");
  // The new name begins with the old "Estimate.Term", so a replacement by prefix would damage it.
  // This row must keep its exact bytes.
  const std::string current = Serialized("<Report><Table><Column><Data Source=\"Estimate.Terms.Name\"/>"
                                         "</Column></Table></Report>");
  // Losing the last 5 bytes leaves a blob that starts correctly but cannot be read to its end.
  const std::string truncated = current.substr(0, current.size() - 5);
  StoreRow(600, "EstimatePrintLayout", "empty", "");
  StoreRow(601, "EstimatePrintLayout", "truncated", truncated);
  StoreRow(602, "EstimatePrintLayout", "old", old);
  StoreRow(603, "EstimatePrintLayout", "current", current);
  // The capture has to be in place before CreateDefaults(), as the messages are written during
  // that call.
  LogCapture log;
  CreateDefaults();
  // Both old names are replaced wherever they occur, and the order of the sources is kept.
  EXPECT_EQ((std::vector<std::string>{"Estimate.SalesRep.FullName", "Estimate.Terms.Name",
                                      "Estimate.SalesRep.FullName", "Invoice.Rep.FullName"}),
            Sources(RowById(602).blob));
  EXPECT_EQ(current, RowById(603).blob);
  // A row that cannot be read is logged and left as found, neither deleted nor overwritten.
  EXPECT_EQ("", RowById(600).blob);
  EXPECT_EQ(truncated, RowById(601).blob);
  EXPECT_TRUE(log.Contains("Print layout 'empty' (RecId 600) could not be read: "));
  EXPECT_TRUE(log.Contains("Print layout 'truncated' (RecId 601) could not be read: "));
  EXPECT_EQ(10u, Rows().size());  // the built-ins were installed all the same
}

TEST_F(AP_PrintLayoutStoreInPrivateProgram, BlobIsReadAsStoredAndCurvedQuotesRepairedInTheTexts) {
  // 147 children: the count's low byte is 0x93, which is no quote.
  std::string xml = "<Report><Table><Column>";
  for (int i = 0; i < 147; ++i) xml += "<Data Source=\"CompanyData.Phone\"/>";
  xml += "</Column></Table></Report>";
  QX_Status status;
  // A RecId of 0 marks an entry that is not stored yet. SetXml() stores it and gives it a RecId,
  // which the lookups below rely on.
  AP_PrintLayoutEntry entry(0, "InvoicePrintLayout", "wide");
  entry.SetXml(status, xml.c_str());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  ASSERT_NE(0, entry.GetRecId());
  const std::string stored = RowById(entry.GetRecId()).blob;
  // Makes sure the blob really contains the byte 0x93; without it the checks that follow would
  // prove nothing.
  ASSERT_NE(std::string::npos, stored.find('\x93'));
  QXXML::Document doc;
  entry.LoadDoc(status, doc);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  QX_Buffer again;
  doc.SerializeOut(again);
  // Equal bytes show that the quote repair did not run over the raw blob, where it would have
  // changed the child count.
  EXPECT_EQ(stored, std::string(reinterpret_cast<const char*>(again.Data()), again.Length()));
  const QX_String text = entry.GetXml(status);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(147, static_cast<int>(Sources(Serialized(text.c_str())).size()));
  // Reading the entry as a document and as text must leave the stored row unchanged when there is
  // nothing to repair.
  EXPECT_EQ(stored, RowById(entry.GetRecId()).blob);

  AP_PrintLayoutEntry quoted(0, "InvoicePrintLayout", "quoted");
  // The bytes 0x93 and 0x94 are the curved quotes. A hex escape takes in all hex digits that
  // follow it, so the text after it must not begin with a digit or a letter from A to F.
  quoted.SetXml(status, "<Report><Table><Column><Text Value=\"\x93Thank you\x94\"/></Column></Table></Report>");
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  QXXML::Document loaded;
  quoted.LoadDoc(status, loaded);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  QX_String value;
  loaded.Root()->FindNode("Text")->GetAttribute(value, "Value", "");
  EXPECT_STREQ("\"Thank you\"", value.c_str());
  // The repair reaches the stored row, not just the loaded document: the curved quote is gone and
  // plain quotes stand in its place.
  const std::string repaired = RowById(quoted.GetRecId()).blob;
  EXPECT_EQ(std::string::npos, repaired.find('\x93'));
  EXPECT_NE(std::string::npos, repaired.find("\"Thank you\""));
  QXXML::Document reloaded;
  // Loading the repaired layout once more must not change the row again.
  quoted.LoadDoc(status, reloaded);
  EXPECT_EQ(repaired, RowById(quoted.GetRecId()).blob);
}

TEST_F(AP_PrintLayoutStoreInPrivateProgram, ProviderRefusals) {
  const std::string blob = Serialized("<Report/>");
  // CreateDefaults() is not called here, so these three rows are all there is: one layout of the
  // first type and two of the second.
  StoreRow(700, "CreditMemoPrintLayout", "Only", blob);
  StoreRow(701, "PurchaseOrderPrintLayout", "First", blob);
  StoreRow(702, "PurchaseOrderPrintLayout", "Second", blob);
  struct Case {
    const char* what;
    const char* type;
    const char* name;
    bool addUnsaved;
    const char* failure;  // empty: succeeds
    int entriesAfter;
    size_t rowsAfter;
  };
  // The stored entry comes last because deleting it takes the table from 3 rows to 2, while the
  // other cases expect 3. The unknown name is reported as not found even though its type has a
  // single layout, so the name is looked up before the minimum is checked.
  const Case cases[] = {
      {"unknown name", "CreditMemoPrintLayout", "Other", false, "Layout not found !", 1, 3},
      {"only layout", "CreditMemoPrintLayout", "Only", false, "Cannot delete! Must have at least 1 layout.", 1, 3},
      {"unsaved entry", "CreditMemoPrintLayout", "Unsaved", true, "", 1, 3},
      {"stored entry", "PurchaseOrderPrintLayout", "First", false, "", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AP_PrintLayoutProvider provider(c.type);
    QX_Status status;
    provider.Load(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    // This makes two entries in memory, which lets the deletion pass the minimum of one. The entry
    // was not stored, so the table keeps its 3 rows.
    if (c.addUnsaved) provider.Add(new AP_PrintLayoutEntry(0, c.type, "Unsaved"));
    provider.DeleteLayout(status, c.name);
    EXPECT_EQ(c.failure, std::string(status.Description().c_str()));
    EXPECT_EQ(c.entriesAfter, provider.Count());
    // After a successful deletion the name must be gone from the provider. For a refusal the
    // expression is simply null, and the entry count above does the checking.
    EXPECT_EQ(nullptr, *c.failure ? nullptr : provider.FindByName(c.name));
    EXPECT_EQ(c.rowsAfter, Rows().size());
  }
  // No estimate layout was stored, and loading an empty list is not a failure.
  AP_PrintLayoutProvider none("EstimatePrintLayout");
  QX_Status status;
  none.Load(status);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(0, none.Count());

  QXXML::Document doc;
  doc.Parse("<Kept/>");
  // With RecId 0 there is nothing to load, so the document keeps the content it had.
  AP_PrintLayoutEntry(0, "InvoicePrintLayout", "new").LoadDoc(status, doc);
  EXPECT_TRUE(status.Ok());
  EXPECT_STREQ("Kept", doc.Root()->Name().c_str());
  // A RecId other than 0 is expected to exist, so a missing row is a failure that names the
  // number.
  AP_PrintLayoutEntry(42, "InvoicePrintLayout", "gone").LoadDoc(status, doc);
  EXPECT_STREQ("PrintLayout not found for recid = '42'", status.Description().c_str());
}


}  // namespace
