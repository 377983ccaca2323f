/*
 * Runs single operations on a docked device through the table of entry points in use. The public
 * operations that take a status return at once when it has already failed, so a caller can chain
 * them and look at the status at the end. Paths and texts are widened on their way to the device,
 * and registry texts are narrowed on their way back. The init record is the only state kept
 * between calls: Init fills it, and the destructor reads it to decide whether to end the
 * connection.
 */
#include "QX_Rapi.h"

#include "QX_Buffer.h"
#include "QX_DateTime.h"
#include "QX_File.h"
#include "QX_RapiFile.h"
#include "QX_Status.h"

#include <vector>

namespace {

const DWORD kInitWaitMs = 2000;
const DWORD kFallbackWaitMs = 100;
const DWORD kRegistryBufferBytes = 500;

// "key\path\value" split at its last separator.
void SplitValuePath(const char* key_path, std::wstring& key, std::wstring& value) {
  std::wstring wide = QXU_RapiWiden(key_path);
  size_t cut = wide.rfind(L'\\');
  // "Software\App\Dir" gives the key "Software\App" and the value "Dir"; a text without a
  // separator gives an empty key.
  key = cut == std::wstring::npos ? std::wstring() : wide.substr(0, cut);
  value = cut == std::wstring::npos ? wide : wide.substr(cut + 1);
}

// Tells at which step a registry read stopped, so that each caller words its own message; the text
// is set only with kStringRead.
enum StringRead { kStringRead, kNoKey, kNoValue, kNotString };

// A string value of the device's registry, read through a buffer of 500 bytes.
StringRead ReadDeviceString(HKEY root, const std::wstring& key_name, const std::wstring& value_name, QX_String& text) {
  const QX_RapiFunctions& api = QXU_RapiFunctions();
  HKEY key = nullptr;
  if (api.CeRegOpenKeyEx(root, key_name.c_str(), 0, 0, &key) != 0) return kNoKey;
  // One character more than the buffer offered, so that the text always ends.
  std::vector<wchar_t> buffer(kRegistryBufferBytes / sizeof(wchar_t) + 1, 0);
  // The size counts bytes: 500 make 250 characters, and the 251st stays zero. The type starts at
  // 0, so a query that answers 0 without filling it in, as the zero table's does, ends as
  // kNotString.
  DWORD type = 0, size = kRegistryBufferBytes;
  LONG result =
      api.CeRegQueryValueEx(key, value_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
  api.CeRegCloseKey(key);
  if (result != 0) return kNoValue;
  if (type != REG_SZ) return kNotString;
  text = QXU_RapiNarrow(buffer.data());
  return kStringRead;
}

}  // namespace

QX_Rapi::~QX_Rapi() {
  if (IsConnected()) QXU_RapiFunctions().CeRapiUninit();
}

void QX_Rapi::ResetInit() {
  mInit.cbSize = sizeof(mInit);
  mInit.heRapiInit = nullptr;
  mInit.hrRapiInit = 0;
}

void QX_Rapi::Init(QX_Status& status) {
  if (!status.Ok()) return;
  ResetInit();
  if (QXU_RapiFunctions().CeRapiInitEx(&mInit) < 0) {
    status.SetDesc("CeRapiInitEx() failed.");
    return;
  }
  // The init call returns before the connection is made, so the result field is read only after
  // the event has been signalled. With the zero table the handle stays null, the wait fails and
  // the attempt is given up here.
  if (WaitWithMessages(mInit.heRapiInit, kInitWaitMs, false) != WAIT_OBJECT_0 || mInit.hrRapiInit < 0) {
    QXU_RapiFunctions().CeRapiUninit();
    ResetInit();
  }
}

DWORD QX_Rapi::WaitWithMessages(HANDLE handle, DWORD milliseconds, bool all_input) {
  uint64_t start = QXU_TickCount();
  DWORD remaining = milliseconds;
  for (;;) {
    // With one handle, WAIT_OBJECT_0 + 1 means that messages wait, not that the object is
    // signalled.
    DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, remaining, all_input ? QS_ALLINPUT : QS_SENDMESSAGE);
    if (result == WAIT_FAILED) {
      result = WaitForMultipleObjects(1, &handle, FALSE, kFallbackWaitMs);
      if (result == WAIT_FAILED) return result;
    }
    if (result != WAIT_OBJECT_0 + 1) return result;  // the time-out or the object
    MSG message;
    if (all_input) {
      // The queue is emptied completely, because the next wait does not wake for messages that
      // were already there when it was last looked at.
      while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
      }
    } else {
      // Looking lets the sent messages run; posted ones stay queued.
      PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
    // Time is counted from the start, so that messages cannot stretch the wait: 300 ms into 2000,
    // 1700 remain. The comparison comes before the subtraction, which is unsigned and would wrap.
    uint64_t elapsed = QXU_TickCount() - start;
    if (elapsed >= milliseconds) return result;
    remaining = static_cast<DWORD>(milliseconds - elapsed);
  }
}

QX_String QX_Rapi::GetDeviceName(QX_Status& status) {
  if (!status.Ok()) return QX_String();
  QX_String name;
  switch (ReadDeviceString(HKEY_LOCAL_MACHINE, L"Ident", L"Name", name)) {
    case kStringRead:
      break;
    case kNotString:
      status.SetDesc("GetDeviceName(HKEY_LOCAL_MACHINE\\Ident\\Name) did not return a string value.");
      break;
    default:
      status.SetDesc("GetDeviceName() failed.");
  }
  return name;
}

