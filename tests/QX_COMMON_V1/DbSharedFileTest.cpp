// One database file changed by two processes in turn: what this process
// keeps in memory (the structure, record copies, decoded keys) must follow
// the other process's inserts, updates and deletes.
#include "DbFixture.h"
#include "IndexFixture.h"
#include "QX_Db.h"
#include "QX_DbCacheUse.h"
#include "QX_DbIndex.h"
#include "QX_DbIndexLike.h"
#include "QX_DbIndexLookup.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "WriteSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

const int kRecords = 120;
const int kRounds = 4;

std::string Name(int rec_id) {
  char text[16];
  snprintf(text, sizeof text, "name%04d", rec_id);
  return text;
}

// What the other process does in a round, applied to a model of the table
// (RecId -> name): a record added, a key changed in place (same length, so
// neither the file's size nor its header moves), a record deleted.
void ApplyRound(std::map<int, std::string>& model, int round) {
  model[1000 + round] = "added" + std::to_string(round);
  model[10 + round] = "edit" + Name(10 + round).substr(4);
  model.erase(60 + round);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string ReadName(QX_DbTable* table, int32_t unique_id) {
  QX_Status status;
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  table->RecordRead(status, static_cast<uint32_t>(unique_id), record.Get());
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return status.Ok() ? record->FieldById(602)->GetString().c_str() : std::string();
}

// Every look-up the indexes offer, against the model.
void ExpectLookUpsMatch(QX_DbDbTable* table, const std::map<int, std::string>& model, int round) {
  SCOPED_TRACE("after round " + std::to_string(round));
  QX_Status status;
  QX_SchemaTable* schema = table->SchemaTable();
  QX_DbIndex* by_rec_id = table->FindIndex(601);
  QX_DbIndex* by_name = table->FindIndex(602);
  for (int rec_id = 1; rec_id <= 1000 + kRounds; rec_id++) {
    QX_FieldValue key(schema->FindField(601), rec_id);
    int32_t id = -1;
    const bool found = by_rec_id->Find(status, nullptr, &id, &key, nullptr, nullptr);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    const auto expected = model.find(rec_id);
    ASSERT_EQ(found, expected != model.end()) << "RecId " << rec_id;
    if (found) { EXPECT_EQ(ReadName(table, id), expected->second) << "RecId " << rec_id; }
  }
  for (int rec_id = 1; rec_id <= kRecords; rec_id++) {
    for (const std::string& name : {Name(rec_id), "edit" + Name(rec_id).substr(4)}) {
      QX_FieldValue key(schema->FindField(602), name.c_str());
      int32_t id = -1;
      const bool found = by_name->Find(status, nullptr, &id, &key, nullptr, nullptr);
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      const auto expected = model.find(rec_id);
      EXPECT_EQ(found, expected != model.end() && expected->second == name) << name;
    }
  }
  // The name order walked whole, against the model sorted by its own rule.
  std::vector<std::string> names;
  for (const auto& entry : model) names.push_back(Lower(entry.second));
  std::sort(names.begin(), names.end());
  std::vector<std::string> walked;
  const int32_t count = by_name->Count(status);
  for (int32_t i = 0; i < count && status.Ok(); i++) walked.push_back(Lower(ReadName(table, by_name->GetAt(status, i))));
  EXPECT_EQ(walked, names);
  // Prefix groups: the records whose name starts with "added".
  QX_DbIndexLike* like3 = static_cast<QX_DbIndexLike*>(static_cast<QX_DbIndexLookup*>(table->FindIndex(611))->SubIndex(2));
  int32_t hint = -1;
  EXPECT_EQ(like3->MatchCount(status, "add", hint), round);
  EXPECT_EQ(like3->MatchCount(status, "edi", hint), round);
}

}  // namespace

