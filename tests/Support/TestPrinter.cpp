/*
 * Sets up a PostScript printer whose port is a file, removes it on destruction, and reads that
 * file back as the printed output.
 */
#include "TestPrinter.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>

namespace {
std::string WindowsPath(std::string path) {
  for (char& ch : path)
    if (ch == '/') ch = '\\';
  return path;
}
}  // namespace

std::string TestName() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "NoTest";
  // A parameterised test such as "Suite/Case.Test/0" becomes "Suite_Case.Test_0"; a slash would
  // name a folder.
  for (char& ch : name)
    if (ch == '/') ch = '_';
  return name;
}

TestPrinter::TestPrinter(const std::string& name, const TestPage& page) : mName(name) {
  CreateDirectoryA(MELVAR_PRINTOUT_DIR, nullptr);
  mPort = WindowsPath(std::string(MELVAR_PRINTOUT_DIR) + "/" + name + ".ps");
  // A file left by an earlier run would otherwise be read by Output() as this run's job.
  DeleteFileA(mPort.c_str());
  PR_InstallFilePrinter(mProblem, mName, page, mPort);
}

TestPrinter::~TestPrinter() { PR_RemoveFilePrinter(mName); }

std::string TestPrinter::Output() const {
  std::ifstream in(mPort, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
