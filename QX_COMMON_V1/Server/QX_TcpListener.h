// A listening TCP socket with its own accept thread, which hands every
// accepted connection to OnConnectionRequested. A peer that connects and
// resets, or a lack of sockets however long, costs connections only: after
// any failed accept the thread looks at the listening socket itself, and
// while that is sound it waits a moment and tries again. It ends only when
// the listening socket has failed, and then says so through OnListenFailed.
#pragma once
#include "QX_Seam.h"

#include <winsock2.h>

#include <atomic>
#include <cstdint>

class QX_Status;

class QX_TcpListener {
 public:
  // The accept call of every listener's thread (the system's accept),
  // which a test may replace while accept threads run.
  typedef SOCKET(WSAAPI* AcceptCall)(SOCKET socket, sockaddr* address, int* length);
  static QX_AtomicSeam<AcceptCall> sAccept;

  QX_TcpListener();
  // Stops the accept thread; a subclass stops it in its own destructor,
  // before its part of the object is gone.
  virtual ~QX_TcpListener();
  QX_TcpListener(const QX_TcpListener&) = delete;
  QX_TcpListener& operator=(const QX_TcpListener&) = delete;

  // Opens the listening socket on port (on every local address, or on
  // local_address when one is given) and starts the accept thread.
  void Listen(QX_Status& status, int32_t port, const char* local_address = nullptr);
  // Returns once the accept thread has ended.
  void Stop(QX_Status& status);
  bool IsStopped() const { return mThread.load() == nullptr; }

  // Runs on the accept thread. The callee takes the socket over by setting
  // it to INVALID_SOCKET; a socket left as it was is closed.
  virtual void OnConnectionRequested(SOCKET& socket, const char* peer_address, int32_t peer_port);
  // Runs on the accept thread as it ends because the listening socket
  // failed; status holds the reason.
  virtual void OnListenFailed(const QX_Status& status);

 private:
  static DWORD WINAPI AcceptThread(LPVOID listener);
  void AcceptLoop();
  // True while the listening socket is open and listening.
  bool IsListening() const;
  // After a failed select or accept with the error: false when the listening
  // socket has failed (status then says why); otherwise it waits to try again.
  bool PauseAfterFailure(QX_Status& status, int error, const char* doing, bool& in_burst);

  SOCKET mSocket;
  uint16_t mPort;
  std::atomic<bool> mStopFlag;
  std::atomic<HANDLE> mThread;
  DWORD mThreadId;
};
