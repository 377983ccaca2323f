/*
 * Pen points are put into a signature, turned into uuencoded text and back, and drawn as a bitmap.
 * The limits have to be set before points are added, and encoding drops points that would make the
 * text too long, so it changes the signature it reads. The record inside the text is three
 * characters, the second being the form, then four bytes of time, the signer's text with its NUL,
 * a four-byte count and two bytes per point. The helpers build and open such records by hand,
 * which checks the layout apart from the decoder.
 */
#include "AP_Signature.h"
#include "BitmapFile.h"
#include "QX_Buffer.h"
#include "QX_DateTime.h"
#include "QX_StringUtility.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
// The decoded record of an encoded signature text.
std::vector<uint8_t> RecordOf(const QX_String& encoded) {
  QX_Buffer buffer;
  EXPECT_TRUE(QXU_UuTextToBuffer(encoded.c_str(), buffer));
  return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Length());
}

std::string UuText(const std::vector<uint8_t>& record) {
  // The call without a buffer only measures; its result has to count the closing NUL, because the
  // text is read back up to it.
  std::vector<char> out(static_cast<size_t>(QXU_UuEncode(record.data(), static_cast<int32_t>(record.size()), nullptr)));
  QXU_UuEncode(record.data(), static_cast<int32_t>(record.size()), out.data());
  return out.data();
}

// A record written by hand: form, text and points as (x byte, y byte).
std::string HandmadeText(char form, const std::string& text, const std::vector<uint8_t>& pointBytes) {
  std::vector<uint8_t> record = {'1', static_cast<uint8_t>(form), '1', 0, 0, 0, 42};
  record.insert(record.end(), text.begin(), text.end());
  record.push_back(0);
  // Two bytes make a point, so {1, 0x81, 2, 3} counts 2, written high byte first as 0, 0, 0, 2.
  const uint32_t count = static_cast<uint32_t>(pointBytes.size() / 2);
  for (int shift = 24; shift >= 0; shift -= 8) record.push_back(static_cast<uint8_t>(count >> shift));
  record.insert(record.end(), pointBytes.begin(), pointBytes.end());
  return UuText(record);
}

struct Picture {
  int width = 0, height = 0;
  std::vector<std::vector<bool>> black;  // [y][x]
};

// Reads the bitmap's pixels, rows from the top, and keeps it as a file for
// people.
Picture Look(HBITMAP bitmap, const char* name) {
  Picture picture;
  BITMAP described = {};
  if (!bitmap || !GetObjectA(bitmap, sizeof described, &described)) return picture;
  picture.width = described.bmWidth;
  picture.height = described.bmHeight;
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = picture.width;
  // A negative height asks for the rows from the top down, so that y indexes black directly; a
  // positive one would turn the picture over.
  info.biHeight = -picture.height;
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  std::vector<uint32_t> pixels(static_cast<size_t>(picture.width) * picture.height);
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, picture.height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  picture.black.assign(picture.height, std::vector<bool>(picture.width));
  for (int y = 0; y < picture.height; y++)
    for (int x = 0; x < picture.width; x++)
      picture.black[y][x] = (pixels[static_cast<size_t>(y) * picture.width + x] & 0xFFFFFF) == 0;
  SaveBitmapFile(bitmap, PrintoutPath(std::string("Signature.") + name + ".bmp"));
  // The bitmap is deleted here, so a caller hands it over and must not use it again.
  DeleteObject(bitmap);
  return picture;
}

int BlackCount(const Picture& picture) {
  int count = 0;
  for (const auto& row : picture.black)
    for (bool black : row) count += black;
  return count;
}
}  // namespace

TEST(Signature, PointsOutsideTheBoxLiftThePen) {
  AP_Signature signature;
  signature.SetLimits(256, 128);
  // The first point starts a stroke although its flag is false. (300, 5) is outside, so (30, 7)
  // starts a new one. After (40, 8) three points fail by x = 256, y = 128 and x = -1, and (60,
  // 127) starts another. Both limits are exclusive.
  struct Step {
    int x, y;
    bool newStroke;
  } const steps[] = {{10, 0, false}, {20, 5, false}, {300, 5, false}, {30, 7, false},  {40, 8, false},
                     {256, 8, false}, {50, 128, false}, {-1, 0, false}, {60, 127, false}, {255, 9, true}};
  for (const Step& step : steps) signature.AddPoint(step.x, step.y, step.newStroke);
  struct Expected {
    int x, y;
    bool starts;
    // A start is stored as the negative of y in one byte: 7 becomes 0xF9 and 127 becomes 0x81.
    // Zero has no negative, so it takes 0x80.
    uint8_t yByte;
  } const expected[] = {{10, 0, true, 0x80},  {20, 5, false, 5},  {30, 7, true, 0xF9},
                        {40, 8, false, 8},    {60, 127, true, 0x81}, {255, 9, true, 0xF7}};
  ASSERT_EQ(6, signature.Count());
  const std::vector<uint8_t> record = RecordOf(signature.EncodeToString(""));
  for (int i = 0; i < 6; i++) {
    SCOPED_TRACE(i);
    // Preset to the wrong answer, so that GetPoint has to write it.
    bool starts = !expected[i].starts;
    const QX_Point point = signature.GetPoint(i, &starts);
    EXPECT_EQ(expected[i].x, point.x);
    EXPECT_EQ(expected[i].y, point.y);
    EXPECT_EQ(expected[i].starts, starts);
    // With an empty text the points begin at byte 12: 3 + 4 + 1 + 4.
    EXPECT_EQ(expected[i].x, record[12 + 2 * i]);
    EXPECT_EQ(expected[i].yByte, record[12 + 2 * i + 1]);
  }
}