void QX_Rapi::CreateDeviceDirectory(QX_Status& status, const QX_Path& device_path) {
  if (!status.Ok()) return;
  const QX_RapiFunctions& api = QXU_RapiFunctions();
  if (api.CeCreateDirectory(QXU_RapiWiden(device_path.c_str()).c_str(), nullptr)) return;
  // The error code belongs to the last call made, so it is read before any other entry point is
  // used.
  if (api.CeGetLastError() == ERROR_ALREADY_EXISTS) return;
  status.SetDesc(QXU_Format("Failed to create device directory: '%s'", device_path.c_str()));
}

void QX_Rapi::CopyDesktopFileToDevice(QX_Status& status, const QX_Path& desktop_path, const QX_Path& device_path) {
  if (!status.Ok()) return;
  if (!QXU_FileExists(desktop_path)) {
    status.SetDesc("QX_Rapi::CopyDesktopFileToDevice() failed because desktop file '" + desktop_path.GetString() +
                   "' does not exist.");
    return;
  }
  QX_File desktop(desktop_path, "rb");
  desktop.Open(status);
  QX_RapiFile device(device_path, "w+b");
  // Open does nothing on a failed status, so a desktop file that could not be opened leaves the
  // device's file as it was.
  device.Open(status);
  int64_t size = status.Ok() ? desktop.Size() : 0;
  // Read and Write count in int32_t, so 2147483647 bytes is the largest size that can be passed
  // on.
  if (size > 0x7FFFFFFF) status.KeepFirstError("QX_RapiFile::Write(" + device_path.GetString() + ") failed.");
  // An empty file needs no write: opening with "w+b" has already created it on the device.
  if (status.Ok() && size > 0) {
    std::vector<char> contents(static_cast<size_t>(size));
    int32_t read = desktop.Read(status, contents.data(), static_cast<int32_t>(size));
    if (status.Ok()) device.Write(status, contents.data(), read);
  }
}

// The file object is never opened, so each Exists asks the device by path. A path where nothing
// exists counts as success.
bool QX_Rapi::RemoveShortcutFile(QX_Status& status, const QX_Path& path) {
  QX_RapiFile shortcut(path, "rb");
  if (!shortcut.Exists()) return true;
  shortcut.Remove();
  if (!shortcut.Exists()) return true;
  status.SetDesc(QXU_Format("Unable to remove existing device shortcut '%s'", path.c_str()));
  return false;
}

void QX_Rapi::CreateDeviceShortcut(QX_Status& status, const QX_Path& shortcut_path, const QX_Path& target_path) {
  if (!status.Ok() || !RemoveShortcutFile(status, shortcut_path)) return;
  QX_Path shortcut = shortcut_path;
  // A name without the extension is cleared in both forms: for "\Tool", first "\Tool" and then
  // "\Tool.lnk", the one created below.
  if (shortcut.GetExt().CompareNoCase(".lnk") != 0) {
    shortcut = QX_Path(shortcut_path.GetString() + ".lnk");
    if (!RemoveShortcutFile(status, shortcut)) return;
  }
  QX_RapiFile target(target_path, "rb");
  if (!target.Exists()) {
    status.SetDesc(QXU_Format("Target application '%s' does not exist. Shortcut will not create correctly.",
                              target_path.c_str()));
    return;
  }
  // The quotes keep a target path with spaces in one piece.
  std::wstring quoted = L"\"" + QXU_RapiWiden(target_path.c_str()) + L"\"";
  if (!QXU_RapiFunctions().CeSHCreateShortcut(QXU_RapiWiden(shortcut.c_str()).c_str(), quoted.c_str()))
    status.SetDesc(QXU_Format("Failed to create device shortcut '%s' to target '%s'", shortcut.c_str(),
                              target_path.c_str()));
}

QX_String QX_Rapi::GetDeviceRegString(QX_Status& status, HKEY root, const char* key_path) {
  if (!status.Ok()) return QX_String();
  std::wstring key_name, value_name;
  SplitValuePath(key_path, key_name, value_name);
  QX_String text;
  switch (ReadDeviceString(root, key_name, value_name, text)) {
    case kStringRead:
      break;
    case kNoKey:
      status.SetDesc("CeRegOpenKeyEx() failed.");
      break;
    case kNoValue:
      status.SetDesc("CeRegQueryValueEx() failed.");
      break;
    case kNotString:
      status.SetDesc("CeRegQueryValueEx - Did not return a string");
  }
  return text;
}

void QX_Rapi::SetDeviceRegString(QX_Status& status, HKEY root, const char* key_path, const char* text) {
  if (!status.Ok()) return;
  const QX_RapiFunctions& api = QXU_RapiFunctions();
  std::wstring key_name, value_name;
  SplitValuePath(key_path, key_name, value_name);
  HKEY key = nullptr;
  if (api.CeRegOpenKeyEx(root, key_name.c_str(), 0, 0, &key) != 0) {
    status.SetDesc("CeRegOpenKeyEx() failed.");
    return;
  }
  std::wstring wide = QXU_RapiWiden(text);
  // The size is in bytes and includes the ending zero: "abc" takes (3 + 1) * 2 = 8.
  DWORD size = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
  LONG result = api.CeRegSetValueEx(key, value_name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()), size);
  api.CeRegCloseKey(key);
  if (result != 0) status.SetDesc("CeRegSetValueEx() failed.");
}
