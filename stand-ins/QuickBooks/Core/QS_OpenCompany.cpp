/*
 * Finds, records and clears the path of the company file that counts as open. Get asks the
 * environment first and then the registry, while Set and Clear touch the registry only.
 */
#include "QS_OpenCompany.h"

#include <windows.h>

namespace {
const char kKey[] = "Software\\QuickBooksStandIn";
const char kValue[] = "OpenCompanyFile";
const char kVariable[] = "QBSTANDIN_OPEN_COMPANY";

std::string ReadRegistry() {
  char buffer[MAX_PATH * 2] = {};
  DWORD size = sizeof buffer - 1;
  if (RegGetValueA(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) {
    return std::string();
  }
  return buffer;
}
}  // namespace

std::string QS_OpenCompany::Get() {
  char buffer[MAX_PATH * 2] = {};
  DWORD length = GetEnvironmentVariableA(kVariable, buffer, sizeof buffer);
  // A length of 0 means unset or empty, and one as large as the buffer means the value did not
  // fit; both fall back to the registry.
  if (length > 0 && length < sizeof buffer) return buffer;
  return ReadRegistry();
}

bool QS_OpenCompany::Set(const std::string& path) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The size includes the closing null, as REG_SZ data requires.
  bool ok = RegSetValueExA(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                           static_cast<DWORD>(path.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

void QS_OpenCompany::Clear(const std::string& path) {
  // Compared without regard to case, so a value set since for another company stays.
  if (lstrcmpiA(ReadRegistry().c_str(), path.c_str()) == 0) RegDeleteKeyValueA(HKEY_CURRENT_USER, kKey, kValue);
}
