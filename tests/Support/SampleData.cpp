/*
 * Makes repeatable test bytes: the generator's sequence is fixed by the C++ standard, so the same
 * size and seed give the same contents in every run.
 */
#include "SampleData.h"

#include <cstring>
#include <random>

std::vector<uint8_t> TextLikeBytes(size_t size, uint32_t seed) {
  static const char* const kWords[] = {"Invoice|", "Customer|", "12.50|", "Widget, large|", "\n", "RecId|",
                                       "2026-12-14|", "Qty 3|"};
  std::mt19937 random(seed);
  std::vector<uint8_t> out;
  // The last pass starts at size - 1 at most and adds up to 14 characters and a digit, so the
  // bytes never outgrow the reserve before the cut to size.
  out.reserve(size + 20);
  while (out.size() < size) {
    const char* word = kWords[random() % 8];
    out.insert(out.end(), word, word + strlen(word));
    out.push_back(static_cast<uint8_t>('0' + random() % 10));
  }
  out.resize(size);
  return out;
}

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> out(size);
  for (uint8_t& byte : out) byte = static_cast<uint8_t>(random());
  return out;
}
