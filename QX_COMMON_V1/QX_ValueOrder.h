// The orders in which field values compare, shared by QX_FieldValue::Compare
// and the compact keys of the index searches (QX_DbKeyValue), so that both
// order alike: negative, 0 or positive.
#pragma once
#include <cstdint>

// Texts without regard to case, as QX_String::CompareNoCase (null reads as
// empty).
int QX_CompareTextsNoCase(const char* a, const char* b);
// A one-word type's value (QX_FieldTypes) as an unsigned number that orders
// as the values do.
uint32_t QX_OrderWord(int32_t type, uint32_t word);
// Doubles closer than 1e-7 are equal.
int QX_CompareDoubles(double a, double b);
