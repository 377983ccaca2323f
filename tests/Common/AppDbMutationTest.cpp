// Seeded random damage (tests/Support/DbMutation) to files of the device,
// user, company and administration databases: every table of the schema
// holds records, each damaged copy is opened table by table and read
// through every ordering index, checked, and a copy the check calls sound
// takes an insert, an update and a delete in every table, while one it finds
// damaged takes none. Sharded so that
// no test runs long; QX_MUTATIONS sets the number of files per shard.
#include "AdminDbFixture.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "AP_DbUtility.h"
#include "DbDamage.h"
#include "DbMutation.h"
#include "QX_DbIndexExclusive.h"
#include "QX_DbIndexLookup.h"
#include "QX_FieldValue.h"
#include "QX_Recordset.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "ReportCheck.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

enum class AppFile { device, user, company, admin };

struct AppFileKind {
  AppFile file;
  const char* name;
  const QX_Schema* schema;
};

const AppFileKind& KindOf(AppFile file) {
  static const AppFileKind kKinds[] = {
      {AppFile::device, "Melvar.krv", &PdaSchema},
      {AppFile::user, "User.krv", &UsrSchema},
      {AppFile::company, "Company.krv", &SvrSchema},
      {AppFile::admin, "Admin.krv", &SvrSchema},
  };
  return kKinds[static_cast<int>(file)];
}

const int kShards = 8;
// Files per shard at CI's size and at the full size (HarnessSize.h).
const int kCiFilesPerShard = 25;
const int kFullFilesPerShard = 100;

