/*
 * Holds a connection's port and two packet buffers, each buffer with a flag that tells whether it
 * is deleted here.
 */
#include "QX_PktReaderWriter.h"

#include "QX_Assert.h"
#include "QX_PktBuf.h"
#include "QX_Port.h"

QX_PktReaderWriter::QX_PktReaderWriter(QX_Port* port)
    : mPort(port),
      mPktBuf(nullptr),
      mIsPktBufOwner(false),
      mResetPktBuf(nullptr),
      mIsResetPktBufOwner(false),
      mReadComplete(false),
      mWriteComplete(false) {}

QX_PktReaderWriter::~QX_PktReaderWriter() {
  // After a reset both pointers can hold the same buffer; the flags keep it from being deleted
  // twice.
  if (mIsPktBufOwner) delete mPktBuf;
  if (mIsResetPktBufOwner) delete mResetPktBuf;
  delete mPort;
}

void QX_PktReaderWriter::Open(QX_Status&) {}

// A buffer not owned here is handed out and forgotten. An owned one moves to the caller if asked
// for; otherwise it stays here and lasts only until it is replaced.
void QX_PktReaderWriter::TakeReadPkt(QX_PktBuf*& pkt, bool& take_ownership) {
  QX_ASSERT(IsReadComplete() == true);
  pkt = mPktBuf;
  mReadComplete = false;
  if (!mIsPktBufOwner) {
    take_ownership = false;
    mPktBuf = nullptr;
  } else if (take_ownership) {
    mIsPktBufOwner = false;
    mPktBuf = nullptr;
  }
}

void QX_PktReaderWriter::SetPktBuf(QX_PktBuf* pkt, bool owner) {
  QX_ASSERT(!mIsPktBufOwner || pkt != mPktBuf);
  if (mIsPktBufOwner && pkt != mPktBuf) delete mPktBuf;
  mPktBuf = pkt;
  mIsPktBufOwner = owner;
}

void QX_PktReaderWriter::SetResetPktBuf(QX_PktBuf* pkt, bool owner) {
  QX_ASSERT(!mIsResetPktBufOwner || pkt != mResetPktBuf);
  if (mIsResetPktBufOwner && pkt != mResetPktBuf) delete mResetPktBuf;
  mResetPktBuf = pkt;
  mIsResetPktBufOwner = owner;
}
