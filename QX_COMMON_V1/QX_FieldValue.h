// A typed value of one field of a record. The schema field says the type;
// typed getters and setters check it, and text conversion, compare, assign,
// clear and the empty test work on every type.
#pragma once
#include "QX_Object.h"
#include "QX_String.h"

#include <cstdint>

class QX_Buffer;
class QX_SchemaField;

class QX_FieldValue : public QX_Object {
  QX_DECLARE_TYPE(QX_FieldValue, QX_Object)

 public:
  // The value factory for every type but fixed-point.
  static QX_FieldValue* Create(const QX_SchemaField* schema_field);

  explicit QX_FieldValue(const QX_SchemaField* schema_field);
  QX_FieldValue(const QX_SchemaField* schema_field, int32_t value);
  QX_FieldValue(const QX_SchemaField* schema_field, const char* value);
  QX_FieldValue(const QX_SchemaField* schema_field, bool value);
  ~QX_FieldValue() override;
  QX_FieldValue(const QX_FieldValue&) = delete;
  QX_FieldValue& operator=(const QX_FieldValue&) = delete;

  const QX_SchemaField* SchemaField() const { return mSchemaField; }

  virtual int32_t Type() const;
  // With convert every type gives its display text; without it the type
  // must be a text or date type.
  virtual void GetAsString(QX_String& out, bool convert) const;
  virtual QX_String GetString() const;
  // A text value's characters, without a copy (GetString's shares the
  // characters but counts a reference, at every probe of a search); valid
  // until the value changes.
  const char* TextChars() const { return mString.c_str(); }
  virtual char GetChar() const;
  virtual unsigned char GetUChar() const;
  virtual int16_t GetInt16() const;
  virtual uint16_t GetUInt16() const;
  virtual int32_t GetInt32() const;
  virtual uint32_t GetUInt32() const;
  virtual double GetDouble() const;
  virtual bool GetBool() const;
  // Made empty on first use; may be changed in place.
  virtual QX_Buffer* GetBlob();
  // The blob's buffer without making one: null while it has no storage.
  const QX_Buffer* PeekBlob() const { return mBlob; }
  // With convert the text is converted to the field's type; without it the
  // type must be a text or date type. False for text that does not convert:
  // a date that names no real day (stored as -1), and, with the value kept,
  // a bool that is none of 1/Y/T/0/N/F and any text for a time or a blob.
  virtual bool SetAsString(const QX_String& text, bool convert);
  virtual void SetString(const QX_String& text);
  // A string value from NUL-terminated characters, copied into the value's
  // own characters when no other string shares them and they are room enough.
  void SetChars(const char* text);
  virtual void SetChar(char value);
  virtual void SetUChar(unsigned char value);
  virtual void SetInt16(int16_t value);
  virtual void SetUInt16(uint16_t value);
  virtual void SetInt32(int32_t value);
  virtual void SetUInt32(uint32_t value);
  virtual void SetDouble(double value);
  virtual void SetBool(bool value);
  // Negative, 0 or positive; both values must have the same type.
  virtual int Compare(const QX_FieldValue& other) const;
  virtual void Assign(const QX_FieldValue& other);
  virtual void Clear();
  virtual bool IsEmpty() const;
  virtual void FreeValue();

  QX_FieldValue* mNext;

 protected:
  const QX_SchemaField* mSchemaField;

 private:
  // Codes 2-7 and 10-13 keep their value in one word.
  uint32_t mWord;
  QX_String mString;
  double mDouble;
  QX_Buffer* mBlob;
};
