// The prefixes that decide most probes of a plain single index's searches:
// their order against the values' own compare, and searches over a column
// built after reopening and kept in step with changes.
#include "DbFixture.h"
#include "IndexFixture.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbIndexPrefixes.h"
#include "QX_DbIndexSingle.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "RecordFixture.h"
#include "QX_SchemaFieldSimple.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

QX_SchemaFieldSimple gText(1, "Text", QXFT_STRING, QX_FieldValue::Create);
QX_SchemaFieldSimple gSigned(2, "Signed", QXFT_INT32, QX_FieldValue::Create);
QX_SchemaFieldSimple gUnsigned(3, "Unsigned", QXFT_UINT32, QX_FieldValue::Create);
QX_SchemaFieldSimple gDouble(4, "Double", QXFT_DOUBLE, QX_FieldValue::Create);

int Sign(int v) { return (v > 0) - (v < 0); }

// A key: values of an index's fields in turn.
using Key = std::vector<QX_Ref<QX_FieldValue>>;

bool PrefixOf(const Key& key, QX_DbIndexPrefixes::KeyPrefix& prefix) {
  std::vector<const QX_FieldValue*> values;
  for (const auto& value : key) values.push_back(value.Get());
  return QX_DbIndexPrefixes::PrefixOf(values.data(), static_cast<int32_t>(values.size()), prefix);
}

// Field by field, as the values compare; a key that ends early (a null
// value) matches every stored key that begins with its fields.
int CompareFieldByField(const Key& key, const Key& stored) {
  for (size_t i = 0; i < key.size() && key[i].IsSet(); i++)
    if (const int compared = Sign(key[i]->Compare(*stored[i].Get()))) return compared;
  return 0;
}

std::string Describe(const Key& key) {
  std::string text;
  for (const auto& value : key) {
    QX_String part = "(none)";
    if (value.IsSet()) value->GetAsString(part, true);
    text += std::string(part.c_str()) + " | ";
  }
  return text;
}

// Every key against every stored key: where both have prefixes and they
// differ (within the bytes the key covers), they order the pair as the
// values compare field by field; keys that compare equal have equal ones,
// and equal ones of a key they hold whole compare equal.
void ExpectPrefixesOrderAsKeys(const std::vector<Key>& keys, const std::vector<Key>& stored) {
  for (const Key& a : keys) {
    for (const Key& b : stored) {
      QX_DbIndexPrefixes::KeyPrefix pa, pb;
      if (!PrefixOf(a, pa) || !PrefixOf(b, pb)) continue;
      EXPECT_EQ(pb.mask, ~uint64_t(0)) << Describe(b);
      const uint64_t masked = pb.prefix & pa.mask;
      const int compared = CompareFieldByField(a, b);
      if (compared == 0) {
        EXPECT_EQ(pa.prefix, masked) << Describe(a) << " against " << Describe(b);
      } else if (pa.prefix != masked) {
        EXPECT_EQ(pa.prefix < masked ? -1 : 1, compared) << Describe(a) << " against " << Describe(b);
      } else {
        EXPECT_FALSE(pa.whole) << Describe(a) << " against " << Describe(b);
      }
    }
  }
}

Key TextKey(const char* text) { return {QX_Ref<QX_FieldValue>(QX_NEW QX_FieldValue(&gText, text))}; }

QX_Ref<QX_FieldValue> Signed(int32_t v) {
  QX_Ref<QX_FieldValue> value(QX_FieldValue::Create(&gSigned));
  value->SetInt32(v);
  return value;
}

const int32_t kSignedValues[] = {INT_MIN, INT_MIN + 1, -65537, -65536, -257, -256, -255, -2, -1, 0, 1,
                                 5,       63,          64,     255,    256,  65535, 65536, INT_MAX};

