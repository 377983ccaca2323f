// The consistency check on clean files and on files damaged one way at a
// time: record-level damage gives error lines and a count, structural damage
// a failed status, and nothing ever asserts or shows a box.
#include "CustomerRecords.h"
#include "DbFixture.h"
#include "IndexFixture.h"
#include "QX_Db.h"
#include "QX_DbCacheUse.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbHeaderSlot.h"
#include "QX_DbJournal.h"
#include "QX_DbMemRecord.h"
#include "QX_DbTableSlot.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Schema.h"
#include "QX_SchemaStatic.h"
#include "QX_Status.h"
#include "ReportCheck.h"
#include "ScratchFolder.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/utime.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

enum { kPlain = 800, kFiltered = 900, kOther = 950 };

// Filtered-table records with a negative RecId stay out of its index. The
// fixture's index reads the test schema's field ids, which these tables share.
class PositiveIndex : public OrderIndex {
 public:
  PositiveIndex(QX_DbTable* table, int32_t index_id) : OrderIndex(table, index_id) {}
  bool Includes(QX_Record* record) const override { return record->FieldById(601)->GetInt32() >= 0; }
  void RecordInsert(QX_Status& status, QX_Record* record) override {
    if (Includes(record)) OrderIndex::RecordInsert(status, record);
  }
};

// Set while a test reopens a file whose table gained an index since.
bool gExtraIndex = false;

QX_Table* MakeTable(QX_Status& status, QX_TableCreate* table_create) {
  QX_Ref<QX_DbTable> found = QX_DbTable::FindOpenTable(table_create);
  if (found.IsSet()) {
    found->AddRef();
    return found.Get();
  }
  QX_Ref<QX_DbDbTable> table(QX_NEW QX_DbDbTable);
  QX_SchemaTable* schema_table = table_create->SchemaTable();
  table->SetSchemaTable(schema_table);
  if (schema_table->Id() == kPlain) {
    table->AddIndex(QX_NEW OrderIndex(table.Get(), 602));
    if (gExtraIndex) table->AddIndex(QX_NEW OrderIndex(table.Get(), 601));
  } else if (schema_table->Id() == kFiltered) {
    table->AddIndex(QX_NEW PositiveIndex(table.Get(), 901));
  }
  table->Open(status, table_create);
  if (!status.Ok()) return nullptr;
  table->AddRef();
  return table.Get();
}

