/*
 * Puts the application, its server settings and the print engine on a user's handheld. OnInit
 * turns the position given to the constructor into a user name and a device type, and the button
 * commands choose the Palm or the Pocket PC route by that type. The Palm route only queues a file
 * for the next HotSync. The Pocket PC route connects to the cradled device, compares its name with
 * the selected user and then copies files one after another, with one QX_Status carried through
 * the steps so that the first failure stops those after it.
 */
#include "AP_InstallPdaFrame.h"

#include "AP_App.h"
#include "AP_ControlFieldIds.h"
#include "AP_Path.h"
#include "AP_ProgressThreadDlg.h"
#include "AP_RegistryKey.h"
#include "AP_ResourceIds.h"
#include "AP_ShellUtility.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Rapi.h"
#include "QX_RapiFile.h"
#include "QX_Registry.h"
#include "QX_Status.h"

#include <windows.h>

using namespace AP_FieldId;

namespace {

const char* const kAdminMsgTitle = "Melvar Admin Msg";
const char* const kMelvarMessageTitle = "Melvar Message";
const char* const kInstallFailedTitle = "Install Failed";
const char* const kCradleTitle = "Cradle Pocket PC device.";
const char* const kProgressTitle = "Melvar Installation";
const char* const kApplicationOnDevice = "\\Program Files\\Melvar\\Melvar.exe";
const char* const kUpgradeOnDevice = "\\Program Files\\Melvar\\MelvarUpgrade.exe";

// GetProcAddress returns an untyped pointer, so nothing checks this signature against the library:
// it must agree with what PltInstallFile really takes and returns.
typedef int32_t (*PltInstallFileFn)(const char* user, const char* file);

// The print engine's libraries: each is sent only to a device that has not
// got it, as another program may have installed a newer one.
struct PrintFile {
  const char* device;
  const char* source;
  int32_t progress;
  const char* text;
};
// The progress values continue from the 45 that InstallPocketPc shows for the shortcut and must
// keep rising in array order, as CopyPrintFiles walks the array from the top.
const PrintFile kPrintFiles[] = {
    {"\\Windows\\BPMOutput.dll", "BPMOutput.dll", 65, "Installing Print Support dll."},
    {"\\Windows\\PrintMgr.dll", "PrintMgr.dll", 75, "Installing Print Manager dll."},
    {"\\Windows\\PrintDoc.dll", "PrintDoc.dll", 80, "Installing Print Support dll."},
    {"\\Windows\\PBReportLayout.dll", "PBReportLayout.dll", 90, "Installing Print Support dll."},
};

// The name is passed twice, once for the program folder and once as the end of a relative SDK
// path: "PrintMgr.dll" gives "..\..\SDK\Printboy\Win32\Runtime\Core\ARM\PrintMgr.dll" for the
// second.
QX_Path PrintFileSource(const char* name) {
  return PTH_InstallSource(PTH_ProgramFolder(), name,
                           QXU_Format("..\\..\\SDK\\Printboy\\Win32\\Runtime\\Core\\ARM\\%s", name).c_str());
}

}  // namespace

AP_InstallPdaFrame::AP_InstallPdaFrame(int32_t userPosition)
    : QX_Frame(IDD_INSTALL_PDA, false, false),
      mPdaType(0),
      mUserPosition(userPosition),
      mIpConfigButton(this),
      mInstallButton(this),
      mPrintBoyButton(this) {}

bool AP_InstallPdaFrame::OnInit() {
  mIpConfigButton.Attach(GetItemHandle(IDC_INSTALL_IPCONFIG));
  mInstallButton.Attach(GetItemHandle(IDC_INSTALL_APP));
  mPrintBoyButton.Attach(GetItemHandle(IDC_INSTALL_PRINTBOY));
  QX_Status status;
  QX_Ref<QX_Recordset> users = AP_App::GetApp()->OpenUserRecordset(status);
  // The position counts rows of this recordset, so it picks the right user only if the caller
  // counted in the same order.
  if (status.Ok()) users->Move(status, mUserPosition);
  if (!status.Ok()) {
    QXU_Log("%s", status.Description().c_str());
    return QX_Frame::OnInit();
  }
  mUserName = users->GetFieldById(UserConfig::kUserName)->GetString();
  mPdaType = users->GetFieldById(UserConfig::kPdaType)->GetInt32();
  // The other methods rely on this test: they use the name as it is and know just these two types,
  // so a row with an empty name or another type closes the frame.
  if (mUserName.IsEmpty() || (mPdaType != kPalm && mPdaType != kPocketPc)) {
    const QX_String text = QXU_Format("InstallPda - Pda: %s, has unknown Pda type %d", mUserName.c_str(), mPdaType);
    MessageBox(text.c_str(), kInstallFailedTitle, QXMB_OK);
    QXU_Log("%s", text.c_str());
    EndDialog(0);
    return QX_Frame::OnInit();
  }
  if (mPdaType == kPocketPc) {
    mIpConfigButton.Show(true);
    QX_String caption;
    mInstallButton.GetText(caption);
    // The suffix is added to the caption the button already has, because InstallPocketPc sends the
    // same settings as the IpConfig button before it copies the application.
    mInstallButton.SetText((caption + " Including IpConfig").c_str());
  }
  return QX_Frame::OnInit();
}

