// Index rows as stored, their verification on read, and a randomised run of
// inserts, updates and deletes checked against a model after every step.
#include "DbFixture.h"
#include "HarnessSize.h"
#include "IndexFixture.h"
#include "QX_DbCacheUse.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbIndexExclusive.h"
#include "QX_DbIndexInt32.h"
#include "QX_DbIndexLike.h"
#include "QX_DbIndexLookup.h"
#include "QX_DbIndexSingle.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_FilterWhereExact.h"
#include "QX_FilterWhereLike.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_Seam.h"
#include "QX_Status.h"
#include "RecordFixture.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>

namespace {

QX_Ref<QX_DbDbTable> OpenIndexed(QX_Status& status, const QX_Path& path, bool with_int32) {
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(TestTable(kSmallTable), path, true));
  QX_Ref<QX_DbDbTable> table(QX_NEW QX_DbDbTable);
  table->SetSchemaTable(TestTable(kSmallTable));
  table->AddIndex(QX_NEW QX_DbIndexSingle(table.Get(), 602, 602));
  if (with_int32) table->AddIndex(QX_NEW QX_DbIndexInt32(table.Get(), 601, 601));
  table->Open(status, params.Get());
  return table;
}

TEST(QX_DbIndexRows, NewRowIsIdCapacityCountAndGrowsByDoubling) {
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenIndexed(status, ScratchDbPath("rows.krv"), true);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // Single row at 0, int32 id row at 1 and value row at 2.
  ASSERT_EQ(table->IndexRows(), 3);
  for (int32_t position = 0; position < 3; position++) {
    EXPECT_EQ(RecordLength(table.Get(), position), 212);
    const std::vector<int32_t> words = RowWords(table.Get(), position);
    EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 3),
              (std::vector<int32_t>{position == 0 ? 602 : 601, 50, 0}));
  }
  // Names descend while ids ascend: the single row holds them reversed.
  std::vector<int32_t> ids;
  for (int i = 0; i < 50; i++) ids.push_back(static_cast<int32_t>(InsertSmall(table.Get(), i, QXU_Format("n%03d", 99 - i).c_str())));
  // The first data record follows the rows.
  QX_Ref<QX_Record> first(QX_NEW QX_Record(table.Get()));
  table->RecordReadAt(status, 3, first.Get());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(QX_DbTable::GetUniqueId(first.Get()), static_cast<uint32_t>(ids[0]));
  EXPECT_EQ(RecordLength(table.Get(), 0), 212);
  ids.push_back(static_cast<int32_t>(InsertSmall(table.Get(), 50, "n049")));
  for (int32_t position = 0; position < 3; position++) {
    EXPECT_EQ(RecordLength(table.Get(), position), 412) << position;
    EXPECT_EQ(RowWords(table.Get(), position)[1], 100) << position;
    EXPECT_EQ(RowWords(table.Get(), position)[2], 51) << position;
  }
  const std::vector<int32_t> single = RowWords(table.Get(), 0);
  std::vector<int32_t> expected(ids.rbegin(), ids.rend());
  EXPECT_EQ(std::vector<int32_t>(single.begin() + 3, single.begin() + 54), expected);
  const std::vector<int32_t> values = RowWords(table.Get(), 2);
  for (int i = 0; i < 51; i++) EXPECT_EQ(values[3 + i], i);
  for (int i = 51; i < 101; i++) InsertSmall(table.Get(), i, "later");
  EXPECT_EQ(RecordLength(table.Get(), 0), 812);
  EXPECT_EQ(RowWords(table.Get(), 1)[1], 200);
}

TEST(QX_DbIndexRows, UpdateWithoutKeyChangeLeavesRowsAlone) {
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenIndexed(status, ScratchDbPath("same.krv"), true);
  const uint32_t id = InsertSmall(table.Get(), 7, "seven");
  InsertSmall(table.Get(), 8, "eight");
  const std::vector<int32_t> before = RowWords(table.Get(), 0);
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
  QX_DbTable::SetUniqueId(record.Get(), id);
  record->FieldById(604, true)->SetInt16(3);
  table->Update(status, record.Get());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(RowWords(table.Get(), 0), before);
}

