#include "QX_PktRwSpp.h"

#include "QX_Assert.h"
#include "QX_DateTime.h"
#include "QX_Log.h"
#include "QX_PktBufFile.h"
#include "QX_PktBufMem.h"
#include "QX_Port.h"
#include "QX_Status.h"

#include <zlib.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <process.h>

int32_t QX_PktRwSpp::sBlockSize = 1024;
int32_t QX_PktRwSpp::sIdleTimeoutSeconds = 300;
QX_Seam<QX_PktRwSpp::TickFn> QX_PktRwSpp::sTicks(&QXU_TickCount);

namespace {

// Chunk files of concurrent connections (and of other processes sharing the
// folder) must never meet.
QX_Path UniqueTempFilePath(const QX_Path& base) {
  static std::atomic<uint32_t> next_serial{1};
  QX_Path path = base;
  path.AppendToName(QXU_Format("_%lu_%lu_", static_cast<unsigned long>(_getpid()),
                               static_cast<unsigned long>(next_serial.fetch_add(1))).c_str());
  return path;
}

}  // namespace

QX_PktRwSpp::QX_PktRwSpp(QX_Port* port, int32_t memory_threshold, const QX_Path& temp_file_path, bool compress)
    : QX_PktReaderWriter(port),
      mState(SPS_IDLE),
      mReadExpected(0),
      mReadReceived(0),
      mReadSequence(0),
      mReadSequenceKnown(false),
      mPacker(sBlockSize, mCounters),
      mSequence(0),
      mCompress(compress),
      mDataWriteLength(0),
      mDataWriteOffset(0),
      mMemoryThreshold(memory_threshold),
      mTempFilePath(UniqueTempFilePath(temp_file_path)),
      mMaxPacketLength(SPP_MAX_PACKET_LENGTH),
      mDiskReserve(0),
      mBlockSize(sBlockSize),
      mDamagedInRow(0),
      mDiscardedBytes(0),
      mDamageAnswered(false),
      mAnswerOwed(false),
      mLastActivityTick(sTicks()) {
  mReadBlock.Init(mBlockSize);
  mWriteBlock.Init(mBlockSize);
}

QX_PktRwSpp::~QX_PktRwSpp() { mPacker.Stop(); }

void QX_PktRwSpp::SetReceiveLimits(int32_t max_packet_length, uint64_t disk_reserve_bytes) {
  QX_ASSERT(max_packet_length >= 0 && max_packet_length <= SPP_MAX_PACKET_LENGTH);
  mMaxPacketLength = max_packet_length < SPP_MAX_PACKET_LENGTH ? max_packet_length : SPP_MAX_PACKET_LENGTH;
  mDiskReserve = disk_reserve_bytes;
}

void QX_PktRwSpp::Open(QX_Status& status) {
  mReadComplete = false;
  if (mIsPktBufOwner) ReplacePktBuf(nullptr, false);
  if (!status.Ok()) return;
  int32_t block_bytes = mBlockSize + SPP_HEADER_SIZE;
  if (!mReadBlock.IsAllocated() || !mWriteBlock.IsAllocated() || !mPacker.IsAllocated() ||
      !mCarry.Reserve(block_bytes, false) ||
      !mScratch.Reserve(static_cast<int32_t>(compressBound(static_cast<uLong>(block_bytes))), false)) {
    status.SetDesc(QXU_Format("Out of memory for blocks of %ld bytes.", static_cast<long>(mBlockSize)));
    return;
  }
  mReadBlock.MarkNetworkOrder();
  mLastActivityTick = sTicks();
}

// ---- receiving -------------------------------------------------------------

void QX_PktRwSpp::HandleEvent(QX_Status& status, int32_t event) {
  ActOnEvent(status, event);
  EndPackingUnlessSending(status);
}

// The packer's worker lives only while a packet goes out: a failure, a reset
// or the end of the packet ends it at once, not at the next packet.
void QX_PktRwSpp::EndPackingUnlessSending(const QX_Status& status) {
  if (!status.Ok() || mState != SPS_SENDING_DATA) mPacker.Stop();
}

