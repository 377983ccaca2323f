// The one listening endpoint of the program: gives every accepted device
// connection a transaction server of its own, removes finished and stale
// ones, and stops them all when the server stops. Also keeps the event
// history, the short list of time-stamped lines that the sync server adds
// to; the history belongs to the process and outlives every server.
#pragma once
#include "AP_TxnServer.h"
#include "QX_DateTime.h"
#include "QX_Mutex.h"
#include "QX_PtrArrayT.h"
#include "QX_Seam.h"
#include "QX_String.h"
#include "QX_TcpListener.h"

#include <atomic>
#include <cstdint>

class QX_Status;

class AP_SocketServer : public QX_TcpListener {
 public:
  // Connections served at once; the next is closed at once.
  static const int32_t kMaxConnections = 64;
  // Lines the history keeps beyond which the oldest go.
  static const int32_t kMaxEvents = 200;

  // Listens on the port of the registry value "Server_HostPort"; only while
  // no socket server exists.
  static void ServerStart(QX_Status& status);
  // The port that a "Server_HostPort" that is not wholly a number gives
  // (8327); a test puts a free one in.
  static QX_Seam<int32_t> sDefaultPort;
  // Stops listening, then every connection, waiting for each to end. False
  // when the administrator, warned of attached devices, lets them finish.
  static bool ServerStop(QX_Status& status, bool warn);
  static bool IsRunning();
  static int32_t TxnServerCount();
  // The lock of the connection list; nothing while no server exists.
  static void Lock();
  static void Unlock();

  // Safe from any thread, with or without a server.
  static void AddEvent(const QX_String& text);
  // A failure as the history shows one: its description, then what failed.
  static void AddFailure(const QX_Status& status, const char* what);
  static int32_t EventCount();
  // Empty past the end.
  static QX_String GetEvent(int32_t index);
  static void ClearEvents();
  // The local time that event lines are stamped with (QXU_TimeNow); any
  // thread may stamp one while a test puts its own clock in.
  typedef QX_DateTime (*EventClockFn)();
  static QX_AtomicSeam<EventClockFn> sEventClock;

  void OnConnectionRequested(SOCKET& socket, const char* peer_address, int32_t peer_port) override;
  void OnListenFailed(const QX_Status& status) override;

 private:
  AP_SocketServer() {}
  ~AP_SocketServer() override;

  // With the list lock held.
  void PruneTxnServers();
  // Attached users, one a line; with the list lock held.
  QX_String AttachedUsers(bool& someone_unknown);
  bool AskToLetUsersFinish();
  // Chunk files and received files' temporary files that a program killed
  // in mid-transfer left behind.
  static void RemoveOrphanedFiles();

  QX_Mutex<QX_PtrArrayT<AP_TxnServer>> mServers;

  static std::atomic<AP_SocketServer*> sSocketServer;
};