const char* const kNames[] = {"RecId", "Name"};
const SchemaTableDef kTables[] = {
    {kPlain, "Plain", MakeTable},
    {kFiltered, "FilteredWithAVeryLongName", MakeTable},
    {0, "", nullptr},
};
const SchemaTableDef kOtherTables[] = {
    {kPlain, "Plain", MakeTable},
    {kOther, "Other", MakeTable},
    {0, "", nullptr},
};
const SchemaFieldDef kFields[] = {
    {kPlain, 601, &kNames[0], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {kPlain, 602, &kNames[1], QXFT_STRING, 30, 0, QX_FieldValue::Create},
    {kFiltered, 601, &kNames[0], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {kFiltered, 602, &kNames[1], QXFT_STRING, 30, 0, QX_FieldValue::Create},
    {-1, 0, nullptr, 0, 0, 0, nullptr},
};
const SchemaFieldDef kOtherFields[] = {
    {kPlain, 601, &kNames[0], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {kPlain, 602, &kNames[1], QXFT_STRING, 30, 0, QX_FieldValue::Create},
    {kOther, 951, &kNames[0], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {-1, 0, nullptr, 0, 0, 0, nullptr},
};

const QX_Schema& CheckSchema() {
  static QX_Schema schema;
  static bool built = (QX_SchemaStatic::Build(schema, kTables, kFields, nullptr), true);
  (void)built;
  return schema;
}

const QX_Schema& OtherSchema() {
  static QX_Schema schema;
  static bool built = (QX_SchemaStatic::Build(schema, kOtherTables, kOtherFields, nullptr), true);
  (void)built;
  return schema;
}

QX_Ref<QX_DbDbTable> Open(const QX_Path& path, int table_id) {
  QX_Status status;
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(CheckSchema().FindTable(table_id), path, true));
  QX_Table* table = MakeTable(status, params.Get());
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  QX_Ref<QX_DbDbTable> ref(static_cast<QX_DbDbTable*>(table));
  if (table) table->Release();
  return ref;
}

// Plain: "a", "b", "c"; the filtered table: 1 and 2 indexed, -1 left out.
QX_Path MakeFile(const char* name) {
  QX_Path path = ScratchDbPath(name);
  QX_Ref<QX_DbDbTable> plain = Open(path, kPlain);
  InsertSmall(plain.Get(), 1, "a");
  InsertSmall(plain.Get(), 2, "b");
  InsertSmall(plain.Get(), 3, "c");
  QX_Ref<QX_DbDbTable> filtered = Open(path, kFiltered);
  InsertSmall(filtered.Get(), 1, "x");
  InsertSmall(filtered.Get(), -1, "y");
  InsertSmall(filtered.Get(), 2, "z");
  return path;
}

// The first row of the plain table's index, changed by edit and written back.
void EditRow(const QX_Path& path, const std::function<void(int32_t*)>& edit) {
  EditIndexRow(Open(path, kPlain).Get(), 0, edit);
}

// In the expected lines, {idN} and {offN} stand for the unique id and file
// offset of the table's data record N.
void FillIds(QX_DbDbTable* table, std::vector<std::string>& lines) {
  const QX_DbSlotOffsetColl* list = table->TableSlot()->mRecordList.Get();
  for (std::string& line : lines) {
    for (int32_t n = 0; table->IndexRows() + n < list->Count(); n++) {
      const QX_DbSlotEntry entry = list->GetAt(table->IndexRows() + n);
      for (const auto& [key, value] : {std::make_pair("{id", entry.mKey), std::make_pair("{off", entry.mValue)}) {
        const std::string mark = key + std::to_string(n) + "}";
        for (size_t at; (at = line.find(mark)) != std::string::npos;) line.replace(at, mark.size(), std::to_string(value));
      }
    }
  }
}

using Outcome = ReportCheck::Outcome;

Outcome RunCheck(const QX_Path& path, bool create = true, const QX_Schema& schema = CheckSchema()) {
  return ReportCheck::Run(path, create, schema);
}

std::string Quote(const QX_Path& path) { return std::string("'") + path.c_str() + "'"; }

// A sound file's report: the file line, then per table its name and counts.
void ExpectClean(const QX_Path& path, const Outcome& outcome, const std::vector<std::string>& table_lines) {
  EXPECT_TRUE(outcome.ok) << outcome.Text();
  EXPECT_EQ(0, outcome.errors) << outcome.Text();
  std::vector<std::string> expected = {"  ", "Checking Database File " + Quote(path)};
  expected.insert(expected.end(), table_lines.begin(), table_lines.end());
  EXPECT_EQ(Joined(expected), Joined(outcome.lines));
}

}  // namespace

TEST(QX_DbCheck, CleanFileGivesNamesAndCountsOnly) {
  QX_Path path = MakeFile("clean.krv");
  ExpectClean(path, RunCheck(path), {"<Plain>", "<Plain> ---------------------- IndexRows(1), Records(3).",
                                     "<FilteredWithAVeryLongName>",
                                     "<FilteredWithAVeryLongName> -- IndexRows(1), Records(3)."});
}

TEST(QX_DbCheck, RecordLevelDamageGivesErrorLines) {
  // The ids and offsets are the plain table's, taken from the damaged file.
  struct Case {
    const char* what;
    void (*damage)(const QX_Path& path);
    std::vector<std::string> lines;
  };
  const std::string index = "**Error** <Plain> Index [id=602 name=Name] ";
  const std::vector<Case> cases = {
      {"record missing from the index",
       [](const QX_Path& path) { EditRow(path, [](int32_t* w) { w[2] = 2; }); },
       {index + "SlotId({id2}) is at OffsetCollIdx(3) but not in index.",
        "<Plain> SlotId({id2}) Record detail [3,c]",
        index + "IdxSlotCount(2) + Excluded(0) = (2) does not match RecordCount(3)."}},
      {"index entry pointing nowhere",
       [](const QX_Path& path) { EditRow(path, [](int32_t* w) { w[3 + 1] = 999; }); },
       {index + "SlotId(999) is in index but not in offset coll.",
        index + "SlotId({id1}) is at OffsetCollIdx(2) but not in index.",
        "<Plain> SlotId({id1}) Record detail [2,b]"}},
      {"record twice in the index",
       [](const QX_Path& path) { EditRow(path, [](int32_t* w) { w[3 + 2] = w[3]; }); },
       {index + "SlotId({id0}) is duplicated in index at locations (0) and (2).",
        "<Plain> SlotId({id0}) Record detail [1,a]"}},
      {"record body that does not decode",
       [](const QX_Path& path) {
         // Name without its NUL: the string runs off the end of the body.
         PatchFile(path, RecordOffset(Open(path, kPlain).Get(), 2) + 20, std::vector<unsigned char>(6, 'A'));
       },
       {"**Error** <Plain> SlotRead() of SlotId({id1}) at Offset(2) returned failed status.",
        "    StatusDesc [Record of table 'Plain' is damaged: field 'Name' at byte 4 of 6 cannot be read.]"}},
      {"record list entry repeated",
       [](const QX_Path& path) {
         int32_t list = 0;
         int32_t first = 0;
         {
           QX_Ref<QX_DbDbTable> table = Open(path, kPlain);
           list = table->TableSlot()->mRecordList->mOffset;
           first = table->TableSlot()->mRecordList->GetAt(1).mKey;
         }
         // Entries (id, offset) follow the frame and the count.
         PatchFile(path, list + 16 + 4 + 8 * 2, Int32Bytes(first));
       },
       {"**Error** <Plain> SlotId({id0}) at Offset(2) is duplicated in table offset coll.",
        "<Plain> SlotId({id0}) Record detail [1,a]"}},
      // The engine's own rule for rows: each word that it refuses.
      {"index row count beyond its capacity",
       [](const QX_Path& path) { EditRow(path, [](int32_t* w) { w[2] = w[1] + 1; }); },
       {"**Error** <Plain> Row 0 of index 602 is damaged: its count or capacity does not fit its 212 bytes."}},
      {"index row id word",
       [](const QX_Path& path) { EditRow(path, [](int32_t* w) { w[0] = 601; }); },
       {"**Error** <Plain> Row 0 of index 602 is damaged: its count or capacity does not fit its 212 bytes."}},
      {"index row capacity below its room",
       [](const QX_Path& path) { EditRow(path, [](int32_t* w) { w[1] = 10; }); },
       {"**Error** <Plain> Row 0 of index 602 is damaged: its count or capacity does not fit its 212 bytes."}},
      {"free list entry over a live record",
       [](const QX_Path& path) { CoverRecordWithFreeEntry(Open(path, kPlain), 3, 2); },
       {"**Error** <Plain> SlotId({id1}) is also in free list - OffsetCollIdx(2) FileOffset({off1})."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QX_Path path = MakeFile("damaged.krv");
    c.damage(path);
    ASSERT_EQ(0, QX_Db::OpenCount());
    std::vector<std::string> expected = c.lines;
    FillIds(Open(path, kPlain).Get(), expected);
    Outcome outcome = RunCheck(path);
    EXPECT_TRUE(outcome.ok) << outcome.status;
    EXPECT_GT(outcome.errors, 0);
    for (const std::string& line : expected) EXPECT_TRUE(outcome.Has(line)) << line << "\n" << outcome.Text();
    // The check carries on with the next table.
    EXPECT_TRUE(outcome.Has("<FilteredWithAVeryLongName> -- IndexRows(1), Records(3).")) << outcome.Text();
  }
}

TEST(QX_DbCheck, OverwrittenStartMarkerIsReportedAndPassedOver) {
  QX_Path path = MakeFile("marker.krv");
  const int32_t offset = RecordOffset(Open(path, kPlain).Get(), 1);
  const std::string id = std::to_string(Open(path, kPlain)->TableSlot()->mRecordList->GetAt(1).mKey);
  PatchFile(path, offset, Int32Bytes(0));
  Outcome outcome = RunCheck(path);
  EXPECT_TRUE(outcome.ok) << outcome.status;
  const std::vector<std::string> expected = {
      "**Error** <Plain> SlotRead() of SlotId(" + id + ") at Offset(1) returned failed status.",
      "    StatusDesc [Invalid 'magic start number' for slot at offset " + std::to_string(offset) + " in file " +
          Quote(path) + "]",
      "**Error** <Plain> SlotRead() of SlotId(" + id + ") returned record with SlotId(-1) - OffsetCollIdx(1) "
          "FileOffset(" + std::to_string(offset) + ").",
      "<FilteredWithAVeryLongName> -- IndexRows(1), Records(3).",
  };
  for (const std::string& line : expected) EXPECT_TRUE(outcome.Has(line)) << line << "\n" << outcome.Text();
}

TEST(QX_DbCheck, StructuralDamageFailsTheCheck) {
  struct Case {
    const char* what;
    void (*damage)(const QX_Path& path);
    const char* text;
  };
  const std::vector<Case> cases = {
      {"truncated file",
       [](const QX_Path& path) {
         std::vector<unsigned char> bytes = FileBytes(path);
         // The 240-byte header survives; the table list after it does not.
         bytes.resize(250);
         WriteFileBytes(path, bytes);
       },
       "Unable to read slot header at offset 300 in file"},
      {"header marker", [](const QX_Path& path) { PatchFile(path, 0, Int32Bytes(0)); }, "Invalid 'magic start number'"},
      {"table list frame",
       [](const QX_Path& path) {
         int32_t table_list = 0;
         {
           QX_Ref<QX_DbDbTable> table = Open(path, kPlain);
           table_list = table->Db()->DbHeader()->mTableList->mOffset;
         }
         PatchFile(path, table_list + 4, Int32Bytes(7));
       },
       "Damaged slot at offset "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QX_Path path = MakeFile("broken.krv");
    c.damage(path);
    Outcome outcome = RunCheck(path);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(std::string::npos, outcome.status.find(c.text)) << outcome.Text();
  }
}

namespace {

// Header words after the frame, the two versions and their blanks.
const int32_t kHeaderSlotId = 12;
const int32_t kHeaderNextSlotId = 219;
const int32_t kHeaderEndOffset = 223;
const int32_t kHeaderTableList = 227;

struct PlainPlaces {
  int32_t record_list;  // the plain table's record list
  int32_t table_slot;   // its table slot
};

PlainPlaces Places(const QX_Path& path) {
  QX_Ref<QX_DbDbTable> table = Open(path, kPlain);
  return {table->TableSlot()->mRecordList->mOffset, table->TableSlot()->mOffset};
}

void Swap(const QX_Path& path, int32_t a, int32_t b, int32_t length) {
  std::vector<unsigned char> bytes = FileBytes(path);
  std::swap_ranges(bytes.begin() + a, bytes.begin() + a + length, bytes.begin() + b);
  WriteFileBytes(path, bytes);
}

// The plain table's record at the position gets a name long enough to move
// it to a larger region; the path's file then ends with that record when
// its free list already had room for the region left behind.
void GrowRecord(const QX_Path& path, int32_t position) {
  QX_Ref<QX_DbDbTable> table = Open(path, kPlain);
  QX_Status status;
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
  table->RecordReadAt(status, position, record.Get());
  record->FieldById(602, true)->SetString("a name of thirty characters...");
  table->Update(status, record.Get());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
}

void DeleteRecord(const QX_Path& path, int32_t position) {
  QX_Ref<QX_DbDbTable> table = Open(path, kPlain);
  QX_Status status;
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
  table->RecordReadAt(status, position, record.Get());
  table->Delete(status, record.Get());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
}

}  // namespace

namespace {

enum class Change { insert, update, remove };

// One change of the plain table through a table of its own (a failed
// change lets its table go); the status text, empty when it succeeded.
std::string TryChange(const QX_Path& path, Change change) {
  QX_Ref<QX_DbDbTable> table = Open(path, kPlain);
  QX_Status status;
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
  if (change == Change::insert) {
    record->FieldById(601, true)->SetInt32(4);
    record->FieldById(602, true)->SetString("d");
    table->Insert(status, record.Get());
  } else {
    table->RecordReadAt(status, table->IndexRows() + (change == Change::update ? 0 : 1), record.Get());
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    record->FieldById(602, true)->SetString("e");
    if (change == Change::update)
      table->Update(status, record.Get());
    else
      table->Delete(status, record.Get());
  }
  return status.Ok() ? std::string() : std::string(status.Description().c_str());
}

}  // namespace

TEST(QX_DbDamage, EveryDamageIsRefusedOrReportedAndNeverWrittenOver) {
  struct Case {
    const char* what;
    void (*damage)(const QX_Path& path);
    // Empty: the open succeeds; else what its failure says. The check fails
    // with the same text, or else reports errors naming the plain table.
    const char* open_fails;
    // The open finds damage that reading survives: every change fails with
    // this text, before the check and after it. Empty: the open cannot
    // tell, and every change after the check fails as the check found it.
    const char* open_refuses;
    // An insert before the check fails with this text (the engine meets
    // the damage on its way), else it is not tried.
    const char* insert_refused = "";
    // A line the check must not give (a record it failed to find).
    const char* never = "";
  };
  const char* damaged = "Damaged slot at offset ";
  const char* bad_row = "is damaged: it is not an index row";
  const char* found = "failed its consistency check, so it is not changed: <Plain> ";
  const std::vector<Case> cases = {
      {"index row id word", [](const QX_Path& path) { EditRow(path, [](int32_t* w) { w[0] = 601; }); }, "", "",
       bad_row},
      {"index row capacity", [](const QX_Path& path) { EditRow(path, [](int32_t* w) { w[1] = 10; }); }, "", "",
       bad_row},
      {"index row count", [](const QX_Path& path) { EditRow(path, [](int32_t* w) { w[2] = w[1] + 1; }); }, "", "",
       bad_row},
      {"header end offset at the header's end",
       [](const QX_Path& path) { PatchFile(path, kHeaderEndOffset, Int32Bytes(240)); }, damaged, ""},
      {"header end offset inside the header",
       [](const QX_Path& path) { PatchFile(path, kHeaderEndOffset, Int32Bytes(3)); }, damaged, ""},
      {"header end offset past the file",
       [](const QX_Path& path) { PatchFile(path, kHeaderEndOffset, Int32Bytes(1 << 20)); }, damaged, ""},
      {"header next slot id in use",
       [](const QX_Path& path) { PatchFile(path, kHeaderNextSlotId, Int32Bytes(3)); }, damaged, ""},
      {"header next slot id negative",
       [](const QX_Path& path) { PatchFile(path, kHeaderNextSlotId, Int32Bytes(-5)); }, damaged, ""},
      {"header slot id negative", [](const QX_Path& path) { PatchFile(path, kHeaderSlotId, Int32Bytes(-1)); },
       damaged, ""},
      {"two record list entries swapped",
       [](const QX_Path& path) {
         const int32_t list = Places(path).record_list;
         // Entries (id, offset) follow the frame and the count.
         Swap(path, list + 16 + 4 + 8 * 2, list + 16 + 4 + 8 * 3, 8);
       },
       "", "its record ids are out of order, so the file is not changed", "", "but not in offset coll."},
      {"negative table list offset",
       [](const QX_Path& path) { PatchFile(path, kHeaderTableList, Int32Bytes(-7)); }, damaged, ""},
      {"negative record list offset",
       [](const QX_Path& path) {
         // Name "Plain" and its NUL, then the table id, then the offset.
         PatchFile(path, Places(path).table_slot + 16 + 6 + 4, Int32Bytes(-7));
       },
       damaged, ""},
      {"record missing from the index", [](const QX_Path& path) { EditRow(path, [](int32_t* w) { w[2] = 2; }); }, "",
       ""},
      {"index entry pointing nowhere", [](const QX_Path& path) { EditRow(path, [](int32_t* w) { w[3 + 1] = 999; }); },
       "", ""},
      {"record twice in the index", [](const QX_Path& path) { EditRow(path, [](int32_t* w) { w[3 + 2] = w[3]; }); },
       "", ""},
      {"record body that does not decode",
       [](const QX_Path& path) {
         PatchFile(path, RecordOffset(Open(path, kPlain).Get(), 3) + 20, std::vector<unsigned char>(6, 'A'));
       },
       "", ""},
      {"free list entry over a live record",
       [](const QX_Path& path) { CoverRecordWithFreeEntry(Open(path, kPlain), 3, 2); }, "",
       "its free list offers space that a slot of the file holds"},
      {"header end offset inside the last record's tail",
       [](const QX_Path& path) {
         DeleteRecord(path, 3);  // the free list is made before the record moves
         GrowRecord(path, 2);
         QX_Ref<QX_DbDbTable> table = Open(path, kPlain);
         const int32_t last = RecordOffset(table.Get(), 2), size = RecordAllocation(table.Get(), 2);
         table = nullptr;
         // The record moved to the end of the file and is larger than a grain.
         ASSERT_EQ(static_cast<size_t>(last + size), FileBytes(path).size());
         ASSERT_GT(size, 20);
         PatchFile(path, kHeaderEndOffset, Int32Bytes(last + 20));
       },
       damaged, ""},
      {"free list entry over a live record's tail",
       [](const QX_Path& path) {
         GrowRecord(path, 1);
         CoverRecordWithFreeEntry(Open(path, kPlain), 3, 1, 20);
       },
       "", "its free list offers space that a slot of the file holds"},
      {"free list entry over the plain table's record list",
       [](const QX_Path& path) {
         int32_t free_list = 0;
         {
           QX_Ref<QX_DbDbTable> table = Open(path, kPlain);
           QX_Status status;
           QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
           table->RecordReadAt(status, table->IndexRows() + 2, record.Get());
           table->Delete(status, record.Get());
           ASSERT_TRUE(status.Ok()) << status.Description().c_str();
           free_list = table->Db()->DbHeader()->mFreeList->mOffset;
         }
         // The one entry (size, offset) after the frame and the count.
         PatchFile(path, free_list + 16 + 4 + 4, Int32Bytes(Places(path).record_list));
       },
       "", "its free list offers space that a slot of the file holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AssertCapture asserts;
    MessageBoxScript boxes;
    const QX_Path path = MakeFile("damage.krv");
    c.damage(path);
    ASSERT_EQ(0, QX_Db::OpenCount());
    const std::vector<unsigned char> bytes = FileBytes(path);
    // Each change fails with the text and leaves every byte as it was.
    auto expect_refused = [&](Change change, const char* text) {
      const std::string failure = TryChange(path, change);
      EXPECT_NE(std::string::npos, failure.find(text)) << static_cast<int>(change) << ": " << failure;
      EXPECT_EQ(FileBytes(path), bytes) << static_cast<int>(change) << ": a change wrote to a damaged file";
    };

    QX_Status status;
    {
      QX_Ref<QX_Db> db(QX_NEW QX_Db);
      db->Open(status, path, false);
    }
    if (*c.open_fails)
      EXPECT_GE(FoundAt(status.Description(), c.open_fails), 0) << status.Description().c_str();
    else
      EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    if (*c.open_refuses)
      for (Change change : {Change::insert, Change::update, Change::remove}) expect_refused(change, c.open_refuses);
    if (*c.insert_refused) expect_refused(Change::insert, c.insert_refused);

    const Outcome outcome = RunCheck(path);
    if (*c.open_fails) {
      EXPECT_FALSE(outcome.ok);
      EXPECT_NE(std::string::npos, outcome.status.find(c.open_fails)) << outcome.Text();
    } else {
      EXPECT_TRUE(outcome.ok) << outcome.Text();
      EXPECT_GT(outcome.errors, 0) << outcome.Text();
      bool named = false;
      for (const std::string& line : outcome.lines) named = named || line.rfind("**Error** <Plain> ", 0) == 0;
      EXPECT_TRUE(named) << outcome.Text();
      for (const std::string& line : outcome.lines)
        EXPECT_TRUE(!*c.never || line.find(c.never) == std::string::npos) << outcome.Text();
      // The check goes on to the next table.
      EXPECT_TRUE(outcome.Has("<FilteredWithAVeryLongName> -- IndexRows(1), Records(3).")) << outcome.Text();
    }
    EXPECT_EQ(FileBytes(path), bytes) << "the open or the check wrote to the file";
    ASSERT_EQ(0, QX_Db::OpenCount());

    // What the check found keeps the file from every change, though the
    // file was let go and is opened again.
    if (!*c.open_fails)
      for (Change change : {Change::insert, Change::update, Change::remove})
        expect_refused(change, *c.open_refuses ? c.open_refuses : found);
    EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(path)));
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(boxes.Boxes().size(), 0u);
  }
}

TEST(QX_DbCheck, WithoutCreateFlagNothingChanges) {
  QX_Path path = MakeFile("readonly.krv");
  const std::vector<unsigned char> before = FileBytes(path);
  Outcome outcome = RunCheck(path, false, OtherSchema());
  EXPECT_TRUE(outcome.ok) << outcome.status;
  EXPECT_EQ(1, outcome.errors);
  EXPECT_TRUE(outcome.Has("**Error** <Other> The table is not in the database file; it is not checked."))
      << outcome.Text();
  EXPECT_TRUE(outcome.Has("<Plain> ---------------------- IndexRows(1), Records(3).")) << outcome.Text();
  EXPECT_TRUE(before == FileBytes(path));

  // A journal left over is not rolled back by the check.
  const QX_Path journal = QX_DbJournal::PathFor(path);
  WriteFileBytes(journal, {'Q', 'X'});
  outcome = RunCheck(path, false);
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(std::string::npos, outcome.status.find("journal")) << outcome.status;
  EXPECT_TRUE(QXU_FileExists(journal));
  EXPECT_TRUE(before == FileBytes(path));

  // A missing file is not made.
  QX_Path missing = ScratchDbPath("missing.krv");
  outcome = RunCheck(missing, false);
  EXPECT_FALSE(outcome.ok);
  EXPECT_FALSE(QXU_FileExists(missing));
}

TEST(QX_DbCheck, WithoutCreateFlagAReadOnlyFileChecksAndStaysUntouched) {
  QX_Path path = MakeFile("attribute.krv");
  // A time long past: any write would move it to now.
  struct _utimbuf past = {1577836800, 1577836800};
  ASSERT_EQ(0, _utime(path.c_str(), &past));
  ASSERT_EQ(0, _chmod(path.c_str(), _S_IREAD));
  struct _stat64 after;
  ASSERT_EQ(0, _stat64(path.c_str(), &after));
  ASSERT_EQ(0, after.st_mode & _S_IWRITE);
  const std::vector<unsigned char> before = FileBytes(path);
  ExpectClean(path, RunCheck(path, false),
              {"<Plain>", "<Plain> ---------------------- IndexRows(1), Records(3).", "<FilteredWithAVeryLongName>",
               "<FilteredWithAVeryLongName> -- IndexRows(1), Records(3)."});
  EXPECT_EQ(0, QX_Db::OpenCount());
  ASSERT_EQ(0, _stat64(path.c_str(), &after));
  EXPECT_EQ(1577836800, after.st_mtime);
  EXPECT_TRUE(before == FileBytes(path));
  EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(path)));
  _chmod(path.c_str(), _S_IREAD | _S_IWRITE);
}

TEST(QX_DbCheck, AFileOpenForReadingOnlyRefusesEveryChange) {
  QX_Path path = MakeFile("refuses.krv");
  const std::vector<unsigned char> before = FileBytes(path);
  QX_Ref<QX_Db> db(QX_NEW QX_Db);
  QX_Status status;
  db->OpenReadOnly(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  {
    // The table finds the open file and reads through it.
    QX_Ref<QX_DbDbTable> table = Open(path, kPlain);
    EXPECT_EQ(4, table->RecordCount(status));
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    record->FieldById(601, true)->SetInt32(4);
    record->FieldById(602, true)->SetString("d");
    table->Insert(status, record.Get());
    EXPECT_NE(std::string::npos, std::string(status.Description().c_str()).find("open for reading only"))
        << status.Description().c_str();
  }
  db = nullptr;
  EXPECT_EQ(0, QX_Db::OpenCount());
  EXPECT_TRUE(before == FileBytes(path));
  EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(path)));

  // Nothing is rolled back either: a journal left over fails the open.
  WriteFileBytes(QX_DbJournal::PathFor(path), {'Q', 'X'});
  status.Reset();
  QX_Ref<QX_Db> again(QX_NEW QX_Db);
  again->OpenReadOnly(status, path);
  EXPECT_FALSE(status.Ok());
  EXPECT_TRUE(QXU_FileExists(QX_DbJournal::PathFor(path)));
  EXPECT_TRUE(before == FileBytes(path));
}

TEST(QX_DbCheck, IndexRowsBeyondTheTableAreNotInDb) {
  QX_Path path = ScratchDbPath("newindex.krv");
  Open(path, kPlain);
  gExtraIndex = true;
  Outcome outcome = RunCheck(path);
  gExtraIndex = false;
  EXPECT_TRUE(outcome.ok) << outcome.status;
  int lines = 0;
  for (const std::string& line : outcome.lines) lines += line.find("[id=601 ") != std::string::npos;
  EXPECT_EQ(1, lines) << outcome.Text();
  EXPECT_TRUE(outcome.Has("**Error** <Plain> Index [id=601 name=RecId] is not in db. IndexRecordIdx(1) >= "
                          "TableSlotCount(1)."))
      << outcome.Text();
}

namespace {

// The customer table holds an index of every stored kind. Rows by position:
// 0-1 int32 on RecId (ids, values), 2 Name, 3 Balance, 4-5 int32 on
// (GroupRef, Name), 6 City, 7 distinct over City, 8-10 the name lookup's
// prefix lengths 1-3. Record N is the (N+1)-th inserted, with RecId N+1.
QX_Path MakeCustomerFile(const char* name) {
  QX_Path path = ScratchDbPath(name);
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  InsertCustomer(table.Get(), 1, "Adams", 10, 2, "Oslo");
  InsertCustomer(table.Get(), 2, "alba", 20, 1, "Rome");
  InsertCustomer(table.Get(), 3, "Brown", 30, 1, "Oslo");
  InsertCustomer(table.Get(), 4, "Baker", 40, 3, "Bergen");
  InsertCustomer(table.Get(), 5, "Cole", 50, 2, "Rome");
  InsertCustomer(table.Get(), 6, "Adler", 60, 1, "Oslo");
  return path;
}

QX_Ref<QX_DbDbTable> OpenCustomerFile(const QX_Path& path) {
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return QX_Ref<QX_DbDbTable>(static_cast<QX_DbDbTable*>(table.Get()));
}

}  // namespace

TEST(QX_DbCheck, EveryIndexKindOfAChangedFileChecksClean) {
  QX_Path path = MakeCustomerFile("kinds.krv");
  {
    QX_Ref<QX_DbDbTable> table = OpenCustomerFile(path);
    QX_Status status;
    // A key change moves the record in the name, group and city indexes
    // and in the distinct and prefix rows over them.
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    table->RecordRead(status, table->RecordUniqueId(status, table->IndexRows() + 1), record.Get());
    record->FieldById(kCustName, true)->SetString("Bryce");
    record->FieldById(kCustGroup, true)->SetInt32(3);
    record->FieldById(kCustCity, true)->SetString("Bergen");
    table->Update(status, record.Get());
    QX_Ref<QX_Record> gone(QX_NEW QX_Record(table.Get()));
    table->RecordRead(status, table->RecordUniqueId(status, table->IndexRows() + 3), gone.Get());
    table->Delete(status, gone.Get());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  ExpectClean(path, RunCheck(path, false, CustomerSchema()),
              {"<Customer>", "<Customer> ------------------- IndexRows(11), Records(5)."});
}

TEST(QX_DbCheck, IndexRowsOfEveryKindAgainstTheRecords) {
  struct Case {
    const char* what;
    int32_t position;  // the row edited; the value row of the RecId index is 1
    void (*edit)(int32_t* words);
    int32_t value_edit;  // >= 0: the RecId value row gets the same edit
    std::vector<std::string> lines;
  };
  const std::string recid = "**Error** <Customer> Index [id=801 name=RecId] ";
  const std::string city = "**Error** <Customer> Index [id=806 name=] with offset style ";
  // The distinct row over the cities Bergen, Oslo x3, Rome x2 is 0, 1, 4; the
  // lookup's second prefix row over Adams, Adler, alba, Baker, Brown, Cole
  // is 0, 2, 3, 4, 5.
  const std::vector<Case> cases = {
      {"record missing from the int32 index", 0, [](int32_t* w) { w[2] = 5; }, 1,
       {recid + "SlotId({id5}) is at OffsetCollIdx(16) but not in index.",
        recid + "IdxOffsetCount(5) does not match RecordCount(6).",
        recid + "IdxRecordCount(5) + Excluded(0) = (5) does not match RecordCount(6)."}},
      {"int32 entry pointing nowhere", 0, [](int32_t* w) { w[3 + 5] = 999; }, -1,
       {recid + "SlotId(999) is in index but not in offset coll.",
        recid + "SlotId({id5}) is at OffsetCollIdx(16) but not in index."}},
      {"record twice in the int32 index", 0, [](int32_t* w) { w[3 + 1] = w[3]; }, 1,
       {recid + "SlotId({id0}) is duplicated in index at locations (0) and (1).",
        recid + "IndexInt32 Value(1) is duplicated at location 1.",
        recid + "SlotId({id1}) is at OffsetCollIdx(12) but not in index."}},
      {"int32 value that is not its record's", 1, [](int32_t* w) { w[3 + 5] = 7; }, -1,
       {recid + "IndexInt32 Value(7) at location 5 differs from the value (6) of SlotId({id5})."}},
      {"group missing from the distinct index", 7, [](int32_t* w) { w[2] = 2; }, -1,
       {city + "lacks IdxOffsetValue(4), where a group of the source index starts."}},
      {"distinct entry pointing past its source", 7, [](int32_t* w) { w[3 + 2] = 6; }, -1,
       {"**Error** <Customer> Index [id=806 name=] with offset style, has offset values that exceed the count in the source index.",
        city + "lacks IdxOffsetValue(4), where a group of the source index starts."}},
      {"distinct entry twice", 7, [](int32_t* w) { w[3 + 2] = 1; }, -1,
       {city + "has IdxOffsetValue(1) duplicated at location 2.",
        city + "lacks IdxOffsetValue(4), where a group of the source index starts."}},
      {"distinct entry inside a group", 7, [](int32_t* w) { w[3 + 2] = 3; }, -1,
       {city + "has IdxOffsetValue(3) at location 2 where no group of the source index starts.",
        city + "lacks IdxOffsetValue(4), where a group of the source index starts."}},
      {"group missing from a later prefix row of a lookup", 9, [](int32_t* w) { w[2] = 4; }, -1,
       {"**Error** <Customer> Index [id=807 name=] with offset style lacks IdxOffsetValue(5), where a group of the "
        "source index starts."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QX_Path path = MakeCustomerFile("kinds.krv");
    std::vector<std::string> expected = c.lines;
    {
      QX_Ref<QX_DbDbTable> table = OpenCustomerFile(path);
      EditIndexRow(table.Get(), c.position, c.edit);
      if (c.value_edit >= 0) EditIndexRow(table.Get(), c.value_edit, c.edit);
      FillIds(table.Get(), expected);
    }
    ASSERT_EQ(0, QX_Db::OpenCount());
    Outcome outcome = RunCheck(path, false, CustomerSchema());
    EXPECT_TRUE(outcome.ok) << outcome.Text();
    // Exactly the expected errors, each with its record detail line where
    // it names a record.
    int32_t errors = 0;
    for (const std::string& line : outcome.lines) errors += line.rfind("**Error** ", 0) == 0;
    EXPECT_EQ(static_cast<int32_t>(expected.size()), errors) << outcome.Text();
    EXPECT_EQ(errors, outcome.errors);
    for (const std::string& line : expected) EXPECT_TRUE(outcome.Has(line)) << line << "\n" << outcome.Text();
  }
}

// The check run by a thread inside its own scope reads the file's bytes: a
// scope that holds changes of the file not stored yet is refused in words,
// without a finding, so the file stays writable and the scope's end stores
// its work; a scope that only read the file is checked as the file stands.
TEST(QX_DbCheck, InsideTheCallersOwnScopeNeverReportsDamage) {
  for (QX_DbCacheUse::Kind kind : {QX_DbCacheUse::Kind::kDefer, QX_DbCacheUse::Kind::kWriteThrough}) {
    for (bool changed : {true, false}) {
      const std::string label = std::string(kind == QX_DbCacheUse::Kind::kDefer ? "deferring" : "writing through") +
                                (changed ? " scope that changed the file" : " scope that only read the file");
      ScratchFolder folder;
      const QX_Path path = folder.File("customers.krv");
      QX_Status status;
      QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      for (int32_t rec_id = 1; rec_id <= 20; rec_id++) InsertCustomer(table.Get(), rec_id, "stored");
      std::map<int32_t, std::string> expected = Records(table.Get());
      QX_Status ended;
      {
        QX_DbCacheUse scope(kind);
        if (changed) {
          InsertCustomer(table.Get(), 101, "scope");
          Rename(table.Get(), 5, "renamed in the scope");
          expected[101] = "scope";
          expected[5] = "renamed in the scope";
        }
        EXPECT_EQ(expected, Records(table.Get())) << label;
        // An index row read as a change reads it: the scope's cache keeps it.
        QX_Ref<QX_DbMemRecord> row;
        table->NewMemRecord(row);
        table->MemRecordRead(status, 0, row.Get(), false);
        ASSERT_TRUE(status.Ok()) << status.Description().c_str();
        const ReportCheck::Outcome outcome = ReportCheck::Run(path, false, CustomerSchema());
        EXPECT_EQ(0, outcome.errors) << label << "\n" << outcome.Text();
        if (changed)
          EXPECT_NE(-1, FoundAt(outcome.status.c_str(), "is not checked while this task holds changes of it that are "
                                                        "not stored yet"))
              << label << "\n" << outcome.Text();
        else
          EXPECT_TRUE(outcome.ok) << label << "\n" << outcome.Text();
        scope.End(ended);
      }
      EXPECT_TRUE(ended.Ok()) << label << ": " << ended.Description().c_str();
      InsertCustomer(table.Get(), 102, "after");
      expected[102] = "after";
      EXPECT_EQ(expected, Records(table.Get())) << label;
      ExpectSound(path, table.Get(), label);
    }
  }
}
