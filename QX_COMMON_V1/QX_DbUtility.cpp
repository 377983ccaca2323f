/*
 * Turns records into bytes and back, driven by the schema table: fields follow each other in
 * schema order with no tags, so the bytes can be read only with the schema that wrote them. The
 * public getters and putters handle single values; each checks the room left before end and moves
 * the caller's pointer past what it used. PutField and GetField choose among them by field type,
 * and the record functions run those over every field. Writing takes two passes, one that sums
 * FieldSize and one that fills the buffer, and the two must agree to the byte.
 */
#include "QX_DbUtility.h"

#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValueFloat.h"
#include "QX_Record.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

#include <algorithm>
#include <cstring>

namespace {

// Compares the distance left with a 64-bit count, so a large size cannot wrap and no pointer is
// formed beyond end. With 3 bytes left a count of 4 fails. A null pointer fails even for a count
// of 0.
bool Fits(const uint8_t* pch, const uint8_t* end, int64_t count) { return pch && end && end - pch >= count; }

// Reads a value stored high byte first: GetInt32 assembles low byte first and the swap turns the
// result round. Bytes 00 00 01 02 come out of GetInt32 as 0x02010000 and leave here as 0x00000102,
// which is 258.
bool GetNet32(const uint8_t*& pch, const uint8_t* end, int32_t& value) {
  int32_t raw;
  if (!QX_DbUtility::GetInt32(pch, end, raw)) return false;
  value = QX_DbUtility::NetOrder32(raw);
  return true;
}

bool PutNet32(uint8_t*& pch, const uint8_t* end, int32_t value) {
  return QX_DbUtility::PutInt32(pch, end, QX_DbUtility::NetOrder32(value));
}

// The bytes one field takes; value is null when the record lacks the field.
int32_t FieldSize(int32_t type, QX_FieldValue* value) {
  // Each size here must equal what PutField writes for the same type, or RecordToBuffer refuses
  // the record. A missing string still takes its NUL, and a missing blob its 4-byte length.
  switch (type) {
    case QXFT_STRING:
      return value ? QX_DbUtility::StringSize(value->GetString()) : 1;
    case QXFT_CHAR:
    case QXFT_UCHAR:
    case QXFT_BOOL:
      return 1;
    case QXFT_INT16:
    case QXFT_UINT16:
      return 2;
    case QXFT_INT32:
    case QXFT_UINT32:
    case QXFT_DATE:
    case QXFT_TIME:
    case QXFT_DATETIME:
      return 4;
    case QXFT_DOUBLE:
    case QXFT_FLOAT:
      return 8;
    case QXFT_BLOB:
      return QX_DbUtility::BlobSize(value ? value->PeekBlob() : nullptr);
    default:
      // The size 0 for an unknown type also makes SkipField fail on it.
      QX_ASSERT(false);
      return 0;
  }
}

// A missing value is written as a default of the same width, since the bytes have no mark for
// absence; it reads back as an ordinary 0, empty string or false. Only QXFT_FLOAT has a stored
// form for "no value". 32-bit fields go out high byte first through PutNet32, while 16-bit ones go
// low byte first; GetField expects the same mix.
bool PutField(uint8_t*& pch, const uint8_t* end, int32_t type, QX_FieldValue* value) {
  switch (type) {
    case QXFT_STRING:
      return QX_DbUtility::PutString(pch, end, value ? value->GetString() : QX_String());
    case QXFT_CHAR:
      return QX_DbUtility::PutByte(pch, end, value ? static_cast<uint8_t>(value->GetChar()) : 0);
    case QXFT_UCHAR:
      return QX_DbUtility::PutByte(pch, end, value ? value->GetUChar() : 0);
    case QXFT_INT16:
      return QX_DbUtility::PutInt16(pch, end, value ? value->GetInt16() : 0);
    case QXFT_UINT16:
      return QX_DbUtility::PutInt16(pch, end, value ? static_cast<int16_t>(value->GetUInt16()) : 0);
    case QXFT_INT32:
    case QXFT_DATE:
    case QXFT_TIME:
    case QXFT_DATETIME:
      return PutNet32(pch, end, value ? value->GetInt32() : 0);
    case QXFT_UINT32:
      return PutNet32(pch, end, value ? static_cast<int32_t>(value->GetUInt32()) : 0);
    case QXFT_DOUBLE:
      return QX_DbUtility::PutDouble(pch, end, value ? value->GetDouble() : 0.0);
    case QXFT_FLOAT: {
      // Both halves stay at kNoValue when the value is missing, is NaN or is of another class;
      // GetField turns that pair back into a freed value.
      int32_t major = QX_FieldValueFloat::kNoValue, minor = QX_FieldValueFloat::kNoValue;
      if (value) {
        bool is_float = value->IsType(QX_FieldValueFloat::GetStaticType());
        QX_ASSERT(is_float);
        if (is_float && !static_cast<QX_FieldValueFloat*>(value)->IsNaN()) {
          major = static_cast<QX_FieldValueFloat*>(value)->Major();
          minor = static_cast<QX_FieldValueFloat*>(value)->Minor();
        }
      }
      return PutNet32(pch, end, major) && PutNet32(pch, end, minor);
    }
    case QXFT_BOOL:
      return QX_DbUtility::PutBool(pch, end, value ? value->GetBool() : false);
    case QXFT_BLOB:
      return QX_DbUtility::PutBlob(pch, end, value ? value->PeekBlob() : nullptr);
    default:
      QX_ASSERT(false);
      return false;
  }
}

// The NUL that ends the string at pch, else null when none lies before end.
const uint8_t* StringEnd(const uint8_t* pch, const uint8_t* end) {
  if (!Fits(pch, end, 1)) return nullptr;
  return static_cast<const uint8_t*>(memchr(pch, 0, static_cast<size_t>(end - pch)));
}

// Calls each with every field of the table in schema order and the record's
// value of it (null when it holds none); stops at the first false. A record
// about to be stored holds every field in that order: its values are walked
// alongside the fields, searched for only where they differ.
template <class Each>
bool EachValue(const QX_SchemaTable* schema_table, QX_Record* record, Each each) {
  // With values A and C held and the schema A, B, C: A matches and held moves to C; B differs, the
  // search finds nothing and held stays on C; C then matches again without a search.
  QX_FieldValue* held = record->FieldIter().Current();
  for (QX_SchemaFieldIter it = schema_table->FieldIter(); !it.Eof(); it.Next()) {
    QX_SchemaField* schema_field = it.Current();
    QX_FieldValue* value =
        held && held->SchemaField() == schema_field ? held : record->FieldBySchemaField(schema_field);
    if (value) held = value->mNext;
    if (!each(schema_field, value)) return false;
  }
  return true;
}

// Steps over one field's bytes without making its value; false when the
// body is short.
bool SkipField(const uint8_t*& pch, const uint8_t* end, int32_t type) {
  // Without a value FieldSize gives the right width for fixed-size types only; the string and blob
  // branches replace it with the length found in the bytes. Only the length is checked, so a float
  // whose halves GetField would refuse can still be stepped over.
  int32_t size = FieldSize(type, nullptr);
  if (type == QXFT_STRING) {
    const uint8_t* nul = StringEnd(pch, end);
    if (!nul) return false;
    size = static_cast<int32_t>(nul + 1 - pch);
  } else if (type == QXFT_BLOB) {
    // The length is read through a copy, so pch stays at the start of the field until all of it is
    // known to fit. A stored length of 5 gives 5 + 4 = 9 bytes to skip.
    const uint8_t* length = pch;
    if (!GetNet32(length, end, size) || size < 0) return false;
    size += 4;
  }
  // A size of 0 comes from an unknown type, which cannot be stepped over.
  if (size <= 0 || !Fits(pch, end, size)) return false;
  pch += size;
  return true;
}

// Reads one field into value; false when the body is short or the field's
// bytes cannot stand for a value.
bool GetField(const uint8_t*& pch, const uint8_t* end, int32_t type, QX_FieldValue* value) {
  switch (type) {
    case QXFT_STRING: {
      // Into the value's own characters: a scan that reads record after
      // record into one record then makes no new string per field.
      const uint8_t* nul = StringEnd(pch, end);
      if (!nul) return false;
      value->SetChars(reinterpret_cast<const char*>(pch));
      pch = nul + 1;
      return true;
    }
    case QXFT_CHAR:
    case QXFT_UCHAR: {
      uint8_t byte;
      if (!QX_DbUtility::GetByte(pch, end, byte)) return false;
      if (type == QXFT_CHAR)
        value->SetChar(static_cast<char>(byte));
      else
        value->SetUChar(byte);
      return true;
    }
    case QXFT_INT16:
    case QXFT_UINT16: {
      int16_t word;
      if (!QX_DbUtility::GetInt16(pch, end, word)) return false;
      if (type == QXFT_INT16)
        value->SetInt16(word);
      else
        value->SetUInt16(static_cast<uint16_t>(word));
      return true;
    }
    case QXFT_INT32:
    case QXFT_UINT32:
    case QXFT_DATE:
    case QXFT_TIME:
    case QXFT_DATETIME: {
      int32_t word;
      if (!GetNet32(pch, end, word)) return false;
      if (type == QXFT_UINT32)
        value->SetUInt32(static_cast<uint32_t>(word));
      else
        value->SetInt32(word);
      return true;
    }
    case QXFT_DOUBLE: {
      double number;
      if (!QX_DbUtility::GetDouble(pch, end, number)) return false;
      value->SetDouble(number);
      return true;
    }
    case QXFT_FLOAT: {
      if (!value->IsType(QX_FieldValueFloat::GetStaticType())) return false;
      QX_FieldValueFloat* fixed = static_cast<QX_FieldValueFloat*>(value);
      // Kept so that a failure leaves pch at the first byte of the field, the offset that
      // RecordFromBytes reports.
      const uint8_t* start = pch;
      int32_t major, minor;
      if (!GetNet32(pch, end, major) || !GetNet32(pch, end, minor)) {
        pch = start;
        return false;
      }
      // Both halves must be kNoValue to mean "no value"; one alone goes on to the sign test.
      if (major == QX_FieldValueFloat::kNoValue && minor == QX_FieldValueFloat::kNoValue) {
        fixed->FreeValue();
        return true;
      }
      // Halves of opposite signs stand for no number.
      if (!(major == 0 || (major > 0 && minor >= 0) || (major < 0 && minor <= 0))) {
        pch = start;
        return false;
      }
      // Parts 3 and 25 or -3 and -25 get here, 3 and -25 do not. With a major of 0 the minor alone
      // carries the sign, so 0 and -25 is accepted.
      fixed->SetParts(major, minor);
      return true;
    }
    case QXFT_BOOL: {
      bool flag;
      if (!QX_DbUtility::GetBool(pch, end, flag)) return false;
      value->SetBool(flag);
      return true;
    }
    case QXFT_BLOB: {
      QX_Buffer* blob = value->GetBlob();
      return blob && QX_DbUtility::GetBlob(pch, end, *blob);
    }
    default:
      return false;
  }
}

}  // namespace

