// Recordsets and their record iterators over the customer table: cursor edge
// cases, the edit cycle, filters served by index selections, and filters
// that no index can serve.
#include "CustomerRecords.h"
#include "DbFixture.h"
#include "IndexFixture.h"
#include "OtherThreadScope.h"
#include "QX_DbClaim.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbFailure.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_FilterOrderBy.h"
#include "QX_FilterWhereExact.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_SchemaTable.h"
#include "QX_Seam.h"
#include "QX_Status.h"
#include "QueuedScope.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

QX_FieldValue* Value(int32_t field_id, int32_t value) {
  return QX_NEW QX_FieldValue(CustomerTable()->FindField(field_id), value);
}
QX_FieldValue* Text(int32_t field_id, const char* value) {
  return QX_NEW QX_FieldValue(CustomerTable()->FindField(field_id), value);
}

class QX_Recordset_ : public ::testing::Test {
 protected:
  void SetUp() override { mPath = ScratchDbPath("customers.krv"); }

  // A recordset on the customer file, opened; the filter is handed over.
  std::unique_ptr<QX_Recordset> Open(QX_Filter* filter, QX_Status& status) {
    std::unique_ptr<QX_Recordset> rs(new QX_Recordset(filter));
    QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(mPath, true));
    rs->Open(status, params.Get());
    return rs;
  }
  std::unique_ptr<QX_Recordset> OpenOk(QX_Filter* filter) {
    QX_Status status;
    std::unique_ptr<QX_Recordset> rs = Open(filter, status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return rs;
  }
  void Fill(std::initializer_list<const char*> names) {
    QX_Status status;
    QX_Ref<QX_DbTable> table = OpenCustomers(status, mPath);
    int32_t rec_id = 1;
    for (const char* name : names) {
      InsertCustomer(table.Get(), rec_id, name, 0, rec_id % 2, "");
      rec_id++;
    }
  }
  static QX_String Name(QX_Recordset* rs) { return rs->GetFieldById(kCustName)->GetString(); }

  QX_Path mPath;
};