void QX_PktRwSpp::ActOnEvent(QX_Status& status, int32_t event) {
  if (!status.Ok()) return;
  if (event == 0) {
    OnReadTimeout(status);
    return;
  }
  // The owner is back after taking a packet without answering it: its local
  // work is over, and from now on we wait for the peer.
  if (mAnswerOwed && !mReadComplete) {
    mAnswerOwed = false;
    mLastActivityTick = sTicks();
  }
  // Blocks that came behind a completed packet wait until the owner has
  // taken it; they need no new bytes to be acted on.
  if (!mReadComplete && mReadBlock.IsComplete()) {
    ProcessReadBlock(status);
    return;
  }
  // The port's Read itself waits for bytes and reports a closed connection.
  int32_t received = ReadFromPort(status);
  if (!status.Ok()) return;
  if (received <= 0) {
    CheckIdle(status);
    return;
  }
  ProcessReadBlock(status);
}

int32_t QX_PktRwSpp::ReadFromPort(QX_Status& status) {
  // A complete block always fits, so a partial one leaves room to read into;
  // the block is full only of blocks waiting behind a packet not yet taken.
  if (mReadBlock.FreeSpace() == 0) return 0;
  mReadBlock.MarkNetworkOrder();
  int32_t n = mPort->Read(status, mReadBlock.DataEnd(), mReadBlock.FreeSpace());
  if (!status.Ok() || n <= 0) return 0;
  mReadBlock.AddBytes(n);
  mLastActivityTick = sTicks();
  return n;
}

void QX_PktRwSpp::ProcessReadBlock(QX_Status& status) {
  while (status.Ok() && !mReadComplete && mReadBlock.BytesHeld() > 0) {
    if (!DropBytesBeforeBlock(status) || !mReadBlock.HaveHeader()) return;
    if (!CheckLengths(status) || !mReadBlock.IsComplete()) return;

    // The peer may already have sent what follows our answer (the final ACK
    // of a packet and its next DATA_INIT): keep those bytes for the next turn.
    int32_t block_bytes = SPP_HEADER_SIZE + (mReadBlock.Type() == SPP_BLOCK_DATA_INIT ? 0 : mReadBlock.Count());
    int32_t carried = mReadBlock.BytesHeld() - block_bytes;
    mCarry.SetLength(0);
    if (carried > 0) {
      mCarry.CopyAt(0, mReadBlock.Buffer() + block_bytes, carried);
      mReadBlock.AddBytes(-carried);
    }
    mReadBlock.ToHostOrder();
    ActOnBlock(status);
    mReadBlock.Clear();
    mReadBlock.MarkNetworkOrder();
    if (carried > 0) {
      memcpy(mReadBlock.Buffer(), mCarry.Data(), static_cast<size_t>(carried));
      mReadBlock.AddBytes(carried);
    }
  }
}

bool QX_PktRwSpp::HeaderIsPossible() {
  uint8_t type = mReadBlock.Type();
  return type >= SPP_BLOCK_DATA_INIT && type <= SPP_BLOCK_RESEND && mReadBlock.CompressedByte() <= 1 &&
         (mReadBlock.CrcField() & 0xFFFF0000u) == 0;
}

// Bytes that cannot begin a block (no sync word, or a header no sender makes)
// are dropped up to the next sync word. The sync pattern inside the data of
// a block being collected is never looked at, so valid data that contains it
// passes untouched.
bool QX_PktRwSpp::DropBytesBeforeBlock(QX_Status& status) {
  if (mReadBlock.StartsWithSync() && (!mReadBlock.HaveHeader() || HeaderIsPossible())) return true;

  static const uint8_t kSync[4] = {0xE3, 0xE3, 0xE3, 0xE3};
  const uint8_t* bytes = mReadBlock.Buffer();
  int32_t held = mReadBlock.BytesHeld();
  int32_t drop = held;
  for (int32_t p = 1; p < held; ++p) {
    int32_t n = held - p < 4 ? held - p : 4;
    if (memcmp(bytes + p, kSync, static_cast<size_t>(n)) == 0) {
      drop = p;
      break;
    }
  }
  QX_String dump = mReadBlock.Dump();
  mReadBlock.Consume(drop);
  mDiscardedBytes += drop;
  if (mDiscardedBytes > 2 * (mBlockSize + SPP_HEADER_SIZE)) {
    ResetAndFail(status, QXU_Format("Received %ld bytes from the other side that do not form a block.",
                                    static_cast<long>(mDiscardedBytes)));
    return false;
  }
  // The tail of a block already answered is dropped quietly; fresh damage
  // is answered once, so that the peer is not left waiting.
  if (!mDamageAnswered) {
    OnDamagedBlock(status, QXU_Format("Dropped %ld bytes that do not form a block, starting with: %s",
                                      static_cast<long>(drop), dump.c_str()));
    if (!status.Ok()) return false;
    mReadBlock.MarkNetworkOrder();
  }
  return true;
}