TEST(QX_DbIndexPrefixes, PrefixesOrderAsTheValuesCompare) {
  std::vector<Key> texts;
  const char* const kTexts[] = {"",         "a",         "A",        "ab",       "aB",        "abcdefgh",
                                "ABCDEFGH", "abcdefghZ", "abcdefgi", "abcdefg",  "abcdefg ", "T-1234",
                                "T-1299",   "t-12345",   "80000001-1197", "80000002-0001", "8000000A-1", "[",
                                "_",        "`",         "{",        "z",        "Z~",        "abcdefgh\xC9"};
  for (const char* text : kTexts) texts.push_back(TextKey(text));
  ExpectPrefixesOrderAsKeys(texts, texts);

  std::vector<Key> signed_values, unsigned_values;
  for (int32_t v : kSignedValues) signed_values.push_back({Signed(v)});
  for (uint32_t v : {0u, 1u, 63u, 64u, 255u, 256u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    QX_Ref<QX_FieldValue> value(QX_FieldValue::Create(&gUnsigned));
    value->SetUInt32(v);
    unsigned_values.push_back({value});
  }
  ExpectPrefixesOrderAsKeys(signed_values, signed_values);
  ExpectPrefixesOrderAsKeys(unsigned_values, unsigned_values);

  // A byte above 127 among the first eight is placed by the runtime's
  // compare, and other types have no prefix; past the eighth byte it does
  // not matter.
  struct Case {
    QX_FieldValue* value;
    bool has_prefix;
  } cases[] = {
      {QX_NEW QX_FieldValue(&gText, "Caf\xE9"), false},
      {QX_NEW QX_FieldValue(&gText, "\xC9t\xE9"), false},
      {QX_NEW QX_FieldValue(&gText, "abcdefgh\xC9"), true},
      {QX_FieldValue::Create(&gDouble), false},
  };
  for (const Case& c : cases) {
    const Key key = {QX_Ref<QX_FieldValue>(c.value)};
    QX_DbIndexPrefixes::KeyPrefix prefix;
    EXPECT_EQ(PrefixOf(key, prefix), c.has_prefix) << c.value->GetString().c_str();
  }
  const QX_FieldValue* none = nullptr;
  QX_DbIndexPrefixes::KeyPrefix prefix;
  EXPECT_FALSE(QX_DbIndexPrefixes::PrefixOf(&none, 1, prefix));
}

// Keys of a text and a number: the number follows the text's end within
// the eight bytes, and a key of the text alone matches all of its numbers.
TEST(QX_DbIndexPrefixes, KeysOfTwoFieldsOrderFieldByField) {
  const char* const kTexts[] = {"", "t", "T-1", "t-12", "T-123", "t-1234", "T-12345", "t-123456", "T-1234567",
                                "Caf\xE9", "abcdefgh\xC9"};
  // Each index has one type per field: numbers, or a second field without
  // prefixes, which ends the key.
  for (const bool numbers : {true, false}) {
    std::vector<Key> stored, keys;
    for (const char* text : kTexts) {
      keys.push_back({TextKey(text)[0], QX_Ref<QX_FieldValue>()});
      if (!numbers) {
        for (double v : {-1.5, 0.0, 2.25}) {
          QX_Ref<QX_FieldValue> amount(QX_FieldValue::Create(&gDouble));
          amount->SetDouble(v);
          stored.push_back({TextKey(text)[0], amount});
        }
        continue;
      }
      for (int32_t v : kSignedValues) stored.push_back({TextKey(text)[0], Signed(v)});
    }
    keys.insert(keys.end(), stored.begin(), stored.end());
    ExpectPrefixesOrderAsKeys(keys, stored);
  }

  // What the longer keys are for: line numbers of one short text differ,
  // and a search for one is decided by the prefixes alone.
  QX_DbIndexPrefixes::KeyPrefix first, second;
  ASSERT_TRUE(PrefixOf({TextKey("T-1234")[0], Signed(1)}, first));
  ASSERT_TRUE(PrefixOf({TextKey("t-1234")[0], Signed(2)}, second));
  EXPECT_LT(first.prefix, second.prefix);
  EXPECT_TRUE(first.whole);
}

// A column is judged once its searches have probed as many entries as the
// row holds (and at least kJudgedProbes): one that decided fewer than one
// in sixteen of them is dropped and never built again, however many keys
// the searches without it read; one that decided more is judged anew later.
TEST(QX_DbIndexPrefixes, AColumnThatDecidesTooFewProbesIsGivenUpForGood) {
  const int32_t kRow = 100;
  const struct {
    int32_t decided, key_reads, count;
    bool kept;
  } kCases[] = {
      {1000, 100, kRow, true},      // decides most
      {100, 1500, kRow, true},      // one in sixteen exactly
      {99, 1501, kRow, false},      // just under
      {0, 1100, kRow, false},       // keys that share their first eight bytes
      {0, 1000, kRow, true},        // too few probes to judge yet
      {30, 1970, 4000, true},       // a larger row waits for as many probes
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.decided << " decided, " << c.key_reads << " read, row of " << c.count);
    QX_DbIndexPrefixes column;
    ASSERT_TRUE(column.TryLock());
    column.Start(7);
    for (int32_t id = 0; id < c.count; id++) column.Add(id, true, static_cast<uint64_t>(id) << 32);
    column.Consulted(c.decided, c.key_reads, c.count);
    EXPECT_EQ(column.Fits(7, c.count), c.kept);
    column.Unhelped(10 * c.count);
    EXPECT_EQ(column.WorthBuilding(c.count), c.kept);
    column.Unlock();
  }
}

