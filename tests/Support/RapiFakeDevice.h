// A docked device simulated in a folder: behind the remote API's table, its
// files are files below the folder, its registry a map, its shortcuts files
// holding their target text. While alive it is the table in use.
#pragma once
#include "QX_RapiFunctions.h"

#include <map>
#include <string>

class RapiFakeDevice {
 public:
  // The folder starts empty: one folder per test.
  explicit RapiFakeDevice(const std::string& folder);
  ~RapiFakeDevice();

  // The desktop path of a device path.
  std::string Local(const std::string& device_path) const;
  void SetRegistryValue(const std::wstring& key, const std::wstring& name, DWORD type, const std::wstring& text);

  // How the last file was asked to open.
  DWORD lastAccess = 0, lastDisposition = 0, lastShareMode = 0, lastAttributes = 0;
  // Paths on the device whose deletion fails.
  std::map<std::wstring, bool> undeletable;

 private:
  QX_RapiFunctions mTable;
};
