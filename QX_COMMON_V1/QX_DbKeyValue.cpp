/*
 * Sorts fields into a few kinds and reduces their values to numbers or text pointers that compare
 * without the value object. KindOf picks the kind from the field's factory and type, Of extracts a
 * value for that kind, and Compare orders two values that must share a kind, since it switches on
 * the first one's alone.
 */
#include "QX_DbKeyValue.h"

#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_FieldValueFloat.h"
#include "QX_SchemaField.h"
#include "QX_ValueOrder.h"

QX_DbKeyValue::Kind QX_DbKeyValue::KindOf(const QX_SchemaField* field) {
  if (!field) return kOpaque;
  // Fixed-point fields are recognised here, before the plain-factory test turns other factories
  // away.
  if (QX_FieldValueFloat::IsFactory(field->CreateFn())) return kFixed;
  if (field->CreateFn() != &QX_FieldValue::Create) return kOpaque;
  switch (field->Type()) {
    case QXFT_STRING:
      return kText;
    case QXFT_DOUBLE:
      return kDouble;
    case QXFT_CHAR:
    case QXFT_UCHAR:
    case QXFT_INT16:
    case QXFT_UINT16:
    case QXFT_INT32:
    case QXFT_UINT32:
    case QXFT_DATE:
    case QXFT_TIME:
    case QXFT_DATETIME:
    case QXFT_BOOL:
      return kWord;
    default:
      return kOpaque;
  }
}

namespace {

// The word a one-word value holds, through the getter of its type.
uint32_t WordOf(const QX_FieldValue& value) {
  switch (value.Type()) {
    case QXFT_CHAR:
      // Widened without its sign: -1 gives 0xFF, not 0xFFFFFFFF.
      return static_cast<uint32_t>(static_cast<unsigned char>(value.GetChar()));
    case QXFT_UCHAR:
      return value.GetUChar();
    case QXFT_INT16:
      return static_cast<uint16_t>(value.GetInt16());
    case QXFT_UINT16:
      return value.GetUInt16();
    case QXFT_UINT32:
      return value.GetUInt32();
    case QXFT_BOOL:
      return value.GetBool() ? 1 : 0;
    default:
      return static_cast<uint32_t>(value.GetInt32());
  }
}

}  // namespace

QX_DbKeyValue QX_DbKeyValue::Of(Kind kind, const QX_FieldValue& value) {
  QX_DbKeyValue key;
  key.mKind = kind;
  switch (kind) {
    case kWord:
      key.mNumber = QX_OrderWord(value.Type(), WordOf(value));
      break;
    case kDouble:
      key.mReal = value.GetDouble();
      break;
    case kFixed: {
      const QX_FieldValueFloat& fixed = static_cast<const QX_FieldValueFloat&>(value);
      const uint32_t kSignFlip = 0x80000000u;
      key.mNoNumber = fixed.IsNaN();
      // Flipping the sign bit turns signed order into unsigned order: an integer part of -1
      // becomes 0x7FFFFFFF and 0 becomes 0x80000000. The integer part sits high, so the decimals
      // decide only when it is equal.
      key.mNumber = static_cast<uint64_t>(static_cast<uint32_t>(fixed.Major()) ^ kSignFlip) << 32 |
                    (static_cast<uint32_t>(fixed.Minor()) ^ kSignFlip);
      break;
    }
    case kText:
      // Only a plain value of a text field is of this kind.
      key.mText = value.TextChars();
      break;
    case kOpaque:
      break;
  }
  return key;
}

int QX_DbKeyValue::Compare(const QX_DbKeyValue& a, const QX_DbKeyValue& b) {
  switch (a.mKind) {
    case kText:
      return QX_CompareTextsNoCase(a.mText, b.mText);
    case kDouble:
      return QX_CompareDoubles(a.mReal, b.mReal);
    case kFixed:
      // Two values without a number are equal, and one alone sorts first; mNumber is not looked
      // at.
      if (a.mNoNumber || b.mNoNumber) return a.mNoNumber == b.mNoNumber ? 0 : (a.mNoNumber ? -1 : 1);
      return a.mNumber < b.mNumber ? -1 : (b.mNumber < a.mNumber ? 1 : 0);
    case kWord:
      return a.mNumber < b.mNumber ? -1 : (b.mNumber < a.mNumber ? 1 : 0);
    case kOpaque:
      break;
  }
  // Opaque values give 0, which does not mean that they are equal.
  return 0;
}
