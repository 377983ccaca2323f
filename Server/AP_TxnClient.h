// The connecting end of one conversation, on a thread of its own: the ping
// utility's test that a server answers at a host and port.
#pragma once
#include "AP_TxnClientThread.h"
#include "QX_String.h"
#include "QX_TxnServer.h"

#include <atomic>
#include <cstdint>

class AP_TcpClientPort;

class AP_TxnClient : public QX_TxnServer {
 public:
  // mode 0: connect to host and port only.
  AP_TxnClient(int32_t mode, const char* host, const char* port);
  // Asks the thread to stop and waits for it.
  ~AP_TxnClient() override;

  // Connects and starts the client thread, which then reports into status;
  // status must outlive the thread.
  void Init(QX_Status& status);
  // The body of the client thread.
  void RunThread(QX_Status& status);
  // May be asked from any thread; the client thread notices within about a
  // second.
  void RequestStop() { mStopRunning = true; }
  bool IsFinished();
  int32_t LastReply() const { return mLastReply; }

 private:
  void SetUp(QX_Status& status);
  void ReleaseStack();

  std::atomic<int32_t> mLastReply;
  std::atomic<bool> mStopRunning;
  int32_t mMode;
  AP_TcpClientPort* mPort;
  AP_TxnClientThread mThread;
  QX_String mHostAddress;
  QX_String mHostPort;
};
