// Prints what a device sees of the socket server over loopback: a ping's
// round trip, and a 5 MB logon request with a 5 MB answer through one
// connection server, next to raw loopback sockets measured in the same run.
// Writes a free port to "Server_HostPort" for the run and puts the old value
// back. The block protocol's own rates are spp_bench's.
#include "AP_RegistryKey.h"
#include "AP_SocketServer.h"
#include "AP_TxnLogonOwner.h"
#include "AP_TxnLogonReq.h"
#include "AP_TxnLogonResp.h"
#include "AP_TxnServer.h"
#include "DeviceEnd.h"
#include "FreePort.h"
#include "LoopbackListener.h"
#include "QX_File.h"
#include "QX_Mem.h"
#include "QX_PortTCPIP_WIN32.h"
#include "QX_Registry.h"
#include "QX_Status.h"
#include "QX_TxnWorker.h"
#include "QX_TxnServer.h"
#include "TxnFixtures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Shared by the server exchange and the raw exchange, so both sides of the printed ratio move the
// same payload size.
const int32_t kFiveMB = 5 * 1024 * 1024;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Accepts whatever user name is looked up and points it at one fixed file in the current
// directory, so the lookup itself gives no reason to refuse a logon.
class BenchUser : public AP_TxnLogonOwner {
 public:
  bool FindDeviceUser(QX_Status&, const QX_String&, QX_Path& user_db_path) override {
    user_db_path = QX_Path(QXU_GetCurrentDir()) + "BenchUser.dat";
    return true;
  }
};

// Stores the upload and answers with the 5 MB download, as the logon
// worker does once its merges are done.
class BenchLogonWorker : public QX_TxnWorker {
 public:
  int32_t HandleTxn(QX_Status& status, QX_Txn* txn, bool own) override {
    QX_String type;
    txn->Type(status, type);
    if (!status.Ok()) return TXWR_ERROR;
    // Other transactions, such as the pings, are passed over before anything is read or deleted,
    // which leaves them intact for the default workers.
    if (type != AP_TxnLogonReq::TypeName()) return TXWR_NOT_HANDLED;
    BenchUser user;
    AP_TxnLogonReq request(&user);
    request.SerializeIn(status, *txn);
    // Everything needed has been read into request by now, so an owned transaction is freed here,
    // before the status check, whether or not the read succeeded.
    if (own) delete txn;
    if (!status.Ok()) return TXWR_ERROR;
    AP_TxnLogonResp* response = QX_NEW AP_TxnLogonResp();
    response->AddFile(status, "BenchDownload.tfr", "UsrToPda.tfr");
    mServer->SendRequest(status, response, true, 6, nullptr);
    return status.Ok() ? TXWR_SENT_REQUEST : TXWR_ERROR;
  }
};

// Puts the bench worker in ahead of the default ones, so that it is offered a logon request first.
void BenchChain(AP_TxnServer& server) {
  server.AddWorker(QX_NEW BenchLogonWorker());
  AP_TxnServer::AddDefaultWorkers(server);
}

// An accepted socket inherits the listener's non-blocking mode.
SOCKET TakeBlocking(LoopbackListener& listener) {
  SOCKET socket = listener.WaitForConnection();
  // Zero for FIONBIO switches blocking on. The raw loops take a recv result of zero or less as the
  // end, so on a non-blocking socket a moment without data would stop them early.
  u_long blocking = 0;
  ioctlsocket(socket, FIONBIO, &blocking);
  return socket;
}

// Takes the minimum rather than the mean, because interference from the rest of the machine can
// only lengthen a run. The first run replaces the huge starting value.
double Best(int runs, const std::function<double()>& measure) {
  double best = 1e30;
  for (int run = 0; run < runs; ++run) best = std::min(best, measure());
  return best;
}

// Milliseconds for a 15-byte message to go out and come back over raw
// loopback sockets.
double RawRoundTripMs(int turns) {
  LoopbackListener listener;
  QX_Status status;
  int32_t port = listener.ListenOnFreePort(status);
  SOCKET client = ConnectToLoopback(port);
  SOCKET server = TakeBlocking(listener);
  // Echoes exactly as many messages as the main thread sends, so both loops finish together and
  // the join below can return.
  std::thread echo([&] {
    char in[15];
    for (int turn = 0; turn < turns; ++turn) {
      int have = 0;
      // TCP keeps no message boundaries: recv may hand over 6 of the 15 bytes, and the loop then
      // asks for the remaining 9.
      while (have < 15) {
        int n = recv(server, in + have, 15 - have, 0);
        if (n <= 0) return;
        have += n;
      }
      send(server, in, 15, 0);
    }
  });
  char message[15] = {}, in[15];
  auto start = Clock::now();
  for (int turn = 0; turn < turns; ++turn) {
    send(client, message, 15, 0);
    int have = 0;
    while (have < 15) {
      int n = recv(client, in + have, 15 - have, 0);
      if (n <= 0) break;
      have += n;
    }
  }
  // The clock is read before the join, so winding up the thread is not counted.
  double ms = Seconds(start) * 1000 / turns;
  // The echo thread uses the server socket by reference, so it has to end before the sockets are
  // closed.
  echo.join();
  QX_PortTCPIP_WIN32::CloseSocket(client);
  QX_PortTCPIP_WIN32::CloseSocket(server);
  return ms;
}

