/*
 * Checks QX_Registry against the real registry, so the process needs the right to write under
 * HKEY_LOCAL_MACHINE\SOFTWARE. SetUp only chooses a key name, the first successful write in a test
 * creates the key, and TearDown deletes it. Values are cross-checked through direct Win32 calls or
 * the output of reg.exe, so that a mistake made alike in reading and writing would still show. A
 * getter that finds nothing, or fails, hands back the caller's default; failures are described in
 * the QX_Status.
 */
#include "QX_Registry.h"
#include "StartProcess.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test process works in a key of its own under HKLM\SOFTWARE (redirected
// for 32-bit programs, unlike HKCU) and removes it afterwards.
class RegistryTest : public testing::Test {
 protected:
  // The process id keeps test processes that run side by side apart. No key is created here, and
  // the test of missing keys relies on that.
  void SetUp() override {
    mKeyName = "MelvarRegistryTest_" + std::to_string(GetCurrentProcessId());
    mBase = "HKEY_LOCAL_MACHINE\\SOFTWARE\\" + mKeyName;
  }
  // Both views, so that a faulty run leaves nothing behind for the next one.
  void TearDown() override {
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      HKEY software;
      ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_ALL_ACCESS | view, &software), 0);
      // The result is not checked, as the key may be absent from this view. What counts is the
      // open below, which must fail.
      RegDeleteTreeA(software, mKeyName.c_str());
      HKEY gone;
      EXPECT_NE(RegOpenKeyExA(software, mKeyName.c_str(), 0, KEY_READ | view, &gone), 0);
      RegCloseKey(software);
    }
  }

  // Runs reg.exe, as an administrator would, and gives its exit code and output.
  int RegQuery(const std::string& args, std::string& output) {
    // The child can only write to the pipe if it inherits the handle, hence TRUE here and in the
    // StartProcess call.
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return -1;
    // The read end stays with this process; the child has no use for it.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    const bool started = StartProcess("reg.exe query " + args, nullptr, startup, process, TRUE, CREATE_NO_WINDOW);
    // This process must give up its own write end. While it is open, ReadFile does not see the end
    // of the pipe and the loop below would wait for ever.
    CloseHandle(writeEnd);
    output.clear();
    char chunk[512];
    DWORD n;
    while (started && ReadFile(readEnd, chunk, sizeof(chunk), &n, nullptr) && n > 0) output.append(chunk, n);
    CloseHandle(readEnd);
    // -1 means that reg.exe did not run; otherwise the result is its exit code.
    if (!started) return -1;
    // The wait comes after the pipe is drained. A child with more output than the pipe holds would
    // otherwise block on writing and not end.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<int>(code);
  }

  std::string mKeyName, mBase;
};

TEST_F(RegistryTest, ValuesLiveInThe32BitView) {
  QX_Registry reg(mBase.c_str());
  QX_Status status;
  reg.SetString(status, "Server_HostPort", "8327");
  // The last part of the path is the value's name and the parts before it are keys below the base,
  // created as needed. The byte E9 lies outside ASCII and must come back unchanged.
  reg.SetString(status, "Sub\\Inner\\Name", "Caf\xE9");
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_STREQ(reg.GetString(status, "Server_HostPort", "none").c_str(), "8327");
  EXPECT_STREQ(reg.GetString(status, "Sub\\Inner\\Name", "none").c_str(), "Caf\xE9");
  // Moving "Sub" from the value path into the base path must reach the same value.
  EXPECT_STREQ(QX_Registry((mBase + "\\Sub").c_str()).GetString(status, "Inner\\Name", "").c_str(), "Caf\xE9");
  EXPECT_TRUE(status.Ok());

  std::string output;
  std::string key = "HKLM\\SOFTWARE\\" + mKeyName;
  EXPECT_EQ(RegQuery(key + " /reg:32", output), 0) << output;
  // reg.exe prints name, type and data separated by four spaces.
  EXPECT_NE(output.find("Server_HostPort    REG_SZ    8327"), std::string::npos) << output;
  // The 64-bit view must not have the key, so the query has to fail there.
  EXPECT_NE(RegQuery(key + " /reg:64", output), 0) << output;
  EXPECT_EQ(output.find("Server_HostPort"), std::string::npos) << output;
}

// A missing key or value is no error: the getter returns the default and the status stays good
// through the whole sequence.
TEST_F(RegistryTest, MissingKeysAndValuesGiveTheDefault) {
  QX_Registry reg(mBase.c_str());
  QX_Status status;
  EXPECT_STREQ(reg.GetString(status, "Nothing", "ppp_peer").c_str(), "ppp_peer");  // no key yet
  reg.SetString(status, "Present", "1");
  EXPECT_STREQ(reg.GetString(status, "Absent", "dflt").c_str(), "dflt");
  EXPECT_STREQ(reg.GetString(status, "NoSub\\Absent", "dflt").c_str(), "dflt");
  EXPECT_EQ(reg.GetDWORD(status, "Absent", 42u), 42u);
  // A value right under a root key cannot be addressed for reading.
  EXPECT_STREQ(QX_Registry("HKEY_LOCAL_MACHINE").GetString(status, "Anything", "d").c_str(), "d");
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();

  // Deleting is equally lenient: a value or key that is not there leaves the status good.
  reg.DeleteValue(status, "Present");
  reg.DeleteValue(status, "Present");          // already gone
  reg.DeleteValue(status, "NoSub\\Present");  // no such key
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_STREQ(reg.GetString(status, "Present", "gone").c_str(), "gone");
}

