// A generated company file in a folder of its own under the test's working
// folder (in the build tree), named after the running test, with helpers to
// script its control file and read its request log. The company goes when
// the test ends; its request log stays, so that a failing run can be read.
#pragma once
#include "QS_CompanyStore.h"
#include "QS_File.h"
#include "QS_StoreGenerator.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

class QS_TestCompany {
 public:
  explicit QS_TestCompany(const QS_StoreGenerator::Options& options = SmallOptions(false)) {
    static int serial = 0;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "outside-a-test";
    for (char& c : name) {
      if (c == '/' || c == '\\' || c == ':') c = '_';
    }
    char here[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, here);
    std::string companies = std::string(here) + "\\companies";
    CreateDirectoryA(companies.c_str(), nullptr);
    mFolder = companies + "\\" + name + "-" + std::to_string(++serial);
    CreateDirectoryA(mFolder.c_str(), nullptr);
    mPath = mFolder + "\\Company.QBW";
    RemoveFiles({"", ".control", ".log", ".tmp", ".journal"});
    QS_CompanyStore store(mPath);
    QS_StoreGenerator::Generate(options, store);
    std::string error;
    store.Save(error);
  }
  ~QS_TestCompany() { RemoveFiles({"", ".control", ".tmp", ".journal"}); }

  static QS_StoreGenerator::Options SmallOptions(bool canadian = false) {
    QS_StoreGenerator::Options options;
    options.customers = 40;
    options.items = 27;
    options.vendors = 5;
    options.invoices = 10;
    options.estimates = 5;
    options.creditMemos = 5;
    options.purchaseOrders = 5;
    options.canadian = canadian;
    return options;
  }

  const std::string& Path() const { return mPath; }
  const std::string& Folder() const { return mFolder; }
  void Control(const std::string& text) const {
    std::string error;
    QS_File::WriteAtomic(mPath + ".control", text, error);
  }
  std::string ReadFile(const std::string& suffix) const {
    std::string text, error;
    QS_File::Read(mPath + suffix, text, error);
    return text;
  }

 private:
  void RemoveFiles(std::initializer_list<const char*> suffixes) const {
    for (const char* suffix : suffixes) DeleteFileA((mPath + suffix).c_str());
  }

  std::string mFolder, mPath;
};

// Occurrences of a fragment in a text.
inline size_t CountOf(const std::string& text, const std::string& fragment) {
  size_t count = 0;
  for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
  return count;
}
