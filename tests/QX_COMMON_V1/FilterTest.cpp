/*
 * Checks that a filter makes and owns its from, where and order-by parts, and that the where kinds
 * compare the values they hold with the fields of a record. Parts and field values are made with
 * QX_NEW and handed over, so the tests delete none of them. Ownership is proved by counting:
 * CountedWhere tracks its live objects, and the last test compares the outstanding allocations
 * before and after a filter's life. The comparing tests fill records of a FixtureTable by field id
 * and look at the result of Compare only as a sign or as zero.
 */
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_FilterFrom.h"
#include "QX_FilterOrderBy.h"
#include "QX_FilterWhereExact.h"
#include "QX_FilterWhereLike.h"
#include "QX_Mem.h"
#include "QX_Record.h"
#include "RecordFixture.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Folds a result to -1, 0 or 1, so that the cases below fix the direction of Compare and not its
// size.
int SignOf(int n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); }

// A where part that counts how many of its kind are alive.
class CountedWhere : public QX_FilterWhere {
 public:
  // The counter belongs to the test and must outlive the object, whose destructor still writes to
  // it.
  explicit CountedWhere(int* alive) : mAlive(alive) { ++*mAlive; }
  ~CountedWhere() override { --*mAlive; }

 private:
  int* mAlive;
};

TEST(QX_Filter, ConstructorsMakeTheirParts) {
  QX_SchemaTable* every = TestTable(kEveryTable);
  // An index id of -1 without a where part makes no order-by part, while kRecId below makes one
  // that holds this id.
  QX_Filter whole(every, -1);
  ASSERT_NE(whole.From(), nullptr);
  EXPECT_EQ(whole.From()->SchemaTable(), every);
  EXPECT_EQ(whole.OrderBy(), nullptr);
  EXPECT_EQ(whole.Where(), nullptr);
  EXPECT_EQ(whole.Select(), nullptr);

  QX_Filter ordered(every, kRecId);
  ASSERT_NE(ordered.OrderBy(), nullptr);
  EXPECT_EQ(ordered.OrderBy()->IndexId(), kRecId);

  // With a where part the order-by part exists even for -1.
  QX_Filter where(every, QX_NEW QX_FilterWhere, -1);
  ASSERT_NE(where.OrderBy(), nullptr);
  EXPECT_EQ(where.OrderBy()->IndexId(), -1);
  EXPECT_TRUE(where.Where()->IsType("QX_FilterWhere"));

  // A default-built filter lacks even the from part, so From can return null.
  QX_Filter empty;
  EXPECT_EQ(empty.From(), nullptr);
  EXPECT_EQ(empty.OrderBy(), nullptr);
}

TEST(QX_Filter, SettersReplaceAndDeleteOnlyOtherParts) {
  int alive = 0;
  {
    QX_Filter filter(TestTable(kEveryTable), QX_NEW CountedWhere(&alive), kRecId);
    QX_FilterWhere* first = filter.Where();
    // Setting the part already held must leave it alive; deleting it first would leave the filter
    // with a dangling pointer.
    filter.SetWhere(first);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(filter.Where(), first);
    // The new part is alive before the setter runs, so the count goes from 1 to 2 and back to 1 as
    // the old part is deleted. From here on first dangles and serves only for comparing addresses.
    filter.SetWhere(QX_NEW CountedWhere(&alive));
    EXPECT_EQ(alive, 1);
    EXPECT_NE(filter.Where(), first);
    filter.SetOrderBy(QX_NEW QX_FilterOrderBy(kName));
    EXPECT_EQ(filter.OrderBy()->IndexId(), kName);
  }
  // The filter deletes the part it still holds when its block ends.
  EXPECT_EQ(alive, 0);
}

TEST(QX_FilterWhereExact, ComparesHeldValueAgainstRecord) {
  FixtureTable table(kEveryTable);
  QX_FilterWhereExact where(QX_NEW QX_FieldValue(TestField(kRecId), 7));
  where.Add(QX_NEW QX_FieldValue(TestField(kName), "Smith"));
  struct Case {
    int32_t id;
    const char* name;
    int expected;
  } cases[] = {
      {7, "smith", 0}, {9, "Smith", -1}, {3, "Smith", 1}, {7, "Adams", 1}, {7, "Young", -1},
  };
  for (const Case& c : cases) {
    QX_Record record(&table);
    record.FieldById(kRecId, true)->SetInt32(c.id);
    record.FieldById(kName, true)->SetString(c.name);
    // The sign is that of the held value against the record's: 7 against 9 gives -1, 7 against 3
    // gives 1. Name decides only where the ids are equal, as with Smith against Adams, and its
    // case does not count.
    EXPECT_EQ(SignOf(where.Compare(&record)), c.expected) << c.id << " " << c.name;
  }
  EXPECT_EQ(where.Count(), 2);
  EXPECT_EQ(where.FindByFieldId(kName), where.GetAt(1));
  EXPECT_EQ(where.FindBySchemaField(TestField(kRecId)), where.GetAt(0));
  // A field that the where part holds no value for is answered with null.
  EXPECT_EQ(where.FindByFieldId(kCount), nullptr);
}

