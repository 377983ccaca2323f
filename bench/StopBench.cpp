// Prints how long it takes to stop a thread that the tests check only for
// stopping:
// - a cooperative QX_ThreadRunnable asked to stop, beside a bare thread told
//   through a flag and joined;
// - the device-link client asked to stop while the server stays silent,
//   beside a bare thread blocked reading a socket that is closed under it.
// Each figure is the median of the runs.
#include "AP_TxnClient.h"
#include "AP_TxnClientStatus.h"
#include "BenchCheck.h"
#include "LoopbackListener.h"
#include "QX_PortTCPIP_WIN32.h"
#include "QX_ThreadRunnable.h"

#include <winsock2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kRuns = 11;

// Works in short steps until asked to stop, as the program's threads do.
class Cooperative : public QX_ThreadRunnable {
 protected:
  int32_t Run() override {
    while (GetState() != QXTHREAD_STOP_ASKED) Sleep(5);
    return 0;
  }
};

void ThreadStops() {
  std::vector<double> runnable, bare;
  for (int i = 0; i < kRuns; ++i) {
    Cooperative worker;
    Require(worker.Start(), "start a thread");
    Sleep(20);
    auto start = std::chrono::steady_clock::now();
    Require(worker.Stop(5000), "the thread stops");
    runnable.push_back(Seconds(start));

    std::atomic<bool> stop{false};
    std::thread plain([&] {
      while (!stop) Sleep(5);
    });
    Sleep(20);
    start = std::chrono::steady_clock::now();
    stop = true;
    plain.join();
    bare.push_back(Seconds(start));
  }
  std::printf("cooperative thread stopped              %9.1f ms   bare thread told by a flag and joined %.1f ms "
              "(%.2fx)\n",
              Median(runnable) * 1e3, Median(bare) * 1e3, Median(runnable) / Median(bare));
}

void ClientStops() {
  std::vector<double> client, bare;
  for (int i = 0; i < kRuns; ++i) {
    LoopbackListener listener;
    QX_Status status;
    const int32_t port = listener.ListenOnFreePort(status);
    Require(port != 0, "listen on a free port");
    {
      AP_TxnClient txn(0, "127.0.0.1", std::to_string(port).c_str());
      AP_TxnClientStatus clientStatus;
      txn.Init(clientStatus);
      Require(clientStatus, "connect the client");
      SOCKET accepted = listener.WaitForConnection();
      Require(accepted != INVALID_SOCKET, "accept the client");
      // Let the client send its first request and wait for the answer.
      Sleep(200);
      const auto start = std::chrono::steady_clock::now();
      txn.RequestStop();
      while (!txn.IsFinished()) Sleep(1);
      client.push_back(Seconds(start));
      QX_PortTCPIP_WIN32::CloseSocket(accepted);
    }

    SOCKET reader = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(port));
    Require(connect(reader, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "connect a bare socket");
    SOCKET accepted = listener.WaitForConnection();
    std::thread blocked([reader] {
      char byte;
      recv(reader, &byte, 1, 0);
    });
    Sleep(200);
    const auto start = std::chrono::steady_clock::now();
    closesocket(reader);
    blocked.join();
    bare.push_back(Seconds(start));
    QX_PortTCPIP_WIN32::CloseSocket(accepted);
    listener.Stop(status);
  }
  std::printf("device-link client stopped, server silent %7.1f ms   bare reader's socket closed under it %.1f ms "
              "(%.1fx)\n",
              Median(client) * 1e3, Median(bare) * 1e3, Median(client) / Median(bare));
}

}  // namespace

int main() {
  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  ThreadStops();
  ClientStops();
  WSACleanup();
  return 0;
}
