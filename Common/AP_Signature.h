// A handwritten signature from a device: pen points in a small box, kept in
// document records as uuencoded text of at most 1024 characters, and drawn
// into a monochrome bitmap. The record layout is in docs/signature-text.md.
#pragma once
#include "QX_Point.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <windows.h>

#include <cstdint>
#include <vector>

class AP_Signature {
 public:
  // The longest text a document record holds.
  static const int32_t kMaxEncodedLength = 1024;

  AP_Signature();

  // No point is accepted until the box is set: x from 0 to maxX (at most
  // 256), y from 0 to maxY (at most 128).
  void SetLimits(int32_t maxX, int32_t maxY);
  // A point outside the box is dropped and lifts the pen: the next point
  // starts a new stroke.
  void AddPoint(int32_t x, int32_t y, bool newStroke);
  void AddPoint(const QX_Point& point, bool newStroke) { AddPoint(point.x, point.y, newStroke); }
  int32_t Count() const { return static_cast<int32_t>(mPoints.size()); }
  QX_Point GetPoint(int32_t index, bool* startsStroke = nullptr) const;
  void Clear();

  // The encoded length, its NUL included; with a buffer of that size also
  // the text. Points are dropped from the end, nine at a time, until the
  // text fits 1024 characters; 0 (nothing written) when even no points do.
  int32_t Encode(char* buffer, const QX_String& text);
  // Empty when the text cannot fit.
  QX_String EncodeToString(const QX_String& text);
  // Replaces the contents with those of an encoded text; a text that is not
  // a whole signature record fails and leaves the signature empty.
  void Decode(QX_Status& status, const char* encoded);

  // The points drawn in black on white, 200 x 100 pixels (form '2') or
  // 156 x 100 (form '1'); the caller owns it. Null without points.
  HBITMAP CreateBitmap() const;

  char Form() const { return mForm; }
  int32_t Time() const { return mTime; }
  const QX_String& Text() const { return mText; }

 private:
  struct Point {
    uint8_t x, y;
  };
  int32_t EncodedLength() const;

  std::vector<Point> mPoints;
  int32_t mMaxX;
  int32_t mMaxY;
  bool mPenLifted;
  char mMarker1;
  char mForm;
  char mMarker2;
  int32_t mTime;
  QX_String mText;
};
