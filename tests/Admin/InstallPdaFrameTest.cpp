// The install-to-device dialog driven as the administrator drives it, inside
// the real program's start-up, for a Palm user (through the Palm install
// library's stand-in), a PocketPC user (through the program's own remote-API
// table, and a simulated docked device) and a user of no known device type.
// Each case runs in a private copy of the test program, whose folder holds
// the library, the files the dialog installs and the print-engine
// installers.
#include "AP_App.h"
#include "AP_DbUtility.h"
#include "AP_InstallPdaFrame.h"
#include "AP_MainFrame.h"
#include "AP_Path.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AP_ShellUtility.h"
#include "AdminAppRun.h"
#include "DemoSeed.h"
#include "DialogDriver.h"
#include "GuiTest.h"
#include "HeldFile.h"
#include "MessagePump.h"
#include "PrivateAdminTest.h"
#include "ProgramRegistry.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_MessageBox.h"
#include "QX_Status.h"
#include "RapiFakeDevice.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Starts the test program twice per case: SetUp runs it once with an empty body and then adds
// users and files, and RunDialog starts it again and opens the install dialog over its main frame.
// While DoModal blocks, a DialogDriver presses the buttons, and a MessageBoxScript made beforehand
// answers and records the message boxes. The expectations run after the dialog has closed, on the
// recorded boxes, the files in the program folder and the simulated device's folder. Box numbers
// count across the whole dialog, so an added or dropped box shifts the checks after it.
const char* const kTitle = "Melvar Install to Pda Utility";
// The build has to define the macro as a string literal, since tests append subfolders such as
// payloads and variants to it.
const char* const kStandIns = MELVAR_STANDINS_DIR;
// Positions in the user list, in the order the users are added.
const int32_t kRep1 = 0, kAnne = 1, kGhost = 2, kZero = 3;
// Compared whole, line break included, so the wording here must follow the dialog's exactly.
const char* const kDone = "Done - application will be sent\nto device on next HotSync.";
// SetUp copies the installer in under this name and the PocketPC test deletes it by the same name,
// so both act on one file.
const char* const kPocketPcInstaller = "PrintBoy PocketPC Print Engine.exe";

// Binary mode keeps carriage returns, which the log and ini comparisons spell out. A missing file
// gives an empty string rather than an error; the check after a cancelled install and the wait for
// the installer's file both build on that.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The path is copied into the returned string before the temporary that c_str points into is gone.
std::string InProgramFolder(const char* name) { return (PTH_ProgramFolder() + name).c_str(); }

// FALSE lets the copy replace a file of the same name. A failed copy is a fatal failure, but that
// leaves only this helper: the caller goes on with its next line.
void CopyIn(const std::string& from, const char* name) {
  ASSERT_TRUE(CopyFileA(from.c_str(), InProgramFolder(name).c_str(), FALSE)) << from;
}

// The address the device settings carry is this computer's.
QX_String SettingsAddress() { return "192.168.1.20"; }

// The shell call of the guide, recorded; the shell answers "no reader".
std::vector<std::string> gShellFiles;
// Fails the way ShellExecuteExA does, with FALSE returned and the reason in hInstApp. The file
// name is copied, because the pointer belongs to the caller.
BOOL NoReader(SHELLEXECUTEINFOA* info) {
  gShellFiles.push_back(info->lpFile);
  // The small error code is widened to pointer size first, so the handle cast is also right in a
  // 64-bit build.
  info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_NOASSOC));
  return FALSE;
}

