/*
 * Exercises the socket server from outside, over loopback connections to the port that the fixture
 * put in the registry. The tests cover the choice of port, two large exchanges at once, the expiry
 * of connections, stopping while a worker is busy or users are attached, and the removal of
 * leftover files at start. Ages are moved by AdvanceSeconds, and the server's reaction is then
 * awaited in real time. Where a worker has to be caught at work, the "hold" command keeps it there
 * until sWorkReleased is set.
 */
#include "AP_RegistryKey.h"
#include "AP_SocketServer.h"
#include "DeviceEnd.h"
#include "FreePort.h"
#include "LoopbackListener.h"
#include "QX_MessageBox.h"
#include "QX_ModuleInfo.h"
#include "QX_PortTCPIP_WIN32.h"
#include "QX_Registry.h"
#include "SampleData.h"
#include "SocketServerFixture.h"
#include "TestHooks.h"
#include "TxnFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <process.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Measures real time for the polling limits; the fixture's fake clock does not affect it.
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

using AP_SocketServerTest = AP_SocketServerFixture;

TEST_F(AP_SocketServerTest, ListensOnTheRegistryPortAndRefusesValuesThatAreNoPort) {
  struct Case {
    const char* value;
    const char* failure;
  } cases[] = {
      {"0", "ServerStart() failed because registry entry 'Server_HostPort' contained invalid value '0'."},
      {"-8327", "ServerStart() failed because registry entry 'Server_HostPort' contained invalid value '-8327'."},
      {"", "ServerStart() failed because registry entry 'Server_HostPort' contained no value."},
  };
  for (const Case& c : cases) {
    QX_Status status;
    QX_Registry(AP_REGISTRY_KEY).SetString(status, "Server_HostPort", c.value);
    // Called directly because the fixture's Start asserts success, and these starts have to fail.
    AP_SocketServer::ServerStart(status);
    EXPECT_STREQ(status.Description().c_str(), c.failure);
    EXPECT_FALSE(AP_SocketServer::IsRunning()) << "no socket server remains";
  }
  QX_Status status;
  // The loop overwrote the port that SetUp had stored, so it is written again before the good
  // start.
  QX_Registry(AP_REGISTRY_KEY).SetString(status, "Server_HostPort", std::to_string(port).c_str());
  Start();
  {
    DeviceEnd device(port);
    EXPECT_TRUE(device.Ping()) << device.status.Description().c_str();
  }
  EXPECT_TRUE(AP_SocketServer::ServerStop(status, false));
  EXPECT_FALSE(AP_SocketServer::IsRunning());
  EXPECT_EQ(AP_SocketServer::TxnServerCount(), 0);
  std::vector<std::string> seen = events.Events();
  // The whole history is compared, which also shows that the three failed starts recorded no
  // event.
  EXPECT_EQ(seen, std::vector<std::string>({"------ Connection Requested ------", "Ping received... sending ACK",
                                            "Server stopped."}));
}

// Text that is not wholly a number is no port, whatever digits it starts
// with: the server listens on the default port and the log shows the text.
TEST_F(AP_SocketServerTest, APortThatIsNotWhollyANumberGivesTheDefaultAndALogLine) {
  // The default becomes this test's free port, so the device below connects only if the server
  // fell back to it. Were the port 50001 and other 50002, a server that took the leading digits of
  // "50002abc" would listen on 50002 and the log line would be absent.
  QX_SeamOverride<int32_t> fallback(AP_SocketServer::sDefaultPort, port);
  const std::string other = std::to_string(FreeTcpPort());
  for (const std::string& value : {other + "abc", " " + other, std::string("abc")}) {
    SCOPED_TRACE(value);
    QX_Status status;
    QX_Registry(AP_REGISTRY_KEY).SetString(status, "Server_HostPort", value.c_str());
    LogCapture log;
    Start();
    DeviceEnd device(port);
    EXPECT_TRUE(device.Ping()) << device.status.Description().c_str();
    EXPECT_TRUE(log.Contains("Registry value 'Server_HostPort': '" + value + "' is not a whole decimal number. " +
                             std::to_string(port) + " is used instead."));
    // Stopped in every round, so that the next Start reads the next value.
    EXPECT_TRUE(AP_SocketServer::ServerStop(status, false));
  }
}

