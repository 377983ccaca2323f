// The download for a device: which records it carries, in which layout, and
// what it leaves behind in the user database, including when it fails.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AP_RegistryKey.h"
#include "AP_SvrSyncUsrToPda.h"
#include "AP_TfrEntry.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "MemoryStreams.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_Registry.h"
#include "QX_SchemaTable.h"
#include "QX_Seam.h"
#include "UserDbRecords.h"

namespace {

const int32_t kClass = 1300;
const int32_t kUserConfig = 300;
// The clock is pinned to this time so that the stamp the download leaves in field 319 can be
// compared exactly.
const int32_t kSyncTime = 1700000000;

QX_DateTime FixedClock() { return QX_DateTime(kSyncTime); }

// A Class record: RecId, SyncFlags, Name (also the full name), active.
void AddClass(const QX_Path& db, int32_t recId, int32_t flags, const char* name) {
  // Field 1302 starts at 7 in each record, which lets the refresh test tell a record whose value
  // went to 0 from one that kept it.
  AddRecord(UsrSchema, db, kClass,
            {{{1301, recId}, {1302, 7}, {1303, 900 + recId}, {1304, flags}, {1312, 0}, {1314, 0}},
             {{1309, name}, {1310, name}},
             {{1311, true}}});
}

// A download entry by hand (the device has no ListID, Svr_RecId or
// Pda_SlotId).
std::vector<uint8_t> ClassEntry(int32_t recId, int32_t headerFlags, int32_t bodyFlags, const char* name) {
  // The flags are passed twice because header and body differ: record 11 goes out with 0x01 in the
  // header and 0x00 in the body. Four words, 16 bytes, come before the body.
  const std::vector<uint8_t> body = DeviceClassBody(recId, bodyFlags, name);
  Bytes entry;
  entry.Word(kClass).Word(recId).Word(headerFlags).Word(static_cast<uint32_t>(body.size())).Append(body);
  return entry.Data();
}

// Each row reads "RecId|SyncFlags" with the flags in decimal, so 0x92 shows as 146.
std::vector<std::string> ClassFlags(const QX_Path& db) { return TableRows(UsrSchema, db, kClass, {1301, 1304}); }

// Holds the three host values of the program's key at the test's values and
// puts back what was there.
class HostValues {
 public:
  // Each old value is read before it is overwritten. One that did not exist is remembered as
  // kAbsent, so that the destructor can delete it again and not leave a value behind.
  HostValues() {
    QX_Status status;
    for (int i = 0; i < 3; ++i) {
      mSaved[i] = QX_Registry(AP_REGISTRY_KEY).GetString(status, kNames[i], kAbsent).c_str();
      QX_Registry(AP_REGISTRY_KEY).SetString(status, kNames[i], kValues[i]);
    }
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  }
  // The fixture owns this object, so the registry is put back even when a test stops at a failed
  // ASSERT.
  ~HostValues() {
    QX_Status status;
    for (int i = 0; i < 3; ++i) {
      if (mSaved[i] == kAbsent)
        QX_Registry(AP_REGISTRY_KEY).DeleteValue(status, kNames[i]);
      else
        QX_Registry(AP_REGISTRY_KEY).SetString(status, kNames[i], mSaved[i].c_str());
    }
  }
  static constexpr const char* kNames[3] = {"Server_HostLocalAddr", "Server_HostRemoteAddr", "Server_HostPort"};
  static constexpr const char* kValues[3] = {"192.168.1.20", "sales.example.net", "5123"};