// A row whose words do not agree, or a data record where a row should be,
// fails the read with a clear status instead of being taken as entries.
TEST(QX_DbIndexRows, DamagedOrMisplacedRowsFailClearly) {
  struct Case {
    const char* name;
    int32_t word;
    int32_t value;
  } cases[] = {
      {"foreign index id", 0, 999},
      {"capacity beyond the bytes", 4, 51},
      {"capacity short of the bytes", 4, 49},
      {"count beyond capacity", 8, 51},
      {"negative count", 8, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QX_Status status;
    QX_Ref<QX_DbDbTable> table = OpenIndexed(status, ScratchDbPath("damaged.krv"), false);
    InsertSmall(table.Get(), 1, "one");
    QX_Ref<QX_DbMemRecord> row;
    table->NewMemRecord(row);
    table->MemRecordRead(status, 0, row.Get(), false);
    table->MemRecordCopy(status, row->Data(), c.word, &c.value, 4);
    table->MemRecordWrite(status, 0, row.Get());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    QX_DbIndex* index = table->FindIndex(602);
    EXPECT_EQ(index->Count(status), -1);
    EXPECT_TRUE(QX_String(status.Description()).Find("damaged")) << status.Description().c_str();
  }
  // The file was made with one index and is opened with two: the second
  // index's row position holds the data record.
  QX_Status status;
  const QX_Path path = ScratchDbPath("misplaced.krv");
  {
    QX_Ref<QX_DbDbTable> table = OpenIndexed(status, path, false);
    InsertSmall(table.Get(), 1, "one");
  }
  QX_Ref<QX_DbDbTable> table = OpenIndexed(status, path, true);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
  record->FieldById(601, true)->SetInt32(2);
  record->FieldById(602, true)->SetString("two");
  table->Insert(status, record.Get());
  EXPECT_FALSE(status.Ok());
  EXPECT_TRUE(QX_String(status.Description()).Find("damaged")) << status.Description().c_str();
}

// ---- The randomised run -------------------------------------------------

struct Model {
  QX_DbTable* table;
  std::map<int32_t, QX_Ref<QX_Record>> records;  // by unique id
};

// A record's key for an index, worked out apart from the engine: each part
// in a form whose byte order is the index's order, parts joined by a byte
// below every character the tests use. Numbers are signed; texts compare as
// the record compare rule has it, without regard to case; balances that
// differ by less than the tolerance are equal.
std::string Number(int64_t value) {
  char text[24];
  snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value) ^ 0x8000000000000000ull);
  return text;
}

std::string Text(const QX_String& value) {
  std::string lowered(value.c_str());
  for (char& ch : lowered) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
  return lowered;
}

std::string ModelKey(int32_t index_id, QX_Record* record) {
  const std::string sep("\x01");
  switch (index_id) {
    case kCustRecId:
      return Number(record->FieldById(kCustRecId)->GetInt32());
    case kCustName:
      return Text(record->FieldById(kCustName)->GetString());
    case kCustBalance:
      return Number(llround(record->FieldById(kCustBalance)->GetDouble()));
    case kCustGroup:
      return Number(record->FieldById(kCustGroup)->GetInt32()) + sep + Text(record->FieldById(kCustName)->GetString());
    case kCustCity:
    case kCityDistinct:
      return Text(record->FieldById(kCustCity)->GetString());
  }
  ADD_FAILURE() << "no model key for index " << index_id;
  return std::string();
}

// Ids in the model's key order; equal keys in any order.
std::vector<int32_t> ModelOrder(const Model& model, int32_t index_id) {
  std::vector<int32_t> ids;
  for (const auto& entry : model.records) ids.push_back(entry.first);
  std::stable_sort(ids.begin(), ids.end(), [&](int32_t a, int32_t b) {
    return ModelKey(index_id, model.records.at(a).Get()) < ModelKey(index_id, model.records.at(b).Get());
  });
  return ids;
}

