/*
 * Keeps a field's value in one of four members picked by the schema field's type code: text in
 * mString, doubles in mDouble, blobs in mBlob, and integers, characters, dates and bools in mWord.
 * Setters widen into that word and getters narrow it back. Text conversion, compare, assign and
 * clear switch on the same code, so a new type needs a place in each. Fixed-point fields have no
 * case here, as their own class overrides those methods.
 */
#include "QX_FieldValue.h"

#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_DateTime.h"
#include "QX_FieldTypes.h"
#include "QX_SchemaField.h"
#include "QX_ValueOrder.h"

#include <cstdlib>
#include <cstring>

namespace {

bool IsDateType(int32_t type) { return type == QXFT_DATE || type == QXFT_TIME || type == QXFT_DATETIME; }
// Dates and times are kept as a 32-bit integer, which is why GetInt32 and SetInt32 accept them
// too.
bool IsInt32Type(int32_t type) { return type == QXFT_INT32 || IsDateType(type); }

template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

QX_FieldValue* QX_FieldValue::Create(const QX_SchemaField* schema_field) {
  return QX_NEW QX_FieldValue(schema_field);
}

// The schema field is kept as a plain pointer and not deleted here, so it has to outlive the
// value: Type() reads it on each call.
QX_FieldValue::QX_FieldValue(const QX_SchemaField* schema_field)
    : mNext(nullptr), mSchemaField(schema_field), mWord(0), mDouble(0.0), mBlob(nullptr) {}

// Delegates first so that mSchemaField is set before SetInt32 asks Type() for it.
QX_FieldValue::QX_FieldValue(const QX_SchemaField* schema_field, int32_t value) : QX_FieldValue(schema_field) {
  SetInt32(value);
}

QX_FieldValue::QX_FieldValue(const QX_SchemaField* schema_field, const char* value) : QX_FieldValue(schema_field) {
  SetString(value);
}

QX_FieldValue::QX_FieldValue(const QX_SchemaField* schema_field, bool value) : QX_FieldValue(schema_field) {
  SetBool(value);
}

QX_FieldValue::~QX_FieldValue() {
  QX_ASSERT(mNext == NULL);
  QX_FieldValue::FreeValue();
}

int32_t QX_FieldValue::Type() const {
  QX_ASSERT(mSchemaField != NULL);
  return mSchemaField ? mSchemaField->Type() : 0;
}

void QX_FieldValue::GetAsString(QX_String& out, bool convert) const {
  int32_t type = Type();
  QX_ASSERT(convert || type == QXFT_STRING || IsDateType(type));
  switch (type) {
    case QXFT_STRING:
      out = mString;
      break;
    case QXFT_CHAR:
    case QXFT_UCHAR:
      out = (mWord & 0xFF) ? QX_String(static_cast<char>(mWord)) : QX_String();
      break;
    case QXFT_INT16:
      out = QXU_Format("%ld", static_cast<long>(GetInt16()));
      break;
    case QXFT_INT32:
      out = QXU_Format("%ld", static_cast<long>(GetInt32()));
      break;
    case QXFT_UINT16:
      out = QXU_Format("%lu", static_cast<unsigned long>(GetUInt16()));
      break;
    case QXFT_UINT32:
      out = QXU_Format("%lu", static_cast<unsigned long>(GetUInt32()));
      break;
    case QXFT_DOUBLE:
      out = QXU_Format("%f", mDouble);
      break;
    case QXFT_DATE:
    case QXFT_TIME:
    case QXFT_DATETIME: {
      // A date of 0 is an empty date, not 1970-01-01.
      if (mWord == 0) {
        out.Empty();
        break;
      }
      QX_DateTime value(static_cast<int32_t>(mWord));
      out = type == QXFT_DATE ? value.FormatDate() : type == QXFT_TIME ? value.FormatTime() : value.FormatDateTime();
      break;
    }
    case QXFT_BOOL:
      out = mWord ? "1" : "0";
      break;
    case QXFT_BLOB:
      // Takes mBlob itself, as GetBlob would make a buffer; the length is passed since blob bytes
      // may include NULs.
      out = mBlob ? QX_String(reinterpret_cast<const char*>(mBlob->Data()), mBlob->Length()) : QX_String();
      break;
    default:
      QX_ASSERT(false);
      out.Empty();
  }
}

QX_String QX_FieldValue::GetString() const {
  int32_t type = Type();
  QX_ASSERT(type == QXFT_STRING || IsDateType(type));
  if (type != QXFT_STRING && !IsDateType(type)) return QX_String();
  QX_String out;
  GetAsString(out, false);
  return out;
}

char QX_FieldValue::GetChar() const {
  QX_ASSERT(Type() == QXFT_CHAR);
  return static_cast<char>(mWord);
}

unsigned char QX_FieldValue::GetUChar() const {
  QX_ASSERT(Type() == QXFT_UCHAR);
  return static_cast<unsigned char>(mWord);
}

int16_t QX_FieldValue::GetInt16() const {
  QX_ASSERT(Type() == QXFT_INT16);
  // Drops the upper half that SetInt16 filled with the sign: 0xFFFFFFFE gives back -2.
  return static_cast<int16_t>(mWord);
}

uint16_t QX_FieldValue::GetUInt16() const {
  QX_ASSERT(Type() == QXFT_UINT16);
  return static_cast<uint16_t>(mWord);
}

int32_t QX_FieldValue::GetInt32() const {
  QX_ASSERT(IsInt32Type(Type()));
  return static_cast<int32_t>(mWord);
}

uint32_t QX_FieldValue::GetUInt32() const {
  QX_ASSERT(Type() == QXFT_UINT32);
  return mWord;
}

double QX_FieldValue::GetDouble() const {
  QX_ASSERT(Type() == QXFT_DOUBLE);
  return mDouble;
}

bool QX_FieldValue::GetBool() const {
  QX_ASSERT(Type() == QXFT_BOOL);
  return mWord != 0;
}

QX_Buffer* QX_FieldValue::GetBlob() {
  QX_ASSERT(Type() == QXFT_BLOB);
  if (!mBlob) mBlob = QX_NEW QX_Buffer();
  return mBlob;
}

bool QX_FieldValue::SetAsString(const QX_String& text, bool convert) {
  int32_t type = Type();
  QX_ASSERT(convert || type == QXFT_STRING || IsDateType(type));
  switch (type) {
    case QXFT_STRING:
      SetString(text);
      return true;
    case QXFT_CHAR:
      SetChar(text.c_str()[0]);
      return true;
    case QXFT_UCHAR:
      SetUChar(static_cast<unsigned char>(text.c_str()[0]));
      return true;
    case QXFT_INT16:
      // Text with no leading number reads as 0 and still answers true; a number too large for the
      // type keeps its low 16 bits, so 70000 becomes 4464.
      SetInt16(static_cast<int16_t>(atol(text.c_str())));
      return true;
    case QXFT_UINT16:
      SetUInt16(static_cast<uint16_t>(atol(text.c_str())));
      return true;
    case QXFT_INT32:
      SetInt32(static_cast<int32_t>(atol(text.c_str())));
      return true;
    case QXFT_UINT32:
      SetUInt32(static_cast<uint32_t>(atol(text.c_str())));
      return true;
    case QXFT_DOUBLE:
      SetDouble(atof(text.c_str()));
      return true;
    case QXFT_DATE:
    case QXFT_DATETIME: {
      QX_DateTime value(0);
      bool parsed = value.ParseDate(text.c_str());
      // Stored whether or not the text parsed, so a failed date replaces the old value.
      SetInt32(value.GetTime());
      return parsed;
    }
    case QXFT_BOOL:
      // The first character alone decides, so yes, Y and true all work; empty text gives NUL here,
      // matches no case and answers false.
      switch (text.c_str()[0]) {
        case '1': case 'Y': case 'y': case 'T': case 't':
          SetBool(true);
          return true;
        case '0': case 'N': case 'n': case 'F': case 'f':
          SetBool(false);
          return true;
      }
      return false;
    default:
      // A time of day or a blob has no text form to read.
      return false;
  }
}

void QX_FieldValue::SetString(const QX_String& text) {
  QX_ASSERT(Type() == QXFT_STRING);
  mString = text;
}

void QX_FieldValue::SetChars(const char* text) {
  QX_ASSERT(Type() == QXFT_STRING);
  mString = text;
}

void QX_FieldValue::SetChar(char value) {
  QX_ASSERT(Type() == QXFT_CHAR);
  // Going through signed char gives the same word whether plain char is signed or not: byte 0x80
  // becomes 0xFFFFFF80.
  mWord = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(value)));
}

