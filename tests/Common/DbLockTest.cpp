// The database lock between processes: nested holds within the process, a
// second process holding the semaphore, and the lock coming free when that
// holder dies. DbLockProcess is put back as it was after every test.
#include "AP_DbLock.h"
#include "QX_MessageBox.h"
#include "QX_Registry.h"
#include "StartProcess.h"
#include "TestHooks.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

// The cases take and release the lock and watch its two outward signs: the named semaphore, and
// the holder's name in the registry. For a second process the test program starts itself again,
// filtered to HolderChild, which takes the lock and sleeps until it is terminated. An environment
// variable tells that copy to act as the holder; in an ordinary run HolderChild skips itself.
const char* const kMelvarKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zell Technologies\\MelvarMobileSales";
// Handed over as the default when reading, so a value that was absent can be told from one that
// was empty.
const char* const kMissing = "<missing>";
// Shared by both processes: the child locks under this name and the parent waits for exactly this
// text.
const char* const kHolderActivity = "Melvar Admin DbCheck";

class AP_DbLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QX_Status status;
    mSaved = QX_Registry(kMelvarKey).GetString(status, "DbLockProcess", kMissing);
  }
  void TearDown() override {
    QX_Status status;
    // An absent value is restored by deleting it, not by writing the marker into the registry.
    if (mSaved == kMissing)
      QX_Registry(kMelvarKey).DeleteValue(status, "DbLockProcess");
    else
      QX_Registry(kMelvarKey).SetString(status, "DbLockProcess", mSaved.c_str());
  }
  static std::string Holder() {
    QX_String holder;
    QX_Status status;
    GetDbLockProcess(holder, status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return holder.c_str();
  }
  static bool SemaphoreExists() {
    // Opening does not create the semaphore. The handle is closed at once, because Windows keeps
    // the object alive while any handle to it is open and the probe would distort the next answer.
    HANDLE handle = OpenSemaphoreA(SYNCHRONIZE, FALSE, "MelvarSem_Database");
    if (handle) CloseHandle(handle);
    return handle != nullptr;
  }
  QX_String mSaved;
};

TEST_F(AP_DbLockTest, NestedHoldsReleaseOnTheLastAndStrayReleasesAreIgnored) {
  QX_Status status;
  QX_Registry(kMelvarKey).DeleteValue(status, "DbLockProcess");
  // With the value deleted, the holder reads as "None", just as after a full release.
  EXPECT_EQ("None", Holder());

  ASSERT_TRUE(AcquireDbLock(status, "Melvar Admin Initialize", true));
  ASSERT_TRUE(AcquireDbLock(status, "MelvarAdmin Batch Process", false));
  EXPECT_TRUE(status.Ok());
  EXPECT_EQ("MelvarAdmin Batch Process", Holder());
  // One of two holds is given back: the semaphore stays, and so does the inner holder's name; the
  // outer name does not return.
  ReleaseDbLock(status);
  EXPECT_TRUE(SemaphoreExists());
  EXPECT_EQ("MelvarAdmin Batch Process", Holder());
  ReleaseDbLock(status);
  EXPECT_FALSE(SemaphoreExists());
  EXPECT_EQ("None", Holder());

  // Writes a name without taking the lock, so a stray release that reset it would be noticed.
  SetDbLockProcess(status, "left by someone");
  ReleaseDbLock(status);
  EXPECT_EQ("left by someone", Holder());
  // A single release must free this hold again, which shows that the stray one did not upset the
  // count.
  ASSERT_TRUE(AcquireDbLock(status, "Melvar Admin BarCode Import", false));
  EXPECT_EQ("Melvar Admin BarCode Import", Holder());
  ReleaseDbLock(status);
  EXPECT_FALSE(SemaphoreExists());
}

