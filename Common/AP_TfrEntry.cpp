/*
 * Turns one record into a transfer file entry and back, using a single buffer that is reused from
 * entry to entry. Writing measures the record, lays header and body out in the buffer and passes
 * both to the stream at once. Reading takes the header first, checks the claimed length and only
 * then loads the body; decoding is a separate step, because the caller needs the table id from the
 * header to pick the schema table. After Read the buffer holds the body alone, after Write the
 * header too, so DecodeRecord belongs after a successful Read.
 */
#include "AP_TfrEntry.h"

#include "AP_InputStream.h"
#include "AP_OutputStream.h"
#include "QX_DbUtility.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "QX_StringUtility.h"

namespace {

// The header words are big-endian; QX_DbUtility's Int32 primitives are not.
void PutWord(uint8_t*& pch, int32_t value) {
  // Unsigned shifts are well defined for negative values too. Table id 8100 (0x1FA4) goes out as
  // the bytes 00 00 1F A4.
  const uint32_t word = static_cast<uint32_t>(value);
  *pch++ = static_cast<uint8_t>(word >> 24);
  *pch++ = static_cast<uint8_t>(word >> 16);
  *pch++ = static_cast<uint8_t>(word >> 8);
  *pch++ = static_cast<uint8_t>(word);
}

int32_t GetWord(const uint8_t*& pch) {
  const uint32_t word = (uint32_t(pch[0]) << 24) | (uint32_t(pch[1]) << 16) | (uint32_t(pch[2]) << 8) | pch[3];
  pch += 4;
  return static_cast<int32_t>(word);
}

}  // namespace

AP_TfrEntry::AP_TfrEntry(Layout layout)
    : mLayout(layout), mTableId(0), mRecId(0), mSyncFlags(0), mOffset(0), mBuffer(1000) {}

void AP_TfrEntry::Write(QX_Status& status, AP_OutputStream& out, int32_t tableId, int32_t recId, int32_t syncFlags,
                        const QX_SchemaTable* schemaTable, QX_Record* record) {
  if (!status.Ok()) return;
  const int32_t bodySize = QX_DbUtility::RecordSize(schemaTable, record);
  const int32_t total = HeaderSize() + bodySize;
  if (mBuffer.Size() < total + 50 && !mBuffer.Reserve(total + 50, false)) {
    status.SetDesc(QXU_Format("No memory for a '%s' record of %ld bytes.", schemaTable->Name().c_str(),
                              static_cast<long>(bodySize)));
    return;
  }
  uint8_t* pch = mBuffer.Data();
  PutWord(pch, tableId);
  if (mLayout == kUsrToPda) {
    PutWord(pch, recId);
    PutWord(pch, syncFlags);
  }
  PutWord(pch, bodySize);
  uint8_t* end = nullptr;
  // RecordSize measured this record: encoding it into that room cannot fail.
  QX_DbUtility::RecordToBytes(schemaTable, record, pch, mBuffer.Data() + total, &end);
  mBuffer.SetLength(total);
  mTableId = tableId;
  mRecId = recId;
  mSyncFlags = syncFlags;
  out.Write(status, mBuffer.Data(), total);
}

bool AP_TfrEntry::Read(QX_Status& status, AP_InputStream& in) {
  if (!status.Ok()) return false;
  // Taken before the header is read, so that Offset and every message name the start of the entry.
  mOffset = in.Tell();
  const int32_t headerSize = HeaderSize();
  uint8_t header[16];
  const int32_t got = in.Read(status, header, headerSize);
  // No byte at all is the regular end and leaves the status good; callers tell it from a failure
  // by the status, since both return false.
  if (!status.Ok() || got == 0) return false;
  if (got != headerSize) {
    status.SetDesc(
        QXU_Format("The transfer file ends inside the entry at byte %lld.", static_cast<long long>(mOffset)));
    return false;
  }
  const uint8_t* pch = header;
  mTableId = GetWord(pch);
  mRecId = mLayout == kUsrToPda ? GetWord(pch) : 0;
  mSyncFlags = mLayout == kUsrToPda ? GetWord(pch) : 0;
  const int32_t length = GetWord(pch);
  const int64_t left = in.Size() - (mOffset + headerSize);
  // As unsigned, a negative length becomes huge and fails the limit below: a word of FF FF FF FF
  // is reported as 4294967295 bytes instead of passing as -1.
  const uint32_t claimed = static_cast<uint32_t>(length);
  if (claimed > static_cast<uint32_t>(kMaxBodySize)) {
    status.SetDesc(QXU_Format(
        "The entry at byte %lld of the transfer file claims a record of %lu bytes; a record has at most %ld bytes.",
        static_cast<long long>(mOffset), static_cast<unsigned long>(claimed), static_cast<long>(kMaxBodySize)));
    return false;
  }
  // The length is now between 0 and kMaxBodySize. Checking it against the bytes left before
  // Reserve keeps a damaged entry from causing a large allocation.
  if (length > left) {
    status.SetDesc(
        QXU_Format("The entry at byte %lld of the transfer file claims a record of %lu bytes; %lld are left.",
                   static_cast<long long>(mOffset), static_cast<unsigned long>(claimed),
                   static_cast<long long>(left < 0 ? 0 : left)));
    return false;
  }
  mBuffer.Reserve(length + 50, false);
  // The buffer's size is tested in place of Reserve's result, so a failed allocation ends here as
  // well as a short read.
  if (mBuffer.Size() < length || in.Read(status, mBuffer.Data(), length) != length) {
    status.KeepFirstError(QXU_Format("The record of the entry at byte %lld of the transfer file cannot be read whole.",
                                     static_cast<long long>(mOffset)));
    return false;
  }
  mBuffer.SetLength(length);
  return true;
}

bool AP_TfrEntry::DecodeRecord(QX_Status& status, const QX_SchemaTable* schemaTable, QX_Record* record) const {
  if (!status.Ok()) return false;
  const uint8_t* end = mBuffer.Data() + mBuffer.Length();
  const uint8_t* stop = nullptr;
  if (!QX_DbUtility::RecordFromBytes(status, schemaTable, record, mBuffer.Data(), end, &stop)) {
    status.SetDesc(QXU_Format("Entry at byte %lld of the transfer file: %s", static_cast<long long>(mOffset),
                              status.Description().c_str()));
    return false;
  }
  // Bytes left over mean that the body and the schema table disagree, even though every field
  // decoded.
  if (stop != end) {
    status.SetDesc(
        QXU_Format("The '%s' record of the entry at byte %lld of the transfer file is %ld bytes long; "
                   "its entry says %ld.",
                   schemaTable->Name().c_str(), static_cast<long long>(mOffset),
                   static_cast<long>(stop - mBuffer.Data()), static_cast<long>(mBuffer.Length())));
    return false;
  }
  return true;
}
