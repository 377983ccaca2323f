/*
 * Checks device file, shortcut and registry operations in two settings. The first test clears any
 * replacement functions and pins the result of each operation with the program's own binding. The
 * others run against a RapiFakeDevice, which keeps device files as local ones that Local() finds,
 * so that a test can prepare them and read them back directly. Outcomes are read from the
 * QX_Status description, which stays empty on success, and checks that expect different failures
 * use separate statuses.
 */
#include "QX_Rapi.h"
#include "QX_RapiFile.h"
#include "QX_Status.h"
#include "RapiFakeDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

// Replaces the whole file. Binary mode keeps line ends and lengths exactly as given. A path that
// cannot be opened is passed over without an error.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Gives the bytes unchanged. A missing file reads as empty text, so a test that expects an empty
// file must also ask Exists.
std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Folders count as well as files, and a path whose attributes cannot be read counts as absent.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// Each row runs one operation with a fresh status and compares the description with the expected
// text, so the messages are pinned word for word. Some operations are expected to succeed and
// others to fail.
TEST(QX_Rapi, TheProgramsOwnBindingGivesTheResultsThatDeviceInstallationIsWrittenFor) {
  QXU_SetRapiFunctions(nullptr);
  WriteText("RapiDesktop.txt", "device program");
  // Removes any leftover, so that the row for a missing desktop file really has none.
  remove("RapiMissing.txt");
  const char* const kFile = "\\Program Files\\Melvar\\Melvar.ini";
  struct Row {
    const char* operation;
    std::function<void(QX_Status&)> run;
    const char* failure;  // null: succeeds
  } rows[] = {
      {"Init",
       [](QX_Status& s) {
         QX_Rapi rapi;
         rapi.Init(s);
         // Turns a false result into a description, so that operations without a status of their
         // own fit the same comparison.
         if (!rapi.IsConnected()) s.SetDesc("not connected");
       },
       nullptr},
      {"GetDeviceName", [](QX_Status& s) { QX_Rapi().GetDeviceName(s); },
       "GetDeviceName(HKEY_LOCAL_MACHINE\\Ident\\Name) did not return a string value."},
      {"CreateDeviceDirectory", [](QX_Status& s) { QX_Rapi().CreateDeviceDirectory(s, "\\Program Files\\Melvar"); },
       "Failed to create device directory: '\\Program Files\\Melvar'"},
      {"Open", [&](QX_Status& s) { QX_RapiFile(kFile, "w+b").Open(s); }, nullptr},
      {"Exists",
       [&](QX_Status& s) {
         if (!QX_RapiFile(kFile, "rb").Exists()) s.SetDesc("missing");
       },
       nullptr},
      {"Write",
       [&](QX_Status& s) {
         QX_RapiFile file(kFile, "w+b");
         file.Open(s);
         file.Write(s, "x", 1);
       },
       "QX_RapiFile::Write(\\Program Files\\Melvar\\Melvar.ini) failed."},
      {"WriteLine",
       [&](QX_Status& s) {
         QX_RapiFile file(kFile, "w+b");
         file.Open(s);
         file.WriteLine(s, "x");
       },
       "QX_RapiFile::Write(\\Program Files\\Melvar\\Melvar.ini) failed."},
      {"Read",
       [&](QX_Status& s) {
         QX_RapiFile file(kFile, "rb");
         char buffer[8];
         file.Open(s);
         file.Read(s, buffer, sizeof(buffer));
       },
       "QX_RapiFile::Read(\\Program Files\\Melvar\\Melvar.ini) failed."},
      {"Remove",
       [&](QX_Status& s) {
         QX_RapiFile file(kFile, "rb");
         file.Remove();
         // The file is expected to be still there after Remove. The shortcut row further down
         // likewise expects that an existing shortcut cannot be removed.
         if (!file.Exists()) s.SetDesc("removed");
       },
       nullptr},
      {"CopyDesktopFileToDevice", [&](QX_Status& s) { QX_Rapi().CopyDesktopFileToDevice(s, "RapiDesktop.txt", kFile); },
       "QX_RapiFile::Write(\\Program Files\\Melvar\\Melvar.ini) failed."},
      {"CopyDesktopFileToDevice of a missing file",
       [&](QX_Status& s) { QX_Rapi().CopyDesktopFileToDevice(s, "RapiMissing.txt", kFile); },
       "QX_Rapi::CopyDesktopFileToDevice() failed because desktop file 'RapiMissing.txt' does not exist."},
      {"CreateDeviceShortcut",
       [](QX_Status& s) {
         QX_Rapi().CreateDeviceShortcut(s, "\\Windows\\Start Menu\\Melvar", "\\Program Files\\Melvar\\Melvar.exe");
       },
       "Unable to remove existing device shortcut '\\Windows\\Start Menu\\Melvar'"},
      {"SetDeviceRegString",
       [](QX_Status& s) { QX_Rapi().SetDeviceRegString(s, HKEY_LOCAL_MACHINE, "Software\\Melvar\\Host", "pc"); },
       nullptr},
      {"GetDeviceRegString",
       [](QX_Status& s) { QX_Rapi().GetDeviceRegString(s, HKEY_LOCAL_MACHINE, "Software\\Melvar\\Host"); },
       "CeRegQueryValueEx - Did not return a string"},
  };
  for (const Row& row : rows) {
    QX_Status status;
    row.run(status);
    // A null failure is compared as empty text, so a row that should succeed fails the test on any
    // description at all.
    EXPECT_STREQ(status.Description().c_str(), row.failure ? row.failure : "") << row.operation;
  }
  remove("RapiDesktop.txt");
}

