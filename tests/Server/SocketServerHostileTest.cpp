#include "AP_SocketServer.h"
#include "AP_TxnServer.h"
#include "DeviceEnd.h"
#include "LoopbackListener.h"
#include "QX_PortTCPIP_WIN32.h"
#include "QX_SppBlock.h"
#include "SampleData.h"
#include "SocketServerFixture.h"
#include "SppPair.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool Send(SOCKET socket, const std::vector<uint8_t>& bytes) {
  return send(socket, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0) ==
         static_cast<int>(bytes.size());
}

// Reads whatever the server sends until it closes the connection; false when
// it is still open after timeout_ms.
bool DrainUntilClosed(SOCKET socket, int timeout_ms) {
  DWORD slice = 200;
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&slice), sizeof(slice));
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  char buffer[4096];
  while (Clock::now() < deadline) {
    int n = recv(socket, buffer, sizeof(buffer), 0);
    if (n == 0 || (n < 0 && WSAGetLastError() != WSAETIMEDOUT)) return true;
  }
  return false;
}

// A new connection answers a ping; connections that the server has only
// just seen end may still fill its list, so a refused one is tried again.
bool PingAnswered(int32_t port, int timeout_ms = 10000) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Clock::now() < deadline) {
    DeviceEnd device(port);
    if (device.Ping(3000)) return true;
    Sleep(300);
  }
  return false;
}

bool Contains(const std::vector<std::string>& events, const std::string& fragment) {
  return std::any_of(events.begin(), events.end(),
                     [&](const std::string& event) { return event.find(fragment) != std::string::npos; });
}

// The listener's accept, failing as a machine out of descriptors makes it
// fail: so many times with the error, then as the system's.
std::atomic<int> gFailuresLeft{0};
std::atomic<int> gAcceptError{0};

SOCKET WSAAPI ShortOfDescriptors(SOCKET listening, sockaddr* address, int* length) {
  if (gFailuresLeft.fetch_sub(1) <= 0) return accept(listening, address, length);
  WSASetLastError(gAcceptError);
  return INVALID_SOCKET;
}

// The listening socket itself is gone.
SOCKET WSAAPI ListeningSocketFails(SOCKET listening, sockaddr*, int*) {
  closesocket(listening);
  WSASetLastError(WSAENOTSOCK);
  return INVALID_SOCKET;
}

int CountLines(const LogCapture& log, const std::string& fragment) {
  const std::vector<std::string> lines = log.Lines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(fragment) != std::string::npos;
  }));
}

}  // namespace

using AP_SocketServerHostileTest = AP_SocketServerFixture;

