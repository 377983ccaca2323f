// The device's upload: written by the device-side producer, applied to the
// user database by the desktop, with the conflict rules, the readable dump,
// the device's check report, and refusal of damaged or hostile files before
// anything changes.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AP_DbBackup.h"
#include "AP_DbUtility.h"
#include "AP_DevSyncPdaToUsr.h"
#include "AP_DevSyncUsrToPda.h"
#include "AP_RegistryKey.h"
#include "AP_SvrSyncPdaToUsr.h"
#include "AP_SvrSyncUsrToPda.h"
#include "AP_SyncUsrToPda.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "HarnessSize.h"
#include "MemoryStreams.h"
#include "PrivateProgram.h"
#include "QX_Buffer.h"
#include "QX_DateTime.h"
#include "QX_Db.h"
#include "QX_DbCacheUse.h"
#include "QX_DbClaim.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbJournal.h"
#include "QX_DbUtility.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_Registry.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_Seam.h"
#include "QX_UiThread.h"
#include "ScopeWaiter.h"
#include "TestHooks.h"
#include "UserDbRecords.h"
#include "WriteSeam.h"

namespace {

const int32_t kClass = 1300;
const int32_t kUserConfig = 300;
const int32_t kDbCheck = 600;
const int32_t kInvoice = 8100;
const char* const kDevice = "Melvar.krv";

void AddClass(const QX_Schema& schema, const QX_Path& db, int32_t recId, int32_t flags, const char* name) {
  AddRecord(schema, db, kClass, {{{1301, recId}, {1304, flags}}, {{1309, name}, {1310, name}}, {{1311, true}}});
}

std::vector<std::string> Classes(const QX_Schema& schema, const QX_Path& db) {
  return TableRows(schema, db, kClass, {1301, 1309, 1304});
}

// The file's bytes; empty for a missing file.
std::vector<char> FileBytes(const QX_Path& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const QX_Path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One upload entry: table id, body length, body.
std::vector<uint8_t> Entry(int32_t tableId, const std::vector<uint8_t>& body) {
  return Bytes().Word(tableId).Word(static_cast<uint32_t>(body.size())).Append(body).Data();
}

// One upload entry: a device record of the table with these fields.
std::vector<uint8_t> DeviceEntry(int32_t tableId, const FieldValues& values) {
  QX_Ref<QX_Record> record(QX_NEW QX_Record());
  const QX_SchemaTable* table = PdaSchema.FindTable(tableId);
  for (const auto& v : values.ints) record->FieldBySchemaField(table->FindField(v.first), true)->SetInt32(v.second);
  for (const auto& v : values.texts)
    record->FieldBySchemaField(table->FindField(v.first), true)->SetString(v.second.c_str());
  for (const auto& v : values.bools) record->FieldBySchemaField(table->FindField(v.first), true)->SetBool(v.second);
  QX_Buffer body;
  EXPECT_TRUE(QX_DbUtility::RecordToBuffer(table, record.Get(), body));
  return Entry(tableId, std::vector<uint8_t>(body.Data(), body.Data() + body.Length()));
}

std::vector<std::string> Lines(const QX_Path& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// A user database and a device database (the current folder's) for one
// user, with the settings record on both.
class PdaToUsrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppSchemas();
    AddUser(mUsr, 5);
    AddRecord(PdaSchema, kDevice, kUserConfig, {{{301, 5}, {381, 120}}, {{305, "anne"}}, {}});
  }

  static void AddUser(const QX_Path& db, int32_t recId) {
    AddRecord(UsrSchema, db, kUserConfig, {{{301, recId}, {381, 100}}, {{305, "anne"}}, {{382, false}}});
  }

  void Produce() {
    QX_Status status;
    AP_DevSyncPdaToUsr(PdaSchema, mUpload).SyncPdaToUsr(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }

  // Whether the apply refused the upload for a reason the device is told.
  bool Apply(QX_Status& status, int32_t setting = 0, const QX_Path& usr = QX_Path(), int32_t userRecId = 5,
             const char* userName = "anne") {
    AP_SvrSyncPdaToUsr apply(SvrSchema, PdaSchema, UsrSchema, userName, mUpload, usr.IsEmpty() ? mUsr : usr, setting,
                             mAdmin, 3, userRecId);
    apply.SyncPdaToUsr(status);
    return apply.Refused();
  }

  void ApplyOk(int32_t setting = 0) {
    QX_Status status;
    Apply(status, setting);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }

  // Writes the upload and applies it to the user database. With says, the
  // upload is to be refused for that text, logged and told, the file left
  // as it was; without, taken. True when it was taken.
  bool ApplyUpload(const QX_Path& usr, const std::vector<uint8_t>& upload, const char* says, const char* what) {
    WriteFile(mUpload, upload);
    const std::vector<char> before = FileBytes(usr);
    LogCapture log;
    QX_Status status;
    const bool refused = Apply(status, 0, usr);
    if (!*says) {
      EXPECT_TRUE(status.Ok()) << what << ": " << status.Description().c_str();
      return status.Ok();
    }
    EXPECT_TRUE(refused) << what;
    EXPECT_NE(std::string::npos, std::string(status.Description().c_str()).find(says))
        << what << ": " << status.Description().c_str();
    EXPECT_TRUE(log.Contains(says)) << what;
    EXPECT_TRUE(before == FileBytes(usr)) << what << ": the user database changed";
    return false;
  }

  // The conflict rows as "table|company|user".
  std::vector<std::string> Conflicts() { return TableRows(SvrSchema, mAdmin, 500, {505, 506, 507}); }

  ScratchFolder mFolder;
  QX_Path mUsr = mFolder.File("anne.krv");
  QX_Path mAdmin = mFolder.File("MelvarAdmin.krv");
  QX_Path mUpload = mFolder.File("anne_PdaToUsr.tfr");
};

TEST_F(PdaToUsrTest, RoundTripAddsChangesMergesAndReports) {
  AddClass(UsrSchema, mUsr, 12, 0x00, "Old");
  AddClass(UsrSchema, mUsr, 13, 0x01, "NewOnDesktop");
  AddClass(PdaSchema, kDevice, 1001, 0x10, "Made");
  AddClass(PdaSchema, kDevice, 12, 0x20, "Renamed");
  AddClass(PdaSchema, kDevice, 13, 0x40, "NewOnDesktop");
  AddClass(PdaSchema, kDevice, 14, 0x00, "Quiet");
  AddClass(PdaSchema, kDevice, 15, 0x30, "TwoActions");
  for (int32_t i = 1; i <= 3; ++i)
    AddRecord(PdaSchema, kDevice, kDbCheck, {{{601, i}, {604, 0x10}}, {{605, "check line " + std::to_string(i)}}, {}});
  Produce();
  EXPECT_EQ(
      (std::vector<std::string>{"12|Renamed|0", "13|NewOnDesktop|0", "14|Quiet|0", "15|TwoActions|48", "1001|Made|0"}),
      Classes(PdaSchema, kDevice));
  EXPECT_TRUE(TableRows(PdaSchema, kDevice, kDbCheck, {601}).empty()) << "handed over";

  QX_Status status;
  Apply(status, 0, QX_Path(), 5, "anne:west");
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ((std::vector<std::string>{"12|Renamed|32", "13|NewOnDesktop|64", "1001|Made|16"}),
            Classes(UsrSchema, mUsr));
  EXPECT_EQ((std::vector<std::string>{"5|anne|120"}), TableRows(UsrSchema, mUsr, kUserConfig, {301, 305, 381}));
  EXPECT_TRUE(Conflicts().empty());

  EXPECT_EQ((std::vector<std::string>{"check line 1\r", "check line 2\r", "check line 3\r"}),
            Lines(mFolder.File("MelvarDbCheckReport_Pda_anne_west.txt")));
  EXPECT_TRUE(TableRows(UsrSchema, mUsr, kDbCheck, {601}).empty());

  const std::vector<std::string> dump = Lines(mFolder.File("anne_PdaToUsr.txt"));
  ASSERT_EQ(7u, dump.size()) << "settings, three check rows, three classes";
  const std::string name = PdaSchema.FindTable(kUserConfig)->FindField(306)->Name().c_str();
  EXPECT_EQ(name + "()\r", dump[0]);
  EXPECT_EQ("DbCheck: RecId(1)|SyncFlags(PDA_NEW)|Name(check line 1)\r", dump[1]);
  EXPECT_EQ("Class: RecId(12)|SyncFlags(PDA_MOD)|Name(Renamed)|FullName(Renamed)|IsActive(", dump[4].substr(0, 77));
  EXPECT_NE(std::string::npos, dump[5].find("RecId(13)|SyncFlags(PDA_DEL)|"));
  EXPECT_NE(std::string::npos, dump[6].find("RecId(1001)|SyncFlags(PDA_NEW)|"));

  // Applied again, as after a failure: the new record is replaced, not added.
  ApplyOk();
  EXPECT_EQ((std::vector<std::string>{"12|Renamed|32", "13|NewOnDesktop|64", "1001|Made|16"}),
            Classes(UsrSchema, mUsr));
}

TEST_F(PdaToUsrTest, ADeviceChangeAgainstADesktopChangeFollowsTheConflictSetting) {
  struct Case {
    int32_t setting, desktopFlags;
    const char* expected;  // RecId|Name|SyncFlags afterwards
    size_t conflicts;
  } const cases[] = {
      {0, 0x02, "12|Desk|2", 1}, {1, 0x02, "12|Dev|32", 0}, {2, 0x02, "12|Desk|2", 0}, {7, 0x02, "12|Desk|2", 1},
      {0, 0x01, "12|Dev|32", 0}, {2, 0x00, "12|Dev|32", 0}, {2, 0x12, "12|Dev|18", 0}, {0, 0x22, "12|Dev|32", 0},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    const QX_Path usr = folder.File("anne.krv");
    mAdmin = folder.File("MelvarAdmin.krv");
    mUpload = folder.File("anne_PdaToUsr.tfr");
    AddUser(usr, 5);
    AddRecord(PdaSchema, kDevice, kUserConfig, {{{301, 5}}, {{305, "anne"}}, {}});
    AddClass(UsrSchema, usr, 12, c.desktopFlags, "Desk");
    AddClass(PdaSchema, kDevice, 12, 0x20, "Dev");
    Produce();
    MessageBoxScript boxes({1});
    QX_Status status;
    Apply(status, c.setting, usr);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    const std::string label = "setting " + std::to_string(c.setting) + " desktop " + std::to_string(c.desktopFlags);
    EXPECT_EQ(std::vector<std::string>{c.expected}, Classes(UsrSchema, usr)) << label;
    EXPECT_EQ(c.conflicts, Conflicts().size()) << label;
  }
}

TEST_F(PdaToUsrTest, TwoUsersConflictingOnEqualRecordIdsFileTwoRows) {
  const QX_Path bob = mFolder.File("bob.krv");
  AddUser(bob, 5);
  AddClass(UsrSchema, mUsr, 12, 0x02, "AnneDesk");
  AddClass(UsrSchema, bob, 12, 0x02, "BobDesk");
  MessageBoxScript boxes({1, 1});
  for (int32_t user : {5, 6}) {
    AddClass(PdaSchema, kDevice, 12, 0x20, "Dev");
    Produce();
    QX_Status status;
    Apply(status, 0, user == 5 ? mUsr : bob, user);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  EXPECT_EQ((std::vector<std::string>{"1300|3|5", "1300|3|6"}), Conflicts());
}

TEST_F(PdaToUsrTest, HostileOrDamagedUploadsApplyNothing) {
  AddClass(UsrSchema, mUsr, 12, 0x00, "Old");
  AddRecord(UsrSchema, mUsr, kInvoice, {{{8101, 40}, {8104, 0x90}}, {}, {}});
  const std::vector<std::string> classes = Classes(UsrSchema, mUsr);
  const std::vector<char> file = FileBytes(mUsr);
  const std::vector<uint8_t> made = DeviceClassBody(1001, 0x10, "Made");
  Bytes good;
  good.Word(kClass).Word(static_cast<uint32_t>(made.size())).Append(made);

  QX_Ref<QX_Record> control(QX_NEW QX_Record());
  QX_Buffer controlBody;
  ASSERT_TRUE(QX_DbUtility::RecordToBuffer(PdaSchema.FindTable(100), control.Get(), controlBody));
  std::vector<uint8_t> unterminated = DeviceClassBody(1002, 0x10, "Cut");
  unterminated.resize(unterminated.size() - 14);  // inside the full name, before its NUL
  std::vector<uint8_t> longer = made;
  longer.push_back(0);

  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"a length near 2^32", Bytes().Append(good.Data()).Word(kClass).Word(0xFFFFFFF0u).Append(made).Data(),
       "claims a record of 4294967280 bytes"},
      {"an unterminated string",
       Bytes().Append(good.Data()).Word(kClass).Word(uint32_t(unterminated.size())).Append(unterminated).Data(),
       "cannot be read"},
      {"a Control record",
       Bytes()
           .Append(good.Data())
           .Word(100)
           .Word(uint32_t(controlBody.Length()))
           .Append(std::vector<uint8_t>(controlBody.Data(), controlBody.Data() + controlBody.Length()))
           .Data(),
       "refuses 'Control' records"},
      {"a truncated file", Bytes().Append(good.Data()).Word(kClass).Byte(0).Data(), "ends inside the entry"},
      {"a body longer than its record",
       Bytes().Append(good.Data()).Word(kClass).Word(uint32_t(longer.size())).Append(longer).Data(), "its entry says"},
      {"a change to a record the desktop lacks",
       Bytes()
           .Append(good.Data())
           .Word(kClass)
           .Word(uint32_t(DeviceClassBody(77, 0x20, "X").size()))
           .Append(DeviceClassBody(77, 0x20, "X"))
           .Data(),
       "record not found in desktop database"},
      {"a change to a transaction kept open",
       [&] {
         QX_Ref<QX_Record> invoice(QX_NEW QX_Record());
         invoice->FieldBySchemaField(PdaSchema.FindTable(kInvoice)->FindField(8101), true)->SetInt32(40);
         invoice->FieldBySchemaField(PdaSchema.FindTable(kInvoice)->FindField(8104), true)->SetInt32(0x20);
         QX_Buffer body;
         QX_DbUtility::RecordToBuffer(PdaSchema.FindTable(kInvoice), invoice.Get(), body);
         return Bytes()
             .Append(good.Data())
             .Word(kInvoice)
             .Word(uint32_t(body.Length()))
             .Append(std::vector<uint8_t>(body.Data(), body.Data() + body.Length()))
             .Data();
       }(),
       "keeps open"},
      {"a new record under a RecId the desktop holds",
       Bytes().Append(good.Data()).Append(Entry(kClass, DeviceClassBody(12, 0x10, "Twin"))).Data(),
       "'Class' record from the device has RecId(12), which the desktop database already holds"},
      {"a new record with RecId 0",
       Bytes().Append(good.Data()).Append(Entry(kClass, DeviceClassBody(0, 0x10, "Zero"))).Data(),
       "RecId(0); record ids start at 1"},
      {"a table no schema has", Bytes().Append(good.Data()).Append(Entry(4242, made)).Data(), "SchemaTableId '4242'"},
  };
  for (const auto& c : cases) {
    {
      std::ofstream file(mUpload.c_str(), std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    }
    QX_Status status;
    Apply(status);
    EXPECT_FALSE(status.Ok()) << c.what;
    EXPECT_NE(std::string::npos, std::string(status.Description().c_str()).find(c.says))
        << c.what << ": " << status.Description().c_str();
    EXPECT_TRUE(file == FileBytes(mUsr)) << c.what << ": the user database changed";
    EXPECT_EQ(classes, Classes(UsrSchema, mUsr)) << c.what;
    EXPECT_EQ(std::vector<std::string>{"40|144"}, TableRows(UsrSchema, mUsr, kInvoice, {8101, 8104})) << c.what;
  }

  // An empty upload applies nothing but still clears the transactions kept
  // open, and its dump is empty.
  { std::ofstream(mUpload.c_str(), std::ios::binary | std::ios::trunc); }
  ApplyOk();
  EXPECT_TRUE(TableRows(UsrSchema, mUsr, kInvoice, {8101}).empty());
  EXPECT_EQ(classes, Classes(UsrSchema, mUsr));
  EXPECT_TRUE(Lines(mFolder.File("anne_PdaToUsr.txt")).empty());
}

// A status that fails at its n-th progress report (the apply reports one
// as each table's entries begin), as any failure at that point would.
class FailingAtProgress : public QX_Status {
 public:
  explicit FailingAtProgress(int n) : mLeft(n) {}
  bool Progress(const char*, int, int) override {
    if (--mLeft == 0) SetDesc("the test's failure");
    return true;
  }

 private:
  int mLeft;
};

// The table id of each entry of an upload.
std::vector<int32_t> EntryTables(const QX_Path& upload) {
  const std::vector<char> bytes = FileBytes(upload);
  auto word = [&](size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
  };
  std::vector<int32_t> tables;
  for (size_t at = 0; at + 8 <= bytes.size(); at += 8 + word(at + 4)) tables.push_back(static_cast<int32_t>(word(at)));
  return tables;
}

void CopyBytes(const QX_Path& from, const QX_Path& to) {
  const std::vector<char> bytes = FileBytes(from);
  std::ofstream file(to.c_str(), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every record of every table the user database holds, in table order and
// RecId order, as "Table: fields"; no table is made.
std::vector<std::string> DatabaseRecords(const QX_Path& path) {
  std::vector<std::string> records;
  QX_Status status;
  QX_Ref<QX_Db> db = QX_Db::OpenShared(status, path, false);
  for (QX_SchemaTableIter it = UsrSchema.TableIter(); status.Ok() && !it.Eof(); it.Next()) {
    QX_SchemaTable* table = it.Current();
    int32_t hint = -1;
    if (!db->TableSlotFind(table->Id(), hint)) continue;
    QX_Ref<QX_Recordset> rs =
        RS_OpenTableWhere(status, UsrSchema, table->Id(), 0, 0, table->Id() + 1, QX_DbDbTableCreate(path, false));
    for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status)) {
      QX_String text;
      QX_DbUtility::RecordToText(text, table, rs->GetRecord(), true, false, '|');
      records.push_back(std::string(table->Name().c_str()) + ": " + text.c_str());
    }
  }
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return records;
}

// An ordinary upload of 18 entries, produced by the device: the settings,
// three check rows, a class changed on both sides (a conflict under manual
// resolution) and two more, customers new and changed, an invoice changed
// and two new ones with their lines, and a new payment last. The user
// database also holds a transaction the device keeps open.
class PdaToUsrWholeTest : public PdaToUsrTest {
 protected:
  void SetUp() override {
    PdaToUsrTest::SetUp();
    AddClass(UsrSchema, mUsr, 2000, 0x02, "Desk");
    AddClass(UsrSchema, mUsr, 2001, 0x00, "Plain");
    AddRecord(UsrSchema, mUsr, kCustomer, {{{1901, 3000}, {1904, 0x00}}, {{1909, "Old Co"}}, {}});
    AddRecord(UsrSchema, mUsr, kInvoice, {{{8101, 40}, {8104, 0x90}}, {{8119, "open"}}, {}});
    AddRecord(UsrSchema, mUsr, kInvoiceLine, {{{8301, 41}, {8304, 0x90}, {8309, 40}}, {}, {}});
    AddRecord(UsrSchema, mUsr, kInvoice, {{{8101, 50}, {8104, 0x00}}, {{8119, "before"}}, {}});

    for (int32_t i = 1; i <= 3; ++i)
      AddRecord(PdaSchema, kDevice, kDbCheck, {{{601, i}, {604, 0x10}}, {{605, "check " + std::to_string(i)}}, {}});
    AddClass(PdaSchema, kDevice, 2000, 0x20, "Dev");
    AddClass(PdaSchema, kDevice, 2001, 0x20, "Plain changed");
    AddClass(PdaSchema, kDevice, 1001, 0x10, "Made");
    for (int32_t recId : {1002, 1003})
      AddRecord(PdaSchema, kDevice, kCustomer, {{{1901, recId}, {1904, 0x10}}, {{1909, "New Co"}}, {}});
    AddRecord(PdaSchema, kDevice, kCustomer, {{{1901, 3000}, {1904, 0x20}}, {{1909, "Renamed Co"}}, {}});
    AddRecord(PdaSchema, kDevice, kInvoice, {{{8101, 50}, {8104, 0x20}}, {{8119, "after"}}, {}});
    for (int32_t header : {1004, 1005}) {
      AddRecord(PdaSchema, kDevice, kInvoice, {{{8101, header}, {8104, 0x10}}, {{8119, "new"}}, {}});
      for (int32_t line : {header + 10, header + 20})
        AddRecord(PdaSchema, kDevice, kInvoiceLine, {{{8301, line}, {8304, 0x10}, {8309, header}}, {}, {}});
    }
    AddRecord(PdaSchema, kDevice, kPayment, {{{8901, 1010}, {8904, 0x10}}, {}, {}});
    Produce();
    const std::vector<int32_t> tables = EntryTables(mUpload);
    ASSERT_EQ(18u, tables.size());
    EXPECT_EQ(kPayment, tables.back());
    mBefore = DatabaseRecords(mUsr);
  }

  // A fresh copy of the user database as it was before any apply.
  QX_Path FreshUser(const char* name) {
    const QX_Path usr = mFolder.File(name);
    CopyBytes(mUsr, usr);
    return usr;
  }

  static constexpr int32_t kCustomer = 1900;
  static constexpr int32_t kInvoiceLine = 8300;
  static constexpr int32_t kPayment = 8900;
  std::vector<std::string> mBefore;
};

// Whatever fails during the apply, nothing of the upload stays: not the
// entries before the failure, not the transactions kept open (removed
// before the entries), not a conflict row nor the check report. The
// device's next sync sends the same upload, which then applies once, whole.
TEST_F(PdaToUsrWholeTest, AFailureAnywhereInTheApplyLeavesNothingAndTheNextSyncAppliesItWhole) {
  MessageBoxScript boxes({1, 1, 1, 1, 1, 1, 1});
  const QX_Path whole = FreshUser("whole.krv");
  {
    QX_Status status;
    Apply(status, 0, whole);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  const std::vector<std::string> applied = DatabaseRecords(whole);
  ASSERT_NE(mBefore, applied);
  const QX_Path report = mFolder.File("MelvarDbCheckReport_Pda_anne.txt");
  ASSERT_EQ(3u, Lines(report).size());

  enum Where { kProgress, kConflictFiling, kUserDbWrite };
  const struct {
    const char* what;
    Where where;
    int progress;  // the report that fails: one per table of the upload
  } cases[] = {
      {"the first entry", kProgress, 1},
      {"a middle entry (the customers, after the settings, check rows and classes)", kProgress, 4},
      {"the last entry (the payment)", kProgress, 7},
      {"the conflict filing (the administration database cannot be opened)", kConflictFiling, 0},
      {"the write of the user database after the entries", kUserDbWrite, 0},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QX_Status ignored;
    QXU_FileDelete(ignored, report);
    const std::string name = "case" + std::to_string(++round);
    const QX_Path usr = FreshUser((name + ".krv").c_str());
    const std::vector<char> bytes = FileBytes(usr);
    const QX_Path admin = mFolder.File((name + "-admin.krv").c_str());
    mAdmin = c.where == kConflictFiling ? mFolder.File("missing\\MelvarAdmin.krv") : admin;
    FailingAtProgress status(c.where == kProgress ? c.progress : 0);
    {
      int userDbWrites = 0;
      WriteSeam refuse([&](const char* path, int64_t, const void*, int32_t) {
        return c.where != kUserDbWrite || !(QX_Path(path) == usr) || ++userDbWrites > 1;
      });
      EXPECT_FALSE(Apply(status, 0, usr)) << "not a refusal: the device sends it again";
    }
    ASSERT_FALSE(status.Ok());
    EXPECT_EQ(0u, std::string(status.Description().c_str()).find("The upload of 'anne' was not applied: "))
        << status.Description().c_str();
    EXPECT_EQ(mBefore, DatabaseRecords(usr));
    EXPECT_TRUE(bytes == FileBytes(usr)) << "the user database's bytes changed";
    EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(usr)));
    mAdmin = admin;
    EXPECT_TRUE(Conflicts().empty());
    EXPECT_FALSE(QXU_FileExists(report));

    // The next sync.
    QX_Status again;
    Apply(again, 0, usr);
    ASSERT_TRUE(again.Ok()) << again.Description().c_str();
    EXPECT_EQ(applied, DatabaseRecords(usr));
    EXPECT_EQ(std::vector<std::string>{"1300|3|5"}, Conflicts()) << "filed once, by the whole apply";
    EXPECT_EQ(3u, Lines(report).size());
  }
}

// Runs another thread's work at one progress report of the apply (the
// entries before it are applied, in the scope's hands) and fails the apply
// at a later one, or not at all.
class OtherThreadAtProgress : public QX_Status {
 public:
  OtherThreadAtProgress(int at, int failAt, std::function<void()> work)
      : mAt(at), mFailAt(failAt), mWork(std::move(work)) {}
  bool Progress(const char*, int, int) override {
    ++mReports;
    if (mReports == mAt) mWaited = mOther.Start(mWork);
    if (mReports == mFailAt) SetDesc("the test's failure");
    return true;
  }
  bool Waited() const { return mWaited; }
  void Join() { mOther.Join(); }