// Checks which arguments each mode string passes to the device's open call, then how opening
// twice, a missing file and an empty path are reported.
TEST(QX_RapiFile, ModesMapToAccessAndDispositionAndAnOpenFileIsNotOpenedTwice) {
  RapiFakeDevice device("RapiDeviceModes");
  struct Mode {
    const char* mode;
    // These are Win32 values: 0xC0000000 is read and write access and 0x80000000 read access
    // alone; disposition 2 creates or truncates, 4 opens or creates, and 3 needs an existing file.
    // The zeros of "r" mark a mode that must be refused.
    DWORD access, disposition;
  } modes[] = {
      {"w+b", 0xC0000000, 2},
      {"a+b", 0xC0000000, 4},
      {"rb", 0x80000000, 3},
      {"r", 0, 0},
  };
  // The order of the modes matters: w+b creates the file that rb needs to find. Each file object
  // ends with its pass, before the next one opens the same path.
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.mode);
    QX_RapiFile file("\\mode.txt", m.mode);
    QX_Status status;
    file.Open(status);
    EXPECT_EQ(device.lastAccess, m.access);
    EXPECT_EQ(device.lastDisposition, m.disposition);
    // Share mode 1 lets others read, and attribute 128 is that of a normal file; both are the same
    // for every mode.
    EXPECT_EQ(device.lastShareMode, 1u);
    EXPECT_EQ(device.lastAttributes, 128u);
    EXPECT_EQ(status.Ok(), m.access != 0) << status.Description().c_str();
  }
  remove(device.Local("\\mode.txt").c_str());

  QX_RapiFile file("\\line.txt", "w+b");
  QX_Status status;
  file.Open(status);
  file.WriteLine(status, "Host=pc");
  // The second Open must fail without disturbing the first, so the line written before it is still
  // in the file after Close.
  file.Open(status);
  EXPECT_STREQ(status.Description().c_str(), "Attempt to re-open file '\\line.txt'");
  EXPECT_TRUE(file.IsOpen()) << "the file stays open";
  file.Close();
  EXPECT_EQ(ReadText(device.Local("\\line.txt")), "Host=pc\r\n");

  // A fresh status, as the one above already holds the re-open message.
  QX_Status missing;
  QX_RapiFile("\\none.txt", "rb").Open(missing);
  EXPECT_STREQ(missing.Description().c_str(), "Failed to open file '\\none.txt'");
  QX_Status empty;
  QX_RapiFile("", "rb").Open(empty);
  EXPECT_STREQ(empty.Description().c_str(), "No file path for QX_File::Open().");
  EXPECT_FALSE(QX_RapiFile("", "rb").Exists());
}