bool AP_InstallPdaFrame::OnCommand(uint16_t id) {
  switch (id) {
    case IDC_INSTALL_IPCONFIG:
      if (mPdaType == kPocketPc) SendIpConfig();
      break;
    case IDC_INSTALL_APP:
      // The two tests exclude each other, and with a type that is neither the button does nothing.
      if (mPdaType == kPalm) InstallPalm();
      if (mPdaType == kPocketPc) InstallPocketPc();
      break;
    case IDC_INSTALL_GUIDE:
      AP_ShellUtility().OpenHelpFile(this, "PrintBoy_Getting_Started.pdf");
      break;
    case IDC_INSTALL_PRINTBOY:
      InstallPrintBoy();
      break;
    case IDC_INSTALL_CLOSE:
    case IDCANCEL:
      EndDialog(0);
      break;
  }
  return QX_Frame::OnCommand(id);
}

// Nothing is sent to the device here. The library is asked to queue the application under the
// user's name, and the next HotSync delivers it, which is why the name must be the one HotSync
// knows.
void AP_InstallPdaFrame::InstallPalm() {
  if (MessageBox(QXU_Format("Setup HotSync to install the\n'Melvar' application to Palm\nuser '%s'.",
                            mUserName.c_str())
                     .c_str(),
                 "Install to Palm", QXMB_OKCANCEL) != QXMB_RESULT_OK)
    return;
  QXU_Log("Installing Palm application for user '%s'.", mUserName.c_str());
  // By full path from the program folder, never from wherever the search
  // for a library would find one.
  const QX_Path library = PTH_ProgramFolder() + "Instaide.dll";
  HMODULE module = LoadLibraryA(library.c_str());
  // The cast goes through a plain function pointer because compilers may warn about a direct cast
  // between unlike function types. A library that did not load and one without the function both
  // end as null and share the message below.
  PltInstallFileFn installFile =
      module ? reinterpret_cast<PltInstallFileFn>(
                   reinterpret_cast<void (*)()>(GetProcAddress(module, "PltInstallFile")))
             : nullptr;
  if (!installFile) {
    // The text is made before FreeLibrary is called, since that call could replace the error code
    // that GetLastError reads.
    const QX_String text =
        QXU_Format("Unable to load Palm helper dll '%s'. Status=%d", library.c_str(), static_cast<int>(GetLastError()));
    if (module) FreeLibrary(module);
    QXU_Log("%s", text.c_str());
    MessageBox(text.c_str(), "Error loading dll", QXMB_OK);
    return;
  }
  const QX_Path application =
      PTH_InstallSource(PTH_ProgramFolder(), "Melvar.prc", "..\\Pda\\Palm\\Obj\\Melvar_debug.prc");
  const int32_t result = installFile(mUserName.c_str(), application.c_str());
  // The result is a plain number, so the library can go before it is looked at, and both outcomes
  // below are free of cleanup.
  FreeLibrary(module);
  // A file the library did not queue will never reach the device: saying
  // "Done" then would send the administrator to a HotSync that brings nothing.
  if (result < 0) {
    const QX_String text = QXU_Format("PltInstallFile() failed for user '%s' (%d).", mUserName.c_str(), result);
    QXU_Log("%s", text.c_str());
    MessageBox(text.c_str(), kInstallFailedTitle, QXMB_OK);
    return;
  }
  MessageBox("Done - application will be sent\nto device on next HotSync.", "Cradle Device", QXMB_OK);
  QXU_Log("Application setup for install on next HotSync.");
}