QX_String NameOf(QX_DbTable* table, int32_t unique_id) {
  QX_Status status;
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  table->RecordRead(status, static_cast<uint32_t>(unique_id), record.Get());
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return record->FieldById(kCustName)->GetString();
}

// The name index's answer for the name: the record it found, or -1.
int32_t Found(QX_DbTable* table, const QX_String& name) {
  QX_Status status;
  QX_FieldValue key(CustomerTable()->FindField(kCustName), name.c_str());
  int32_t position = -1, record_id = -1;
  const bool found = table->FindIndex(kCustName)->Find(status, &position, &record_id, &key, nullptr, nullptr);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return found ? record_id : -1;
}

// Names that share their first eight characters, differ only in case (the
// first two stems: the same names to the index) or past a byte above 127.
QX_String NameFor(int i) {
  static const char* const kStems[] = {"Customer ", "customer ", "CUSTOMER#", "Caf\xE9 ", "Cafe ", "T-"};
  return QXU_Format("%s%04d", kStems[i % 6], i / 6);
}

// T-0005, between T-0004 and T-0006.
const int kRenamed = 35;

void Rename(QX_DbTable* table, const QX_String& from, const QX_String& to) {
  QX_Status status;
  const int32_t id = Found(table, from);
  ASSERT_NE(id, -1) << from.c_str();
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  table->RecordRead(status, static_cast<uint32_t>(id), record.Get());
  record->FieldById(kCustName)->SetString(to.c_str());
  table->Update(status, record.Get());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
}

