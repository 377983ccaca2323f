/*
 * Runs AP_TxnClient over real loopback sockets in three situations: a server that answers its
 * ping, a port where nobody listens, and a connection that stays silent. Init makes the connection
 * and, if that works, leaves the conversation to a thread; the test then polls IsFinished and
 * compares the progress text only once that is true.
 */
#include "AP_TxnClient.h"
#include "AP_TxnClientStatus.h"
#include "AP_TxnPingWorkerServer.h"
#include "EventRecorder.h"
#include "LoopbackListener.h"
#include "QX_PktRwSpp.h"
#include "QX_PortTCPIP_WIN32.h"
#include "QX_TxnReaderWriter.h"
#include "QX_TxnServer.h"
#include "SppPair.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// The desktop end of one connection with the server ping worker, pumped on
// a thread of its own every 10 ms until the conversation fails or is told
// to stop.
class PingTxnServer : public QX_TxnServer {
 public:
  // The thread starts last because it calls HandleEvent at once, which needs the opened
  // reader/writer and the worker in place.
  explicit PingTxnServer(SOCKET socket) {
    mReaderWriter =
        new QX_TxnReaderWriter(new QX_PktRwSpp(new QX_PortTCPIP_WIN32(socket), 20000, "PingServer.tmp", false));
    mReaderWriter->Open(status);
    AddWorker(new AP_TxnPingWorkerServer());
    mThread = std::thread([this] {
      while (!stop && status.Ok()) {
        HandleEvent(status, 1);
        Sleep(10);
      }
    });
  }
  // Joins before the members and the base class go, as the thread uses them; destroying a
  // std::thread that is still joinable would end the program.
  ~PingTxnServer() override {
    stop = true;
    mThread.join();
  }
  QX_Status status;
  std::atomic<bool> stop{false};

 private:
  std::thread mThread;
};

// Asks the client before the clock, so a client that is already finished gives true even with a
// wait of 0.
bool WaitFinished(AP_TxnClient& client, int milliseconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!client.IsFinished()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Sleep(20);
  }
  return true;
}

}  // namespace

TEST(AP_TxnClient, APingToATransactionServerReturnsSuccess) {
  BlockSettings settings(50000);
  LoopbackListener listener;
  QX_Status status;
  int32_t port = listener.ListenOnFreePort(status);
  ASSERT_NE(port, 0);
  EventRecorder events;
  AP_TxnClient client(0, "127.0.0.1", std::to_string(port).c_str());
  AP_TxnClientStatus client_status;
  // Returns before the test accepts: the system completes a connect to a listening port by itself,
  // so one thread can connect here and accept afterwards.
  client.Init(client_status);
  ASSERT_TRUE(client_status.Ok()) << client_status.Description().c_str();
  SOCKET socket = listener.WaitForConnection();
  ASSERT_NE(socket, INVALID_SOCKET);
  PingTxnServer server(socket);

  ASSERT_TRUE(WaitFinished(client, 20000));
  EXPECT_TRUE(client_status.Ok()) << client_status.Description().c_str();
  EXPECT_STREQ(client_status.ProgressText().c_str(), "Ping returned... Success.");
  EXPECT_EQ(client.LastReply(), TXWR_CHAIN_COMPLETED);
  EXPECT_EQ(events.Events(), std::vector<std::string>({"Ping received... sending ACK"}));
}

TEST(AP_TxnClient, NothingListeningFailsInInit) {
  int32_t port;
  {
    // Only lends the number of a free port; it is gone at the end of the block, before the client
    // connects.
    LoopbackListener listener;
    QX_Status status;
    port = listener.ListenOnFreePort(status);
    ASSERT_NE(port, 0);
  }
  AP_TxnClient client(0, "127.0.0.1", std::to_string(port).c_str());
  AP_TxnClientStatus status;
  client.Init(status);
  const std::string text = status.Description().c_str();
  EXPECT_EQ(text.rfind("TxnClient::Init() failed: Unable to connect to the socket. Err = ", 0), 0u) << text;
  EXPECT_NE(text.find(". Is the Server running?"), std::string::npos) << text;
  EXPECT_EQ(status.GetCode(), WSAECONNREFUSED);
  EXPECT_TRUE(client.IsFinished()) << "no thread was started";
}

TEST(AP_TxnClient, AStopRequestEndsTheThreadWhileTheServerIsSilent) {
  LoopbackListener listener;
  QX_Status status;
  int32_t port = listener.ListenOnFreePort(status);
  ASSERT_NE(port, 0);
  AP_TxnClient client(0, "127.0.0.1", std::to_string(port).c_str());
  AP_TxnClientStatus client_status;
  client.Init(client_status);
  ASSERT_TRUE(client_status.Ok()) << client_status.Description().c_str();
  SOCKET socket = listener.WaitForConnection();
  ASSERT_NE(socket, INVALID_SOCKET);  // accepted, and never answered
  // The request has arrived: the client has sent it and waits for the answer.
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(socket, &readable);
  // Winsock ignores select's first argument. After 30 seconds without data the result is 0, which
  // fails the test instead of hanging it.
  timeval guard = {30, 0};
  ASSERT_EQ(select(0, &readable, nullptr, nullptr, &guard), 1) << "the client's request";
  EXPECT_FALSE(client.IsFinished());

  client.RequestStop();
  ASSERT_TRUE(WaitFinished(client, 20000));
  // A requested stop is no error, and the progress text stays at the step that was under way.
  EXPECT_TRUE(client_status.Ok()) << client_status.Description().c_str();
  EXPECT_STREQ(client_status.ProgressText().c_str(), "Sending Ping to Server");
  QX_PortTCPIP_WIN32::CloseSocket(socket);
}
