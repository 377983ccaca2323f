// The application's index kinds on the customer table of a user database:
// the active kinds hold only active customers and follow changes of the
// flag; the full-name kind keeps each name directly before its sub-names,
// and prefix lookups over it find every record.
#include "AP_DbIndexActiveFullName.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "QX_DbIndex.h"
#include "QX_DbIndexPrefixes.h"
#include "QX_DbIndexLike.h"
#include "QX_DbIndexLookup.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Status.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

// Customer fields and indexes.
const int32_t kName = 1909, kFullName = 1910, kIsActive = 1911, kCompanyName = 1915,
              kPhone = 1934;

// GoogleTest builds a new fixture for each test, so every test begins with its own folder and an
// empty customer table. Tests may therefore reuse record ids such as 10 and 100.
class ActiveIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The schemas must exist before the table can be opened from one of them.
    EnsureAppSchemas();
    QX_Status status;
    mTable = OpenAppTable(status, UsrSchema, 1900, mFolder.File("User.krv"));
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    ASSERT_TRUE(mTable.IsSet());
  }

  // Stores one text as name, full name and company name, so a single call feeds the indexes over
  // all three. The value returned is the record's unique id, which Change needs, and not the
  // rec_id passed in.
  uint32_t AddCustomer(int32_t rec_id, const char* name, bool active) {
    return InsertNamed(mTable.Get(), rec_id, {{kName, name}, {kFullName, name}, {kCompanyName, name}}, kIsActive,
                       active);
  }

  // A text, when given, takes precedence and the flag is ignored, so callers that change a text
  // pass false as filler. The record is read in full first, so the update leaves its other fields
  // as they were.
  void Change(uint32_t unique_id, int32_t field_id, bool flag, const char* text = nullptr) {
    QX_Status status;
    QX_Ref<QX_Record> record(QX_NEW QX_Record(mTable.Get()));
    mTable->RecordRead(status, unique_id, record.Get());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    if (text)
      record->FieldById(field_id, true)->SetString(text);
    else
      record->FieldById(field_id, true)->SetBool(flag);
    mTable->Update(status, record.Get());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }

  int32_t Entries(int32_t index_id) {
    QX_Status status;
    const int32_t count = mTable->FindIndex(index_id)->Count(status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return count;
  }

  // Records whose text begins with the pattern, through the lookup's
  // sub-index of the pattern's length.
  int32_t PrefixMatches(int32_t lookup_id, const std::string& pattern) {
    // Neither cast is checked, so lookup_id must name a lookup index. The pattern must not be
    // empty, because its length minus one selects the sub-index: "Ad" uses number 1, "Adams"
    // number 4.
    auto* lookup = static_cast<QX_DbIndexLookup*>(mTable->FindIndex(lookup_id));
    auto* like = static_cast<QX_DbIndexLike*>(lookup->SubIndex(static_cast<int32_t>(pattern.size()) - 1));
    QX_Status status;
    int32_t hint = -1;
    const int32_t count = like->MatchCount(status, pattern.c_str(), hint);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return count;
  }

  // Every stored row of the table's indexes, byte for byte.
  std::vector<std::vector<uint8_t>> IndexRowBytes() {
    std::vector<std::vector<uint8_t>> rows;
    QX_Status status;
    for (int32_t position = 0; position < mTable->IndexRows(); ++position) {
      QX_Ref<QX_DbMemRecord> row(QX_NEW QX_DbMemRecord);
      mTable->MemRecordRead(status, position, row.Get(), true);
      EXPECT_TRUE(status.Ok()) << status.Description().c_str();
      // A row that could not be read has no usable data to measure, so the loop stops and returns
      // the rows gathered so far.
      if (!status.Ok()) break;
      const uint8_t* data = row->Data();
      // The size comes from the row itself: a fixed header and four bytes for each unit in its
      // count word. Bytes beyond that are left out of the comparison.
      const int32_t size = QX_DbIndex::kRowHeader + 4 * QX_DbIndex::RowWord(data, 4);
      rows.emplace_back(data, data + size);
    }
    return rows;
  }

  // Declared before the table because members are destroyed in reverse order. The table reference
  // is let go before the folder holding its file.
  ScratchFolder mFolder;
  QX_Ref<QX_DbDbTable> mTable;
};

