// The desktop end of one device connection: the protocol stack over the
// connection's port, a chain of workers, and a thread of its own that pumps
// events until the conversation ends. The socket server creates, prunes and
// stops these; nothing ever ends a connection thread by force.
#pragma once
#include "AP_TxnServerStatus.h"
#include "AP_TxnServerThread.h"
#include "QX_DateTime.h"
#include "QX_Mutex.h"
#include "QX_Seam.h"
#include "QX_String.h"
#include "QX_TxnServer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class QX_Port;

class AP_TxnServer : public QX_TxnServer {
 public:
  // Adds a connection's workers, in the order they are offered transactions.
  typedef void (*WorkerChain)(AP_TxnServer& server);
  // Milliseconds from a fixed start, never wrapping.
  typedef uint64_t (*TickSource)();

  // The largest logon request a device sends is its whole device database
  // as the upload, with its log and check report: a handheld keeps every
  // program and all its data in 64 MB of memory, so no honest packet comes
  // near that. The block layer's own cap (256 MB) times 64 connections
  // would let peers fill 16 GB of chunk files.
  static const int32_t kMaxDevicePacket = 64 * 1024 * 1024;
  // A received packet kept in chunk files must leave this much free.
  static const uint64_t kDiskReserve = uint64_t(1) << 30;
  // A connection whose last transaction was handled this long ago, and whose
  // answer has gone out, is stale, logged on or not and whatever bytes
  // trickle in; any connection is stale at kMaxAgeSeconds.
  static const int32_t kIdleSeconds = 300;
  static const int32_t kMaxAgeSeconds = 14400;

  // The default chain: the server's own workers.
  static void AddDefaultWorkers(AP_TxnServer& server);
  // What Init adds a connection's workers with (AddDefaultWorkers), and
  // the clock of connection ages (QXU_TickCount). Connection threads read
  // both while a test may put its own in.
  static QX_AtomicSeam<WorkerChain> sWorkerChain;
  static QX_AtomicSeam<TickSource> sAgeTicks;

  AP_TxnServer();
  // The thread must have ended: waits for it, however long that takes.
  ~AP_TxnServer() override;

  // Builds the stack over port, which is taken over even on failure.
  void Init(QX_Status& status, QX_Port* port);
  // Starts the connection thread. False when no thread serves the
  // connection (Init failed, or none could be started): the caller deletes
  // the server, which closes the connection, and counts it for nothing.
  bool Start();
  int32_t RunThread();
  // Asks the thread to end without waiting.
  void AskToStop() { mStopRunning = true; }
  // Asks the thread to end and waits up to milliseconds; true once no
  // thread of this server is alive.
  bool Stop(uint32_t milliseconds = 1000);
  bool StopAsked() const { return mStopRunning; }
  // Also true of a connection whose thread ended before it ever ran. Not
  // from the connection thread, which may run before Start has its handle.
  bool IsFinished() { return mFinished || !mThread.IsAlive(); }
  bool IsStale();
  // The wall-clock creation time as log lines show it.
  QX_String CreationText() const { return mCreated.Format("%#c"); }

  QX_String UserName();
  // Only the first name given is kept.
  void SetUserName(const QX_String& name);
  AP_TxnServerStatus& Status() { return mStatus; }
  // The device's address as the listener accepted it.
  void SetPeerAddress(const QX_String& address) { mPeerAddress = address; }
  const QX_String& PeerAddress() const { return mPeerAddress; }

  // Keeps held alive until nothing waits to be written any more (the answer
  // has gone out) or the connection ends, whichever comes first. Only from
  // the connection thread.
  void HoldUntilAnswered(std::shared_ptr<void> held) { mHeldUntilAnswered.push_back(std::move(held)); }
  void ReleaseHeld() { mHeldUntilAnswered.clear(); }

  int32_t DispatchTxn(QX_Status& status, QX_Txn* txn, bool own) override;
  int32_t LastReply() const { return mLastReply; }

 private:
  uint64_t SecondsSince(uint64_t tick) const;
  // From the connection thread: a transaction is over once its answer has
  // been written out in full.
  void NoteAnswerProgress();
  void ReleaseStack();

  AP_TxnServerStatus mStatus;
  std::atomic<bool> mStopRunning;
  std::atomic<bool> mFinished;
  AP_TxnServerThread mThread;
  QX_Mutex<QX_String> mUserName;
  QX_DateTime mCreated;
  uint64_t mCreatedTick;
  // When the last transaction was handled (at first: the connection made),
  // and whether one is being handled or answered now, which is never idle.
  std::atomic<uint64_t> mHandledTick;
  std::atomic<bool> mInTransaction;
  std::atomic<int32_t> mLastReply;
  QX_String mPeerAddress;
  std::vector<std::shared_ptr<void>> mHeldUntilAnswered;
};
