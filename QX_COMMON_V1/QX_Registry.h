// Named values of the Windows registry under one base key path whose first
// element names the root key ("HKEY_LOCAL_MACHINE\SOFTWARE\..."). Every
// operation opens the key, does its work and closes it again. Reading a value
// that is not there gives the caller's default without an error.
//
// Keys are opened in the 32-bit registry view, so 32-bit companion programs
// (the desktop sync conduit) see the same values as this 64-bit build.
#pragma once
#include "QX_Status.h"
#include "QX_String.h"

#include <windows.h>

#include <cstdint>

class QX_Registry {
 public:
  QX_Registry() {}
  explicit QX_Registry(const char* basePath) : mBasePath(basePath) {}
  virtual ~QX_Registry() {}

  // A value path is '\'-separated below the base path: subkeys, then the
  // value name. "(Default)" names the key's unnamed value.
  QX_String GetString(QX_Status& status, const char* valuePath, const char* def);
  // Creates the key path as needed; the text is stored with its NUL.
  void SetString(QX_Status& status, const char* valuePath, const char* text);
  // A value or key that is already absent is no error.
  void DeleteValue(QX_Status& status, const char* valuePath);
  uint32_t GetDWORD(QX_Status& status, const char* valuePath, uint32_t def);
  // text, as read from the value, as a whole decimal number
  // (QXU_WholeDecimal); text that is not wholly one is logged, with the
  // value's name, and gives def.
  static int32_t Number(const char* valuePath, const QX_String& text, int32_t def);
  void SetDWORD(QX_Status& status, const char* valuePath, uint32_t value);

 private:
  enum Access { kRead, kDelete, kCreate };
  // The key that holds the value, and the value's name. Without create a
  // missing key gives a null key and no error; false when the status failed.
  bool OpenKey(QX_Status& status, const char* valuePath, Access access, HKEY& key, QX_String& valueName);
  // Type and size of a value; false with the default kept when it is absent
  // or unreadable (the latter fails the status).
  bool QueryValue(QX_Status& status, HKEY key, const char* valuePath, const QX_String& name, DWORD& type,
                  DWORD& size);
  void SetValue(QX_Status& status, const char* valuePath, DWORD type, const void* data, DWORD size);
  void AccessError(QX_Status& status, const char* valuePath, LONG code);
  void DeleteFailed(QX_Status& status, const char* valuePath);

  QX_String mBasePath;
};