// One customer goes from inactive to active and back, and after each step the counts and the
// prefix lookups must agree with the flag. The two id indexes keep all three records throughout.
TEST_F(ActiveIndexTest, InactiveCustomerIsOnlyInTheIdIndexesUntilMadeActive) {
  AddCustomer(10, "Baker", true);
  const uint32_t adams = AddCustomer(11, "Adams", false);
  AddCustomer(12, "Clark", true);
  const int32_t active_only[] = {1909, 1910, 1915, 1951, 1970, 1969, 1967};
  for (int32_t id : active_only) EXPECT_EQ(2, Entries(id)) << id;
  for (int32_t id : {1901, 1912}) EXPECT_EQ(3, Entries(id)) << id;
  // "A" would match only Adams, who is inactive, so the lookup must be empty even though the
  // record is stored.
  EXPECT_EQ(0, PrefixMatches(1970, "A"));

  Change(adams, kIsActive, true);
  // Making the record active has to insert it at its sorted place, ahead of two entries that were
  // there before it.
  EXPECT_EQ((std::vector<std::string>{"Adams", "Baker", "Clark"}), IndexTexts(mTable.Get(), 1909, kName));
  for (int32_t id : active_only) EXPECT_EQ(3, Entries(id)) << id;
  EXPECT_EQ(1, PrefixMatches(1970, "Ad"));
  EXPECT_EQ(1, PrefixMatches(1969, "Adams"));

  Change(adams, kIsActive, false);
  EXPECT_EQ((std::vector<std::string>{"Baker", "Clark"}), IndexTexts(mTable.Get(), 1909, kName));
  for (int32_t id : active_only) EXPECT_EQ(2, Entries(id)) << id;
  // Each prefix length has its own sub-index, so the removal has to reach all five. One leftover
  // entry in any of them would show up here.
  for (const char* prefix : {"A", "Ad", "Ada", "Adam", "Adams"}) {
    EXPECT_EQ(0, PrefixMatches(1970, prefix)) << prefix;
    EXPECT_EQ(0, PrefixMatches(1967, prefix)) << prefix;
  }
  EXPECT_EQ(3, Entries(1901));
}

TEST_F(ActiveIndexTest, FullNamesSortByCaselessSegmentsNameBeforeSubNames) {
  // The record ids rise in this stored order, which differs from the expected one, so a listing by
  // id would fail. The mixed case makes a case-sensitive order fail as well, as it would put "A:c"
  // before "a".
  const char* const stored[] = {"b", "A:c", "ab", "a:B:c", "a", "A:b"};
  int32_t rec_id = 100;
  for (const char* name : stored) AddCustomer(rec_id++, name, true);
  EXPECT_EQ((std::vector<std::string>{"a", "A:b", "a:B:c", "A:c", "ab", "b"}),
            IndexTexts(mTable.Get(), 1910, kFullName));
}

TEST_F(ActiveIndexTest, FullNameComparison) {
  // The comparison has to return exactly -1, 0 or 1, not just the right sign. Several rows go
  // against plain text order: a space and "2" both sort below ":", yet "Smith:Kitchen" comes
  // before "Smith Co" and "Parent:Child" before "Parent2". An empty segment comes first, so "a::b"
  // precedes "a:b".
  const struct {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"Parent", "Parent:Child", -1},    {"Parent:Child", "Parent2", -1}, {"Parent:Child:Leaf", "Parent:Child", 1},
      {"SMITH:kitchen", "smith:Kitchen", 0}, {"a:b", "a:c", -1},           {"", "a", -1},
      {"Smith:Kitchen", "Smith Co", -1},  {"a::b", "a:b", -1},              {"a:", "a", 1},
      {"", "", 0},                        {"ab:c", "a:c", 1},              {"A", "a", 0},
      {"a:B", "A:b:", -1},               {"a b", "a:b", 1},               {"a!:b", "a:z", 1},
      {"A-b", "a:b:c", 1},                {"abcdefgh:a", "abcdefgh", 1},   {"abcdefg:", "abcdefgh", -1},
  };
  // The prefixes the index's column keeps order names as the comparison
  // does wherever they differ, and a name they hold whole ties only with
  // the names equal to it.
  const QX_SchemaField* field = mTable->SchemaTable()->FindField(kFullName);
  // Builds the prefix from a field value of the full-name column, with ":" as the separator, so
  // that segments are ranked as in the full comparison.
  auto prefix = [&](const char* name) {
    QX_FieldValue value(field, name);
    const QX_FieldValue* values[] = {&value};
    QX_DbIndexPrefixes::KeyPrefix key;
    EXPECT_TRUE(QX_DbIndexPrefixes::PrefixOf(values, 1, key, ':')) << name;
    return key;
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, AP_DbIndexActiveFullName::CompareFullNames(c.a, c.b)) << c.a << " / " << c.b;
    // Swapping the names must flip the sign. A comparison that failed this could place the same
    // record differently depending on which side it was passed.
    EXPECT_EQ(-c.expected, AP_DbIndexActiveFullName::CompareFullNames(c.b, c.a)) << c.b << " / " << c.a;
    const QX_DbIndexPrefixes::KeyPrefix a = prefix(c.a), b = prefix(c.b);
    if (a.prefix != b.prefix) {
      // When prefixes differ the index need not look at the names, so their order must already be
      // the order of the names.
      EXPECT_EQ(c.expected, a.prefix < b.prefix ? -1 : 1) << c.a << " / " << c.b;
    } else {
      // Equal prefixes of different names are allowed only if the first is not marked whole.
      // Otherwise the index would take two different names for the same key.
      EXPECT_TRUE(c.expected == 0 || !a.whole) << c.a << " / " << c.b;
    }
  }
}