// Swaps the four bytes on every host, so it is its own inverse: 0x01020304 becomes 0x04030201 and
// back. The work is done unsigned because a right shift of a negative value would bring in sign
// bits.
int32_t QX_DbUtility::NetOrder32(int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  return static_cast<int32_t>((v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24));
}

bool QX_DbUtility::GetByte(const uint8_t*& pch, const uint8_t* end, uint8_t& value) {
  if (!Fits(pch, end, 1)) return false;
  value = *pch++;
  return true;
}

bool QX_DbUtility::PutByte(uint8_t*& pch, const uint8_t* end, uint8_t value) {
  // The putters assert because a lack of room means the caller sized the buffer wrongly; the test
  // after it keeps the write inside the buffer where the assert does not stop the program. The
  // getters have no assert, as short input can simply be damaged data.
  QX_ASSERT(Fits(pch, end, 1));
  if (!Fits(pch, end, 1)) return false;
  *pch++ = value;
  return true;
}

bool QX_DbUtility::GetInt16(const uint8_t*& pch, const uint8_t* end, int16_t& value) {
  if (!Fits(pch, end, 2)) return false;
  // Low byte first whatever the host's order: bytes FE FF give 0xFFFE, which is -2.
  value = static_cast<int16_t>(pch[0] | (pch[1] << 8));
  pch += 2;
  return true;
}

