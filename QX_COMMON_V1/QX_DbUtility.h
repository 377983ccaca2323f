// The record body encoding shared by database record slots and device
// transfer files, with the byte primitives that the file layouts use and a
// text form of a record. The layout is described in docs/record-body.md.
//
// Decoding takes the end of its input and never reads past it: a short or
// damaged body fails the status.
#pragma once
#include "QX_String.h"

#include <cstdint>
#include <vector>

class QX_Buffer;
class QX_Record;
class QX_SchemaField;
class QX_SchemaTable;
class QX_Status;

class QX_DbUtility {
 public:
  // Each primitive advances pch past what it read or wrote. Getters answer
  // false, leaving pch and the value alone, when the input ends too soon;
  // putters assert and answer false when the room before end is too small.
  static bool GetByte(const uint8_t*& pch, const uint8_t* end, uint8_t& value);
  static bool PutByte(uint8_t*& pch, const uint8_t* end, uint8_t value);
  // Little-endian.
  static bool GetInt16(const uint8_t*& pch, const uint8_t* end, int16_t& value);
  static bool PutInt16(uint8_t*& pch, const uint8_t* end, int16_t value);
  // Little-endian; record bodies wrap them in network byte order.
  static bool GetInt32(const uint8_t*& pch, const uint8_t* end, int32_t& value);
  static bool PutInt32(uint8_t*& pch, const uint8_t* end, int32_t value);
  // The eight bytes as an x86 keeps them.
  static bool GetDouble(const uint8_t*& pch, const uint8_t* end, double& value);
  static bool PutDouble(uint8_t*& pch, const uint8_t* end, double value);
  // '1' or '0'; any byte but '1' reads as false.
  static bool GetBool(const uint8_t*& pch, const uint8_t* end, bool& value);
  static bool PutBool(uint8_t*& pch, const uint8_t* end, bool value);
  // NUL-terminated; reading fails when no NUL lies before end.
  static bool GetString(const uint8_t*& pch, const uint8_t* end, QX_String& value);
  static bool PutString(uint8_t*& pch, const uint8_t* end, const QX_String& value);
  // Big-endian used length, then the bytes.
  static bool GetBlob(const uint8_t*& pch, const uint8_t* end, QX_Buffer& blob);
  static bool PutBlob(uint8_t*& pch, const uint8_t* end, const QX_Buffer* blob);
  static int32_t StringSize(const QX_String& value) { return value.Length() + 1; }
  static int32_t BlobSize(const QX_Buffer* blob);
  // Host to network byte order and back (the same swap both ways).
  static int32_t NetOrder32(int32_t value);

  static int32_t RecordSize(const QX_SchemaTable* schema_table, QX_Record* record);
  // Writes every field of the table in field order; a field the record does
  // not hold is written as its type's empty encoding.
  static bool RecordToBytes(const QX_SchemaTable* schema_table, QX_Record* record, uint8_t* pch, const uint8_t* end,
                            uint8_t** pch_out);
  static bool RecordToBuffer(const QX_SchemaTable* schema_table, QX_Record* record, QX_Buffer& buffer);
  // Reads every field of the table in field order into the record, making
  // the values it lacks; values of other fields are left alone. Given only,
  // the fields outside it are stepped over, not made.
  static bool RecordFromBytes(QX_Status& status, const QX_SchemaTable* schema_table, QX_Record* record,
                              const uint8_t* pch, const uint8_t* end, const uint8_t** pch_out,
                              const std::vector<const QX_SchemaField*>* only = nullptr);
  // Decodes from the start of the buffer's used bytes.
  static bool RecordFromBuffer(QX_Status& status, const QX_SchemaTable* schema_table, QX_Record* record,
                               const QX_Buffer& buffer);
  // Each field's display text, optionally as name(text), separated by CRLF
  // or by the separator.
  static void RecordToText(QX_String& out, const QX_SchemaTable* schema_table, QX_Record* record, bool with_names,
                           bool line_breaks, char separator);
};
