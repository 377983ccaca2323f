// Free functions that turn values into text and back: truth values, numbers,
// the fixed-point decimals of money fields, line ends for edit controls, a
// uuencoded text form for raw bytes kept in text fields, and CSV.
#pragma once
#include "QX_String.h"

#include <cstdint>

class QX_Buffer;
class QX_Status;
class QX_StringArray;
struct _GUID;

// pair: the characters for true and false, such as "10" or "YN".
QX_String QXU_BoolToString(bool value, const char* pair);
bool QXU_StringToBool(const char* text);
QX_String QXU_LongToString(int32_t value);
// The count and the noun that fits it: "1 record", "2 records".
QX_String QXU_CountOf(int32_t count, const char* singular, const char* plural);
QX_String QXU_ULongToString(uint32_t value);
QX_String QXU_DoubleToString(double value);
int32_t QXU_StringToLong(const char* text);
// The whole of text as a decimal number: an optional sign and digits,
// nothing before or after them, within int32's range. Anything else fails
// the status with a description that quotes the text.
int32_t QXU_WholeDecimal(QX_Status& status, const char* text);
double QXU_StringToDouble(const char* text);

// A fixed-point decimal with d digits is a pair of int32: the integer part and
// the decimals scaled by 10^d, both with the value's sign (-0.5, d 1: 0, -5).
// Rounds half away from zero.
void QXU_DoubleToFixed(double value, int digits, int32_t* major, int32_t* minor);
double QXU_FixedToDouble(int32_t major, int32_t minor, int digits);
// Trailing zeros of the decimals are cut down to keep digits; no point when
// none remain.
QX_String QXU_FixedToString(int32_t major, int32_t minor, int digits, int keep);
QX_String QXU_DoubleToFixedString(double value, int digits, int keep);
QX_String QXU_CentsToMoneyString(int32_t cents);
int32_t QXU_MoneyStringToCents(const char* text);

// A copy with CR before every LF that no CR precedes (but for a first LF).
QX_String QXU_LfToCrLf(const char* text, int32_t length = -1);
// Copies the low bytes of at most maximum wide characters and a NUL; target
// holds maximum + 1 bytes. Returns the count copied.
int32_t QXU_WideToNarrow(char* target, const wchar_t* wide, int32_t maximum);
QX_String QXU_StringFromChars(const char* text, int32_t count);
QX_String QXU_StringFromBytes(const void* bytes, int32_t length = -1);
QX_String QXU_GuidToString(const _GUID* pguid);

// Scanning over the range text .. end (a null end: up to the NUL). White
// space is the blank and the codes 9 to 13.
// The first ch, or null.
const char* QXU_FindChar(const char* text, const char* end, char ch);
// The start of the last occurrence of find that ends at or before position,
// or null.
const char* QXU_FindLastText(const char* text, const char* position, const char* find);
// The first character after leading white space.
const char* QXU_SkipWhiteSpace(const char* text, const char* end);
// The start of trailing white space (the end when there is none).
const char* QXU_TrailingWhiteSpace(const char* text, const char* end);
// Narrows begin .. end to the range without white space at either side.
void QXU_WhiteSpaceBounds(const char*& begin, const char*& end);

// The encoded size of length bytes, NUL included; with an output (of that
// size) also the text.
int32_t QXU_UuEncode(const void* data, int32_t length, char* output);
// Decodes text into at most outputSize bytes of output. With a null output
// gives the size bound to allocate; otherwise zero-fills and decodes, giving
// the bound (at most outputSize). Malformed text, or data beyond outputSize,
// gives -1.
int32_t QXU_UuDecode(const char* text, void* output, int32_t outputSize);
QX_String QXU_BufferToUuText(const QX_Buffer& buffer);
void QXU_BufferToUuBuffer(const QX_Buffer& buffer, QX_Buffer& output);
// The output's length is the bound; false (and an empty output) for
// malformed text.
bool QXU_UuTextToBuffer(const char* text, QX_Buffer& output);
bool QXU_UuBufferToBuffer(const QX_Buffer& buffer, QX_Buffer& output);

// Writes text at position, enclosed in double quotes (inner ones doubled)
// when it holds a double quote or the separator, and advances position.
void QXU_CsvQuoteField(const char* text, char separator, QX_Buffer& buffer, int32_t& position);
// Appends the fields of one CSV line; misplaced quotes fail the status, and
// the fields before them stay appended.
void QXU_CsvSplit(QX_Status& status, const char* text, int32_t length, char separator, QX_StringArray& fields);
// Appends the fields between separators, with no quoting rules.
void QXU_Split(const char* text, int32_t length, char separator, QX_StringArray& fields);