bool QX_DbUtility::PutInt16(uint8_t*& pch, const uint8_t* end, int16_t value) {
  QX_ASSERT(Fits(pch, end, 2));
  if (!Fits(pch, end, 2)) return false;
  uint16_t v = static_cast<uint16_t>(value);
  *pch++ = static_cast<uint8_t>(v);
  *pch++ = static_cast<uint8_t>(v >> 8);
  return true;
}

bool QX_DbUtility::GetInt32(const uint8_t*& pch, const uint8_t* end, int32_t& value) {
  if (!Fits(pch, end, 4)) return false;
  // Each byte is widened to unsigned before the shift, since a top byte of 0x80 or more shifted by
  // 24 would not fit a signed int.
  value = static_cast<int32_t>(static_cast<uint32_t>(pch[0]) | (static_cast<uint32_t>(pch[1]) << 8) |
                               (static_cast<uint32_t>(pch[2]) << 16) | (static_cast<uint32_t>(pch[3]) << 24));
  pch += 4;
  return true;
}

bool QX_DbUtility::PutInt32(uint8_t*& pch, const uint8_t* end, int32_t value) {
  QX_ASSERT(Fits(pch, end, 4));
  if (!Fits(pch, end, 4)) return false;
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) *pch++ = static_cast<uint8_t>(v >> (8 * i));
  return true;
}

