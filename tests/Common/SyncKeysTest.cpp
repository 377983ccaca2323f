// The QuickBooks keys of the company tables, the parents of the derived item
// and terms references, and which transactions stay open on the device.
#include "AP_SyncSvrHstHelper.h"
#include "AP_SyncUtility.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "QX_DateTime.h"
#include "QX_DbDbTable.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_MessageBox.h"
#include "QX_Record.h"
#include "QX_SchemaField.h"
#include "QX_SchemaKey.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

std::string Text(const QX_String& text) { return text.c_str(); }

// Walks a table of expectations: kind 0 is keyed by ListID, 1 by TxnID, 2 by HeaderRef_ListId and
// 3 by RecId. The free function and the helper must report the same kind, so a change to one that
// misses the other fails here.
TEST(SyncKeys, EachTableIsMatchedByTheKeyOfItsKind) {
  EnsureAppSchemas();
  const struct {
    int32_t tableId, kind;
    const char* field;
  } cases[] = {
      {1100, 0, "ListID"},           {2900, 0, "ListID"},           {1500, 0, "ListID"},
      {7150, 1, "TxnID"},            {7300, 1, "TxnID"},            {7700, 1, "TxnID"},
      {8100, 1, "TxnID"},            {8500, 1, "TxnID"},            {8900, 1, "TxnID"},
      {3300, 2, "HeaderRef_ListId"}, {4500, 2, "HeaderRef_ListId"}, {7200, 2, "HeaderRef_ListId"},
      {7500, 2, "HeaderRef_ListId"}, {7900, 2, "HeaderRef_ListId"}, {8300, 2, "HeaderRef_ListId"},
      {8700, 2, "HeaderRef_ListId"}, {1700, 3, "RecId"},
  };
  AP_SyncSvrHstHelper helper;
  for (const auto& c : cases) {
    QX_SchemaTable* table = SvrSchema.FindTable(c.tableId);
    // Stops the test when the schema lacks the table, because the checks below dereference the
    // pointer.
    ASSERT_NE(nullptr, table) << c.tableId;
    EXPECT_EQ(c.kind, GetSyncKeyKind(table)) << c.tableId;
    EXPECT_EQ(c.kind, helper.GetKeyKind(table)) << c.tableId;
    // IsListIdTable has to agree with kind 0 exactly, so tables keyed by TxnID, by their header or
    // by RecId must answer false.
    EXPECT_EQ(c.kind == 0, IsListIdTable(table)) << c.tableId;
    QX_SchemaField* field = GetSyncKeyField(table);
    ASSERT_NE(nullptr, field) << c.tableId;
    EXPECT_EQ(c.field, Text(field->Name())) << c.tableId;
    // Compares pointers, not names: the key field must be the very object this table's schema
    // holds, since other tables have fields with the same name.
    EXPECT_EQ(table->FindFieldByName(c.field), field) << c.tableId;
  }
  // Every company table that QuickBooks feeds holds the key of its kind.
  for (auto it = SvrSchema.TableIter(); it.Current(); it.Next()) {
    QX_SchemaTable* table = it.Current();
    // Catches tables the list above does not name. GetSyncKeyField must return a field for them,
    // and that field must belong to the table asked about.
    if (table->FindFieldByName("ListID") || table->FindFieldByName("TxnID")) {
      EXPECT_EQ(table, GetSyncKeyField(table)->SchemaTable()) << table->Id();
    }
  }
}

