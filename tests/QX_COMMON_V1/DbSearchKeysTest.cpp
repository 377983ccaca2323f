// What an index search leaves in the table's key cache: the records of its
// first probes, which every search of the row meets, and not those it meets
// deeper down, which it decodes for the one compare; its answers are the
// same either way.
#include "DbFixture.h"
#include "IndexFixture.h"
#include "QX_DbCacheUse.h"
#include "QX_DbIndex.h"
#include "QX_DbIndexSearch.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Balances 1, 2, 3 ... : the balance index orders by a double, which no
// prefix column decides, so every probe compares with a stored record.
const int kCustomers = 2048;

std::vector<uint32_t> FillCustomers(const QX_Path& path) {
  std::vector<uint32_t> ids(kCustomers + 1);  // by balance
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer, status);
  // Inserted out of order, so that the row is a real search's.
  for (int i = 0; i < kCustomers; i++) {
    const int balance = 1 + (i * 1237) % kCustomers;
    ids[balance] = InsertCustomer(table.Get(), i + 1, QXU_Format("Name %d", i).c_str(), balance);
  }
  return ids;
}

// The balance index's answer: the record found, else -1.
int32_t FindBalance(QX_DbTable* table, double balance) {
  QX_Status status;
  QX_FieldValue key(CustomerTable()->FindField(kCustBalance));
  key.SetDouble(balance);
  int32_t position = -1, record_id = -1;
  const bool found = table->FindIndex(kCustBalance)->Find(status, &position, &record_id, &key, nullptr, nullptr);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return found ? record_id : -1;
}

TEST(QX_DbSearchKeys, ASearchKeepsTheKeysOfItsFirstProbesOnlyAndFindsWhatItDid) {
  const QX_Path path = ScratchDbPath("search_keys.krv");
  const std::vector<uint32_t> ids = FillCustomers(path);
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  ASSERT_EQ(table->KeyCount(), 0);
  const int32_t kept = QX_DbIndexSearch::kKeptProbes;

  // A balance that is not there: the search goes all the way down (eleven
  // probes over 2048 entries), and only its first probes' keys stay.
  EXPECT_EQ(FindBalance(table.Get(), 1000.5), -1);
  EXPECT_EQ(table->KeyCount(), kept);

  struct Case {
    double balance;
    int expected;  // the balance whose record is found, 0 none
  } const kCases[] = {{1, 1}, {kCustomers, kCustomers}, {2, 2}, {1024, 1024}, {1025, 1025},
                      {777, 777}, {0.5, 0}, {kCustomers + 1.0, 0}, {1500.25, 0}};
  for (const Case& c : kCases)
    EXPECT_EQ(FindBalance(table.Get(), c.balance), c.expected ? static_cast<int32_t>(ids[c.expected]) : -1)
        << c.balance;
  // However many searches ran, what they kept lies within the first probes'
  // part of the row: the top levels of the halving.
  for (int balance = 1; balance <= kCustomers; balance += 7)
    ASSERT_EQ(FindBalance(table.Get(), balance), static_cast<int32_t>(ids[balance])) << balance;
  EXPECT_LT(table->KeyCount(), 1 << kept);
}

// Records inserted into a row whose keys were not kept take their places by
// the same compares: the balance index walks the balances in ascending order.
TEST(QX_DbSearchKeys, InsertsPlacedByProbesNotKeptKeepTheRowInOrder) {
  const QX_Path path = ScratchDbPath("search_keys_inserts.krv");
  FillCustomers(path);
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  std::vector<double> expected;
  for (int balance = 1; balance <= kCustomers; balance++) expected.push_back(balance);
  const double kAdded[] = {1024.5, 0.25, kCustomers + 0.5, 1.5, 777.75, 1500.5, 3.5, 2000.125};
  for (double balance : kAdded) {
    InsertCustomer(table.Get(), 0, "Added", balance);
    expected.push_back(balance);
  }
  std::sort(expected.begin(), expected.end());
  std::vector<double> walked;
  for (int32_t id : IndexEntries(table->FindIndex(kCustBalance))) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    table->RecordRead(status, static_cast<uint32_t>(id), record.Get());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    walked.push_back(record->FieldById(kCustBalance)->GetDouble());
  }
  EXPECT_EQ(walked, expected);
}

}  // namespace
