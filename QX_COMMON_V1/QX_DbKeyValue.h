// One value of an index key in the form searches compare: read from a field
// of a record (the key placed or sought) or from a compact key the key cache
// holds (QX_DbKey). A view: it owns nothing and lives no longer than the
// value or key it was read from.
#pragma once
#include <cstdint>

class QX_FieldValue;
class QX_SchemaField;

struct QX_DbKeyValue {
  enum Kind : uint8_t {
    // Not held in compact form (a blob, a type without an order, a value
    // of a factory of its own): compares of such a field read the record.
    kOpaque,
    // The one-word types, as QX_OrderWord gives them.
    kWord,
    kDouble,
    // Fixed-point decimals. Both values of a compare belong to one field,
    // so they have the same decimals.
    kFixed,
    kText,
  };

  static Kind KindOf(const QX_SchemaField* field);
  // The value of a field of that kind (not kOpaque); a text's characters
  // are the value's own.
  static QX_DbKeyValue Of(Kind kind, const QX_FieldValue& value);
  // Negative, 0 or positive, as QX_FieldValue::Compare orders the values.
  static int Compare(const QX_DbKeyValue& a, const QX_DbKeyValue& b);

  Kind mKind = kOpaque;
  // kFixed: the value holds no number (it sorts first).
  bool mNoNumber = false;
  // kWord: the order word; kFixed: the integer part (high) and the
  // decimals (low), each moved up by 2^31, so that one unsigned compare
  // orders them.
  uint64_t mNumber = 0;
  double mReal = 0;
  // kText: the characters, ended by a zero.
  const char* mText = "";
};
