/*
 * Drives the ping workers without a socket. The tests call HandleTxn or Start directly on a worker
 * that was added to a RecordingServer, which keeps the serialized text and timeout of what the
 * worker sends. The return code, the status texts and the recorded sends are then compared. The
 * first test holds both workers to the same limit on resets; the others follow one ping from the
 * server's side and from the client's.
 */
#include "AP_PingReset.h"
#include "AP_TxnClientStatus.h"
#include "AP_TxnPingWorkerClient.h"
#include "AP_TxnPingWorkerServer.h"
#include "EventRecorder.h"
#include "QX_TxnReset.h"
#include "QX_TxnServer.h"
#include "TestHooks.h"
#include "TxnFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records what its workers send instead of sending it.
class RecordingServer : public QX_TxnServer {
 public:
  void SendRequest(QX_Status&, QX_Txn* txn, bool own, int32_t timeout_seconds, QX_TxnWorker*) override {
    // Serialized before the delete below, since an owned transaction is gone after it.
    sent.push_back(SerializeAll(*txn, 1000));
    timeouts.push_back(timeout_seconds);
    if (own) delete txn;
  }
  std::vector<std::string> sent;
  std::vector<int32_t> timeouts;
};

// Keeps every progress text reported to it.
class ProgressLog : public QX_Status {
 public:
  bool Progress(const char* text, int, int) override {
    texts.push_back(text);
    return true;
  }
  std::vector<std::string> texts;
};

}  // namespace

TEST(AP_TxnPingWorker, TheTenthResetIsAcceptedAndTheEleventhFails) {
  // Both sides accept resets up to the same limit but react differently: the server's worker
  // reports them as not handled and sends nothing, while the client's sends one new ping for each.
  struct Side {
    const char* name;
    QX_TxnWorker* worker;
    int32_t acceptedReply;
    std::vector<std::string> progress;
    size_t pingsPerReset;
  } sides[] = {
      {"server", new AP_TxnPingWorkerServer(), TXWR_NOT_HANDLED, {"Handling TxnReset request."}, 0},
      {"client", new AP_TxnPingWorkerClient(), TXWR_SENT_REQUEST, {"TxnReset Received....", "Sending Ping to Server"}, 1},
  };
  for (const Side& side : sides) {
    SCOPED_TRACE(side.name);
    RecordingServer server;
    server.AddWorker(side.worker);
    LogCapture log;
    for (int reset = 1; reset <= MAX_RESET_COUNT; ++reset) {
      // A new status each round holds the texts of one reset. The worker and its server stay the
      // same, so the resets add up.
      ProgressLog status;
      QX_TxnReset txn;
      // The transaction lives on the stack, so own must be false; a worker told that it owns it
      // could delete it.
      EXPECT_EQ(side.worker->HandleTxn(status, &txn, false), side.acceptedReply) << "reset " << reset;
      EXPECT_TRUE(status.Ok());
      EXPECT_EQ(status.texts, side.progress);
    }
    // With 0 pings per reset the expected vector is empty; with 1 it holds MAX_RESET_COUNT equal
    // entries.
    EXPECT_EQ(server.sent, std::vector<std::string>(MAX_RESET_COUNT * side.pingsPerReset, "KRV_PING_REQ|"))
        << "a client answers each reset with the ping again";
    ProgressLog status;
    QX_TxnReset eleventh;
    EXPECT_EQ(side.worker->HandleTxn(status, &eleventh, false), TXWR_ERROR);
    EXPECT_STREQ(status.Description().c_str(), "MAX_RESET_COUNT exceeded.");
    EXPECT_TRUE(log.Contains("MAX_RESET_COUNT exceeded for TxnReset request."));
  }
}

TEST(AP_TxnPingWorkerServer, AnswersAPingWithAnEmptyErrorAndLeavesOtherTypes) {
  RecordingServer server;
  AP_TxnPingWorkerServer* worker = new AP_TxnPingWorkerServer();
  server.AddWorker(worker);
  EventRecorder events;
  QX_Status status;
  EXPECT_EQ(worker->HandleTxn(status, ReceivedTxn("KRV_PING_RESP||"), true), TXWR_NOT_HANDLED);
  EXPECT_EQ(worker->HandleTxn(status, ReceivedTxn("KRV_LOGON_REQ|2|"), true), TXWR_NOT_HANDLED);
  EXPECT_TRUE(server.sent.empty());

  EXPECT_EQ(worker->HandleTxn(status, ReceivedTxn("KRV_PING_REQ|"), true), TXWR_SENT_REQUEST);
  EXPECT_TRUE(status.Ok());
  // The first separator closes the type and the second closes an empty error field. A refusal
  // carries its text between the two, as in "KRV_PING_RESP|Server busy|".
  EXPECT_EQ(server.sent, std::vector<std::string>({"KRV_PING_RESP||"}));
  // A single entry also shows that the two transactions passed over above caused no send.
  EXPECT_EQ(server.timeouts, std::vector<int32_t>({6}));
  EXPECT_EQ(events.Events(), std::vector<std::string>({"Ping received... sending ACK"}));

  // Even a type with nothing behind it must be closed by a separator, or reading it fails before
  // the types are compared.
  EXPECT_EQ(worker->HandleTxn(status, ReceivedTxn("KRV_PING_REQ"), true), TXWR_ERROR)
      << "a request without its separator";
  EXPECT_STREQ(status.Description().c_str(), "SERIALIZE_FROM_BUF_TO_STRING() failed; Field separator not found.");
}

TEST(AP_TxnPingWorkerClient, StartsWithAPingAndEndsOnTheAnswer) {
  RecordingServer server;
  AP_TxnPingWorkerClient* worker = new AP_TxnPingWorkerClient();
  server.AddWorker(worker);
  QX_String name;
  worker->Name(name);
  EXPECT_STREQ(name.c_str(), "KRV_PING_WORKER");

  AP_TxnClientStatus started;
  EXPECT_EQ(worker->Start(started), TXWR_SENT_REQUEST);
  EXPECT_STREQ(started.ProgressText().c_str(), "Sending Ping to Server");
  EXPECT_EQ(server.sent, std::vector<std::string>({"KRV_PING_REQ|"}));
  EXPECT_EQ(server.timeouts, std::vector<int32_t>({0}));

  AP_TxnClientStatus success;
  // The request is the server's to answer. Each side leaves the other's transaction type
  // unhandled.
  EXPECT_EQ(worker->HandleTxn(success, ReceivedTxn("KRV_PING_REQ|"), true), TXWR_NOT_HANDLED);
  EXPECT_EQ(worker->HandleTxn(success, ReceivedTxn("KRV_PING_RESP||"), true), TXWR_CHAIN_COMPLETED);
  EXPECT_TRUE(success.Ok());
  EXPECT_STREQ(success.ProgressText().c_str(), "Ping returned... Success.");

  AP_TxnClientStatus refused;
  LogCapture log;
  // Differs from the success above only in its error field, whose text must reach the description,
  // the progress text and the log.
  EXPECT_EQ(worker->HandleTxn(refused, ReceivedTxn("KRV_PING_RESP|Server busy|"), true), TXWR_ERROR);
  EXPECT_STREQ(refused.Description().c_str(), "Server busy");
  EXPECT_STREQ(refused.ProgressText().c_str(), "Server busy");
  EXPECT_TRUE(log.Contains("Server sends back error: Server busy"));
}
