/*
 * Runs a logon between two real processes. The test listens on a free loopback port, starts
 * logon_peer.exe with that port, and wraps the accepted socket in a server whose worker reads the
 * request and queues the answer. It pumps the server by hand, first until the worker reports the
 * chain complete and then until the answer is written. After that it checks the peer's exit code,
 * the request's fields, the stored files and the events.
 */
#include "AP_TxnLogonOwner.h"
#include "AP_TxnLogonReq.h"
#include "AP_TxnLogonResp.h"
#include "ChildProcess.h"
#include "EventRecorder.h"
#include "LoopbackListener.h"
#include "QX_File.h"
#include "QX_PktRwSpp.h"
#include "QX_PortTCPIP_WIN32.h"
#include "QX_Status.h"
#include "QX_TxnReaderWriter.h"
#include "QX_TxnServer.h"
#include "SppPair.h"
#include "TestHooks.h"
#include "TxnFixtures.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>

namespace {

// Every device name belongs to the user whose database is "TwoProc.dat" here.
class KnownUser : public AP_TxnLogonOwner {
 public:
  bool FindDeviceUser(QX_Status&, const QX_String&, QX_Path& user_db_path) override {
    // The stored files take their names from this one: "TwoProc.dat" leads to the
    // "TwoProc_PdaToUsr.tfr" checked at the end.
    user_db_path = QX_Path(QXU_GetCurrentDir()) + "TwoProc.dat";
    return true;
  }
};

// Reads the logon request, stores its files and answers it.
class LogonWorker : public QX_TxnWorker {
 public:
  int32_t HandleTxn(QX_Status& status, QX_Txn* txn, bool own) override {
    QX_String type;
    txn->Type(status, type);
    // If the type could not be read, the comparison is skipped, so the failure ends in TXWR_ERROR
    // below and does not pass for another worker's type.
    if (status.Ok() && type != AP_TxnLogonReq::TypeName()) return TXWR_NOT_HANDLED;
    request.SerializeIn(status, *txn);
    // Deleted before the status is checked, so an owned transaction is freed on failure too.
    if (own) delete txn;
    if (!status.Ok()) return TXWR_ERROR;
    AP_TxnLogonResp* response = new AP_TxnLogonResp();
    response->mMessage = "Welcome Peer";
    mServer->SendRequest(status, response, true, 0, nullptr);
    return TXWR_CHAIN_COMPLETED;
  }
  KnownUser owner;
  // Declared after owner, whose address it takes: members are destroyed in reverse order, so owner
  // outlives it.
  AP_TxnLogonReq request{&owner};
};

class LogonServer : public QX_TxnServer {
 public:
  explicit LogonServer(SOCKET socket) {
    mReaderWriter =
        new QX_TxnReaderWriter(new QX_PktRwSpp(new QX_PortTCPIP_WIN32(socket), 20000, "LogonServer.tmp", false));
    AddWorker(worker = new LogonWorker());
  }
  bool AnswerSent() { return mReaderWriter->IsWriteComplete(); }
  LogonWorker* worker;
};

}  // namespace

TEST(AP_TxnLogonReq, TwoProcessesMoveAFiveMegabyteAndASeventyKilobyteFileByteForByte) {
  BlockSettings settings(50000, 30);
  LoopbackListener listener;
  QX_Status status;
  // Listening comes before the child starts, because the child gets the port on its command line.
  int32_t port = listener.ListenOnFreePort(status);
  ASSERT_NE(port, 0);
  ChildProcess peer("logon_peer.exe " + std::to_string(port));
  ASSERT_TRUE(peer.started);
  SOCKET socket = listener.WaitForConnection(20000);
  ASSERT_NE(socket, INVALID_SOCKET);

  EventRecorder events;
  LogonServer server(socket);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  int32_t reply = TXWR_NOT_HANDLED;
  while (status.Ok() && reply != TXWR_CHAIN_COMPLETED && std::chrono::steady_clock::now() < deadline)
    reply = server.HandleEvent(status, 1);
  ASSERT_EQ(reply, TXWR_CHAIN_COMPLETED) << status.Description().c_str();
  // A completed chain only means that the answer was handed to the server. It still has to be
  // pumped out, within what is left of the same 120 seconds.
  while (status.Ok() && !server.AnswerSent() && std::chrono::steady_clock::now() < deadline)
    server.HandleEvent(status, 1);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(peer.Wait(30000), 0) << "the device read the answer";

  const AP_TxnLogonReq& request = server.worker->request;
  EXPECT_STREQ(request.mPdaName.c_str(), "PeerDevice");
  EXPECT_STREQ(request.mPdaType.c_str(), "PocketPC");
  EXPECT_EQ(request.mDeviceValue, 9);
  EXPECT_EQ(request.mTfrStateClient.mTfrTime.GetTime(), 1700000000);
  // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of text.
  EXPECT_TRUE(ReadBytes("TwoProc_PdaToUsr.tfr") == PseudoRandomText(5 * 1024 * 1024, 51));
  EXPECT_TRUE(ReadBytes("TwoProc_Melvar.log") == PseudoRandomText(70 * 1024, 52));
  EXPECT_EQ(CountFiles("TwoProc"), 2) << "the unknown file was read past, and no temporary file stays";
  EXPECT_EQ(CountFiles("Extra"), 0);
  EXPECT_EQ(events.Events(), std::vector<std::string>({"'PeerDevice' - transfer file received from pda.",
                                                        "'PeerDevice' - logfile received from pda."}));
}