// Tries until the device answers or the user says no. False means that the user has already seen
// the reason, so the callers return without another message.
bool AP_InstallPdaFrame::Connect(QX_Rapi& rapi, QX_Status& status) {
  for (;;) {
    rapi.Init(status);
    if (status.Ok() && rapi.IsConnected()) return true;
    if (MessageBox(status.Description().c_str(), "Cannot connect to PPC - try again", QXMB_YESNO) !=
        QXMB_RESULT_YES)
      return false;
    // The failure has been shown; without the reset it would still be in the status when the next
    // Init starts.
    status.Reset();
  }
}

// False means only that the names differ, which the user has been told. True with a failed status
// means that the name could not be read, so a caller has to test both the result and the status
// before it writes to the device. With askToProceed the user may step over a read error; without
// it the error is handed back at once.
bool AP_InstallPdaFrame::CheckDeviceName(QX_Rapi& rapi, QX_Status& status, bool askToProceed) {
  QX_String deviceName = rapi.GetDeviceName(status);
  if (!status.Ok()) {
    if (!askToProceed) return true;
    QXU_Log("%s", status.Description().c_str());
    QXU_Log("Asking user if wants to proceed with install anyway.");
    if (MessageBox("GetDeviceName() was unable to read the\nUser name from the PDA registry.\n\nThis is rare but is "
                   "not a fatal error.\n\nIf you have done a few retries to get\npast this error and are sure you "
                   "have\nselected the correct user for the cradled\npda we can attempt to step over this\nerror."
                   "\n\nClick YES to try to proceed anyway.\nClick NO  to stop attempt and retry.",
                   kAdminMsgTitle, QXMB_YESNO) != QXMB_RESULT_YES) {
      QXU_Log("User selects to abandon and retry.");
      // The status is still failed here: InstallPocketPc then skips all its steps and ends in its
      // failure message.
      return true;
    }
    QXU_Log("User selects to proceed past error.");
    status.Reset();
    // Taking the selected name as the device's makes the comparison below succeed, and the status
    // was reset so that the later steps run.
    deviceName = mUserName;
  }
  if (deviceName == mUserName) return true;
  QXU_Log("Selected user '%s' did not match device user '%s'", mUserName.c_str(), deviceName.c_str());
  MessageBox(QXU_Format("Device name '%s' is not a match for the\nselected User name '%s'\n\nHave you selected the "
                        "correct user for\nthe cradled device.\n\nTo create a user entry in MelvarAdmin\nyou must "
                        "first connect the device to\nActiveSync as a partnership.\n\nIf you are connected as a "
                        "partnership\nand the device name is NOT in the UserName\nlist then you may need to close "
                        "and re-open\nMelvarAdmin to refresh the UserNames list.",
                        deviceName.c_str(), mUserName.c_str())
                 .c_str(),
             kAdminMsgTitle, QXMB_OK);
  return false;
}

// Writes one line per setting in the form section,key,value, so a port of 5000 becomes
// "SyncSettings,HostPort,5000". A setting missing from the registry is sent with an empty value.
void AP_InstallPdaFrame::WriteDeviceSettings(QX_Status& status) {
  QX_Registry registry(AP_REGISTRY_KEY);
  const QX_String local = registry.GetString(status, "Server_HostLocalAddr", "");
  // Each read waits on the one before, so the first registry error is the one reported.
  const QX_String remote = status.Ok() ? registry.GetString(status, "Server_HostRemoteAddr", "") : QX_String();
  const QX_String port = status.Ok() ? registry.GetString(status, "Server_HostPort", "") : QX_String();
  // Leaving here, before the file is opened, keeps a registry error from touching the settings
  // already on the device.
  if (!status.Ok()) return;
  QX_RapiFile file(QX_Path("\\MelvarIni.ini"), "w+b");
  file.Open(status);
  const QX_String lines[] = {"SyncSettings,HostLocalAddress," + local, "SyncSettings,HostRemoteAddress," + remote,
                             "SyncSettings,HostPort," + port, "SyncSettings,PdaName," + mUserName};
  // After a failed open or write the remaining lines are skipped, and Close is reached either way.
  for (const QX_String& line : lines)
    if (status.Ok()) file.WriteLine(status, line.c_str());
  file.Close();
}