TEST_F(RegistryTest, TypesAreChecked) {
  QX_Registry reg(mBase.c_str());
  QX_Status status;
  // The top bit is set, so a value treated as signed on the way would show.
  reg.SetDWORD(status, "Number", 0xDEADBEEF);
  reg.SetString(status, "Text", "t");
  ASSERT_TRUE(status.Ok());
  EXPECT_EQ(reg.GetDWORD(status, "Number", 0), 0xDEADBEEFu);

  struct Case {
    bool asString;
    const char* path;
    std::string message;
  } cases[] = {
      {true, "Number", "Registry entry '" + mBase + "\\Number' is not a string."},
      {false, "Text", "Registry entry '" + mBase + "\\Text' is not a DWORD."},
  };
  for (const Case& c : cases) {
    // A fresh status for each case, since the message of the first would otherwise still be there
    // for the second.
    QX_Status failed;
    if (c.asString) {
      // A value of the wrong type gives the default, as a missing one does, but also fails the
      // status.
      EXPECT_STREQ(reg.GetString(failed, c.path, "d").c_str(), "d");
    } else {
      EXPECT_EQ(reg.GetDWORD(failed, c.path, 9), 9u);
    }
    EXPECT_STREQ(failed.Description().c_str(), c.message.c_str());
  }
}

// The name "(Default)" must stand for a key's unnamed value in both directions: written by
// QX_Registry and read by Win32, then the other way round.
TEST_F(RegistryTest, DefaultNamesTheUnnamedValue) {
  QX_Registry reg(mBase.c_str());
  QX_Status status;
  reg.SetString(status, "Sub\\(Default)", "written");
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, ("SOFTWARE\\" + mKeyName + "\\Sub").c_str(), 0,
                          KEY_ALL_ACCESS | KEY_WOW64_32KEY, &key),
            0);
  char value[32] = "";
  DWORD size = sizeof(value);
  EXPECT_EQ(RegQueryValueExA(key, "", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size), 0);
  EXPECT_STREQ(value, "written");
  // The size of 8 counts the seven letters and the terminating zero.
  ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("unnamed"), 8), 0);
  RegCloseKey(key);
  EXPECT_STREQ(reg.GetString(status, "Sub\\(Default)", "").c_str(), "unnamed");
  EXPECT_TRUE(status.Ok());
}

// Registry text need not end in a zero, so the reader has to go by the stored size.
TEST_F(RegistryTest, TextStoredWithoutItsNulIsReadExactly) {
  QX_Registry reg(mBase.c_str());
  QX_Status status;
  reg.SetString(status, "Other", "x");  // creates the key
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, ("SOFTWARE\\" + mKeyName).c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                          &key),
            0);
  // Stores 3 of the 6 bytes with no zero after them; the result must be "abc".
  ASSERT_EQ(RegSetValueExA(key, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcdef"), 3), 0);
  // An entry of zero bytes exists, so it must read as empty text and not as the default.
  ASSERT_EQ(RegSetValueExA(key, "Empty", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 0), 0);
  RegCloseKey(key);
  EXPECT_STREQ(reg.GetString(status, "Bare", "d").c_str(), "abc");
  EXPECT_STREQ(reg.GetString(status, "Empty", "d").c_str(), "");
  EXPECT_TRUE(status.Ok());
}

// Uses a base path without a root key, then a value directly under a root key. Reading, writing
// and deleting must all report the first with the same message.
TEST_F(RegistryTest, BadPathsFailEveryOperation) {
  const std::string noRoot = "SOFTWARE\\" + mKeyName;
  QX_Registry reg(noRoot.c_str());
  const std::string message = "Unable to create registry path '" + noRoot +
                              "\\V'\nas primary key (e.g HKEY_LOCAL_MACHINE) is not in path.";
  for (int op = 0; op < 3; ++op) {
    QX_Status status;
    switch (op) {
      case 0: EXPECT_STREQ(reg.GetString(status, "V", "d").c_str(), "d"); break;
      case 1: reg.SetString(status, "V", "x"); break;
      default: reg.DeleteValue(status, "V"); break;
    }
    EXPECT_STREQ(status.Description().c_str(), message.c_str()) << op;
  }

  QX_Status status;
  QX_Registry("HKEY_LOCAL_MACHINE").SetString(status, "V", "x");
  // rfind with position 0 matches at the start of the text only, so this compares the beginning
  // and leaves the system's own wording open.
  EXPECT_EQ(std::string(status.Description().c_str()).rfind("Access to registry path 'HKEY_LOCAL_MACHINE\\V' failed.\n"
                                                             "  System msg is: ",
                                                             0),
            0u)
      << status.Description().c_str();

  // An operation given a failed status does nothing.
  QX_Registry good(mBase.c_str());
  // status still holds the failure from above, which is what this call is meant to meet.
  good.SetString(status, "V", "x");
  // Reading needs a good status; with the failed one, the default would prove nothing about the
  // write.
  QX_Status fresh;
  EXPECT_STREQ(good.GetString(fresh, "V", "absent").c_str(), "absent");
}

}  // namespace
