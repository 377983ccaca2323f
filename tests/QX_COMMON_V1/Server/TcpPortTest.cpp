#include "LoopbackListener.h"
#include "QX_Log.h"
#include "QX_PortTCPIP_WIN32.h"
#include "QX_SocketAddress.h"
#include "QX_Status.h"
#include "SppPair.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Connection {
  LoopbackListener listener;
  std::unique_ptr<QX_PortTCPIP_WIN32> client, server;
  QX_Status status;

  Connection() {
    int32_t port = listener.ListenOnFreePort(status);
    client.reset(new QX_PortTCPIP_WIN32());
    client->Connect(status, "127.0.0.1", port);
    SOCKET accepted = listener.WaitForConnection();
    if (accepted != INVALID_SOCKET) server.reset(new QX_PortTCPIP_WIN32(accepted));
  }
};

TEST(QX_PortTCPIP_WIN32, BytesCrossLoopbackBothWaysAndAreCounted) {
  Connection c;
  ASSERT_TRUE(c.status.Ok()) << c.status.Description().c_str();
  ASSERT_TRUE(c.server);
  EXPECT_EQ(c.listener.lastPeerAddress, "127.0.0.1");
  EXPECT_GT(c.listener.lastPeerPort, 0);
  EXPECT_FALSE(c.client->LocalAddress().IsEmpty());

  std::vector<uint8_t> data = RandomBytes(1000000, 1);
  QX_Status write_status;
  std::thread writer([&] { c.client->Write(write_status, data.data(), static_cast<int32_t>(data.size())); });
  std::vector<uint8_t> got(data.size());
  size_t have = 0;
  QX_Status read_status;
  while (have < got.size() && read_status.Ok()) {
    int32_t n = c.server->Read(read_status, got.data() + have, static_cast<int32_t>(got.size() - have));
    if (n > 0) have += static_cast<size_t>(n);
  }
  writer.join();
  EXPECT_TRUE(write_status.Ok()) << write_status.Description().c_str();
  EXPECT_EQ(got, data);
  int32_t written = 0, read = 0;
  c.server->TakeByteCounts(written, read);
  EXPECT_EQ(read, 1000000);
  c.client->TakeByteCounts(written, read);
  EXPECT_EQ(written, 1000000);
  c.client->TakeByteCounts(written, read);
  EXPECT_EQ(written, 0) << "taking the counts resets them";
}

TEST(QX_PortTCPIP_WIN32, PeerThatClosesWithoutSendingIsReportedAsDisconnected) {
  Connection c;
  ASSERT_TRUE(c.server);
  c.client.reset();
  char buffer[16];
  QX_Status status;
  EXPECT_EQ(c.server->Read(status, buffer, sizeof(buffer)), 0);
  EXPECT_STREQ(status.Description().c_str(), "Other side disconnected.");
  EXPECT_EQ(status.GetCode(), 0);
}

TEST(QX_PortTCPIP_WIN32, APeerThatClosesInTheMiddleOfABlockIsHeardAfterItsBytes) {
  Connection c;
  ASSERT_TRUE(c.server);
  QX_Status status;
  const std::string sent = "E3E3 half a block";
  c.client->Write(status, sent.data(), static_cast<int32_t>(sent.size()));
  c.client.reset();
  std::string got;
  int32_t last = 0;
  // Each read waits at most a second, and all there is to read was sent.
  for (int turn = 0; turn < 20 && status.Ok(); ++turn) {
    char buffer[8];
    last = c.server->Read(status, buffer, sizeof(buffer));
    if (last > 0) got.append(buffer, static_cast<size_t>(last));
  }
  EXPECT_EQ(got, sent);
  EXPECT_EQ(last, 0);
  EXPECT_STREQ(status.Description().c_str(), "Other side disconnected.");
  EXPECT_EQ(status.GetCode(), 0);
}

// What the system's receive reports for the row, at once.
int gRecvError = 0;
int WSAAPI RecvReporting(SOCKET, LPWSABUF, DWORD, LPDWORD received, LPDWORD, LPWSAOVERLAPPED,
                         LPWSAOVERLAPPED_COMPLETION_ROUTINE) {
  *received = 0;
  WSASetLastError(gRecvError);
  return gRecvError == 0 ? 0 : SOCKET_ERROR;
}

