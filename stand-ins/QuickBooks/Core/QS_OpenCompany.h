// Which company file counts as "open in QuickBooks": the one a session gets
// when BeginSession names no file. The environment variable
// QBSTANDIN_OPEN_COMPANY (per process, for tests running side by side) wins
// over the registry value that the QuickBooks window program sets while it
// runs (HKEY_CURRENT_USER\Software\QuickBooksStandIn, OpenCompanyFile).
#pragma once
#include <string>

class QS_OpenCompany {
 public:
  static std::string Get();
  static bool Set(const std::string& path);
  // Clears the registry value when it still names path.
  static void Clear(const std::string& path);
};
