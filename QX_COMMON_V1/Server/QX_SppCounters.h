// Where the transfer time of one end of the block protocol went, summed over
// the data blocks of its connection so far. Read by the transfer benchmark
// to tell a slow compressor from a slow round trip or a slow receiver.
#pragma once
#include <chrono>
#include <cstdint>

struct QX_SppCounters {
  // Sending.
  int32_t blocksSent = 0;
  // Reading blocks from the packet and compressing them, wherever done.
  double packSeconds = 0;
  // The sender waiting for the worker to hand over a packed block.
  double waitForBlockSeconds = 0;
  // The worker waiting for a free slot, all blocks ahead being packed.
  double waitForRoomSeconds = 0;
  // A data block written until its acknowledgement was read.
  double ackSeconds = 0;
  // An acknowledgement read until the next data block was written.
  double turnSeconds = 0;

  // Receiving.
  int32_t blocksReceived = 0;
  // Inflating compressed blocks.
  double unpackSeconds = 0;
  // Writing received data into the packet.
  double storeSeconds = 0;

  static std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
  static double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(Now() - start).count();
  }
};