// Starts this program again as the helper that takes the lock and keeps it.
PROCESS_INFORMATION StartHolder() {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string command = std::string("\"") + exe + "\" --gtest_filter=AP_DbLockTest.HolderChild";
  // Set before the start so that the child inherits it, and cleared afterwards so that later
  // processes do not.
  SetEnvironmentVariableA("AP_DBLOCK_HOLDER", "1");
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // A null process handle is how the caller learns that the start failed.
  if (!StartProcess(command, nullptr, startup, process))
    process.hProcess = nullptr;
  SetEnvironmentVariableA("AP_DBLOCK_HOLDER", nullptr);
  return process;
}

TEST_F(AP_DbLockTest, AnotherProcessHoldsTheLockUntilItDies) {
  QX_Status status;
  SetDbLockProcess(status, "None");
  PROCESS_INFORMATION holder = StartHolder();
  ASSERT_NE(nullptr, holder.hProcess);
  // Waits up to about 30 seconds (300 times 100 ms) for both signs, as the semaphore and the name
  // need not appear together.
  for (int i = 0; i < 300 && !(SemaphoreExists() && Holder() == kHolderActivity); ++i) Sleep(100);
  ASSERT_TRUE(SemaphoreExists()) << "the helper never took the lock";
  EXPECT_EQ(kHolderActivity, Holder());

  {
    MessageBoxScript boxes;
    LogCapture log;
    // With false as the last argument a conflict is refused at once, without a message box or a
    // log line.
    EXPECT_FALSE(AcquireDbLock(status, "MelvarAdmin Batch Process", false));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(log.Lines().empty());
  }
  {
    // YES leads to a retry, which meets the same holder and asks again; NO then gives up. Hence
    // two boxes.
    MessageBoxScript boxes({QXMB_RESULT_YES, QXMB_RESULT_NO});
    LogCapture log;
    EXPECT_FALSE(AcquireDbLock(status, "MelvarAdmin Batch Process", true));
    const std::vector<MessageBoxRecord> shown = boxes.Boxes();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("Melvar Lock Conflict", shown[0].caption);
    EXPECT_EQ(QXMB_YESNO, shown[0].kind);
    EXPECT_EQ(
        "Melvar database lock conflict.\n'MelvarAdmin Batch Process' is trying to gain exclusive access to the "
        "database.\n'Melvar Admin DbCheck' has already locked the database.\nIn order for 'MelvarAdmin Batch "
        "Process' to continue you must first close 'Melvar Admin DbCheck'.\n\nClick YES to retry (after closing "
        "'Melvar Admin DbCheck')\nClick NO to abort",
        shown[0].text);
    EXPECT_TRUE(log.Contains("User decided to retry acquire of DbLock."));
    EXPECT_TRUE(log.Contains("User decided to ignore sync of Melvar files."));
  }
  // A refused lock is told by the return value alone; the status stays good.
  EXPECT_TRUE(status.Ok());
  EXPECT_EQ(kHolderActivity, Holder());

  TerminateProcess(holder.hProcess, 9);
  // Termination is asynchronous, so the semaphore may be looked for only after the process has
  // really ended and Windows has closed its handles.
  WaitForSingleObject(holder.hProcess, INFINITE);
  CloseHandle(holder.hProcess);
  CloseHandle(holder.hThread);
  EXPECT_FALSE(SemaphoreExists());
  EXPECT_EQ(kHolderActivity, Holder()) << "a dead holder's name stays until the next acquire";
  {
    MessageBoxScript boxes;
    // The dead holder's name is still registered, yet no box appears: the semaphore decides, not
    // the name.
    EXPECT_TRUE(AcquireDbLock(status, "Melvar Admin Initialize", true));
    EXPECT_TRUE(boxes.Boxes().empty());
  }
  EXPECT_EQ("Melvar Admin Initialize", Holder());
  ReleaseDbLock(status);
  EXPECT_EQ("None", Holder());
}

TEST_F(AP_DbLockTest, HolderChild) {
  if (!getenv("AP_DBLOCK_HOLDER")) GTEST_SKIP() << "runs as the lock holder of another test only";
  QX_Status status;
  ASSERT_TRUE(AcquireDbLock(status, kHolderActivity, false));
  // Keep the lock until the test ends this process; its own TearDown never runs.
  for (;;) Sleep(1000);
}

}  // namespace
