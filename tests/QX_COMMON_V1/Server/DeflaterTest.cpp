// One deflate state kept from block to block must make what a fresh
// compress() call makes of each block, whatever came before it: the peer's
// inflate and the packet's plain/compressed switch rely on it.
#include "QX_Deflater.h"
#include "SampleData.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace {

std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& in) {
  uLongf packed = compressBound(static_cast<uLong>(in.size()));
  std::vector<uint8_t> out(packed);
  EXPECT_EQ(compress(out.data(), &packed, in.data(), static_cast<uLong>(in.size())), Z_OK);
  out.resize(packed);
  return out;
}

}  // namespace

TEST(QX_Deflater, EachBlockIsWhatCompressMakesOfItAloneAfterAnyBlockBefore) {
  const std::vector<uint8_t> text = TextLikeBytes(50000, 1);
  const std::vector<uint8_t> noise = RandomBytes(50000, 2);
  // A run that ends cut short by too little room, and state freed midway.
  struct Step {
    const char* name;
    std::vector<uint8_t> data;
    size_t room;  // 0: compressBound's
    int result;
    bool endAfter;
  } steps[] = {
      {"text first", text, 0, Z_OK, false},
      {"the same text again", text, 0, Z_OK, false},
      {"noise, which grows", noise, 0, Z_OK, false},
      {"other text after noise", TextLikeBytes(50000, 3), 0, Z_OK, false},
      {"one byte", {'x'}, 0, Z_OK, false},
      {"nothing", {}, 0, Z_OK, false},
      {"text into too little room", text, 100, Z_BUF_ERROR, false},
      {"text after a failed block", text, 0, Z_OK, true},
      {"text after the state was freed", TextLikeBytes(777, 4), 0, Z_OK, false},
  };
  QX_Deflater deflater;
  for (const Step& step : steps) {
    const uLongf bound = compressBound(static_cast<uLong>(step.data.size()));
    std::vector<uint8_t> out(step.room ? step.room : bound);
    uLongf packed = static_cast<uLongf>(out.size());
    ASSERT_EQ(deflater.Compress(out.data(), &packed, step.data.data(), static_cast<uLong>(step.data.size())),
              step.result)
        << step.name;
    if (step.result == Z_OK) {
      out.resize(packed);
      EXPECT_EQ(out, ZlibCompress(step.data)) << step.name;
    }
    if (step.endAfter) deflater.End();
  }
}