// Gives each test the four users at the positions named above, the payload files beside the
// program and a fixed local address. Tests then differ by the user they open and by what they
// change on the device or in the folder.
class InstallPdaInPrivateProgram : public PrivateAdminTest {
 protected:
  // The base comes first because mRegistry is used straight after it. The users are added between
  // the two program starts, so the one made by RunDialog is the first to see them.
  void SetUp() override {
    PrivateAdminTest::SetUp();
    mRegistry->Set("Server_AutoStart", "0");
    // Ghost is a Palm user HotSync does not know: start-up's discovery
    // keeps it without asking.
    mRegistry->Set("InactiveUsers", "Leave");
    // The body returns at once, so only start-up and shutdown happen here, before the first
    // database call below.
    RunTestAdminApp([](TestAdminApp&) { return 0; }, "", nullptr);
    QX_Status status;
    const QX_Path folder = PTH_ProgramFolder();
    const int32_t company = DemoAddCompany(status, folder, "Alpha", QX_Path("C:\\QB\\Alpha.QBW"), 3, 1, 0);
    // The number after the name is the device type: 1 opens the Palm form of the dialog and 2 the
    // PocketPC form. A user inserted between these would shift the positions the tests pass to
    // RunDialog.
    DemoAddUser(status, folder, "Rep1", 1, company);
    DemoAddUser(status, folder, "Anne", 2, company);
    DemoAddUser(status, folder, "Ghost", 1, company);
    DemoAddUser(status, folder, "Zero", 1, company);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    // Zero is added as an ordinary Palm user and then changed to 0, a type the dialog refuses.
    SetPdaType("Zero", 0);
    // These three values come back in kIni, the settings file expected on the device, so the two
    // must change together.
    mRegistry->Set("Server_HostLocalAddr", "192.168.1.20");
    mRegistry->Set("Server_HostRemoteAddr", "sales.example.com");
    mRegistry->Set("Server_HostPort", "8327");
    CopyIn(std::string(kStandIns) + "/Instaide.dll", "Instaide.dll");
    // Melvar.prc is what a Palm install queues; the other files go to a PocketPC. The tests
    // compare the delivered copies with these originals byte for byte.
    for (const char* payload : {"Melvar.prc", "Melvar.exe", "BPMOutput.dll", "PrintMgr.dll", "PrintDoc.dll",
                                "PBReportLayout.dll"})
      CopyIn(std::string(kStandIns) + "/payloads/" + payload, payload);
    for (const char* installer : {kPocketPcInstaller, "PrintBoy Palm Print Engine.exe"})
      CopyIn(std::string(kStandIns) + "/" + installer, installer);
    std::ofstream(InProgramFolder("InstaideUsers.txt"), std::ios::binary) << "Rep1\r\nAnne-Palm\r\n";
  }
  // GoogleTest calls TearDown even when SetUp ended early, so the registry may not be there yet.
  void TearDown() override {
    if (!mRegistry) return;
    PrivateAdminTest::TearDown();
  }

  // Goes through the whole user table and changes each row whose name matches. A name that is not
  // found changes nothing and raises no failure.
  static void SetPdaType(const char* name, int32_t type) {
    QX_Status status;
    QX_Ref<QX_Recordset> users;
    RS_RsForTable(users, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(300), -1);
    // Testing the status and both ends in the loop's condition means an empty table or a failed
    // move stops it before a field is read.
    for (users->MoveFirst(status); status.Ok() && !users->Eof() && !users->Bof(); users->MoveNext(status)) {
      // The continue still runs MoveNext in the loop header, so skipping a row cannot hang the
      // loop.
      if (users->GetFieldById(305)->GetString() != name) continue;
      users->GetFieldById(317)->SetInt32(type);
      users->Update(status);
    }
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }

  // Runs the dialog of the user at position inside the program's start-up;
  // answers the dialog's result.
  INT_PTR RunDialog(int32_t position, const DialogDriver::Steps& steps) {
    // Stays -1 if the body never runs, so a test that expects 0 cannot pass by accident.
    INT_PTR result = -1;
    RunTestAdminApp(
        [&](TestAdminApp&) {
          // Built inside the running program, as the DoModal calls below need its main frame as
          // the parent window.
          AP_InstallPdaFrame dialog(position);
          if (!steps) {
            // A dialog that should have ended at once but shows is closed
            // and reported, rather than waited on.
            std::atomic<bool> ended{false}, shown{false};
            // DoModal holds this thread until the dialog ends, so looking for an unwanted window
            // takes a second one.
            std::thread watchdog([&] {
              // 600 turns of 50 ms watch for about 30 seconds; the ended flag stops the loop
              // sooner.
              for (int i = 0; i < 600 && !ended; ++i) {
                HWND open = FindWindowA(nullptr, kTitle);
                if (open && IsWindowVisible(open)) {
                  // Set before the close is posted, so the flag is already true when the dialog
                  // goes away because of it.
                  shown = true;
                  // Posted rather than sent, so the watchdog does not wait on the dialog's thread.
                  // The loop goes on and posts again on later turns while the dialog stays open.
                  PostMessageA(open, WM_COMMAND, IDC_INSTALL_CLOSE, 0);
                }
                Sleep(50);
              }
            });
            result = dialog.DoModal(AP_App::GetMainFrame()->GetHandle());
            // Has to come before the join, which would otherwise wait out the watchdog's remaining
            // turns.
            ended = true;
            watchdog.join();
            EXPECT_FALSE(shown) << "the dialog showed";
            return 0;
          }
          // Created before DoModal, which does not return until the dialog closes; Done follows
          // once it has.
          DialogDriver driver(kTitle, steps, IDC_INSTALL_CLOSE);
          result = dialog.DoModal(AP_App::GetMainFrame()->GetHandle());
          driver.Done();
          return 0;
        },
        "", nullptr);
    return result;
  }

  // Presses the button and waits until the boxes it shows have come.
  static void Press(DialogDriver& d, int id, const MessageBoxScript& boxes, size_t boxCount) {
    // Counted before the click, because a box may come before the next line runs. The target is a
    // running total: with 1 box recorded and boxCount 2, the wait ends at 3. A boxCount that is
    // too low would let the next step start while boxes are still on their way.
    const size_t before = boxes.Boxes().size();
    d.Click(id);
    d.WaitUntil([&] { return boxes.Boxes().size() >= before + boxCount; },
                "box " + std::to_string(before + boxCount));
  }

  // IsWindowVisible also needs the parent to be visible, so this answers true only while the
  // dialog itself is showing.
  static bool Shown(DialogDriver& d, int id) { return IsWindowVisible(d.Item(id)) != FALSE; }


 private:
  // As a member it is in place before SetUp and until the fixture is destroyed, so it covers both
  // program starts.
  QX_SeamOverride<AP_App::LocalAddressFn> mAddress{AP_App::sLocalAddress, &SettingsAddress};
};

