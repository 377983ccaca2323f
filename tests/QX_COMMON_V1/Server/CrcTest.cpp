/*
 * Checks Crc16 over a begin and end pointer: the well-known check value, and zero for an empty
 * range.
 */
#include "QX_Crc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(QX_Crc, StandardCheckValueOfXmodem) {
  const char* text = "123456789";
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
  EXPECT_EQ(QX_Crc::Crc16(bytes, bytes + strlen(text)), 0x31C3u);
  EXPECT_EQ(QX_Crc::Crc16(bytes, bytes), 0u);
}

}  // namespace
