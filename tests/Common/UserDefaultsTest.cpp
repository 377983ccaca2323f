// A new device user's defaults: initials from any name, the four document
// kinds numbered alike, every companion flag set, and the device type names.
#include "AP_UserDefaults.h"
#include "AppSchemas.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Table.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

namespace {

// Gives records the fields of server table 300 without opening a database. The schemas must be set
// up before FindTable is called, so the constructor does both in that order.
struct UserTable : QX_Table {
  UserTable() {
    EnsureAppSchemas();
    SetSchemaTable(SvrSchema.FindTable(300));
  }
};

TEST(SetNewUserDefaults, InitialsNumbersAndHistoriesForEveryDocumentKind) {
  const struct {
    const char* name;
    const char* initials;
  } cases[] = {{"Ann", "A"}, {"ann lee", "AL"}, {"john smith jr", "JS"}, {"maria ", "M"}, {"", ""}, {" x", " X"}};
  UserTable table;
  for (const auto& c : cases) {
    QX_Record user(&table);
    SetNewUserDefaults(user, c.name, 2);
    // The four kinds get the same initials, from two words at most: "john smith jr" gives JS. A
    // trailing space adds nothing, but a leading one counts as the first initial, so " x" gives "
    // X".
    for (int32_t field : {384, 375, 353, 450}) EXPECT_STREQ(c.initials, user.FieldById(field)->GetString().c_str());
    for (int32_t field : {381, 372, 349, 447}) EXPECT_EQ(100, user.FieldById(field)->GetInt32());
    for (int32_t field : {380, 371, 348, 446}) EXPECT_EQ(4, user.FieldById(field)->GetInt32());
    EXPECT_STREQ(c.name, user.FieldById(316)->GetString().c_str());
    EXPECT_EQ(2, user.FieldById(317)->GetInt32());
    EXPECT_STREQ("<all>", user.FieldById(346)->GetString().c_str());
    EXPECT_EQ(0, user.FieldById(307)->GetInt32());
  }
}

TEST(SetUserPermissionDefaults, PermissionsAndEveryCompanionFlag) {
  UserTable table;
  QX_Record user(&table);
  // The permission defaults go on top of the new user defaults, in the same record.
  SetNewUserDefaults(user, "Ann", 1);
  SetUserPermissionDefaults(user);
  for (int32_t field : {350, 357, 373, 379, 382, 388, 420, 441, 443, 445, 448, 454})
    EXPECT_TRUE(user.FieldById(field)->GetBool()) << field;
  // The masks are compared whole, so an extra bit fails the test as a missing one does. 0x217 and
  // 0x117 differ only in the bits 0x200 and 0x100.
  EXPECT_EQ(0x217, user.FieldById(383)->GetInt32());
  EXPECT_EQ(0x117, user.FieldById(461)->GetInt32());
  EXPECT_EQ(0x55, user.FieldById(406)->GetInt32());
  EXPECT_EQ(0x15, user.FieldById(407)->GetInt32());
  EXPECT_EQ(0x17, user.FieldById(352)->GetInt32());
  EXPECT_EQ(2, user.FieldById(419)->GetInt32());
}

TEST(PdaTypeName, NamesBothTypesAndAssertsOnOthers) {
  EXPECT_STREQ("Palm", PdaTypeName(1).c_str());
  EXPECT_STREQ("CE", PdaTypeName(2).c_str());
  EXPECT_EQ(2, PdaTypeFromName("CE"));
  EXPECT_EQ(1, PdaTypeFromName("Palm"));
  // From here on asserts are counted. The unknown number 3 and the name "ce", wrong only in case,
  // must still return a value, and together leave two asserts.
  AssertCapture asserts;
  EXPECT_STREQ("Unknown", PdaTypeName(3).c_str());
  EXPECT_EQ(0, PdaTypeFromName("ce"));
  EXPECT_EQ(2u, asserts.Count());
}

}  // namespace
