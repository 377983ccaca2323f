#include "PrivateProgram.h"

#include "QX_File.h"
#include "StartProcess.h"
#include "QX_Status.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kCopyFlag[] = "MELVAR_PRIVATE_PROGRAM";
const char kPrivateSuffix[] = "InPrivateProgram";

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// GoogleTest's filter wildcards: '*' any text, '?' one character.
bool WildcardMatches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') return WildcardMatches(pattern + 1, name) || (*name != '\0' && WildcardMatches(pattern, name + 1));
  return *name != '\0' && (*pattern == '?' || *pattern == *name) && WildcardMatches(pattern + 1, name + 1);
}

bool AnyPatternMatches(const std::string& patterns, const std::string& name) {
  size_t start = 0;
  for (;;) {
    const size_t end = patterns.find(':', start);
    if (WildcardMatches(patterns.substr(start, end - start).c_str(), name.c_str())) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// Whether the filter selects the case, read as GoogleTest reads it: the
// patterns before a '-' select (all cases when there are none), the ones
// after it leave out.
bool FilterSelects(const std::string& filter, const std::string& suite, const std::string& test) {
  const bool disabled = suite.rfind("DISABLED_", 0) == 0 || test.rfind("DISABLED_", 0) == 0;
  if (disabled && !GTEST_FLAG_GET(also_run_disabled_tests)) return false;
  const size_t dash = filter.find('-');
  std::string selecting = filter.substr(0, dash);
  if (selecting.empty()) selecting = "*";
  const std::string name = suite + "." + test;
  return AnyPatternMatches(selecting, name) &&
         (dash == std::string::npos || !AnyPatternMatches(filter.substr(dash + 1), name));
}

// Starts exe for the cases that match the filter (and the further
// arguments), with the environment variable flag set, and waits for its end;
// answers its exit code, or says in problem why it could not start.
DWORD RunProgram(const char* exe, const char* filter, const char* flag, std::string& problem,
                 const std::string& arguments = std::string()) {
  std::string command = std::string("\"") + exe + "\" --gtest_filter=" + filter + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  DWORD code = 0xFFFFFFFF;
  SetEnvironmentVariableA(flag, "1");
  if (StartProcess(command, nullptr, startup, process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  } else {
    problem = "error " + std::to_string(GetLastError());
  }
  SetEnvironmentVariableA(flag, nullptr);
  return code;
}

// Makes the folder and puts program into it as copy: a hard link when link
// is set and the file system allows one (the program is large), a copy
// otherwise. Answers why it could not, or nothing.
std::string PlaceProgram(const QX_Path& program, const QX_Path& folder, const QX_Path& copy, bool link) {
  if (!QXU_CreateDirectory(folder)) return std::string("the folder ") + folder.c_str() + " could not be made";
  if (link && CreateHardLinkA(copy.c_str(), program.c_str(), nullptr)) return std::string();
  QX_Status status;
  QXU_FileCopy(status, program, copy);
  return status.Ok() ? std::string() : status.Description().c_str();
}

void RemoveFolder(const QX_Path& folder) {
  QX_Status status;
  QXU_RemoveTree(status, folder);
  QXU_RemoveDirectory(folder);
}

// A folder of a run's own in the temporary folder, holding a copy of this
// program that each private case's copy links to, and removed with all that
// is in it when the run ends. A case's copy could not be a hard link to the
// running program itself: that link is this process's image file, which
// cannot be removed while the run goes on, so every case left its folder
// behind.
class PrivateRunFolder {
 public:
  PrivateRunFolder() {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    // Wine reuses process ids, and a folder left by an earlier run may still
    // be in use: the tick count keeps names apart.
    mFolder = QXU_GetTempDir() + QXU_Format("MelvarPrivate%lu_%lu", GetCurrentProcessId(),
                                            static_cast<unsigned long>(GetTickCount()));
    RemoveFolder(mFolder);
    mProgram = mFolder + "private_tests.exe";
    mProblem = PlaceProgram(QX_Path(exe), mFolder, mProgram, false);
  }
  ~PrivateRunFolder() { RemoveFolder(mFolder); }
  PrivateRunFolder(const PrivateRunFolder&) = delete;
  PrivateRunFolder& operator=(const PrivateRunFolder&) = delete;

  const QX_Path& Folder() const { return mFolder; }
  const QX_Path& Program() const { return mProgram; }
  // Why the copy could not be made; empty when it was.
  const std::string& Problem() const { return mProblem; }

 private:
  QX_Path mFolder, mProgram;
  std::string mProblem;
};

// Runs one case in a new copy of the run's program in a folder of its own,
// removed when the case ends; answers the copy's exit code. Its report goes
// to this program's output.
unsigned long RunCaseInPrivateCopy(const PrivateRunFolder& run, const std::string& name) {
  static int counter = 0;
  const QX_Path folder = run.Folder() + QXU_Format("case%d", ++counter);
  const QX_Path copy = folder + "private_tests.exe";
  std::string problem = run.Problem();
  if (problem.empty()) problem = PlaceProgram(run.Program(), folder, copy, true);
  // The report is written when the copy has run its case to the end: a copy
  // killed from outside may still end with code 0, and must not pass.
  const QX_Path report = folder + "report.xml";
  DWORD code = 0xFFFFFFFF;
  if (problem.empty())
    code = RunProgram(copy.c_str(), name.c_str(), kCopyFlag, problem,
                      std::string(" \"--gtest_output=xml:") + report.c_str() + "\"");
  if (!problem.empty())
    std::fprintf(stderr, "%s: no private copy could be started: %s\n", name.c_str(), problem.c_str());
  if (code == 0 && !QXU_FileExists(report)) {
    std::fprintf(stderr, "%s: the private copy ended without its report, as a killed copy does\n", name.c_str());
    code = 1;
  }
  RemoveFolder(folder);
  return code;
}

}  // namespace

bool InPrivateProgram() { return getenv(kCopyFlag) != nullptr; }

int RunAllTestsWithPrivateCases() {
  if (InPrivateProgram() || GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  const std::string filter = GTEST_FLAG_GET(filter);
  std::vector<std::string> privateCases;
  std::string privateSuites;
  bool othersSelected = false;
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *unit.GetTestSuite(s);
    const bool isPrivate = EndsWith(suite.name(), kPrivateSuffix);
    if (isPrivate) privateSuites += std::string(privateSuites.empty() ? "" : ":") + suite.name() + ".*";
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const char* test = suite.GetTestInfo(t)->name();
      if (!FilterSelects(filter, suite.name(), test)) continue;
      if (isPrivate) {
        privateCases.push_back(std::string(suite.name()) + "." + test);
      } else {
        othersSelected = true;
      }
    }
  }
  int code = 0;
  if (othersSelected || privateCases.empty()) {
    if (!privateSuites.empty())
      GTEST_FLAG_SET(filter, filter + (filter.find('-') == std::string::npos ? "-" : ":") + privateSuites);
    code = RUN_ALL_TESTS();
  }
  if (!privateCases.empty()) {
    const PrivateRunFolder run;
    for (const std::string& name : privateCases) {
      if (RunCaseInPrivateCopy(run, name) != 0) code = 1;
    }
  }
  return code;
}

bool InChildProcess(const char* flag) { return getenv(flag) != nullptr; }

unsigned long RunInChildProcess(const char* filter, const char* flag) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string problem;
  const DWORD code = RunProgram(exe, filter, flag, problem);
  if (!problem.empty()) std::fprintf(stderr, "%s: no child process could be started: %s\n", filter, problem.c_str());
  return code;
}
