/*
 * Orders full names segment by segment. CompareKeys, CompareWithKey and, over a single field,
 * CompareTexts all come down to CompareFullNames, which keeps stored records, compact keys and
 * bare texts in one order; if they differed, searches could miss rows. ComparesKeys and
 * OrdersByPrefixes tell the base when compact keys and prefix order may be used.
 */
#include "AP_DbIndexActiveFullName.h"

#include "QX_DbKeyView.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <typeinfo>

AP_DbIndexActiveFullName::AP_DbIndexActiveFullName(QX_DbTable* table, int32_t index_id, int32_t bool_field_id,
                                                   int32_t field_id)
    : AP_DbIndexActive(table, index_id, bool_field_id, field_id) {}

int AP_DbIndexActiveFullName::CompareFullNames(const char* a, const char* b) {
  // Segment by segment where the names lie: a search compares at every
  // probe, and splitting both names made two arrays of strings each time.
  // An empty name has no segment at all; a name has one more than colons.
  const bool empty_a = !a || !*a, empty_b = !b || !*b;
  // Two empty names are equal; one empty name sorts before any other.
  if (empty_a || empty_b) return empty_a == empty_b ? 0 : (empty_a ? -1 : 1);
  const char* pa = a;
  const char* pb = b;
  const char* const end_a = pa + strlen(a);
  const char* const end_b = pb + strlen(b);
  for (;;) {
    const char* cut_a = std::find(pa, end_a, ':');
    const char* cut_b = std::find(pb, end_b, ':');
    const size_t la = static_cast<size_t>(cut_a - pa), lb = static_cast<size_t>(cut_b - pb);
    // Only the shared length is compared, then the shorter segment goes first: Parent against
    // Parent2 matches over 6 characters, and 6 is below 7, so Parent and all its sub-names come
    // first.
    int result = strncasecmp(pa, pb, la < lb ? la : lb);
    if (result == 0 && la != lb) result = la < lb ? -1 : 1;
    if (result != 0) return result < 0 ? -1 : 1;
    const bool last_a = cut_a == end_a, last_b = cut_b == end_b;
    // The name that runs out of segments first sorts first: A comes before A:B, and also before
    // A:, whose last segment is empty.
    if (last_a || last_b) return last_a == last_b ? 0 : (last_a ? -1 : 1);
    pa = cut_a + 1;
    pb = cut_b + 1;
  }
}

int AP_DbIndexActiveFullName::CompareKeys(QX_Record* key, QX_Record* stored) const {
  for (int32_t i = 0; i < mSchemaFieldColl.Count(); ++i) {
    QX_FieldValue* key_value = key->FieldBySchemaField(mSchemaFieldColl.GetAt(i), true);
    QX_FieldValue* stored_value = stored->FieldBySchemaField(mSchemaFieldColl.GetAt(i), true);
    if (!key_value || !stored_value) return 0;
    const int result = CompareFullNames(key_value->GetString(), stored_value->GetString());
    if (result != 0) return result;
  }
  return 0;
}

bool AP_DbIndexActiveFullName::ComparesKeys() {
  // CompareWithKey reads the text of a stored key, so a field of another kind rules the compact
  // keys out.
  for (int32_t i = 0; i < mSchemaFieldColl.Count(); ++i)
    if (QX_DbKeyValue::KindOf(mSchemaFieldColl.GetAt(i)) != QX_DbKeyValue::kText) return false;
  return KeysHeld();
}

bool AP_DbIndexActiveFullName::OrdersByPrefixes(char& separator) const {
  separator = ':';
  // The exact type test leaves out derived classes, which may order differently.
  return typeid(*this) == typeid(AP_DbIndexActiveFullName) && mSchemaFieldColl.Count() == 1 &&
         mSchemaFieldColl.GetAt(0)->Type() == QXFT_STRING;
}

int AP_DbIndexActiveFullName::CompareWithKey(QX_Record* key, const QX_DbKeyView& stored) const {
  for (int32_t i = 0; i < mSchemaFieldColl.Count(); ++i) {
    // A key without the name reads as empty, as in CompareKeys.
    const QX_FieldValue* key_value = key->FieldBySchemaField(mSchemaFieldColl.GetAt(i), false);
    const int result = CompareFullNames(key_value ? key_value->GetString().c_str() : "",
                                        stored.Value(mSchemaFieldColl.GetAt(i)).mText);
    if (result != 0) return result;
  }
  return 0;
}

int AP_DbIndexActiveFullName::CompareTexts(const QX_SchemaField* field, const char* a, const char* b) const {
  if (mSchemaFieldColl.Count() == 1 && mSchemaFieldColl.GetAt(0) == field) return CompareFullNames(a, b);
  return QX_DbIndexSingle::CompareTexts(field, a, b);
}
