// The block checksum: CRC-16/XMODEM (polynomial 0x1021, initial value 0, most
// significant bit first, no reflection, no final XOR). The device computes
// the same value, so the routine must never change.
#pragma once
#include <cstdint>

class QX_Crc {
 public:
  // The CRC of the bytes from begin up to end, in the low 16 bits.
  static uint32_t Crc16(const uint8_t* begin, const uint8_t* end);
};
