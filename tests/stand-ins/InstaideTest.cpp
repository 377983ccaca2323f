// The Palm install-library stand-in, loaded by path from a folder of its
// own as the program loads it: the users of its users file as discovery
// reads them, and the queueing of a file for a user's next HotSync.
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The size goes both ways: the buffer's capacity in, the needed or written length out. The tests
// below expect 0 for success, -1 for an index past the last user and -2 for a buffer that is too
// small.
typedef int16_t (*GetUserCountFn)();
typedef int16_t (*GetUserFn)(uint16_t index, char* name, uint16_t* size);
typedef int32_t (*InstallFileFn)(const char* user, const char* file);

// A missing export comes back as a null pointer, which SetUp checks before any test calls through
// it. The step through void (*)() is the neutral function type that compilers accept between two
// unlike signatures.
template <typename Fn>
Fn Export(HMODULE library, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// Binary mode keeps the \r\n line ends that the log comparison counts on. A file that cannot be
// opened reads as an empty string, so a missing file fails the comparison.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class InstaideStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library is copied first so that its users file, its log and its install folder all lie
    // in this test's own folder.
    ASSERT_TRUE(CopyFileA(INSTAIDE_DLL, Path("Instaide.dll").c_str(), FALSE));
    // The lines end in \r\n and in \n alone, so both endings have to be understood. The stream is
    // a temporary, closed at the end of the statement, so the file is complete before the library
    // loads.
    std::ofstream(Path("InstaideUsers.txt"), std::ios::binary)
        << "Rep1\r\nRep2\n\n" << std::string(300, 'x') << "\r\n..\r\nA Long Palm User Name\r\n";
    std::ofstream(Path("Melvar.prc"), std::ios::binary) << "application";
    mLibrary = LoadLibraryA(Path("Instaide.dll").c_str());
    ASSERT_NE(nullptr, mLibrary);
    mGetUserCount = Export<GetUserCountFn>(mLibrary, "PltGetUserCount");
    mGetUser = Export<GetUserFn>(mLibrary, "PltGetUser");
    mInstallFile = Export<InstallFileFn>(mLibrary, "PltInstallFile");
    ASSERT_TRUE(mGetUserCount && mGetUser && mInstallFile);
  }
  // GoogleTest calls this even when SetUp failed, hence the null check. It runs before mFolder is
  // destroyed, and Windows does not delete a DLL file that is still loaded.
  void TearDown() override {
    if (mLibrary) FreeLibrary(mLibrary);
  }
  std::string Path(const char* name) const { return mFolder.File(name).c_str(); }

  ScratchFolder mFolder;
  HMODULE mLibrary = nullptr;
  GetUserCountFn mGetUserCount = nullptr;
  GetUserFn mGetUser = nullptr;
  InstallFileFn mInstallFile = nullptr;
};

TEST_F(InstaideStandIn, ListsTheUsersOfItsFileInOrderIntoTheCallersBuffer) {
  // The empty line and the overlong one are no names.
  ASSERT_EQ(4, mGetUserCount());
  const char* expected[] = {"Rep1", "Rep2", "..", "A Long Palm User Name"};
  for (uint16_t i = 0; i < 4; ++i) {
    char name[80];
    // Set afresh on each round, because the call overwrites it with the length including the
    // terminator: 5 for "Rep1".
    uint16_t size = sizeof name;
    EXPECT_EQ(0, mGetUser(i, name, &size)) << i;
    EXPECT_STREQ(expected[i], name);
    EXPECT_EQ(strlen(expected[i]) + 1, size);
  }
  // A buffer one byte short is left alone and told the size needed.
  char small[21] = "untouched";
  // The last name has 21 characters and needs 22 bytes with its terminator, one more than this
  // buffer has.
  uint16_t size = sizeof small;
  EXPECT_EQ(-2, mGetUser(3, small, &size));
  EXPECT_STREQ("untouched", small);
  EXPECT_EQ(22, size);
  size = 80;
  // The four users have the indexes 0 to 3, so 4 is the first one refused.
  EXPECT_EQ(-1, mGetUser(4, small, &size));
}

TEST_F(InstaideStandIn, QueuesAFileForAKnownUserAndLogsEveryCall) {
  const std::string prc = Path("Melvar.prc");
  struct Case {
    const char* user;
    std::string file;
    int32_t result;
    const char* logged;
  } cases[] = {
      {"Rep2", prc, 0, "queued as Install\\Rep2\\Melvar.prc -> 0"},
      {"Nobody", prc, -1, "unknown user -> -1"},
      {"rep2", prc, -1, "unknown user -> -1"},
      // Listed, but a name that would lead out of the install folder.
      {"..", prc, -1, "unknown user -> -1"},
      {"Rep1", Path("Missing.prc"), -2, "no such file -> -2"},
      {"Rep1", Path(""), -2, "no such file -> -2"},
  };
  std::string log;
  // The expected log grows with each call, refused ones included, and is compared as a whole
  // afterwards, so a missing, extra or reordered line fails the test. User names compare with
  // case: "rep2" is unknown although "Rep2" is listed.
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, mInstallFile(c.user, c.file.c_str())) << c.user << " " << c.file;
    log += std::string("PltInstallFile user='") + c.user + "' file='" + c.file + "': " + c.logged + "\r\n";
  }
  EXPECT_EQ(log, ReadFile(Path("Instaide.log")));
  EXPECT_EQ("application", ReadFile(Path("Install\\Rep2\\Melvar.prc")));
  // A refused call leaves no folder behind, neither for an unknown user nor for Rep1, who is known
  // but was only given files that do not exist.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Path("Install\\Nobody").c_str()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Path("Install\\Rep1").c_str()));
}

// Only the export table matters here, so the variant is loaded from where it was built, with no
// users file set up for it.
TEST(InstaideStandInVariant, LacksOnlyTheInstallExport) {
  HMODULE variant = LoadLibraryA(INSTAIDE_WITHOUT_INSTALL_DLL);
  ASSERT_NE(nullptr, variant);
  EXPECT_NE(nullptr, GetProcAddress(variant, "PltGetUserCount"));
  EXPECT_NE(nullptr, GetProcAddress(variant, "PltGetUser"));
  EXPECT_EQ(nullptr, GetProcAddress(variant, "PltInstallFile"));
  FreeLibrary(variant);
}

}  // namespace
