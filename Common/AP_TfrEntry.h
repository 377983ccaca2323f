// One entry of a device transfer file, encoded and decoded here only (the
// layouts are described in docs/transfer-files.md). A download entry
// (user to device) carries table id, RecId, SyncFlags and body length
// before the body; an upload entry (device to user) carries table id and
// body length. Every word of a header is big-endian; the body is a record
// in the database record encoding.
//
// Reading trusts nothing in the file: a header cut short, a length beyond
// the bytes left or beyond kMaxBodySize, and a body that does not decode to
// exactly its length fail the status with the entry's offset.
#pragma once
#include "QX_Buffer.h"

#include <cstdint>

class AP_InputStream;
class AP_OutputStream;
class QX_Record;
class QX_SchemaTable;
class QX_Status;

class AP_TfrEntry {
 public:
  enum Layout { kUsrToPda, kPdaToUsr };
  // No record of the application comes near it; a longer body is damage.
  static const int32_t kMaxBodySize = 16 * 1024 * 1024;

  explicit AP_TfrEntry(Layout layout);

  // Builds the entry of the record of the table (RecId and flags are only
  // written in the download layout) and writes it with one Write.
  void Write(QX_Status& status, AP_OutputStream& out, int32_t tableId, int32_t recId, int32_t syncFlags,
             const QX_SchemaTable* schemaTable, QX_Record* record);
  // The next entry of the stream; false at its clean end (no byte left) and
  // on a failure, which the status tells.
  bool Read(QX_Status& status, AP_InputStream& in);
  // The body of the entry last read as a record of the table.
  bool DecodeRecord(QX_Status& status, const QX_SchemaTable* schemaTable, QX_Record* record) const;

  int32_t TableId() const { return mTableId; }
  int32_t RecId() const { return mRecId; }
  int32_t SyncFlags() const { return mSyncFlags; }
  // Where the entry last read starts in the stream.
  int64_t Offset() const { return mOffset; }
  // The encoded entry last written, header and body.
  const QX_Buffer& Bytes() const { return mBuffer; }

 private:
  int32_t HeaderSize() const { return mLayout == kUsrToPda ? 16 : 8; }

  Layout mLayout;
  int32_t mTableId;
  int32_t mRecId;
  int32_t mSyncFlags;
  int64_t mOffset;
  // The header, then the body.
  QX_Buffer mBuffer;
};