// Many full names, stored in no order, renamed and removed: the index keeps
// them in the comparison's order once its searches are decided by the
// names' prefixes (segments are marked below every character, so "a b"
// follows every sub-name of "a", as plain text order would not have it).
TEST_F(ActiveIndexTest, FullNamesKeepTheirSegmentOrderThroughChanges) {
  const char* const kParents[] = {"Smith", "smith co", "Smith-Jones", "A", "a b", "Ab", "Zed!", "Abcdefgh"};
  // The remainder by 8 picks the parent and the remainder by 3 the shape, which gives 24
  // combinations. For 25 that is parent 1 and shape 1, "smith co:Kitchen 25". The number in each
  // name keeps all of them distinct.
  auto name_of = [&](int i) {
    const char* parent = kParents[i % 8];
    switch (i % 3) {
      case 0:
        return std::string(QXU_Format("%s %d", parent, i).c_str());
      case 1:
        return std::string(QXU_Format("%s:Kitchen %d", parent, i).c_str());
      default:
        return std::string(QXU_Format("%s:%d:Leaf", parent, i).c_str());
    }
  };
  const int kCount = 240;
  // Holds what the table should contain, by unique id, and is changed in step with every update
  // and delete below.
  std::map<uint32_t, std::string> names;
  for (int k = 0; k < kCount; k++) {
    // 7919 and 240 share no factor, so every index from 0 to 239 comes up exactly once: k = 1
    // gives 239, k = 2 gives 238. The parents change from one insert to the next, so new entries
    // land all over the index.
    const int i = (k * 7919) % kCount;
    names[AddCustomer(100 + i, name_of(i).c_str(), true)] = name_of(i);
  }
  int n = 0;
  // The loop header advances only the counter, because erase already returns the next position.
  // The counter also moves on after a delete, since continue still runs the header's last part.
  for (auto it = names.begin(); it != names.end(); n++) {
    // Deletes numbers 0, 7, 14 and so on, 35 of the 240 records. The delete is tested before the
    // rename, so number 35, which fits both rules, is only deleted.
    if (n % 7 == 0) {
      QX_Status status;
      QX_Ref<QX_Record> record(QX_NEW QX_Record(mTable.Get()));
      mTable->RecordRead(status, it->first, record.Get());
      mTable->Delete(status, record.Get());
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      it = names.erase(it);
      continue;
    }
    if (n % 5 == 0) {
      // Adding 240 gives numbers no earlier name has used, so a renamed record cannot collide with
      // one still stored.
      it->second = name_of(n + kCount);
      Change(it->first, kFullName, false, it->second.c_str());
    }
    ++it;
  }
  std::vector<std::string> expected;
  for (const auto& name : names) expected.push_back(name.second);
  // Sorts with the full comparison alone, independent of the index's prefixes. No two names tie,
  // so there is only one correct order to compare with.
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return AP_DbIndexActiveFullName::CompareFullNames(a.c_str(), b.c_str()) < 0;
  });
  EXPECT_EQ(expected, IndexTexts(mTable.Get(), 1910, kFullName));
}

// A name that sorts between a parent and its sub-names by plain text must
// not split the run of any prefix in the lookups over the full name.
TEST_F(ActiveIndexTest, PrefixLookupsOverFullNamesMissNoRecord) {
  // Set up before the inserts so that an assertion raised while the lookups are being filled is
  // counted.
  AssertCapture asserts;
  const std::vector<std::string> names = {"Smith", "Smith:Kitchen", "Smith Co"};
  int32_t rec_id = 1;
  for (const std::string& name : names) AddCustomer(rec_id++, name.c_str(), true);
  EXPECT_EQ(0, asserts.Count());
  // The names are listed in the comparison's order already, so the same list serves as the
  // expected index content.
  EXPECT_EQ(names, IndexTexts(mTable.Get(), 1910, kFullName));
  for (const std::string& name : names) {
    // Six is one more than the length of "Smith", which is where the names part: "Smith" expects 3
    // matches, while "Smith:" and "Smith " expect 1 each.
    for (size_t length = 1; length <= 6 && length <= name.size(); ++length) {
      const std::string prefix = name.substr(0, length);
      int32_t expected = 0;
      for (const std::string& other : names) {
        std::string head = other.substr(0, length);
        // The four-iterator form compares lengths as well. The head of "Smith" at length 6 is
        // still five characters, so it does not match "Smith:".
        expected += std::equal(head.begin(), head.end(), prefix.begin(), prefix.end(),
                               [](char x, char y) { return std::tolower(x) == std::tolower(y); });
      }
      EXPECT_EQ(expected, PrefixMatches(1969, prefix)) << "full name prefix '" << prefix << "'";
      // The same count holds for both lookups because AddCustomer stored the same text as name and
      // full name.
      EXPECT_EQ(expected, PrefixMatches(1970, prefix)) << "name prefix '" << prefix << "'";
    }
  }
}