TEST(QX_DbSharedFile, LookUpsFollowWhatAnotherProcessChanged) {
  const QX_Path path = ScratchDbPath("shared.krv");
  std::map<int, std::string> model;
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallEveryKind(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  for (int rec_id = 1; rec_id <= kRecords; rec_id++) {
    InsertSmall(table.Get(), rec_id, Name(rec_id).c_str());
    model[rec_id] = Name(rec_id);
  }
  ExpectLookUpsMatch(table.Get(), model, 0);
  for (int round = 1; round <= kRounds; round++) {
    ASSERT_EQ(RunSelf("QX_DbSharedFile.OtherProcess",
                      {std::string("QX_SHARED_FILE=") + path.c_str(), "QX_SHARED_ROUND=" + std::to_string(round)}),
              0ul);
    ApplyRound(model, round);
    // Odd rounds look up inside a scope, which reads the file's state once.
    if (round % 2) {
      QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
      ExpectLookUpsMatch(table.Get(), model, round);
      scope.End(status);
    } else {
      ExpectLookUpsMatch(table.Get(), model, round);
    }
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  // This process's own change after the others lands in the same file.
  InsertSmall(table.Get(), 2000, "mine");
  model[2000] = "mine";
  table = nullptr;
  QX_Ref<QX_DbDbTable> reopened = OpenSmallEveryKind(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  std::vector<std::string> names;
  QX_DbIndex* by_name = reopened->FindIndex(602);
  for (int32_t i = 0; i < by_name->Count(status); i++) names.push_back(ReadName(reopened.Get(), by_name->GetAt(status, i)));
  EXPECT_EQ(names.size(), model.size());
  EXPECT_NE(std::find(names.begin(), names.end(), "mine"), names.end());
}

// Run as a child process only: the other process's changes of one round.
TEST(QX_DbSharedFile, OtherProcess) {
  const char* file = getenv("QX_SHARED_FILE");
  const char* round_text = getenv("QX_SHARED_ROUND");
  if (!file || !round_text) GTEST_SKIP() << "runs as a child of the shared-file test only";
  const int round = atoi(round_text);
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallEveryKind(status, QX_Path(file));
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  InsertSmall(table.Get(), 1000 + round, ("added" + std::to_string(round)).c_str());
  QX_DbIndex* by_rec_id = table->FindIndex(601);
  for (int rec_id : {10 + round, 60 + round}) {
    QX_FieldValue key(table->SchemaTable()->FindField(601), rec_id);
    int32_t id = -1;
    ASSERT_TRUE(by_rec_id->Find(status, nullptr, &id, &key, nullptr, nullptr)) << rec_id;
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    table->RecordRead(status, static_cast<uint32_t>(id), record.Get());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    if (rec_id == 60 + round) {
      table->Delete(status, record.Get());
    } else {
      record->FieldById(602)->SetString(("edit" + Name(rec_id).substr(4)).c_str());
      table->Update(status, record.Get());
    }
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
}

// Slots are read from memory in runs of the file's bytes and records read
// only to be decoded are kept by the record cache alone. A record changed in
// place, by this process at once or in a scope (read back inside it and after
// its end) or by another process, is read back as changed although the bytes
// around it were read just before.
TEST(QX_DbSharedFile, RecordsChangedInPlaceAreReadBackChanged) {
  const QX_Path path = ScratchDbPath("window.krv");
  QX_Status status;
  std::vector<int32_t> ids;
  {
    QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    for (int rec_id = 1; rec_id <= kRecords; rec_id++)
      ids.push_back(static_cast<int32_t>(InsertSmall(table.Get(), rec_id, Name(rec_id).c_str())));
  }
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path, 0, false);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  const std::vector<int> changed = {5, 60, 61};
  auto expect_names = [&](const std::string& prefix) {
    for (int i = 0; i < kRecords; i++) {
      const bool renamed = std::find(changed.begin(), changed.end(), i) != changed.end();
      EXPECT_EQ(ReadName(table.Get(), ids[i]), (renamed ? prefix : "name") + Name(i + 1).substr(4)) << i;
    }
  };
  for (const std::string prefix : {"once", "scop", "othr"}) {
    SCOPED_TRACE(prefix);
    if (prefix == "othr") {
      ASSERT_EQ(RunSelf("QX_DbSharedFile.OtherProcessRenames", {std::string("QX_SHARED_FILE=") + path.c_str()}), 0ul);
      expect_names(prefix);
      continue;
    }
    QX_DbCacheUse scope(prefix == "scop" ? QX_DbCacheUse::Kind::kDefer : QX_DbCacheUse::Kind::kWriteThrough);
    for (int i : changed) {
      QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
      table->RecordRead(status, static_cast<uint32_t>(ids[i]), record.Get());
      // Same length as the name it replaces: the record stays where it is.
      record->FieldById(602)->SetString((prefix + Name(i + 1).substr(4)).c_str());
      table->Update(status, record.Get());
    }
    // Inside the scope its changes are read back before they reach the file.
    expect_names(prefix);
    scope.End(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    expect_names(prefix);
  }
}

// Run as a child process only: renames the records the test above changes.
TEST(QX_DbSharedFile, OtherProcessRenames) {
  const char* file = getenv("QX_SHARED_FILE");
  if (!file) GTEST_SKIP() << "runs as a child of the in-place change test only";
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, QX_Path(file), 0, false);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
  for (int32_t position : {5, 60, 61}) {
    table->RecordReadAt(status, position, record.Get());
    record->FieldById(602)->SetString(("othr" + Name(position + 1).substr(4)).c_str());
    table->Update(status, record.Get());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
}

// Index rows that grow one insert at a time inside a scope reach the file
// once, at the scope's end: the bytes written stay near the file's size
// instead of growing with the square of the inserts.
TEST(QX_DbScope, IndexRowsAreWrittenOnceAtTheScopesEnd) {
  const QX_Path path = ScratchDbPath("rows_once.krv");
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallEveryKind(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  int64_t written = 0;
  {
    const std::string file = path.c_str();
    WriteSeam seam([&](const char* target, int64_t, const void*, int32_t length) {
      if (file == target) written += length;
      return true;
    });
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
    for (int rec_id = 1; rec_id <= 3000; rec_id++) InsertSmall(table.Get(), 3001 - rec_id, Name(rec_id).c_str());
    scope.End(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  QX_File file(path, "rb");
  const int64_t size = file.Size();
  EXPECT_GT(written, size / 2);
  EXPECT_LT(written, 2 * size) << "bytes written " << written << " for a file of " << size;
}

// A record of several megabytes rewritten in place has its original bytes
// journaled a piece at a time, alone or inside a scope, so that neither they
// nor their journal records are all in memory at once: no write to the
// journal carries more than a piece and its record's frame, and the file
// holds the new record afterwards.
TEST(QX_DbScope, ALargeRegionIsJournaledAPieceAtATime) {
  const QX_Path path = ScratchDbPath("large_region.krv");
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  const size_t kLength = 5 << 20;
  const uint32_t id = InsertSmall(table.Get(), 1, std::string(kLength, 'a').c_str());
  const std::string journal = std::string(path.c_str()) + ".jnl";
  for (bool scoped : {false, true}) {
    SCOPED_TRACE(scoped ? "in a scope" : "alone");
    const std::string text(kLength, scoped ? 'c' : 'b');
    int32_t largest = 0;
    int64_t journaled = 0;
    {
      WriteSeam seam([&](const char* target, int64_t, const void*, int32_t length) {
        if (journal != target) return true;
        largest = std::max(largest, length);
        journaled += length;
        return true;
      });
      QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
      QX_DbTable::SetUniqueId(record.Get(), id);
      record->FieldById(601, true)->SetInt32(1);
      record->FieldById(602, true)->SetString(text.c_str());
      if (scoped) {
        QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
        table->Update(status, record.Get());
        scope.End(status);
      } else {
        table->Update(status, record.Get());
      }
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    }
    EXPECT_GE(journaled, static_cast<int64_t>(kLength));
    EXPECT_LE(largest, QX_Db::kJournalPiece + 64);
    table = nullptr;
    table = OpenSmallTable(status, path, 0, false);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    const std::vector<std::string> rows = Snapshot(table.Get());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], QXU_Format("%lu:1:", static_cast<unsigned long>(id)).c_str() + text);
  }
}
