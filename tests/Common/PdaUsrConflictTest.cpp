// Conflict rows of a device upload: one row and one box per conflicting
// record of one user, a row without a box for a table without a Name, a row
// of its own for each user even with equal record ids, and no box on a thread
// other than the user-interface thread (the text is logged there instead).
#include "AP_DbUtility.h"
#include "AP_PdaUsrConflict.h"
#include "AP_SyncUtility.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "QX_Buffer.h"
#include "QX_DateTime.h"
#include "QX_DbUtility.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// A record of the schema's table (no database table) with a RecId and, where
// the table has one, a Name.
QX_Ref<QX_Record> MakeRecord(const QX_Schema& schema, int32_t tableId, int32_t recId, const char* name) {
  QX_SchemaTable* table = schema.FindTable(tableId);
  QX_Ref<QX_Record> record(QX_NEW QX_Record());
  // The RecId field's id is the table's id plus one, so table 1900 keeps it in field 1901 and
  // table 8300 in 8301.
  record->FieldBySchemaField(table->FindField(tableId + 1), true)->SetInt32(recId);
  // For a table without a Name field the name argument is dropped and the record carries its RecId
  // alone.
  if (const QX_SchemaField* nameField = table->FindFieldByName("Name"))
    record->FieldBySchemaField(nameField, true)->SetString(name);
  return record;
}

// One row of table 500 as plain values, so that it can be compared after the recordset is gone.
// The usrRecId, usrName and pdaRecId values come out of the two record blobs, not out of columns
// of their own.
struct Row {
  int32_t recId, syncStep, tableId, company, user;
  std::string desc;
  int32_t dateTime;
  int32_t usrRecId, pdaRecId;
  std::string usrName;
  bool hstEmpty, svrEmpty;
};

// The RecId and Name held in a blob encoded with the table.
void Decode(QX_Recordset& rs, int32_t blobField, const QX_Schema& schema, int32_t tableId, int32_t& recId,
            std::string* name) {
  QX_Ref<QX_Record> record(QX_NEW QX_Record());
  QX_Status status;
  // An ASSERT here returns from Decode only, and the caller goes on with recId as it was. Results
  // come back through parameters because gtest allows ASSERT only in functions returning void.
  const QX_Buffer* blob = rs.GetFieldById(blobField)->PeekBlob();
  ASSERT_NE(nullptr, blob);
  ASSERT_TRUE(QX_DbUtility::RecordFromBuffer(status, schema.FindTable(tableId), record.Get(), *blob));
  recId = GetRecId(*record);
  // Callers that don't need the Name pass null. A record without the field gives an empty name,
  // not a failure.
  if (name) *name = record->FieldFind("Name") ? record->FieldFind("Name")->GetString().c_str() : "";
}

// A field with no blob and one with a blob of length zero both count as empty.
bool BlobEmpty(QX_Recordset& rs, int32_t field) {
  const QX_Buffer* blob = rs.GetFieldById(field)->PeekBlob();
  return !blob || blob->Length() == 0;
}

