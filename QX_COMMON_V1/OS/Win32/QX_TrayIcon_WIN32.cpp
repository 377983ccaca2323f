/*
 * Keeps one notification-area icon in a single record that lives between calls. Create fills in
 * window, callback message and id; SetIcon and SetIconText load an icon and hand it to Update, the
 * one place that calls sNotify. mData.hIcon doubles as the "shown" mark, by which Update chooses
 * between adding, modifying and deleting.
 */
#include "QX_TrayIcon.h"

#include "QX_Assert.h"
#include "QX_Wnd.h"

#include <cstring>

namespace {

BOOL ShellNotify(DWORD operation, NOTIFYICONDATAA* data) { return Shell_NotifyIconA(operation, data); }

const size_t kTipCharacters = 63;

HINSTANCE Module() { return QX_Wnd::sAppInstanceHandle ? QX_Wnd::sAppInstanceHandle : GetModuleHandleA(nullptr); }

}  // namespace

QX_Seam<QX_TrayIcon::NotifyFn> QX_TrayIcon::sNotify(&ShellNotify);

QX_TrayIcon::QX_TrayIcon() { memset(&mData, 0, sizeof mData); }

QX_TrayIcon::~QX_TrayIcon() { SetIcon(0, 0); }

void QX_TrayIcon::Create(HWND window_handle, UINT message_id, uint16_t iconId) {
  // The old icon must go while mData still holds the window and id the shell knows it by; the
  // memset below wipes both.
  if (mData.hIcon && (mData.hWnd != window_handle || mData.uID != iconId)) SetIcon(0, 0);
  const HICON shown = mData.hIcon;
  memset(&mData, 0, sizeof mData);
  // With neither window nor message the record stays zeroed, and SetIcon answers false until the
  // next Create.
  if (!window_handle && !message_id) return;
  mData.cbSize = NOTIFYICONDATAA_V1_SIZE;
  mData.uID = iconId;
  LoadStringA(Module(), iconId, mData.szTip, static_cast<int>(kTipCharacters + 1));
  QX_ASSERT(window_handle != NULL);
  mData.hWnd = window_handle;
  QX_ASSERT(message_id != 0 && message_id >= WM_USER);
  mData.uCallbackMessage = message_id;
  mData.hIcon = shown;
}

bool QX_TrayIcon::SetIcon(uint16_t iconId, uint16_t tipStringId) {
  if (!mData.hWnd) return false;
  if (iconId == 0) return Update(nullptr, nullptr);
  HICON icon = LoadIconA(Module(), MAKEINTRESOURCEA(iconId));
  if (tipStringId == 0) return Update(icon, nullptr);
  char tip[128] = "";
  LoadStringA(Module(), tipStringId, tip, sizeof tip);
  return Update(icon, tip);
}

bool QX_TrayIcon::SetIconText(uint16_t iconId, const char* tip) {
  if (iconId == 0) return Update(nullptr, nullptr);
  return Update(LoadIconA(Module(), MAKEINTRESOURCEA(iconId)), tip);
}

bool QX_TrayIcon::Update(HICON icon, const char* tip) {
  mData.uFlags = 0;
  DWORD operation;
  if (icon) {
    operation = mData.hIcon ? NIM_MODIFY : NIM_ADD;
    mData.hIcon = icon;
    mData.uFlags |= NIF_ICON;
  } else {
    // Removing an icon that is not shown counts as done, without a shell call.
    if (!mData.hIcon) return true;
    operation = NIM_DELETE;
  }
  if (tip) {
    strncpy(mData.szTip, tip, kTipCharacters);
    // strncpy adds no terminator to a tip that fills the space: of 70 characters, 63 are copied
    // and the zero goes to index 63.
    mData.szTip[kTipCharacters] = '\0';
  }
  if (mData.szTip[0]) mData.uFlags |= NIF_TIP;
  if (mData.uCallbackMessage && mData.hWnd) mData.uFlags |= NIF_MESSAGE;
  const bool done = sNotify(operation, &mData) != FALSE;
  // A failed modify clears the mark as well, so the next Update with an icon adds it anew.
  if (operation == NIM_DELETE || !done) mData.hIcon = nullptr;
  return done;
}

bool QX_TrayIcon::OnNotify(uint16_t iconId, UINT mouseMessage) {
  if (iconId != mData.uID || (mouseMessage != WM_RBUTTONUP && mouseMessage != WM_LBUTTONDBLCLK)) return false;
  HMENU menu = LoadMenuA(Module(), MAKEINTRESOURCEA(iconId));
  if (!menu) return true;
  HMENU popup = GetSubMenu(menu, 0);
  if (popup && mouseMessage == WM_RBUTTONUP) {
    SetMenuDefaultItem(popup, 0, TRUE);
    // Unless the owner is in the foreground, the menu would stay open when the user clicks
    // elsewhere.
    SetForegroundWindow(mData.hWnd);
    POINT at;
    GetCursorPos(&at);
    TrackPopupMenu(popup, TPM_LEFTBUTTON, at.x, at.y, 0, mData.hWnd, nullptr);
  } else if (popup) {
    SendMessageA(mData.hWnd, WM_COMMAND, MAKEWPARAM(GetMenuItemID(popup, 0), 0), 0);
  }
  DestroyMenu(menu);
  return true;
}