 private:
  static constexpr const char* kAbsent = "<absent>";
  std::string mSaved[3];
};

// Each test starts from a fresh user database with one settings record and five Class records in
// different flag states. The host values and the clock are fixed as members, so they hold for the
// whole test.
class UsrToPdaInRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppSchemas();
    mDb = mFolder.File("anne.krv");
    // The stored address is out of date and both booleans are true on purpose: the download has to
    // replace the first and clear the other two, in what it sends and in the database.
    AddRecord(UsrSchema, mDb, kUserConfig,
              {{{301, 5}, {304, 0}}, {{305, "anne"}, {466, "old address"}}, {{382, true}, {357, true}}});
    AddClass(mDb, 11, 0x01, "New");
    AddClass(mDb, 12, 0x11, "DeviceMadeNew");
    AddClass(mDb, 13, 0x92, "KeptOpen");
    AddClass(mDb, 14, 0x94, "Gone");
    AddClass(mDb, 15, 0x10, "DeviceOnly");
  }

  // The expected stream after the settings entry.
  std::vector<uint8_t> ExpectedClassEntries() {
    Bytes expected;
    // The header carries the flags as stored, while the body keeps only the bit 0x10 of them: 0x92
    // becomes 0x10 and 0x01 becomes 0. Record 15, with 0x10 alone, has nothing to send and is left
    // out.
    expected.Append(ClassEntry(11, 0x01, 0x00, "New"))
        .Append(ClassEntry(12, 0x11, 0x10, "DeviceMadeNew"))
        .Append(ClassEntry(13, 0x92, 0x10, "KeptOpen"))
        .Append(ClassEntry(14, 0x94, 0x10, "Gone"));
    return expected.Data();
  }

  // The rows as SetUp stores them. Equality with this list shows both that no flag was cleared and
  // that record 14 is still there.
  const std::vector<std::string> kUntouched = {"11|1", "12|17", "13|146", "14|148", "15|16"};

  ScratchFolder mFolder;
  QX_Path mDb;
  HostValues mHost;
  QX_SeamOverride<AP_SvrSyncUsrToPda::ClockFn> mClock{AP_SvrSyncUsrToPda::sNow, &FixedClock};
};

// The stream is checked in two parts: the settings entry is decoded and compared field by field,
// and the Class entries behind it are compared byte for byte.
TEST_F(UsrToPdaInRegistry, WritesTheHandDerivedBytesAndLeavesTheFlagsItServed) {
  MemoryOutputStream out;
  AP_SvrSyncUsrToPda download(UsrSchema, PdaSchema, mDb, &out);
  QX_Status status;
  download.SyncUsrToPda(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();

  // The settings entry leads: header words by hand, its body decoded.
  const std::vector<uint8_t>& bytes = out.mBytes;
  // More than 16 bytes means a whole header and at least some body, which makes the reads of bytes
  // 0 to 15 below valid.
  ASSERT_GT(bytes.size(), 16u);
  Bytes header;
  header.Word(kUserConfig).Word(5).Word(0x02);
  ASSERT_TRUE(std::equal(header.Data().begin(), header.Data().end(), bytes.begin()));
  // The fourth header word is the body length, high byte first: 00 00 01 2C would mean 300. It
  // marks where the settings entry ends and the Class entries begin.
  const size_t settingsLength = (size_t(bytes[12]) << 24) | (size_t(bytes[13]) << 16) | (bytes[14] << 8) | bytes[15];
  ASSERT_LE(16 + settingsLength, bytes.size());
  MemoryInputStream in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16 + settingsLength));
  AP_TfrEntry entry(AP_TfrEntry::kUsrToPda);
  QX_Ref<QX_Record> settings(QX_NEW QX_Record());
  ASSERT_TRUE(entry.Read(status, in));
  ASSERT_TRUE(entry.DecodeRecord(status, PdaSchema.FindTable(kUserConfig), settings.Get()))
      << status.Description().c_str();
  // The header said 0x02, yet the flags inside the body are 0.
  EXPECT_EQ(0, settings->FieldById(304)->GetInt32()) << "body flags";
  EXPECT_STREQ("anne", settings->FieldById(305)->GetString().c_str());
  // The address comes from the registry; the "old address" stored in the record must not be sent.
  EXPECT_STREQ(HostValues::kValues[0], settings->FieldById(466)->GetString().c_str());
  EXPECT_STREQ(HostValues::kValues[1], settings->FieldById(467)->GetString().c_str());
  EXPECT_STREQ(HostValues::kValues[2], settings->FieldById(468)->GetString().c_str());
  EXPECT_FALSE(settings->FieldById(382)->GetBool());
  EXPECT_FALSE(settings->FieldById(357)->GetBool());

  const std::vector<uint8_t> rest(bytes.begin() + 16 + settingsLength, bytes.end());
  EXPECT_EQ(ExpectedClassEntries(), rest);

  // Record 14 is removed once it has been sent. Record 13 loses only 0x02 and goes from 146 to
  // 144, record 12 goes from 17 to 0 and so loses 0x10 as well, and the unsent 15 keeps its 16.
  EXPECT_EQ((std::vector<std::string>{"11|0", "12|0", "13|144", "15|16"}), ClassFlags(mDb));
  const std::vector<std::string> stamped = {std::string("5|0|") + QX_DateTime(kSyncTime).FormatDateTime().c_str() +
                                            "|" + HostValues::kValues[0] + "|0|0"};
  EXPECT_EQ(stamped, TableRows(UsrSchema, mDb, kUserConfig, {301, 304, 319, 466, 382, 357}));

  // Nothing waits any more but the settings record, sent as changed.
  MemoryOutputStream again;
  // A second run over the same database proves that the flags were cleared: its output is exactly
  // as long as the settings entry, so no Class entry follows. Byte 11 is the low byte of the
  // header's flags word.
  AP_SvrSyncUsrToPda(UsrSchema, PdaSchema, mDb, &again).SyncUsrToPda(status);
  ASSERT_TRUE(status.Ok());
  ASSERT_GE(again.mBytes.size(), 16u);
  EXPECT_EQ(16 + settingsLength, again.mBytes.size());
  EXPECT_EQ(0x02, again.mBytes[11]);
}

