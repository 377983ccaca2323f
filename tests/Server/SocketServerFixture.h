// A running socket server on a free port written to "Server_HostPort", with
// a fake clock for connection ages and an echo worker ahead of the ping
// worker (or the worker chain a test names). Tests built on it are named AP_SocketServer* and so hold the
// registry lock.
#pragma once
#include "AP_TxnServer.h"
#include "EventRecorder.h"
#include "QX_Seam.h"

#include <gtest/gtest.h>

#include <winsock2.h>

#include <atomic>
#include <cstdint>
#include <string>

class AP_SocketServerFixture : public ::testing::Test {
 protected:
  AP_SocketServerFixture();
  explicit AP_SocketServerFixture(AP_TxnServer::WorkerChain chain);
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
  QX_SeamOverride<AP_TxnServer::TickSource> mAgeTicks;
  QX_SeamOverride<AP_TxnServer::WorkerChain> mChain;
};

// Files of this process's server connections in the program folder.
int CountChunkFiles(int* distinct_connections = nullptr);
// True once the server has closed the connection, waiting up to timeout_ms.
bool ClosedByServer(SOCKET socket, int timeout_ms);
