/*
 * Supplies the damage runs with the file kinds, a sound file of each kind and the actions to
 * perform on a copy. AppMutationSubject lays down the sound file, keeps its bytes and binds four
 * actions to the kind's schema: read, check, strict change and tolerant change. The strict change
 * asserts its steps and suits a copy that the check passed; the tolerant one ignores the answers
 * and suits a copy found damaged. Tables are opened through OpenAppTable throughout, one after
 * another.
 */
#include "AppMutation.h"

#include "AdminDbFixture.h"
#include "AppDbFixture.h"
#include "AP_DbUtility.h"
#include "AP_Schema.h"
#include "DbDamage.h"
#include "QX_DbIndexExclusive.h"
#include "QX_DbIndexLookup.h"
#include "QX_FieldValue.h"
#include "QX_Recordset.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "ReportCheck.h"

#include <gtest/gtest.h>

// The enum value is the array index, so the rows must keep the order of AppFile: admin is 3 and
// takes the fourth row. The array is static, so the returned reference stays valid.
const AppFileKind& KindOf(AppFile file) {
  static const AppFileKind kKinds[] = {
      {AppFile::device, "Melvar.krv", &PdaSchema},
      {AppFile::user, "User.krv", &UsrSchema},
      {AppFile::company, "Company.krv", &SvrSchema},
      {AppFile::admin, "Admin.krv", &SvrSchema},
  };
  return kKinds[static_cast<int>(file)];
}

namespace {

// Two records in every table of the schema.
void FillEveryTable(const QX_Path& path, const QX_Schema& schema) {
  for (QX_SchemaTableIter it = schema.TableIter(); !it.Eof(); it.Next()) {
    QX_Status status;
    QX_Ref<QX_DbDbTable> table = OpenAppTable(status, schema, it.Current()->Id(), path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    // Just the RecId is set, to 1 and then 2; the other fields stay as a new record has them.
    InsertNamed(table.Get(), 1, {});
    InsertNamed(table.Get(), 2, {});
  }
}

// Leaves the file at path and also returns its bytes. The administration kind gets realistic
// contents from WriteAdminDb, the others two plain records per table.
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
      // The returned reference is dropped at once, since opening the table is all this loop wants.
      OpenAppTable(status, schema, it.Current()->Id(), path);
      EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    }
  } else {
    FillEveryTable(path, *KindOf(file).schema);
  }
  // The tables opened above have been let go by now, as their references ended with their scopes.
  return FileBytes(path);
}

// Every table, every record through every index that orders it, bounded.
bool OpenAndReadEveryTable(const QX_Path& path, const QX_Schema& schema) {
  for (QX_SchemaTableIter it = schema.TableIter(); !it.Eof(); it.Next()) {
    QX_Status status;
    QX_Ref<QX_DbDbTable> table = OpenAppTable(status, schema, it.Current()->Id(), path);
    // One table that does not open makes the whole file count as not opened. Trouble in an index
    // further down does not change the answer.
    if (!status.Ok()) return false;
    QX_DbIndexColl& coll = table->IndexColl();
    for (int32_t i = 0; i < coll.Count(); i++) {
      QX_DbIndex* index = coll.GetAt(i);
      // These two index kinds are passed over because they do not put the records in an order to
      // walk.
      if (index->IsType(QX_DbIndexLookup::GetStaticType()) || index->IsType(QX_DbIndexExclusive::GetStaticType()))
        continue;
      // Each index gets a status of its own, so a failure in one does not stop the reading of the
      // next.
      QX_Status read;
      QX_Ref<QX_Recordset> rs;
      RS_RsForTable(rs, read, path, it.Current(), index->GetIndexId());
      if (!read.Ok()) continue;
      int steps = 0;
      // Damaged links could lead the walk round in a circle, so it stops after 1000 steps. The
      // sound files hold a handful of records per table and come nowhere near that.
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
    // 77 is clear of the RecIds in the sound files, which are 1 and 2 or, for the administration
    // kind, lie in the tens from 10 to 31. A failed insert returns 0 and has already failed the
    // test.
    const uint32_t id = InsertNamed(table.Get(), 77, {});
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    table->RecordRead(status, id, record.Get());
    record->FieldById(it.Current()->Id() + 1, true)->SetInt32(78);
    table->Update(status, record.Get());
    ASSERT_TRUE(status.Ok()) << it.Current()->Id() << ": " << status.Description().c_str();
    QX_Ref<QX_Record> first(QX_NEW QX_Record(table.Get()));
    // The insert comes first, so even a table that was empty has a record to delete here; in that
    // case it is the one just added.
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
    // Pass 0 inserts, 1 updates and 2 deletes. The table is opened afresh in each pass, so a
    // change that fails does not leave its state to the next.
    for (int change = 0; change < 3; change++) {
      QX_Status status;
      QX_Ref<QX_DbDbTable> table = OpenAppTable(status, schema, id, path);
      // Gives up on this table but goes on to the next one, whereas an unreadable first record
      // below skips just the current pass.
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

}  // namespace

MutationSubject AppMutationSubject(AppFile file, const QX_Path& path) {
  const QX_Schema* schema = KindOf(file).schema;
  MutationSubject subject;
  subject.path = path;
  subject.clean = CleanFile(file, path);
  // The lambdas copy the schema pointer, not a reference to the local variable, because they are
  // called after this function has returned.
  subject.openAndRead = [schema](const QX_Path& at) { return OpenAndReadEveryTable(at, *schema); };
  subject.checksSound = [schema](const QX_Path& at) {
    const ReportCheck::Outcome outcome = ReportCheck::Run(at, false, *schema);
    // Both parts are needed: the check itself must succeed and it must count no errors. The damage
    // test asks the same of the undamaged file before it starts.
    return outcome.ok && outcome.errors == 0;
  };
  subject.change = [schema](const QX_Path& at) { ChangeEveryTable(at, *schema); };
  subject.tryChange = [schema](const QX_Path& at) { TryChangeEveryTable(at, *schema); };
  return subject;
}
