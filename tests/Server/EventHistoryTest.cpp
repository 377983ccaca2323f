/*
 * Checks the sync server's event history: its cap of 201 lines, the dropping of a repeated last
 * line and adding from several threads. The history is static and outlives a case, so the
 * fixture's recorder empties it at both ends. The clock value also carries over from case to case.
 */
#include "AP_SocketServer.h"
#include "EventRecorder.h"
#include "QX_Seam.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Atomic because the adding threads of the last case may read it through FakeNow.
std::atomic<int32_t> gNow{1700000000};
QX_DateTime FakeNow() { return QX_DateTime(gNow.load()); }

// The history on a clock the test sets, emptied before and after.
class EventHistory : public ::testing::Test {
 protected:
  // Declared before the recorder, so it is destroyed after the recorder's final clear.
  QX_SeamOverride<AP_SocketServer::EventClockFn> mClock{AP_SocketServer::sEventClock, FakeNow};
  EventRecorder recorder;
};

// Reads the clock when called, so it matches a line only while gNow is still in that line's
// minute.
std::string Stamp() { return std::string(QX_DateTime(gNow.load()).Format("%I:%M").c_str()) + "  "; }

}  // namespace

TEST_F(EventHistory, TheOldestLinesGoOnceThereAreMoreThanTwoHundred) {
  for (int i = 1; i <= 202; ++i) AP_SocketServer::AddEvent(QXU_Format("event %d", i));
  ASSERT_EQ(AP_SocketServer::EventCount(), 201);
  // 202 lines against 201 kept: only "event 1" has gone.
  EXPECT_EQ(std::string(AP_SocketServer::GetEvent(0).c_str()), Stamp() + "event 2");
  EXPECT_EQ(std::string(AP_SocketServer::GetEvent(200).c_str()), Stamp() + "event 202");
  EXPECT_TRUE(AP_SocketServer::GetEvent(201).IsEmpty());
}

TEST_F(EventHistory, ARepeatWithinTheMinuteIsOneLineAndInTheNextMinuteTwo) {
  gNow = 1700000020;  // 40 seconds into a minute
  AP_SocketServer::AddEvent("Ping received... sending ACK");
  // Second 55 of the same minute; the next step of 15 reaches second 10 of the following one.
  gNow += 15;
  AP_SocketServer::AddEvent("Ping received... sending ACK");
  EXPECT_EQ(recorder.Events(), std::vector<std::string>({"Ping received... sending ACK"}));
  gNow += 15;  // the next minute
  AP_SocketServer::AddEvent("Ping received... sending ACK");
  EXPECT_EQ(recorder.Events(),
            std::vector<std::string>({"Ping received... sending ACK", "Ping received... sending ACK"}));
  AP_SocketServer::AddEvent("other");
  // Same minute as the previous ping, but "other" lies between, so it is kept: 2 + 1 + 1 = 4.
  AP_SocketServer::AddEvent("Ping received... sending ACK");
  EXPECT_EQ(AP_SocketServer::EventCount(), 4) << "only a repeat of the last line is dropped";
}

TEST_F(EventHistory, TextGoesToTheLogUnchangedAndAddingIsSafeFromManyThreadsWithoutAServer) {
  LogCapture log;
  // The percent signs would be altered if the text were used as a format.
  AP_SocketServer::AddEvent("100% done for '%s'");
  EXPECT_TRUE(log.Contains("100% done for '%s'"));
  EXPECT_EQ(recorder.Events(), std::vector<std::string>({"100% done for '%s'"}));

  AP_SocketServer::ClearEvents();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      // Thread and line number make all 4000 texts distinct, so none is dropped as a repeat.
      for (int i = 0; i < 500; ++i) AP_SocketServer::AddEvent(QXU_Format("thread %d line %d", t, i));
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(AP_SocketServer::EventCount(), 201);
  for (int32_t i = 0; i < AP_SocketServer::EventCount(); ++i)
    EXPECT_EQ(AP_SocketServer::GetEvent(i).Find("thread "), true) << i;
}
