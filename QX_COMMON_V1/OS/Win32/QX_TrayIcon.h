// One icon in the notification area: added by the first SetIcon, modified
// by the next ones, removed by SetIcon(0, 0) or destruction. A right click
// on it pops up the first sub-menu of the menu resource with the icon's id,
// a double click sends that sub-menu's first command to the owner window.
// The icon id is also the id of the tip's string resource.
#pragma once
#include "QX_Seam.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>

class QX_TrayIcon {
 public:
  // The shell call (a test display may have no notification area).
  typedef BOOL (*NotifyFn)(DWORD operation, NOTIFYICONDATAA* data);
  static QX_Seam<NotifyFn> sNotify;

  QX_TrayIcon();
  virtual ~QX_TrayIcon();
  QX_TrayIcon(const QX_TrayIcon&) = delete;
  QX_TrayIcon& operator=(const QX_TrayIcon&) = delete;

  // Binds the icon to its owner window, callback message and id; shows
  // nothing yet. An icon already shown for the same window and id stays
  // shown (the next SetIcon modifies it); one shown for another is removed.
  void Create(HWND window, UINT message, uint16_t iconId);
  // Icon 0 removes the icon; a tip string id of 0 keeps the tip.
  bool SetIcon(uint16_t iconId, uint16_t tipStringId);
  bool SetIconText(uint16_t iconId, const char* tip);
  // Adds, modifies or (without an icon) removes; the tip is cut to 63
  // characters.
  bool Update(HICON icon, const char* tip);
  // The owner passes on its callback message: wparam the icon id, lparam
  // the mouse message. Answers whether the icon acted.
  virtual bool OnNotify(uint16_t iconId, UINT mouseMessage);

 private:
  NOTIFYICONDATAA mData;
};
