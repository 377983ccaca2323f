// The bytes a database file holds after each cache-use scope of a scripted
// workload over a table with an index of every stored kind, against files
// that an engine which kept each index row as one sorted array all along
// wrote: the rows' in-memory form must never show in the file (entries,
// capacities, the spare words past each count, where each slot lies).
#include "DbFixture.h"
#include "IndexFixture.h"
#include "QX_DbCacheUse.h"
#include "QX_DbIndexInt32.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Seam.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> FileBytes(const char* path) {
  std::vector<uint8_t> bytes;
  FILE* file = fopen(path, "rb");
  if (!file) return bytes;
  uint8_t block[4096];
  size_t got;
  while ((got = fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
  fclose(file);
  return bytes;
}

std::string GoldenPath(int scope) { return std::string(MELVAR_DB_GOLDEN_DIR) + "/index-rows-" + std::to_string(scope) + ".krv"; }

// Names and cities repeat, so that equal keys meet in every row and groups
// of the distinct and prefix indexes grow, split and vanish.
std::string NameOf(uint32_t n) {
  static const char* const kStems[] = {"Abbot", "Baker", "abbey", "Carter", "Dunn", "Ab", "Zed", "baker"};
  return std::string(kStems[n % 8]) + std::to_string(n * 37 % 23);
}

std::string CityOf(uint32_t n) { return "City" + std::to_string(n * 13 % 11); }

struct Workload {
  QX_Ref<QX_DbTable> table;
  std::vector<uint32_t> ids;  // unique ids of the live records, in insertion order
  int32_t next = 1;

  void Insert(int32_t count) {
    for (int32_t i = 0; i < count; i++, next++) {
      const uint32_t n = static_cast<uint32_t>(next) * 2654435761u >> 8;
      ids.push_back(InsertCustomer(table.Get(), next, NameOf(n).c_str(), n % 97, static_cast<int32_t>(n % 5),
                                   CityOf(n).c_str()));
    }
  }
  // A new name and city for every step-th live record from the first.
  void Rekey(size_t first, size_t step) {
    for (size_t k = first; k < ids.size(); k += step) {
      QX_Status status;
      QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
      table->RecordRead(status, ids[k], record.Get());
      const uint32_t n = static_cast<uint32_t>(k * 7919 + next);
      record->FieldById(kCustName, true)->SetString(NameOf(n).c_str());
      record->FieldById(kCustCity, true)->SetString(CityOf(n + 3).c_str());
      table->Update(status, record.Get());
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    }
  }
  // Deletes every step-th live record from the first.
  void Remove(size_t first, size_t step) {
    std::vector<uint32_t> kept;
    for (size_t k = 0; k < ids.size(); k++) {
      if (k < first || (k - first) % step != 0) {
        kept.push_back(ids[k]);
        continue;
      }
      QX_Status status;
      QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
      table->RecordRead(status, ids[k], record.Get());
      table->Delete(status, record.Get());
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    }
    ids.swap(kept);
  }
};

TEST(QX_DbIndexRowFile, EachScopeWritesTheSameBytesAsSortedArrayRows) {
  // Int32 rows go into chunks part way through a scope, as a long row does.
  QX_SeamOverride<int32_t> chunks(QX_DbIndexInt32::sFlatMoveLimit, 64);
  const QX_Path path = ScratchDbPath("rows.krv");
  Workload work;
  QX_Status status;
  work.table = OpenCustomers(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // Each step in turn: a load past several doublings of every row; key
  // changes and removals mixed with inserts; removals down to a few
  // records (spare words past each count); a regrowth; and changes each of
  // its own outside any scope.
  struct Step {
    bool scoped;
    std::function<void()> run;
  };
  const Step steps[] = {
      {true, [&] { work.Insert(150); }},
      {true,
       [&] {
         work.Rekey(1, 3);
         work.Remove(0, 4);
         work.Insert(40);
         work.Rekey(2, 5);
       }},
      {true, [&] { work.Remove(1, 1); }},
      {true, [&] { work.Insert(120); }},
      {false,
       [&] {
         work.Insert(5);
         work.Rekey(0, 9);
         work.Remove(3, 11);
       }},
  };
  for (size_t s = 0; s < sizeof steps / sizeof steps[0]; s++) {
    if (steps[s].scoped) {
      QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
      steps[s].run();
      scope.End(status);
    } else {
      steps[s].run();
    }
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    const std::vector<uint8_t> written = FileBytes(path.c_str());
    const std::vector<uint8_t> golden = FileBytes(GoldenPath(static_cast<int>(s) + 1).c_str());
    ASSERT_FALSE(golden.empty()) << "no golden file " << GoldenPath(static_cast<int>(s) + 1);
    ASSERT_EQ(written.size(), golden.size()) << "after scope " << s + 1;
    size_t differs = 0;
    while (differs < written.size() && written[differs] == golden[differs]) differs++;
    EXPECT_EQ(differs, written.size()) << "after scope " << s + 1 << " the first byte that differs is at " << differs;
  }
}

}  // namespace