// A length from the wire that no valid block has ends the exchange at once:
// waiting for its bytes would never end, and storing them would be unbounded.
bool QX_PktRwSpp::CheckLengths(QX_Status& status) {
  int32_t count = mReadBlock.Count();
  if (mReadBlock.Type() == SPP_BLOCK_DATA_INIT) {
    if (count >= 0 && count <= mMaxPacketLength) return true;
    ResetAndFail(status, QXU_Format("The other side announced a packet of %ld bytes; the limit is %ld.",
                                    static_cast<long>(count), static_cast<long>(mMaxPacketLength)));
    return false;
  }
  if (count >= 0 && count <= mBlockSize) return true;
  ResetAndFail(status, QXU_Format("The other side sent a %s block of %ld bytes; the limit is %ld.",
                                  QX_SppBlock::TypeName(mReadBlock.Type()), static_cast<long>(count),
                                  static_cast<long>(mBlockSize)));
  return false;
}

void QX_PktRwSpp::ActOnBlock(QX_Status& status) {
  if (!mReadBlock.CrcValidate()) {
    OnDamagedBlock(status, "Block was: " + mReadBlock.Dump());
    return;
  }
  mDamageAnswered = false;
  mDiscardedBytes = 0;
  uint8_t type = mReadBlock.Type();
  if (type == SPP_BLOCK_RESEND) {
    QXU_Log("Received request for SPP_BLOCK_RESEND.");
    if (++mDamagedInRow > kMaxDamagedBlocks) {
      ResetAndFail(status, QXU_Format("The other side asked for a block again %ld times in a row.",
                                      static_cast<long>(mDamagedInRow)));
      return;
    }
    ResendLastBlock(status);
    return;
  }
  mDamagedInRow = 0;
  if (type == SPP_BLOCK_RESET) {
    QXU_Log("Received SPP_BLOCK_RESET.");
    mState = SPS_IDLE;
    OnReset();
    return;
  }
  switch (mState) {
    case SPS_IDLE:
      if (type == SPP_BLOCK_DATA_INIT) {
        uint8_t sequence = mReadBlock.Sequence();
        OnDataInit(status, mReadBlock.Count());
        if (status.Ok()) SendBlock(status, SPP_BLOCK_ACK, sequence);
        return;
      }
      QXU_Log("Expected block type of SPP_BLOCK_DATA_INIT when in SPS_IDLE state - sent SPP_BLOCK_RESET - Block was: %s",
              mReadBlock.Dump().c_str());
      Reset(status);
      return;
    case SPS_SENDING_DATA:
      if (type == SPP_BLOCK_ACK) {
        OnAckWhileSending(status);
        return;
      }
      QXU_Log("Unknown block type received while mode was SPS_SENDING_DATA - have sent %ld bytes of total %ld bytes - "
              "sent SPP_BLOCK_RESET - Block was: %s",
              static_cast<long>(mDataWriteOffset), static_cast<long>(mDataWriteLength), mReadBlock.Dump().c_str());
      Reset(status);
      return;
    case SPS_RECEIVING_DATA:
      if (type == SPP_BLOCK_DATA) {
        OnData(status);
        return;
      }
      if (type == SPP_BLOCK_DATA_END) {
        OnDataEnd(status);
        return;
      }
      QXU_Log("Unknown block type received while mode was SPS_RECEIVING_DATA - have received %ld bytes of total "
              "expected of %ld bytes - sent SPP_BLOCK_RESET - Block was: %s",
              static_cast<long>(mReadReceived), static_cast<long>(mReadExpected), mReadBlock.Dump().c_str());
      Reset(status);
      return;
    default:
      QX_ASSERT(false);
  }
}

// A damaged block is asked for again while receiving; in any other state the
// exchange is reset. Either way only a bounded number of times in a row.
void QX_PktRwSpp::OnDamagedBlock(QX_Status& status, const QX_String& what) {
  mDamageAnswered = true;
  if (++mDamagedInRow > kMaxDamagedBlocks) {
    ResetAndFail(status, QXU_Format("Received %ld damaged blocks in a row from the other side.",
                                    static_cast<long>(mDamagedInRow)));
    return;
  }
  if (mState == SPS_RECEIVING_DATA) {
    QXU_Log("CrcValidate() failed while SPS_RECEIVING_DATA - requested SPP_BLOCK_RESEND - %s", what.c_str());
    SendBlock(status, SPP_BLOCK_RESEND, 0);
  } else {
    QXU_Log("CrcValidate() failed - sent SPP_BLOCK_RESET - %s", what.c_str());
    Reset(status);
  }
}