// The answers go to the boxes in order: Cancel ends the first press at its question, and the two
// OKs take the second press through its question and the closing message. That makes box 0 the
// cancelled question, 1 the repeated one, 2 the closing message and 3 the guide's failure.
TEST_F(InstallPdaInPrivateProgram, PalmUserQueuesTheApplicationForTheNextHotSync) {
  MessageBoxScript boxes({QXMB_RESULT_CANCEL, QXMB_RESULT_OK, QXMB_RESULT_OK});
  // Starts at the value the test must not find, so the check fails if the steps never run. The
  // text in logAfterCancel works the same way.
  bool ipConfigShown = true;
  std::string caption;
  std::string logAfterCancel = "none";
  std::vector<std::string> markers;
  RunDialog(kRep1, [&](DialogDriver& d) {
    ipConfigShown = Shown(d, IDC_INSTALL_IPCONFIG);
    caption = d.Text(IDC_INSTALL_APP);
    d.Screenshot("InstallPdaPalmUser");
    Press(d, IDC_INSTALL_APP, boxes, 1);  // cancelled
    logAfterCancel = ReadFile(InProgramFolder("Instaide.log"));
    Press(d, IDC_INSTALL_APP, boxes, 2);
    // The Palm print engine's installer really starts.
    d.Click(IDC_INSTALL_PRINTBOY);
    // This button shows no box to wait for. The installer is a process of its own, so the wait is
    // for text in the file it writes; a file created but still empty keeps the wait going.
    d.WaitUntil([] { return !ReadFile(InProgramFolder("PrintEngineInstalls.txt")).empty(); }, "the installer");
    {
      // The override ends with this block, so the installer above was started without it.
      QX_SeamOverride noReader(AP_ShellUtility::sShellExecute, &NoReader);
      Press(d, IDC_INSTALL_GUIDE, boxes, 1);
    }
    d.Click(IDC_INSTALL_CLOSE);
  });
  EXPECT_FALSE(ipConfigShown);
  EXPECT_EQ("Install Pda Application...", caption);
  EXPECT_EQ("", logAfterCancel) << "the cancelled install calls nothing";
  const std::vector<MessageBoxRecord> shown = boxes.Boxes();
  // Fatal, because the lines below index up to box 3.
  ASSERT_EQ(4u, shown.size());
  EXPECT_EQ("Setup HotSync to install the\n'Melvar' application to Palm\nuser 'Rep1'.", shown[0].text);
  EXPECT_EQ("Install to Palm", shown[0].caption);
  EXPECT_EQ(QXMB_OKCANCEL, shown[0].kind);
  EXPECT_EQ(kDone, shown[2].text);
  EXPECT_EQ("Cradle Device", shown[2].caption);
  EXPECT_EQ("Unable to open help file", shown[3].caption);
  // The whole log is compared, so one line proves that only the confirmed press reached the
  // library.
  EXPECT_EQ("PltInstallFile user='Rep1' file='" + InProgramFolder("Melvar.prc") +
                "': queued as Install\\Rep1\\Melvar.prc -> 0\r\n",
            ReadFile(InProgramFolder("Instaide.log")));
  EXPECT_EQ(ReadFile(InProgramFolder("Melvar.prc")), ReadFile(InProgramFolder("Install\\Rep1\\Melvar.prc")));
  EXPECT_EQ("PrintBoy Palm Print Engine\r\n", ReadFile(InProgramFolder("PrintEngineInstalls.txt")));
  // The path is expected in quotes, and the guide must have been opened exactly once. Nothing
  // empties gShellFiles, so a second test using NoReader would have to clear it.
  EXPECT_EQ(std::vector<std::string>{"\"" + InProgramFolder("PrintBoy_Getting_Started.pdf") + "\""}, gShellFiles);
}

// A user the library does not know, a library that is missing and one
// without the install export: each is told, and none says "Done".
TEST_F(InstallPdaInPrivateProgram, PalmInstallFailuresAreShownNotDone) {
  // Each of the three presses shows a question and then its failure, which makes six boxes.
  MessageBoxScript boxes({QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK,
                          QXMB_RESULT_OK});
  RunDialog(kGhost, [&](DialogDriver& d) {
    Press(d, IDC_INSTALL_APP, boxes, 2);
    // Windows does not delete a DLL that is still loaded, so the expected load error also shows
    // that the dialog lets go of the library after each press.
    DeleteFileA(InProgramFolder("Instaide.dll").c_str());
    Press(d, IDC_INSTALL_APP, boxes, 2);
    CopyIn(std::string(kStandIns) + "/variants/Instaide.dll", "Instaide.dll");
    Press(d, IDC_INSTALL_APP, boxes, 2);
    d.Click(IDC_INSTALL_CLOSE);
  });
  const std::string library = InProgramFolder("Instaide.dll");
  // 126 is the Windows code for a module not found, from the deleted file; 127 is the one for a
  // procedure not found, from the variant without the export.
  struct Expected {
    std::string text, caption;
  } expected[] = {
      {"PltInstallFile() failed for user 'Ghost' (-1).", "Install Failed"},
      {"Unable to load Palm helper dll '" + library + "'. Status=126", "Error loading dll"},
      {"Unable to load Palm helper dll '" + library + "'. Status=127", "Error loading dll"},
  };
  const std::vector<MessageBoxRecord> shown = boxes.Boxes();
  ASSERT_EQ(6u, shown.size());
  // Box 2 * i is the question and 2 * i + 1 its failure: for i = 1 these are boxes 2 and 3.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ("Install to Palm", shown[2 * i].caption);
    EXPECT_EQ(expected[i].text, shown[2 * i + 1].text);
    EXPECT_EQ(expected[i].caption, shown[2 * i + 1].caption);
  }
}

