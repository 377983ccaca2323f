// A generated company file in a folder of its own, removed afterwards, with
// helpers to script its control file and read its request log.
#pragma once
#include "QS_CompanyStore.h"
#include "QS_File.h"
#include "QS_StoreGenerator.h"

#include <windows.h>

#include <string>

class QS_TestCompany {
 public:
  explicit QS_TestCompany(const QS_StoreGenerator::Options& options = SmallOptions()) {
    static int serial = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    mFolder = std::string(temp) + "qs-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
    CreateDirectoryA(mFolder.c_str(), nullptr);
    mPath = mFolder + "\\Company.QBW";
    QS_CompanyStore store(mPath);
    QS_StoreGenerator::Generate(options, store);
    std::string error;
    store.Save(error);
  }
  ~QS_TestCompany() {
    for (const char* suffix : {"", ".control", ".log", ".tmp"}) DeleteFileA((mPath + suffix).c_str());
    RemoveDirectoryA(mFolder.c_str());
  }

  static QS_StoreGenerator::Options SmallOptions() {
    QS_StoreGenerator::Options options;
    options.customers = 40;
    options.items = 27;
    options.vendors = 5;
    options.invoices = 10;
    options.estimates = 5;
    options.creditMemos = 5;
    options.purchaseOrders = 5;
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
  std::string mFolder, mPath;
};

// Occurrences of a fragment in a text.
inline size_t CountOf(const std::string& text, const std::string& fragment) {
  size_t count = 0;
  for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
  return count;
}