// However the connection ends, a reset or an abort as much as an orderly
// close, the reader hears the same words with no error code: the server tells
// a device's ordinary leaving from a failure by them. A fault of our own end
// keeps its code.
TEST(QX_PortTCPIP_WIN32, EveryWayThePeerLeavesReadsAlikeAndOurOwnFaultsKeepTheirCode) {
  struct Case {
    const char* what;
    int error;
    int32_t read;
    const char* description;
    int code;
  };
  const Case cases[] = {
      {"orderly close", 0, 0, "Other side disconnected.", 0},
      {"reset by the peer", WSAECONNRESET, 0, "Other side disconnected.", 0},
      {"aborted", WSAECONNABORTED, 0, "Other side disconnected.", 0},
      {"network reset", WSAENETRESET, 0, "Other side disconnected.", 0},
      {"timed out", WSAETIMEDOUT, 0, "Other side disconnected.", 0},
      {"nothing at once", WSAEWOULDBLOCK, 0, "", 0},
      {"out of buffers", WSAENOBUFS, -1, "TCP/IP Error 10055, Socket error or socket disconnected on Read()",
       WSAENOBUFS},
  };
  Connection c;
  ASSERT_TRUE(c.server);
  QX_SeamOverride receive(QX_PortTCPIP_WIN32::sRecv, RecvReporting);
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    gRecvError = row.error;
    QX_Status status;
    char buffer[8];
    EXPECT_EQ(c.server->Read(status, buffer, sizeof(buffer)), row.read);
    EXPECT_STREQ(status.Description().c_str(), row.description);
    EXPECT_EQ(status.GetCode(), row.code);
  }
}

// Each wait of a read for its receive, answered at once from the receive's
// state as it is: the test sees how long a read would wait without waiting.
std::vector<DWORD> gWaits;
DWORD WINAPI AnswerAtOnce(HANDLE event, DWORD milliseconds) {
  gWaits.push_back(milliseconds);
  return WaitForSingleObject(event, 0);
}

TEST(QX_PortTCPIP_WIN32, AQuietConnectionReadsNothingAfterWaitingASecondForBytes) {
  Connection c;
  ASSERT_TRUE(c.server);
  gWaits.clear();
  char buffer[16];
  QX_Status status;
  {
    QX_SeamOverride wait(QX_PortTCPIP_WIN32::sReadWait, AnswerAtOnce);
    EXPECT_EQ(c.server->Read(status, buffer, sizeof(buffer)), 0);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(gWaits, std::vector<DWORD>{1000});
  }
  // The cancelled receive took nothing: the next bytes go to the next read,
  // which waits for them as every read does.
  c.client->Write(c.status, "late", 4);
  std::string got;
  for (int turn = 0; turn < 20 && got.size() < 4 && status.Ok(); ++turn) {
    int32_t n = c.server->Read(status, buffer, sizeof(buffer));
    if (n > 0) got.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_EQ(got, "late");
}

// The wait of a read runs out just as its bytes come: the peer writes them,
// the receive takes them, and the wait still answers that its time is up.
QX_PortTCPIP_WIN32* gLatePeer = nullptr;
DWORD WINAPI BytesComeAsTheWaitEnds(HANDLE event, DWORD) {
  QX_Status status;
  gLatePeer->Write(status, "just in time", 12);
  WaitForSingleObject(event, 10000);
  return WAIT_TIMEOUT;
}

TEST(QX_PortTCPIP_WIN32, BytesThatComeAsTheWaitRunsOutAreRead) {
  Connection c;
  ASSERT_TRUE(c.server);
  gLatePeer = c.client.get();
  QX_SeamOverride wait(QX_PortTCPIP_WIN32::sReadWait, BytesComeAsTheWaitEnds);
  char buffer[32];
  QX_Status status;
  int32_t n = c.server->Read(status, buffer, sizeof(buffer));
  ASSERT_GT(n, 0) << status.Description().c_str();
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), std::string("just in time").substr(0, n));
  int32_t written = 0, read = 0;
  c.server->TakeByteCounts(written, read);
  EXPECT_EQ(read, n);
}

TEST(QX_PortTCPIP_WIN32, PortNumbersOutsideTheRangeFailInsteadOfBeingTruncated) {
  for (int32_t port : {0, -1, 65536, 65536 + 8327}) {
    QX_Status status;
    QX_PortTCPIP_WIN32 client;
    client.Connect(status, "127.0.0.1", port);
    EXPECT_STREQ(status.Description().c_str(), QXU_Format("Port number %ld is outside 1-65535.", (long)port).c_str());
    EXPECT_FALSE(client.IsOpen());
    QX_Status listen_status;
    QX_TcpListener listener;
    listener.Listen(listen_status, port);
    EXPECT_FALSE(listen_status.Ok());
    EXPECT_TRUE(listener.IsStopped());
  }
}

TEST(QX_PortTCPIP_WIN32, ConnectFailuresLeaveNoSocket) {
  // Nothing listens on the port a stopped listener had.
  LoopbackListener listener;
  QX_Status status;
  int32_t port = listener.ListenOnFreePort(status);
  listener.Stop(status);
  QX_PortTCPIP_WIN32 client;
  client.Connect(status, "127.0.0.1", port);
  EXPECT_EQ(status.GetCode(), WSAECONNREFUSED);
  EXPECT_STREQ(status.Description().c_str(), "Unable to connect to the socket.  Err = 10061");
  EXPECT_FALSE(client.IsOpen());

  QX_Status name_status;
  QX_PortTCPIP_WIN32 named;
  named.Connect(name_status, "no-such-host.invalid", 8327);
  EXPECT_TRUE(name_status.Description().Find("Unable to GetHostByName(no-such-host.invalid).  Err = "))
      << name_status.Description().c_str();
  EXPECT_FALSE(named.IsOpen());
}

