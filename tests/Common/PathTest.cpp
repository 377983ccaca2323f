// The program's fixed places: the development layout is recognised by the
// folder's name alone, and the administration database lies in the program
// folder.
#include "AP_Path.h"

#include <gtest/gtest.h>

namespace {

TEST(PTH_IsAdminFolder, EndsInAdminInAnyCaseWithOrWithoutOneSeparator) {
  const struct {
    const char* path;
    bool admin;
  } cases[] = {
      {"C:\\Dev\\Admin", true},        {"C:\\Dev\\admin\\", true}, {"C:\\Dev\\MelvarAdmin/", true},
      {"C:\\Dev\\ADMIN", true},        {"C:\\Dev\\Admins", false}, {"C:\\Dev\\Admin\\\\", false},
      {"C:\\Dev\\Admin\\Bin", false},  {"dmin", false},            {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.admin, PTH_IsAdminFolder(QX_Path(c.path))) << c.path;
}

TEST(PTH_MelvarAdminDbPath, LiesInTheProgramFolder) {
  const QX_Path folder = PTH_ProgramFolder();
  ASSERT_FALSE(folder.IsEmpty());
  EXPECT_TRUE(PTH_ProgramFolderPath() == folder);
  EXPECT_TRUE(PTH_MelvarAdminDbPath() == folder + "MelvarAdmin.krv");
  EXPECT_TRUE(PTH_PdaProgramPath() == folder + "Melvar.exe") << "the test folder is no development layout";
  EXPECT_STREQ("\\Melvar.krv", PTH_PdaDbPath().c_str());
}

}  // namespace