// The name index, once searched enough to decide its probes by prefixes,
// finds exactly the active customers through changes of the flag and of
// names; half the names share their first eight characters.
TEST_F(ActiveIndexTest, NameSearchesFindExactlyTheActiveCustomersThroughChanges) {
  struct Customer {
    uint32_t id;
    bool active;
  };
  std::map<std::string, Customer> customers;
  // Odd numbers give "Customer 0001" and even ones "0002 Customer". All the odd names agree in
  // their first eight characters, so a search among them has to look further than that.
  auto name_of = [](int i) { return std::string(QXU_Format(i % 2 ? "Customer %04d" : "%04d Customer", i).c_str()); };
  // Every fourth customer starts inactive, 75 of the 300, so the searches have both hits and
  // misses to find.
  for (int i = 0; i < 300; i++)
    customers[name_of(i)] = Customer{AddCustomer(100 + i, name_of(i).c_str(), i % 4 != 0), i % 4 != 0};
  // Gives the unique id of the record found, or -1 for none, so that check can compare a hit and a
  // miss in the same way.
  auto found = [&](const std::string& name) {
    QX_Status status;
    QX_FieldValue key(mTable->SchemaTable()->FindField(kName), name.c_str());
    int32_t record_id = -1;
    const bool hit = mTable->FindIndex(kName)->Find(status, nullptr, &record_id, &key, nullptr, nullptr);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return hit ? record_id : -1;
  };
  // Probes each name three ways: as stored, in lower case, which must find the same record, and
  // with "!" added, which must find nothing even though its beginning is a stored name.
  auto check = [&]() {
    for (const auto& customer : customers) {
      std::string lower = customer.first;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return std::tolower(c); });
      const int32_t expected = customer.second.active ? static_cast<int32_t>(customer.second.id) : -1;
      EXPECT_EQ(found(customer.first), expected) << customer.first;
      EXPECT_EQ(found(lower), expected) << lower;
      EXPECT_EQ(found(customer.first + "!"), -1) << customer.first;
    }
  };
  check();
  // The first pass supplies the searches after which the index starts using prefixes, and the
  // second repeats the same probes so that both ways of deciding must give the same answers.
  check();
  int i = 0;
  for (auto& customer : customers) {
    if (i % 3 == 0) {
      // The flag is flipped, not cleared, so some customers leave the index while others enter it
      // for the first time.
      customer.second.active = !customer.second.active;
      Change(customer.second.id, kIsActive, customer.second.active);
    }
    i++;
  }
  // Renamed within and past their first eight characters.
  for (int renamed : {2, 3, 10, 11}) {
    // Number 2 turns "0002 Customer" into "0002 Customera", and number 3 turns "Customer 0003"
    // into "Customer Customer 0003".
    const std::string from = name_of(renamed), to = renamed % 2 ? "Customer " + from : from + "a";
    // Has to run before the old key is erased, as the record's id is still taken from it.
    Change(customers[from].id, kName, false, to.c_str());
    customers[to] = customers[from];
    customers.erase(from);
  }
  check();
  // The searches cannot show an entry left behind under an old name, because those names are no
  // longer probed. Comparing the totals does.
  EXPECT_EQ(Entries(kName), static_cast<int32_t>(std::count_if(customers.begin(), customers.end(),
                                                                 [](const auto& c) { return c.second.active; })));
}

TEST_F(ActiveIndexTest, UpdateOutsideKeysAndFlagLeavesIndexRowsAlone) {
  const uint32_t baker = AddCustomer(10, "Baker", true);
  AddCustomer(11, "Adams", true);
  const std::vector<std::vector<uint8_t>> before = IndexRowBytes();
  // Without this, two empty snapshots would be equal and the test would pass with nothing
  // compared.
  ASSERT_FALSE(before.empty());
  // The phone number is neither one of the keys nor the flag, so the update has no reason to
  // rewrite an index row, not even with the same entries in another layout.
  Change(baker, kPhone, false, "555-0100");
  EXPECT_EQ(before, IndexRowBytes());
}

}  // namespace