TEST_F(AP_SocketServerTest, TwoClientsExchangeFiveMegabytesAtOnceThroughChunkFilesOfTheirOwn) {
  Start();
  // Different seeds give different texts, so answers swapped between the two connections would be
  // noticed.
  std::string payloads[2] = {PseudoRandomText(5 * 1024 * 1024, 61), PseudoRandomText(5 * 1024 * 1024, 62)};
  std::string answers[2];
  bool exchanged[2] = {false, false};
  std::string failures[2];
  std::thread clients[2];
  for (int i = 0; i < 2; ++i)
    clients[i] = std::thread([&, i] {
      // Each thread has its own copy of i and writes only to its own array slots. The main thread
      // reads those after the joins, so no lock is needed.
      DeviceEnd device(port);
      exchanged[i] = device.Exchange(Commanded("hold", payloads[i]), answers[i]);
      failures[i] = device.status.Description().c_str();
    });
  // While both workers hold their packets, each has its own chunk files.
  int most_connections = 0;
  auto start = Clock::now();
  // Keeps the highest number seen in any poll, and gives up after 60 seconds so that the workers
  // are released even if two connections never show up.
  while (most_connections < 2 && SecondsSince(start) < 60) {
    int connections = 0;
    CountChunkFiles(&connections);
    most_connections = std::max(most_connections, connections);
    Sleep(50);
  }
  sWorkReleased = true;
  // Joined before any check that could leave the test, since destroying a thread that is still
  // joinable ends the program.
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(most_connections, 2);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(exchanged[i]) << i << ": " << failures[i];
    EXPECT_TRUE(answers[i] == Commanded("hold", payloads[i])) << i << ": echoed byte for byte";
  }
  // Both clients are gone by now, yet their connections still count: ended ones stay listed until
  // a new connection prunes them.
  ASSERT_TRUE(WaitForCount(2));
  QX_Status status;
  EXPECT_TRUE(AP_SocketServer::ServerStop(status, false));
  EXPECT_EQ(CountChunkFiles(), 0);
}

// The idle rule counts from the last completed transaction, whether the
// connection is silent or has named its user; nothing outlives four hours.
TEST_F(AP_SocketServerTest, AConnectionIdleForFiveMinutesGoesNamedOrNotAndAnyAfterFourHours) {
  Start();
  SOCKET silent = ConnectToLoopback(port);
  ASSERT_NE(silent, INVALID_SOCKET);
  DeviceEnd anna(port), bea(port);
  std::string answer;
  ASSERT_TRUE(anna.Exchange(Commanded("name:Anna"), answer)) << anna.status.Description().c_str();
  ASSERT_TRUE(bea.Exchange(Commanded("name:Bea"), answer)) << bea.status.Description().c_str();
  ASSERT_TRUE(WaitForCount(3));

  // Anna's exchange at 200 seconds restarts her idle time. At 300 seconds the silent connection
  // and Bea have been idle for exactly 300 and may stay; at 301 both must go, while Anna has been
  // idle for 101.
  AdvanceSeconds(200);
  ASSERT_TRUE(anna.Exchange(Commanded("still here"), answer));
  AdvanceSeconds(100);
  EXPECT_FALSE(ClosedByServer(silent, 2500)) << "300 seconds are not yet too long";
  AdvanceSeconds(1);
  EXPECT_TRUE(ClosedByServer(silent, 5000));
  EXPECT_TRUE(WaitForEvent("------ 'Bea' - sync end ------")) << "a named user idle as long goes too";
  EXPECT_TRUE(anna.Exchange(Commanded("still here"), answer)) << "a user active 101 seconds ago stays";
  {
    DeviceEnd ping(port);  // a new connection prunes the ended ones
    EXPECT_TRUE(ping.Ping());
  }
  // Anna and the new ping are left; the silent connection and Bea have been pruned.
  EXPECT_EQ(AP_SocketServer::TxnServerCount(), 2);

  // Active every 250 seconds, anna stays up to the age bound.
  uint64_t age = 301;
  // Steps from 301 to 14301 in 56 rounds, as one more would reach 14551 and pass the four hours.
  // Gaps of 250 seconds stay below the idle limit, so a lost connection here would point to the
  // age rule.
  for (; age + 250 <= 14400; age += 250) {
    AdvanceSeconds(250);
    ASSERT_TRUE(anna.Exchange(Commanded("still here"), answer)) << "at " << age + 250 << " seconds";
  }
  // Adds the last 99 seconds, from 14301 to exactly 14400.
  AdvanceSeconds(14400 - age);
  EXPECT_TRUE(anna.Exchange(Commanded("still here"), answer)) << "14400 seconds are not yet too long";
  // Anna was active one second ago, so at 14401 seconds it is her age and not idleness that ends
  // the connection.
  AdvanceSeconds(1);
  EXPECT_TRUE(WaitForEvent("------ 'Anna' - sync end ------")) << "the server ended the connection";
  {
    DeviceEnd ping(port);
    EXPECT_TRUE(ping.Ping());
  }
  EXPECT_TRUE(WaitForCount(1)) << "only the last ping's connection is left listed";
  QX_PortTCPIP_WIN32::CloseSocket(silent);
}