TEST(SyncKeys, KeysAndEditSequencesAreReadAndWrittenExceptOnCompanyData) {
  EnsureAppSchemas();
  ScratchFolder folder;
  // Zero in keyField and editField means that the helper must treat the table as having neither.
  // For 1700 the key written below therefore reads back as an empty string.
  const struct {
    int32_t tableId, keyField, editField;
  } cases[] = {
      {1900, 1905, 1908}, {8100, 8105, 8108}, {8300, 8310, 8306}, {1700, 0, 0},
  };
  AP_SyncSvrHstHelper helper;
  for (const auto& c : cases) {
    QX_Status status;
    QX_Ref<QX_DbDbTable> table = OpenAppTable(status, SvrSchema, c.tableId, folder.File("Company.krv"));
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    const QX_SchemaTable* schemaTable = table->SchemaTable();
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    // Passing true adds the field to the record when it is absent. With the whole schema present,
    // an empty result below comes from the helper's rule for the table and not from a field the
    // record lacks.
    for (QX_SchemaFieldIter f = schemaTable->FieldIter(); f.Current(); f.Next())
      record->FieldBySchemaField(f.Current(), true);
    record->FieldFind("RecId")->SetInt32(5);
    // Filled wherever the schema has the field, so that table 1700 can show that its value is
    // ignored rather than missing.
    if (QX_FieldValue* edit = record->FieldFind("EditSequence")) edit->SetString("1100000042");

    helper.SetKey(schemaTable, record.Get(), "80000005-1702550000");
    const std::string expectedKey = c.keyField ? "80000005-1702550000" : "";
    EXPECT_EQ(expectedKey, Text(helper.GetKey(schemaTable, record.Get()))) << c.tableId;
    if (c.keyField) EXPECT_EQ(expectedKey, Text(record->FieldById(c.keyField)->GetString())) << c.tableId;
    // RecId still holds the 5 set above. This matters most for table 1700, whose key kind names
    // RecId itself: SetKey must not write the QuickBooks key over it.
    EXPECT_EQ(5, GetRecId(*record)) << c.tableId;

    const bool hasEdit = c.tableId != 1700;
    EXPECT_EQ(hasEdit, helper.HasEditSequence(c.tableId));
    // CompanyData carries the field but is never matched by it.
    EXPECT_EQ(hasEdit && c.editField ? "1100000042" : "", Text(helper.GetEditSequence(schemaTable, record.Get())))
        << c.tableId;

    // Sync flags, unlike keys and edit sequences, work for the four tables alike, 1700 included.
    helper.SetSyncFlags(schemaTable, record.Get(), 0x30);
    EXPECT_EQ(0x30, helper.GetSyncFlags(schemaTable, record.Get()));
  }
  // A company record changes nothing else: its fields keep their values.
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenAppTable(status, SvrSchema, 1700, folder.File("Company.krv"));
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
  // This record starts with a single field, so anything SetKey adds would show up in the count
  // below.
  record->FieldFind("RecId", true)->SetInt32(9);
  helper.SetKey(table->SchemaTable(), record.Get(), "X");
  EXPECT_EQ(9, GetRecId(*record));
  int fields = 0;
  for (auto it = record->FieldIter(); it.Current(); it.Next()) fields++;
  EXPECT_EQ(1, fields);
  // The record has no EditSequence field here, and reading it gives an empty string instead of
  // adding the field or failing.
  EXPECT_EQ("", Text(GetEditSequence(*record)));
}