// The program's own remote-API table connects but can read and write
// nothing: both PocketPC actions end in their failure boxes.
TEST_F(InstallPdaInPrivateProgram, PocketPcUserWithoutADeviceIsToldWhatFailed) {
  // The answers by press: Cancel; OK, Yes, OK; OK, No, OK; two OKs for the settings button; one OK
  // for the print engine. A changed box count in one press would hand the later answers to the
  // wrong boxes.
  MessageBoxScript boxes({QXMB_RESULT_CANCEL, QXMB_RESULT_OK, QXMB_RESULT_YES, QXMB_RESULT_OK, QXMB_RESULT_OK,
                          QXMB_RESULT_NO, QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK});
  bool ipConfigShown = false;
  std::string caption;
  RunDialog(kAnne, [&](DialogDriver& d) {
    ipConfigShown = Shown(d, IDC_INSTALL_IPCONFIG);
    caption = d.Text(IDC_INSTALL_APP);
    d.Screenshot("InstallPdaPocketPcUser");
    Press(d, IDC_INSTALL_APP, boxes, 1);  // cancelled
    Press(d, IDC_INSTALL_APP, boxes, 3);  // Yes: on past the name
    Press(d, IDC_INSTALL_APP, boxes, 3);  // No
    Press(d, IDC_INSTALL_IPCONFIG, boxes, 2);
    // With the installer gone the launch must fail, which gives the last box.
    DeleteFileA(InProgramFolder(kPocketPcInstaller).c_str());
    Press(d, IDC_INSTALL_PRINTBOY, boxes, 1);
    d.Click(IDC_INSTALL_CLOSE);
  });
  EXPECT_TRUE(ipConfigShown);
  EXPECT_EQ("Install Pda Application... Including IpConfig", caption);
  const std::string nameFailure = "GetDeviceName(HKEY_LOCAL_MACHINE\\Ident\\Name) did not return a string value.";
  const std::vector<MessageBoxRecord> shown = boxes.Boxes();
  ASSERT_EQ(10u, shown.size());
  EXPECT_EQ("Cradle Pocket PC device.", shown[0].caption);
  EXPECT_EQ("Melvar Admin Msg", shown[2].caption);
  EXPECT_EQ(QXMB_YESNO, shown[2].kind);
  // A find result of 0 means the text begins this way; the rest of the message is left unchecked.
  EXPECT_EQ(0u, shown[2].text.find("GetDeviceName() was unable to read the\n"));
  EXPECT_EQ("Write to PocketPC failed", shown[3].caption);
  // After Yes the unreadable name is passed over and the next step, writing the ini file, is what
  // fails. After No, box 6 reports the name itself.
  EXPECT_EQ("Write of files to device failed:\n\nQX_RapiFile::Write(\\MelvarIni.ini) failed.", shown[3].text);
  EXPECT_EQ("Write of files to device failed:\n\n" + nameFailure, shown[6].text);
  EXPECT_EQ("Write to PocketPC failed", shown[6].caption);
  EXPECT_EQ(0u, shown[7].text.find("Cradle the PocketPC device for the user\nyou wish to copy settings to."));
  EXPECT_EQ("Copying server\nconfiguration failed.\n\n" + nameFailure, shown[8].text);
  EXPECT_EQ("Failed to launch \"PrintBoy PocketPC Print Engine.exe\"", shown[9].text);
  EXPECT_EQ("Install Failed", shown[9].caption);
}