bool QX_DbUtility::GetDouble(const uint8_t*& pch, const uint8_t* end, double& value) {
  if (!Fits(pch, end, 8)) return false;
  // Copied in the host's own byte order, unlike the integers. memcpy is needed because fields are
  // packed and pch may not be aligned for a double.
  memcpy(&value, pch, 8);
  pch += 8;
  return true;
}

bool QX_DbUtility::PutDouble(uint8_t*& pch, const uint8_t* end, double value) {
  QX_ASSERT(Fits(pch, end, 8));
  if (!Fits(pch, end, 8)) return false;
  memcpy(pch, &value, 8);
  pch += 8;
  return true;
}

bool QX_DbUtility::GetBool(const uint8_t*& pch, const uint8_t* end, bool& value) {
  uint8_t byte;
  if (!GetByte(pch, end, byte)) return false;
  // Booleans are stored as the characters '1' and '0'; every byte other than '1', a zero byte
  // included, reads as false.
  value = byte == '1';
  return true;
}

bool QX_DbUtility::PutBool(uint8_t*& pch, const uint8_t* end, bool value) {
  return PutByte(pch, end, value ? '1' : '0');
}

bool QX_DbUtility::GetString(const uint8_t*& pch, const uint8_t* end, QX_String& value) {
  const uint8_t* nul = StringEnd(pch, end);
  if (!nul) return false;
  int32_t length = static_cast<int32_t>(nul - pch);
  value = QX_String(reinterpret_cast<const char*>(pch), length);
  // Steps over the NUL as well: "ab" takes 3 bytes and an empty string 1.
  pch += length + 1;
  return true;
}

bool QX_DbUtility::PutString(uint8_t*& pch, const uint8_t* end, const QX_String& value) {
  int32_t size = StringSize(value);
  QX_ASSERT(Fits(pch, end, size));
  if (!Fits(pch, end, size)) return false;
  // The size counts the terminator, so the copy brings along the NUL by which GetString finds the
  // end.
  memcpy(pch, value.c_str(), static_cast<size_t>(size));
  pch += size;
  return true;
}

// The 4 is the length prefix. A null blob takes the same room as an empty one and reads back as
// empty.
int32_t QX_DbUtility::BlobSize(const QX_Buffer* blob) { return (blob ? blob->Length() : 0) + 4; }

bool QX_DbUtility::GetBlob(const uint8_t*& pch, const uint8_t* end, QX_Buffer& blob) {
  const uint8_t* start = pch;
  int32_t size;
  if (!GetNet32(pch, end, size)) return false;
  // The length is held against the bytes left before any memory is reserved, so a damaged length
  // cannot cause a huge allocation. On failure pch goes back to the length prefix.
  if (size < 0 || !Fits(pch, end, size) || (size > 0 && !blob.Reserve(size, false))) {
    pch = start;
    return false;
  }
  // Drops the earlier content first, so that a longer blob read before leaves no tail behind.
  blob.SetLength(0);
  blob.CopyAt(0, pch, size);
  pch += size;
  return true;
}

bool QX_DbUtility::PutBlob(uint8_t*& pch, const uint8_t* end, const QX_Buffer* blob) {
  int32_t used = blob ? blob->Length() : 0;
  QX_ASSERT(!blob || blob->Size() >= blob->Length());
  QX_ASSERT(Fits(pch, end, static_cast<int64_t>(used) + 4));
  // The sum is made in 64 bits because a length near the int32_t limit plus 4 would overflow.
  if (!Fits(pch, end, static_cast<int64_t>(used) + 4)) return false;
  PutNet32(pch, end, used);
  if (used > 0) memcpy(pch, blob->Data(), static_cast<size_t>(used));
  pch += used;
  return true;
}

// Adds up the bytes RecordToBytes will write, missing fields included. An INT32, the string "ab"
// and a BOOL give 4 + 3 + 1 = 8.
int32_t QX_DbUtility::RecordSize(const QX_SchemaTable* schema_table, QX_Record* record) {
  int32_t size = 0;
  EachValue(schema_table, record, [&size](const QX_SchemaField* field, QX_FieldValue* value) {
    size += FieldSize(field->Type(), value);
    return true;
  });
  return size;
}

bool QX_DbUtility::RecordToBytes(const QX_SchemaTable* schema_table, QX_Record* record, uint8_t* pch,
                                 const uint8_t* end, uint8_t** pch_out) {
  // pch is captured by reference, so each field starts where the one before ended.
  const bool ok = EachValue(schema_table, record, [&pch, end](const QX_SchemaField* field, QX_FieldValue* value) {
    return PutField(pch, end, field->Type(), value);
  });
  // Set after a failure too; it then shows how far the writing got.
  if (pch_out) *pch_out = pch;
  return ok;
}

