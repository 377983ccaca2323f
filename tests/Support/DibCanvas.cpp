/*
 * A white off-screen bitmap that tests draw on through GDI and then read pixel by pixel from
 * memory. Ink means a pixel that is not pure white. GDI may hold drawing back in a batch, so the
 * reading methods flush it once and then go through Ink or the raw bits, which do not flush.
 */
#include "DibCanvas.h"

#include <algorithm>

DibCanvas::DibCanvas(int width, int height)
    : mWidth(width), mHeight(height), mDc(CreateCompatibleDC(nullptr)), mOwnsDc(true), mBits(nullptr) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down: row 0 is y 0
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  mBitmap = CreateDIBSection(mDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  mBits = static_cast<const UINT32*>(bits);
  mKept = SelectObject(mDc, mBitmap);
  // A new DIB section is zeroed, which is black, and would count as ink everywhere.
  RECT all = {0, 0, width, height};
  FillRect(mDc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

DibCanvas::~DibCanvas() {
  if (mOwnsDc) {
    // GDI does not delete a bitmap that is still selected into a device context, so the first one
    // goes back in before the deletes.
    SelectObject(mDc, mKept);
    DeleteDC(mDc);
  }
  DeleteObject(mBitmap);
}

// From here on the receiver deletes the device context, while the bitmap stays with the canvas.
HDC DibCanvas::HandOver() {
  mOwnsDc = false;
  return mDc;
}

void DibCanvas::CopyScreen(POINT topLeft) {
  HDC screen = GetDC(nullptr);
  BitBlt(mDc, 0, 0, mWidth, mHeight, screen, topLeft.x, topLeft.y, SRCCOPY);
  ReleaseDC(nullptr, screen);
}

bool DibCanvas::IsInk(int x, int y) const {
  GdiFlush();
  return Ink(x, y);
}

bool DibCanvas::Ink(int x, int y) const {
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || !mBits) return false;
  // Rows have no padding at 32 bits a pixel. The mask drops the top byte, which carries no colour.
  return (mBits[static_cast<size_t>(y) * mWidth + x] & 0xFFFFFF) != 0xFFFFFF;
}

// Does not flush; InkBands does so before its first row. The right edge is not included.
bool DibCanvas::RowHasInk(int y, int left, int right) const {
  for (int x = std::max(left, 0); x < std::min(right, mWidth); x++)
    if (Ink(x, y)) return true;
  return false;
}

RECT DibCanvas::InkBounds() const { return InkBounds(RECT{0, 0, mWidth, mHeight}); }

RECT DibCanvas::InkBounds(const RECT& within) const {
  GdiFlush();
  // Starts inside out, so the first ink pixel sets every side. Right and bottom lie one past the
  // ink: a single pixel at (3, 5) gives {3, 5, 4, 6}.
  RECT bounds = {mWidth, mHeight, -1, -1};
  for (int y = std::max<int>(within.top, 0); y < std::min<int>(within.bottom, mHeight); y++)
    for (int x = std::max<int>(within.left, 0); x < std::min<int>(within.right, mWidth); x++)
      if (Ink(x, y)) {
        bounds.left = std::min<LONG>(bounds.left, x);
        bounds.top = std::min<LONG>(bounds.top, y);
        bounds.right = std::max<LONG>(bounds.right, x + 1);
        bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
      }
  if (bounds.right < 0) bounds = RECT{0, 0, 0, 0};
  return bounds;
}

int DibCanvas::DarkPixels(const RECT& within) const {
  GdiFlush();
  int dark = 0;
  for (int y = std::max<int>(within.top, 0); y < std::min<int>(within.bottom, mHeight); y++)
    for (int x = std::max<int>(within.left, 0); x < std::min<int>(within.right, mWidth); x++) {
      const UINT32 pixel = mBits[static_cast<size_t>(y) * mWidth + x];
      // Dark means the three channels average below 128: grey 0x80 sums to 384 and is not counted,
      // pure red sums to 255 and is.
      if ((pixel & 0xFF) + (pixel >> 8 & 0xFF) + (pixel >> 16 & 0xFF) < 3 * 0x80) dark++;
    }
  return dark;
}

int DibCanvas::InkBands(int left, int right) const {
  GdiFlush();
  int bands = 0;
  bool previous = false;
  for (int y = 0; y < mHeight; y++) {
    const bool ink = RowHasInk(y, left, right);
    // Counts a band at its first row: ink in rows 2 to 4 and 8 to 9 makes two.
    if (ink && !previous) bands++;
    previous = ink;
  }
  return bands;
}
