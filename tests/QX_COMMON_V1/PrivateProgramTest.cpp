// A test program started by hand runs each private case in a copy of itself
// in a folder of its own (PrivateProgram.h): the folder goes when its case
// ends, whether the case passed, failed or ended the copy mid-case, and the
// run's folder with it when the run ends, so that no copy is left behind in
// the temporary folder.
#include "PrivateProgram.h"
#include "QX_File.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kProbeFlag[] = "MELVAR_PRIVATE_PROBE";
const char kProbeLog[] = "MELVAR_PRIVATE_PROBE_LOG";

bool Probing() { return InChildProcess(kProbeFlag) && InPrivateProgram(); }

// The folder that holds path (a file, or a folder named with its trailing
// separator).
std::string FolderOf(std::string path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path.substr(0, path.find_last_of('\\') + 1);
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(line);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// Adds this copy's line to the log: how its case ends, its folder, and the
// folders of the cases before it that are still there.
void NoteThisCopy(const char* outcome) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string left;
  std::ifstream earlier(std::getenv(kProbeLog));
  for (std::string line; std::getline(earlier, line);) {
    const std::vector<std::string> fields = Split(line, '|');
    if (fields.size() > 1 && QXU_FileExists(QX_Path(fields[1].c_str()))) left += fields[1] + ";";
  }
  earlier.close();
  std::ofstream(std::getenv(kProbeLog), std::ios::app) << outcome << "|" << FolderOf(exe) << "|" << left << "\n";
}

// The copies' cases, run by the case below only.
TEST(PrivateProbeInPrivateProgram, Passes) {
  if (!Probing()) GTEST_SKIP() << "runs in a private copy of the case below only";
  NoteThisCopy("passed");
}

TEST(PrivateProbeInPrivateProgram, Fails) {
  if (!Probing()) GTEST_SKIP() << "runs in a private copy of the case below only";
  NoteThisCopy("failed");
  ADD_FAILURE() << "fails on purpose";
}

TEST(PrivateProbeInPrivateProgram, EndsTheCopy) {
  if (!Probing()) GTEST_SKIP() << "runs in a private copy of the case below only";
  NoteThisCopy("ended");
  std::abort();
}

TEST(PrivateProgram, EachCaseFolderGoesWhenItsCaseEndsPassedFailedOrEndedMidCase) {
  ScratchFolder scratch;
  const QX_Path log = scratch.File("copies.txt");
  SetEnvironmentVariableA(kProbeLog, log.c_str());
  const unsigned long code = RunInChildProcess("PrivateProbeInPrivateProgram.*", kProbeFlag);
  SetEnvironmentVariableA(kProbeLog, nullptr);
  EXPECT_EQ(1u, code) << "two of the run's cases failed";

  std::ifstream in(log.c_str());
  std::vector<std::vector<std::string>> copies;
  for (std::string line; std::getline(in, line);) copies.push_back(Split(line, '|'));
  ASSERT_EQ(3u, copies.size()) << "each case ran in its copy";
  const char* const outcomes[] = {"passed", "failed", "ended"};
  for (size_t i = 0; i < copies.size(); ++i) {
    ASSERT_GE(copies[i].size(), 2u);
    EXPECT_EQ(outcomes[i], copies[i][0]);
    EXPECT_EQ(2u, copies[i].size()) << copies[i][0] << ": the copy found earlier folders left: " << copies[i][2];
    EXPECT_FALSE(QXU_FileExists(QX_Path(copies[i][1].c_str()))) << copies[i][1];
  }
  const std::string run = FolderOf(copies[0][1]);
  EXPECT_EQ(0u, run.find(QXU_GetTempDir().c_str())) << run;
  EXPECT_FALSE(QXU_FileExists(QX_Path(run.c_str()))) << "the run's folder " << run;
}

}  // namespace