// Seconds for 5 MB to go one way over raw loopback sockets and 5 MB back.
double RawExchangeSeconds() {
  LoopbackListener listener;
  QX_Status status;
  int32_t port = listener.ListenOnFreePort(status);
  SOCKET client = ConnectToLoopback(port);
  SOCKET server = TakeBlocking(listener);
  std::vector<char> data(kFiveMB, 'x');
  auto pass = [&](SOCKET from, SOCKET to) {
    // Sending needs its own thread: 5 MB can exceed what the socket buffers hold, and a blocking
    // send would then wait for a reader that never starts.
    std::thread writer([&] {
      for (int32_t offset = 0; offset < kFiveMB; offset += 65536)
        send(from, data.data() + offset, std::min(65536, kFiveMB - offset), 0);
    });
    std::vector<char> in(65536);
    int32_t have = 0;
    while (have < kFiveMB) {
      int n = recv(to, in.data(), 65536, 0);
      if (n <= 0) break;
      have += n;
    }
    // Joining here keeps from and data valid for the writer, and makes the passes strictly one
    // after the other, like a request followed by its answer.
    writer.join();
  };
  auto start = Clock::now();
  pass(client, server);
  pass(server, client);
  double seconds = Seconds(start);
  QX_PortTCPIP_WIN32::CloseSocket(client);
  QX_PortTCPIP_WIN32::CloseSocket(server);
  return seconds;
}

}  // namespace

int main() {
  QX_Status status;
  QX_Registry registry(AP_REGISTRY_KEY);
  QX_String saved = registry.GetString(status, "Server_HostPort", "");
  int32_t port = FreeTcpPort();
  // Must come before ServerStart, so the server comes up on the port that each DeviceEnd below
  // connects to.
  registry.SetString(status, "Server_HostPort", std::to_string(port).c_str());
  WriteBytes("BenchDownload.tfr", PseudoRandomText(kFiveMB, 2));
  WriteBytes("BenchUpload.tfr", PseudoRandomText(kFiveMB, 1));
  QX_SeamOverride chain(AP_TxnServer::sWorkerChain, BenchChain);
  AP_SocketServer::ServerStart(status);
  if (!status.Ok()) {
    fprintf(stderr, "%s\n", status.Description().c_str());
    return 1;
  }

  AP_TxnLogonReq logon(nullptr);
  logon.mPdaName = "BenchDevice";
  logon.mPdaType = "PocketPC";
  logon.AddFile(status, "BenchUpload.tfr", "PdaToUsr.tfr");
  // Serialized once, outside the timed part; the three logon runs send the same bytes.
  std::string request = SerializeAll(logon, 100000);

  const int kPings = 200, kConnections = 50;
  double ping_ms = Best(3, [&] {
    // Connecting happens before the clock starts, so only the pings are timed.
    DeviceEnd device(port);
    auto start = Clock::now();
    for (int i = 0; i < kPings; ++i)
      if (!device.Ping()) fprintf(stderr, "ping failed: %s\n", device.status.Description().c_str());
    return Seconds(start) * 1000 / kPings;
  });
  double connect_ms = Best(3, [&] {
    // Here the clock starts first and the device lives inside the loop body, so each turn includes
    // its construction and destruction.
    auto start = Clock::now();
    for (int i = 0; i < kConnections; ++i) {
      DeviceEnd device(port);
      if (!device.Ping()) fprintf(stderr, "ping failed: %s\n", device.status.Description().c_str());
    }
    return Seconds(start) * 1000 / kConnections;
  });
  double logon_seconds = Best(3, [&] {
    DeviceEnd device(port);
    std::string answer;
    auto start = Clock::now();
    // The answer carries the whole download, so anything shorter than 5 MB is reported as a
    // failure. The time includes the worker's file handling as well as the transfer.
    if (!device.Exchange(request, answer) || answer.size() < static_cast<size_t>(kFiveMB))
      fprintf(stderr, "logon failed: %s\n", device.status.Description().c_str());
    return Seconds(start);
  });
  // Stopped before the raw measurements so that the server's threads don't compete with them.
  AP_SocketServer::ServerStop(status, false);
  double raw_ms = Best(3, [] { return RawRoundTripMs(2000); });
  double raw_seconds = Best(3, RawExchangeSeconds);

  printf("Device link through the socket server over loopback (127.0.0.1), block size 50000, best of 3 runs\n\n");
  printf("%-64s %12s %12s %8s\n", "measure", "server", "raw socket", "ratio");
  // Ratios are server time over raw time: 0.3 ms against 0.1 ms prints 3.0x, and higher means more
  // overhead.
  printf("%-64s %9.3f ms %9.3f ms %7.1fx\n", "ping round trip on an open connection (vs 15-byte echo)", ping_ms, raw_ms,
         ping_ms / raw_ms);
  printf("%-64s %9.3f ms\n", "connect, ping and disconnect", connect_ms);
  printf("%-64s %10.3f s %10.3f s %7.1fx\n", "5 MB logon request and 5 MB answer (vs 5 MB each way)", logon_seconds,
         raw_seconds, logon_seconds / raw_seconds);
  // Counts both directions: 5 MB up and 5 MB down in 0.5 s prints 20.0 MB/s.
  printf("%-64s %8.1f MB/s\n", "  as throughput of the 10 MB moved", 10.0 / logon_seconds);

  // An empty string is also the default given when the value was read, so it is taken to mean
  // there was none, and the value is removed instead of being left blank.
  if (saved.IsEmpty())
    registry.DeleteValue(status, "Server_HostPort");
  else
    registry.SetString(status, "Server_HostPort", saved.c_str());
  for (const char* name : {"BenchDownload.tfr", "BenchUpload.tfr", "BenchUser_PdaToUsr.tfr"}) remove(name);
  return 0;
}