// The sequence matches the model order with each run of equal keys taken as
// a set.
void ExpectSameOrder(const Model& model, int32_t index_id, const std::vector<int32_t>& actual,
                     const std::vector<int32_t>& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  size_t run = 0;
  while (run < expected.size()) {
    size_t end = run + 1;
    const std::string key = ModelKey(index_id, model.records.at(expected[run]).Get());
    while (end < expected.size() && ModelKey(index_id, model.records.at(expected[end]).Get()) == key) end++;
    std::vector<int32_t> want(expected.begin() + run, expected.begin() + end);
    std::vector<int32_t> got(actual.begin() + run, actual.begin() + end);
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got, want) << what << ": run at " << run << " of key " << key;
    run = end;
  }
}

std::vector<int32_t> Walk(const QX_Path& path, QX_Filter* filter) {
  QX_Status status;
  QX_Recordset rs(filter);
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(path, true));
  EXPECT_TRUE(rs.Open(status, params.Get())) << status.Description().c_str();
  std::vector<int32_t> ids;
  for (rs.MoveFirst(status); status.Ok() && !rs.Eof() && !rs.Bof(); rs.MoveNext(status))
    ids.push_back(static_cast<int32_t>(QX_DbTable::GetUniqueId(rs.GetRecord())));
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return ids;
}

void CheckAgainstModel(const QX_Path& path, QX_DbTable* table, const Model& model, std::mt19937& random) {
  QX_DbIndexColl& coll = table->IndexColl();
  for (int32_t i = 0; i < coll.Count(); i++) {
    QX_DbIndex* index = coll.GetAt(i);
    if (index->IsType(QX_DbIndexLookup::GetStaticType()) || index->IsType(QX_DbIndexExclusive::GetStaticType()))
      continue;
    SCOPED_TRACE(index->GetIndexId());
    const int32_t id = index->GetIndexId();
    const std::vector<int32_t> expected = ModelOrder(model, id);
    ExpectSameOrder(model, id, IndexEntries(index), expected, "row");
    ExpectSameOrder(model, id, Walk(path, QX_NEW QX_Filter(CustomerTable(), id)), expected, "walk");
  }
  // Distinct and like rows: one entry per run of equal keys of the source,
  // at the run's start.
  auto check_groups = [&](QX_DbIndexExclusive* distinct, const std::function<std::string(QX_Record*)>& key) {
    const std::vector<int32_t> source = IndexEntries(distinct->mSourceIndex);
    std::vector<int32_t> starts;
    for (size_t p = 0; p < source.size(); p++)
      if (p == 0 || key(model.records.at(source[p - 1]).Get()) != key(model.records.at(source[p]).Get()))
        starts.push_back(static_cast<int32_t>(p));
    QX_Status status;
    std::vector<int32_t> stored;
    QX_Ref<QX_DbMemRecord> row = distinct->LoadRow(status, distinct->RecordIdx(), true);
    ASSERT_TRUE(row.IsSet()) << status.Description().c_str();
    for (int32_t g = 0; g < QX_DbIndex::RowCountOf(row->Data()); g++) stored.push_back(QX_DbIndex::RowEntry(row->Data(), g));
    EXPECT_EQ(stored, starts) << distinct->GetType().c_str();
  };
  check_groups(static_cast<QX_DbIndexExclusive*>(table->FindIndex(kCityDistinct)),
               [](QX_Record* record) { return ModelKey(kCityDistinct, record); });
  // Place p of the look-up groups names by their first p + 1 characters.
  QX_DbIndexLookup* lookup = static_cast<QX_DbIndexLookup*>(table->FindIndex(kNameLookup));
  for (int32_t place = 0; place < lookup->RowCount(); place++)
    check_groups(static_cast<QX_DbIndexExclusive*>(lookup->SubIndex(place)), [place](QX_Record* record) {
      return ModelKey(kCustName, record).substr(0, static_cast<size_t>(place + 1));
    });

  // A prefix search and a group selection walk exactly the model's records.
  static const char* const kPrefixes[] = {"a", "Ab", "abc", "ba", "C", "zz"};
  const char* prefix = kPrefixes[random() % 6];
  std::vector<int32_t> like_ids;
  QX_String pattern(prefix);
  for (const auto& entry : model.records)
    if (entry.second->FieldById(kCustName)->GetString().Left(pattern.Length()).CompareNoCase(pattern) == 0)
      like_ids.push_back(entry.first);
  std::vector<int32_t> walked = Walk(path, QX_NEW QX_Filter(CustomerTable(), QX_NEW QX_FilterWhereLike(CustomerTable()->FindField(kCustName), prefix), kNameLookup));
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, like_ids) << prefix;

  const int32_t group = static_cast<int32_t>(random() % 4) - 2;
  QX_FilterWhereExact* where = QX_NEW QX_FilterWhereExact(QX_NEW QX_FieldValue(CustomerTable()->FindField(kCustGroup), group));
  Model subset{table, {}};
  for (const auto& entry : model.records)
    if (entry.second->FieldById(kCustGroup)->GetInt32() == group) subset.records[entry.first] = entry.second;
  ExpectSameOrder(subset, kCustGroup, Walk(path, QX_NEW QX_Filter(CustomerTable(), where, kCustGroup)),
                  ModelOrder(subset, kCustGroup), "group selection");
}

