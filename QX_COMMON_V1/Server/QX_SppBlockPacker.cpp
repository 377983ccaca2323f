#include "QX_SppBlockPacker.h"

#include "QX_Assert.h"
#include "QX_PktBuf.h"
#include "QX_Status.h"

#include <zlib.h>

#include <cstring>
#include <utility>

QX_SppBlockPacker::QX_SppBlockPacker(int32_t block_size, QX_SppCounters& counters)
    : mBlockSize(block_size),
      mCounters(counters),
      mPkt(nullptr),
      mLength(0),
      mCompress(false),
      mPackOffset(0),
      mRingBytes(),
      mFirst(0),
      mPacked(0),
      mRoomUntold(false),
      mWorkerWaits(false),
      mStopAsked(false),
      mFailed(false) {
  mScratch.Reserve(static_cast<int32_t>(compressBound(static_cast<uLong>(block_size + SPP_HEADER_SIZE))), false);
  for (QX_SppBlock& block : mRing) block.Init(block_size);
}

QX_SppBlockPacker::~QX_SppBlockPacker() { Stop(); }

bool QX_SppBlockPacker::IsAllocated() const {
  for (const QX_SppBlock& block : mRing)
    if (!block.IsAllocated()) return false;
  return mScratch.Data() != nullptr;
}

void QX_SppBlockPacker::Start(QX_PktBuf* pkt, int32_t length, bool compress) {
  Stop();
  mPkt = pkt;
  mLength = length;
  mCompress = compress;
  mPackOffset = 0;
  mFirst = 0;
  mPacked = 0;
  mRoomUntold = false;
  mWorkerWaits = false;
  mStopAsked = false;
  mFailed = false;
  mFailure = QX_String();
  // A packet of one block has nothing to overlap, and a plain one costs
  // only a copy per block: both are packed on demand, without a worker.
  if (!compress || length <= mBlockSize) return;
  // No pool thread to be had: the packet still goes, packed on demand.
  mWorker.Start([this] { Work(); });
}

int32_t QX_SppBlockPacker::Take(QX_Status& status, QX_SppBlock& block) {
  if (!status.Ok()) return 0;
  if (!mWorker.IsStarted()) {
    int32_t n = Pack(status, mPackOffset, block);
    mPackOffset += n;
    return n;
  }
  std::unique_lock<QX_Monitor> hold(mMonitor);
  TellRoom();  // of a Take that PackOn did not follow
  const auto waited = QX_SppCounters::Now();
  mMonitor.Wait(hold, [this] { return mPacked > 0 || mFailed; });
  mCounters.waitForBlockSeconds += QX_SppCounters::Since(waited);
  if (mPacked == 0) {
    status.SetDesc(mFailure);
    return 0;
  }
  block.Swap(mRing[mFirst]);
  int32_t n = mRingBytes[mFirst];
  mFirst = (mFirst + 1) % kAhead;
  --mPacked;
  // The worker hears of the room only once the block is on the wire: woken
  // now, it would compress through the sender's turn.
  mRoomUntold = true;
  return n;
}

// The worker is woken after the lock is let go: woken under it, it would
// only find the lock held and wait once more.
void QX_SppBlockPacker::PackOn() {
  if (!mWorker.IsStarted()) return;
  bool untold = false;
  {
    std::lock_guard<QX_Monitor> hold(mMonitor);
    std::swap(untold, mRoomUntold);
  }
  if (untold) mMonitor.NotifyAll();
}

void QX_SppBlockPacker::TellRoom() {
  if (!mRoomUntold) return;
  mRoomUntold = false;
  mMonitor.NotifyAll();
}

bool QX_SppBlockPacker::HasRoom() const { return mPacked + (mRoomUntold ? 1 : 0) < kAhead; }

void QX_SppBlockPacker::WaitUntilWorkerRests() {
  if (!mWorker.IsStarted()) return;
  std::unique_lock<QX_Monitor> hold(mMonitor);
  // The worker notifies after each block and waits for room under the same
  // hold of the lock, so a rest is seen as soon as it begins.
  mMonitor.Wait(hold, [this] { return mPackOffset >= mLength || mFailed || (mWorkerWaits && !HasRoom()); });
}

void QX_SppBlockPacker::Stop() {
  if (mWorker.IsStarted()) {
    {
      std::lock_guard<QX_Monitor> hold(mMonitor);
      mStopAsked = true;
    }
    mMonitor.NotifyAll();
    mWorker.Wait();
  }
  mDeflater.End();
}

void QX_SppBlockPacker::Work() {
  std::unique_lock<QX_Monitor> hold(mMonitor);
  while (mPackOffset < mLength) {
    const auto waited = QX_SppCounters::Now();
    mWorkerWaits = true;
    mMonitor.Wait(hold, [this] { return mStopAsked || HasRoom(); });
    mWorkerWaits = false;
    mCounters.waitForRoomSeconds += QX_SppCounters::Since(waited);
    if (mStopAsked) return;
    // The slot after the packed ones is the worker's alone until counted in.
    const int slot = (mFirst + mPacked) % kAhead;
    hold.unlock();
    QX_Status status;
    int32_t n = Pack(status, mPackOffset, mRing[slot]);
    hold.lock();
    if (!status.Ok()) {
      mFailed = true;
      mFailure = status.Description();
      mMonitor.NotifyAll();
      return;
    }
    mRingBytes[slot] = n;
    mPackOffset += n;
    ++mPacked;
    mMonitor.NotifyAll();
  }
}

int32_t QX_SppBlockPacker::Pack(QX_Status& status, int32_t offset, QX_SppBlock& block) {
  QX_ASSERT(offset < mLength);
  const auto started = QX_SppCounters::Now();
  int32_t n = ReadAndCompress(status, offset, block);
  if (!status.Ok() || offset + n >= mLength) mDeflater.End();
  // The worker's packing is counted here outside the lock: the sender reads
  // the counters only once the worker has ended.
  mCounters.packSeconds += QX_SppCounters::Since(started);
  return n;
}

int32_t QX_SppBlockPacker::ReadAndCompress(QX_Status& status, int32_t offset, QX_SppBlock& block) {
  block.Clear();
  block.SetType(SPP_BLOCK_DATA);
  int32_t want = mLength - offset < block.FreeSpace() ? mLength - offset : block.FreeSpace();
  int32_t n = mPkt->Read(status, offset, block.Data(), want);
  if (!status.Ok()) return 0;
  if (n <= 0) {
    QX_ASSERT(false);
    status.SetDesc("The packet gave no bytes for its next block in QX_SppBlockPacker::Pack().");
    return 0;
  }
  block.AddData(n);
  Compress(status, block);
  return status.Ok() ? n : 0;
}

void QX_SppBlockPacker::Compress(QX_Status& status, QX_SppBlock& block) {
  if (!mCompress) return;
  uLong plain = static_cast<uLong>(block.DataBytes());
  uLongf packed = static_cast<uLongf>(mScratch.Size());
  int result = mDeflater.Compress(mScratch.Data(), &packed, block.Data(), plain);
  if (result != Z_OK) {
    status.SetDesc(QXU_Format("Compression error%d", result));
    return;
  }
  // Data that hardly shrinks goes plain, and so does the rest of its packet.
  if (static_cast<double>(packed) / static_cast<double>(plain) >= 0.8) {
    mCompress = false;
    return;
  }
  memcpy(block.Data(), mScratch.Data(), packed);
  block.AddData(static_cast<int32_t>(packed) - static_cast<int32_t>(plain));
  block.SetDataCompressed(true);
}
