// The program's registry values as a test finds them: the values the
// administration program reads and writes are saved at construction and put
// back (or removed again) at destruction. In between the test sets, removes
// and reads them by name.
#pragma once
#include <cstdint>
#include <map>
#include <string>

class ProgramRegistry {
 public:
  ProgramRegistry();
  ~ProgramRegistry();
  ProgramRegistry(const ProgramRegistry&) = delete;
  ProgramRegistry& operator=(const ProgramRegistry&) = delete;

  // Every saved value removed: the registry of a first start.
  void RemoveAll();
  void Set(const char* name, const char* value);
  void Remove(const char* name);
  // "Server_HostPort" set to a port nothing listens on, which it answers:
  // a test's server never takes the port of the demo or of another run.
  int32_t ServeOnFreePort();
  // "<absent>" when the value is not there.
  std::string Get(const char* name);

 private:
  std::map<std::string, std::string> mSaved;
};