// The file's bytes (length, FNV-1a 64-bit digest) as they stand.
std::pair<long, uint64_t> FileDigest(const QX_Path& path) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return {-1, 0};
  uint64_t digest = 14695981039346656037ull;
  long length = 0;
  for (int c; (c = fgetc(file)) != EOF; length++) digest = (digest ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  fclose(file);
  return {length, digest};
}

// A fixed script of inserts, removals and key changes over a table with an
// index of every kind, each batch in one scope: the file after each scope
// ends must hold exactly the bytes the engine wrote when the rows were kept
// as one sorted array throughout (digests recorded from that engine). A
// different in-memory form of the rows must write the same files.
TEST(QX_DbIndexRows, FilesAfterEachScopeAreTheGoldenBytes) {
  // Int32 rows go into chunks part way through a scope, as a long row does.
  QX_SeamOverride<int32_t> chunks(QX_DbIndexInt32::sFlatMoveLimit, 64);
  const std::pair<long, uint64_t> golden[] = {
      {15780, 0x657d1e6ff9e15666ull}, {28260, 0xe4dbf87ab5a97ad0ull}, {48820, 0x93c0a1a5e45fbbe4ull},
      {51940, 0x38820cb120800284ull}, {56760, 0xe141b68ce7cb9449ull}, {60240, 0x4a53d40943d42cbeull},
  };
  const QX_Path path = ScratchDbPath("golden.krv");
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  std::mt19937 random(6702);
  std::vector<uint32_t> live;
  int32_t next_rec_id = 1;
  auto fill = [&](QX_Record* record) {
    record->FieldById(kCustName, true)->SetString(
        QXU_Format("%c%c%c %d", 'a' + static_cast<int>(random() % 26), 'a' + static_cast<int>(random() % 5),
                   'a' + static_cast<int>(random() % 3), static_cast<int>(random() % 1000)));
    record->FieldById(kCustBalance, true)->SetDouble(static_cast<double>(random() % 500));
    record->FieldById(kCustGroup, true)->SetInt32(static_cast<int32_t>(random() % 7) - 3);
    static const char* const kCities[] = {"Leeds", "York", "Hull", "Bath", "Ely", ""};
    record->FieldById(kCustCity, true)->SetString(kCities[random() % 6]);
  };
  for (size_t batch = 0; batch < sizeof golden / sizeof golden[0]; batch++) {
    {
      QX_DbCacheUse scope(QX_DbCacheUse::Kind::kNoWriteThrough);
      for (int step = 0; step < 150; step++) {
        const unsigned action = random() % 10;
        QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
        if (live.size() < 50 || action < 6) {
          record->FieldById(kCustRecId, true)->SetInt32(next_rec_id++);
          fill(record.Get());
          table->Insert(status, record.Get());
          live.push_back(QX_DbTable::GetUniqueId(record.Get()));
        } else if (action < 8) {
          table->RecordRead(status, live[random() % live.size()], record.Get());
          if (status.Ok()) fill(record.Get());
          if (status.Ok()) table->Update(status, record.Get());
        } else {
          const size_t at = random() % live.size();
          table->RecordRead(status, live[at], record.Get());
          if (status.Ok()) table->Delete(status, record.Get());
          live.erase(live.begin() + static_cast<long>(at));
        }
        ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      }
    }
    const std::pair<long, uint64_t> digest = FileDigest(path);
    EXPECT_EQ(digest, golden[batch]) << "after scope " << batch << ": {" << digest.first << ", 0x" << std::hex
                                     << digest.second << "ull}";
  }
}