// The parent table of such a reference depends on a type value in the same record. In table 8300,
// type 8 in field 8308 makes field 8311 point to table 4100, and type 1 makes it point to 2900.
TEST(SyncKeys, DerivedReferencesNameTheParentTheirTypeGives) {
  EnsureAppSchemas();
  ScratchFolder folder;
  // A parentId of 0 marks a type with no parent, such as 12 or 0 in table 8300;
  // GetDerivedRefParent must then return false. The last two rows repeat the rule with the user
  // schema, where the parent has to come from that schema.
  const struct {
    const QX_Schema* schema;
    int32_t tableId, referenceField, typeField, type, parentId;
  } cases[] = {
      {&SvrSchema, 8300, 8311, 8308, 8, 4100},  {&SvrSchema, 8300, 8311, 8308, 1, 2900},
      {&SvrSchema, 8300, 8311, 8308, 12, 0},    {&SvrSchema, 8300, 8311, 8308, 0, 0},
      {&SvrSchema, 1500, 1507, 1508, 21, 6700}, {&SvrSchema, 1500, 1507, 1508, 22, 2500},
      {&SvrSchema, 1500, 1507, 1508, 23, 0},    {&SvrSchema, 3300, 3309, 3308, 5, 3100},
      {&SvrSchema, 4700, 4707, 4708, 9, 4300},  {&SvrSchema, 7500, 7511, 7508, 11, 5100},
      {&SvrSchema, 7900, 7911, 7908, 10, 5300}, {&SvrSchema, 8700, 8711, 8708, 3, 3500},
      {&UsrSchema, 8300, 8311, 8308, 4, 4900},  {&UsrSchema, 7900, 7911, 7908, 12, 0},
  };
  for (const auto& c : cases) {
    QX_Status status;
    QX_Ref<QX_DbDbTable> table = OpenAppTable(status, *c.schema, c.tableId, folder.File("Db.krv"));
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    // The type field is the one value the record gets, so the result cannot lean on the reference
    // field being filled.
    record->FieldById(c.typeField, true)->SetInt32(c.type);
    QX_SchemaKey reference(table->SchemaTable()->FindField(c.referenceField), nullptr, nullptr);
    QX_SchemaKey parent;
    EXPECT_EQ(c.parentId != 0, GetDerivedRefParent(*c.schema, *record, reference, parent)) << c.tableId << " " << c.type;
    // Without a parent there is no expected table to look up, and the checks below would
    // dereference null.
    if (!c.parentId) continue;
    QX_SchemaTable* expected = c.schema->FindTable(c.parentId);
    EXPECT_EQ(expected, parent.mSchemaTable) << c.tableId << " " << c.type;
    // On success the parent key carries both ways to find the record: RecId within the database
    // and ListID for QuickBooks.
    EXPECT_EQ(expected->FindFieldByName("RecId"), parent.mKeyField);
    EXPECT_EQ(expected->FindFieldByName("ListID"), parent.mHostKeyField);
  }
  // A reference whose parent the schema names itself is not derived.
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenAppTable(status, SvrSchema, 8300, folder.File("Db.krv"));
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
  record->FieldById(8308, true)->SetInt32(1);
  // The record's type is 1, which would give parent 2900 for field 8311. Asking about 8309 must
  // still return false and leave the parent key empty, so the decision rests on the reference
  // field and not on the type alone.
  QX_SchemaKey header(table->SchemaTable()->FindField(8309), nullptr, nullptr);
  QX_SchemaKey parent;
  EXPECT_FALSE(GetDerivedRefParent(SvrSchema, *record, header, parent));
  EXPECT_EQ(nullptr, parent.mSchemaTable);
}

// Supplies one user database per test and the two dates that bound the rule: midnight today and
// midnight tomorrow.
class KeptOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppSchemas();
    mPath = mFolder.File("User.krv");
  }
  // A record of the table with the fields given; the table stays open.
  QX_Ref<QX_Record> Record(int32_t tableId, std::initializer_list<std::pair<int32_t, int32_t>> fields, bool insert) {
    QX_Status status;
    QX_Ref<QX_DbDbTable> table = OpenAppTable(status, UsrSchema, tableId, mPath);
    // An EXPECT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    mTables.push_back(table);
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    for (const auto& field : fields) record->FieldById(field.first, true)->SetInt32(field.second);
    // With insert false the record exists in memory only, which is enough for the record being
    // judged; a header that a line must find has to be inserted.
    if (insert) table->Insert(status, record.Get());
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return record;
  }
  bool IsKept(QX_Status& status, QX_Record* record) {
    return IsKeptOpen(status, mPath, UsrSchema, record->SchemaTable(), *record);
  }

  ScratchFolder mFolder;
  QX_Path mPath;
  std::vector<QX_Ref<QX_DbDbTable>> mTables;
  const int32_t mToday = QXU_Today().GetTime();
  // One day of 86400 seconds after mToday. Members are initialized in the order they are declared,
  // so mToday has to stay above this line.
  const int32_t mTomorrow = mToday + 86400;
};

TEST_F(KeptOpen, HeadersAndTheirLinesStayOpenFromTomorrowOn) {
  // The keepOpen column is an index into dates below, not a date. Noon today (1) is not kept and
  // midnight tomorrow (2) is, which puts the limit exactly at the start of tomorrow.
  const struct {
    int32_t headerId, keepOpenField, lineId, headerRefField, keepOpen;
    bool kept;
  } cases[] = {
      {8100, 8163, 8300, 8309, 0, false},     {8100, 8163, 8300, 8309, 1, false},
      {8100, 8163, 8300, 8309, 2, true},      {8100, 8163, 8300, 8309, 3, true},
      {7300, 7360, 7500, 7509, 2, true},      {7700, 7746, 7900, 7909, 2, true},
      {8500, 8545, 8700, 8709, 2, true},      {8500, 8545, 8700, 8709, 1, false},
  };
  // 0: no date, 1: today at noon, 2: tomorrow, 3: a week later.
  const int32_t dates[] = {0, mToday + 43200, mTomorrow, mTomorrow + 6 * 86400};
  int32_t recId = 100;
  for (const auto& c : cases) {
    ++recId;
    QX_Ref<QX_Record> header = Record(c.headerId, {{c.headerId + 1, recId}, {c.keepOpenField, dates[c.keepOpen]}}, true);
    // The line holds just its RecId and the header's, so its answer must come from the date of the
    // stored header.
    QX_Ref<QX_Record> line = Record(c.lineId, {{c.lineId + 1, recId + 1000}, {c.headerRefField, recId}}, false);
    QX_Status status;
    EXPECT_EQ(c.kept, IsKept(status, header.Get())) << c.headerId << " " << c.keepOpen;
    EXPECT_EQ(c.kept, IsKept(status, line.Get())) << c.lineId << " " << c.keepOpen;
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  }
}

