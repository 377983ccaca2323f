// Sends transactions as packets of the block protocol and turns every
// received packet into a transaction.
#pragma once
#include <cstdint>

class QX_PktReaderWriter;
class QX_Status;
class QX_Txn;

class QX_TxnReaderWriter {
 public:
  // Takes the packet reader-writer over.
  explicit QX_TxnReaderWriter(QX_PktReaderWriter* pkt_rw);
  ~QX_TxnReaderWriter();
  QX_TxnReaderWriter(const QX_TxnReaderWriter&) = delete;
  QX_TxnReaderWriter& operator=(const QX_TxnReaderWriter&) = delete;

  void Open(QX_Status& status);
  void HandleEvent(QX_Status& status, int32_t event);
  bool IsReadComplete();
  // On entry take_ownership asks for the transaction; on return it tells
  // whether the caller now owns it.
  void TakeReadTxn(QX_Txn*& txn, bool& take_ownership);
  void WriteTxn(QX_Status& status, QX_Txn* txn, bool become_txn_owner);
  // The transaction handed up when the block layer resets; owned.
  void SetResetTxn(QX_Txn* txn, bool become_txn_owner);
  bool IsWriteComplete();

 private:
  void SetReadTxn(QX_Txn* txn, bool owner);

  QX_PktReaderWriter* mPktRw;
  QX_Txn* mReadTxn;
  bool mReadTxnOwner;
  bool mReadComplete;
  bool mWriteComplete;
};