// An upgrade program left from before is taken off the device. If it cannot be, the status is
// failed with instructions for the user, and that ends the installation before the shortcut is
// made.
void AP_InstallPdaFrame::RemoveOldUpgrade(QX_Status& status) {
  QX_RapiFile upgrade(QX_Path(kUpgradeOnDevice), "rb");
  if (!upgrade.Exists()) return;
  QXU_Log("Existing MelvarUpgrade.exe detected on device... will attempt to remove it.");
  upgrade.Remove();
  // Remove is given no status, so looking for the file again is how a failure is noticed.
  if (upgrade.Exists()) {
    QXU_Log("Unable to remove existing MelvarUpgrade.exe detected on device - user is asked to remove it manually.");
    status.SetDesc(QXU_Format("Unable to remove file from device.\n\nYou will need to remove it manually\nbefore "
                              "retrying this install.\n\n   '%s'",
                              kUpgradeOnDevice));
    return;
  }
  QXU_Log("Existing MelvarUpgrade.exe removed ok.");
}

void AP_InstallPdaFrame::CopyPrintFiles(QX_Rapi& rapi, QX_Status& status, AP_ProgressThreadDlg& progress) {
  for (const PrintFile& file : kPrintFiles) {
    // Tested before each file, so the method can be called with a failed status and then does
    // nothing, and a failed copy ends the loop.
    if (!status.Ok()) return;
    if (QX_RapiFile(QX_Path(file.device), "rb").Exists()) continue;
    progress.SetProgress(file.progress, 100);
    progress.SetText(file.text, true);
    rapi.CopyDesktopFileToDevice(status, PrintFileSource(file.source), QX_Path(file.device));
  }
}

// Each step runs only while the status is good, so the message at the end reports the first
// failure whichever step it came from. The settings go first, then the folder, which has to be
// there before the application is copied into it, and the shortcut comes after the file it points
// to.
void AP_InstallPdaFrame::InstallPocketPc() {
  if (MessageBox("Cradle the PocketPC device for the user\nyou wish to install to.\n\nConnect as a Partnership with "
                 "ActiveSync.\n\nAfter you click Ok... the installation\nwill commence.\n\nProcess will take "
                 "approximately 30 seconds\nat which time another MessageBox will be\npresented indicating success "
                 "(or reasons\nfor failure).\n\nClick Ok to proceed.",
                 kCradleTitle, QXMB_OKCANCEL) != QXMB_RESULT_OK)
    return;
  QXU_Log("Install PPC app for user '%s'", mUserName.c_str());
  QX_Status status;
  QX_Rapi rapi;
  if (!Connect(rapi, status)) return;
  // Made only once the device is connected, so it is not up while Connect asks about another try.
  AP_ProgressThreadDlg progress(kProgressTitle, "", false, true);
  if (!CheckDeviceName(rapi, status, true)) return;
  if (status.Ok()) {
    progress.SetProgress(10, 100);
    progress.SetText("Copying server configuration.", true);
    WriteDeviceSettings(status);
  }
  if (status.Ok()) {
    progress.SetProgress(20, 100);
    progress.SetText("Creating Melvar folder on device.", true);
    rapi.CreateDeviceDirectory(status, QX_Path("\\Program Files\\Melvar"));
  }
  if (status.Ok()) {
    progress.SetProgress(30, 100);
    progress.SetText("Installing Melvar application - please wait.", true);
    rapi.CopyDesktopFileToDevice(status, PTH_PdaProgramPath(), QX_Path(kApplicationOnDevice));
    // This failure has likely causes the user can mend, such as the application still running on
    // the device, so it gets its own advice and returns before the general message.
    if (!status.Ok()) {
      progress.Hide();
      MessageBox(QXU_Format("Install is unable to copy the Melvar application\nto the device.\n\nStatus msg is:\n  "
                            "%s\n\nThis may be be due to one of the following:\n   - Device is not connected to "
                            "ActiveSync.\n   - Melvar application is running on device.\n\nClose of the Melvar "
                            "application on the device\nmust be made via the MainMenu->File->Exit menu\noption to "
                            "fully close the application.\n\nIf close of Melvar application on the device\ndoes not "
                            "fix problem... a SOFT reset of the\ndevice is recommended.",
                            status.Description().c_str())
                     .c_str(),
                 kMelvarMessageTitle, QXMB_OK);
      return;
    }
  }
  if (status.Ok()) RemoveOldUpgrade(status);
  if (status.Ok()) {
    progress.SetProgress(45, 100);
    progress.SetText("Creating shortcut.", true);
    rapi.CreateDeviceShortcut(status, QX_Path("\\Windows\\Start Menu\\Melvar"), QX_Path(kApplicationOnDevice));
  }
  // The outcome is not looked at: a device without this library, or one that keeps it, does not
  // fail the installation.
  if (status.Ok()) QX_RapiFile(QX_Path("\\Program Files\\Melvar\\MelvarActiveSyncPDA.dll"), "rb").Remove();
  CopyPrintFiles(rapi, status, progress);
  progress.Hide();
  if (status.Ok()) {
    QXU_Log("Write of files to device successful.");
    MessageBox("Installation to device was successful.\n\nNote: future upgrades to this device\nwill be handled "
               "automatically as part\nof the normal synchronization process.",
               kMelvarMessageTitle, QXMB_OK);
  } else {
    QXU_Log("Write of files to device failed: %s", status.Description().c_str());
    MessageBox(QXU_Format("Write of files to device failed:\n\n%s", status.Description().c_str()).c_str(),
               "Write to PocketPC failed", QXMB_OK);
  }
}