TEST_F(KeptOpen, PaymentsAndAdjustmentsAreNeverKeptOpen) {
  for (int32_t tableId : {8900, 7150, 7200, 1900}) {
    QX_Ref<QX_Record> record = Record(tableId, {{tableId + 1, 1}}, false);
    // Whatever dates the record holds.
    for (auto f = record->SchemaTable()->FieldIter(); f.Current(); f.Next()) {
      // Sets the date fields to the day after tomorrow, late enough to keep a header open, so a
      // rule that looked at dates without checking the table would fail.
      if (f.Current()->Type() == QXFT_DATE) record->FieldBySchemaField(f.Current(), true)->SetInt32(mTomorrow + 86400);
    }
    QX_Status status;
    // Table 7200 is keyed by its header like the other line tables, yet no header is stored here
    // and the status stays ok: the answer comes before any search for a parent.
    EXPECT_FALSE(IsKept(status, record.Get())) << tableId;
    EXPECT_TRUE(status.Ok());
  }
}

TEST_F(KeptOpen, AMissingHeaderIsLoggedAndOnlyTheUserInterfaceThreadAsks) {
  // The header table has a row, RecId 1, but the line refers to 77, so the search runs and finds
  // nothing.
  Record(8100, {{8101, 1}, {8163, mTomorrow}}, true);
  QX_Ref<QX_Record> line = Record(8300, {{8301, 2}, {8309, 77}}, false);
  const std::string logged = "*** Parent 'Invoice' RecId(77) not found for 'InvoiceLineItem' ***: \r\n";

  {
    // A device sync or a batch goes on without a box (an unscripted box
    // fails the test).
    LogCapture log;
    QX_Status status;
    // Starts as true so that the false checked below must come from the call. The join makes the
    // value readable here before it is compared.
    bool kept = true;
    std::thread worker([&] { kept = IsKept(status, line.Get()); });
    worker.join();
    EXPECT_FALSE(kept);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    ASSERT_EQ(1u, log.Lines().size());
    // Position 0 means that the log line begins with this text; the detail that follows it is
    // checked just for the reference field and its value.
    EXPECT_EQ(0u, log.Lines()[0].find(logged)) << log.Lines()[0];
    EXPECT_NE(std::string::npos, log.Lines()[0].find("HeaderRef_RecId(77)")) << log.Lines()[0];
  }
  // Both answers leave the line not kept. Yes keeps the status ok so that the sync goes on, while
  // No turns it into a failure that stops it.
  const struct {
    int answer;
    const char* failure;
  } answers[] = {
      {QXMB_RESULT_YES, ""},
      {QXMB_RESULT_NO, "Parent not found for 'InvoiceLineItem' record.  See 'MelvarAdmin.log' for detail."},
  };
  for (const auto& a : answers) {
    LogCapture log;
    MessageBoxScript boxes({a.answer});
    QX_Status status;
    EXPECT_FALSE(IsKept(status, line.Get()));
    EXPECT_EQ(a.failure, Text(status.Description()));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("Melvar found missing header", boxes.Boxes()[0].caption);
    EXPECT_EQ(QXMB_YESNO, boxes.Boxes()[0].kind);
    // The box repeats the logged line and adds the question, so the expected text is built from
    // the log instead of being written out twice.
    EXPECT_EQ(log.Lines()[0] +
                  "\n\nDetail will also be recorded in 'MelvarAdmin.log' file.\n\nClick Yes to continue with sync.\n"
                  "Click No  to stop sync.",
              boxes.Boxes()[0].text);
  }
}

}  // namespace