TEST_F(UsrToPdaInRegistry, AFailedWriteChangesNoFlagAndRemovesNoRecord) {
  // The limits move the failure from the very start to further into the stream. Flags cleared
  // entry by entry would show up at the later ones. Since each failed run must leave the rows
  // alone, the next one starts from the same state.
  for (size_t failAfter : {size_t(0), size_t(40), size_t(400)}) {
    MemoryOutputStream out(failAfter);
    QX_Status status;
    AP_SvrSyncUsrToPda(UsrSchema, PdaSchema, mDb, &out).SyncUsrToPda(status);
    EXPECT_FALSE(status.Ok()) << failAfter;
    EXPECT_EQ(kUntouched, ClassFlags(mDb)) << failAfter;
  }
}

TEST_F(UsrToPdaInRegistry, TheFileIsPutInPlaceWholeAndTheFlagsClearWithTheCallersChange) {
  const QX_Path target = mFolder.File("anne_UsrToPda.tfr");
  {
    // A download that cannot be written leaves the file in place alone.
    std::ofstream(target.c_str(), std::ios::binary) << "previous";
    QX_Status status;
    // The folder "missing" was never made, so the file cannot be written there. No callback is
    // passed, and the failure alone has to keep the flags.
    AP_SvrSyncUsrToPda(UsrSchema, PdaSchema, mDb, nullptr)
        .SyncUsrToPdaFile(status, mFolder.File("missing\\anne_UsrToPda.tfr"), nullptr);
    EXPECT_FALSE(status.Ok());
    EXPECT_EQ(kUntouched, ClassFlags(mDb));
  }
  {
    // The caller's change fails before it altered anything: no flag clears.
    QX_Status status;
    // Setting a description is enough to turn the status into a failure, and the download has to
    // look at it after the callback before it clears any flag.
    AP_SvrSyncUsrToPda(UsrSchema, PdaSchema, mDb, nullptr).SyncUsrToPdaFile(status, target, [](QX_Status& s) {
      s.SetDesc("state not saved");
    });
    EXPECT_FALSE(status.Ok());
    EXPECT_EQ(kUntouched, ClassFlags(mDb));
  }
  // The stream alone changes nothing: it is what the file must hold.
  MemoryOutputStream expected;
  {
    QX_Status status;
    AP_SvrSyncUsrToPda download(UsrSchema, PdaSchema, mDb, &expected);
    // WriteEntries only writes, so it can supply the bytes to compare with. It has to run before
    // the real download, which clears the flags and would leave fewer entries to write.
    download.WriteEntries(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(kUntouched, ClassFlags(mDb));
  }
  QX_Status status;
  bool committed = false;
  AP_SvrSyncUsrToPda download(UsrSchema, PdaSchema, mDb, nullptr);
  // This callback leaves the status alone, so the download goes through and the flags are cleared.
  download.SyncUsrToPdaFile(status, target, [&](QX_Status&) { committed = true; });
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_TRUE(committed);
  std::ifstream file(target.c_str(), std::ios::binary);
  const std::vector<uint8_t> written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The whole file is compared, so nothing of the earlier text "previous" may remain in it.
  EXPECT_EQ(expected.mBytes, written);
  EXPECT_FALSE(QXU_FileExists(QX_Path(target.GetString() + ".tmp")));
  EXPECT_EQ((std::vector<std::string>{"11|0", "12|0", "13|144", "15|16"}), ClassFlags(mDb));
}

}  // namespace