// Chunk files of many connections together must not fill the disk that
// the program's databases live on.
bool QX_PktRwSpp::DiskHasRoomFor(QX_Status& status, int32_t data_sz) {
  if (mDiskReserve == 0) return true;
  QX_String folder = mTempFilePath.GetDriveDir();
  ULARGE_INTEGER available = {};
  // A path without a folder lies in the current one.
  if (!GetDiskFreeSpaceExA(folder.IsEmpty() ? nullptr : folder.c_str(), &available, nullptr, nullptr)) {
    ResetAndFail(status, QXU_Format("Refused a packet of %ld bytes: the free space of '%s' is unknown.",
                                    static_cast<long>(data_sz), folder.c_str()));
    return false;
  }
  if (available.QuadPart >= mDiskReserve + static_cast<uint64_t>(data_sz)) return true;
  ResetAndFail(status, QXU_Format("Refused a packet of %ld bytes: it would leave less than %lu MB free on the disk of '%s'.",
                                  static_cast<long>(data_sz), static_cast<unsigned long>(mDiskReserve >> 20),
                                  folder.c_str()));
  return false;
}

void QX_PktRwSpp::OnDataInit(QX_Status& status, int32_t data_sz) {
  QX_ASSERT(data_sz >= 0);
  if (data_sz >= mMemoryThreshold && !DiskHasRoomFor(status, data_sz)) return;
  mReadBlock.Clear();
  mReadComplete = false;
  mAnswerOwed = false;
  mState = SPS_RECEIVING_DATA;
  mReadReceived = 0;
  mReadExpected = data_sz;
  mReadSequenceKnown = false;
  QX_PktBuf* pkt;
  if (data_sz < mMemoryThreshold)
    pkt = QX_NEW QX_PktBufMem(data_sz);
  else
    pkt = QX_NEW QX_PktBufFile(mTempFilePath, "w+b", kFileChunkSize, true);
  ReplacePktBuf(pkt, pkt != nullptr);
  if (pkt)
    pkt->Open(status);
  else
    status.SetDesc(QXU_Format("Out of memory for a packet of %ld bytes.", static_cast<long>(data_sz)));
  // No packet to receive into: nothing more may be stored.
  if (!status.Ok()) {
    mState = SPS_IDLE;
    DropIncomingPacket();
  }
}

// A sender numbers its DATA blocks one after the other and sends a block
// again only when asked to, before it was accepted. A block repeated, left
// out or out of order would store bytes at the wrong place, and the lengths
// may still add up: such a packet is dropped, never handed up.
bool QX_PktRwSpp::DataBlockIsNext(QX_Status& status) {
  const uint8_t sequence = mReadBlock.Sequence();
  if (mReadSequenceKnown && sequence != mReadSequence) {
    ResetAndFail(status, QXU_Format("The other side sent data block number %u where %u was due (after %ld of %ld "
                                    "bytes): a block was repeated, left out or sent out of order, and the packet "
                                    "is dropped.",
                                    static_cast<unsigned>(sequence), static_cast<unsigned>(mReadSequence),
                                    static_cast<long>(mReadReceived), static_cast<long>(mReadExpected)));
    return false;
  }
  mReadSequenceKnown = true;
  mReadSequence = static_cast<uint8_t>(sequence + 1);
  return true;
}

void QX_PktRwSpp::OnData(QX_Status& status) {
  ++mCounters.blocksReceived;
  if (!DataBlockIsNext(status)) return;
  if (mReadBlock.DataIsCompressed()) {
    const auto started = QX_SppCounters::Now();
    const bool inflated = DecompressBlockData(mReadBlock);
    mCounters.unpackSeconds += QX_SppCounters::Since(started);
    if (!inflated) {
      ResetAndFail(status, "Decompression error");
      return;
    }
  }
  int32_t data_bytes = mReadBlock.DataBytes();
  if (mReadReceived + data_bytes > mReadExpected) {
    mReadBlock.Clear();
    mState = SPS_IDLE;
    SendBlock(status, SPP_BLOCK_RESET, 0);
    OnReset();
    return;
  }
  const auto started = QX_SppCounters::Now();
  mPktBuf->Write(status, mReadReceived, mReadBlock.Data(), data_bytes);
  mCounters.storeSeconds += QX_SppCounters::Since(started);
  if (!status.Ok()) return;
  mReadReceived += data_bytes;
  // A progress answer of false stops the exchange here: the block is kept
  // but not acknowledged.
  if (!status.Progress(nullptr, mReadReceived, mReadExpected)) return;
  SendBlock(status, SPP_BLOCK_ACK, mReadBlock.Sequence());
}

