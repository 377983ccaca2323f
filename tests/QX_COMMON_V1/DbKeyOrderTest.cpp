// The compact keys of the key cache order as the values they were made from:
// checked against comparators written here from the rules of each field kind
// (text without regard to case, signed and unsigned numbers, true before
// false, doubles within 1e-7 equal, fixed-point with no number first, an
// absent field at its default), and indexes kept through compact keys hold
// their records in the order those comparators give.
#include "DbFixture.h"
#include "IndexFixture.h"
#include "QX_DbCacheUse.h"
#include "QX_DbKey.h"
#include "QX_DbKeyLayout.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_FieldValueFloat.h"
#include "QX_Record.h"
#include "QX_SchemaFieldSimple.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Fixed-point with two decimals, as money fields are.
class CentsField : public QX_SchemaFieldSimple {
 public:
  // The declared type is QXFT_DOUBLE, the same as gReal has; the value factory and Range() are
  // what set the fixed-point kind apart.
  CentsField() : QX_SchemaFieldSimple(9, "Cents", QXFT_DOUBLE, QX_FieldValueFloat::CreateDigitsMin2) {}
  int32_t Range() const override { return 2; }
};

// These objects are told apart by address: OracleCompare picks its rule with field == &gText and
// so on, so the same objects must be used in the layout, the records and the key orders.
QX_SchemaFieldSimple gText(1, "Text", QXFT_STRING, QX_FieldValue::Create);
QX_SchemaFieldSimple gInt(2, "Int", QXFT_INT32, QX_FieldValue::Create);
QX_SchemaFieldSimple gUInt(3, "UInt", QXFT_UINT32, QX_FieldValue::Create);
QX_SchemaFieldSimple gShort(4, "Short", QXFT_INT16, QX_FieldValue::Create);
QX_SchemaFieldSimple gChar(5, "Char", QXFT_CHAR, QX_FieldValue::Create);
QX_SchemaFieldSimple gFlag(6, "Flag", QXFT_BOOL, QX_FieldValue::Create);
QX_SchemaFieldSimple gDay(7, "Day", QXFT_DATE, QX_FieldValue::Create);
QX_SchemaFieldSimple gReal(8, "Real", QXFT_DOUBLE, QX_FieldValue::Create);
CentsField gCents;
QX_SchemaFieldSimple gBlob(10, "Blob", QXFT_BLOB, QX_FieldValue::Create);

// One record's values; an unset one is absent from the record.
struct Row {
  std::optional<std::string> text;
  std::optional<int32_t> number;
  std::optional<uint32_t> count;
  std::optional<int16_t> small;
  // Spelled signed char because plain char may be unsigned on some platforms, and the expected
  // order puts -128 first and 127 last.
  std::optional<signed char> letter;
  std::optional<bool> flag;
  std::optional<int32_t> day;
  std::optional<double> real;
  std::optional<double> cents;
};

// The first row has no values and the second has every default written out, so the two must tie on
// every field but Cents, where the absent value sorts before 0.0. Other rows sit at the limits of
// their types or differ only in case, such as "a" and "A". A row's index is its identity in the
// test and in its failure messages.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {},
      {"", 0, 0u, int16_t(0), static_cast<signed char>(0), false, 0, 0.0, 0.0},
      {"a", -1, 1u, int16_t(-1), static_cast<signed char>(-1), true, -1, -0.5, -0.01},
      {"A", 1, 0xFFFFFFFFu, int16_t(32767), static_cast<signed char>(127), true, 1, 0.5, 0.01},
      {"ab", INT_MIN, 0x80000000u, int16_t(-32768), static_cast<signed char>(-128), false, INT_MIN, -1e12, -21474836.47},
      {"AB", INT_MAX, 0x7FFFFFFFu, int16_t(300), static_cast<signed char>(65), {}, INT_MAX, 1e12, 21474836.47},
      {"abc", 2, 2u, int16_t(-300), static_cast<signed char>(-65), true, 40000, 1e-9, -1.5},
      {"abd", -2, {}, {}, {}, false, -40000, -1e-9, -1.25},
      {"b", {}, 256u, int16_t(256), static_cast<signed char>(10), {}, {}, {}, {}},
      {"B ", 65536, 65536u, int16_t(-256), static_cast<signed char>(-10), false, 65536, 3.0000000001, -0.5},
      {"b!", -65536, 3u, int16_t(1), static_cast<signed char>(1), true, -65536, 3.0, 0.5},
      {"Zed", 7, 7u, int16_t(7), static_cast<signed char>(7), true, 7, -3.0, 1.25},
      {"zed", -7, 9u, int16_t(-7), static_cast<signed char>(-7), false, -7, 2.9999999, 1.5},
      {"zed:a", 100, 100u, int16_t(100), static_cast<signed char>(100), true, 100, 100.0, 100.0},
      {"zed a", -100, 99u, int16_t(-100), static_cast<signed char>(-100), false, -100, -100.0, -100.0},
      {"[x]", 3, 5u, int16_t(3), static_cast<signed char>(3), true, 3, 7.0, 0.0},
      {"_x", 4, 6u, int16_t(4), static_cast<signed char>(4), false, 4, 8.0, 21474836.46},
  };
  return rows;
}

