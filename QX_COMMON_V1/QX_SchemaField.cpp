/*
 * Supplies the fallback defaults of a schema field: zero, false or the empty string, where each
 * typed accessor first asserts that the field's type code matches. DefaultString is the one that
 * crosses types. With convert it switches on the type code, calls the matching virtual accessor,
 * so that an override in a derived kind is honoured, and renders the result as text.
 */
#include "QX_SchemaField.h"

#include "QX_Assert.h"
#include "QX_FieldTypes.h"

// A field must no longer link to a successor when it is deleted.
QX_SchemaField::~QX_SchemaField() { QX_ASSERT(mNext == NULL); }

bool QX_SchemaField::DefaultBool() const {
  QX_ASSERT(Type() == QXFT_BOOL);
  return false;
}

char QX_SchemaField::DefaultChar() const {
  QX_ASSERT(Type() == QXFT_CHAR);
  return 0;
}

unsigned char QX_SchemaField::DefaultUChar() const {
  QX_ASSERT(Type() == QXFT_UCHAR);
  return 0;
}

int16_t QX_SchemaField::DefaultInt16() const {
  QX_ASSERT(Type() == QXFT_INT16);
  return 0;
}

uint16_t QX_SchemaField::DefaultUInt16() const {
  QX_ASSERT(Type() == QXFT_UINT16);
  return 0;
}

int32_t QX_SchemaField::DefaultInt32() const {
  QX_ASSERT(Type() == QXFT_INT32);
  return 0;
}

uint32_t QX_SchemaField::DefaultUInt32() const {
  QX_ASSERT(Type() == QXFT_UINT32);
  return 0;
}

double QX_SchemaField::DefaultDouble() const {
  QX_ASSERT(Type() == QXFT_DOUBLE);
  return 0.0;
}

QX_String QX_SchemaField::DefaultString(bool convert) const {
  QX_ASSERT(convert || Type() == QXFT_STRING);
  if (!convert) return QX_String();
  switch (Type()) {
    case QXFT_STRING:
      return QX_String();
    case QXFT_CHAR: {
      char ch = DefaultChar();
      // A NUL default stands for no character, so the text is empty.
      return ch ? QX_String(ch) : QX_String();
    }
    case QXFT_UCHAR: {
      unsigned char ch = DefaultUChar();
      return ch ? QX_String(static_cast<char>(ch)) : QX_String();
    }
    case QXFT_INT16:
      // The casts make the argument match %ld or %lu whatever the width of the field's own type.
      return QXU_Format("%ld", static_cast<long>(DefaultInt16()));
    case QXFT_INT32:
      return QXU_Format("%ld", static_cast<long>(DefaultInt32()));
    case QXFT_UINT16:
      return QXU_Format("%lu", static_cast<unsigned long>(DefaultUInt16()));
    case QXFT_UINT32:
      return QXU_Format("%lu", static_cast<unsigned long>(DefaultUInt32()));
    case QXFT_DOUBLE:
      // %f prints six decimals, so a default of 0.0 becomes "0.000000".
      return QXU_Format("%f", DefaultDouble());
    case QXFT_BOOL:
      return DefaultBool() ? "1" : "0";
    default:
      // Fixed-point, date, time and blob fields have no default text.
      QX_ASSERT(false);
      return QX_String();
  }
}
