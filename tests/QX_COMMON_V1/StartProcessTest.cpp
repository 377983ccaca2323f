#include "ScratchFolder.h"
#include "StartProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The run's launch log while a case runs, and the run's own after it.
class LaunchLogOverride {
 public:
  explicit LaunchLogOverride(const std::string& path) {
    if (const char* old = std::getenv("MELVAR_LAUNCH_LOG")) mOld = old;
    _putenv_s("MELVAR_LAUNCH_LOG", path.c_str());
  }
  ~LaunchLogOverride() { _putenv_s("MELVAR_LAUNCH_LOG", mOld.c_str()); }

 private:
  std::string mOld;
};

// Each case writes the launch log of a scratch folder of its own.
class StartProcessTest : public ::testing::Test {
 protected:
  StartProcessTest() : mLog(mFolder.File("launches.txt").c_str()), mOverride(mLog) { mStartup.cb = sizeof mStartup; }

  ScratchFolder mFolder;
  const std::string mLog;
  LaunchLogOverride mOverride;
  STARTUPINFOA mStartup = {};
  PROCESS_INFORMATION mProcess = {};
};

TEST_F(StartProcessTest, AFailedStartIsMadeOnceMoreNamedInTheLaunchLogAndItsErrorKept) {
  const std::string missing = std::string("\"") + mFolder.File("NoSuchProgram.exe").c_str() + "\"";

  EXPECT_FALSE(StartProcess(missing, nullptr, mStartup, mProcess));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());

  std::ifstream in(mLog);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ("StartProcess: Wine did not start " + missing + " (error 2); starting it once more\n", written);
}

// Wine itself may fail a start now and then, before the program runs; what
// must hold is that the program runs once, whatever the launch log says of
// Wine: a start that worked is never made again.
TEST_F(StartProcessTest, AProgramThatStartsIsStartedOnce) {
  const std::string runs = mFolder.File("runs.txt").c_str();
  ASSERT_TRUE(StartProcess("cmd.exe /c echo ran>>\"" + runs + "\"& exit 7", nullptr, mStartup, mProcess, FALSE,
                           CREATE_NO_WINDOW));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mProcess.hProcess, 60000));
  DWORD code = 0;
  GetExitCodeProcess(mProcess.hProcess, &code);
  CloseHandle(mProcess.hProcess);
  CloseHandle(mProcess.hThread);
  EXPECT_EQ(7u, code);

  std::ifstream in(runs);
  const std::string ran((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ("ran\n", ran);
  std::ifstream log(mLog);
  for (std::string line; std::getline(log, line);)
    EXPECT_EQ(0u, line.rfind("StartProcess: Wine did not start ", 0)) << line;
}

}  // namespace
