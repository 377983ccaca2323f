// Runs the test device (device_client) in a folder of its own, which is its
// device, and reads back what it reported.
#pragma once
#include "QX_Path.h"

#include <string>
#include <vector>

struct DeviceRun {
  int exitCode = -1;
  std::string status;                // "ok" or the failure
  std::vector<std::string> answers;  // message|usrDbNew|desktop state|files
  std::string state;                 // the device's transfer state afterwards
  std::vector<std::pair<std::string, double>> phases;
  int requestWrites = 0;  // blocks written for the first logon request
  std::string console;    // what it printed on its standard output and error

  // The last answer's message and files.
  std::string Message() const;
  std::string Files() const;
};

// Starts device_client with arguments in folder (made when missing) and
// waits for it.
DeviceRun RunDevice(const QX_Path& folder, const std::string& arguments, unsigned long timeoutMs = 600000);

// Each started with its arguments in its folder at once; waits for all.
std::vector<DeviceRun> RunDevicesTogether(const std::vector<std::pair<QX_Path, std::string>>& devices,
                                          unsigned long timeoutMs = 600000);