void QX_PktRwSpp::OnDataEnd(QX_Status& status) {
  if (mReadReceived != mReadExpected) {
    QXU_Log("Received SPP_BLOCK_DATA_END - count missmatch - expected %ld bytes; got %ld bytes - sent SPP_BLOCK_RESET.",
            static_cast<long>(mReadExpected), static_cast<long>(mReadReceived));
    Reset(status);
    return;
  }
  uint8_t sequence = mReadBlock.Sequence();
  mReadBlock.Clear();
  mState = SPS_IDLE;
  mReadComplete = true;
  mAnswerOwed = true;
  SendBlock(status, SPP_BLOCK_ACK, sequence);
}

void QX_PktRwSpp::OnReadTimeout(QX_Status& status) {
  if (mReadBlock.BytesHeld() == 0 || mReadBlock.IsComplete()) return;
  if (mReadBlock.HaveHeader()) {
    uint8_t type = mReadBlock.Type();
    int32_t expected = SPP_HEADER_SIZE + (type == SPP_BLOCK_DATA ? mReadBlock.Count() : 0);
    QXU_Log("Read timeout while receiving %s: got %ld of %ld. Sending block resend request.",
            QX_SppBlock::TypeName(type), static_cast<long>(mReadBlock.BytesHeld()), static_cast<long>(expected));
  } else {
    QXU_Log("Read timeout while receiving: got %ld (which is less than a block header). Sending block resend request.",
            static_cast<long>(mReadBlock.BytesHeld()));
  }
  mReadBlock.Clear();
  mReadBlock.MarkNetworkOrder();
  if (++mDamagedInRow > kMaxDamagedBlocks) {
    ResetAndFail(status, QXU_Format("Received %ld damaged blocks in a row from the other side.",
                                    static_cast<long>(mDamagedInRow)));
    return;
  }
  SendBlock(status, SPP_BLOCK_RESEND, 0);
}

// ---- the idle clock --------------------------------------------------------

bool QX_PktRwSpp::WaitingForPeer() const {
  return mState != SPS_IDLE || mReadBlock.BytesHeld() > 0 || !mAnswerOwed;
}

void QX_PktRwSpp::CheckIdle(QX_Status& status) {
  if (!WaitingForPeer()) {
    mLastActivityTick = sTicks();
    return;
  }
  uint64_t idle_ms = sTicks() - mLastActivityTick;
  if (idle_ms < static_cast<uint64_t>(sIdleTimeoutSeconds) * 1000u) return;
  ResetAndFail(status, QXU_Format("No answer from the other side for %ld seconds.",
                                  static_cast<long>(idle_ms / 1000u)));
}

// ---- sending ---------------------------------------------------------------

void QX_PktRwSpp::Write(QX_Status& status, QX_PktBuf* pkt_buf, bool become_pkt_owner) {
  QX_ASSERT(pkt_buf != NULL);
  QX_ASSERT(become_pkt_owner);
  if (!pkt_buf) return;
  if (pkt_buf != mPktBuf) ReplacePktBuf(pkt_buf, true);
  mIsPktBufOwner = true;
  if (!status.Ok()) return;
  int32_t length = pkt_buf->Length();
  if (length < 0 || length > SPP_MAX_PACKET_LENGTH) {
    status.SetDesc(QXU_Format("A packet of %ld bytes is longer than the limit of %ld bytes.",
                              static_cast<long>(length), static_cast<long>(SPP_MAX_PACKET_LENGTH)));
    return;
  }
  mDataWriteLength = length;
  mDataWriteOffset = 0;
  mState = SPS_SENDING_DATA;
  mWriteComplete = false;
  mAnswerOwed = false;
  SendBlock(status, SPP_BLOCK_DATA_INIT, 0, mDataWriteLength);
  // The first block is packed while DATA_INIT's acknowledgement is awaited.
  // Started before the send, the worker could take the processor that the
  // send and the peer's reading of it need, when the system puts them on
  // one: it packs its first three blocks without a pause.
  if (status.Ok()) mPacker.Start(mPktBuf, mDataWriteLength, mCompress);
  EndPackingUnlessSending(status);
}

