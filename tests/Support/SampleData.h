// Packet contents for the device-link tests and the benchmark.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes that shrink well under zlib, with some variety.
std::vector<uint8_t> TextLikeBytes(size_t size, uint32_t seed);
std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed);
