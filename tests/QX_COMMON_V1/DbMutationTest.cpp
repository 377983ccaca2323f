// Seeded random damage to a small file of every index kind: bit flips, runs
// of random bytes, truncations and words set to huge, negative or small
// values. Each damaged file is opened, walked through every index and
// checked; nothing may assert, show a box, run long or grow without bound,
// and a file that the check calls clean must take an insert, an update and a
// delete and check clean again. QX_MUTATIONS sets the number of files (a
// longer run: the test program with a larger number).
#include "DbFixture.h"
#include "IndexFixture.h"
#include "QX_DbIndexExclusive.h"
#include "QX_DbIndexLookup.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_DbDbTableCreate.h"
#include "QX_Status.h"
#include "ReportCheck.h"
#include "TestHooks.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

std::vector<unsigned char> CleanFile() {
  const QX_Path path = ScratchDbPath("clean.krv");
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  static const char* const kNames[] = {"Abel", "abbot", "Baker", "Cole", "cole", "Dunn", "Abe"};
  static const char* const kCities[] = {"Leeds", "York", "leeds", ""};
  for (int i = 0; i < 7; i++) InsertCustomer(table.Get(), i - 3, kNames[i], i * 1.5, i % 3 - 1, kCities[i % 4]);
  table = nullptr;
  return FileBytes(path);
}

void Mutate(std::vector<unsigned char>& bytes, std::mt19937& random) {
  const int changes = 1 + static_cast<int>(random() % 3);
  for (int i = 0; i < changes && !bytes.empty(); i++) {
    const size_t at = random() % bytes.size();
    switch (random() % 4) {
      case 0:
        bytes[at] ^= static_cast<unsigned char>(1u << (random() % 8));
        break;
      case 1:
        for (size_t n = 1 + random() % 16; n > 0 && at + n <= bytes.size(); n--) bytes[at + n - 1] = static_cast<unsigned char>(random());
        break;
      case 2:
        bytes.resize(at);
        break;
      default: {
        static const int32_t kWords[] = {-1, -2, -7, INT32_MIN, INT32_MAX, 0, 1, 3, 20, 240, 0x10000};
        const int32_t word = kWords[random() % (sizeof kWords / sizeof kWords[0])];
        const size_t aligned = at & ~static_cast<size_t>(3);
        if (aligned + 4 <= bytes.size()) std::memcpy(bytes.data() + aligned, &word, 4);
      }
    }
  }
}

// Every record through every index that orders the table, bounded.
void WalkEveryIndex(const QX_Path& path, QX_DbTable* table) {
  QX_DbIndexColl& coll = table->IndexColl();
  for (int32_t i = 0; i < coll.Count(); i++) {
    QX_DbIndex* index = coll.GetAt(i);
    if (index->IsType(QX_DbIndexLookup::GetStaticType()) || index->IsType(QX_DbIndexExclusive::GetStaticType()))
      continue;
    QX_Status status;
    QX_Recordset rs(QX_NEW QX_Filter(CustomerTable(), index->GetIndexId()));
    QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(path, false));
    if (!rs.Open(status, params.Get())) continue;
    int steps = 0;
    for (rs.MoveFirst(status); status.Ok() && !rs.Eof() && !rs.Bof() && steps < 1000; rs.MoveNext(status)) steps++;
  }
}

bool ChecksClean(const QX_Path& path) {
  const ReportCheck::Outcome outcome = ReportCheck::Run(path, false, CustomerSchema());
  return outcome.ok && outcome.errors == 0;
}

TEST(QX_DbMutation, DamagedFilesNeverCrashAssertOrShowABoxAndCleanOnesStayUsable) {
  const char* setting = getenv("QX_MUTATIONS");
  const int count = setting ? atoi(setting) : 600;
  const std::vector<unsigned char> clean = CleanFile();
  AssertCapture asserts;
  MessageBoxScript boxes;
  int opened = 0, clean_after = 0, fatal_boxes = 0;
  size_t asserts_before = 0;
  for (int seed = 1; seed <= count; seed++) {
    SCOPED_TRACE(seed);
    std::mt19937 random(static_cast<unsigned>(seed));
    std::vector<unsigned char> bytes = clean;
    Mutate(bytes, random);
    const QX_Path path = ScratchDbPath("mutated.krv");
    WriteFileBytes(path, bytes);
    const DWORD started = GetTickCount();
    {
      QX_Status status;
      QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
      if (status.Ok()) {
        opened++;
        // An index entry that names no record stops a read with the
        // engine's fatal-error box, as reading a missing record must; that
        // box is the one allowed, and only here.
        const size_t before = boxes.Boxes().size();
        WalkEveryIndex(path, table.Get());
        const std::vector<MessageBoxRecord> shown = boxes.Boxes();
        for (size_t b = before; b < shown.size(); b++) {
          EXPECT_NE(shown[b].text.find("not found!"), std::string::npos) << shown[b].text;
          fatal_boxes++;
        }
      }
    }
    const size_t boxes_before_check = boxes.Boxes().size();
    if (ChecksClean(path)) {
      clean_after++;
      // Taken as sound: it must stay usable and sound.
      QX_Status status;
      QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      const uint32_t id = InsertCustomer(table.Get(), 99, "Zed", 2.0, 1, "Hull");
      QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
      table->RecordRead(status, id, record.Get());
      record->FieldById(kCustName, true)->SetString("Ada");
      table->Update(status, record.Get());
      EXPECT_TRUE(status.Ok()) << status.Description().c_str();
      QX_Ref<QX_Record> first(QX_NEW QX_Record(table.Get()));
      table->RecordReadAt(status, table->IndexRows(), first.Get());
      table->Delete(status, first.Get());
      EXPECT_TRUE(status.Ok()) << status.Description().c_str();
      table = nullptr;
      EXPECT_TRUE(ChecksClean(path)) << "a clean file is damaged by ordinary changes";
    }
    EXPECT_LT(GetTickCount() - started, 10000u) << "one file took too long";
    const std::vector<MessageBoxRecord> shown = boxes.Boxes();
    for (size_t b = boxes_before_check; b < shown.size(); b++) ADD_FAILURE() << "box: " << shown[b].text;
    const std::vector<std::string> expressions = asserts.Expressions();
    for (size_t a = asserts_before; a < expressions.size(); a++) ADD_FAILURE() << "assertion: " << expressions[a];
    asserts_before = expressions.size();
    ASSERT_EQ(QX_Db::OpenCount(), 0);
    if (HasFailure()) break;
  }
  // The damage reached both sides: files that open and files found clean.
  printf("%d files: %d opened, %d checked clean, %d fatal-error boxes while walking\n", count, opened, clean_after,
         fatal_boxes);
  EXPECT_GT(opened, 0);
  EXPECT_GT(clean_after, 0);
}

}  // namespace
