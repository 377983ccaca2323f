// The value of a fixed-point decimal field: an integer part and the decimals
// scaled by 10^decimals, both carrying the sign. A pair whose halves both hold
// the marker stands for no value.
#pragma once
#include "QX_FieldValue.h"
#include "QX_SchemaField.h"

class QX_FieldValueFloat : public QX_FieldValue {
  QX_DECLARE_TYPE(QX_FieldValueFloat, QX_FieldValue)

 public:
  // -1234567890: both halves of a pair that holds no number.
  static const int32_t kNoValue = static_cast<int32_t>(0xB669FD2E);

  // Value factories: decimals from the field's range, and the fewest
  // decimals the text shows.
  static QX_FieldValue* CreateDigits(const QX_SchemaField* schema_field);
  static QX_FieldValue* CreateDigitsMin2(const QX_SchemaField* schema_field);
  static QX_FieldValue* CreateMoney(const QX_SchemaField* schema_field);
  static QX_FieldValue* CreateDigitsAll(const QX_SchemaField* schema_field);
  // Whether the factory is one of the above.
  static bool IsFactory(QX_FieldCreateFn create);
  // The value one of the factories above makes, made at place (room for a
  // QX_FieldValueFloat, destroyed in place by its owner); null for any
  // other factory.
  static QX_FieldValue* MakeAt(void* place, QX_FieldCreateFn create, const QX_SchemaField* schema_field);

  QX_FieldValueFloat(const QX_SchemaField* schema_field, int32_t decimals, int32_t shown_decimals);

  int32_t Decimals() const { return mDecimals; }
  int32_t Major() const { return mMajor; }
  int32_t Minor() const { return mMinor; }
  bool IsNaN() const { return mMajor == kNoValue && mMinor == kNoValue; }
  void SetParts(int32_t major, int32_t minor);

  void GetAsString(QX_String& out, bool convert) const override;
  QX_String GetString() const override;
  double GetDouble() const override;
  bool SetAsString(const QX_String& text, bool convert) override;
  void SetString(const QX_String& text) override;
  void SetDouble(double value) override;
  int Compare(const QX_FieldValue& other) const override;
  void Assign(const QX_FieldValue& other) override;
  void Clear() override;
  bool IsEmpty() const override;
  void FreeValue() override;

 private:
  static QX_FieldValue* MakeNew(QX_FieldCreateFn create, const QX_SchemaField* schema_field);
  // The other value as fixed-point, or null (asserted) when it is not one.
  static const QX_FieldValueFloat* AsFloat(const QX_FieldValue& other);

  int32_t mDecimals;
  int32_t mShownDecimals;
  int32_t mMajor;
  int32_t mMinor;
};
