// The block protocol's packet reader-writer: moves one packet at a time over
// its port as blocks, stop-and-wait, driven by repeated HandleEvent calls on
// one thread (a compressed packet's blocks are packed ahead on a worker of
// their own, QX_SppBlockPacker). Every byte from the peer is untrusted:
// lengths are bounded, damage is answered a bounded number of times, and a
// silent peer is dropped.
#pragma once
#include "QX_Buffer.h"
#include "QX_Path.h"
#include "QX_PktReaderWriter.h"
#include "QX_Seam.h"
#include "QX_SppBlock.h"
#include "QX_SppBlockPacker.h"
#include "QX_SppCounters.h"

#include <cstdint>

// No packet is longer: the largest real transfer (a user's download with its
// files) stays well below it, and a peer cannot make us store more.
const int32_t SPP_MAX_PACKET_LENGTH = 256 * 1024 * 1024;

class QX_PktRwSpp : public QX_PktReaderWriter {
 public:
  enum { SPS_IDLE = 0, SPS_SENDING_DATA = 1, SPS_RECEIVING_DATA = 2 };

  // Data bytes per block; set before a reader-writer is made.
  static int32_t sBlockSize;
  // How long the peer may stay silent while we wait for it.
  static int32_t sIdleTimeoutSeconds;
  // The millisecond clock that silence is measured on.
  typedef uint64_t (*TickFn)();
  static QX_Seam<TickFn> sTicks;
  // Damaged blocks (and requests to resend) in a row before giving up.
  static const int32_t kMaxDamagedBlocks = 10;
  // Bytes per chunk file of a large received packet.
  static const int32_t kFileChunkSize = 1000000;

  // Received packets of memory_threshold bytes and more go to chunk files
  // named after temp_file_path, with a tag unique to this reader-writer
  // added to the name.
  QX_PktRwSpp(QX_Port* port, int32_t memory_threshold, const QX_Path& temp_file_path, bool compress);
  // The packer's worker ends before the base deletes the packet it reads.
  ~QX_PktRwSpp() override;

  // Bounds for packets from an untrusted peer: the longest packet accepted
  // (at most SPP_MAX_PACKET_LENGTH), and the free bytes that a packet kept
  // in chunk files must leave on their disk (0: not looked at). A packet
  // beyond either is refused with a reset.
  void SetReceiveLimits(int32_t max_packet_length, uint64_t disk_reserve_bytes);

  void Open(QX_Status& status) override;
  // Event 1: look at the port. Event 0: a read time-out has passed.
  void HandleEvent(QX_Status& status, int32_t event) override;
  void Write(QX_Status& status, QX_PktBuf* pkt_buf, bool become_pkt_owner) override;

  int32_t State() const { return mState; }
  const QX_Path& TempFilePath() const { return mTempFilePath; }
  // Whether a worker packs the blocks of the packet being sent ahead: from
  // Write of a compressed packet of more than one block until its sending
  // ends, whichever way it ends.
  bool IsPackingAhead() const { return mPacker.IsPackingAhead(); }
  // Read once no packet is on its way: the packing worker writes them.
  const QX_SppCounters& Counters() const { return mCounters; }

 private:
  void ActOnEvent(QX_Status& status, int32_t event);
  void EndPackingUnlessSending(const QX_Status& status);
  int32_t ReadFromPort(QX_Status& status);
  void ProcessReadBlock(QX_Status& status);
  bool DropBytesBeforeBlock(QX_Status& status);
  bool HeaderIsPossible();
  bool CheckLengths(QX_Status& status);
  bool DiskHasRoomFor(QX_Status& status, int32_t data_sz);
  void ActOnBlock(QX_Status& status);
  void OnDamagedBlock(QX_Status& status, const QX_String& what);
  void OnAckWhileSending(QX_Status& status);
  void OnData(QX_Status& status);
  bool DataBlockIsNext(QX_Status& status);
  void OnDataEnd(QX_Status& status);
  void OnDataInit(QX_Status& status, int32_t data_sz);
  void OnReadTimeout(QX_Status& status);
  void CheckIdle(QX_Status& status);
  bool WaitingForPeer() const;

  void SendBlock(QX_Status& status, uint8_t type, uint8_t sequence, int32_t count = 0);
  void WriteDataBlock(QX_Status& status);
  void WriteBlock(QX_Status& status);
  void ResendLastBlock(QX_Status& status);
  bool DecompressBlockData(QX_SppBlock& block);

  void Reset(QX_Status& status);
  void ResetAndFail(QX_Status& status, const QX_String& reason);
  void OnReset();
  void DropIncomingPacket();
  // Every change of packet goes through here: the packer may be reading the
  // one being sent.
  void ReplacePktBuf(QX_PktBuf* pkt, bool owner);

  int32_t mState;
  QX_SppBlock mReadBlock;
  int32_t mReadExpected;
  int32_t mReadReceived;
  // The sequence the next DATA block of the packet being received must
  // carry; the packet's first DATA block sets it.
  uint8_t mReadSequence;
  bool mReadSequenceKnown;
  QX_SppBlock mWriteBlock;
  QX_SppCounters mCounters;
  // When the data block on the wire was written.
  std::chrono::steady_clock::time_point mDataSentAt;
  // The data blocks of the packet being sent, packed ahead while the peer
  // acknowledges the one sent.
  QX_SppBlockPacker mPacker;
  uint8_t mSequence;
  bool mCompress;
  int32_t mDataWriteLength;
  int32_t mDataWriteOffset;
  int32_t mMemoryThreshold;
  QX_Path mTempFilePath;
  int32_t mMaxPacketLength;
  uint64_t mDiskReserve;

  // Bytes that followed a complete block in the same read.
  QX_Buffer mCarry;
  QX_Buffer mScratch;
  int32_t mBlockSize;
  int32_t mDamagedInRow;
  int32_t mDiscardedBytes;
  bool mDamageAnswered;
  // A packet was handed up and we owe the peer the next move: local work
  // does not count as the peer's silence, until we answer or come back
  // for more without answering.
  bool mAnswerOwed;
  uint64_t mLastActivityTick;
};
