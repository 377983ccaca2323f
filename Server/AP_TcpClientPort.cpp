/*
 * Opens a client TCP connection, reporting a failed Winsock call with its error as the status
 * code. Open goes from library to port check, socket, address, connect and last non-blocking mode,
 * and closes the socket again if a later step fails. The host last resolved stays in mHost and
 * mDotted, so opening to the same host again needs no new look-up.
 */
#include "AP_TcpClientPort.h"

#include "QX_SocketAddress.h"
#include "QX_Status.h"
#include "QX_StringUtility.h"

namespace {

void SetSocketError(QX_Status& status, const char* format) {
  int error = WSAGetLastError();
  status.SetCode(error);
  status.SetDesc(QXU_Format(format, error));
}

// Waits for a connect in progress: 0 once connected, else the error.
int WaitConnected(SOCKET socket) {
  // select overwrites both sets, so they are filled afresh each round. A round that times out
  // after one second finds neither set marked and goes on waiting; there is no overall limit.
  for (;;) {
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket, &writable);
    FD_SET(socket, &failed);
    timeval one_second = {1, 0};
    int ready = select(0, nullptr, &writable, &failed, &one_second);
    if (ready == SOCKET_ERROR) return WSAGetLastError();
    if (FD_ISSET(socket, &failed)) {
      int error = 0;
      int size = sizeof(error);
      getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
      // A failed connect must not return 0, which the caller takes as connected.
      return error != 0 ? error : WSAECONNREFUSED;
    }
    if (ready > 0) return 0;
    Sleep(100);
  }
}

}  // namespace

void AP_TcpClientPort::Open(QX_Status& status, const char* host, int32_t port) {
  if (!status.Ok()) return;
  WSADATA data;
  int started = WSAStartup(MAKEWORD(1, 1), &data);
  if (started != 0) {
    // Without the library its last-error call cannot be asked.
    status.SetCode(started);
    status.SetDesc(QXU_Format("Could not start Windows DLL.  Err = %d", started));
    return;
  }
  if (!CheckPortNumber(status, port)) return;
  mSocket = socket(AF_INET, SOCK_STREAM, 0);
  if (mSocket == INVALID_SOCKET) {
    SetSocketError(status, "Could not open the socket.  Err = %d");
    return;
  }
  mPortNumber = port;
  if (mHost != host) {
    mHost = host;
    mDotted = QXU_StringToLong(host) != 0 ? QX_String(host) : QXU_HostToDotted(host);
    if (mDotted.IsEmpty()) {
      int error = WSAGetLastError();
      status.SetCode(error);
      status.SetDesc(QXU_Format("Unable to GetHostByName(%s). Err = %ld", host, static_cast<long>(error)));
      // Forgets the host, so that the next Open looks it up again instead of using the empty
      // mDotted.
      mHost = "";
      CloseSocket(mSocket);
      return;
    }
  }
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = inet_addr(mDotted.c_str());
  // Network byte order: port 8327 is 0x2087 and travels as the bytes 0x20, 0x87.
  address.sin_port = htons(static_cast<u_short>(port));
  if (connect(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    int error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK) error = WaitConnected(mSocket);
    if (error != 0) {
      status.SetCode(error);
      status.SetDesc(QXU_Format("Unable to connect to the socket. Err = %d. Is the Server running?", error));
      CloseSocket(mSocket);
      return;
    }
  }
  if (!SetNonBlocking(mSocket)) {
    SetSocketError(status, "Unable to set non blocking socket mode.  Err = %ld");
    CloseSocket(mSocket);
  }
}