void QX_FieldValue::SetUChar(unsigned char value) {
  QX_ASSERT(Type() == QXFT_UCHAR);
  mWord = value;
}

void QX_FieldValue::SetInt16(int16_t value) {
  QX_ASSERT(Type() == QXFT_INT16);
  mWord = static_cast<uint32_t>(static_cast<int32_t>(value));
}

void QX_FieldValue::SetUInt16(uint16_t value) {
  QX_ASSERT(Type() == QXFT_UINT16);
  mWord = value;
}

void QX_FieldValue::SetInt32(int32_t value) {
  QX_ASSERT(IsInt32Type(Type()));
  mWord = static_cast<uint32_t>(value);
}

void QX_FieldValue::SetUInt32(uint32_t value) {
  QX_ASSERT(Type() == QXFT_UINT32);
  mWord = value;
}

void QX_FieldValue::SetDouble(double value) {
  QX_ASSERT(Type() == QXFT_DOUBLE);
  mDouble = value;
}

void QX_FieldValue::SetBool(bool value) {
  QX_ASSERT(Type() == QXFT_BOOL);
  mWord = value ? 1 : 0;
}

int QX_FieldValue::Compare(const QX_FieldValue& field) const {
  int32_t type = Type();
  QX_ASSERT(Type() == field.Type());
  if (type != field.Type()) return type < field.Type() ? -1 : 1;
  switch (type) {
    case QXFT_STRING:
      return mString.CompareNoCase(field.mString);
    case QXFT_CHAR:
    case QXFT_INT16:
    case QXFT_INT32:
    case QXFT_DATE:
    case QXFT_TIME:
    case QXFT_DATETIME:
    case QXFT_UCHAR:
    case QXFT_UINT16:
    case QXFT_UINT32:
    case QXFT_BOOL:
      // The words cannot be compared as they are: -1 is stored as 0xFFFFFFFF and would land above
      // 1. QX_OrderWord therefore gets the type along with the word.
      return Sign(QX_OrderWord(type, mWord), QX_OrderWord(type, field.mWord));
    case QXFT_DOUBLE:
      return QX_CompareDoubles(mDouble, field.mDouble);
    case QXFT_BLOB: {
      // A blob without storage sorts after every blob that has some.
      if (!mBlob || !field.mBlob) return !mBlob && !field.mBlob ? 0 : (!mBlob ? 1 : -1);
      // Compares the shared length first and lets the length break a tie: bytes 1 2 against 1 2 3
      // match over two bytes, then 2 < 3 gives -1. With n at 0, memcmp is skipped and the lengths
      // decide.
      int32_t n = mBlob->Length() < field.mBlob->Length() ? mBlob->Length() : field.mBlob->Length();
      int cmp = n > 0 ? memcmp(mBlob->Data(), field.mBlob->Data(), n) : 0;
      if (cmp) return cmp < 0 ? -1 : 1;
      return Sign(mBlob->Length(), field.mBlob->Length());
    }
    default:
      QX_ASSERT(false);
      return 0;
  }
}

