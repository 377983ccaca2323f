#include "QX_TcpListener.h"

#include "QX_Log.h"
#include "QX_PortTCPIP_WIN32.h"
#include "QX_Status.h"

namespace {

const int32_t kAcceptPollMs = 500;
const DWORD kStopPollMs = 200;
// Out of sockets or buffers: connections in use end and free them.
const DWORD kRetryPauseMs = 100;

// Failures of accept that belong to the one connection being taken, never
// to the listening socket.
bool IsConnectionError(int error) {
  switch (error) {
    case WSAECONNRESET:
    case WSAECONNABORTED:
    case WSAEINTR:
    case WSAEWOULDBLOCK:
    case WSAEINPROGRESS:
    case WSAENETRESET:
    case WSAETIMEDOUT:
    // What Wine answers for a connection reset while it waited in the queue.
    case WSAENOTCONN:
      return true;
    default:
      return false;
  }
}

void FailWithError(QX_Status& status, const char* format) {
  int error = WSAGetLastError();
  status.SetCode(error);
  status.SetDesc(QXU_Format(format, error));
}

}  // namespace

QX_AtomicSeam<QX_TcpListener::AcceptCall> QX_TcpListener::sAccept{accept};

QX_TcpListener::QX_TcpListener() : mSocket(INVALID_SOCKET), mPort(0), mStopFlag(true), mThread(nullptr), mThreadId(0) {}

QX_TcpListener::~QX_TcpListener() {
  QX_Status status;
  Stop(status);
  QX_PortTCPIP_WIN32::CloseSocket(mSocket);
}

void QX_TcpListener::Listen(QX_Status& status, int32_t port, const char* local_address) {
  if (!status.Ok() || !QX_PortTCPIP_WIN32::CheckPortNumber(status, port)) return;
  mPort = static_cast<uint16_t>(port);
  if (!QX_PortTCPIP_WIN32::Startup(status)) return;
  mSocket = socket(AF_INET, SOCK_STREAM, 0);
  if (mSocket == INVALID_SOCKET) {
    FailWithError(status, "Could not open the socket.  Err = 0x%x");
    return;
  }
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = local_address ? inet_addr(local_address) : htonl(INADDR_ANY);
  address.sin_port = htons(mPort);
  if (bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    FailWithError(status,
                  "Unable to bind local addr to the socket. Err = 0x%x This error can occur if you are using Internet "
                  "Security software and TCP access is blocked.  Please configure the software to enable this "
                  "application to have complete access.");
    QX_PortTCPIP_WIN32::CloseSocket(mSocket);
    return;
  }
  if (!QX_PortTCPIP_WIN32::SetNonBlocking(mSocket)) {
    int error = WSAGetLastError();
    status.SetCode(error);
    status.SetDesc(QXU_Format("Unable to set non blocking socket mode.  Err = %ld", static_cast<long>(error)));
    QX_PortTCPIP_WIN32::CloseSocket(mSocket);
    return;
  }
  if (listen(mSocket, SOMAXCONN) != 0) {
    FailWithError(status, "Unable to listen to the socket.  Err = 0x%x");
    QX_PortTCPIP_WIN32::CloseSocket(mSocket);
    return;
  }
  mStopFlag = false;
  HANDLE thread = CreateThread(nullptr, 0, AcceptThread, this, CREATE_SUSPENDED, &mThreadId);
  if (!thread) {
    QXU_StatusFromSystemError(status, GetLastError());
    mStopFlag = true;
    QX_PortTCPIP_WIN32::CloseSocket(mSocket);
    return;
  }
  mThread = thread;
  ResumeThread(thread);
}

// Only the accept thread closes the listening socket: closing it from
// here while the thread may be about to use it could hit a socket that
// has meanwhile been given to someone else.
void QX_TcpListener::Stop(QX_Status&) {
  if (IsStopped()) return;
  mStopFlag = true;
  while (!IsStopped()) Sleep(kStopPollMs);
}

void QX_TcpListener::OnConnectionRequested(SOCKET&, const char*, int32_t) {}

void QX_TcpListener::OnListenFailed(const QX_Status&) {}

DWORD WINAPI QX_TcpListener::AcceptThread(LPVOID listener) {
  static_cast<QX_TcpListener*>(listener)->AcceptLoop();
  return 0;
}

void QX_TcpListener::AcceptLoop() {
  QX_Status status;
  bool in_burst = false;
  while (!mStopFlag) {
    // Waiting on the socket rather than sleeping takes a connection at once
    // and still looks at the stop flag twice a second.
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(mSocket, &readable);
    timeval timeout = {0, kAcceptPollMs * 1000};
    if (select(0, &readable, nullptr, nullptr, &timeout) == SOCKET_ERROR && WSAGetLastError() != WSAEINTR) {
      if (!PauseAfterFailure(status, WSAGetLastError(), "wait for client connections", in_burst)) break;
      continue;
    }
    if (mStopFlag) break;
    sockaddr_in peer = {};
    int peer_length = sizeof(peer);
    SOCKET accepted = sAccept(mSocket, reinterpret_cast<sockaddr*>(&peer), &peer_length);
    if (accepted == INVALID_SOCKET) {
      int error = WSAGetLastError();
      if (IsConnectionError(error)) continue;
      if (!PauseAfterFailure(status, error, "accept client connection", in_burst)) break;
      continue;
    }
    if (in_burst) {
      QXU_Log("Accepting client connections again.");
      in_burst = false;
    }
    OnConnectionRequested(accepted, inet_ntoa(peer.sin_addr), ntohs(peer.sin_port));
    QX_PortTCPIP_WIN32::CloseSocket(accepted);
  }
  if (!status.Ok()) {
    QXU_Log("*** %s", status.Description().c_str());
    OnListenFailed(status);
  }
  mStopFlag = true;
  QX_PortTCPIP_WIN32::CloseSocket(mSocket);
  mThreadId = 0;
  // Once the handle is cleared the owner may destroy this object.
  HANDLE thread = mThread.exchange(nullptr);
  CloseHandle(thread);
}

bool QX_TcpListener::IsListening() const {
  // Asked of the socket itself: the error of a failed accept (Wine answers
  // a lack of descriptors with WSAEINVAL) does not tell whose it is.
  BOOL listening = FALSE;
  int length = sizeof(listening);
  return getsockopt(mSocket, SOL_SOCKET, SO_ACCEPTCONN, reinterpret_cast<char*>(&listening), &length) == 0 &&
         listening;
}

bool QX_TcpListener::PauseAfterFailure(QX_Status& status, int error, const char* doing, bool& in_burst) {
  if (!IsListening()) {
    status.SetCode(error);
    status.SetDesc(QXU_Format("Unable to %s.  Err = %ld", doing, static_cast<long>(error)));
    return false;
  }
  // A lack of sockets can last: one line for the whole of it.
  if (!in_burst) QXU_Log("Unable to %s.  Err = %ld; trying again.", doing, static_cast<long>(error));
  in_burst = true;
  Sleep(kRetryPauseMs);
  return true;
}
