// A listener on a free loopback port that queues the connections it
// accepts for the test to take.
#pragma once
#include "QX_TcpListener.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

class LoopbackListener : public QX_TcpListener {
 public:
  // Listens on 127.0.0.1, on the first free port from a start that differs
  // between test processes; the port, or 0 when none could be had.
  int32_t ListenOnFreePort(QX_Status& status);
  ~LoopbackListener() override;

  void OnConnectionRequested(SOCKET& socket, const char* peer_address, int32_t peer_port) override;
  // The next accepted socket, or INVALID_SOCKET after timeout_ms.
  SOCKET WaitForConnection(int timeout_ms = 5000);

  std::string lastPeerAddress;
  int32_t lastPeerPort = 0;

 private:
  std::mutex mLock;
  std::condition_variable mArrived;
  std::deque<SOCKET> mAccepted;
};

// A port on 127.0.0.1 that nothing listens on at the moment (Windows
// Sockets started for the caller); 0 when none could be had.
int32_t FreeLoopbackPort();
// A blocking client socket connected to 127.0.0.1:port, or INVALID_SOCKET.
SOCKET ConnectToLoopback(int32_t port);
// Closes the socket with a reset instead of an orderly shutdown, as a peer
// that gives up or crashes does.
void CloseWithReset(SOCKET& socket);