void QX_PktRwSpp::OnAckWhileSending(QX_Status& status) {
  if (mWriteBlock.Type() == SPP_BLOCK_DATA) mCounters.ackSeconds += QX_SppCounters::Since(mDataSentAt);
  if (mDataWriteOffset < mDataWriteLength) {
    WriteDataBlock(status);
    return;
  }
  uint8_t last = mWriteBlock.Type();
  if (last == SPP_BLOCK_DATA || last == SPP_BLOCK_DATA_INIT) {
    // DATA_INIT: an empty packet has no data block to follow.
    SendBlock(status, SPP_BLOCK_DATA_END, 0);
    return;
  }
  QX_ASSERT(last == SPP_BLOCK_DATA_END || last == SPP_BLOCK_RESEND);
  mState = SPS_IDLE;
  mWriteComplete = true;
}

void QX_PktRwSpp::SendBlock(QX_Status& status, uint8_t type, uint8_t sequence, int32_t count) {
  mWriteBlock.Clear();
  mWriteBlock.SetType(type);
  mWriteBlock.SetSequence(sequence);
  mWriteBlock.SetCount(count);
  mWriteBlock.CrcSet();
  WriteBlock(status);
}

void QX_PktRwSpp::WriteDataBlock(QX_Status& status) {
  QX_ASSERT(mDataWriteOffset < mDataWriteLength);
  const auto started = QX_SppCounters::Now();
  int32_t n = mPacker.Take(status, mWriteBlock);
  if (!status.Ok()) return;
  mDataWriteOffset += n;
  mWriteBlock.SetSequence(mSequence++);
  mWriteBlock.CrcSet();
  WriteBlock(status);
  mDataSentAt = QX_SppCounters::Now();
  mCounters.turnSeconds += QX_SppCounters::Since(started);
  ++mCounters.blocksSent;
  mPacker.PackOn();
  if (status.Ok()) status.Progress(nullptr, mDataWriteOffset, mDataWriteLength);
}

void QX_PktRwSpp::WriteBlock(QX_Status& status) {
  mWriteBlock.ToNetworkOrder();
  mPort->Write(status, mWriteBlock.Buffer(), mWriteBlock.BytesHeld());
  mWriteBlock.ToHostOrder();
  mLastActivityTick = sTicks();
}

void QX_PktRwSpp::ResendLastBlock(QX_Status& status) { WriteBlock(status); }

// Inflates into the block's own data area, which holds at most the block
// size: a block that would grow beyond it fails.
bool QX_PktRwSpp::DecompressBlockData(QX_SppBlock& block) {
  int32_t packed = block.DataBytes();
  memcpy(mScratch.Data(), block.Data(), static_cast<size_t>(packed));
  uLongf plain = static_cast<uLongf>(packed + block.FreeSpace());
  if (uncompress(block.Data(), &plain, mScratch.Data(), static_cast<uLong>(packed)) != Z_OK) return false;
  block.AddData(static_cast<int32_t>(plain) - packed);
  block.SetDataCompressed(false);
  return true;
}

// ---- resets ----------------------------------------------------------------

void QX_PktRwSpp::Reset(QX_Status& status) {
  mReadBlock.Clear();
  mState = SPS_IDLE;
  QX_ASSERT(mState == SPS_IDLE);
  SendBlock(status, SPP_BLOCK_RESET, 0);
  if (status.Ok()) OnReset();
}

void QX_PktRwSpp::ResetAndFail(QX_Status& status, const QX_String& reason) {
  QXU_Log("*** %s - sent SPP_BLOCK_RESET", reason.c_str());
  mReadBlock.Clear();
  mState = SPS_IDLE;
  QX_Status send_status;
  SendBlock(send_status, SPP_BLOCK_RESET, 0);
  DropIncomingPacket();
  status.SetDesc(reason);
}

void QX_PktRwSpp::OnReset() {
  if (mResetPktBuf) {
    ReplacePktBuf(mResetPktBuf, false);
    mReadComplete = true;
    mAnswerOwed = true;
    return;
  }
  DropIncomingPacket();
}

// An abandoned packet goes at once, and with it its chunk files.
void QX_PktRwSpp::DropIncomingPacket() {
  if (!mReadComplete && mIsPktBufOwner) ReplacePktBuf(nullptr, false);
}

void QX_PktRwSpp::ReplacePktBuf(QX_PktBuf* pkt, bool owner) {
  mPacker.Stop();
  SetPktBuf(pkt, owner);
}
