/*
 * Moves a window without resizing, restacking or activating it.
 */
#include "AP_OwnerCorner.h"

void AP_MoveToOwnerCorner(HWND window) {
  // For an owned popup, GetParent returns the owner.
  HWND owner = GetParent(window);
  RECT corner;
  if (!owner || !GetWindowRect(owner, &corner)) return;
  SetWindowPos(window, nullptr, corner.left, corner.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
