/*
 * Reads and swaps the control's bitmap by messages; the wrapper keeps no bitmap handle itself, so
 * both calls need an attached window.
 */
#include "QX_Static.h"

#include "QX_Assert.h"

QX_Static::QX_Static(QX_Wnd* parent) : QX_Wnd(parent, false) {}

QX_Static::~QX_Static() { mHandle = nullptr; }

HBITMAP QX_Static::GetBitmap() {
  QX_ASSERT(mHandle != NULL);
  return reinterpret_cast<HBITMAP>(SendMessageA(mHandle, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

HBITMAP QX_Static::SetBitmap(HBITMAP bitmap) {
  QX_ASSERT(mHandle != NULL);
  return reinterpret_cast<HBITMAP>(
      SendMessageA(mHandle, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
