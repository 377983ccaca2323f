/*
 * Reads, writes and deletes single registry values. Each public operation on a value joins the
 * base path and the value path in OpenKey, which yields an open key and the value's name, then
 * makes its registry call and closes the key. A status that has already failed on entry makes
 * these operations do nothing, and reads return the default. Absence is kept apart from failure
 * throughout: a missing key or value leaves the status alone, while other errors are written to it
 * with the full path.
 */
#include "QX_Registry.h"

#include "QX_Buffer.h"
#include "QX_Log.h"
#include "QX_StringArray.h"
#include "QX_StringUtility.h"

#include <cstring>

namespace {

const REGSAM kView = KEY_WOW64_32KEY;

HKEY RootKey(const QX_String& name) {
  static const struct {
    const char* name;
    HKEY key;
  } kRoots[] = {{"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
                {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
                {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                {"HKEY_USERS", HKEY_USERS}};
  for (const auto& root : kRoots)
    if (name == root.name) return root.key;
  // Null tells OpenKey that the element is an ordinary subkey name.
  return nullptr;
}

}  // namespace

void QX_Registry::AccessError(QX_Status& status, const char* valuePath, LONG code) {
  // The system's text is fetched into a separate status so that the caller's gets one message with
  // both path and reason. The trim removes the line break that ends system messages.
  QX_Status system;
  QXU_StatusFromSystemError(system, static_cast<uint32_t>(code));
  QX_String reason = system.Description();
  reason.TrimRight();
  status.SetDesc(QXU_Format("Access to registry path '%s\\%s' failed.\n  System msg is: %s", mBasePath.c_str(),
                            valuePath, reason.c_str()));
  status.SetCode(static_cast<int32_t>(code));
}

void QX_Registry::DeleteFailed(QX_Status& status, const char* valuePath) {
  status.SetDesc(QXU_Format("QX_Registry::DeleteValue(%s\\%s) - failed.", mBasePath.c_str(), valuePath));
}

// Both paths are split into one list, whose last element is the value name. With base
// "HKEY_CURRENT_USER\Software\App" and value path "View\Width", the name is "Width", the root is
// HKEY_CURRENT_USER and the subkey is "Software\App\View". On true with a non-null key the caller
// must close it.
bool QX_Registry::OpenKey(QX_Status& status, const char* valuePath, Access access, HKEY& key,
                          QX_String& valueName) {
  key = nullptr;
  QX_StringArray parts;
  QXU_CsvSplit(status, mBasePath.c_str(), mBasePath.Length(), '\\', parts);
  QXU_CsvSplit(status, valuePath, static_cast<int32_t>(strlen(valuePath)), '\\', parts);
  if (!status.Ok()) return false;
  if (parts.Count() > 0) {
    valueName = parts.GetAt(parts.Count() - 1);
    parts.RemoveAt(parts.Count() - 1);
  }
  // The registry functions address a key's unnamed value by an empty name.
  if (valueName == "(Default)") valueName.Empty();

  HKEY root = nullptr;
  QX_String subkey;
  for (int32_t i = 0; i < parts.Count(); ++i) {
    const QX_String& part = parts.GetAt(i);
    // Doubled or leading backslashes produce empty elements, which are passed over.
    if (part.IsEmpty()) continue;
    if (HKEY named = RootKey(part)) {
      root = named;
    } else if (!root) {
      status.SetDesc(QXU_Format(
          "Unable to create registry path '%s\\%s'\nas primary key (e.g HKEY_LOCAL_MACHINE) is not in path.",
          mBasePath.c_str(), valuePath));
      return false;
    } else {
      subkey += subkey.IsEmpty() ? part : "\\" + part;
    }
  }

  // A value right under a root key cannot be addressed.
  LONG rc = ERROR_FILE_NOT_FOUND;
  // With no subkey, reading and deleting keep the preset "not found" and end as an absent value;
  // creating is refused with an error.
  if (subkey.IsEmpty()) {
    if (access == kCreate) rc = ERROR_ACCESS_DENIED;
  } else if (access == kCreate) {
    rc = RegCreateKeyExA(root, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | kView,
                         nullptr, &key, nullptr);
  } else {
    rc = RegOpenKeyExA(root, subkey.c_str(), 0, (access == kRead ? KEY_READ : KEY_SET_VALUE) | kView, &key);
  }
  if (rc == ERROR_SUCCESS) return true;
  key = nullptr;
  // Success with a null key means the key is absent, so readers and DeleteValue test the key as
  // well as the result. For kCreate, true always comes with an open key.
  if (rc == ERROR_FILE_NOT_FOUND && access != kCreate) return true;
  if (access == kDelete)
    DeleteFailed(status, valuePath);
  else
    AccessError(status, valuePath, rc);
  return false;
}

bool QX_Registry::QueryValue(QX_Status& status, HKEY key, const char* valuePath, const QX_String& name,
                             DWORD& type, DWORD& size) {
  // No data buffer is passed, so the call reports only type and size.
  LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
  if (rc == ERROR_SUCCESS) return true;
  if (rc != ERROR_FILE_NOT_FOUND) AccessError(status, valuePath, rc);
  return false;
}

QX_String QX_Registry::GetString(QX_Status& status, const char* valuePath, const char* def) {
  QX_String result(def);
  HKEY key;
  QX_String name;
  if (!status.Ok() || !OpenKey(status, valuePath, kRead, key, name) || !key) return result;
  DWORD type, size;
  // The value may change between asking its size and reading it; a text
  // stored without its NUL gets one here and is never read past its end.
  for (int tries = 0; tries < 3 && QueryValue(status, key, valuePath, name, type, size); ++tries) {
    if (type != REG_SZ) {
      status.SetDesc(QXU_Format("Registry entry '%s\\%s' is not a string.", mBasePath.c_str(), valuePath));
      break;
    }
    // The extra byte leaves room beyond the stored data. A text "abc" stored without its NUL has
    // size 3: the buffer holds 4, and strnlen stops at 3. Stored with its NUL the size is 4, and
    // the result is again "abc".
    QX_Buffer data(static_cast<int32_t>(size) + 1);
    DWORD read = size;
    LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, &type, data.Data(), &read);
    // The value grew since its size was asked, so both steps are repeated. After three such rounds
    // the default is returned without an error.
    if (rc == ERROR_MORE_DATA) continue;
    if (rc != ERROR_SUCCESS) {
      // A value deleted between the two calls counts as absent and gives the default.
      if (rc != ERROR_FILE_NOT_FOUND) AccessError(status, valuePath, rc);
      break;
    }
    const char* text = reinterpret_cast<const char*>(data.Data());
    result = QX_String(text, static_cast<int>(strnlen(text, read)));
    break;
  }
  RegCloseKey(key);
  return result;
}

int32_t QX_Registry::Number(const char* valuePath, const QX_String& text, int32_t def) {
  // The conversion uses its own status, so bad text reaches the log but never fails an operation
  // of the caller.
  QX_Status status;
  const int32_t value = QXU_WholeDecimal(status, text.c_str());
  if (status.Ok()) return value;
  QXU_Log("Registry value '%s': %s %ld is used instead.", valuePath, status.Description().c_str(),
          static_cast<long>(def));
  return def;
}

uint32_t QX_Registry::GetDWORD(QX_Status& status, const char* valuePath, uint32_t def) {
  uint32_t result = def;
  HKEY key;
  QX_String name;
  if (!status.Ok() || !OpenKey(status, valuePath, kRead, key, name) || !key) return result;
  DWORD type, size;
  if (QueryValue(status, key, valuePath, name, type, size)) {
    DWORD value = 0, read = sizeof(value);
    // Checked before reading because value has room for exactly four bytes.
    if (type != REG_DWORD || size != sizeof(value)) {
      status.SetDesc(QXU_Format("Registry entry '%s\\%s' is not a DWORD.", mBasePath.c_str(), valuePath));
    } else {
      LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &read);
      if (rc == ERROR_SUCCESS)
        result = value;
      else if (rc != ERROR_FILE_NOT_FOUND)
        AccessError(status, valuePath, rc);
    }
  }
  RegCloseKey(key);
  return result;
}

void QX_Registry::SetValue(QX_Status& status, const char* valuePath, DWORD type, const void* data, DWORD size) {
  HKEY key;
  QX_String name;
  // The key needs no null test here, as kCreate gives true only with an open one.
  if (!status.Ok() || !OpenKey(status, valuePath, kCreate, key, name)) return;
  LONG rc = RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) AccessError(status, valuePath, rc);
}

void QX_Registry::SetString(QX_Status& status, const char* valuePath, const char* text) {
  // The size counts the terminating NUL, so "abc" is stored as 4 bytes.
  SetValue(status, valuePath, REG_SZ, text, static_cast<DWORD>(strlen(text) + 1));
}

void QX_Registry::SetDWORD(QX_Status& status, const char* valuePath, uint32_t value) {
  DWORD data = value;
  SetValue(status, valuePath, REG_DWORD, &data, sizeof(data));
}

void QX_Registry::DeleteValue(QX_Status& status, const char* valuePath) {
  HKEY key;
  QX_String name;
  if (!status.Ok() || !OpenKey(status, valuePath, kDelete, key, name) || !key) return;
  LONG rc = RegDeleteValueA(key, name.c_str());
  RegCloseKey(key);
  // The value may be absent though its key exists; that too is a finished delete.
  if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) DeleteFailed(status, valuePath);
}
