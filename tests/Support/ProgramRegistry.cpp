/*
 * Puts a test's registry changes back: the constructor reads each listed name into a map, and the
 * destructor writes that map out again. A missing value is saved as a marker text, which makes the
 * destructor remove the name instead of setting it. A bad status fails the running test but does
 * not stop it, so the remaining names are still handled.
 */
#include "ProgramRegistry.h"

#include "AP_RegistryKey.h"
#include "FreePort.h"
#include "QX_Registry.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

namespace {

const char* const kAbsent = "<absent>";
// Only names listed here are saved, restored and cleared by RemoveAll; a test that sets another
// one must remove it itself.
const char* const kNames[] = {"AdminDb",          "AdminExe",         "AdminWindowState",      "Previous Window State",
                              "DbLock",           "DbLockProcess",    "Server_HostLocalAddr",  "Server_HostRemoteAddr",
                              "Server_HostPort",  "Server_AutoStart", "AdminFlag",
                              "LastPingServer",   "LastPingPort",
                              "InactiveUsers"};

}  // namespace

ProgramRegistry::ProgramRegistry() {
  for (const char* name : kNames) mSaved[name] = Get(name);
}

ProgramRegistry::~ProgramRegistry() {
  for (const auto& saved : mSaved) {
    if (saved.second == kAbsent)
      Remove(saved.first.c_str());
    else
      Set(saved.first.c_str(), saved.second.c_str());
  }
}

void ProgramRegistry::RemoveAll() {
  for (const char* name : kNames) Remove(name);
}

void ProgramRegistry::Set(const char* name, const char* value) {
  QX_Status status;
  QX_Registry(AP_REGISTRY_KEY).SetString(status, name, value);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

void ProgramRegistry::Remove(const char* name) {
  QX_Status status;
  // Also reached for names that were absent all along, so deleting a missing value has to leave
  // the status good.
  QX_Registry(AP_REGISTRY_KEY).DeleteValue(status, name);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

int32_t ProgramRegistry::ServeOnFreePort() {
  const int32_t port = FreeTcpPort();
  EXPECT_NE(0, port);
  Set("Server_HostPort", std::to_string(port).c_str());
  return port;
}

std::string ProgramRegistry::Get(const char* name) {
  QX_Status status;
  const QX_String value = QX_Registry(AP_REGISTRY_KEY).GetString(status, name, kAbsent);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return value.c_str();
}