// gtest builds a new fixture for each test, so each one starts with its own folder and no conflict
// rows. File and FileOk write conflicts to mAdmin, and Rows reads them back from there.
class PdaUsrConflictTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureAppSchemas(); }

  void File(QX_Status& status, int32_t tableId, int32_t recId, int32_t company, int32_t user,
            const char* name = "Acme") {
    QX_Ref<QX_Record> usr = MakeRecord(UsrSchema, tableId, recId, name);
    // The PDA record gets an id 1000 higher than the user's, 1057 for 57, so a row with the two
    // records swapped would be noticed.
    QX_Ref<QX_Record> pda = MakeRecord(PdaSchema, tableId, recId + 1000, name);
    QX_String notice;
    AddPdaUsrConflict(status, SvrSchema, UsrSchema.FindTable(tableId), PdaSchema.FindTable(tableId), *usr, *pda,
                      mAdmin, company, user, notice);
    // Filing a conflict and telling the user are two steps: AddPdaUsrConflict only hands back the
    // text, and the box or log entry comes from this call. An empty notice means there is nothing
    // to tell.
    if (!notice.IsEmpty()) TellPdaUsrConflict(notice);
  }

  // Each call has a status of its own, so an error from one filing can't carry over into the next.
  void FileOk(int32_t tableId, int32_t recId, int32_t company, int32_t user) {
    QX_Status status;
    File(status, tableId, recId, company, user);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }

  // Rows returns a value, so it has to use EXPECT instead of ASSERT. When the table can't be
  // opened the failure is recorded and the list is empty, which the callers' checks on the row
  // count then catch.
  std::vector<Row> Rows() {
    std::vector<Row> rows;
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTable(rs, status, mAdmin, SvrSchema.FindTable(500), -1);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    if (!status.Ok()) return rows;
    for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status)) {
      // The braces zero the numbers, so an id whose blob could not be decoded reads as 0 and
      // matches none of the expected ids.
      Row row{};
      row.recId = rs->GetFieldById(501)->GetInt32();
      row.dateTime = rs->GetFieldById(502)->GetInt32();
      row.desc = rs->GetFieldById(503)->GetString().c_str();
      row.syncStep = rs->GetFieldById(504)->GetInt32();
      row.tableId = rs->GetFieldById(505)->GetInt32();
      row.company = rs->GetFieldById(506)->GetInt32();
      row.user = rs->GetFieldById(507)->GetInt32();
      row.hstEmpty = BlobEmpty(*rs, 508);
      row.svrEmpty = BlobEmpty(*rs, 509);
      // The row's tableId must have been read by now, as it picks the table for decoding both
      // blobs. Field 510 is read with the user schema and field 511 with the PDA schema.
      Decode(*rs, 510, UsrSchema, row.tableId, row.usrRecId, &row.usrName);
      Decode(*rs, 511, PdaSchema, row.tableId, row.pdaRecId, nullptr);
      rows.push_back(row);
    }
    return rows;
  }

  // This member must stay above mAdmin, whose initializer uses it: members are initialized in the
  // order of their declaration.
  ScratchFolder mFolder;
  const QX_Path mAdmin = mFolder.File("MelvarAdmin.krv");
};

// The text is compared whole, line breaks included. 'Acme' is the default name in File, and
// 'Customer' is what the text calls table 1900.
const char* const kBox =
    "The record 'Acme' from table = 'Customer' has been changed\nboth on the PDA and in QuickBooks.\nThe current "
    "setting is 'Manual Resolution' .\nChoose either 'QuickBooks Wins' or 'PDA Wins' in MelvarAdmin and try again.";

TEST_F(PdaUsrConflictTest, TheSameConflictTwiceGivesOneRowAndOneBox) {
  // Two entries for two filings, though only one box may appear.
  MessageBoxScript boxes({1, 1});
  // The two clock readings enclose both filings, and the row's time must lie between them. The
  // limits themselves are allowed, because the clock may not have moved on.
  const int32_t before = QXU_TimeNow().GetTime();
  FileOk(1900, 57, 3, 5);
  FileOk(1900, 57, 3, 5);
  const int32_t after = QXU_TimeNow().GetTime();

  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ(kBox, boxes.Boxes()[0].text);
  EXPECT_EQ("Zell Technologies Melvar", boxes.Boxes()[0].caption);
  EXPECT_EQ(1, boxes.Boxes()[0].kind);
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(1u, rows.size());
  const Row& row = rows[0];
  EXPECT_EQ(2, row.recId) << "the first id of the new database's control record";
  EXPECT_EQ(4, row.syncStep);
  EXPECT_EQ("PDA record is conflict with USR record. Manual resolution is required", row.desc);
  EXPECT_EQ(1900, row.tableId);
  EXPECT_EQ(3, row.company);
  EXPECT_EQ(5, row.user);
  EXPECT_EQ(57, row.usrRecId);
  EXPECT_EQ("Acme", row.usrName);
  EXPECT_EQ(1057, row.pdaRecId);
  EXPECT_TRUE(row.hstEmpty && row.svrEmpty);
  EXPECT_GE(row.dateTime, before);
  EXPECT_LE(row.dateTime, after);
}

