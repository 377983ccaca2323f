#include "QX_PortTCPIP_WIN32.h"

#include "QX_Assert.h"
#include "QX_Log.h"
#include "QX_SocketAddress.h"
#include "QX_Status.h"

#include <cstdlib>
#include <cstring>

namespace {

const int kSendAttempts = 10;
const DWORD kSendRetryPauseMs = 1000;

void SetSocketError(QX_Status& status, int error, const char* format) {
  status.SetCode(error);
  status.SetDesc(QXU_Format(format, error));
}

// However the peer left, an orderly close, a reset or an abort, the layers
// above hear the same words and no error code: the server tells a device's
// ordinary leaving from a failure by them.
void SetDisconnected(QX_Status& status) {
  status.SetCode(0);
  status.SetDesc("Other side disconnected.");
}

bool PeerEndedConnection(int error) {
  return error == WSAECONNRESET || error == WSAECONNABORTED || error == WSAENETRESET || error == WSAETIMEDOUT;
}

}  // namespace

QX_AtomicSeam<QX_PortTCPIP_WIN32::RecvCall> QX_PortTCPIP_WIN32::sRecv{WSARecv};
QX_AtomicSeam<QX_PortTCPIP_WIN32::WaitCall> QX_PortTCPIP_WIN32::sReadWait{WaitForSingleObject};
QX_AtomicSeam<QX_PortTCPIP_WIN32::PauseCall> QX_PortTCPIP_WIN32::sSendPause{Sleep};

QX_PortTCPIP_WIN32::QX_PortTCPIP_WIN32()
    : mSocket(INVALID_SOCKET), mPortNumber(0), mBytesWritten(0), mBytesRead(0), mReadEvent(WSA_INVALID_EVENT) {}

QX_PortTCPIP_WIN32::QX_PortTCPIP_WIN32(SOCKET accepted_socket)
    : mSocket(accepted_socket), mPortNumber(0), mBytesWritten(0), mBytesRead(0), mReadEvent(WSA_INVALID_EVENT) {
  SendAtOnce(mSocket);
}

// Every block goes out in one send and then waits for its answer, so no
// small sends are there to coalesce; holding back a block until the last
// one is acknowledged only adds the peer's delayed-acknowledgement time to
// each exchange (an ACK followed at once by the answer's first block).
void QX_PortTCPIP_WIN32::SendAtOnce(SOCKET socket) {
  BOOL no_delay = TRUE;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay), sizeof(no_delay));
}

QX_PortTCPIP_WIN32::~QX_PortTCPIP_WIN32() {
  if (mSocket != INVALID_SOCKET) shutdown(mSocket, SD_BOTH);
  CloseSocket(mSocket);
  if (mReadEvent != WSA_INVALID_EVENT) WSACloseEvent(mReadEvent);
}

bool QX_PortTCPIP_WIN32::Startup(QX_Status& status) {
  WSADATA data;
  int error = WSAStartup(MAKEWORD(2, 2), &data);
  if (error != 0) {
    SetSocketError(status, error, "Windows Sockets 2.2 is not available.  Err = %d");
    return false;
  }
  return true;
}

bool QX_PortTCPIP_WIN32::CheckPortNumber(QX_Status& status, int32_t port) {
  if (port >= 1 && port <= 65535) return true;
  status.SetDesc(QXU_Format("Port number %ld is outside 1-65535.", static_cast<long>(port)));
  return false;
}

bool QX_PortTCPIP_WIN32::SetNonBlocking(SOCKET socket) {
  u_long non_blocking = 1;
  return ioctlsocket(socket, FIONBIO, &non_blocking) == 0;
}

void QX_PortTCPIP_WIN32::CloseSocket(SOCKET& socket) {
  if (socket == INVALID_SOCKET) return;
  closesocket(socket);
  socket = INVALID_SOCKET;
}

void QX_PortTCPIP_WIN32::Connect(QX_Status& status, const char* host, int32_t port) {
  if (!status.Ok()) return;
  if (!host) {
    status.SetDesc("No host to connect to.");
    return;
  }
  mHost = host;
  mPortNumber = port;
  if (!CheckPortNumber(status, port) || !Startup(status)) return;
  mSocket = socket(AF_INET, SOCK_STREAM, 0);
  if (mSocket == INVALID_SOCKET) {
    SetSocketError(status, WSAGetLastError(), "Could not open the socket.  Err = %d");
    return;
  }
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  address.sin_addr.s_addr = inet_addr(host);
  // Only a text that starts with a non-zero number is an address; anything
  // else (a name such as "ppp_peer") is looked up.
  if (strtol(host, nullptr, 10) == 0) {
    hostent* entry = gethostbyname(host);
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list[0]) {
      int error = WSAGetLastError();
      status.SetCode(error);
      status.SetDesc(QXU_Format("Unable to GetHostByName(%s).  Err = %ld", host, static_cast<long>(error)));
      CloseSocket(mSocket);
      return;
    }
    memcpy(&address.sin_addr, entry->h_addr_list[0], sizeof(address.sin_addr));
  }
  if (connect(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    int error = WSAGetLastError();
    status.SetCode(error);
    status.SetDesc(QXU_Format("Unable to connect to the socket.  Err = %ld", static_cast<long>(error)));
    CloseSocket(mSocket);
    return;
  }
  if (!SetNonBlocking(mSocket)) {
    int error = WSAGetLastError();
    status.SetCode(error);
    status.SetDesc(QXU_Format("Unable to set non blocking socket mode.  Err = %ld", static_cast<long>(error)));
    CloseSocket(mSocket);
    return;
  }
  SendAtOnce(mSocket);
}