TEST(QX_DbIndexPrefixes, SearchesOverAColumnBuiltAfterReopeningFollowEveryChange) {
  const QX_Path path = ScratchDbPath("prefixes.krv");
  const int kCount = 600;
  std::vector<uint32_t> ids;
  {
    QX_Status status;
    QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    for (int i = 0; i < kCount; i++) ids.push_back(InsertCustomer(table.Get(), i + 1, NameFor(i).c_str()));
  }
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // Searches for a few names, until together they probed as many entries as
  // the row holds: then the column is built, reading every record's key.
  for (int round = 0; round < 100; round++) {
    const QX_String name = NameFor(2 + round % 3);
    ASSERT_EQ(Found(table.Get(), name), static_cast<int32_t>(ids[2 + round % 3])) << name.c_str();
  }
  EXPECT_GE(table->KeyCount(), kCount);

  // Another process changes a name within its first eight characters but
  // not its place in the row: the column read before must not decide.
  const QX_String renamed = "T-0004a";
  ASSERT_EQ(NameFor(kRenamed), "T-0005");
  ASSERT_EQ(RunSelf("QX_DbIndexPrefixes.OtherProcessRenames", {std::string("QX_PREFIXES_FILE=") + path.c_str()}), 0ul);
  EXPECT_EQ(Found(table.Get(), renamed), static_cast<int32_t>(ids[kRenamed]));
  EXPECT_EQ(Found(table.Get(), NameFor(kRenamed)), -1);
  Rename(table.Get(), renamed, NameFor(kRenamed));

  // Every name is found as itself, in any case; names between them are not.
  for (int i = 0; i < kCount; i++) {
    QX_String name = NameFor(i);
    ASSERT_EQ(NameOf(table.Get(), Found(table.Get(), name)).CompareNoCase(name), 0) << name.c_str();
    name.MakeLower();
    EXPECT_NE(Found(table.Get(), name), -1) << name.c_str();
    EXPECT_EQ(Found(table.Get(), name + "!"), -1) << name.c_str();
  }

  // Removals and inserts keep the column in step: every later search
  // still finds what the table holds.
  // Some of the names that differ only in case go in pairs, so that
  // neither is found.
  auto removed = [&](int i) { return i < kCount && (i % 6 == 2 || i % 6 == 4 || i % 12 == 0 || i % 12 == 1); };
  for (int i = 0; i < kCount; i++) {
    if (!removed(i)) continue;
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    QX_DbTable::SetUniqueId(record.Get(), ids[i]);
    table->RecordRead(status, ids[i], record.Get());
    table->Delete(status, record.Get());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  for (int i = kCount; i < kCount + 120; i++) ids.push_back(InsertCustomer(table.Get(), i + 1, NameFor(i).c_str()));
  for (int i = 0; i < kCount + 120; i++) {
    const QX_String name = NameFor(i);
    if (removed(i)) {
      EXPECT_EQ(Found(table.Get(), name), -1) << name.c_str();
    } else {
      const int32_t found = Found(table.Get(), name);
      ASSERT_NE(found, -1) << name.c_str();
      EXPECT_EQ(NameOf(table.Get(), found).CompareNoCase(name), 0) << name.c_str();
    }
  }
  // The row itself stays in the names' order.
  const std::vector<int32_t> entries = IndexEntries(table->FindIndex(kCustName));
  for (size_t i = 1; i < entries.size(); i++)
    EXPECT_LE(NameOf(table.Get(), entries[i - 1]).CompareNoCase(NameOf(table.Get(), entries[i])), 0) << i;
}

// The int32 index of group and name, where most records share group 0 (as
// most customers share a parent of 0): ties on the group are broken by the
// names' prefixes, from a column built after reopening and kept in step
// with inserts, renames and removals, and the row stays ordered by group,
// then name.
TEST(QX_DbIndexPrefixes, TiesOnAnInt32KeyAreBrokenByTheNextKeysPrefixes) {
  const QX_Path path = ScratchDbPath("prefixes_int32.krv");
  const int kCount = 600;
  // What the table holds: group and name by unique id.
  std::map<int32_t, std::pair<int32_t, QX_String>> held;
  auto insert = [&](QX_DbTable* table, int i) {
    const int32_t group = i % 9 == 0 ? 1 : 0;
    const int32_t id = static_cast<int32_t>(InsertCustomer(table, i + 1, NameFor(i).c_str(), 0, group));
    held[id] = {group, NameFor(i)};
  };
  {
    QX_Status status;
    QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    for (int k = 0; k < kCount; k++) insert(table.Get(), (k * 7919) % kCount);
  }
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  for (int i = kCount; i < kCount + 300; i++) insert(table.Get(), i);
  int n = 0;
  for (auto it = held.begin(); it != held.end(); n++) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    table->RecordRead(status, static_cast<uint32_t>(it->first), record.Get());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    if (n % 5 == 0) {
      table->Delete(status, record.Get());
      it = held.erase(it);
    } else {
      if (n % 4 == 0) {
        it->second.second = NameFor(n + 2000);
        record->FieldById(kCustName)->SetString(it->second.second.c_str());
        table->Update(status, record.Get());
      }
      ++it;
    }
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }

  const std::vector<int32_t> entries = IndexEntries(table->FindIndex(kCustGroup));
  ASSERT_EQ(entries.size(), held.size());
  for (size_t i = 1; i < entries.size(); i++) {
    const auto& before = held.at(entries[i - 1]);
    const auto& after = held.at(entries[i]);
    ASSERT_TRUE(before.first < after.first ||
                (before.first == after.first && before.second.CompareNoCase(after.second) <= 0))
        << i << ": " << before.second.c_str() << " before " << after.second.c_str();
  }
}