TEST_F(PdaUsrConflictTest, EachUserAndCompanyGetsARowOfItsOwnForEqualRecordIds) {
  MessageBoxScript boxes({1, 1, 1, 1});
  FileOk(1900, 57, 3, 5);
  FileOk(1900, 57, 3, 6);
  FileOk(1900, 57, 4, 5);
  FileOk(1900, 58, 3, 5);
  // Repeats the second filing, so five calls leave four rows and four boxes.
  FileOk(1900, 57, 3, 6);  // on file already
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(4u, rows.size());
  EXPECT_EQ(4u, boxes.Boxes().size());
  // Record id, company and user of each row, in the order of filing. Rows are compared by
  // position, so the order in which they are read back matters too.
  const int32_t expected[][3] = {{57, 3, 5}, {57, 3, 6}, {57, 4, 5}, {58, 3, 5}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(expected[i][0], rows[i].usrRecId) << i;
    EXPECT_EQ(expected[i][1], rows[i].company) << i;
    EXPECT_EQ(expected[i][2], rows[i].user) << i;
  }
  QX_Status status;
  EXPECT_TRUE(FindPdaUsrConflict(status, SvrSchema, mAdmin, 1900, 57, 3, 6));
  // Company 4 and user 6 each occur in a row with record 57, but not in the same one, so a lookup
  // has to match all parts of the key together.
  EXPECT_FALSE(FindPdaUsrConflict(status, SvrSchema, mAdmin, 1900, 57, 4, 6));
  EXPECT_FALSE(FindPdaUsrConflict(status, SvrSchema, mAdmin, 8300, 57, 3, 5)) << "another table";
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

TEST_F(PdaUsrConflictTest, ATableWithoutNameFilesARowWithoutABox) {
  MessageBoxScript boxes;
  // File still passes the name "Acme", which MakeRecord drops for table 8300.
  FileOk(8300, 57, 3, 5);
  EXPECT_TRUE(boxes.Boxes().empty());
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(8300, rows[0].tableId);
  EXPECT_EQ(57, rows[0].usrRecId);
}

TEST_F(PdaUsrConflictTest, OffTheUserInterfaceThreadTheTextIsLoggedAndTheRowFiled) {
  MessageBoxScript boxes;
  LogCapture log;
  QX_Status status;
  // The join comes at once, so the status shared with the thread is read only after the filing has
  // ended. File is used because it leaves the checking of the status to the test's own thread.
  std::thread([&] { File(status, 1900, 57, 3, 5); }).join();
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_TRUE(log.Contains(kBox));
  EXPECT_EQ(1u, Rows().size());
}

TEST_F(PdaUsrConflictTest, AnAdministrationDatabaseThatCannotBeOpenedFilesNothingAndTellsNobody) {
  MessageBoxScript boxes;
  QX_Status status;
  QX_Ref<QX_Record> usr = MakeRecord(UsrSchema, 1900, 57, "Acme");
  QX_Ref<QX_Record> pda = MakeRecord(PdaSchema, 1900, 57, "Acme");
  QX_String notice;
  // Called directly because File would pass mAdmin; the empty path names no database that could be
  // opened. The notice must stay empty, or the user would be told of a conflict that was not
  // filed.
  AddPdaUsrConflict(status, SvrSchema, UsrSchema.FindTable(1900), PdaSchema.FindTable(1900), *usr, *pda, QX_Path(),
                    3, 5, notice);
  EXPECT_FALSE(status.Ok());
  EXPECT_TRUE(notice.IsEmpty());
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_FALSE(QXU_FileExists(mAdmin));
}

}  // namespace