TEST(QX_TcpListener, StopEndsTheAcceptThreadOnceAndForAll) {
  LoopbackListener listener;
  QX_Status status;
  ASSERT_NE(listener.ListenOnFreePort(status), 0);
  EXPECT_FALSE(listener.IsStopped());
  listener.Stop(status);
  EXPECT_TRUE(listener.IsStopped());
  listener.Stop(status);
  EXPECT_TRUE(listener.IsStopped());
  EXPECT_TRUE(status.Ok());
}

TEST(QX_TcpListener, PeersThatConnectAndResetCostOnlyTheirOwnConnection) {
  LoopbackListener listener;
  QX_Status status;
  int32_t port = listener.ListenOnFreePort(status);
  ASSERT_NE(port, 0);
  for (int i = 0; i < 200; ++i) {
    SOCKET peer = ConnectToLoopback(port);
    ASSERT_NE(peer, INVALID_SOCKET) << "connection " << i;
    CloseWithReset(peer);
  }
  // Whatever the resets did to the queue, a good client is still taken; the
  // resets' connections still queued ahead of it are taken on the way.
  EXPECT_FALSE(listener.IsStopped());
  SOCKET good = ConnectToLoopback(port);
  ASSERT_NE(good, INVALID_SOCKET);
  sockaddr_in goodEnd = {};
  int length = sizeof goodEnd;
  ASSERT_EQ(getsockname(good, reinterpret_cast<sockaddr*>(&goodEnd), &length), 0);
  bool takenGood = false;
  for (SOCKET taken; !takenGood && (taken = listener.WaitForConnection(30000)) != INVALID_SOCKET;) {
    sockaddr_in peer = {};
    length = sizeof peer;
    takenGood = getpeername(taken, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_port == goodEnd.sin_port;
    QX_PortTCPIP_WIN32::CloseSocket(taken);
  }
  EXPECT_TRUE(takenGood);
  QX_PortTCPIP_WIN32::CloseSocket(good);
}

TEST(QX_SocketAddress, DottedTextIsTakenAsItIsAndAnythingElseIsAName) {
  QX_SocketAddress dotted("10.0.0.7", 8327);
  EXPECT_STREQ(dotted.DottedAddress().c_str(), "10.0.0.7");
  dotted.GetSockAddr();
  EXPECT_EQ(dotted.SockAddr().sin_port, htons(8327));
  EXPECT_EQ(dotted.SockAddr().sin_addr.s_addr, inet_addr("10.0.0.7"));
  for (const char* name : {"10.0.0", "1.2.3.4a"}) {
    QX_SocketAddress address(name, 1);
    EXPECT_STREQ(address.HostName().c_str(), name);
  }
  QX_SocketAddress copy(dotted);
  EXPECT_STREQ(copy.DottedAddress().c_str(), "10.0.0.7");
}

}  // namespace

namespace {

// Each pause between tries goes to the log, so that the log shows where the
// pauses fell among the tries; the pause itself returns at once.
void WINAPI LogPause(DWORD milliseconds) { QXU_Log("pause of %lu ms", static_cast<unsigned long>(milliseconds)); }

TEST(QX_PortTCPIP_WIN32, ASendThatKeepsFailingIsTriedTenTimesASecondApart) {
  Connection c;
  ASSERT_TRUE(c.server);
  shutdown(static_cast<SOCKET>(c.client->Handle()), SD_SEND);
  LogCapture log;
  QX_SeamOverride pause(QX_PortTCPIP_WIN32::sSendPause, LogPause);
  QX_Status status;
  c.client->Write(status, "late", 4);
  EXPECT_EQ(status.GetCode(), WSAESHUTDOWN);
  EXPECT_STREQ(status.Description().c_str(), "TCP/IP Error 10058, Socket error or socket disconnected on Write()");
  const std::string try_line = "QX_PortTCPIP_WIN32::Write : Send (-1) LastError (10058) Attempt (";
  std::vector<std::string> expected;
  for (int attempt = 1; attempt <= 10; ++attempt) {
    if (attempt > 1) expected.push_back("pause of 1000 ms");
    expected.push_back(try_line + std::to_string(attempt) + ")");
  }
  std::vector<std::string> tries;
  for (const std::string& line : log.Lines())
    if (line.find("QX_PortTCPIP_WIN32::Write") != std::string::npos || line.find("pause of") != std::string::npos)
      tries.push_back(line);
  EXPECT_EQ(tries, expected);
}

}  // namespace