// Rows of many more entries than a few hundred, changed within one scope
// (where the engine keeps them in memory in a form of its own until the
// scope writes them): after each run of changes the name index, read by
// position and walked by a recordset, holds the order of a plain vector of
// ids kept sorted with std::lower_bound over the names' lowered texts, and
// every other index the order of the model.
TEST(QX_DbIndexModel, LargeRowsChangedInOneScopeKeepThePlainOrder) {
  QX_SeamOverride<int32_t> chunks(QX_DbIndexInt32::sFlatMoveLimit, 0);
  const QX_Path path = ScratchDbPath("large_rows.krv");
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  Model model{table.Get(), {}};
  std::vector<int32_t> sorted;
  auto place = [&](int32_t id) {
    const std::string key = Text(model.records.at(id)->FieldById(kCustName)->GetString());
    sorted.insert(std::lower_bound(sorted.begin(), sorted.end(), key,
                                   [&](int32_t entry, const std::string& k) {
                                     return Text(model.records.at(entry)->FieldById(kCustName)->GetString()) < k;
                                   }),
                  id);
  };
  auto unplace = [&](int32_t id) { sorted.erase(std::find(sorted.begin(), sorted.end(), id)); };

  enum Op { kInsert, kRemove, kRename };
  // Names by rule: rising ones land last, falling ones first, one name for
  // all makes a run of equal keys across many chunks, scattered ones land
  // anywhere.
  enum Names { kRising, kFalling, kSame, kScattered };
  struct Run {
    Op op;
    int32_t count;
    Names names;
    // Removals and renames: every stride-th live record from the first.
    int32_t stride;
  };
  const Run kRuns[] = {
      {kInsert, 1300, kRising, 1},    {kInsert, 700, kFalling, 1},  {kInsert, 900, kSame, 1},
      {kRename, 2900, kScattered, 3}, {kRemove, 2900, kSame, 2},    {kInsert, 600, kScattered, 1},
      {kRename, 2000, kFalling, 5},   {kRemove, 2000, kSame, 1},    {kInsert, 700, kScattered, 1},
  };
  std::mt19937 random(4711);
  int32_t serial = 0;
  auto name_of = [&](Names names) {
    serial++;
    switch (names) {
      case kRising:
        return QXU_Format("M%06d", static_cast<int>(serial));
      case kFalling:
        return QXU_Format("m%06d", static_cast<int>(1000000 - serial));
      case kSame:
        return QX_String("Same Name");
      case kScattered:
        break;
    }
    return QXU_Format("%c%05d", 'a' + static_cast<int>(random() % 26), static_cast<int>(random() % 100000));
  };
  std::vector<int32_t> live;
  {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kNoWriteThrough);
    for (const Run& run : kRuns) {
      SCOPED_TRACE(QXU_Format("run %d of %d", static_cast<int>(&run - kRuns), static_cast<int>(run.op)).c_str());
      if (run.op == kInsert) {
        for (int32_t i = 0; i < run.count; i++) {
          const int32_t id = static_cast<int32_t>(InsertCustomer(table.Get(), serial, name_of(run.names).c_str(),
                                                                 serial % 11, serial % 5 - 2, serial % 3 ? "Ely" : ""));
          QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
          table->RecordRead(status, static_cast<uint32_t>(id), record.Get());
          ASSERT_TRUE(status.Ok()) << status.Description().c_str();
          model.records[id] = record;
          live.push_back(id);
          place(id);
        }
      } else {
        std::vector<int32_t> kept;
        for (size_t i = 0; i < live.size(); i++) {
          const int32_t id = live[i];
          if (static_cast<int32_t>(i) >= run.count || i % static_cast<size_t>(run.stride) != 0) {
            kept.push_back(id);
            continue;
          }
          unplace(id);
          if (run.op == kRemove) {
            table->Delete(status, model.records.at(id).Get());
            model.records.erase(id);
          } else {
            model.records.at(id)->FieldById(kCustName, true)->SetString(name_of(run.names));
            table->Update(status, model.records.at(id).Get());
            place(id);
            kept.push_back(id);
          }
          ASSERT_TRUE(status.Ok()) << status.Description().c_str();
        }
        live = kept;
      }
      ExpectSameOrder(model, kCustName, IndexEntries(table->FindIndex(kCustName)), sorted, "by position");
      ExpectSameOrder(model, kCustName, Walk(path, QX_NEW QX_Filter(CustomerTable(), kCustName)), sorted, "walked");
      CheckAgainstModel(path, table.Get(), model, random);
      if (HasFailure()) return;
    }
  }
  // The scope wrote the rows out: read back as the file holds them.
  ExpectSameOrder(model, kCustName, IndexEntries(table->FindIndex(kCustName)), sorted, "after the scope");
  CheckAgainstModel(path, table.Get(), model, random);
}

