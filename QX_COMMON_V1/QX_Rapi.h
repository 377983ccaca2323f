// One connection with a docked handheld through its remote API: folders,
// files, shortcuts and registry strings on the device.
#pragma once
#include "QX_Path.h"
#include "QX_RapiFunctions.h"
#include "QX_String.h"

#include <windows.h>

class QX_Status;

class QX_Rapi {
 public:
  QX_Rapi() { ResetInit(); }
  ~QX_Rapi();
  QX_Rapi(const QX_Rapi&) = delete;
  QX_Rapi& operator=(const QX_Rapi&) = delete;

  // Starts the connection and waits up to 2 seconds for it, letting sent
  // window messages through meanwhile. A connection not made in time is
  // given up without failing the status.
  void Init(QX_Status& status);
  // A record never started or given up counts as connected.
  bool IsConnected() const { return mInit.hrRapiInit >= 0; }

  QX_String GetDeviceName(QX_Status& status);
  // An existing folder is no error.
  void CreateDeviceDirectory(QX_Status& status, const QX_Path& device_path);
  void CopyDesktopFileToDevice(QX_Status& status, const QX_Path& desktop_path, const QX_Path& device_path);
  // The shortcut's name gets ".lnk" when it has not got it; an existing
  // shortcut is replaced.
  void CreateDeviceShortcut(QX_Status& status, const QX_Path& shortcut_path, const QX_Path& target_path);
  // A string value under root\key_path, the last element naming the value.
  QX_String GetDeviceRegString(QX_Status& status, HKEY root, const char* key_path);
  void SetDeviceRegString(QX_Status& status, HKEY root, const char* key_path, const char* text);

  // Waits for handle up to milliseconds, handling every waiting message
  // (all_input) or only letting sent messages run; the last wait result.
  static DWORD WaitWithMessages(HANDLE handle, DWORD milliseconds, bool all_input);

 private:
  void ResetInit();
  // Removes a device file at path; false (status failed) when it stays.
  bool RemoveShortcutFile(QX_Status& status, const QX_Path& path);

  QX_RapiInit mInit;
};
