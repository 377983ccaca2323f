// The program's fixed places: the development layout is recognised by the
// folder's name alone, a development file is taken only where it exists,
// and the administration database lies in the program folder.
#include "AP_Path.h"
#include "QX_File.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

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

// A folder ending in "Admin" names the development build's file only where
// that file is; elsewhere, and in any other folder, the program folder's.
TEST(PTH_InstallSource, TakesTheDevelopmentFileOnlyWhereItExists) {
  ScratchFolder scratch;
  const char* const development = "..\\Pda\\Obj\\Melvar_debug.prc";
  const QX_Path installed = scratch.File("MelvarAdmin");
  const QX_Path other = scratch.File("Melvar");
  ASSERT_TRUE(QXU_CreateDirectory(installed));
  EXPECT_TRUE(PTH_InstallSource(installed, "Melvar.prc", development) == installed + "Melvar.prc");
  QX_Status status;
  QXU_CreateDirectories(status, scratch.File("Pda\\Obj"));
  std::ofstream(scratch.File("Pda\\Obj\\Melvar_debug.prc").c_str()) << "built";
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_TRUE(PTH_InstallSource(installed, "Melvar.prc", development) == installed + development);
  EXPECT_TRUE(PTH_InstallSource(other, "Melvar.prc", development) == other + "Melvar.prc");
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