// Two records in every table of the schema.
void FillEveryTable(const QX_Path& path, const QX_Schema& schema) {
  for (QX_SchemaTableIter it = schema.TableIter(); !it.Eof(); it.Next()) {
    QX_Status status;
    QX_Ref<QX_DbDbTable> table = OpenAppTable(status, schema, it.Current()->Id(), path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    InsertNamed(table.Get(), 1, {});
    InsertNamed(table.Get(), 2, {});
  }
}

std::vector<unsigned char> CleanFile(AppFile file, const QX_Path& path) {
  if (file == AppFile::admin) {
    AdminDbContents contents;
    contents.companyFiles = {"C:\\Data\\Acme.krv", "C:\\Data\\Bolt.krv"};
    contents.users = {{"ann", "C:\\Data\\ann.krv", 1, "AB"}, {"bob", "C:\\Data\\bob.krv", 0, ""}};
    contents.layouts = {{"Invoice", "layout bytes"}, {"Order", ""}};
    contents.nextRecId = 40;
    WriteAdminDb(path, nullptr, "3.0", contents);
    // The check covers every table of the schema; the tables the
    // administration file leaves unused are there empty.
    const QX_Schema& schema = SvrSchema;
    for (QX_SchemaTableIter it = schema.TableIter(); !it.Eof(); it.Next()) {
      QX_Status status;
      OpenAppTable(status, schema, it.Current()->Id(), path);
      EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    }
  } else {
    FillEveryTable(path, *KindOf(file).schema);
  }
  return FileBytes(path);
}

// Every table, every record through every index that orders it, bounded.
bool OpenAndReadEveryTable(const QX_Path& path, const QX_Schema& schema) {
  for (QX_SchemaTableIter it = schema.TableIter(); !it.Eof(); it.Next()) {
    QX_Status status;
    QX_Ref<QX_DbDbTable> table = OpenAppTable(status, schema, it.Current()->Id(), path);
    if (!status.Ok()) return false;
    QX_DbIndexColl& coll = table->IndexColl();
    for (int32_t i = 0; i < coll.Count(); i++) {
      QX_DbIndex* index = coll.GetAt(i);
      if (index->IsType(QX_DbIndexLookup::GetStaticType()) || index->IsType(QX_DbIndexExclusive::GetStaticType()))
        continue;
      QX_Status read;
      QX_Ref<QX_Recordset> rs;
      RS_RsForTable(rs, read, path, it.Current(), index->GetIndexId());
      if (!read.Ok()) continue;
      int steps = 0;
      for (rs->MoveFirst(read); read.Ok() && !rs->Eof() && !rs->Bof() && steps < 1000; rs->MoveNext(read)) steps++;
    }
  }
  return true;
}

// An insert, an update of the new record and a delete of the first record
// in index order, in every table.
void ChangeEveryTable(const QX_Path& path, const QX_Schema& schema) {
  for (QX_SchemaTableIter it = schema.TableIter(); !it.Eof(); it.Next()) {
    QX_Status status;
    QX_Ref<QX_DbDbTable> table = OpenAppTable(status, schema, it.Current()->Id(), path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    const uint32_t id = InsertNamed(table.Get(), 77, {});
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    table->RecordRead(status, id, record.Get());
    record->FieldById(it.Current()->Id() + 1, true)->SetInt32(78);
    table->Update(status, record.Get());
    ASSERT_TRUE(status.Ok()) << it.Current()->Id() << ": " << status.Description().c_str();
    QX_Ref<QX_Record> first(QX_NEW QX_Record(table.Get()));
    table->RecordReadAt(status, table->IndexRows(), first.Get());
    table->Delete(status, first.Get());
    ASSERT_TRUE(status.Ok()) << it.Current()->Id() << ": " << status.Description().c_str();
  }
}

// On a file the check found damaged: an insert, an update and a delete of
// the first record in every table that opens, each through a table of its
// own, as a failed change lets its table go. What they answer is not asked.
void TryChangeEveryTable(const QX_Path& path, const QX_Schema& schema) {
  for (QX_SchemaTableIter it = schema.TableIter(); !it.Eof(); it.Next()) {
    const int32_t id = it.Current()->Id();
    for (int change = 0; change < 3; change++) {
      QX_Status status;
      QX_Ref<QX_DbDbTable> table = OpenAppTable(status, schema, id, path);
      if (!status.Ok()) break;
      QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
      if (change == 0) {
        record->FieldById(id + 1, true)->SetInt32(77);
        table->Insert(status, record.Get());
        continue;
      }
      table->RecordReadAt(status, table->IndexRows(), record.Get());
      if (!status.Ok()) continue;
      record->FieldById(id + 1, true)->SetInt32(78);
      if (change == 1)
        table->Update(status, record.Get());
      else
        table->Delete(status, record.Get());
    }
  }
}

class AP_DbMutation : public ::testing::TestWithParam<std::tuple<AppFile, int>> {
 protected:
  void SetUp() override { EnsureAppSchemas(); }
};

TEST_P(AP_DbMutation, DamagedFilesNeverCrashAssertOrShowABoxAndSoundOnesStayUsable) {
  const AppFileKind& kind = KindOf(std::get<0>(GetParam()));
  const int shard = std::get<1>(GetParam());
  const QX_Schema& schema = *kind.schema;
  ScratchFolder folder;
  // Device tables open "Melvar.krv" of the current folder whatever the path;
  // the sound file is kept as bytes and the damaged copies go where it was.
  MutationSubject subject;
  subject.path = folder.File(kind.name);
  subject.clean = CleanFile(kind.file, subject.path);
  ASSERT_FALSE(subject.clean.empty());
  const ReportCheck::Outcome sound = ReportCheck::Run(subject.path, false, schema);
  ASSERT_TRUE(sound.ok && sound.errors == 0) << sound.Text();
  subject.openAndRead = [&](const QX_Path& path) { return OpenAndReadEveryTable(path, schema); };
  subject.checksSound = [&](const QX_Path& path) {
    const ReportCheck::Outcome outcome = ReportCheck::Run(path, false, schema);
    return outcome.ok && outcome.errors == 0;
  };
  subject.change = [&](const QX_Path& path) { ChangeEveryTable(path, schema); };
  subject.tryChange = [&](const QX_Path& path) { TryChangeEveryTable(path, schema); };
  const int count = MutationCount(kCiFilesPerShard, kFullFilesPerShard);
  const MutationTally tally = RunMutations(subject, 1 + shard * count, count);
  printf("%s shard %d: %d files, %d opened, %d checked sound; %.1f MB held, peak "
         "working set %.1f MB higher\n",
         kind.name, shard, tally.files, tally.opened, tally.sound, tally.heldMb, tally.peakRiseMb);
  EXPECT_GT(tally.opened, 0);
  EXPECT_GT(tally.sound, 0);
}

std::string ShardName(const ::testing::TestParamInfo<std::tuple<AppFile, int>>& info) {
  static const char* const kNames[] = {"device", "user", "company", "admin"};
  return std::string(kNames[static_cast<int>(std::get<0>(info.param))]) + "_shard" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Files, AP_DbMutation,
                         ::testing::Combine(::testing::Values(AppFile::device, AppFile::user, AppFile::company,
                                                              AppFile::admin),
                                            ::testing::Range(0, kShards)),
                         ShardName);

}  // namespace