// An unset value adds no field to the record, so encoding meets a field that is really missing and
// not one set to its default.
QX_Ref<QX_Record> RecordOf(const Row& row) {
  QX_Ref<QX_Record> record(QX_NEW QX_Record());
  if (row.text) record->FieldBySchemaField(&gText, true)->SetString(row.text->c_str());
  if (row.number) record->FieldBySchemaField(&gInt, true)->SetInt32(*row.number);
  if (row.count) record->FieldBySchemaField(&gUInt, true)->SetUInt32(*row.count);
  if (row.small) record->FieldBySchemaField(&gShort, true)->SetInt16(*row.small);
  if (row.letter) record->FieldBySchemaField(&gChar, true)->SetChar(static_cast<char>(*row.letter));
  if (row.flag) record->FieldBySchemaField(&gFlag, true)->SetBool(*row.flag);
  if (row.day) record->FieldBySchemaField(&gDay, true)->SetInt32(*row.day);
  if (row.real) record->FieldBySchemaField(&gReal, true)->SetDouble(*row.real);
  if (row.cents) record->FieldBySchemaField(&gCents, true)->SetDouble(*row.cents);
  return record;
}

// Needs only operator<, so it serves numbers and strings alike, and gives exactly -1, 0 or 1,
// which the test compares for equality.
template <class T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// The direction of folding matters for characters between 'Z' and 'a'. Folded to lower case, "_x"
// (0x5F) sorts before "a" (0x61); folded to upper case it would sort after "Z" (0x5A). The rows
// "[x]" and "_x" pin this down. Bytes outside A to Z stay as they are.
std::string Folded(const std::string& text) {
  std::string folded = text;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// The rules, field by field; an unset value is the field's default (empty,
// zero, false; a fixed-point value without a number sorts first).
int OracleCompare(const Row& a, const Row& b, const QX_SchemaField* field) {
  if (field == &gText) return Order(Folded(a.text.value_or("")), Folded(b.text.value_or("")));
  if (field == &gInt) return Order(a.number.value_or(0), b.number.value_or(0));
  if (field == &gUInt) return Order(a.count.value_or(0u), b.count.value_or(0u));
  if (field == &gShort) return Order(a.small.value_or(0), b.small.value_or(0));
  if (field == &gChar) return Order(a.letter.value_or(0), b.letter.value_or(0));
  // Negated so that true comes first: for true against false this is Order(false, true), which is
  // -1.
  if (field == &gFlag) return Order(!a.flag.value_or(false), !b.flag.value_or(false));
  if (field == &gDay) return Order(a.day.value_or(0), b.day.value_or(0));
  // The tolerance is tried before the order, so 1e-9, 0 and -1e-9 all tie, as do 3.0 and
  // 3.0000000001, and the next field of the key decides.
  if (field == &gReal) {
    const double x = a.real.value_or(0), y = b.real.value_or(0);
    return std::fabs(x - y) < 1e-7 ? 0 : Order(x, y);
  }
  // Settles the case where just one side has a number; after it both have one or neither has, so
  // testing a alone is enough below.
  if (a.cents.has_value() != b.cents.has_value()) return a.cents.has_value() ? 1 : -1;
  // Compared as whole cents, so that binary fractions cannot split equal amounts: 21474836.47
  // becomes 2147483647. Two absent values tie.
  return a.cents ? Order(std::llround(*a.cents * 100), std::llround(*b.cents * 100)) : 0;
}

// Only the sign of a key compare counts; this brings it to the -1, 0 or 1 that the oracle returns.
int Sign(int value) { return (value > 0) - (value < 0); }

// The index key orders checked: every kind alone, and keys of several
// fields whose later fields decide ties of the first.
const std::vector<std::vector<const QX_SchemaField*>>& KeyOrders() {
  // The blob is in none of these, since each field used here must be held by the layout. Flag has
  // just two values, so {&gFlag, &gText} leaves most pairs to the text.
  static const std::vector<std::vector<const QX_SchemaField*>> orders = {
      {&gText}, {&gInt},  {&gUInt},         {&gShort},          {&gChar},          {&gFlag},
      {&gDay},  {&gReal}, {&gCents},        {&gText, &gInt},    {&gFlag, &gText},  {&gCents, &gText, &gUInt},
      {&gReal, &gChar},   {&gDay, &gShort}, {&gFlag, &gCents, &gReal},
  };
  return orders;
}

TEST(QX_DbKeyOrder, CompactKeysOrderAsTheRulesOfEveryFieldKind) {
  // The blob is not held: compares of a blob key read the record.
  const QX_DbKeyLayout layout({&gText, &gInt, &gUInt, &gShort, &gChar, &gFlag, &gDay, &gReal, &gCents, &gBlob});
  EXPECT_FALSE(layout.Holds(&gBlob));
  const std::vector<Row>& rows = Rows();
  std::vector<QX_Ref<QX_Record>> records;
  // Rows, records and keys share one index: keys[i] is encoded from records[i], which is built
  // from rows[i].
  std::vector<QX_DbKey> keys(rows.size());
  for (size_t i = 0; i < rows.size(); i++) {
    records.push_back(RecordOf(rows[i]));
    // All keys are encoded before the first compare, because the lookup with true in compare can
    // add a missing field to its record.
    layout.Encode(records[i].Get(), keys[i]);
  }
  for (size_t o = 0; o < KeyOrders().size(); o++) {
    const std::vector<const QX_SchemaField*>& order = KeyOrders()[o];
    SCOPED_TRACE(testing::Message() << "key order " << o);
    // A search compares a record's values with a kept key; two kept keys
    // compare alike.
    auto compare = [&](size_t a, size_t b, bool from_record) {
      // The first field that differs decides, and later ones are read only on a tie.
      for (const QX_SchemaField* field : order) {
        // EXPECT and not ASSERT: a failed ASSERT returns without a value, which does not compile
        // in a lambda that returns int.
        EXPECT_TRUE(layout.Holds(field));
        const QX_DbKeyValue stored = keys[b].Value(field);
        QX_FieldValue* given = records[a]->FieldBySchemaField(field, true);
        // The record's value is converted to the kind of the stored one, so that both sides of the
        // compare have the same form.
        const QX_DbKeyValue key = from_record ? QX_DbKeyValue::Of(stored.mKind, *given) : keys[a].Value(field);
        const int result = QX_DbKeyValue::Compare(key, stored);
        if (result != 0) return Sign(result);
      }
      return 0;
    };
    auto oracle = [&](size_t a, size_t b) {
      for (const QX_SchemaField* field : order)
        if (const int result = OracleCompare(rows[a], rows[b], field)) return result;
      return 0;
    };
    // Each pair is tried in both directions and each row against itself, so a compare that is not
    // symmetric, or does not tie with itself, shows up too.
    for (size_t a = 0; a < rows.size(); a++)
      for (size_t b = 0; b < rows.size(); b++) {
        ASSERT_EQ(compare(a, b, true), oracle(a, b)) << "rows " << a << " and " << b;
        ASSERT_EQ(compare(a, b, false), oracle(a, b)) << "keys of rows " << a << " and " << b;
      }
    // Both sorts start from the same row order and are stable, so tied rows stay in that order in
    // both results and cannot make them differ.
    std::vector<size_t> by_keys(rows.size()), by_oracle(rows.size());
    for (size_t i = 0; i < rows.size(); i++) by_keys[i] = by_oracle[i] = i;
    std::stable_sort(by_keys.begin(), by_keys.end(), [&](size_t a, size_t b) { return compare(a, b, false) < 0; });
    std::stable_sort(by_oracle.begin(), by_oracle.end(), [&](size_t a, size_t b) { return oracle(a, b) < 0; });
    EXPECT_EQ(by_keys, by_oracle);
  }
}

// The customer table's indexes (name; balance, a double; group and name)
// after a script of inserts, key changes and removals with the edge values
// of each key: their entries in the order of the live records' keys.
TEST(QX_DbKeyOrder, IndexesKeptThroughCompactKeysHoldTheOracleOrder) {
  const QX_Path path = ScratchDbPath("key_order.krv");
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  struct Customer {
    std::string name;
    double balance;
    int32_t group;
  };
  // The expected contents of the table, by the id InsertCustomer returned. The order lambdas read
  // it by reference, so they follow each change made to it, and it must be updated together with
  // the table.
  std::map<int32_t, Customer> live;
  std::map<int32_t, int32_t> rec_ids;
  auto name_order = [&](int32_t a, int32_t b) { return Order(Folded(live[a].name), Folded(live[b].name)); };
  auto balance_order = [&](int32_t a, int32_t b) {
    return std::fabs(live[a].balance - live[b].balance) < 1e-7 ? 0 : Order(live[a].balance, live[b].balance);
  };
  // Equal groups fall back to the name: "ab" and "B " both have group INT_MIN, and "ab" comes
  // first.
  auto group_order = [&](int32_t a, int32_t b) {
    const int by_group = Order(live[a].group, live[b].group);
    return by_group ? by_group : name_order(a, b);
  };
  auto check = [&](const char* phase) {
    SCOPED_TRACE(phase);
    struct Checked {
      int32_t index_id;
      std::function<int(int32_t, int32_t)> order;
    };
    for (const Checked& c : {Checked{kCustName, name_order}, Checked{kCustBalance, balance_order},
                             Checked{kCustGroup, group_order}}) {
      SCOPED_TRACE(c.index_id);
      const std::vector<int32_t> entries = IndexEntries(table->FindIndex(c.index_id));
      // Membership is checked apart from order: the sorted entries must equal the live ids, which
      // the map already yields in ascending order. A lost, doubled or leftover entry fails here.
      std::vector<int32_t> held = entries, expected;
      for (const auto& entry : live) expected.push_back(entry.first);
      std::sort(held.begin(), held.end());
      // Must come before the order check, whose lambdas use live[id] and would add an empty
      // customer for an unknown id. A failure leaves only this lambda, not the test.
      ASSERT_EQ(held, expected);
      // Neighbours may tie, as "a" and "A" do by name, so the result may be zero but not positive.
      for (size_t i = 1; i < entries.size(); i++)
        EXPECT_LE(c.order(entries[i - 1], entries[i]), 0) << "entries " << i - 1 << " and " << i;
    }
  };
  const Customer kInserted[] = {
      {"", 0, 0},          {"a", -0.5, -1},      {"A", 0.5, 1},          {"ab", -1e9, INT_MIN}, {"AB", 1e12, INT_MAX},
      {"abc", 1e-9, 0},    {"abd", -1e-9, -2},   {"b", 3.0000000001, 2}, {"B ", 3, INT_MIN},     {"b!", -3, INT_MAX},
      {"Zed", 7, -65536},  {"zed", 2.9999999, 65536}, {"zed:a", 100, 0}, {"zed a", -100, 0},   {"_x", 0, 1},
  };
  {
    // Lives only to the end of this block, so the checks, updates and removals below run after it
    // is gone.
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kNoWriteThrough);
    int32_t rec_id = 1;
    for (const Customer& c : kInserted) {
      const int32_t id = static_cast<int32_t>(InsertCustomer(table.Get(), rec_id, c.name.c_str(), c.balance, c.group));
      live[id] = c;
      rec_ids[id] = rec_id++;
    }
  }
  check("inserted");
  // Key changes: each record moves by its name, balance or group to the
  // other end of an index.
  const std::vector<int32_t> ids = [&] {
    // A copy of the ids in ascending order, so that positions in it stay valid while records are
    // erased from live.
    std::vector<int32_t> all;
    for (const auto& entry : live) all.push_back(entry.first);
    return all;
  }();
  const Customer kChanged[] = {{"zzz", -1e12, INT_MAX}, {"", 1e12, INT_MIN}, {"A", 0, 0}, {"ZED", -0.5, -1}};
  for (size_t i = 0; i < sizeof kChanged / sizeof kChanged[0]; i++) {
    // Takes positions 0, 3, 6 and 9 of the 15 ids. A sixth change would reach position 15, past
    // the end.
    const int32_t id = ids[i * 3];
    // The stored record is read first because Update gets no id of its own: the record has to
    // carry it.
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    table->RecordRead(status, static_cast<uint32_t>(id), record.Get());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    record->FieldById(kCustName, true)->SetString(kChanged[i].name.c_str());
    record->FieldById(kCustBalance, true)->SetDouble(kChanged[i].balance);
    record->FieldById(kCustGroup, true)->SetInt32(kChanged[i].group);
    table->Update(status, record.Get());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    live[id] = kChanged[i];
  }
  check("changed");
  // Removes positions 1, 5, 9 and 13, which leaves 11 records. Position 9 was also changed above,
  // so a record with a moved key is removed too.
  for (size_t i = 1; i < ids.size(); i += 4) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    table->RecordRead(status, static_cast<uint32_t>(ids[i]), record.Get());
    // Deletes only what was read; the one assertion after it covers a failure of either call.
    if (status.Ok()) table->Delete(status, record.Get());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    live.erase(ids[i]);
  }
  check("removed");
}

}  // namespace
