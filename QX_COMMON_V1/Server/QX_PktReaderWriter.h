// The packet reader-writer: owns the port of one connection, holds the packet
// being sent or received and hands a received packet to the layer above.
#pragma once
#include <cstdint>

class QX_PktBuf;
class QX_Port;
class QX_Status;

class QX_PktReaderWriter {
 public:
  // Takes the port over; it is deleted with the reader-writer.
  explicit QX_PktReaderWriter(QX_Port* port);
  virtual ~QX_PktReaderWriter();
  QX_PktReaderWriter(const QX_PktReaderWriter&) = delete;
  QX_PktReaderWriter& operator=(const QX_PktReaderWriter&) = delete;

  virtual void Open(QX_Status& status);
  virtual void HandleEvent(QX_Status& status, int32_t event) = 0;
  virtual bool IsReadComplete() { return mReadComplete; }
  virtual bool IsWriteComplete() { return mWriteComplete; }
  virtual void Write(QX_Status& status, QX_PktBuf* pkt_buf, bool become_pkt_owner) = 0;

  // Gives out the received packet. On entry take_ownership asks for it; on
  // return it tells whether the caller now owns the buffer.
  void TakeReadPkt(QX_PktBuf*& pkt, bool& take_ownership);
  void SetPktBuf(QX_PktBuf* pkt, bool owner);
  // The packet handed up in place of a received one after a reset.
  void SetResetPktBuf(QX_PktBuf* pkt, bool owner);
  QX_Port* Port() { return mPort; }

 protected:
  QX_Port* mPort;
  QX_PktBuf* mPktBuf;
  bool mIsPktBufOwner;
  QX_PktBuf* mResetPktBuf;
  bool mIsResetPktBufOwner;
  bool mReadComplete;
  bool mWriteComplete;
};
