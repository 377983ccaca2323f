// The device's user settings merged into the desktop's: a number, prefix,
// layout or printer setting changed on the desktop wins until the device has
// taken it, otherwise the device's value is kept; every changed flag ends
// cleared; the remote-address choice is the device's; identity, name and
// company never change. New lines without an item are marked for removal
// from the device instead of as new from it.
#include "AP_PdaUpload.h"
#include "AP_SyncUtility.h"
#include "AppSchemas.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Ref.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A record holding every field of the schema's table, each at its default.
QX_Ref<QX_Record> FullRecord(const QX_Schema& schema, int32_t tableId) {
  QX_Ref<QX_Record> record(QX_NEW QX_Record());
  for (QX_SchemaFieldIter it = schema.FindTable(tableId)->FieldIter(); it.Current(); it.Next())
    record->FieldBySchemaField(it.Current(), true);
  return record;
}

class MergeUserConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppSchemas();
    mPda = FullRecord(PdaSchema, 300);
    mUsr = FullRecord(UsrSchema, 300);
  }
  void Set(QX_Record& record, int32_t field, int32_t value) { record.FieldById(field)->SetInt32(value); }
  void Set(QX_Record& record, int32_t field, const char* value) { record.FieldById(field)->SetString(value); }
  void SetFlag(QX_Record& record, int32_t field, bool value) { record.FieldById(field)->SetBool(value); }
  int32_t Int(QX_Record& record, int32_t field) { return record.FieldById(field)->GetInt32(); }
  std::string Text(QX_Record& record, int32_t field) { return record.FieldById(field)->GetString().c_str(); }
  bool Flag(QX_Record& record, int32_t field) { return record.FieldById(field)->GetBool(); }
  void Merge() {
    QX_Status status;
    MergeUserConfigRecord(status, UsrSchema, *mPda, *mUsr);
    EXPECT_TRUE(status.Ok());
  }

  QX_Ref<QX_Record> mPda, mUsr;
};

TEST_F(MergeUserConfigTest, AValueChangedOnTheDesktopWinsAndEveryChangedFlagEndsCleared) {
  // value field, its changed flag, the device's value, the desktop's value
  const struct {
    int32_t field, flag, pda, usr;
  } governed[] = {
      {381, 382, 120, 100}, {349, 350, 7, 8},  {372, 373, 30, 31}, {447, 448, 40, 41}, {356, 357, 1, 2},
      {378, 379, 3, 4},     {387, 388, 5, 6},  {453, 454, 7, 9},   {419, 420, 2, 3},   {440, 441, 1, 0},
      {442, 443, 9600, 19200},
  };
  for (const bool changed : {false, true}) {
    SetUp();
    for (const auto& g : governed) {
      Set(*mPda, g.field, g.pda);
      Set(*mUsr, g.field, g.usr);
      SetFlag(*mUsr, g.flag, changed);
      SetFlag(*mPda, g.flag, true);
    }
    Merge();
    for (const auto& g : governed) {
      const int32_t winner = changed ? g.usr : g.pda;
      EXPECT_EQ(winner, Int(*mUsr, g.field)) << g.field << (changed ? " changed on the desktop" : " unchanged");
      EXPECT_EQ(winner, Int(*mPda, g.field)) << g.field;
      EXPECT_FALSE(Flag(*mUsr, g.flag)) << g.flag;
    }
  }
}

TEST_F(MergeUserConfigTest, PrefixesFollowTheFlagOfTheirNumber) {
  const int32_t prefixes[][2] = {{353, 350}, {375, 373}, {384, 382}, {450, 448}};
  for (const auto& p : prefixes) {
    Set(*mPda, p[0], "DEV");
    Set(*mUsr, p[0], "DSK");
  }
  SetFlag(*mUsr, 382, true);
  Merge();
  EXPECT_EQ("DEV", Text(*mUsr, 353));
  EXPECT_EQ("DEV", Text(*mUsr, 375));
  EXPECT_EQ("DSK", Text(*mUsr, 384)) << "InvoiceNoChanged governs the invoice prefix";
  EXPECT_EQ("DSK", Text(*mPda, 384));
  EXPECT_EQ("DEV", Text(*mUsr, 450));
}

TEST_F(MergeUserConfigTest, RemoteAddressChoiceIsTheDevicesAndIdentityNeverChanges) {
  Set(*mPda, 469, "1");
  Set(*mUsr, 469, "0");
  const int32_t kept[] = {301, 304, 307, 320};
  for (int32_t field : kept) {
    Set(*mPda, field, 900 + field);
    Set(*mUsr, field, field);
  }
  Set(*mUsr, 302, 5);
  Set(*mUsr, 303, 6);
  Set(*mPda, 305, "device name");
  Set(*mUsr, 305, "anne");
  Set(*mPda, 346, "device filter");
  Set(*mUsr, 346, "<all>");
  Set(*mPda, 317, 1);
  Set(*mUsr, 317, 2);
  Merge();
  EXPECT_EQ("1", Text(*mUsr, 469));
  for (int32_t field : kept) {
    EXPECT_EQ(field, Int(*mUsr, field)) << field;
    EXPECT_EQ(900 + field, Int(*mPda, field)) << field;
  }
  EXPECT_EQ(5, Int(*mUsr, 302));
  EXPECT_EQ(6, Int(*mUsr, 303));
  EXPECT_EQ("anne", Text(*mUsr, 305));
  EXPECT_EQ("device name", Text(*mPda, 305));
  // Every other field is the desktop's, copied into the device's record.
  EXPECT_EQ("<all>", Text(*mUsr, 346));
  EXPECT_EQ("<all>", Text(*mPda, 346));
  EXPECT_EQ(2, Int(*mUsr, 317));
  EXPECT_EQ(2, Int(*mPda, 317));
}

TEST_F(MergeUserConfigTest, ADeviceRecordLackingAFieldLeavesTheDesktopValue) {
  mPda = QX_Ref<QX_Record>(QX_NEW QX_Record());
  Set(*mUsr, 381, 100);
  Set(*mUsr, 469, "0");
  Merge();
  EXPECT_EQ(100, Int(*mUsr, 381));
  EXPECT_EQ("0", Text(*mUsr, 469));
}

TEST(FixUpLineItemSyncFlags, OnlyNewLinesWithoutAnItemInTheFourLineTables) {
  EnsureAppSchemas();
  const struct {
    int32_t table, itemType, flags, expected;
  } cases[] = {
      {8300, 12, 0x10, 0x04}, {8300, 1, 0x10, 0x10},  {7500, 12, 0x13, 0x07}, {7900, 12, 0x10, 0x04},
      {8700, 12, 0x30, 0x24}, {3300, 12, 0x10, 0x10},  // an item group line is no document line
  };
  for (const auto& c : cases) {
    QX_SchemaTable* table = UsrSchema.FindTable(c.table);
    QX_Ref<QX_Record> record = FullRecord(UsrSchema, c.table);
    record->FieldById(c.table + 8)->SetInt32(c.itemType);
    record->FieldById(c.table + 4)->SetInt32(c.flags);
    FixUpLineItemSyncFlags(table, *record);
    EXPECT_EQ(c.expected, GetSyncFlags(*record)) << c.table << " item type " << c.itemType;
  }
}

}  // namespace
