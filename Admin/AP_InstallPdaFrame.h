// The install-to-device dialog of one device user: installs the device
// application (a Palm's through the Palm install library at its next
// HotSync, a PocketPC's through the remote API at once), sends the server's
// network settings to a PocketPC, starts the PrintBoy print-engine
// installer of the device type and opens the PrintBoy guide. Each PocketPC
// action connects, works and disconnects; nothing is held between buttons.
#pragma once
#include "QX_Button.h"
#include "QX_Frame.h"
#include "QX_String.h"

#include <cstdint>

class AP_ProgressThreadDlg;
class QX_Rapi;
class QX_Status;

class AP_InstallPdaFrame : public QX_Frame {
  QX_DECLARE_TYPE(AP_InstallPdaFrame, QX_Frame)
 public:
  static const int32_t kPalm = 1;
  static const int32_t kPocketPc = 2;

  // The user at that position of the administration database's user list
  // (AP_App::OpenUserRecordset); shown modally by its owner.
  explicit AP_InstallPdaFrame(int32_t userPosition);

  bool OnCommand(uint16_t id) override;
  void OnTimer(uint16_t) override {}
  // Reads the user; a user of no known device type is told so and the
  // dialog ends at once.
  bool OnInit() override;

 private:
  void InstallPalm();
  void InstallPocketPc();
  void SendIpConfig();
  void InstallPrintBoy();

  // Connects until it works or the administrator gives up (false).
  bool Connect(QX_Rapi& rapi, QX_Status& status);
  // Fails the status when the device's name cannot be read: with
  // askToProceed the administrator may take the selected user's name for
  // it. False, after the box, when the device is another user's.
  bool CheckDeviceName(QX_Rapi& rapi, QX_Status& status, bool askToProceed);
  // "\MelvarIni.ini", created anew with the server settings and the name.
  void WriteDeviceSettings(QX_Status& status);
  // Removes an old upgrade left on the device; fails when it stays.
  void RemoveOldUpgrade(QX_Status& status);
  void CopyPrintFiles(QX_Rapi& rapi, QX_Status& status, AP_ProgressThreadDlg& progress);

  QX_String mUserName;
  int32_t mPdaType;
  int32_t mUserPosition;
  QX_Button mIpConfigButton;
  QX_Button mInstallButton;
  QX_Button mPrintBoyButton;
};