// Cursor edge cases: each row runs steps on a recordset ordered by name over
// the given names and states where the cursor ends.
TEST_F(QX_Recordset_, CursorEdgeCases) {
  struct Case {
    const char* name;
    std::vector<const char*> names;
    std::function<void(QX_Recordset*, QX_Status&)> steps;
    bool bof, eof;
    int32_t current;
    const char* record;  // checked when the cursor is on a record
  } cases[] = {
      {"empty: MoveFirst", {}, [](QX_Recordset* rs, QX_Status& s) { rs->MoveFirst(s); }, true, false, -1, nullptr},
      {"empty: MoveLast", {}, [](QX_Recordset* rs, QX_Status& s) { rs->MoveLast(s); }, false, true, -1, nullptr},
      {"MoveNext at the end", {"a", "b", "c"},
       [](QX_Recordset* rs, QX_Status& s) { rs->MoveLast(s); rs->MoveNext(s); }, false, true, 2, nullptr},
      {"MovePrev from Eof stays Eof", {"a", "b", "c"},
       [](QX_Recordset* rs, QX_Status& s) { rs->MoveLast(s); rs->MoveNext(s); rs->MovePrev(s); }, false, true, 1,
       nullptr},
      {"MovePrev at the start", {"a", "b"}, [](QX_Recordset* rs, QX_Status& s) { rs->MovePrev(s); }, true, false, 0,
       nullptr},
      {"Find of a missing key", {"a", "b", "c"},
       [](QX_Recordset* rs, QX_Status& s) {
         rs->Move(s, 1);
         QX_Ref<QX_FieldValue> key(Text(kCustName, "bb"));
         EXPECT_FALSE(rs->Find(s, key.Get()));
       },
       false, false, 1, "b"},
      {"Find gives the first of equal keys", {"b", "a", "B", "b", "c"},
       [](QX_Recordset* rs, QX_Status& s) {
         QX_Ref<QX_FieldValue> key(Text(kCustName, "B"));
         EXPECT_TRUE(rs->Find(s, key.Get()));
       },
       false, false, 1, nullptr},
      {"delete under a cursor", {"a", "b", "c"},
       [](QX_Recordset* rs, QX_Status& s) { rs->Move(s, 2); rs->Delete(s); }, false, false, 1, "b"},
      {"delete of the first record", {"a", "b", "c"}, [](QX_Recordset* rs, QX_Status& s) { rs->Delete(s); }, false,
       false, 0, "b"},
      {"delete of the only record", {"a"}, [](QX_Recordset* rs, QX_Status& s) { rs->Delete(s); }, true, false, -1,
       nullptr},
      {"FindRecId before the current record, by scan", {"c", "b", "a"},
       [](QX_Recordset* rs, QX_Status& s) { rs->MoveLast(s); EXPECT_TRUE(rs->FindRecId(s, 2)); }, false, false, 1,
       "b"},
      {"FindRecId of a missing id", {"a", "b"},
       [](QX_Recordset* rs, QX_Status& s) { rs->Move(s, 1); EXPECT_FALSE(rs->FindRecId(s, 99)); }, false, false, 1,
       "b"},
      {"CancelNew returns to the record before", {"a", "b"},
       [](QX_Recordset* rs, QX_Status& s) {
         rs->Move(s, 1);
         rs->AddNew(s);
         EXPECT_EQ(rs->GetFieldById(kCustGroup)->GetInt32(), 0);
         rs->GetFieldById(kCustName)->SetString("zz");
         rs->CancelNew(s);
       },
       false, false, 1, "b"},
      {"AddNew then Update positions on the new record", {"a", "c"},
       [](QX_Recordset* rs, QX_Status& s) {
         rs->AddNew(s);
         rs->GetFieldById(kCustRecId)->SetInt32(9);
         rs->GetFieldById(kCustName)->SetString("b");
         rs->Update(s);
         EXPECT_EQ(rs->Count(s), 3);
       },
       false, false, 1, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    {
      QX_Status status;
      QX_Ref<QX_DbTable> table = OpenCustomers(status, mPath);
      int32_t rec_id = 1;
      for (const char* name : c.names) InsertCustomer(table.Get(), rec_id++, name);
    }
    std::unique_ptr<QX_Recordset> rs = OpenOk(QX_NEW QX_Filter(CustomerTable(), kCustName));
    QX_Status status;
    c.steps(rs.get(), status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(rs->Bof(), c.bof);
    EXPECT_EQ(rs->Eof(), c.eof);
    EXPECT_EQ(rs->CurrentIdx(), c.current);
    if (c.record) {
      EXPECT_STREQ(Name(rs.get()).c_str(), c.record);
    }
  }
}

TEST_F(QX_Recordset_, RecordsetsShareTheTableAndCloseItWithTheLast) {
  const int32_t before = QX_DbTable::OpenTableCount();
  std::unique_ptr<QX_Recordset> first = OpenOk(QX_NEW QX_Filter(CustomerTable(), kCustRecId));
  std::unique_ptr<QX_Recordset> second = OpenOk(QX_NEW QX_Filter(CustomerTable(), kCustName));
  EXPECT_EQ(first->Table(), second->Table());
  QX_Status status;
  EXPECT_EQ(first->Count(status), 0);
  EXPECT_TRUE(first->Bof());
  first.reset();
  EXPECT_EQ(QX_DbTable::OpenTableCount(), before + 1);
  second.reset();
  EXPECT_EQ(QX_DbTable::OpenTableCount(), before);
}

TEST_F(QX_Recordset_, DeleteAllAndFindRecIdBySearch) {
  Fill({"c", "a", "b"});
  std::unique_ptr<QX_Recordset> rs = OpenOk(QX_NEW QX_Filter(CustomerTable(), kCustRecId));
  QX_Status status;
  EXPECT_TRUE(rs->FindRecId(status, 3));
  EXPECT_STREQ(Name(rs.get()).c_str(), "b");
  rs->DeleteAll(status);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(rs->Count(status), 0);
  rs->DeleteAll(status);
  EXPECT_TRUE(status.Ok());
}

// A delete whose move after it meets the file busy (another thread's scope
// took the file between the two, as a worker's chain of scopes does) is
// done and says so: the cursor stands on no record, its next move works
// once that scope let go, and the file holds the delete and nothing of the
// scopes around it.
TEST_F(QX_Recordset_, ADeleteWhoseMoveMeetsABusyFileIsDoneAndLeavesTheCursorUsable) {
  QX_SeamOverride<uint32_t> shortWait(QX_DbClaim::sUiClaimWaitMs, 10);
  const struct {
    const char* what;
    int32_t position;  // in name order over a, b, c, d (RecIds 1 to 4)
    std::map<int32_t, std::string> left;
  } cases[] = {
      {"the first record: the move is MoveFirst", 0, {{2, "b"}, {3, "c"}, {4, "d"}}},
      {"a later record: the move is MovePrev", 2, {{1, "a"}, {2, "b"}, {4, "d"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mPath = ScratchDbPath("busy-move.krv");
    Fill({"a", "b", "c", "d"});
    std::unique_ptr<QX_Recordset> rs = OpenOk(QX_NEW QX_Filter(CustomerTable(), kCustName));
    QX_DbTable* table = rs->Table();
    QX_Status status;
    rs->Move(status, c.position);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    QueuedScope queued([table](QX_Status& s) { TryInsert(s, table, 100, "first scope"); },
                       [table](QX_Status& s) { TryInsert(s, table, 200, "queued scope"); });
    rs->Delete(status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_TRUE(queued.WentIn()) << "the move did not wait for the queued scope";
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(-1, rs->CurrentIdx());
    queued.LetGo();
    rs->MoveFirst(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(c.left.begin()->second, Name(rs.get()).c_str());
    EXPECT_EQ(3, rs->Count(status));
    EXPECT_EQ(c.left, Records(table));
  }
}

// A move that meets the file busy fails and leaves the cursor on the record
// it stood on; made again once the other thread let go, it lands where it
// would have landed the first time: no record is skipped.
TEST_F(QX_Recordset_, AMoveThatMeetsABusyFileLeavesTheCursorWhereItWas) {
  QX_SeamOverride<uint32_t> shortWait(QX_DbClaim::sUiClaimWaitMs, 10);
  const struct {
    const char* what;
    std::function<void(QX_Recordset*, QX_Status&)> move;
    const char* lands;
  } cases[] = {
      {"MovePrev", [](QX_Recordset* rs, QX_Status& s) { rs->MovePrev(s); }, "b"},
      {"MoveNext", [](QX_Recordset* rs, QX_Status& s) { rs->MoveNext(s); }, "d"},
      {"MoveFirst", [](QX_Recordset* rs, QX_Status& s) { rs->MoveFirst(s); }, "a"},
      {"MoveLast", [](QX_Recordset* rs, QX_Status& s) { rs->MoveLast(s); }, "e"},
      {"Move", [](QX_Recordset* rs, QX_Status& s) { rs->Move(s, 3); }, "d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mPath = ScratchDbPath("busy-cursor.krv");
    Fill({"a", "b", "c", "d", "e"});
    std::unique_ptr<QX_Recordset> rs = OpenOk(QX_NEW QX_Filter(CustomerTable(), kCustName));
    QX_DbTable* table = rs->Table();
    QX_Status status;
    rs->Move(status, 2);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    OtherThreadScope other([table](QX_Status& s) { TryInsert(s, table, 100, "other thread"); });
    c.move(rs.get(), status);
    EXPECT_TRUE(QX_DbFailure::Is(status, QX_DbFailure::kBusy)) << status.Description().c_str();
    EXPECT_EQ(2, rs->CurrentIdx());
    EXPECT_FALSE(rs->Bof() || rs->Eof());
    EXPECT_STREQ("c", Name(rs.get()).c_str());
    other.LetGo();
    status.Reset();
    c.move(rs.get(), status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_STREQ(c.lands, Name(rs.get()).c_str());
  }
}

// A where part is applied by an in-memory index that lives with the
// iterator and sees changes made through other recordsets.
TEST_F(QX_Recordset_, SelectionFollowsTheTableAndLeavesWithTheIterator) {
  Fill({"a", "b"});
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, mPath);
  const int32_t indexes = table->IndexColl().Count();
  {
    std::unique_ptr<QX_Recordset> rs =
        OpenOk(QX_NEW QX_Filter(CustomerTable(), QX_NEW QX_FilterWhereExact(Value(kCustGroup, 7)), kCustGroup));
    EXPECT_EQ(table->IndexColl().Count(), indexes + 1);
    EXPECT_EQ(rs->Count(status), 0);
    EXPECT_TRUE(rs->Bof());
    InsertCustomer(table.Get(), 5, "x", 0, 7);
    EXPECT_EQ(rs->Count(status), 1);
    // A new record that the selection excludes is stored; the cursor stays.
    rs->MoveFirst(status);
    rs->AddNew(status);
    rs->GetFieldById(kCustName)->SetString("elsewhere");
    rs->GetFieldById(kCustGroup)->SetInt32(8);
    rs->Update(status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(rs->CurrentIdx(), 0);
    EXPECT_EQ(rs->Count(status), 1);
    EXPECT_EQ(IndexEntries(table->FindIndex(kCustRecId)).size(), 4u);
  }
  EXPECT_EQ(table->IndexColl().Count(), indexes);
}

// Every value of the where part counts, also over an int32 index whose
// stored numbers find only the first.
TEST_F(QX_Recordset_, WholeWherePartIsApplied) {
  QX_Status status;
  {
    QX_Ref<QX_DbTable> table = OpenCustomers(status, mPath);
    InsertCustomer(table.Get(), 1, "a", 0, 1);
    InsertCustomer(table.Get(), 2, "b", 0, 1);
    InsertCustomer(table.Get(), 3, "b", 0, 2);
    InsertCustomer(table.Get(), 4, "c", 0, 1);
  }
  QX_FilterWhereExact* where = QX_NEW QX_FilterWhereExact(Value(kCustGroup, 1));
  where->Add(Text(kCustName, "B"));
  std::unique_ptr<QX_Recordset> rs = OpenOk(QX_NEW QX_Filter(CustomerTable(), where, kCustGroup));
  EXPECT_EQ(rs->Count(status), 1);
  EXPECT_EQ(rs->GetFieldById(kCustRecId)->GetInt32(), 2);
}

TEST_F(QX_Recordset_, FilterWithoutOrderIsServedByTheFirstIndex) {
  Fill({"b", "a"});
  QX_Filter* filter = QX_NEW QX_Filter(CustomerTable(), -1);
  ASSERT_EQ(filter->OrderBy(), nullptr);
  std::unique_ptr<QX_Recordset> rs = OpenOk(filter);
  ASSERT_NE(filter->OrderBy(), nullptr);
  EXPECT_EQ(filter->OrderBy()->IndexId(), kCustRecId);
  EXPECT_EQ(rs->GetFieldById(kCustRecId)->GetInt32(), 1);
}

// Filters that no index can serve fail the open with a text naming the
// table and the index, also written to the log.
TEST_F(QX_Recordset_, FiltersNoIndexServesAreRefused) {
  struct Case {
    const char* name;
    std::function<QX_Filter*()> filter;
    const char* text;
    int asserts;
  } cases[] = {
      {"order-by naming no index", [] { return QX_NEW QX_Filter(CustomerTable(), QX_NEW QX_FilterWhereExact(), -1); },
       "*** An attempt to access database 'Customer' failed because index '-1' was not available.", 1},
      {"where part on a field the index does not lead with",
       [] { return QX_NEW QX_Filter(CustomerTable(), QX_NEW QX_FilterWhereExact(Text(kCustCity, "York")), kCustName); },
       "*** An attempt to access database 'Customer' failed because index '802' cannot select", 0},
      {"where part on the second key only",
       [] { return QX_NEW QX_Filter(CustomerTable(), QX_NEW QX_FilterWhereExact(Text(kCustName, "a")), kCustGroup); },
       "index '804' cannot select", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AssertCapture asserts;
    LogCapture log;
    QX_Status status;
    std::unique_ptr<QX_Recordset> rs = Open(c.filter(), status);
    EXPECT_FALSE(status.Ok());
    EXPECT_TRUE(QX_String(status.Description()).Find(c.text)) << status.Description().c_str();
    EXPECT_TRUE(log.Contains(c.text));
    EXPECT_EQ(asserts.Count(), c.asserts);
  }
}

// The iterator goes first: its in-memory index reads the filter until then.
TEST_F(QX_Recordset_, ChangingTheFilterOfAnOpenRecordsetFreesNothingInUse) {
  Fill({"a", "b", "c"});
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, mPath);
  const int32_t indexes = table->IndexColl().Count();
  std::unique_ptr<QX_Recordset> rs =
      OpenOk(QX_NEW QX_Filter(CustomerTable(), QX_NEW QX_FilterWhereExact(Value(kCustGroup, 1)), kCustGroup));
  rs->SetFilter(QX_NEW QX_Filter(CustomerTable(), QX_NEW QX_FilterWhereExact(Value(kCustGroup, 0)), kCustGroup));
  EXPECT_EQ(table->IndexColl().Count(), indexes);
  // A change of the table reaches no index left behind.
  InsertCustomer(table.Get(), 9, "d", 0, 0);
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(mPath, true));
  EXPECT_TRUE(rs->Open(status, params.Get())) << status.Description().c_str();
  EXPECT_EQ(rs->Count(status), 2);
}

}  // namespace