namespace {

// Starts from one record in each flag state, plus tables that are treated differently, and reads
// all of them back after the refresh.
TEST(UsrToPdaRefresh, EveryRecordIsMarkedNewAndDeletedOnesGoButCountsStayAlone) {
  EnsureAppSchemas();
  ScratchFolder folder;
  const QX_Path db = folder.File("bob.krv");
  AddRecord(UsrSchema, db, 100, {{{101, 1}, {102, 44}, {103, 50}}, {}, {}});
  AddRecord(UsrSchema, db, kUserConfig, {{{301, 2}, {302, 9}, {304, 0x01}}, {{305, "bob"}}, {}});
  AddClass(db, 21, 0x02, "Changed");
  AddClass(db, 22, 0x04, "GoneInQuickBooks");
  AddClass(db, 23, 0x00, "Quiet");
  AddClass(db, 24, 0x01, "AlreadyNew");
  AddClass(db, 25, 0x12, "DeviceMadeChanged");
  AddRecord(UsrSchema, db, 7150, {{{7151, 31}, {7152, 3}, {7154, 0x04}}, {}, {}});
  QX_Status status;
  AP_SvrSyncUsrToPda(UsrSchema, PdaSchema, db, nullptr).SetupRefreshAll(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // Record 22 with 0x04 is removed. The others end with 0x01 in place of 0x02 or nothing, and 0x10
  // survives: 0x12 becomes 0x11, shown as 17. Record 24 had 0x01 already and keeps its 7, while
  // the rest go to 0.
  EXPECT_EQ((std::vector<std::string>{"21|1|0", "23|1|0", "24|1|7", "25|17|0"}),
            TableRows(UsrSchema, db, kClass, {1301, 1304, 1302}));
  // The settings record goes from 9 to 0 although its flags were 0x01 before, unlike Class record
  // 24.
  EXPECT_EQ((std::vector<std::string>{"2|1|0"}), TableRows(UsrSchema, db, kUserConfig, {301, 304, 302}));
  // In table 100 only field 102 is set to 0; field 103 keeps its 50.
  EXPECT_EQ((std::vector<std::string>{"1|0|50"}), TableRows(UsrSchema, db, 100, {101, 102, 103}));
  // Record 31 has 0x04 like the removed Class record 22, but in this table it stays, with its
  // flags and its 3 unchanged.
  EXPECT_EQ((std::vector<std::string>{"31|4|3"}), TableRows(UsrSchema, db, 7150, {7151, 7154, 7152}));
}

}  // namespace
