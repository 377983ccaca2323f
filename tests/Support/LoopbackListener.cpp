#include "LoopbackListener.h"

#include "QX_PortTCPIP_WIN32.h"
#include "QX_Status.h"

#include <chrono>
#include <process.h>

int32_t LoopbackListener::ListenOnFreePort(QX_Status& status) {
  // Process id 1000 gives 37000 % 20000 = 17000, so ports 37000 to 37199 are tried.
  int32_t first = 20000 + (_getpid() * 37) % 20000;
  for (int32_t port = first; port < first + 200; ++port) {
    status.Reset();
    Listen(status, port, "127.0.0.1");
    if (status.Ok()) return port;
  }
  return 0;
}

LoopbackListener::~LoopbackListener() {
  QX_Status status;
  Stop(status);
  for (SOCKET socket : mAccepted) QX_PortTCPIP_WIN32::CloseSocket(socket);
}

void LoopbackListener::OnConnectionRequested(SOCKET& socket, const char* peer_address, int32_t peer_port) {
  std::lock_guard<std::mutex> hold(mLock);
  lastPeerAddress = peer_address;
  lastPeerPort = peer_port;
  mAccepted.push_back(socket);
  // The queue has taken the socket over; clearing the caller's variable marks that.
  socket = INVALID_SOCKET;
  mArrived.notify_all();
}

SOCKET LoopbackListener::WaitForConnection(int timeout_ms) {
  std::unique_lock<std::mutex> hold(mLock);
  // The predicate is checked before waiting, so a connection that came earlier is returned at
  // once.
  if (!mArrived.wait_for(hold, std::chrono::milliseconds(timeout_ms), [&] { return !mAccepted.empty(); }))
    return INVALID_SOCKET;
  SOCKET socket = mAccepted.front();
  mAccepted.pop_front();
  return socket;
}

int32_t FreeLoopbackPort() {
  QX_Status status;
  QX_PortTCPIP_WIN32::Startup(status);
  SOCKET probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = inet_addr("127.0.0.1");
  int length = sizeof(address);
  int32_t port = 0;
  // Port 0 lets the system choose; getsockname then reads the choice back.
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  QX_PortTCPIP_WIN32::CloseSocket(probe);
  return port;
}

SOCKET ConnectToLoopback(int32_t port) {
  SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
  if (client == INVALID_SOCKET) return client;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  address.sin_addr.s_addr = inet_addr("127.0.0.1");
  if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    QX_PortTCPIP_WIN32::CloseSocket(client);
  return client;
}

void CloseWithReset(SOCKET& socket) {
  // Linger on with a zero timeout makes closing drop unsent data and reset the connection.
  linger abortive = {1, 0};
  setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive), sizeof(abortive));
  QX_PortTCPIP_WIN32::CloseSocket(socket);
}