// A simulated device with the folders an install writes to and an owner's name in its registry.
// Local turns a device path into a path on this computer, so tests can prepare and inspect the
// device with ordinary file calls.
class FakeDevice : public RapiFakeDevice {
 public:
  explicit FakeDevice(const char* name) : RapiFakeDevice("DockedDevice") {
    // Parents stand before their children, because CreateDirectoryA makes only the last level of a
    // path.
    for (const char* folder : {"\\Windows", "\\Windows\\Start Menu", "\\Program Files", "\\Program Files\\Melvar"})
      CreateDirectoryA(Local(folder).c_str(), nullptr);
    // Each char is widened by itself, which is right for plain ASCII names like the ones used
    // here.
    SetRegistryValue(L"Ident", L"Name", REG_SZ, std::wstring(name, name + strlen(name)));
  }
  std::string Read(const char* devicePath) const { return ReadFile(Local(devicePath)); }
  // Tells a missing file from an empty one, which Read cannot do.
  bool Has(const char* devicePath) const { return GetFileAttributesA(Local(devicePath).c_str()) != INVALID_FILE_ATTRIBUTES; }
  // The folder must already exist, as the stream does not create it.
  void Put(const char* devicePath, const char* text) const {
    std::ofstream(Local(devicePath), std::ios::binary) << text;
  }
};

// The exact file expected from both the full install and the settings button: the host values from
// SetUp and the user's name, in this order.
const char* const kIni =
    "SyncSettings,HostLocalAddress,192.168.1.20\r\nSyncSettings,HostRemoteAddress,sales.example.com\r\n"
    "SyncSettings,HostPort,8327\r\nSyncSettings,PdaName,Anne\r\n";

TEST_F(InstallPdaInPrivateProgram, PocketPcInstallWritesTheDevice) {
  MessageBoxScript boxes({QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK});
  FakeDevice device("Anne");
  // The program folder holds its own PrintMgr.dll, so finding this text again afterwards proves
  // that a copy already on the device is kept.
  device.Put("\\Windows\\PrintMgr.dll", "a newer print manager");
  device.Put("\\Program Files\\Melvar\\MelvarUpgrade.exe", "old upgrade");
  std::string iniAfterInstall;
  RunDialog(kAnne, [&](DialogDriver& d) {
    Press(d, IDC_INSTALL_APP, boxes, 2);
    iniAfterInstall = device.Read("\\MelvarIni.ini");
    // Removed after it was read, so the file checked at the end can only have come from the
    // settings button.
    DeleteFileA(device.Local("\\MelvarIni.ini").c_str());
    Press(d, IDC_INSTALL_IPCONFIG, boxes, 2);
    d.Click(IDC_INSTALL_CLOSE);
  });
  const std::vector<MessageBoxRecord> shown = boxes.Boxes();
  ASSERT_EQ(4u, shown.size());
  EXPECT_EQ("Melvar Message", shown[1].caption);
  EXPECT_EQ(0u, shown[1].text.find("Installation to device was successful.")) << shown[1].text;
  EXPECT_EQ(0u, shown[3].text.find("Done!... Host settings sent to device.")) << shown[3].text;
  EXPECT_EQ(kIni, iniAfterInstall);
  EXPECT_EQ(kIni, device.Read("\\MelvarIni.ini"));
  EXPECT_EQ(ReadFile(InProgramFolder("Melvar.exe")), device.Read("\\Program Files\\Melvar\\Melvar.exe"));
  EXPECT_EQ("a newer print manager", device.Read("\\Windows\\PrintMgr.dll"));
  // PrintMgr.dll is missing from this list because the device had one already; these three were
  // absent and must be copied.
  for (const char* print : {"BPMOutput.dll", "PrintDoc.dll", "PBReportLayout.dll"})
    EXPECT_EQ(ReadFile(InProgramFolder(print)), device.Read((std::string("\\Windows\\") + print).c_str())) << print;
  EXPECT_TRUE(device.Has("\\Windows\\Start Menu\\Melvar.lnk"));
  EXPECT_FALSE(device.Has("\\Program Files\\Melvar\\MelvarUpgrade.exe"));
}

