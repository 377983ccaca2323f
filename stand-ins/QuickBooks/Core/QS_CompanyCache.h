// The company the stand-in keeps in memory between the sessions of its
// process, as QuickBooks keeps its company open: a session takes the kept
// company instead of reading the whole file again while it still holds
// what its files hold (QS_CompanyStore::IsCurrent), and gives it back when
// it ends. One company at a time, as QuickBooks has one open.
#pragma once
#include "QS_CompanyStore.h"

#include <cstdint>
#include <memory>
#include <string>

class QS_CompanyCache {
 public:
  // The company of the path for a session: the kept one when it is that
  // company and current, else read from the file (null, with error, when
  // that fails). Either way nothing stays kept.
  static std::unique_ptr<QS_CompanyStore> Take(const std::string& path, std::string& error);
  // Keeps the company of a session that ended, in place of the one kept,
  // when it is current; drops it otherwise.
  static void Keep(std::unique_ptr<QS_CompanyStore> store);
  static bool HoldsCompany();
  // How many times Take read a company from its file.
  static uint64_t FileLoads();
};
