// A white 32-bit DIB section in a memory device context, for tests that draw
// and then look at the pixels, or that look at what the screen shows.
#pragma once
#include <windows.h>

class DibCanvas {
 public:
  DibCanvas(int width, int height);
  // Deletes the device context unless it was handed over, then the bitmap;
  // a printer that took the context must be gone first.
  ~DibCanvas();
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  HDC Dc() const { return mDc; }
  // Copies the screen's area of this size from its top left corner.
  void CopyScreen(POINT topLeft);
  // Hands the device context to an owner that deletes it.
  HDC HandOver();
  bool IsInk(int x, int y) const;
  // The smallest rectangle holding every pixel that is not white; empty
  // (all 0) when there is none.
  RECT InkBounds() const;
  // The same within a part of the canvas.
  RECT InkBounds(const RECT& within) const;
  // How many pixels of a part of the canvas are darker than mid-grey: the
  // strokes of text in the system's text colour on a light face.
  int DarkPixels(const RECT& within) const;
  // How many separate bands of inked rows the column range holds: the lines
  // of a text.
  int InkBands(int left, int right) const;

 private:
  bool Ink(int x, int y) const;
  bool RowHasInk(int y, int left, int right) const;

  int mWidth, mHeight;
  HDC mDc;
  bool mOwnsDc;
  HBITMAP mBitmap;
  HGDIOBJ mKept;
  const UINT32* mBits;
};
