// SyncFlags and RecId read and changed by name on records of any table: a
// record without the field reads 0 and gets the field when flags are set;
// clearing comes before setting.
#include "AP_SyncUtility.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "QX_DbDbTable.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

namespace {

// A bit named in both set and clear must end up set, which pins the order: 0x12 with 0x02 in both
// stays 0x12, where clearing last would leave 0x10. Bits in neither mask survive, so 0x13 loses
// 0x02, gains 0x04 and reads 0x15.
TEST(SetSyncFlags, ClearsThenSetsAndMakesTheFieldWhenMissing) {
  EnsureAppSchemas();
  ScratchFolder folder;
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenAppTable(status, UsrSchema, 1900, folder.File("User.krv"));
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  const struct {
    bool held;
    int32_t flags, set, clear, expected;
  } cases[] = {
      {false, 0, 0x04, 0x02, 0x04},  {true, 0x13, 0x04, 0x02, 0x15}, {true, 0x12, 0x02, 0x02, 0x12},
      {true, 0x10, 0x04, 0x10, 0x04}, {true, 0x31, 0, 0x21, 0x10},    {false, 0, 0x08, 0x08, 0x08},
  };
  // Rows with held false must keep flags at 0, since the first check then reads a record that has
  // no field 1904 yet.
  for (const auto& c : cases) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    if (c.held) record->FieldById(1904, true)->SetInt32(c.flags);
    EXPECT_EQ(c.flags, GetSyncFlags(*record));
    SetSyncFlags(*record, c.set, c.clear);
    ASSERT_NE(nullptr, record->FieldById(1904));
    EXPECT_EQ(c.expected, GetSyncFlags(*record)) << c.flags << " set " << c.set << " clear " << c.clear;
  }
}

// The record is built without a table and takes its fields from table 8300, not 1900 as above, so
// a lookup tied to one table's field ids would fail here.
TEST(GetRecId, ReadsTheFieldByNameAndZeroWithoutIt) {
  EnsureAppSchemas();
  QX_Ref<QX_Record> record(QX_NEW QX_Record());
  EXPECT_EQ(0, GetRecId(*record));
  EXPECT_EQ(0, GetSyncFlags(*record));
  record->FieldBySchemaField(UsrSchema.FindTable(8300)->FindField(8301), true)->SetInt32(77);
  record->FieldBySchemaField(UsrSchema.FindTable(8300)->FindField(8304), true)->SetInt32(0x20);
  EXPECT_EQ(77, GetRecId(*record));
  EXPECT_EQ(0x20, GetSyncFlags(*record));
}

}  // namespace
