/*
 * Computes a 16-bit CRC, high bit first, with polynomial 0x1021 and start value 0; an empty range
 * gives 0.
 */
#include "QX_Crc.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> MakeTable() {
  std::array<uint16_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t crc = i << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
    // The cast drops bits shifted past 16: for i = 1 the loop ends at 0x11021, stored as 0x1021.
    table[i] = static_cast<uint16_t>(crc);
  }
  return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();

}  // namespace

uint32_t QX_Crc::Crc16(const uint8_t* begin, const uint8_t* end) {
  uint32_t crc = 0;
  for (const uint8_t* p = begin; p < end; ++p) crc = ((crc & 0xFF) << 8) ^ kTable[(*p ^ (crc >> 8)) & 0xFF];
  return crc;
}