TEST_F(AP_SocketServerTest, AConnectionBusyInAWorkerIsWaitedForAndNeverFreedWhileRunning) {
  Start();
  std::thread worker_client([&] {
    DeviceEnd device(port);
    std::string answer;
    device.Exchange(Commanded("name:Bob"), answer);
    device.Exchange(Commanded("hold"), answer);
  });
  auto start = Clock::now();
  while (!sWorkStarted && SecondsSince(start) < 10) Sleep(10);
  ASSERT_TRUE(sWorkStarted);

  // Stale now, but busy: a prune asks it to stop, cannot, and keeps it listed.
  AdvanceSeconds(14401);
  {
    // The new connection sets off the prune. It is also the second one in the count below, next to
    // Bob's busy one.
    DeviceEnd ping(port);
    EXPECT_TRUE(ping.Ping());
  }
  EXPECT_FALSE(sWorkEnded);
  EXPECT_EQ(AP_SocketServer::TxnServerCount(), 2) << "the busy connection still counts";

  // The worker is let go once the stop has taken the connections off the
  // list and waits for them.
  std::thread releaser([] {
    // Runs on its own thread because ServerStop blocks the test's thread until the worker is done.
    // If the count never falls to zero, the guard still releases the worker after 60 seconds, so
    // the stop can return.
    const auto guard = Clock::now() + std::chrono::seconds(60);
    while (AP_SocketServer::TxnServerCount() != 0 && Clock::now() < guard) Sleep(10);
    sWorkReleased = true;
  });
  QX_Status status;
  EXPECT_TRUE(AP_SocketServer::ServerStop(status, false));
  // The worker sets this flag after its release, so finding it true here shows that ServerStop
  // waited.
  EXPECT_TRUE(sWorkEnded) << "the server was stopped only after the worker had finished";
  EXPECT_FALSE(AP_SocketServer::IsRunning());
  releaser.join();
  worker_client.join();
}