// The small table with an index over its name and, when given, a second
// field.
QX_Ref<QX_DbDbTable> OpenByName(QX_Status& status, const QX_Path& path, int32_t second_field = 0) {
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(TestTable(kSmallTable), path, true));
  QX_Ref<QX_DbDbTable> table(QX_NEW QX_DbDbTable);
  table->SetSchemaTable(TestTable(kSmallTable));
  table->AddIndex(QX_NEW QX_DbIndexSingle(table.Get(), 602, 602, second_field));
  table->Open(status, params.Get());
  return table;
}

int32_t FoundSmall(QX_DbTable* table, const std::string& name) {
  QX_Status status;
  QX_FieldValue key(table->SchemaTable()->FindField(602), name.c_str());
  int32_t record_id = -1;
  const bool found = table->FindIndex(602)->Find(status, nullptr, &record_id, &key, nullptr, nullptr);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return found ? record_id : -1;
}

// Two table objects of one file in one process (the create functions share
// one; code that makes its own need not): the one's changes shift the
// other's row without a new structure or another count, and its searches
// still find every record where it now lies.
TEST(QX_DbIndexPrefixes, ARowShiftedByAnotherTableObjectIsStillSearchedRight) {
  const QX_Path path = ScratchDbPath("prefixes_two.krv");
  QX_Status status;
  QX_Ref<QX_DbDbTable> mine = OpenByName(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  std::map<std::string, uint32_t> ids;
  for (int i = 0; i < 200; i += 2) {
    const std::string name = QXU_Format("name%04d", i).c_str();
    ids[name] = InsertSmall(mine.Get(), i, name.c_str());
  }
  for (int round = 0; round < 60; round++) ASSERT_NE(FoundSmall(mine.Get(), "name0000"), -1);
  QX_Ref<QX_DbDbTable> other = OpenByName(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // One in, one out, far apart: every entry between them moves one place.
  ids["name0001"] = InsertSmall(other.Get(), 1, "name0001");
  QX_Ref<QX_Record> gone(QX_NEW QX_Record(other.Get()));
  other->RecordRead(status, ids["name0198"], gone.Get());
  other->Delete(status, gone.Get());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  ids.erase("name0198");
  for (const auto& entry : ids) EXPECT_EQ(FoundSmall(mine.Get(), entry.first), static_cast<int32_t>(entry.second)) << entry.first;
  EXPECT_EQ(FoundSmall(mine.Get(), "name0198"), -1);
}

// A damaged row that names a record the table lacks: building the column
// gives up without reporting it (a read of the record would, as fatal), and
// searches that never meet the entry answer as before.
TEST(QX_DbIndexPrefixes, ABuildMeetingAMissingRecordGivesUpQuietly) {
  const QX_Path path = ScratchDbPath("prefixes_missing.krv");
  {
    QX_Status status;
    QX_Ref<QX_DbDbTable> table = OpenByName(status, path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    for (int i = 0; i < 200; i++) InsertSmall(table.Get(), i, QXU_Format("name%04d", i).c_str());
    // The last name's record goes, its entry stays.
    table->RecordDeleteById(status, static_cast<uint32_t>(FoundSmall(table.Get(), "name0199")));
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenByName(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  for (int round = 0; round < 100; round++) {
    const std::string name = QXU_Format("name%04d", round % 3).c_str();
    ASSERT_NE(FoundSmall(table.Get(), name), -1) << name;
  }
}

// The record an index of name and number finds for the name and, when
// given, the number (-1 for none), and its place in the row.
std::pair<int32_t, int32_t> FoundNameAndNumber(QX_DbTable* table, const std::string& name, const int32_t* number) {
  QX_Status status;
  QX_FieldValue key(table->SchemaTable()->FindField(602), name.c_str());
  QX_FieldValue key_1(table->SchemaTable()->FindField(601), number ? *number : 0);
  int32_t position = -1, record_id = -1;
  const bool found =
      table->FindIndex(602)->Find(status, &position, &record_id, &key, number ? &key_1 : nullptr, nullptr);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return found ? std::make_pair(record_id, position) : std::make_pair(-1, -1);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

// An index of a short text and a number, the number decided by the
// prefixes too: whole keys find their record, a key of the text alone the
// first of its run, over a column built after reopening and kept in step
// with removals and inserts.
TEST(QX_DbIndexPrefixes, KeysOfTwoFieldsFindTheirRecordAndTheirTextsRun) {
  const QX_Path path = ScratchDbPath("prefixes_pairs.krv");
  const int32_t kNumbers[] = {5, 1, 64, -3, 70000};
  // What the table holds, by lower-case name and number.
  std::map<std::pair<std::string, int32_t>, uint32_t> held;
  auto name_of = [](int invoice) { return std::string(QXU_Format(invoice % 2 ? "T-%d" : "t-%d", invoice).c_str()); };
  auto insert = [&](QX_DbTable* table, int invoice) {
    for (int32_t number : kNumbers)
      held[{Lower(name_of(invoice)), number}] = InsertSmall(table, number, name_of(invoice).c_str());
  };
  {
    QX_Status status;
    QX_Ref<QX_DbDbTable> table = OpenByName(status, path, 601);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    for (int invoice = 0; invoice < 150; invoice++) insert(table.Get(), invoice);
  }
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenByName(status, path, 601);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  for (int round = 0; round < 100; round++) ASSERT_NE(FoundNameAndNumber(table.Get(), "T-1", &kNumbers[0]).first, -1);
  EXPECT_GE(table->KeyCount(), 750);

  auto check = [&](int invoices) {
    for (int invoice = 0; invoice < invoices; invoice++) {
      const std::string name = name_of(invoice), other_case = invoice % 2 ? Lower(name) : "T" + name.substr(1);
      const std::string lower = Lower(name);
      int32_t smallest = INT_MAX;
      for (int32_t number : kNumbers) {
        const auto it = held.find({lower, number});
        const int32_t expected = it == held.end() ? -1 : static_cast<int32_t>(it->second);
        if (expected != -1 && number < smallest) smallest = number;
        EXPECT_EQ(FoundNameAndNumber(table.Get(), other_case, &number).first, expected) << name << " " << number;
      }
      const int32_t absent = 2;
      EXPECT_EQ(FoundNameAndNumber(table.Get(), name, &absent).first, -1) << name;
      const auto run = FoundNameAndNumber(table.Get(), other_case, nullptr);
      if (smallest == INT_MAX) {
        EXPECT_EQ(run.first, -1) << name;
      } else {
        EXPECT_EQ(run.first, static_cast<int32_t>(held[{lower, smallest}])) << name;
      }
    }
    // The row itself in order of name, then number.
    std::vector<std::pair<std::string, int32_t>> row;
    for (int32_t id : IndexEntries(table->FindIndex(602))) {
      QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
      table->RecordRead(status, static_cast<uint32_t>(id), record.Get());
      row.emplace_back(Lower(record->FieldById(602)->GetString().c_str()), record->FieldById(601)->GetInt32());
    }
    EXPECT_EQ(row.size(), held.size());
    EXPECT_TRUE(std::is_sorted(row.begin(), row.end()));
  };
  check(150);

  for (auto it = held.begin(); it != held.end();) {
    const int invoice = atoi(it->first.first.c_str() + 2);
    if (it->first.second == 64 || invoice % 7 == 0) {
      QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
      table->RecordRead(status, it->second, record.Get());
      table->Delete(status, record.Get());
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      it = held.erase(it);
    } else {
      ++it;
    }
  }
  for (int invoice = 150; invoice < 180; invoice++) insert(table.Get(), invoice);
  check(180);
}

// Run as a child process only: the other process's rename.
TEST(QX_DbIndexPrefixes, OtherProcessRenames) {
  const char* file = getenv("QX_PREFIXES_FILE");
  if (!file) GTEST_SKIP() << "runs as a child of the prefix column test only";
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, QX_Path(file));
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  Rename(table.Get(), NameFor(kRenamed), "T-0004a");
}

}  // namespace