// The settings step of InstallPocketPc on its own, with the same connection and name check; no
// program file is copied.
void AP_InstallPdaFrame::SendIpConfig() {
  if (MessageBox("Cradle the PocketPC device for the user\nyou wish to copy settings to.\n\nConnect as a Partnership "
                 "with ActiveSync.\n\nAfter you click Ok... the installation\nwill commence.\n\nProcess will take "
                 "approximately 10 seconds\nat which time another MessageBox will be\npresented indicating success "
                 "(or reasons\nfor failure).\n\nClick Ok to proceed.",
                 kCradleTitle, QXMB_OKCANCEL) != QXMB_RESULT_OK)
    return;
  QXU_Log("Installing PPC IpConfig settings for user '%s'.", mUserName.c_str());
  QX_Status status;
  QX_Rapi rapi;
  if (!Connect(rapi, status)) return;
  AP_ProgressThreadDlg progress(kProgressTitle, "", false, true);
  // Without the question, a name that cannot be read leaves the status failed, so nothing is
  // written and the failure message below shows the reason.
  if (!CheckDeviceName(rapi, status, false)) return;
  if (status.Ok()) {
    progress.SetProgress(0, 10);
    progress.SetText("Copying server configuration.", true);
    WriteDeviceSettings(status);
  }
  if (status.Ok()) {
    MessageBox("Done!... Host settings sent to device.\n\nNOTE: If the SyncToServer screen is open\non the device... "
               "you will need to close and\nre-open the SyncToServer screen to refresh\nthe display to the changed "
               "settings.",
               kAdminMsgTitle, QXMB_OK);
    QXU_Log("Write of IpConfig to device successful.");
  } else {
    MessageBox(QXU_Format("Copying server\nconfiguration failed.\n\n%s", status.Description().c_str()).c_str(),
               kAdminMsgTitle, QXMB_OK);
  }
}

// Starts the print engine's own installer on the desktop and makes no check of the cradled device,
// so the log can only say "probably" about the user. Any type other than Pocket PC gets the Palm
// installer.
void AP_InstallPdaFrame::InstallPrintBoy() {
  const bool pocketPc = mPdaType == kPocketPc;
  // Both formats take exactly one string, the user name, and must go on doing so because they
  // share the argument.
  QXU_Log(pocketPc ? "Installing PrintBoy to PPC ... probably for user '%s'."
                   : "Installing PrintBoy to Palm ... probably for user '%s'.",
          mUserName.c_str());
  const char* const installer = pocketPc ? "PrintBoy PocketPC Print Engine.exe" : "PrintBoy Palm Print Engine.exe";
  const QX_Path path =
      PTH_InstallSource(PTH_ProgramFolder(), installer, (QX_String("..\\..\\SDK\\PrintBoy\\") + installer).c_str());
  // True means that the installer was started, not that it finished; what happens in it afterwards
  // is not followed here.
  if (AP_ShellUtility().ShellOpen(path.c_str(), nullptr, false)) return;
  const QX_String text = QXU_Format(pocketPc ? "Failed to launch \"%s\"" : "Failed to Launch \"%s\"", installer);
  MessageBox(text.c_str(), kInstallFailedTitle, QXMB_OK);
  QXU_Log("%s", text.c_str());
}