bool QX_PortTCPIP_WIN32::WaitReadable(QX_Status& status) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(mSocket, &readable);
  timeval timeout = {1, 0};
  int ready = select(0, &readable, nullptr, nullptr, &timeout);
  if (ready == SOCKET_ERROR) {
    SetSocketError(status, WSAGetLastError(), "TCP/IP Error %d, Select Error (AvailableBytes)");
    return false;
  }
  return ready > 0;
}

int32_t QX_PortTCPIP_WIN32::AvailableBytes(QX_Status& status) {
  if (!status.Ok() || !WaitReadable(status)) return 0;
  u_long count = 0;
  if (ioctlsocket(mSocket, FIONREAD, &count) != 0) {
    SetSocketError(status, WSAGetLastError(), "TCP/IP Error %d, ioctlsocket Error (AvailableBytes)");
    return 0;
  }
  if (count == 0) {
    SetDisconnected(status);
    return 0;
  }
  return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(count);
}

// A read posts its receive before the bytes come and sleeps on its event
// until they do. Waiting for readiness and then receiving costs a second call
// into the system per read, and leaves the bytes unread between the two
// while the system's socket layer goes on polling the ready socket: under
// Wine that polling takes a core from the threads that would read and
// compress.
int32_t QX_PortTCPIP_WIN32::Read(QX_Status& status, void* buffer, int32_t capacity) {
  QX_ASSERT(IsOpen());
  // With no room, a receive would answer 0 and look like a closed connection.
  if (!status.Ok() || capacity <= 0) return 0;
  if (mReadEvent == WSA_INVALID_EVENT) mReadEvent = WSACreateEvent();
  if (mReadEvent == WSA_INVALID_EVENT) {
    SetSocketError(status, WSAGetLastError(), "TCP/IP Error %d, no event to wait for bytes on Read()");
    return -1;
  }
  WSAResetEvent(mReadEvent);
  WSAOVERLAPPED overlapped = {};
  overlapped.hEvent = mReadEvent;
  WSABUF area = {static_cast<ULONG>(capacity), static_cast<char*>(buffer)};
  DWORD received = 0;
  DWORD flags = 0;
  int error = 0;
  if (sRecv(mSocket, &area, 1, &received, &flags, &overlapped, nullptr) != 0) {
    error = WSAGetLastError();
    if (error == WSA_IO_PENDING) error = FinishReceive(overlapped, received);
  }
  if (error == 0 && received > 0) {
    mBytesRead += static_cast<int32_t>(received);
    return static_cast<int32_t>(received);
  }
  // A second with no bytes, or a receive that found none at once, is a quiet turn.
  if (error == WSA_OPERATION_ABORTED || error == WSAEWOULDBLOCK) return 0;
  if (error == 0 || PeerEndedConnection(error)) {
    SetDisconnected(status);
    return 0;
  }
  SetSocketError(status, error, "TCP/IP Error %d, Socket error or socket disconnected on Read()");
  return -1;
}

// The receive writes to the caller's buffer, so one that is cancelled is
// waited for until it has ended: it may have taken bytes as the second ran
// out, and those are the read's.
int QX_PortTCPIP_WIN32::FinishReceive(WSAOVERLAPPED& overlapped, DWORD& received) {
  if (sReadWait(mReadEvent, 1000) != WAIT_OBJECT_0) CancelIoEx(reinterpret_cast<HANDLE>(mSocket), &overlapped);
  DWORD flags = 0;
  return WSAGetOverlappedResult(mSocket, &overlapped, &received, TRUE, &flags) ? 0 : WSAGetLastError();
}

bool QX_PortTCPIP_WIN32::WaitWritable(int32_t milliseconds) {
  fd_set writable;
  FD_ZERO(&writable);
  FD_SET(mSocket, &writable);
  timeval timeout = {milliseconds / 1000, (milliseconds % 1000) * 1000};
  return select(0, nullptr, &writable, nullptr, &timeout) == 1;
}

void QX_PortTCPIP_WIN32::Write(QX_Status& status, const void* data, int32_t length) {
  if (!status.Ok()) return;
  const char* next = static_cast<const char*>(data);
  int32_t remaining = length;
  int attempt = 0;
  while (remaining > 0) {
    int sent = send(mSocket, next, remaining, 0);
    if (sent > 0) {
      next += sent;
      remaining -= sent;
      mBytesWritten += sent;
      attempt = 0;
      continue;
    }
    int error = WSAGetLastError();
    // A full send buffer on the non-blocking socket is flow control, not a
    // failure: wait for room instead of sleeping while data flows.
    bool buffer_full = sent == SOCKET_ERROR && error == WSAEWOULDBLOCK;
    if (buffer_full && WaitWritable(static_cast<int32_t>(kSendRetryPauseMs))) continue;
    ++attempt;
    QXU_Log("QX_PortTCPIP_WIN32::Write : Send (%d) LastError (%d) Attempt (%d)", sent, error, attempt);
    if (attempt >= kSendAttempts) {
      SetSocketError(status, error, "TCP/IP Error %d, Socket error or socket disconnected on Write()");
      return;
    }
    if (!buffer_full) sSendPause(kSendRetryPauseMs);
  }
}

QX_String QX_PortTCPIP_WIN32::LocalAddress() {
  if (mSocket == INVALID_SOCKET) return QX_String();
  QX_SocketAddress address("", 0);
  return address.DottedAddress();
}

void QX_PortTCPIP_WIN32::TakeByteCounts(int32_t& written, int32_t& read) {
  written = mBytesWritten;
  read = mBytesRead;
  mBytesWritten = 0;
  mBytesRead = 0;
}