// An upgrade that will not go, another user's device and an application
// the device holds open each stop the install with their own box.
TEST_F(InstallPdaInPrivateProgram, PocketPcInstallRefusals) {
  MessageBoxScript boxes({QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK,
                          QXMB_RESULT_OK});
  FakeDevice device("Anne");
  device.Put("\\Program Files\\Melvar\\MelvarUpgrade.exe", "old upgrade");
  // Stays set for all three presses. The second and third still end in boxes of their own, so the
  // name check and the copy of Melvar.exe are expected ahead of the upgrade's removal.
  device.undeletable[L"\\Program Files\\Melvar\\MelvarUpgrade.exe"] = true;
  device.Put("\\Program Files\\Melvar\\Melvar.exe", "running");
  bool iniWrittenForOther = true;
  RunDialog(kAnne, [&](DialogDriver& d) {
    Press(d, IDC_INSTALL_APP, boxes, 2);
    // Clears what the first press may have left, so a file found after the second press would have
    // been written for Bob.
    DeleteFileA(device.Local("\\MelvarIni.ini").c_str());
    device.SetRegistryValue(L"Ident", L"Name", REG_SZ, L"Bob");
    Press(d, IDC_INSTALL_APP, boxes, 2);
    iniWrittenForOther = device.Has("\\MelvarIni.ini");
    // Without the matching name, the third press would stop at the name box again and never get to
    // the held file.
    device.SetRegistryValue(L"Ident", L"Name", REG_SZ, L"Anne");
    {
      // Keeps Melvar.exe open until the block ends, so the copy meets a file it cannot replace.
      HeldFile held(QX_Path(device.Local("\\Program Files\\Melvar\\Melvar.exe").c_str()));
      Press(d, IDC_INSTALL_APP, boxes, 2);
    }
    d.Click(IDC_INSTALL_CLOSE);
  });
  const std::vector<MessageBoxRecord> shown = boxes.Boxes();
  ASSERT_EQ(6u, shown.size());
  EXPECT_EQ("Write to PocketPC failed", shown[1].caption);
  EXPECT_EQ("Write of files to device failed:\n\nUnable to remove file from device.\n\nYou will need to remove it "
            "manually\nbefore retrying this install.\n\n   '\\Program Files\\Melvar\\MelvarUpgrade.exe'",
            shown[1].text);
  EXPECT_EQ("Melvar Admin Msg", shown[3].caption);
  EXPECT_EQ(0u, shown[3].text.find("Device name 'Bob' is not a match for the\nselected User name 'Anne'"));
  EXPECT_FALSE(iniWrittenForOther);
  EXPECT_EQ("Melvar Message", shown[5].caption);
  EXPECT_EQ(0u, shown[5].text.find("Install is unable to copy the Melvar application\nto the device.")) << shown[5].text;
}

TEST_F(InstallPdaInPrivateProgram, UserOfNoKnownDeviceTypeClosesTheDialog) {
  // The log capture is set up before the dialog runs, since the message is written while it opens.
  MessageBoxScript boxes;
  LogCapture log;
  // Passing no steps takes the watchdog branch of RunDialog, which also fails the test if the
  // dialog becomes visible.
  EXPECT_EQ(0, RunDialog(kZero, nullptr));
  const std::vector<MessageBoxRecord> shown = boxes.Boxes();
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ("InstallPda - Pda: Zero, has unknown Pda type 0", shown[0].text);
  EXPECT_EQ("Install Failed", shown[0].caption);
  EXPECT_TRUE(log.Contains("InstallPda - Pda: Zero, has unknown Pda type 0"));
}

}  // namespace
