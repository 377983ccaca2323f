// A running socket server on a free port written to "Server_HostPort", with
// a fake clock for connection ages and an echo worker ahead of the ping
// worker. Tests built on it are named AP_SocketServer* and so hold the
// registry lock.
#pragma once
#include "EventRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>

class AP_SocketServerFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the server on port.
  void Start();
  static void AdvanceSeconds(uint64_t seconds) { sTicks += seconds * 1000; }
  // Waits up to timeout_ms for the server's connection count.
  static bool WaitForCount(int32_t count, int timeout_ms = 5000);
  // Waits up to timeout_ms for the event text in the history.
  bool WaitForEvent(const std::string& text, int timeout_ms = 5000);
  static std::string Commanded(const char* command, const std::string& payload = "");

  int32_t port = 0;
  EventRecorder events;

 public:
  static std::atomic<uint64_t> sTicks;
  // The echo worker's held work: started, let go by the test, and ended.
  static std::atomic<bool> sWorkStarted, sWorkReleased, sWorkEnded;

 private:
  std::string mSavedPort;
  bool mHadPort = false;
};

// Files of this process's server connections in the program folder.
int CountChunkFiles(int* distinct_connections = nullptr);
