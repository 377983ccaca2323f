/*
 * Runs a real socket server for the tests while controlling its port, clock and workers. SetUp
 * saves the registry's port and writes a free one, Start launches the server, and TearDown lets
 * held work go, stops the server and puts the registry back. The static atomics link the test's
 * thread with the server's side, as the echo worker has no pointer to the fixture. Waiting helpers
 * poll in real time, whereas connection ages follow the fake ticks.
 */
#include "SocketServerFixture.h"

#include "AP_RegistryKey.h"
#include "AP_SocketServer.h"
#include "AP_TxnServer.h"
#include "DeviceEnd.h"
#include "FreePort.h"
#include "LoopbackListener.h"
#include "QX_File.h"
#include "QX_Mem.h"
#include "QX_ModuleInfo.h"
#include "QX_Registry.h"
#include "QX_StringArray.h"
#include "QX_TxnPktBuf.h"
#include "QX_TxnReader.h"
#include "QX_TxnServer.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <process.h>
#include <set>
#include <thread>

// Counted in milliseconds: AdvanceSeconds(200) adds 200000. SetUp does not reset it, so the clock
// never runs backwards between tests.
std::atomic<uint64_t> AP_SocketServerFixture::sTicks{1000000};
std::atomic<bool> AP_SocketServerFixture::sWorkStarted{false};
std::atomic<bool> AP_SocketServerFixture::sWorkEnded{false};
std::atomic<bool> AP_SocketServerFixture::sWorkReleased{false};

namespace {

// Returned by the registry read when there is no value, which tells an absent port from an empty
// one.
const char* const kMissing = "\x01missing";

uint64_t FakeTicks() { return AP_SocketServerFixture::sTicks; }

// "TEST_TXN|<command>|..." is answered with the same bytes. Commands:
// "name:<user>" names the connection's user first; "hold" works until the
// test lets go (sWorkReleased); anything else is only echoed.
class EchoWorker : public QX_TxnWorker {
 public:
  int32_t HandleTxn(QX_Status& status, QX_Txn* txn, bool own) override {
    QX_String type, command;
    QX_TxnReader reader(*txn);
    if (!reader.Init(status, 2000) || !reader.ReadField(status, type)) return TXWR_ERROR;
    // Leaves the transaction to the workers behind this one, which is how a ping still gets its
    // answer.
    if (type != "TEST_TXN") return TXWR_NOT_HANDLED;
    if (!reader.ReadField(status, command)) return TXWR_ERROR;
    std::string text = command.c_str();
    // "name:Anna" gives "Anna", as the prefix is five characters long. The cast holds because
    // EchoThenPing adds this worker to an AP_TxnServer.
    if (text.rfind("name:", 0) == 0) static_cast<AP_TxnServer*>(mServer)->SetUserName(text.substr(5).c_str());
    if (text == "hold") {
      AP_SocketServerFixture::sWorkStarted = true;
      // A test that never lets go is not waited for beyond two minutes.
      const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
      while (!AP_SocketServerFixture::sWorkReleased && std::chrono::steady_clock::now() < guard) Sleep(10);
      AP_SocketServerFixture::sWorkEnded = true;
    }
    // Sends back the received transaction itself and passes own along, so it must not be deleted
    // here.
    mServer->SendRequest(status, txn, own, 0, nullptr);
    return status.Ok() ? TXWR_SENT_REQUEST : TXWR_ERROR;
  }
};

void EchoThenPing(AP_TxnServer& server) {
  server.AddWorker(QX_NEW EchoWorker());
  AP_TxnServer::AddDefaultWorkers(server);
}

}  // namespace

AP_SocketServerFixture::AP_SocketServerFixture() : AP_SocketServerFixture(EchoThenPing) {}

AP_SocketServerFixture::AP_SocketServerFixture(AP_TxnServer::WorkerChain chain)
    : mAgeTicks(AP_TxnServer::sAgeTicks, FakeTicks), mChain(AP_TxnServer::sWorkerChain, chain) {}

void AP_SocketServerFixture::SetUp() {
  QX_Status status;
  mSavedPort = QX_Registry(AP_REGISTRY_KEY).GetString(status, "Server_HostPort", kMissing).c_str();
  mHadPort = mSavedPort != kMissing;
  port = FreeTcpPort();
  ASSERT_NE(port, 0);
  QX_Registry(AP_REGISTRY_KEY).SetString(status, "Server_HostPort", std::to_string(port).c_str());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // These flags are static, and TearDown leaves sWorkReleased true. Without the reset, "hold" in
  // the next test would not hold at all.
  sWorkStarted = false;
  sWorkEnded = false;
  sWorkReleased = false;
}

void AP_SocketServerFixture::TearDown() {
  // Must come before ServerStop, which waits for a busy worker; a held one would otherwise delay
  // it until its own two-minute guard ran out.
  sWorkReleased = true;
  QX_Status status;
  EXPECT_TRUE(AP_SocketServer::ServerStop(status, false));
  // A value that was absent is deleted again, so the marker text never ends up in the registry.
  if (mHadPort)
    QX_Registry(AP_REGISTRY_KEY).SetString(status, "Server_HostPort", mSavedPort.c_str());
  else
    QX_Registry(AP_REGISTRY_KEY).DeleteValue(status, "Server_HostPort");
}

void AP_SocketServerFixture::Start() {
  QX_Status status;
  AP_SocketServer::ServerStart(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  ASSERT_TRUE(AP_SocketServer::IsRunning());
}

bool AP_SocketServerFixture::WaitForCount(int32_t count, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // Waits for the exact count, so a value that comes and goes between two polls can be missed.
  while (AP_SocketServer::TxnServerCount() != count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Sleep(20);
  }
  return true;
}

bool AP_SocketServerFixture::WaitForEvent(const std::string& text, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const std::vector<std::string> seen = events.Events();
    if (std::find(seen.begin(), seen.end(), text) != seen.end()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    Sleep(20);
  }
}

// Without a payload the closing separator remains, as in "TEST_TXN|hold|"; the worker needs it to
// read the command.
std::string AP_SocketServerFixture::Commanded(const char* command, const std::string& payload) {
  return std::string("TEST_TXN|") + command + "|" + payload;
}

int CountChunkFiles(int* distinct_connections) {
  QX_Path folder;
  QXU_GetAppDirectory(folder, nullptr);
  QX_StringArray names;
  std::string prefix = "FilePktBuf_" + std::to_string(_getpid()) + "_";
  int count = QXU_FindFiles(names, folder, (prefix + "*.tmp").c_str());
  std::set<std::string> connections;
  for (int32_t i = 0; i < names.Count(); ++i) {
    std::string name = names.GetAt(i).c_str();
    // Cuts the name at the first underscore after the process id: for process 1234,
    // "FilePktBuf_1234_9_01.tmp" and "FilePktBuf_1234_9_02.tmp" both give "FilePktBuf_1234_9" and
    // count as one connection.
    connections.insert(name.substr(0, name.find('_', prefix.size())));
  }
  if (distinct_connections) *distinct_connections = static_cast<int>(connections.size());
  return count;
}

// A byte that arrives during the wait is taken off the socket and counts as still open, so this
// suits connections to which the server sends nothing.
bool ClosedByServer(SOCKET socket, int timeout_ms) {
  DWORD timeout = static_cast<DWORD>(timeout_ms);
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
  char byte;
  return recv(socket, &byte, 1, 0) <= 0 && WSAGetLastError() != WSAETIMEDOUT;
}