TEST(Signature, NothingIsAcceptedBeforeTheBoxIsSet) {
  AP_Signature signature;
  signature.AddPoint(5, 5, true);
  EXPECT_EQ(0, signature.Count());
}

TEST(Signature, EncodingKeepsTheTextWithin1024Characters) {
  struct Case {
    int points;
    size_t textLength;
    int kept;
    // 600 points become 366, whose 12 + 2 * 366 = 744 bytes grow to 1018 characters and a NUL. A
    // text of 800 takes 812 bytes, over 1024 characters at four for every three bytes, so nothing
    // is encoded even without points.
    int encodedLength;  // NUL included
  } const cases[] = {{0, 0, 0, 27}, {600, 0, 366, 1019}, {366, 0, 366, 1019}, {10, 700, 10, 1003},
                     {10, 800, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points << " points, text of " << c.textLength);
    AP_Signature signature;
    signature.SetLimits(256, 128);
    for (int i = 0; i < c.points; i++) signature.AddPoint(i % 200, i % 100, false);
    const QX_String text(std::string(c.textLength, 'n').c_str());
    // Without a buffer Encode gives the length, but it already drops the points that do not fit,
    // which Count then shows.
    EXPECT_EQ(c.encodedLength, signature.Encode(nullptr, text));
    EXPECT_EQ(c.kept, signature.Count());
    const QX_String encoded = signature.EncodeToString(text);
    EXPECT_EQ(c.encodedLength == 0 ? 0 : c.encodedLength - 1, encoded.Length());
    if (c.encodedLength == 0) continue;
    // The point count stands after the text and its NUL.
    const std::vector<uint8_t> record = RecordOf(encoded);
    ASSERT_GE(record.size(), c.textLength + 12 + 2 * c.kept);
    // Three leading bytes, four of time and the NUL come before the count: 700 characters put it
    // at byte 708.
    const size_t at = c.textLength + 8;
    EXPECT_EQ(c.kept, record[at] << 24 | record[at + 1] << 16 | record[at + 2] << 8 | record[at + 3]);
  }
}

TEST(Signature, DecodingGivesBackWhatWasEncoded) {
  AP_Signature written;
  written.SetLimits(200, 100);
  written.AddPoint(1, 2, true);
  written.AddPoint(3, 4, false);
  written.AddPoint(199, 0, true);
  // Encoding stamps the current time, so the decoded one has to lie between these two readings.
  const int32_t before = QXU_TimeNow().GetTime();
  const QX_String encoded = written.EncodeToString("Jane Doe");
  const int32_t after = QXU_TimeNow().GetTime();
  const std::vector<uint8_t> record = RecordOf(encoded);
  ASSERT_GE(record.size(), 12u + 8 + 6);
  EXPECT_EQ(std::string("121"), std::string(record.begin(), record.begin() + 3));
  EXPECT_EQ(std::string("Jane Doe", 9), std::string(record.begin() + 7, record.begin() + 16));
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 3}), std::vector<uint8_t>(record.begin() + 16, record.begin() + 20));

  AP_Signature read;
  QX_Status status;
  read.Decode(status, encoded.c_str());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_STREQ("Jane Doe", read.Text().c_str());
  EXPECT_EQ('2', read.Form());
  EXPECT_GE(read.Time(), before);
  EXPECT_LE(read.Time(), after);
  ASSERT_EQ(3, read.Count());
  for (int i = 0; i < 3; i++) {
    bool writtenStarts = false, readStarts = true;
    const QX_Point a = written.GetPoint(i, &writtenStarts), b = read.GetPoint(i, &readStarts);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(writtenStarts, readStarts);
  }
}

