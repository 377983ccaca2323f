#include "AP_RegistryKey.h"
#include "AP_Schema.h"
#include "AP_SyncRoundTrip.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "QX_Registry.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sets the program's AdminDb value for one test and puts back what it held.
class AdminDbValue {
 public:
  explicit AdminDbValue(const char* path) {
    QX_Status status;
    mOld = QX_Registry(AP_REGISTRY_KEY).GetString(status, "AdminDb", "");
    Set(path);
  }
  ~AdminDbValue() { Set(mOld.IsEmpty() ? nullptr : mOld.c_str()); }
  // Null removes the value.
  static void Set(const char* path) {
    QX_Status status;
    if (path)
      QX_Registry(AP_REGISTRY_KEY).SetString(status, "AdminDb", path);
    else
      QX_Registry(AP_REGISTRY_KEY).DeleteValue(status, "AdminDb");
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  }

 private:
  QX_String mOld;
};

std::string PrepareText(const char* userName) {
  QX_Status status;
  AP_SyncRoundTrip roundTrip(SvrSchema, UsrSchema, userName);
  EXPECT_EQ(status.Ok(), roundTrip.Prepare(status));
  return status.Ok() ? "" : status.Description().c_str();
}

const char kKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zell Technologies\\MelvarMobileSales";

TEST(SyncRoundTripPrepareInRegistry, AMissingAdministrationDatabaseIsNamedWithWhereItWasLookedFor) {
  EnsureAppSchemas();
  ScratchFolder folder;
  const QX_Path missing = folder.File("Gone.krv");
  AdminDbValue value(nullptr);
  EXPECT_EQ(std::string("Unable to launch file 'MelvarAdmin.krv' (Company and User setup).\n\nThe path to "
                        "'MelvarAdmin.krv' is obtained from registry entry:\n   ") +
                kKey + "\n\nThe registry entry did not contain a file path.",
            PrepareText("anne"));
  AdminDbValue::Set(missing.c_str());
  EXPECT_EQ(std::string("Unable to launch file 'MelvarAdmin.krv' (Company and User setup)\nbecause the file is not "
                        "in the expected location.\n\nThe path to 'MelvarAdmin.krv' is obtained from registry "
                        "entry:\n   ") +
                kKey + "\n\nThe path returned from the registry entry was:\n   " + missing.c_str() +
                "\n\nA new file can be created by starting MelvarAdmin from StartMenu.\nYou will then need to "
                "re-add companies and users etc.",
            PrepareText("anne"));
}

TEST(SyncRoundTripPrepareInRegistry, UsersAndCompaniesThatCannotBeFoundFailWithTheirOwnText) {
  EnsureAppSchemas();
  ScratchFolder folder;
  const QX_Path admin = folder.File("MelvarAdmin.krv");
  AddAppRecord(admin, SvrSchema, 100, {{101, 1, nullptr}});
  AdminDbValue value(admin.c_str());
  EXPECT_EQ("User 'anne' is not known to 'MelvarAdmin'\nUsers are added to 'Melvar' via the administration "
            "utility.\n\nYou can launch the 'MelvarAdmin' utility from your Start Menu.",
            PrepareText("anne"));

  AddAppRecord(admin, SvrSchema, 700,
               {{701, 3, nullptr}, {704, 0, "C:\\QB\\Three.qbw"}, {705, 0, "C:\\Co3.krv"}, {709, 1, nullptr},
                {710, 2, nullptr}});
  AddAppRecord(admin, SvrSchema, 700, {{701, 4, nullptr}, {705, 0, "C:\\Co4.krv"}, {709, 0, nullptr}});
  const struct {
    int32_t recId;
    const char* name;
    int32_t company;
  } users[] = {{5, "anne", 3}, {6, "bob", 4}, {7, "carl", 0}, {8, "dora", 9}};
  for (const auto& u : users) {
    const std::string file = std::string("C:\\") + u.name + ".krv";
    AddAppRecord(admin, SvrSchema, 300,
                 {{301, u.recId, nullptr}, {305, 0, u.name}, {306, 0, file.c_str()}, {307, u.company, nullptr}});
  }
  EXPECT_EQ("User 'erin' is not known to 'Melvar Admin'\nUsers are added to 'Melvar' via the administration "
            "utility.\n\nYou can launch 'MelvarAdmin' utility from your Start Menu.",
            PrepareText("erin"));
  EXPECT_EQ("User 'carl' is not associated with a company.\n\nUser setup is done within the 'MelvarAdmin' utility "
            "in\nthe User, Settings section.\n\nPlease fix and re-run HotSync.",
            PrepareText("carl"));
  EXPECT_EQ("Unable to find Company record for User.", PrepareText("dora"));

  const struct {
    const char* name;
    int32_t userRecId, company, syncMethod;
    const char* userDb;
  } found[] = {{"anne", 5, 3, 1, "C:\\anne.krv"}, {"bob", 6, 4, 0, "C:\\bob.krv"}};
  for (const auto& f : found) {
    QX_Status status;
    AP_SyncRoundTrip roundTrip(SvrSchema, UsrSchema, f.name);
    ASSERT_TRUE(roundTrip.Prepare(status)) << status.Description().c_str();
    EXPECT_EQ(f.userRecId, roundTrip.UserRecId());
    EXPECT_EQ(f.company, roundTrip.CompanyRecId());
    EXPECT_EQ(f.syncMethod, roundTrip.SyncMethod());
    EXPECT_STREQ(f.userDb, roundTrip.UserDbPath().c_str());
  }
}

}  // namespace
