// Distinct, like and lookup rows as the worked examples give them, group
// counts through MatchCount, and prefix groups over a source that sorts by
// another rule than plain text.
#include "DbFixture.h"
#include "IndexFixture.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbIndexExclusive.h"
#include "QX_DbIndexLike.h"
#include "QX_DbIndexLookup.h"
#include "QX_DbIndexSingle.h"
#include "QX_DbRecordIter.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_FilterWhereLike.h"
#include "QX_Record.h"
#include "QX_Status.h"
#include "RecordFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// The last four indexes are built over kByName, so their row entries refer to its order and must
// follow each change to it. kLike1 and kLike2 group by the first one and two characters of field
// 602.
enum { kByName = 602, kDistinct = 610, kLike1 = 611, kLike2 = 612, kLookup = 613 };

// Orders names by their ':'-separated segments, so that "Smith:Kitchen"
// (a job of Smith) sorts before "Smith Co", unlike plain text.
class SegmentIndex : public QX_DbIndexSingle {
 public:
  SegmentIndex(QX_DbTable* table, int32_t index_id, int32_t field_id) : QX_DbIndexSingle(table, index_id, field_id) {}
  // Compares one segment pair per pass, ignoring case, and the first unequal pair decides. For
  // "Smith:Kitchen" against "Smith Co" the first pair is "Smith" and "Smith Co", so the result is
  // negative and the character after "Smith" is never weighed. A key record without the field
  // compares equal to every stored record.
  int CompareKeys(QX_Record* key, QX_Record* stored) const override {
    QX_FieldValue* key_value = key->FieldBySchemaField(mSchemaFieldColl.GetAt(0), false);
    if (!key_value) return 0;
    QX_String a = key_value->GetString(), b = stored->FieldBySchemaField(mSchemaFieldColl.GetAt(0), true)->GetString();
    for (;;) {
      int ca = -1, cb = -1;
      // A position below zero marks the last segment, so it is set back to -1 whenever Find
      // reports no colon.
      if (!a.Find(':', &ca)) ca = -1;
      if (!b.Find(':', &cb)) cb = -1;
      const QX_String sa = ca < 0 ? a : a.Left(ca), sb = cb < 0 ? b : b.Left(cb);
      const int result = sa.CompareNoCase(sb);
      if (result != 0) return result;
      // The segments so far are equal and at least one side has no more. The side that ends first
      // sorts first: "Smith" against "Smith:Bath" gives 0 - 1 = -1, and two names that both end
      // here give 0.
      if (ca < 0 || cb < 0) return (ca >= 0) - (cb >= 0);
      // Both sides still hold a colon here. Stepping past it shortens both strings on each pass,
      // so the loop ends.
      a = a.Mid(ca + 1);
      b = b.Mid(cb + 1);
    }
  }
};

// Builds the same five indexes for each test; segments changes only the sort rule of the source
// index. The table is returned even when Open fails, so a caller has to look at status.
QX_Ref<QX_DbDbTable> OpenNames(QX_Status& status, bool segments = false) {
  QX_Ref<QX_DbDbTableCreate> params(
      QX_NEW QX_DbDbTableCreate(TestTable(kSmallTable), ScratchDbPath("names.krv"), true));
  QX_Ref<QX_DbDbTable> table(QX_NEW QX_DbDbTable);
  QX_DbDbTable* t = table.Get();
  t->SetSchemaTable(TestTable(kSmallTable));
  t->AddIndex(segments ? static_cast<QX_DbIndex*>(QX_NEW SegmentIndex(t, kByName, 602))
                       : QX_NEW QX_DbIndexSingle(t, kByName, 602));
  t->AddIndex(QX_NEW QX_DbIndexExclusive(t, kDistinct, kByName));
  t->AddIndex(QX_NEW QX_DbIndexLike(t, kLike1, kByName, 602, 1));
  t->AddIndex(QX_NEW QX_DbIndexLike(t, kLike2, kByName, 602, 2));
  // The 6 is the longest prefix kept: the lookup index has one like index for each length from 1
  // to 6, and longer patterns are cut to six characters.
  t->AddIndex(QX_NEW QX_DbIndexLookup(t, kLookup, kByName, 602, 6));
  t->Open(status, params.Get());
  return table;
}