TEST(Signature, TextsThatAreNotWholeRecordsFailAndLeaveItEmpty) {
  const std::string valid = HandmadeText('2', "ab", {1, 0x81, 2, 3});
  struct Case {
    const char* what;
    // The last record is whole up to its count of 5, but its four remaining bytes hold only 2
    // points.
    std::string text;
    const char* message;
  } const cases[] = {
      {"not uuencoded", "hello", "The signature text is not valid."},
      {"bad character", valid.substr(0, 12) + "\x7f" + valid.substr(13), "The signature text is not valid."},
      {"no point count", UuText({'1', '2', '1', 0, 0}), "The signature record is too short."},
      {"fewer points than counted", UuText({'1', '2', '1', 0, 0, 0, 0, 0, 0, 0, 0, 5, 1, 2, 3, 4}),
       "The signature record holds fewer points than it counts."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AP_Signature signature;
    QX_Status ok;
    // A good decode comes first, so that the failing one has points and a text to clear away.
    signature.Decode(ok, valid.c_str());
    ASSERT_EQ(2, signature.Count());
    QX_Status status;
    signature.Decode(status, c.text.c_str());
    EXPECT_STREQ(c.message, status.Description().c_str());
    EXPECT_EQ(0, signature.Count());
    EXPECT_TRUE(signature.Text().IsEmpty());
  }
}

TEST(Signature, DamagedTextsFailCleanlyOrDecodeWithinTheirRecord) {
  AP_Signature source;
  source.SetLimits(256, 128);
  for (int i = 0; i < 120; i++) source.AddPoint((i * 7) % 250, (i * 3) % 120, i % 17 == 0);
  const std::string valid = source.EncodeToString("Signer").c_str();
  auto check = [](const std::string& text) {
    AP_Signature signature;
    QX_Status status;
    signature.Decode(status, text.c_str());
    if (!status.Ok()) {
      EXPECT_EQ(0, signature.Count()) << text;
      return;
    }
    // Whatever was read fits the record the text decodes to.
    QX_Buffer record;
    ASSERT_TRUE(QXU_UuTextToBuffer(text.c_str(), record));
    EXPECT_LE(12 + signature.Text().Length() + 2 * signature.Count(), record.Length()) << text;
  };
  for (size_t length = 0; length <= valid.size(); length++) check(valid.substr(0, length));
  std::mt19937 random(20261214);
  for (int i = 0; i < 10000; i++) {
    std::string text = valid;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < changes; k++) {
      const size_t at = random() % text.size();
      switch (random() % 3) {
        case 0:
          // From 1 to 255, because a NUL would end the text early when it is passed as a C string.
          text[at] = static_cast<char>(1 + random() % 255);
          break;
        case 1:
          text.erase(at, 1 + random() % 3);
          break;
        default:
          // Codes 32 to 96, the range uuencoding writes with, so the damage often passes for valid
          // characters.
          text.insert(at, 1, static_cast<char>(32 + random() % 65));
      }
      // The next change takes a position modulo the length, which must not be 0.
      if (text.empty()) text = "~";
    }
    check(text);
  }
}

TEST(Signature, PicturesAreDrawnInTheFormsSize) {
  AP_Signature signature;
  QX_Status status;
  // 0x80 | 0x7B is 0xFB, the negative of 5, so a stroke runs from (10, 5) to (100, 50).
  signature.Decode(status, HandmadeText('1', "", {10, 0x80 | 0x7B, 100, 50}).c_str());
  ASSERT_TRUE(status.Ok());
  const Picture narrow = Look(signature.CreateBitmap(), "Form1");
  EXPECT_EQ(156, narrow.width);
  EXPECT_EQ(100, narrow.height);
  EXPECT_GT(BlackCount(narrow), 50);
  EXPECT_TRUE(narrow.black[5][10]);
  // Row 94 mirrors row 5 in a height of 100; black there would mean an upside-down picture.
  EXPECT_FALSE(narrow.black[94][10]);

  AP_Signature dot;
  dot.SetLimits(200, 100);
  dot.AddPoint(10, 5, true);
  dot.EncodeToString("");
  const Picture white = Look(dot.CreateBitmap(), "OnePoint");
  EXPECT_EQ(200, white.width);
  EXPECT_EQ(100, white.height);
  EXPECT_EQ(0, BlackCount(white));

  AP_Signature line;
  line.SetLimits(200, 100);
  line.AddPoint(10, 5, true);
  line.AddPoint(20, 5, false);
  line.EncodeToString("");
  const Picture drawn = Look(line.CreateBitmap(), "Line");
  ASSERT_EQ(100, drawn.height);
  for (int x = 10; x < 20; x++) EXPECT_TRUE(drawn.black[5][x]) << x;
  // x = 10 to 19 are black; the end point at 20 is not drawn.
  EXPECT_EQ(10, BlackCount(drawn));

  AP_Signature empty;
  EXPECT_TRUE(empty.CreateBitmap() == nullptr);
}
