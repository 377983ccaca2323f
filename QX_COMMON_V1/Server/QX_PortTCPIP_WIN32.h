// The byte-stream port over one TCP socket (Windows Sockets 2). A port made
// over an accepted socket owns it; a connecting port owns the socket it opens.
#pragma once
#include <winsock2.h>

#include "QX_Port.h"
#include "QX_Seam.h"

class QX_PortTCPIP_WIN32 : public QX_Port {
 public:
  // The receive call of every port (the system's WSARecv), which a test may
  // replace to meet the ways a connection ends.
  typedef int(WSAAPI* RecvCall)(SOCKET socket, LPWSABUF areas, DWORD area_count, LPDWORD received, LPDWORD flags,
                                LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
  static QX_AtomicSeam<RecvCall> sRecv;
  // The wait of a read for its receive to end (the system's
  // WaitForSingleObject), which a test may replace to see how long a read
  // waits, or to make bytes come just as the wait ends.
  typedef DWORD(WINAPI* WaitCall)(HANDLE event, DWORD milliseconds);
  static QX_AtomicSeam<WaitCall> sReadWait;
  // The pause between the tries of a send that failed (the system's Sleep).
  typedef void(WINAPI* PauseCall)(DWORD milliseconds);
  static QX_AtomicSeam<PauseCall> sSendPause;

  QX_PortTCPIP_WIN32();
  explicit QX_PortTCPIP_WIN32(SOCKET accepted_socket);
  ~QX_PortTCPIP_WIN32() override;

  uintptr_t Handle() override { return static_cast<uintptr_t>(mSocket); }
  int32_t AvailableBytes(QX_Status& status) override;
  int32_t Read(QX_Status& status, void* buffer, int32_t capacity) override;
  void Write(QX_Status& status, const void* data, int32_t length) override;
  virtual void Connect(QX_Status& status, const char* host, int32_t port);

  bool IsOpen() const { return mSocket != INVALID_SOCKET; }
  QX_String LocalAddress();
  void TakeByteCounts(int32_t& written, int32_t& read);

  // Shared with the listener: every socket of the process is made the same way.
  static bool Startup(QX_Status& status);
  static bool CheckPortNumber(QX_Status& status, int32_t port);
  static bool SetNonBlocking(SOCKET socket);
  static void CloseSocket(SOCKET& socket);
  // Sends each write at once instead of waiting to coalesce small ones.
  static void SendAtOnce(SOCKET socket);

 protected:
  SOCKET mSocket;
  QX_String mHost;
  int32_t mPortNumber;
  int32_t mBytesWritten;
  int32_t mBytesRead;

 private:
  // The event a read's receive signals when it ends; made by the first read.
  WSAEVENT mReadEvent;

  // Waits up to a second for bytes or the end of the connection: false when
  // neither came, or with status failed when the wait itself failed.
  bool WaitReadable(QX_Status& status);
  // Waits up to a second for the receive read posted; one still waiting then
  // is cancelled. Answers the receive's error, 0 when it took bytes or met
  // the end of the connection.
  int FinishReceive(WSAOVERLAPPED& overlapped, DWORD& received);
  // Waits up to milliseconds for room in the send buffer.
  bool WaitWritable(int32_t milliseconds);
};