 private:
  int mAt, mFailAt, mReports = 0;
  std::function<void()> mWork;
  ScopeWaiter mOther;
  bool mWaited = false;
};

std::vector<std::string> WithoutCheckRows(const std::vector<std::string>& records) {
  const std::string check = std::string(UsrSchema.FindTable(kDbCheck)->Name().c_str()) + ": ";
  std::vector<std::string> kept;
  for (const std::string& record : records)
    if (record.compare(0, check.size(), check) != 0) kept.push_back(record);
  return kept;
}

// The database viewer reads the user database and a batch of another
// company backs the program folder up while a device's upload is applied:
// the reader waits for the apply and sees the database before or after it,
// whole; the backup does not wait and holds the database as it was before
// the apply; an apply that fails stores nothing, whatever the other thread
// did.
TEST_F(PdaToUsrWholeTest, AReaderOrABackupBesideTheApplyGetsNoHalfUpload) {
  MessageBoxScript boxes({1, 1, 1, 1});
  const QX_Path whole = FreshUser("whole.krv");
  {
    QX_Status status;
    Apply(status, 0, whole);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  const std::vector<std::string> applied = DatabaseRecords(whole);
  const struct {
    const char* what;
    bool backup;
    bool fails;
  } cases[] = {
      {"a read; the apply fails at its last entry", false, true},
      {"a read; the apply stands", false, false},
      {"a backup; the apply fails at its last entry", true, true},
      {"a backup; the apply stands", true, false},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "window" + std::to_string(++round);
    const QX_Path folder = mFolder.File(name.c_str());
    QX_Status made;
    QXU_CreateDirectories(made, folder);
    const QX_Path usr = folder + "user.krv";
    CopyBytes(mUsr, usr);
    const std::vector<char> bytes = FileBytes(usr);
    const QX_Path backup = mFolder.File((name + "-backup").c_str());
    QXU_CreateDirectories(made, backup);
    ASSERT_TRUE(made.Ok()) << made.Description().c_str();
    mAdmin = mFolder.File((name + "-admin.krv").c_str());
    std::vector<std::string> seen;
    QX_Status copied;
    OtherThreadAtProgress status(4, c.fails ? 7 : 0, [&] {
      if (c.backup)
        AP_DbBackup::CopyFiles(copied, backup, folder + "*.krv");
      else
        seen = DatabaseRecords(usr);
    });
    Apply(status, 0, usr);
    status.Join();
    EXPECT_EQ(!c.backup, status.Waited()) << "a reader waits for the apply; a backup does not";
    EXPECT_EQ(c.fails, !status.Ok()) << status.Description().c_str();
    const std::vector<std::string>& after = c.fails ? mBefore : applied;
    EXPECT_EQ(after, DatabaseRecords(usr));
    if (c.fails) EXPECT_TRUE(bytes == FileBytes(usr)) << "the user database's bytes changed";
    if (c.backup) {
      ASSERT_TRUE(copied.Ok()) << copied.Description().c_str();
      EXPECT_EQ(mBefore, DatabaseRecords(backup + "user.krv"));
    } else {
      // The check rows of the upload go once their report is written, in a
      // change of its own after the apply's: the reader may come between.
      EXPECT_EQ(WithoutCheckRows(after), WithoutCheckRows(seen));
    }
  }
}

// Runs work on a thread of its own at one progress report of the apply (the
// entries before it are applied, in the scope's hands) and waits for it to
// end before the apply goes on.
class WorkAtProgress : public QX_Status {
 public:
  WorkAtProgress(int at, std::function<void()> work) : mAt(at), mWork(std::move(work)) {}
  bool Progress(const char*, int, int) override {
    if (++mReports == mAt) std::thread(mWork).join();
    return true;
  }

 private:
  int mAt, mReports = 0;
  std::function<void()> mWork;
};

// The database viewer repaints tables of a user database on the
// user-interface thread while a device's upload is applied to it, a scope
// that lasts longer than that thread waits: the repaint finds the database
// busy, cell after cell, and the upload is applied whole all the same.
TEST_F(PdaToUsrWholeTest, AViewerRepaintOnTheUserInterfaceThreadLeavesTheUploadWhole) {
  MessageBoxScript boxes({1, 1});
  const QX_Path whole = FreshUser("whole.krv");
  {
    QX_Status status;
    Apply(status, 0, whole);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  const std::vector<std::string> applied = DatabaseRecords(whole);
  const QX_Path usr = FreshUser("viewed.krv");
  mAdmin = mFolder.File("viewed-admin.krv");
  QX_SeamOverride<uint32_t> bound(QX_DbClaim::sUiClaimWaitMs, 100);
  // The viewer's readers are open before the upload comes, on the tables the
  // upload changes.
  std::vector<std::unique_ptr<QX_Recordset>> readers;
  for (int32_t table : {kCustomer, kInvoice, kInvoiceLine, kPayment}) {
    readers.emplace_back(new QX_Recordset(QX_NEW QX_Filter(UsrSchema.FindTable(table), -1)));
    QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(usr, false));
    QX_Status opened;
    ASSERT_TRUE(readers.back()->Open(opened, params.Get())) << opened.Description().c_str();
  }
  std::vector<std::string> cells;
  WorkAtProgress status(2, [&] {
    QXU_SetUiThread();
    QXU_UiActionBegin();
    for (auto& reader : readers)
      for (int cell = 0; cell < 10; cell++) {
        QX_Status painted;
        reader->Move(painted, 0);
        cells.push_back(painted.Description().c_str());
      }
    QXU_UiActionEnd();
  });
  Apply(status, 0, usr);
  QXU_SetUiThread();
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  ASSERT_EQ(40u, cells.size());
  for (const std::string& cell : cells) EXPECT_NE(std::string::npos, cell.find("is busy")) << cell;
  EXPECT_EQ(applied, DatabaseRecords(usr));
  // Once the upload is in, the viewer reads again.
  for (auto& reader : readers) {
    QX_Status painted;
    reader->MoveFirst(painted);
    EXPECT_TRUE(painted.Ok()) << painted.Description().c_str();
  }
}

// The apply of a child process killed at a write of a database file or
// journal; the paths and the write's number come in the environment.
const char kKillChildFlag[] = "AP_APPLY_KILL_CHILD";
const unsigned long kKilled = 0x4B;
TEST(PdaToUsrKilledChild, Applies) {
  if (!InChildProcess(kKillChildFlag)) GTEST_SKIP() << "runs in the killed child only";
  EnsureAppSchemas();
  const int killAt = atoi(getenv("AP_APPLY_KILL_AT"));
  int writes = 0;
  WriteSeam kill([&](const char*, int64_t, const void*, int32_t) {
    if (++writes == killAt) TerminateProcess(GetCurrentProcess(), kKilled);
    return true;
  });
  MessageBoxScript boxes({1});
  QX_Status status;
  AP_SvrSyncPdaToUsr(SvrSchema, PdaSchema, UsrSchema, "anne", QX_Path(getenv("AP_APPLY_UPLOAD")),
                     QX_Path(getenv("AP_APPLY_USR")), 0, QX_Path(getenv("AP_APPLY_ADMIN")), 3, 5)
      .SyncPdaToUsr(status);
  FAIL() << "the apply was to be killed at write " << killAt << " of " << writes << "; it ended: "
         << status.Description().c_str();
}

// A program killed while it applies an upload (one large enough that the
// apply writes records before its end, for want of cache room) holds none
// of it or all of it after the restart, and the device's next sync applies
// it once, whole, with its conflict filed once.
TEST_F(PdaToUsrTest, AProgramKilledDuringTheApplyHoldsNoneOrAllOfTheUploadAfterTheRestart) {
  AddClass(UsrSchema, mUsr, 2000, 0x02, "Desk");
  AddClass(UsrSchema, mUsr, 2001, 0x00, "Plain");
  AddRecord(UsrSchema, mUsr, kInvoice, {{{8101, 40}, {8104, 0x90}}, {{8119, "open"}}, {}});
  {
    QX_Status status;
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
    for (int32_t recId = 10000; recId < 10700; ++recId) AddClass(PdaSchema, kDevice, recId, 0x10, "Made");
    scope.End(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  AddClass(PdaSchema, kDevice, 2000, 0x20, "Dev");
  AddClass(PdaSchema, kDevice, 2001, 0x20, "Plain changed");
  Produce();
  MessageBoxScript boxes(std::deque<int>(20, 1));
  const std::vector<std::string> before = DatabaseRecords(mUsr);
  const QX_Path pristine = mFolder.File("pristine.krv");
  CopyBytes(mUsr, pristine);

  // How many writes the whole apply makes, and what it leaves.
  int writes = 0;
  {
    WriteSeam count([&](const char*, int64_t, const void*, int32_t) {
      ++writes;
      return true;
    });
    QX_Status status;
    Apply(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  const std::vector<std::string> after = DatabaseRecords(mUsr);
  ASSERT_NE(before, after);
  ASSERT_GT(writes, 20);

  const QX_Path upload = mUpload;
  SetEnvironmentVariableA("AP_APPLY_UPLOAD", upload.c_str());
  // The first write comes while the entries are applied; the last files the
  // conflict, after the user database holds the upload.
  const int points = HarnessSize(4, 16);
  for (int i = 0; i < points; ++i) {
    const int killAt = 1 + i * (writes - 1) / (points - 1);
    SCOPED_TRACE("killed at write " + std::to_string(killAt) + " of " + std::to_string(writes));
    const QX_Path usr = mFolder.File(("killed" + std::to_string(killAt) + ".krv").c_str());
    mAdmin = mFolder.File(("killed" + std::to_string(killAt) + "-admin.krv").c_str());
    CopyBytes(pristine, usr);
    SetEnvironmentVariableA("AP_APPLY_USR", usr.c_str());
    SetEnvironmentVariableA("AP_APPLY_ADMIN", mAdmin.c_str());
    SetEnvironmentVariableA("AP_APPLY_KILL_AT", std::to_string(killAt).c_str());
    ASSERT_EQ(kKilled, RunInChildProcess("PdaToUsrKilledChild.*", kKillChildFlag));

    const std::vector<std::string> restarted = DatabaseRecords(usr);
    if (i == 0)
      EXPECT_EQ(before, restarted);
    else if (i == points - 1)
      EXPECT_EQ(after, restarted);
    else
      EXPECT_TRUE(restarted == before || restarted == after) << "part of the upload is held";

    QX_Status again;
    Apply(again, 0, usr);
    ASSERT_TRUE(again.Ok()) << again.Description().c_str();
    EXPECT_EQ(after, DatabaseRecords(usr));
    EXPECT_EQ(std::vector<std::string>{"1300|3|5"}, Conflicts());
  }
  for (const char* name : {"AP_APPLY_UPLOAD", "AP_APPLY_USR", "AP_APPLY_ADMIN", "AP_APPLY_KILL_AT"})
    SetEnvironmentVariableA(name, nullptr);
}

// Record ids are unique in a file, across its tables: a new record may take
// a RecId only when no record holds it but the device's own earlier copy in
// the same table, which it replaces, and when no other new record of the
// upload carries it (the apply would take the second for the device's copy
// of the first and replace it, losing one). Any other refuses the upload
// whole, the file untouched (no table made for the device's check row
// either), naming table and RecId to the log and the device.
TEST_F(PdaToUsrTest, ANewRecordUnderAHeldOrImpossibleRecIdIsRefusedWithTheFileUntouched) {
  const std::vector<uint8_t> checkRow = DeviceEntry(kDbCheck, {{{601, 1}, {604, 0x10}}, {{605, "check line"}}, {}});
  const int32_t kCustomer = 1900;
  const struct {
    const char* what;
    int32_t desktopFlags;  // of the desktop's Class 12
    std::vector<uint8_t> upload;
    const char* says;  // empty: taken, replacing the desktop's copy
  } cases[] = {
      {"the 41-byte upload", 0x00, Entry(kClass, DeviceClassBody(12, 0x10, "Made 12")),
       "new 'Class' record from the device has RecId(12), which the desktop database already holds"},
      {"a desktop change pending", 0x02, Entry(kClass, DeviceClassBody(12, 0x10, "Made 12")), "RecId(12), which"},
      {"after a device check row", 0x00,
       Bytes().Append(checkRow).Append(Entry(kClass, DeviceClassBody(12, 0x10, "Made 12"))).Data(), "RecId(12), which"},
      {"RecId 0", 0x00, Entry(kClass, DeviceClassBody(0, 0x10, "Made 12")),
       "new 'Class' record from the device has RecId(0); record ids start at 1"},
      {"a negative RecId", 0x00, Entry(kClass, DeviceClassBody(-7, 0x10, "Made 12")),
       "new 'Class' record from the device has RecId(-7)"},
      {"a RecId a customer holds", 0x00, Entry(kClass, DeviceClassBody(20, 0x10, "Made 20")),
       "new 'Class' record from the device has RecId(20), which the desktop database already holds for a "
       "'Customer' record"},
      {"a RecId the device's own customer holds", 0x00, Entry(kClass, DeviceClassBody(21, 0x10, "Made 21")),
       "RecId(21), which the desktop database already holds for a 'Customer' record"},
      {"the settings record's RecId", 0x00, Entry(kClass, DeviceClassBody(5, 0x10, "Made 5")),
       "RecId(5), which the desktop database already holds for a 'UserConfig' record"},
      {"two new classes under one RecId", 0x00,
       Bytes().Append(Entry(kClass, DeviceClassBody(30, 0x10, "First"))).Append(
           Entry(kClass, DeviceClassBody(30, 0x10, "Second"))).Data(),
       "The upload holds two new 'Class' records with RecId(30)"},
      {"a new class and a new customer under one RecId", 0x00,
       Bytes()
           .Append(Entry(kClass, DeviceClassBody(31, 0x10, "Class 31")))
           .Append(DeviceEntry(kCustomer, {{{1901, 31}, {1904, 0x10}}, {{1909, "Customer 31"}}, {}}))
           .Data(),
       "The upload holds a new 'Class' record and a new 'Customer' record with RecId(31)"},
      {"the device's own earlier copy", 0x10, Entry(kClass, DeviceClassBody(12, 0x10, "Made 12")), ""},
  };
  ASSERT_EQ(41u, cases[0].upload.size());
  ASSERT_EQ(41u, cases[5].upload.size());
  for (const auto& c : cases) {
    ScratchFolder folder;
    // Made by its Class table first: the file has no DbCheck table.
    const QX_Path usr = folder.File("anne.krv");
    mUpload = folder.File("anne_PdaToUsr.tfr");
    AddClass(UsrSchema, usr, 12, c.desktopFlags, "Desktop 12");
    AddUser(usr, 5);
    AddRecord(UsrSchema, usr, kCustomer, {{{1901, 20}, {1904, 0x00}}, {{1909, "Customer 20"}}, {}});
    AddRecord(UsrSchema, usr, kCustomer, {{{1901, 21}, {1904, 0x10}}, {{1909, "Customer 21"}}, {}});
    if (ApplyUpload(usr, c.upload, c.says, c.what))
      EXPECT_EQ(std::vector<std::string>{"12|Made 12|16"}, Classes(UsrSchema, usr)) << c.what;
  }
}

// A text longer than its field of the desktop schema takes refuses the
// upload before anything is written, naming table, RecId, field and length;
// one that fits, or goes into a field without a limit, is stored whole.
TEST_F(PdaToUsrTest, ATextLongerThanItsDesktopFieldRefusesTheUploadUntouched) {
  const int32_t kCustomer = 1900;
  auto newCustomer = [](const std::string& name) {
    return DeviceEntry(kCustomer, {{{1901, 1002}, {1904, 0x10}}, {{1909, name}}, {}});
  };
  const std::string fits(41, 'n');
  const struct {
    const char* what;
    std::vector<uint8_t> upload;
    const char* says;  // empty: taken
  } cases[] = {
      {"5,000 characters in a 41-character name", newCustomer(std::string(5000, 'n')),
       "The 'Customer' record RecId(1002) from the device has 5000 characters in its field 'Name', which holds at "
       "most 41."},
      {"100,000 characters", newCustomer(std::string(100000, 'n')), "has 100000 characters in its field 'Name'"},
      {"one character too many", newCustomer(fits + "n"), "has 42 characters in its field 'Name'"},
      {"a changed record, after an entry that fits", 
       Bytes()
           .Append(Entry(kClass, DeviceClassBody(1001, 0x10, "Made")))
           .Append(DeviceEntry(kCustomer, {{{1901, 3000}, {1904, 0x20}}, {{1909, "Old Co"}, {1915, fits + "c"}}, {}}))
           .Data(),
       "The 'Customer' record RecId(3000) from the device has 42 characters in its field 'CompanyName'"},
      {"the settings record", DeviceEntry(kUserConfig, {{{301, 5}, {304, 0x20}}, {{310, std::string(60, 's')}}, {}}),
       "The 'UserConfig' record RecId(5) from the device has 60 characters in its field 'CompanyName', which holds "
       "at most 59."},
      {"exactly as long as the field", newCustomer(fits), ""},
      {"a field without a limit",
       DeviceEntry(kInvoice, {{{8101, 1003}, {8104, 0x10}}, {{8109, std::string(5000, 't')}}, {}}), ""},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    const QX_Path usr = folder.File("anne.krv");
    mUpload = folder.File("anne_PdaToUsr.tfr");
    AddUser(usr, 5);
    AddRecord(UsrSchema, usr, kCustomer, {{{1901, 3000}, {1904, 0x00}}, {{1909, "Old Co"}}, {}});
    if (!ApplyUpload(usr, c.upload, c.says, c.what)) continue;
    const std::vector<std::string> customers = TableRows(UsrSchema, usr, kCustomer, {1901, 1909});
    const std::vector<std::string> invoices = TableRows(UsrSchema, usr, kInvoice, {8109});
    if (invoices.empty())
      EXPECT_EQ((std::vector<std::string>{"1002|" + fits, "3000|Old Co"}), customers) << c.what;
    else
      EXPECT_EQ(std::vector<std::string>{std::string(5000, 't')}, invoices) << c.what;
  }
}

// The check above refuses what the device's own schema would let it send
// only if a device field took a longer text than the desktop's: then the
// text would have to be cut instead. None does.
TEST(PdaToUsrSchemas, NoDeviceFieldTakesALongerTextThanTheDesktopField) {
  EnsureAppSchemas();
  std::vector<std::string> longer;
  int compared = 0;
  for (QX_SchemaTableIter t = PdaSchema.TableIter(); !t.Eof(); t.Next()) {
    QX_SchemaTable* usrTable = UsrSchema.FindTable(t.Current()->Id());
    for (QX_SchemaFieldIter f = t.Current()->FieldIter(); usrTable && !f.Eof(); f.Next()) {
      const QX_SchemaField* pda = f.Current();
      const QX_SchemaField* usr = usrTable->FindField(pda->Id());
      if (!usr || pda->Type() != QXFT_STRING || usr->Type() != QXFT_STRING) continue;
      compared++;
      if (usr->Range() >= 0 && (pda->Range() < 0 || pda->Range() > usr->Range()))
        longer.push_back(std::string(usrTable->Name().c_str()) + "." + usr->Name().c_str() + " " +
                         std::to_string(pda->Range()) + " > " + std::to_string(usr->Range()));
    }
  }
  EXPECT_GT(compared, 250);
  EXPECT_EQ(std::vector<std::string>{}, longer);
}

// The largest upload taken is a setting in MB; an upload beyond it is
// refused from its size alone, before a byte of it is read (these are
// sparse files of zeros, whose first entry would fail otherwise).
class PdaUploadLimitInRegistry : public PdaToUsrTest {
 protected:
  void SetUp() override {
    PdaToUsrTest::SetUp();
    QX_Status status;
    mOld = QX_Registry(AP_REGISTRY_KEY).GetString(status, AP_SvrSyncPdaToUsr::kMaxUploadSetting, "");
  }
  void TearDown() override { Set(mOld.IsEmpty() ? nullptr : mOld.c_str()); }
  // Null removes the value.
  static void Set(const char* value) {
    QX_Status status;
    if (value)
      QX_Registry(AP_REGISTRY_KEY).SetString(status, AP_SvrSyncPdaToUsr::kMaxUploadSetting, value);
    else
      QX_Registry(AP_REGISTRY_KEY).DeleteValue(status, AP_SvrSyncPdaToUsr::kMaxUploadSetting);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  QX_String mOld;
};

TEST_F(PdaUploadLimitInRegistry, AnUploadOverTheLimitIsRefusedUnread) {
  const int64_t MB = 1 << 20;
  const struct {
    const char* setting;  // null: none
    int64_t size;
    const char* says;  // the refusal, or the first entry's failure
  } cases[] = {
      {"1", MB + 1, "holds 1048577 bytes, more than the 1 MB that the setting 'Server_MaxUploadMB' allows"},
      {"1", MB, "SchemaTableId '0'"},
      {nullptr, 256 * MB + 1, "more than the 256 MB"},
      {"lots", 256 * MB + 1, "more than the 256 MB"},
      {"0", 256 * MB, "SchemaTableId '0'"},
      {"9000", 256 * MB + 1, "more than the 256 MB"},
  };
  const std::vector<char> before = FileBytes(mUsr);
  for (const auto& c : cases) {
    Set(c.setting);
    QX_Status ignored;
    QXU_FileDelete(ignored, mUpload);
    {
      std::ofstream file(mUpload.c_str(), std::ios::binary);
      file.seekp(c.size - 1);
      file.put(0);
    }
    const std::string label = std::string(c.setting ? c.setting : "none") + " " + std::to_string(c.size);
    QX_Status status;
    const bool refused = Apply(status);
    EXPECT_NE(std::string::npos, std::string(status.Description().c_str()).find(c.says))
        << label << ": " << status.Description().c_str();
    EXPECT_EQ(std::string(c.says).find("more than") != std::string::npos, refused) << label;
    EXPECT_TRUE(before == FileBytes(mUsr)) << label << ": the user database changed";
  }
}

// "10abc" is not 10 MB: a limit that is not wholly a number gives the
// default, and the log shows the text the setting held.
TEST_F(PdaUploadLimitInRegistry, ALimitThatIsNotWhollyANumberGivesTheDefaultAndALogLine) {
  for (const char* setting : {"10abc", " 10", "0x10"}) {
    SCOPED_TRACE(setting);
    Set(setting);
    LogCapture log;
    EXPECT_EQ(AP_SvrSyncPdaToUsr::MaxUploadBytes(), AP_SvrSyncPdaToUsr::kMaxUploadMBDefault << 20);
    EXPECT_TRUE(log.Contains(std::string("Registry value 'Server_MaxUploadMB': '") + setting +
                             "' is not a whole decimal number. 256 is used instead."));
  }
  Set("10");
  EXPECT_EQ(AP_SvrSyncPdaToUsr::MaxUploadBytes(), 10 << 20);
}

TEST(PdaToUsrNames, UnsafeCharactersOfAUserNameBecomeUnderscores) {
  const struct {
    const char* name;
    const char* safe;
  } cases[] = {
      {"anne", "anne"},
      {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"tab\there\nnew", "tab_here_new"},
      {"..\\..\\boot", ".._.._boot"},
      {"J. O'Neil-Smith (west)", "J. O'Neil-Smith (west)"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.safe, AP_SvrSyncPdaToUsr::SafeFileName(c.name).c_str()) << c.name;
}

}  // namespace

namespace {

TEST_F(PdaToUsrTest, TheDeviceAppliesTheDownloadAndRefusesWhatItCannotPlace) {
  AddClass(UsrSchema, mUsr, 11, 0x01, "New");
  AddClass(UsrSchema, mUsr, 12, 0x02, "Changed");
  AddClass(UsrSchema, mUsr, 13, 0x04, "Gone");
  AddClass(PdaSchema, kDevice, 12, 0x00, "Before");
  AddClass(PdaSchema, kDevice, 13, 0x00, "Gone");
  MemoryOutputStream download;
  QX_Status status;
  AP_SvrSyncUsrToPda(UsrSchema, PdaSchema, mUsr, &download).SyncUsrToPda(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  MemoryInputStream in(download.mBytes);
  AP_DevSyncUsrToPda(PdaSchema, in).SyncUsrToPda(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ((std::vector<std::string>{"11|New|0", "12|Changed|0"}), Classes(PdaSchema, kDevice));

  const std::vector<uint8_t> body = DeviceClassBody(99, 0, "Nowhere");
  const struct {
    std::vector<uint8_t> bytes;
    const char* says;
  } refused[] = {
      {Bytes().Word(kClass).Word(99).Word(0x02).Word(uint32_t(body.size())).Append(body).Data(),
       "RecId(99) from table 'Class' not found on Pda during UsrToPda"},
      {Bytes().Word(100).Word(1).Word(0x02).Word(uint32_t(body.size())).Append(body).Data(), "Control"},
      {Bytes().Word(kClass).Word(99).Word(0x01).Word(0x7FFFFFFF).Append(body).Data(), "claims a record"},
  };
  for (const auto& r : refused) {
    QX_Status refusal;
    MemoryInputStream bad(r.bytes);
    AP_DevSyncUsrToPda(PdaSchema, bad).SyncUsrToPda(refusal);
    EXPECT_NE(std::string::npos, std::string(refusal.Description().c_str()).find(r.says))
        << refusal.Description().c_str();
  }
  EXPECT_EQ((std::vector<std::string>{"11|New|0", "12|Changed|0"}), Classes(PdaSchema, kDevice));
  MemoryInputStream empty({});
  AP_DevSyncUsrToPda(PdaSchema, empty).SyncUsrToPda(status);
  EXPECT_TRUE(status.Ok());
}

}  // namespace

namespace {

std::vector<std::string> Sorted(std::vector<std::string> rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

TEST_F(PdaToUsrTest, ATransactionKeptOpenOnTheDeviceIsReplacedByItsNextUpload) {
  const int32_t today = QXU_Today().GetTime();
  // Invoice 50 stays open until the day after tomorrow; invoice 60 closed yesterday.
  AddRecord(PdaSchema, kDevice, kInvoice, {{{8101, 50}, {8104, 0x10}, {8163, today + 2 * 86400}}, {{8119, "A"}}, {}});
  AddRecord(PdaSchema, kDevice, kInvoice, {{{8101, 60}, {8104, 0x10}, {8163, today - 86400}}, {{8119, "B"}}, {}});
  for (int32_t header : {50, 60})
    AddRecord(PdaSchema, kDevice, 8300, {{{8301, header + 1}, {8304, 0x10}, {8308, 1}, {8309, header}}, {}, {}});
  const std::vector<std::string> kept = {"50|A|144", "60|B|16"};
  const std::vector<std::string> keptLines = {"51|50|144", "61|60|16"};
  for (int round = 0; round < 2; ++round) {
    Produce();
    EXPECT_EQ((std::vector<std::string>{"50|16", "60|0"}), TableRows(PdaSchema, kDevice, kInvoice, {8101, 8104}))
        << "the device keeps the open one flagged";
    EXPECT_EQ((std::vector<std::string>{"51|16", "61|0"}), TableRows(PdaSchema, kDevice, 8300, {8301, 8304}));
    ApplyOk();
    // The second round's upload carries the open invoice again, not the
    // closed one: the desktop's copy is replaced, never doubled.
    EXPECT_EQ(kept, Sorted(TableRows(UsrSchema, mUsr, kInvoice, {8101, 8119, 8104}))) << "round " << round;
    EXPECT_EQ(keptLines, Sorted(TableRows(UsrSchema, mUsr, 8300, {8301, 8309, 8304}))) << "round " << round;
  }
}

// Each document table: the transactions kept open go before the upload is
// applied, wherever their record ids fall among the company's records and
// the device's closed ones; nothing else is touched.
TEST_F(PdaToUsrTest, OnlyTheTransactionsKeptOpenAreRemovedBeforeAnUpload) {
  struct Row {
    int32_t recId, svrRecId, flags;
  };
  // Company records (with a company record id), device records not yet in
  // the company (closed: 0x10; kept open: 0x90), interleaved by record id.
  const Row rows[] = {{1, 0, 0x90}, {2, 5, 0x00}, {3, 0, 0x10}, {4, 3, 0x02}, {5, 0, 0x90},
                      {6, 1, 0x01}, {7, 0, 0x10}, {8, 0, 0x90}, {9, 9, 0x20}};
  const int32_t tables[] = {7300, 7500, 7700, 7900, 8100, 8300, 8500, 8700};
  std::vector<std::vector<std::string>> kept(std::size(tables));
  for (size_t t = 0; t < std::size(tables); ++t) {
    const int32_t table = tables[t];
    for (const Row& row : rows) {
      AddRecord(UsrSchema, mUsr, table,
                {{{table + 1, row.recId}, {table + 3, row.svrRecId}, {table + 4, row.flags}}, {}, {}});
      if (!(row.flags & 0x80)) kept[t].push_back(std::to_string(row.recId) + "|" + std::to_string(row.svrRecId));
    }
  }
  { std::ofstream(mUpload.c_str(), std::ios::binary | std::ios::trunc); }
  ApplyOk();
  for (size_t t = 0; t < std::size(tables); ++t)
    EXPECT_EQ(kept[t], Sorted(TableRows(UsrSchema, mUsr, tables[t], {tables[t] + 1, tables[t] + 3})))
        << "table " << tables[t];
}

}  // namespace

namespace {

TEST_F(PdaToUsrTest, AWholeUserDatabaseCopiedMakesANewDeviceDatabase) {
  AddClass(PdaSchema, kDevice, 99, 0x00, "Stale");
  AddClass(UsrSchema, mUsr, 30, 0x01, "Thirty");
  AddClass(UsrSchema, mUsr, 20, 0x92, "Twenty");
  QX_Status status;
  AP_SyncUsrToPda(UsrSchema, PdaSchema).Run(status, mUsr);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ((std::vector<std::string>{"20|Twenty|146", "30|Thirty|1"}), Classes(PdaSchema, kDevice));
  EXPECT_EQ((std::vector<std::string>{"5|anne"}), TableRows(PdaSchema, kDevice, kUserConfig, {301, 305}));
}

}  // namespace