// Checks the folder and shortcut rules on one fake device. The cases build on each other: the
// folder made first holds the target program and the shortcuts, and the last check needs a
// shortcut left by the earlier ones.
TEST(QX_Rapi, ShortcutsGetTheirExtensionOnceReplaceAnOldOneAndNeedTheirTarget) {
  RapiFakeDevice device("RapiDeviceShortcuts");
  QX_Status status;
  QX_Rapi rapi;
  rapi.Init(status);
  EXPECT_TRUE(rapi.IsConnected());
  rapi.CreateDeviceDirectory(status, "\\Melvar");
  rapi.CreateDeviceDirectory(status, "\\Melvar");
  ASSERT_TRUE(status.Ok()) << "an existing folder is no error: " << status.Description().c_str();
  // The parent folders are missing, and the call is expected to fail and not to create them. This
  // leaves status failed, so the checks below use statuses of their own.
  rapi.CreateDeviceDirectory(status, "\\No\\Such\\Parent");
  EXPECT_STREQ(status.Description().c_str(), "Failed to create device directory: '\\No\\Such\\Parent'");

  // The target has to exist before a shortcut to it is made.
  WriteText(device.Local("\\Melvar\\Melvar.exe"), "program");
  struct Case {
    const char* shortcut;
    const char* file;  // where the shortcut lands
    bool oldOne;
  } cases[] = {
      {"\\Melvar\\Start", "\\Melvar\\Start.lnk", false},
      {"\\Melvar\\Start", "\\Melvar\\Start.lnk", true},
      {"\\Melvar\\Other.LNK", "\\Melvar\\Other.LNK", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shortcut);
    // The first case has already made this shortcut. Other contents are put in its place, so that
    // the check below shows a real replacement.
    if (c.oldOne) WriteText(device.Local(c.file), "old");
    QX_Status made;
    rapi.CreateDeviceShortcut(made, c.shortcut, "\\Melvar\\Melvar.exe");
    EXPECT_TRUE(made.Ok()) << made.Description().c_str();
    // On the fake device a shortcut file holds its target path in quotes.
    EXPECT_EQ(ReadText(device.Local(c.file)), "\"\\Melvar\\Melvar.exe\"");
    // Catches an extension added twice, such as Start.lnk.lnk. The Other.LNK case shows that upper
    // case counts as an extension too.
    EXPECT_FALSE(Exists(device.Local(std::string(c.file) + ".lnk")));
  }

  QX_Status no_target;
  rapi.CreateDeviceShortcut(no_target, "\\Melvar\\Gone", "\\Melvar\\Gone.exe");
  EXPECT_STREQ(no_target.Description().c_str(),
               "Target application '\\Melvar\\Gone.exe' does not exist. Shortcut will not create correctly.");

  // Start.lnk is there from the cases above; marking it undeletable makes the replacement fail at
  // its removal.
  device.undeletable[L"\\Melvar\\Start.lnk"] = true;
  QX_Status stuck;
  rapi.CreateDeviceShortcut(stuck, "\\Melvar\\Start", "\\Melvar\\Melvar.exe");
  EXPECT_STREQ(stuck.Description().c_str(), "Unable to remove existing device shortcut '\\Melvar\\Start.lnk'");
}

// Copies an empty and a large file to the fake device and compares the contents, then sends names
// through its registry and back.
TEST(QX_Rapi, FilesAndNamesReachTheDeviceWhole) {
  RapiFakeDevice device("RapiDeviceFiles");
  QX_Rapi rapi;
  QX_Status status;
  WriteText("RapiEmpty.txt", "");
  // 70000 bytes are more than a 16-bit length can count (65535), so a cut-off size or a copy that
  // stops early would show.
  WriteText("RapiFull.txt", std::string(70000, 'm'));
  rapi.CopyDesktopFileToDevice(status, "RapiEmpty.txt", "\\empty.txt");
  rapi.CopyDesktopFileToDevice(status, "RapiFull.txt", "\\full.txt");
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // Needed beside the next check, because ReadText gives empty text for a missing file as well.
  EXPECT_TRUE(Exists(device.Local("\\empty.txt")));
  EXPECT_EQ(ReadText(device.Local("\\empty.txt")), "");
  EXPECT_EQ(ReadText(device.Local("\\full.txt")), std::string(70000, 'm'));
  EXPECT_EQ(QX_RapiFile("\\full.txt", "rb").GetSize(), 70000);

  device.SetRegistryValue(L"Ident", L"Name", REG_SZ, L"Pocket_PC");
  EXPECT_STREQ(rapi.GetDeviceName(status).c_str(), "Pocket_PC");
  rapi.SetDeviceRegString(status, HKEY_LOCAL_MACHINE, "Software\\Melvar\\Host", "desk-01");
  EXPECT_STREQ(rapi.GetDeviceRegString(status, HKEY_LOCAL_MACHINE, "Software\\Melvar\\Host").c_str(), "desk-01");
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  // The same value with another type: the name must now be refused, not read as text.
  device.SetRegistryValue(L"Ident", L"Name", REG_DWORD, L"");
  rapi.GetDeviceName(status);
  EXPECT_STREQ(status.Description().c_str(),
               "GetDeviceName(HKEY_LOCAL_MACHINE\\Ident\\Name) did not return a string value.");
  remove("RapiEmpty.txt");
  remove("RapiFull.txt");
}