// Copies the payload alone: the schema field and mNext stay the target's own. Blob bytes are
// copied into the target's buffer, so the two values do not share one.
void QX_FieldValue::Assign(const QX_FieldValue& field) {
  int32_t type = Type();
  QX_ASSERT(type == field.Type());
  if (type != field.Type()) return;
  switch (type) {
    case QXFT_STRING:
      mString = field.mString;
      break;
    case QXFT_DOUBLE:
      mDouble = field.mDouble;
      break;
    case QXFT_BLOB:
      if (!field.mBlob) {
        delete mBlob;
        mBlob = nullptr;
      } else if (QX_Buffer* blob = GetBlob()) {
        int32_t n = field.mBlob->Length();
        if (n > 0) blob->WriteAt(0, field.mBlob->Data(), n);
        // Sets the exact length, so 3 bytes written over 5 end with length 3; it is skipped when
        // Size() falls short of n.
        if (blob->Size() >= n) blob->SetLength(n);
      }
      break;
    default:
      mWord = field.mWord;
  }
}

void QX_FieldValue::Clear() {
  switch (Type()) {
    case QXFT_STRING:
      // A cleared text takes the schema's default, where FreeValue leaves it blank.
      mString = mSchemaField->DefaultString(false);
      break;
    case QXFT_DOUBLE:
      mDouble = 0.0;
      break;
    case QXFT_BLOB:
      // Keeps the buffer object, so a pointer obtained from GetBlob stays valid.
      if (mBlob) mBlob->SetLength(0);
      break;
    default:
      mWord = 0;
  }
}

// Empty means equal to a newly made and cleared value: 0 for a number, the schema default for
// text, compared without case. The field's own factory is tried first, so that Compare gets the
// kind of value this field uses.
bool QX_FieldValue::IsEmpty() const {
  QX_FieldCreateFn create = mSchemaField->CreateFn();
  QX_FieldValue* fresh = create ? create(mSchemaField) : QX_FieldValue::Create(mSchemaField);
  if (!fresh) return false;
  fresh->Clear();
  bool empty = Compare(*fresh) == 0;
  delete fresh;
  return empty;
}

// Resets all four members without asking Type(), so the destructor can call it even when there is
// no schema field. mBlob is nulled so that a second call deletes nothing.
void QX_FieldValue::FreeValue() {
  mString.Empty();
  mDouble = 0.0;
  delete mBlob;
  mBlob = nullptr;
  mWord = 0;
}