// Returns the entries of the index's stored row. An unreadable row also gives an empty vector, but
// only after a failed expectation, so an expected empty row is still told apart from an error. The
// index id must be one that OpenNames added.
std::vector<int32_t> Row(QX_DbTable* table, int32_t index_id) {
  QX_Status status;
  QX_DbIndex* index = table->FindIndex(index_id);
  QX_Ref<QX_DbMemRecord> row = index->LoadRow(status, index->RecordIdx(), true);
  std::vector<int32_t> entries;
  EXPECT_TRUE(row.IsSet()) << status.Description().c_str();
  // EXPECT_TRUE does not leave the function, so the loop tests the row again before it touches the
  // data.
  for (int32_t i = 0; row.IsSet() && i < QX_DbIndex::RowCountOf(row->Data()); i++)
    entries.push_back(QX_DbIndex::RowEntry(row->Data(), i));
  return entries;
}

// The record carries nothing but its unique id, which is enough for Delete to find the stored one.
void Remove(QX_DbTable* table, uint32_t unique_id) {
  QX_Status status;
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  QX_DbTable::SetUniqueId(record.Get(), unique_id);
  table->Delete(status, record.Get());
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

// Each entry is the position in kByName where a run of equal names starts. A A B C C C has runs at
// 0, 2 and 3; deleting B moves C down to 2 and leaves 0, 2.
TEST(QX_DbIndexExclusive, RowsFollowTheWorkedExamples) {
  struct Case {
    const char* name;
    std::function<void(QX_DbTable*, const std::vector<uint32_t>&)> change;
    std::vector<int32_t> row;
  } cases[] = {
      {"A A B C C C", [](QX_DbTable*, const std::vector<uint32_t>&) {}, {0, 2, 3}},
      {"B deleted", [](QX_DbTable* t, const std::vector<uint32_t>& ids) { Remove(t, ids[2]); }, {0, 2}},
      {"one C deleted", [](QX_DbTable* t, const std::vector<uint32_t>& ids) { Remove(t, ids[4]); }, {0, 2, 3}},
      {"new smallest key", [](QX_DbTable* t, const std::vector<uint32_t>&) { InsertSmall(t, 9, "0"); }, {0, 1, 3, 4}},
      {"another A", [](QX_DbTable* t, const std::vector<uint32_t>&) { InsertSmall(t, 9, "a"); }, {0, 3, 4}},
      {"every C gone", [](QX_DbTable* t, const std::vector<uint32_t>& ids) {
         // Places 3 to 5 of ids are "C", "c" and "C", because ids follows the insert order below.
         for (int i = 3; i < 6; i++) Remove(t, ids[i]);
       }, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QX_Status status;
    // Each case changes the records, so each starts from a newly opened table.
    QX_Ref<QX_DbDbTable> table = OpenNames(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    // A table without records still has a row to load, with a count of zero.
    EXPECT_TRUE(Row(table.Get(), kDistinct).empty());
    std::vector<uint32_t> ids;
    ids.push_back(InsertSmall(table.Get(), 1, "A"));
    EXPECT_EQ(Row(table.Get(), kDistinct), std::vector<int32_t>{0});
    for (const char* name : {"a", "B", "C", "c", "C"}) ids.push_back(InsertSmall(table.Get(), 1, name));
    // An insert shifts the starts behind it. "0" takes position 0 and turns 0, 2, 3 into 0, 1, 3,
    // 4, while "a" joins the first run, adds no entry and gives 0, 3, 4.
    c.change(table.Get(), ids);
    EXPECT_EQ(Row(table.Get(), kDistinct), c.row);
  }
}

TEST(QX_DbIndexLike, GroupsAndMatchCounts) {
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenNames(status);
  const uint32_t adams = InsertSmall(table.Get(), 1, "Adams");
  const uint32_t alba = InsertSmall(table.Get(), 2, "alba");
  InsertSmall(table.Get(), 3, "Brown");
  EXPECT_EQ(Row(table.Get(), kLike1).size(), 2u);
  EXPECT_EQ(Row(table.Get(), kLike2).size(), 3u);  // ad, al, br
  QX_DbIndexLike* like1 = static_cast<QX_DbIndexLike*>(table->FindIndex(kLike1));
  // A hint is the place of a group in the like index's row, with -1 for none. Here group 0 is "a"
  // and group 1 is "b".
  struct Case {
    const char* pattern;
    int32_t hint_in;
    int32_t count;
    int32_t hint_out;
  } cases[] = {
      {"a", -1, 2, 0},
      {"A", 1, 2, 0},  // a stale hint is replaced by the searched group
      {"b", 0, 1, 1},
      {"B", 1, 1, 1},
      {"c", -1, 0, -1},
      {"0", 5, 0, -1},  // a hint outside the row counts as none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // MatchCount writes the group it found back through the hint, so it gets a copy.
    int32_t hint = c.hint_in;
    EXPECT_EQ(like1->MatchCount(status, c.pattern, hint), c.count);
    EXPECT_EQ(hint, c.hint_out);
  }
  int32_t hint = -1;
  // A braced list is evaluated from left to right, so the second call starts with the hint the
  // first one left.
  std::vector<int32_t> group{like1->MatchRecordId(status, "a", 0, hint), like1->MatchRecordId(status, "a", 1, hint)};
  EXPECT_EQ(group, (std::vector<int32_t>{static_cast<int32_t>(adams), static_cast<int32_t>(alba)}));
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

// Collects the names that the lookup index yields for a pattern, in the order of the walk.
std::vector<QX_String> WalkPrefix(QX_DbTable* table, const char* pattern) {
  QX_Status status;
  QX_Filter filter(TestTable(kSmallTable), QX_NEW QX_FilterWhereLike(TestField(602), pattern), kLookup);
  QX_DbRecordIter* iter = table->CreateRecordIter(status, &filter);
  std::vector<QX_String> names;
  EXPECT_TRUE(iter != nullptr) << status.Description().c_str();
  if (!iter) return names;
  // An error also ends the loop; the check of status after it keeps a shortened walk from passing
  // as complete.
  for (iter->MoveFirst(status); status.Ok() && !iter->Bof() && !iter->Eof(); iter->MoveNext(status))
    names.push_back(iter->GetRecord()->FieldById(602)->GetString());
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  // The iterator was created with the address of the local filter, so it is deleted while that
  // filter still exists.
  delete iter;
  return names;
}

TEST(QX_DbIndexLookup, ServesEachPatternThroughItsLengthsLikeIndex) {
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenNames(status);
  for (const char* name : {"Smith", "Smiths", "Smithson", "ABc", "abd", "Ax", "b"}) InsertSmall(table.Get(), 1, name);
  struct Case {
    const char* pattern;
    std::vector<QX_String> names;  // by name; equal names in any order
  } cases[] = {
      {"Smithson", {"Smiths", "Smithson"}},  // six letters at most
      {"smith", {"Smith", "Smiths", "Smithson"}},
      {"AB", {"ABc", "abd"}},
      {"abd", {"abd"}},
      {"q", {}},
      {"", {"ABc", "abd", "Ax", "b", "Smith", "Smiths", "Smithson"}},  // matches every record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // The lists are compared unsorted, so this checks the order of the walk as well as its
    // content.
    EXPECT_EQ(WalkPrefix(table.Get(), c.pattern), c.names);
  }
}

// A source that sorts "Smith:Kitchen" between "Smith" and "Smith Co": the
// prefixes compare in that order, so appending never finds a smaller one and
// every prefix search is complete.
TEST(QX_DbIndexLookup, PrefixesFollowTheSourcesOwnOrder) {
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenNames(status, true);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  for (const char* name : {"Smith", "Smith:Kitchen", "Smith Co", "Smith:Bath", "Smithy"}) InsertSmall(table.Get(), 1, name);
  EXPECT_EQ(IndexEntries(table->FindIndex(kByName)).size(), 5u);
  struct Case {
    const char* pattern;
    std::vector<QX_String> names;
  } cases[] = {
      {"Smith ", {"Smith Co"}},
      {"smith:", {"Smith:Kitchen", "Smith:Bath"}},
      {"Smith", {"Smith", "Smith:Bath", "Smith:Kitchen", "Smith Co", "Smithy"}},
      {"Smithy", {"Smithy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::vector<QX_String> names = WalkPrefix(table.Get(), c.pattern);
    std::vector<QX_String> expected = c.names;
    // The walk follows the segment order, not plain text. Sorting both lists by bytes leaves only
    // the question of which names were found.
    auto less = [](const QX_String& a, const QX_String& b) { return strcmp(a.c_str(), b.c_str()) < 0; };
    std::sort(names.begin(), names.end(), less);
    std::sort(expected.begin(), expected.end(), less);
    EXPECT_EQ(names, expected);
  }
  // Every group of every length still starts where the source's run does.
  for (int32_t place = 0; place < 6; place++) {
    // Place 0 serves prefixes of one character, so place + 1 is the length looked up below.
    QX_DbIndexLike* like =
        static_cast<QX_DbIndexLike*>(static_cast<QX_DbIndexLookup*>(table->FindIndex(kLookup))->SubIndex(place));
    int32_t total = 0;
    for (const char* name : {"Smith", "Smith:Kitchen", "Smith Co", "Smith:Bath", "Smithy"}) {
      int32_t hint = -1;
      // Adds one for each name whose prefix finds a group, however many records share it, so all
      // five names must be found at every length. The hint starts at -1 each time, which forces a
      // search. At length 6 "Smith" has only five characters and must still be found.
      total += like->MatchCount(status, QX_String(name).Left(place + 1), hint) > 0;
    }
    EXPECT_EQ(total, 5) << "length " << place + 1;
  }
}

}  // namespace
