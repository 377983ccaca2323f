// Makes the data blocks of a packet being sent: reads each block's bytes
// from the packet and compresses them. A compressed packet of more than one
// block is packed ahead by a worker on the system's thread pool, so that
// compressing the next blocks overlaps the round trip of the one on the wire;
// the blocks come out in packet order and byte for byte as packing them one
// at a time on demand makes them, so the wire stays stop-and-wait as peers
// expect.
#pragma once
#include "QX_Buffer.h"
#include "QX_Deflater.h"
#include "QX_Monitor.h"
#include "QX_PoolWork.h"
#include "QX_SppBlock.h"
#include "QX_SppCounters.h"

#include <cstdint>

class QX_PktBuf;
class QX_Status;

class QX_SppBlockPacker {
 public:
  // Blocks packed ahead of the one on the wire: enough to ride out a round
  // trip that is slower than usual, few enough to keep a connection small.
  static const int kAhead = 3;

  // The packing and waiting times go into counters, which must outlive the
  // packer.
  QX_SppBlockPacker(int32_t block_size, QX_SppCounters& counters);
  ~QX_SppBlockPacker();
  QX_SppBlockPacker(const QX_SppBlockPacker&) = delete;
  QX_SppBlockPacker& operator=(const QX_SppBlockPacker&) = delete;

  // False when the allocator had no room for the blocks.
  bool IsAllocated() const;

  // Begins packing the first length bytes of pkt; a packet already begun is
  // stopped first. The packet must stay until Stop, or until its last block
  // was taken.
  void Start(QX_PktBuf* pkt, int32_t length, bool compress);
  // Swaps the packet's next data block into block (type DATA, its data
  // compressed or plain; sequence and CRC are the caller's) and gives the
  // packet bytes it holds; 0 with status failed when reading or compressing
  // failed, after which the packet gives no more blocks.
  int32_t Take(QX_Status& status, QX_SppBlock& block);
  // Lets the worker fill the room the last Take made. Called once that
  // block is on the wire: a worker woken earlier can take the processor the
  // send needs. Take wakes it too, should this be left out.
  void PackOn();
  // Whether a worker was started for the packet and not yet ended by Stop.
  bool IsPackingAhead() const { return mWorker.IsStarted(); }
  // Ends the worker, if any, and frees the compression state: once this
  // returns the packet is not touched.
  void Stop();
  // Waits until the worker has filled all the room it was told of and waits
  // for more, or has packed the whole packet or failed; at once without a
  // worker. What the packet gave by then shows a test how far the worker
  // went between a Take and its PackOn.
  void WaitUntilWorkerRests();

 private:
  void Work();
  // Reads and compresses the block at offset into block; the packet bytes
  // it holds, or 0 with status failed.
  int32_t Pack(QX_Status& status, int32_t offset, QX_SppBlock& block);
  int32_t ReadAndCompress(QX_Status& status, int32_t offset, QX_SppBlock& block);
  void Compress(QX_Status& status, QX_SppBlock& block);
  // Wakes the worker for the room a Take made, if not done yet; mMonitor held.
  void TellRoom();
  // Whether the worker may pack another block: room it was not told of yet
  // is not its to fill. mMonitor held.
  bool HasRoom() const;

  int32_t mBlockSize;
  QX_SppCounters& mCounters;
  QX_PktBuf* mPkt;
  int32_t mLength;
  // Whether the packet's blocks are still compressed: a block that hardly
  // shrinks goes plain, and so does the rest of its packet.
  bool mCompress;
  // Where the next block to pack starts, and where the next one taken starts
  // when packed on demand.
  int32_t mPackOffset;
  QX_Buffer mScratch;
  // Held only while a packet is packed: an idle connection keeps none.
  QX_Deflater mDeflater;

  // Packed ahead: mPacked blocks from mFirst on, round the ring.
  QX_PoolWork mWorker;
  // Guards what follows; waited on for a packed block, for room and for
  // the worker's rest.
  QX_Monitor mMonitor;
  QX_SppBlock mRing[kAhead];
  int32_t mRingBytes[kAhead];
  int mFirst;
  int mPacked;
  // A Take made room that the worker has not been told of.
  bool mRoomUntold;
  // The worker waits for room or for the end of the sending.
  bool mWorkerWaits;
  bool mStopAsked;
  bool mFailed;
  QX_String mFailure;
};