TEST_F(AP_SocketServerHostileTest, AfterEachKindOfAbuseTheServerStillAnswersAGoodPing) {
  Start();
  ASSERT_TRUE(PingAnswered(port)) << "before";

  // Peers that connect and reset at once.
  for (int i = 0; i < 200; ++i) {
    SOCKET peer = ConnectToLoopback(port);
    ASSERT_NE(peer, INVALID_SOCKET) << i;
    CloseWithReset(peer);
  }
  EXPECT_TRUE(AP_SocketServer::IsRunning());
  EXPECT_TRUE(PingAnswered(port)) << "after 200 resets";

  // 64 silent peers fill the list; the 65th is closed at once.
  std::vector<SOCKET> silent;
  for (int i = 0; i < AP_SocketServer::kMaxConnections; ++i) silent.push_back(ConnectToLoopback(port));
  ASSERT_TRUE(WaitForCount(AP_SocketServer::kMaxConnections, 20000)) << AP_SocketServer::TxnServerCount();
  SOCKET extra = ConnectToLoopback(port);
  EXPECT_TRUE(DrainUntilClosed(extra, 5000)) << "the 65th";
  EXPECT_TRUE(Contains(events.Events(), "refused: 64 devices are connected already."));
  QX_PortTCPIP_WIN32::CloseSocket(extra);
  for (SOCKET& socket : silent) QX_PortTCPIP_WIN32::CloseSocket(socket);
  EXPECT_TRUE(PingAnswered(port)) << "after 65 silent peers";

  // A peer that trickles a block's bytes, never completing it, is dropped
  // once it has gone five minutes without a completed transaction.
  SOCKET trickler = ConnectToLoopback(port);
  ASSERT_TRUE(Send(trickler, WireBlock(SPP_BLOCK_DATA_INIT, 100000)));
  std::vector<uint8_t> data_block = WireBlock(SPP_BLOCK_DATA, 50000, TextLikeBytes(50000, 3));
  std::atomic<bool> trickling{true};
  std::atomic<size_t> trickled{0};
  std::thread trickle([&] {
    for (size_t i = 0; trickling && i < data_block.size(); ++i) {
      if (!Send(trickler, {data_block[i]})) break;
      trickled = i + 1;
      Sleep(100);  // a trickle: a byte now and then, as a stalled device sends
    }
  });
  // The idle time passes while bytes still arrive.
  const auto trickle_guard = Clock::now() + std::chrono::seconds(60);
  while (trickled < 10 && Clock::now() < trickle_guard) Sleep(20);
  EXPECT_GE(trickled, 10u);
  AdvanceSeconds(AP_TxnServer::kIdleSeconds + 1);
  EXPECT_TRUE(DrainUntilClosed(trickler, 5000)) << "the trickler";
  trickling = false;
  trickle.join();
  QX_PortTCPIP_WIN32::CloseSocket(trickler);
  EXPECT_TRUE(PingAnswered(port)) << "after a trickler";

  // Blocks no device sends.
  struct Garbage {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* event;
  } garbage[] = {
      {"random bytes", RandomBytes(200000, 9), "do not form a block"},
      {"a packet above the device cap", WireBlock(SPP_BLOCK_DATA_INIT, AP_TxnServer::kMaxDevicePacket + 1),
       "announced a packet of 67108865 bytes; the limit is 67108864."},
      {"a data block out of turn", WireBlock(SPP_BLOCK_DATA, 3, {'a', 'b', 'c'}), nullptr},
      {"an unknown transaction", {}, nullptr},
  };
  for (const Garbage& g : garbage) {
    SCOPED_TRACE(g.name);
    AP_SocketServer::ClearEvents();
    if (g.bytes.empty()) {
      DeviceEnd device(port);
      std::string answer;
      EXPECT_FALSE(device.Exchange("NO_SUCH_TXN|", answer, 5000));
    } else {
      SOCKET peer = ConnectToLoopback(port);
      EXPECT_TRUE(Send(peer, g.bytes));
      if (g.event) {
        EXPECT_TRUE(DrainUntilClosed(peer, 5000));
      }
      CloseWithReset(peer);
    }
    EXPECT_TRUE(PingAnswered(port));
    if (g.event) {
      EXPECT_TRUE(Contains(events.Events(), g.event));
    }
  }
  EXPECT_TRUE(AP_SocketServer::IsRunning());
}

// However long accept fails, the listener serves again once it can; only a
// failed listening socket ends it, and says so.
TEST_F(AP_SocketServerHostileTest, FailedAcceptsAreWaitedOutAndOnlyAFailedListeningSocketEndsTheListener) {
  Start();
  struct Case {
    const char* name;
    int error;
  } cases[] = {
      {"no descriptors, as Wine answers it", WSAEINVAL},
      {"no descriptors", WSAEMFILE},
      {"no buffers", WSAENOBUFS},
      {"network down", WSAENETDOWN},
  };
  {
    QX_SeamOverride accept(QX_TcpListener::sAccept, ShortOfDescriptors);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      LogCapture log;
      gAcceptError = c.error;
      gFailuresLeft = 20;
      EXPECT_TRUE(PingAnswered(port));
      EXPECT_LT(gFailuresLeft, 0) << "every failure was met";
      EXPECT_TRUE(AP_SocketServer::IsRunning());
      EXPECT_EQ(CountLines(log, "Unable to accept client connection.  Err = " + std::to_string(c.error)), 1)
          << "one line for the whole burst";
      EXPECT_EQ(CountLines(log, "Accepting client connections again."), 1);
    }
  }
  AP_SocketServer::ClearEvents();
  QX_SeamOverride accept(QX_TcpListener::sAccept, ListeningSocketFails);
  SOCKET peer = ConnectToLoopback(port);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (AP_SocketServer::IsRunning() && Clock::now() < deadline) Sleep(20);
  EXPECT_FALSE(AP_SocketServer::IsRunning());
  const std::string stopped =
      "*** The server stopped listening: Unable to accept client connection.  Err = " + std::to_string(WSAENOTSOCK);
  EXPECT_TRUE(Contains(events.Events(), stopped + " ***"));
  QX_PortTCPIP_WIN32::CloseSocket(peer);
}
