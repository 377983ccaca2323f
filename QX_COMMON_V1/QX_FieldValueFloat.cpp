/*
 * Holds a decimal number as two integers, a whole part and a scaled remainder. The four factories
 * each hand their own address to MakeNew, and MakeAt turns that address into the number of
 * decimals kept and shown. Text goes through a double into SetParts, while Compare and Assign work
 * on the integers, rescaling when the two sides keep different decimals. A pair of markers means
 * no value, which is distinct from zero.
 */
#include "QX_FieldValueFloat.h"

#include "QX_Assert.h"
#include "QX_FieldTypes.h"
#include "QX_Mem.h"
#include "QX_SchemaField.h"
#include "QX_StringUtility.h"

#include <cstdlib>
#include <new>

namespace {
// 64-bit, as Compare and Assign multiply minors by it; a count of 0 or less gives 1.
int64_t Pow10(int32_t n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}
}  // namespace

QX_FieldValue* QX_FieldValueFloat::CreateDigits(const QX_SchemaField* schema_field) {
  return MakeNew(&CreateDigits, schema_field);
}

QX_FieldValue* QX_FieldValueFloat::CreateDigitsMin2(const QX_SchemaField* schema_field) {
  return MakeNew(&CreateDigitsMin2, schema_field);
}

QX_FieldValue* QX_FieldValueFloat::CreateMoney(const QX_SchemaField* schema_field) {
  return MakeNew(&CreateMoney, schema_field);
}

QX_FieldValue* QX_FieldValueFloat::CreateDigitsAll(const QX_SchemaField* schema_field) {
  return MakeNew(&CreateDigitsAll, schema_field);
}

bool QX_FieldValueFloat::IsFactory(QX_FieldCreateFn create) {
  return create == &CreateDigits || create == &CreateDigitsMin2 || create == &CreateMoney ||
         create == &CreateDigitsAll;
}

QX_FieldValue* QX_FieldValueFloat::MakeAt(void* place, QX_FieldCreateFn create, const QX_SchemaField* schema_field) {
  const int32_t range = schema_field->Range();
  if (create == &CreateDigits) return ::new (place) QX_FieldValueFloat(schema_field, range, 0);
  if (create == &CreateDigitsMin2) return ::new (place) QX_FieldValueFloat(schema_field, range, 2);
  if (create == &CreateMoney) {
    QX_ASSERT(range == 2);
    // Money keeps two decimals whatever the schema's range says.
    return ::new (place) QX_FieldValueFloat(schema_field, 2, 2);
  }
  if (create == &CreateDigitsAll) return ::new (place) QX_FieldValueFloat(schema_field, range, range);
  return nullptr;
}

QX_FieldValue* QX_FieldValueFloat::MakeNew(QX_FieldCreateFn create, const QX_SchemaField* schema_field) {
  void* place = QX_ALLOC(sizeof(QX_FieldValueFloat));
  return place ? MakeAt(place, create, schema_field) : nullptr;
}

QX_FieldValueFloat::QX_FieldValueFloat(const QX_SchemaField* schema_field, int32_t decimals,
                                       int32_t shown_decimals)
    : QX_FieldValue(schema_field),
      mDecimals(decimals),
      mShownDecimals(shown_decimals),
      mMajor(kNoValue),
      mMinor(kNoValue) {}

void QX_FieldValueFloat::SetParts(int32_t major, int32_t minor) {
  // Both halves carry the sign because a whole part of 0 cannot: with two decimals, -3.25 is (-3,
  // -25) and -0.25 is (0, -25).
  QX_ASSERT(major == 0 || (major > 0 && minor >= 0) || (major < 0 && minor <= 0));
  mMajor = major;
  mMinor = minor;
}

void QX_FieldValueFloat::GetAsString(QX_String& out, bool) const { out = GetString(); }

QX_String QX_FieldValueFloat::GetString() const {
  if (IsNaN()) return QX_String();
  return QXU_FixedToString(mMajor, mMinor, mDecimals, mShownDecimals);
}

double QX_FieldValueFloat::GetDouble() const {
  QX_ASSERT(!IsNaN());
  if (IsNaN()) return 0.0;
  return QXU_FixedToDouble(mMajor, mMinor, mDecimals);
}

bool QX_FieldValueFloat::SetAsString(const QX_String& text, bool) {
  SetString(text);
  return true;
}

void QX_FieldValueFloat::SetString(const QX_String& text) {
  // Blank text means no value, where atof would have made it 0.
  if (text.IsEmpty())
    FreeValue();
  else
    SetDouble(atof(text.c_str()));
}

void QX_FieldValueFloat::SetDouble(double value) {
  int32_t major = 0, minor = 0;
  QXU_DoubleToFixed(value, mDecimals, &major, &minor);
  SetParts(major, minor);
}

const QX_FieldValueFloat* QX_FieldValueFloat::AsFloat(const QX_FieldValue& other) {
  bool is_float = other.IsType(GetStaticType());
  QX_ASSERT(is_float);
  return is_float ? static_cast<const QX_FieldValueFloat*>(&other) : nullptr;
}

int QX_FieldValueFloat::Compare(const QX_FieldValue& other) const {
  const QX_FieldValueFloat* field = AsFloat(other);
  if (!field) return -1;
  // Two missing values are equal, and a missing one sorts before every number.
  if (IsNaN() || field->IsNaN()) return IsNaN() && field->IsNaN() ? 0 : (IsNaN() ? -1 : 1);
  if (mMajor != field->mMajor) return mMajor < field->mMajor ? -1 : 1;
  // Brings both minors to the larger count of decimals: 1.5 kept as (1, 5) and 1.50 kept as (1,
  // 50) meet as 50 and 50. The sign in the minor puts -3.50 below -3.25, as -50 < -25.
  int64_t a = mMinor, b = field->mMinor;
  if (mDecimals < field->mDecimals)
    a *= Pow10(field->mDecimals - mDecimals);
  else
    b *= Pow10(mDecimals - field->mDecimals);
  return a < b ? -1 : (b < a ? 1 : 0);
}

void QX_FieldValueFloat::Assign(const QX_FieldValue& other) {
  const QX_FieldValueFloat* field = AsFloat(other);
  if (!field) return;
  if (field->IsNaN()) {
    FreeValue();
    return;
  }
  // Converts to this value's own decimals, which stay as they are. Going down cuts instead of
  // rounding: 1.239 into two decimals gives 239 / 10 = 23, so 1.23.
  int64_t minor = field->mMinor;
  if (field->mDecimals > mDecimals)
    minor /= Pow10(field->mDecimals - mDecimals);
  else
    minor *= Pow10(mDecimals - field->mDecimals);
  mMajor = field->mMajor;
  mMinor = static_cast<int32_t>(minor);
}

// Clears to no value and not to 0, so a stored zero is not empty.
void QX_FieldValueFloat::Clear() { FreeValue(); }

bool QX_FieldValueFloat::IsEmpty() const { return IsNaN(); }

void QX_FieldValueFloat::FreeValue() {
  mMajor = kNoValue;
  mMinor = kNoValue;
}
