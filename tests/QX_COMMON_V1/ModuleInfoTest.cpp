/*
 * Checks how a module's path is split into folder, name and extension, and how its version texts
 * are read. The folder cases use made-up paths; the version cases read this test program itself
 * and a file without version data.
 */
#include "QX_File.h"
#include "QX_ModuleInfo.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

namespace {

TEST(QX_ModuleInfo, ProgramFolderCutsTheLastWholeBuildFolder) {
  struct Case {
    const char* program;
    const char* folder;
  } cases[] = {
      {"C:\\Proj\\Admin\\BLD\\Debug\\Admin.exe", "C:\\Proj\\Admin\\"},  // BLD wins over the later Debug
      {"C:\\Proj\\Admin\\Release\\Admin.exe", "C:\\Proj\\Admin\\"},
      {"C:\\Proj\\Release\\Sub\\debug\\Admin.exe", "C:\\Proj\\Release\\Sub\\"},
      {"C:\\Bld\\x\\bld\\y\\Admin.exe", "C:\\Bld\\x\\"},  // the last BLD
      {"C:\\Program Files\\App\\Admin.exe", "C:\\Program Files\\App\\"},
      {"C:\\BLDG\\App\\Admin.exe", "C:\\BLDG\\App\\"},  // whole components only
      {"C:\\MyDebugTools\\Releases\\Admin.exe", "C:\\MyDebugTools\\Releases\\"},
      {"\\\\server\\share\\BLD\\Admin.exe", "\\\\server\\share\\"},
  };
  // A BLD component is looked for first, then Release or Debug, with case ignored; the last match
  // is cut together with all that follows it. So Proj\Release\Sub\debug loses only debug, while
  // BLD\Debug is cut at BLD.
  for (const Case& c : cases) {
    QX_ModuleInfo info{QX_Path(c.program)};
    EXPECT_STREQ(info.GetDirectory(true).c_str(), c.folder) << c.program;
  }
  QX_ModuleInfo unstripped{QX_Path("C:\\Proj\\BLD\\Admin.exe")};
  EXPECT_STREQ(unstripped.GetDirectory(false).c_str(), "C:\\Proj\\BLD\\");
  EXPECT_STREQ(unstripped.GetFileName().c_str(), "Admin");
  EXPECT_STREQ(unstripped.GetExtension().c_str(), ".exe");
}

TEST(QX_ModuleInfo, ThisProgramsFolderAndVersionTexts) {
  char own[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, own, MAX_PATH), 0u);
  QX_Path folder;
  QXU_GetAppDirectory(folder, nullptr);
  // The program's folder is expected unstripped: a build folder in its path stays.
  EXPECT_STREQ(folder.c_str(), QX_Path(own).GetDriveDir().c_str());
  // The closing backslash lets callers append a file name directly.
  EXPECT_EQ(folder.c_str()[folder.GetString().Length() - 1], '\\');

  QX_ModuleInfo info(nullptr);
  // This name and the texts below belong to the test program and its version resource, and must
  // change along with them.
  EXPECT_STREQ(info.GetFileName().c_str(), "qx_common_tests");
  EXPECT_STREQ(info.GetProductVersion().c_str(), "5.0.17.0");
  EXPECT_STREQ(info.GetSpecialBuild().c_str(), "nightly");
  EXPECT_STREQ(info.GetLegalTrademarks().c_str(), "marks");
  EXPECT_STREQ(info.GetLegalNotice().c_str(), "notice");
  EXPECT_STREQ(info.GetComments().c_str(), "");  // only the first translation had one
}

TEST(QX_ModuleInfo, FileWithoutVersionResourceGivesEmptyTexts) {
  QX_Path path = QXU_GetTempFileName("ver");
  ASSERT_FALSE(path.IsEmpty());
  QX_ModuleInfo info(path);
  // A missing resource is no error for the caller: the texts are just empty.
  EXPECT_STREQ(info.GetProductVersion().c_str(), "");
  EXPECT_STREQ(info.GetComments().c_str(), "");
  QX_File(path, "").Remove();
}

}  // namespace
