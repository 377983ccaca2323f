#include "AP_DbIndexActiveFullName.h"

#include "QX_FieldValue.h"
#include "QX_Record.h"

#include <algorithm>
#include <strings.h>

AP_DbIndexActiveFullName::AP_DbIndexActiveFullName(QX_DbTable* table, int32_t index_id, int32_t bool_field_id,
                                                   int32_t field_id)
    : AP_DbIndexActive(table, index_id, bool_field_id, field_id) {}

int AP_DbIndexActiveFullName::CompareFullNames(const QX_String& a, const QX_String& b) {
  // Segment by segment where the names lie: a search compares at every
  // probe, and splitting both names made two arrays of strings each time.
  // An empty name has no segment at all; a name has one more than colons.
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() == b.IsEmpty() ? 0 : (a.IsEmpty() ? -1 : 1);
  const char* pa = a.c_str();
  const char* pb = b.c_str();
  const char* const end_a = pa + a.Length();
  const char* const end_b = pb + b.Length();
  for (;;) {
    const char* cut_a = std::find(pa, end_a, ':');
    const char* cut_b = std::find(pb, end_b, ':');
    const size_t la = static_cast<size_t>(cut_a - pa), lb = static_cast<size_t>(cut_b - pb);
    int result = strncasecmp(pa, pb, la < lb ? la : lb);
    if (result == 0 && la != lb) result = la < lb ? -1 : 1;
    if (result != 0) return result < 0 ? -1 : 1;
    const bool last_a = cut_a == end_a, last_b = cut_b == end_b;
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
