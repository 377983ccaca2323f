/*
 * Checks how a transaction server passes transactions along its chain of workers and how its
 * time-out behaves. Small workers that accept one type stand in for real ones, and a transaction
 * that flags its own deletion shows who freed it. The time-out test replaces the tick source with
 * a variable, so time moves only when the test moves it. Workers are created with new and handed
 * to the server, which deletes them when they are removed.
 */
#include "MemoryPort.h"
#include "QX_PktRwSpp.h"
#include "QX_Status.h"
#include "QX_TxnReaderWriter.h"
#include "QX_TxnServer.h"
#include "TestHooks.h"
#include "TxnFixtures.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

namespace {

// A transaction of a given type that reports its deletion.
class MarkedTxn : public TestTxn {
 public:
  MarkedTxn(const char* type, bool* deleted) : mType(type), mDeleted(deleted) {}
  ~MarkedTxn() override { *mDeleted = true; }
  void Type(QX_String& name) override { name = mType; }

 private:
  const char* mType;
  bool* mDeleted;
};

// Takes its own type with a fixed reply; takes anything else not.
class TypeWorker : public QX_TxnWorker {
 public:
  TypeWorker(const char* type, int32_t reply, const char* failure = nullptr)
      : mType(type), mReply(reply), mFailure(failure) {}
  // A refusal returns before the transaction is touched, so it can still be offered to the next
  // worker. Once the type matches, the worker takes over the deletion if own is set, even when it
  // goes on to report a failure.
  int32_t HandleTxn(QX_Status& status, QX_Txn* txn, bool own) override {
    QX_String type;
    txn->Type(status, type);
    if (type != mType) return TXWR_NOT_HANDLED;
    ++handled;
    if (own) delete txn;
    if (mFailure) status.SetDesc(mFailure);
    return mReply;
  }
  int handled = 0;

 private:
  const char* mType;
  int32_t mReply;
  const char* mFailure;
};

class TestServer : public QX_TxnServer {
 public:
  // A reader-writer over a port that nothing answers, for sending only.
  void Connect() {
    auto wire = std::make_shared<MemoryWire>();
    mReaderWriter = new QX_TxnReaderWriter(new QX_PktRwSpp(new MemoryPort(wire, true), 20000, "ServerTest.tmp", false));
  }
};

}  // namespace

TEST(QX_TxnServer, TheChainOffersATransactionInOrderUntilAWorkerTakesIt) {
  struct Case {
    const char* type;
    int32_t reply;
    int current;  // index of the worker that becomes current, -1 none
    const char* failure;
  } cases[] = {
      {"KRV_PING_REQ", TXWR_SENT_REQUEST, 1, ""},
      {"KRV_LOGON_REQ", TXWR_CHAIN_COMPLETED, 0, ""},
      {"FAILING", TXWR_ERROR, 2, "worker failed"},
      {"UNKNOWN", TXWR_ERROR, -1, "No worker handles the transaction 'UNKNOWN'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TestServer server;
    TypeWorker* workers[] = {new TypeWorker("KRV_LOGON_REQ", TXWR_CHAIN_COMPLETED),
                             new TypeWorker("KRV_PING_REQ", TXWR_SENT_REQUEST),
                             new TypeWorker("FAILING", TXWR_ERROR, "worker failed")};
    for (TypeWorker* worker : workers) server.AddWorker(worker);
    // Joining sets the worker's back pointer, which is also what a second join is refused on.
    EXPECT_EQ(workers[2]->Server(), &server);
    bool deleted = false;
    QX_Status status;
    EXPECT_EQ(server.DispatchTxn(status, new MarkedTxn(c.type, &deleted), true), c.reply);
    EXPECT_EQ(status.Description().c_str(), std::string(c.failure));
    EXPECT_TRUE(deleted) << "an owned transaction never outlives its dispatch";
    EXPECT_EQ(server.CurrentWorker(), c.current < 0 ? nullptr : workers[c.current]);
  }
}

TEST(QX_TxnServer, AWorkerJoinsOneChainOnceAndLeavesItDetached) {
  TestServer server;
  // Empties the chain first, so that the dispatch below can reach only the two workers added here.
  server.RemoveAllWorkers();
  EXPECT_EQ(server.FirstWorker(), nullptr);

  TypeWorker* first = new TypeWorker("X", TXWR_TXN_COMPLETED);
  TypeWorker* second = new TypeWorker("Y", TXWR_TXN_COMPLETED);
  server.AddWorker(first);
  server.AddWorker(second);
  {
    AssertCapture asserts;
    server.AddWorker(first);
    EXPECT_EQ(asserts.Expressions(), std::vector<std::string>({"worker->Server() == NULL"}));
  }
  bool deleted = false;
  QX_Status status;
  EXPECT_EQ(server.DispatchTxn(status, new MarkedTxn("Y", &deleted), true), TXWR_TXN_COMPLETED)
      << "the chain is unchanged by the refused second join";
  // Has to be read before the removal below, which deletes both workers and leaves these pointers
  // dangling.
  EXPECT_EQ(second->handled, 1);
  // Removal detaches each worker before deleting it: its destructor's checks hold.
  server.RemoveAllWorkers();
  EXPECT_EQ(server.FirstWorker(), nullptr);
  EXPECT_EQ(server.CurrentWorker(), nullptr);
}

namespace {

// The time-out's clock while it lives, moved by the test.
uint32_t gTicks = 0;
struct TestClock {
  QX_SeamOverride<QX_TxnServer::TickFn> ticks{QX_TxnServer::sTicks, [] { return gTicks; }};
};

}  // namespace

TEST(QX_TxnServer, SendRequestArmsTheTimeOutAndAnEventRestartsItsClock) {
  // Declared before the server, so the replaced tick source outlasts it.
  TestClock clock;
  gTicks = 0xFFFFF000u;  // the tick count wraps while armed
  TestServer server;
  server.Connect();
  QX_Status status;
  EXPECT_FALSE(server.TimedOut()) << "disarmed";
  // The time-out of 1 stands for 1000 ticks, and it fires only when more than that has passed.
  server.SendRequest(status, new TestTxn(), true, 1, nullptr);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  gTicks += 1000;
  EXPECT_FALSE(server.TimedOut()) << "at the armed time itself";
  gTicks += 700;
  // This event comes 1700 ticks after arming, later than the limit, yet it still restarts the
  // clock because TimedOut was not asked in between. The new limit is counted from here: 1000
  // ticks later is still in time, 1001 is not.
  EXPECT_EQ(server.HandleEvent(status, 1), TXWR_NOT_HANDLED);
  gTicks += 1000;
  EXPECT_FALSE(server.TimedOut()) << "the event restarted the clock";
  gTicks += 1;
  EXPECT_TRUE(server.TimedOut());
  EXPECT_FALSE(server.TimedOut()) << "disarmed once it has fired";
}