TEST_F(AP_SocketServerTest, StoppingWithAttachedUsersAsksFirstUnlessToldNotTo) {
  // In the warning box "yes" keeps the server running and "no" stops it and records the forced
  // shutdown. Without a warning it stops with no box and no such event, although users are
  // attached.
  struct Case {
    bool warn;
    std::deque<int> answers;
    bool stopped;
    bool forcedEvents;
  } cases[] = {
      {true, {QXMB_RESULT_YES}, false, false},
      {true, {QXMB_RESULT_NO}, true, true},
      {false, {}, true, false},
  };
  for (const Case& c : cases) {
    // The answers are looked at only when a warning is due, as the last case has none and front()
    // on an empty deque is undefined.
    SCOPED_TRACE(c.warn ? (c.answers.front() == QXMB_RESULT_YES ? "yes" : "no") : "no warning");
    // The "yes" round leaves the server running for the next one, whereas the "no" round makes a
    // new start necessary.
    if (!AP_SocketServer::IsRunning()) Start();
    // Cleared so that a forced shutdown recorded in an earlier round is not found again.
    AP_SocketServer::ClearEvents();
    DeviceEnd carol(port), dave(port);
    std::string answer;
    ASSERT_TRUE(carol.Exchange(Commanded("name:Carol"), answer));
    ASSERT_TRUE(dave.Exchange(Commanded("name:Dave"), answer));
    MessageBoxScript boxes(c.answers);
    QX_Status status;
    EXPECT_EQ(AP_SocketServer::ServerStop(status, c.warn), c.stopped);
    EXPECT_EQ(AP_SocketServer::IsRunning(), !c.stopped);
    std::vector<MessageBoxRecord> shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), c.warn ? 1u : 0u);
    if (c.warn) {
      EXPECT_EQ(shown[0].caption, "Melvar Server Msg");
      // The list must hold exactly these two names, so ended connections from an earlier round may
      // not appear in it.
      EXPECT_NE(shown[0].text.find("attached at present:\n\nCarol\r\nDave\n\nIt is recomended"), std::string::npos)
          << shown[0].text;
    }
    std::vector<std::string> seen = events.Events();
    bool forced = std::find(seen.begin(), seen.end(), "*** Forced Server shutdown while active users.***") != seen.end();
    EXPECT_EQ(forced, c.forcedEvents);
  }
}

TEST_F(AP_SocketServerTest, ChunkAndPartFilesOfAKilledProgramAreRemovedAtStartAndNothingElse) {
  QX_Path folder;
  QXU_GetAppDirectory(folder, nullptr);
  // Carries this process's own id, which marks the file as belonging to a program that is still
  // running.
  const std::string mine = "FilePktBuf_" + std::to_string(_getpid()) + "_9_01.tmp";
  const std::string my_part = "DummyTemp~" + std::to_string(_getpid()) + "_4.part";
  // A file goes only if its whole name fits one of the two patterns and its process is not
  // running. A letter in place of a number, a leading zero in a part's number or anything after
  // the extension keeps it. The test relies on no process having the id 4000000001.
  struct File {
    std::string name;
    bool removed;
  } files[] = {
      {"FilePktBuf_4000000001_3_01.tmp", true},
      {"FilePktBuf_4000000001_3_02.tmp", true},
      {mine, false},  // a running process's
      {"FilePktBuf_4000000001_3_01.tmp.keep", false},
      {"FilePktBuf_4000000001_x_01.tmp", false},
      {"FilePktBuf.tmp", false},
      {"OtherPktBuf_4000000001_3_01.tmp", false},
      {"DummyTemp~4000000001_3.part", true},
      {"a~b_PdaToUsr~4000000001_12.part", true},
      {my_part, false},  // a running process's
      {"DummyTemp~4000000001_3.part.keep", false},
      {"DummyTemp~4000000001_x.part", false},
      {"DummyTemp~4000000001_03.part", false},
      {"DummyTemp~4000000001_3.old", false},
      {"DummyTemp.tfr", false},
  };
  // Written before Start, because the removal happens while the server starts. The checks follow
  // without a wait, so it must be finished when Start returns.
  for (const File& file : files) WriteBytes((folder + file.name.c_str()).c_str(), "chunk");
  Start();
  for (const File& file : files) {
    std::string path = (folder + file.name.c_str()).c_str();
    EXPECT_EQ(FileExists(path), !file.removed) << file.name;
    // Clears away the files that were rightly kept; for those already removed the call fails, and
    // the result is ignored.
    remove(path.c_str());
  }
}
