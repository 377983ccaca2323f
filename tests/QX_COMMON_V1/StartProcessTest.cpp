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

TEST(StartProcessTest, AFailedStartIsMadeOnceMoreNamedInTheLaunchLogAndItsErrorKept) {
  ScratchFolder folder;
  const std::string log = folder.File("launches.txt").c_str();
  LaunchLogOverride override(log);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  const std::string missing = std::string("\"") + folder.File("NoSuchProgram.exe").c_str() + "\"";

  EXPECT_FALSE(StartProcess(missing, nullptr, startup, process));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());

  std::ifstream in(log);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ("StartProcess: Wine did not start " + missing + " (error 2); starting it once more\n", written);
}

TEST(StartProcessTest, AProgramThatStartsIsStartedOnce) {
  ScratchFolder folder;
  const std::string log = folder.File("launches.txt").c_str();
  LaunchLogOverride override(log);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(StartProcess("cmd.exe /c exit 7", nullptr, startup, process, FALSE, CREATE_NO_WINDOW));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 60000));
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  EXPECT_EQ(7u, code);
  EXPECT_FALSE(std::ifstream(log).good());
}

}  // namespace