bool QX_DbUtility::RecordToBuffer(const QX_SchemaTable* schema_table, QX_Record* record, QX_Buffer& buffer) {
  int32_t size = RecordSize(schema_table, record);
  // Only a schema table without fields gets here, as each known type takes at least one byte.
  if (size == 0) {
    buffer.SetLength(0);
    return true;
  }
  if (!buffer.Reserve(size, false)) return false;
  uint8_t* pch_buf = buffer.Data();
  const uint8_t* buf_end = pch_buf + size;
  bool ok = RecordToBytes(schema_table, record, pch_buf, buf_end, &pch_buf);
  QX_ASSERT(pch_buf == buf_end);
  // A pointer short of the end means that FieldSize and PutField disagree about some type. The
  // length is set only after this test.
  if (!ok || pch_buf != buf_end) return false;
  buffer.SetLength(size);
  return true;
}

bool QX_DbUtility::RecordFromBytes(QX_Status& status, const QX_SchemaTable* schema_table, QX_Record* record,
                                   const uint8_t* pch, const uint8_t* end, const uint8_t** pch_out,
                                   const std::vector<const QX_SchemaField*>* only) {
  const uint8_t* start = pch;
  // A record read into an empty one gets its values made together.
  if (!record->HasFields()) {
    if (only)
      record->HoldFields(*only);
    else
      record->HoldEveryField(schema_table);
  }
  // Still true when the calls above gave the record no values; each field read then gets a new one
  // from FieldNew instead of a search.
  const bool empty = !record->HasFields();
  // A record read into before holds its values in schema order: the values
  // are walked alongside the fields, searched for only where they differ.
  QX_FieldValue* held = empty ? nullptr : record->FieldIter().Current();
  for (QX_SchemaFieldIter it = schema_table->FieldIter(); !it.Eof(); it.Next()) {
    QX_SchemaField* schema_field = it.Current();
    bool read;
    // An unwanted field must still be walked over, as only the bytes before a field tell where it
    // starts. held stays put meanwhile, so it still points at the next wanted value.
    if (only && std::find(only->begin(), only->end(), schema_field) == only->end()) {
      read = SkipField(pch, end, schema_field->Type());
    } else {
      QX_FieldValue* value = held && held->SchemaField() == schema_field ? held
                             : empty ? record->FieldNew(schema_field)
                                     : record->FieldBySchemaField(schema_field, true);
      held = value ? value->mNext : nullptr;
      read = value && GetField(pch, end, schema_field->Type(), value);
    }
    // The first unreadable field ends the read, because the start of every later one is then
    // unknown. Values read before it stay in the record, so the caller must go by the result.
    if (!read) {
      status.SetDesc(QXU_Format("Record of table '%s' is damaged: field '%s' at byte %ld of %ld cannot be read.",
                                schema_table->Name().c_str(), schema_field->Name().c_str(),
                                static_cast<long>(pch - start), static_cast<long>(end - start)));
      if (pch_out) *pch_out = pch;
      return false;
    }
  }
  // Bytes left after the last field are no error here; pch_out lets the caller compare the
  // stopping point with end.
  if (pch_out) *pch_out = pch;
  return true;
}

bool QX_DbUtility::RecordFromBuffer(QX_Status& status, const QX_SchemaTable* schema_table, QX_Record* record,
                                    const QX_Buffer& buffer) {
  return RecordFromBytes(status, schema_table, record, buffer.Data(), buffer.Data() + buffer.Length(), nullptr);
}

void QX_DbUtility::RecordToText(QX_String& out, const QX_SchemaTable* schema_table, QX_Record* record,
                                bool with_names, bool line_breaks, char separator) {
  out.Empty();
  bool first = true;
  // first is cleared in the loop step, so separators stand only between fields and none follows
  // the last. With names and a comma the text looks like "id(5),name(ab)".
  for (QX_SchemaFieldIter it = schema_table->FieldIter(); !it.Eof(); it.Next(), first = false) {
    QX_SchemaField* schema_field = it.Current();
    if (!first) {
      // line_breaks wins over separator, which is then not used at all.
      if (line_breaks)
        out += "\r\n";
      else
        out += separator;
    }
    QX_String text;
    record->FieldAsString(schema_field, text);
    if (with_names)
      out += schema_field->Name() + "(" + text + ")";
    else
      out += text;
  }
}