TEST(QX_FilterWhereLike, MatchesAPrefixWithoutRegardToCase) {
  FixtureTable table(kEveryTable);
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"sm", "Smith", true}, {"sm", "SMALL", true}, {"sm", "Sam", false}, {"sm", "S", false},
      {"", "Sam", true},     {"", "", true},        {"Smithers", "Smith", false},
  };
  for (const Case& c : cases) {
    QX_FilterWhereLike like(TestField(kName), c.pattern);
    EXPECT_STREQ(like.GetPattern().c_str(), c.pattern);
    QX_Record record(&table);
    record.FieldById(kName, true)->SetString(c.name);
    // The pattern must be used up by the name, so Smithers does not match Smith, while an empty
    // pattern matches even an empty name.
    EXPECT_EQ(like.Compare(&record) == 0, c.match) << c.pattern << " " << c.name;
  }
  // The sign follows the held pattern against the record's text.
  QX_Record sam(&table);
  sam.FieldById(kName, true)->SetString("Sam");
  EXPECT_GT(QX_FilterWhereLike(TestField(kName), "sm").Compare(&sam), 0);
}

TEST(QX_FilterWhereLike, ValuesBeforeThePatternMatchExactly) {
  FixtureTable table(kEveryTable);
  // Name equal to smith, and RecId whose text starts with 12.
  QX_FilterWhereLike like(TestField(kName), "smith");
  // Only the last value held acts as the pattern. Adding one turns smith into a value to be
  // matched whole, which is why Smithers fails below, and 1299 passes because its text starts with
  // 12.
  like.Add(QX_NEW QX_FieldValue(TestField(kRecId), 12));
  EXPECT_STREQ(like.GetPattern().c_str(), "12");
  struct Case {
    const char* name;
    int32_t id;
    bool match;
  } cases[] = {
      {"Smith", 12, true},     {"SMITH", 1299, true}, {"Smith", 21, false},
      {"Smithers", 12, false}, {"Smit", 12, false},
  };
  for (const Case& c : cases) {
    QX_Record record(&table);
    record.FieldById(kName, true)->SetString(c.name);
    record.FieldById(kRecId, true)->SetInt32(c.id);
    EXPECT_EQ(like.Compare(&record) == 0, c.match) << c.name << " " << c.id;
  }
}

TEST(QX_FilterWhere, LeadingKeysDecideWhetherAnIndexCanServe) {
  const QX_SchemaField* id_then_name[] = {TestField(kRecId), TestField(kName)};
  const QX_SchemaField* name_only[] = {TestField(kName)};
  QX_FilterWhereExact by_id(QX_NEW QX_FieldValue(TestField(kRecId), 1));
  // The held fields must be the first keys in the same order, though keys may be left over: RecId
  // alone leads (RecId, Name) but not (Name).
  EXPECT_TRUE(by_id.LeadsKeys(id_then_name, 2));
  EXPECT_FALSE(by_id.LeadsKeys(name_only, 1));
  by_id.Add(QX_NEW QX_FieldValue(TestField(kName), "x"));
  EXPECT_TRUE(by_id.LeadsKeys(id_then_name, 2));
  // Two held values cannot be led by a single key.
  EXPECT_FALSE(by_id.LeadsKeys(id_then_name, 1));
  QX_FilterWhereLike like(TestField(kName), "a");
  EXPECT_TRUE(like.LeadsKeys(name_only, 1));
  EXPECT_FALSE(like.LeadsKeys(id_then_name, 2));
  EXPECT_TRUE(QX_FilterWhere().LeadsKeys(name_only, 1));
}

TEST(QX_Filter, DestroyingTheFilterDeletesHeldValues) {
  QX_SchemaTable* every = TestTable(kEveryTable);  // the shared schema is built on first use
  // Taken after the table exists, so that building the schema does not count as a leak.
  int32_t before = QXU_MemGetStats().outstandingCount;
  {
    QX_FilterWhereExact* where = QX_NEW QX_FilterWhereExact(QX_NEW QX_FieldValue(TestField(kRecId), 7));
    where->Add(QX_NEW QX_FieldValue(TestField(kName), "held"));
    QX_Filter filter(every, where, kRecId);
    // Shows that the counter notices these objects; without this the equality below could hold for
    // nothing.
    EXPECT_GT(QXU_MemGetStats().outstandingCount, before);
  }
  EXPECT_EQ(QXU_MemGetStats().outstandingCount, before);
}

}  // namespace
