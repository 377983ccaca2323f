// Sets the program's AdminDb registry value, which names the administration
// database the round trip reads, and puts back what it held. Tests using it
// hold the "MelvarRegistry" resource lock.
#pragma once
#include "AP_RegistryKey.h"
#include "QX_Registry.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <gtest/gtest.h>

class AdminDbValue {
 public:
  explicit AdminDbValue(const char* path) {
    QX_Status status;
    mOld = QX_Registry(AP_REGISTRY_KEY).GetString(status, "AdminDb", "");
    Set(path);
  }
  ~AdminDbValue() { Set(mOld.IsEmpty() ? nullptr : mOld.c_str()); }
  AdminDbValue(const AdminDbValue&) = delete;
  AdminDbValue& operator=(const AdminDbValue&) = delete;
  // Null removes the value.
  static void Set(const char* path) {
    QX_Status status;
    if (path)
      QX_Registry(AP_REGISTRY_KEY).SetString(status, "AdminDb", path);
    else
      QX_Registry(AP_REGISTRY_KEY).DeleteValue(status, "AdminDb");
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  }

 private:
  QX_String mOld;
};
