/*
 * Collects pen points, packs them with a text and a time into a binary record, turns that into
 * uuencoded text and back, and draws the points. A point is two bytes, with the start of a stroke
 * marked within y, and the same bytes go into the record unchanged. SetLimits comes before
 * AddPoint, since the initial limits of 0 admit only the point 0, 0. CreateBitmap needs the form
 * that Decode, or Encode with a buffer, has set.
 */
#include "AP_Signature.h"

#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_DateTime.h"
#include "QX_Log.h"
#include "QX_StringUtility.h"

#include <algorithm>
#include <cstring>

namespace {
// The stroke mark is the y byte's high bit, so a byte holds x up to 255 and
// y up to 127 whatever the box allows.
const int32_t kLargestX = 255;
const int32_t kLargestY = 127;
const uint8_t kStrokeMark = 0x80;
const int32_t kPointsDroppedAtOnce = 9;
// Format bytes, time (4), the text's NUL and the point count (4).
const int32_t kFixedRecordBytes = 12;
const int32_t kHeaderBytes = 7;
const int32_t kBitmapHeight = 100;

void PutBigEndian(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

uint32_t GetBigEndian(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
         static_cast<uint32_t>(at[2]) << 8 | at[3];
}
}  // namespace

AP_Signature::AP_Signature()
    : mMaxX(0), mMaxY(0), mPenLifted(false), mMarker1(0), mForm(0), mMarker2(0), mTime(0) {}

// The limits may be one more than a byte can hold. AddPoint caps them at 255 and 127, so x 256 is
// dropped even in a box of 256.
void AP_Signature::SetLimits(int32_t maxX, int32_t maxY) {
  mMaxX = maxX;
  mMaxY = maxY;
  QX_ASSERT(mMaxX >= 0 && mMaxX <= 256);
  QX_ASSERT(mMaxY >= 0 && mMaxY <= 128);
}

void AP_Signature::AddPoint(int32_t x, int32_t y, bool newStroke) {
  if (x < 0 || x > std::min(mMaxX, kLargestX) || y < 0 || y > std::min(mMaxY, kLargestY)) {
    mPenLifted = true;
    return;
  }
  if (mPenLifted || mPoints.empty()) newStroke = true;
  mPenLifted = false;
  Point point;
  point.x = static_cast<uint8_t>(x);
  // Negating 1 to 127 sets the high bit: y 5 becomes 251 (0xFB). Zero has no negative, so it is
  // stored as the bare mark 0x80, which no other y yields.
  point.y = newStroke ? (y == 0 ? kStrokeMark : static_cast<uint8_t>(-y)) : static_cast<uint8_t>(y);
  mPoints.push_back(point);
}

QX_Point AP_Signature::GetPoint(int32_t index, bool* startsStroke) const {
  QX_ASSERT(index >= 0 && index < Count());
  const Point& point = mPoints[static_cast<size_t>(index)];
  const bool starts = (point.y & kStrokeMark) != 0;
  if (startsStroke) *startsStroke = starts;
  int32_t y = point.y;
  // 0xFB read as signed is -5, which gives 5 back; 0x80 would give 128, so it is told apart first.
  if (starts) y = point.y == kStrokeMark ? 0 : -static_cast<int8_t>(point.y);
  return QX_Point(point.x, y);
}

void AP_Signature::Clear() {
  mPoints.clear();
  mPenLifted = false;
}

int32_t AP_Signature::EncodedLength() const {
  // The same size that Encode builds: a text of 5 characters and 10 points take 5 + 12 + 20 = 37
  // bytes before encoding.
  const int32_t size = mText.Length() + kFixedRecordBytes + 2 * Count();
  return QXU_UuEncode(nullptr, size, nullptr);
}

int32_t AP_Signature::Encode(char* buffer, const QX_String& text) {
  // Set before measuring, since EncodedLength counts mText. Even a call without a buffer keeps the
  // new text and drops the points that do not fit.
  mText = text;
  int32_t encoded = EncodedLength();
  while (encoded > kMaxEncodedLength && !mPoints.empty()) {
    mPoints.resize(mPoints.size() > static_cast<size_t>(kPointsDroppedAtOnce) ? mPoints.size() - kPointsDroppedAtOnce
                                                                               : 0);
    encoded = EncodedLength();
  }
  if (encoded > kMaxEncodedLength) return 0;
  if (!buffer) return encoded;

  mMarker1 = '1';
  mForm = '2';
  mMarker2 = '1';
  mTime = QXU_TimeNow().GetTime();
  const int32_t textLength = mText.Length();
  std::vector<uint8_t> record(static_cast<size_t>(textLength + kFixedRecordBytes + 2 * Count()));
  uint8_t* at = record.data();
  *at++ = static_cast<uint8_t>(mMarker1);
  *at++ = static_cast<uint8_t>(mForm);
  *at++ = static_cast<uint8_t>(mMarker2);
  PutBigEndian(at, static_cast<uint32_t>(mTime));
  at += 4;
  // The NUL is copied too, because Decode finds the text's end by it.
  memcpy(at, mText.c_str(), static_cast<size_t>(textLength) + 1);
  at += textLength + 1;
  PutBigEndian(at, static_cast<uint32_t>(Count()));
  at += 4;
  for (const Point& point : mPoints) {
    *at++ = point.x;
    *at++ = point.y;
  }
  return QXU_UuEncode(record.data(), static_cast<int32_t>(record.size()), buffer);
}

QX_String AP_Signature::EncodeToString(const QX_String& text) {
  const int32_t length = Encode(nullptr, text);
  if (length == 0) return QX_String();
  std::vector<char> buffer(static_cast<size_t>(length));
  // The first call has already dropped the points that did not fit, so this one needs exactly the
  // length measured.
  Encode(buffer.data(), text);
  return QX_String(buffer.data());
}

void AP_Signature::Decode(QX_Status& status, const char* encoded) {
  Clear();
  mText = QX_String();
  mMarker1 = mForm = mMarker2 = 0;
  mTime = 0;
  if (!status.Ok()) return;
  QX_Buffer record;
  if (!encoded || !QXU_UuTextToBuffer(encoded, record)) {
    status.SetDesc("The signature text is not valid.");
    return;
  }
  const uint8_t* at = record.Data();
  const uint8_t* const end = at + record.Length();
  if (end - at < kHeaderBytes) {
    status.SetDesc("The signature record is too short.");
    return;
  }
  const uint8_t* text = at + kHeaderBytes;
  // The search stops at the record's end, so a record of just the header fails here.
  const uint8_t* textEnd = static_cast<const uint8_t*>(memchr(text, 0, static_cast<size_t>(end - text)));
  if (!textEnd) {
    status.SetDesc("The signature record's text has no end.");
    return;
  }
  const uint8_t* points = textEnd + 1 + 4;
  if (points > end) {
    status.SetDesc("The signature record is too short.");
    return;
  }
  const uint32_t count = GetBigEndian(textEnd + 1);
  // Widened to 64 bits, since a count of 0x80000000 doubled in 32 bits would wrap to 0 and pass.
  // Bytes after the last point are ignored.
  if (static_cast<uint64_t>(count) * 2 > static_cast<uint64_t>(end - points)) {
    status.SetDesc("The signature record holds fewer points than it counts.");
    return;
  }
  // Nothing is stored until the whole record has been checked, so a failure leaves the signature
  // empty.
  mMarker1 = static_cast<char>(at[0]);
  mForm = static_cast<char>(at[1]);
  mMarker2 = static_cast<char>(at[2]);
  mTime = static_cast<int32_t>(GetBigEndian(at + 3));
  mText = QX_String(reinterpret_cast<const char*>(text), static_cast<int>(textEnd - text));
  mPoints.resize(count);
  for (uint32_t i = 0; i < count; i++) {
    mPoints[i].x = points[2 * i];
    mPoints[i].y = points[2 * i + 1];
  }
}

HBITMAP AP_Signature::CreateBitmap() const {
  if (mPoints.empty()) return nullptr;
  int32_t width, height;
  if (mForm == '2') {
    width = 200;
    height = -kBitmapHeight;  // rows top-down
  } else if (mForm == '1') {
    width = 156;
    height = kBitmapHeight;  // rows bottom-up
  } else {
    QXU_Log("Unable to draw a signature of form %d", static_cast<int>(mForm));
    return nullptr;
  }

  // BITMAPINFO has room for one colour, but a 1-bit bitmap needs two. The zeroed entry 0 is black,
  // and entry 1 is set to white below.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info;
  ZeroMemory(&info, sizeof info);
  info.header.biSize = sizeof info.header;
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.header.biCompression = BI_RGB;
  info.header.biXPelsPerMeter = 2835;
  info.header.biYPelsPerMeter = 2835;
  info.header.biClrUsed = 2;
  info.colours[1].rgbRed = info.colours[1].rgbGreen = info.colours[1].rgbBlue = 0xFF;

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(memory, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) {
    QXU_Log("Unable to CreateDIBSection, Error %d", static_cast<int>(GetLastError()));
  } else {
    // Rows are padded to 4 bytes: 200 pixels take 28 bytes, 156 take 20.
    const int32_t rowBytes = (width + 31) / 32 * 4;
    memset(bits, 0xFF, static_cast<size_t>(rowBytes) * kBitmapHeight);
    HGDIOBJ kept = SelectObject(memory, bitmap);
    for (int32_t i = 0; i < Count(); i++) {
      bool starts = false;
      const QX_Point here = GetPoint(i, &starts);
      // A stroke's first point is joined to itself, which keeps the strokes apart. The test of i
      // covers a decoded record whose first point carries no mark.
      const QX_Point from = i > 0 && !starts ? GetPoint(i - 1) : here;
      const POINT line[2] = {{from.x, from.y}, {here.x, here.y}};
      Polyline(memory, line, 2);
    }
    // The bitmap has to leave the context before that is deleted, so that the caller gets it free
    // for use.
    SelectObject(memory, kept);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return bitmap;
}