TEST(QX_DbIndexModel, RandomChangesKeepEveryIndexEqualToTheModel) {
  QX_SeamOverride<int32_t> chunks(QX_DbIndexInt32::sFlatMoveLimit, 0);
  const QX_Path path = ScratchDbPath("model.krv");
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  std::mt19937 random(20261214);
  static const char* const kNamePool[] = {"abc", "ABC", "Abd", "ab", "b", "Ba", "bab", "c", "Ca:x", "ca x", "d"};
  static const char* const kCities[] = {"Leeds", "leeds", "York", "Hull", ""};
  Model model{table.Get(), {}};
  std::vector<int32_t> live;
  int next_rec_id = 1;
  auto fill = [&](QX_Record* record) {
    record->FieldById(kCustName, true)->SetString(QXU_Format("%s%d", kNamePool[random() % 11], static_cast<int>(random() % 3)));
    // Balances that differ by less than the tolerance count as equal.
    record->FieldById(kCustBalance, true)->SetDouble((random() % 5) * 10.0 + (random() % 2) * 1e-9);
    record->FieldById(kCustGroup, true)->SetInt32(static_cast<int32_t>(random() % 4) - 2);
    record->FieldById(kCustCity, true)->SetString(kCities[random() % 5]);
  };
  // Slot writes are deferred in batches of steps; reads see them at once.
  std::unique_ptr<QX_DbCacheUse> scope;
  // CI's size still ends a stale position hint or a lost wrapped search
  // within its first hundred steps; the full size before engine changes.
  const int steps = HarnessSize(500, 2000);
  for (int step = 0; step < steps; step++) {
    SCOPED_TRACE(step);
    if (step % 100 == 0) scope.reset(new QX_DbCacheUse(QX_DbCacheUse::Kind::kNoWriteThrough));
    const unsigned action = random() % 10;
    if (live.size() < 20 || (action < 5 && live.size() < 80)) {
      QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
      // Negative and positive, so that a signed order is needed.
      record->FieldById(kCustRecId, true)->SetInt32(next_rec_id % 2 ? -next_rec_id : next_rec_id);
      next_rec_id++;
      fill(record.Get());
      table->Insert(status, record.Get());
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      const int32_t id = static_cast<int32_t>(QX_DbTable::GetUniqueId(record.Get()));
      model.records[id] = record;
      live.push_back(id);
    } else if (action < 8) {
      const int32_t id = live[random() % live.size()];
      QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
      QX_DbTable::SetUniqueId(record.Get(), static_cast<uint32_t>(id));
      record->FieldById(kCustRecId, true)->SetInt32(model.records[id]->FieldById(kCustRecId)->GetInt32());
      fill(record.Get());
      table->Update(status, record.Get());
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      model.records[id] = record;
    } else {
      const size_t at = random() % live.size();
      const int32_t id = live[at];
      table->Delete(status, model.records[id].Get());
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      model.records.erase(id);
      live.erase(live.begin() + static_cast<long>(at));
    }
    CheckAgainstModel(path, table.Get(), model, random);
    if (HasFatalFailure() || HasFailure()) return;
  }
}

}  // namespace
