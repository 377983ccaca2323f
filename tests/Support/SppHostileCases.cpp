/*
 * Builds the byte sequences a misbehaving peer might send and plays them into the receiving end of
 * a pair. SppHostileCases pairs each sequence with a fragment of the failure expected from it.
 * RunHostileCase queues all the bytes on b's port first and then runs b alone, so nothing a does
 * can affect the outcome.
 */
#include "SppHostileCases.h"

#include "QX_SppBlock.h"
#include "SampleData.h"

#include <zlib.h>

#include <chrono>
#include <thread>

namespace {

// 1 MB of zeros squeezed into one small block.
std::vector<uint8_t> InflatingBomb() {
  std::vector<uint8_t> zeros(1000000, 0);
  uLongf packed = compressBound(static_cast<uLong>(zeros.size()));
  std::vector<uint8_t> out(packed);
  compress(out.data(), &packed, zeros.data(), static_cast<uLong>(zeros.size()));
  // compress has put the real length into packed, which began as the worst-case bound; without the
  // cut, unused bytes would be sent as data.
  out.resize(packed);
  return out;
}

}  // namespace

std::vector<SppHostileCase> SppHostileCases() {
  // Goes ahead of the data cases so that b expects a packet, and the refusal then concerns the
  // block that follows.
  const std::vector<uint8_t> init = WireBlock(SPP_BLOCK_DATA_INIT, 100000);
  const std::vector<uint8_t> bomb = InflatingBomb();
  // The counts lie outside the block size of 50000 these cases are written for: 60000 and 1000000
  // above it, -5 below zero. The bomb's count is its true packed size, so only unpacking it can
  // show the excess. The silent peer sends a good announcement and nothing more, which leaves the
  // idle time-out to end it.
  return {
      {"INIT -1", {WireBlock(SPP_BLOCK_DATA_INIT, -1)}, "announced a packet of -1 bytes"},
      {"INIT 0x7FFFFFFF", {WireBlock(SPP_BLOCK_DATA_INIT, 0x7FFFFFFF)}, "announced a packet of 2147483647 bytes"},
      {"DATA count 60000", {init, WireBlock(SPP_BLOCK_DATA, 60000)}, "SPP_BLOCK_DATA block of 60000 bytes"},
      {"DATA count -5", {init, WireBlock(SPP_BLOCK_DATA, -5)}, "SPP_BLOCK_DATA block of -5 bytes"},
      {"ACK count 1000000", {WireBlock(SPP_BLOCK_ACK, 1000000)}, "SPP_BLOCK_ACK block of 1000000 bytes"},
      {"inflating bomb",
       {init, WireBlock(SPP_BLOCK_DATA, static_cast<int32_t>(bomb.size()), bomb, true)},
       "Decompression error"},
      {"1 MB of random bytes", {RandomBytes(1000000, 11)}, "do not form a block"},
      {"silent peer", {init}, "No answer from the other side for 2 seconds."},
  };
}

void RunHostileCase(SppPair& pair, const SppHostileCase& hostile, int guard_seconds) {
  for (const std::vector<uint8_t>& bytes : hostile.sent) pair.portB->Inject(bytes);
  const auto start = std::chrono::steady_clock::now();
  // The steady clock keeps the guard right even if the system time is changed during the run.
  while (pair.statusB.Ok() && std::chrono::steady_clock::now() - start < std::chrono::seconds(guard_seconds)) {
    pair.b->HandleEvent(pair.statusB, 1);
    // A pause only once the bytes are all taken, so that the benchmark times
    // the refusal itself and a silent peer's wait costs no processor.
    if (pair.statusB.Ok() && pair.wire->toB.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
