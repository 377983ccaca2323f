#include "AP_DbIndexActiveFullName.h"

#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_StringArray.h"
#include "QX_StringUtility.h"

AP_DbIndexActiveFullName::AP_DbIndexActiveFullName(QX_DbTable* table, int32_t index_id, int32_t bool_field_id,
                                                   int32_t field_id)
    : AP_DbIndexActive(table, index_id, bool_field_id, field_id) {}

int AP_DbIndexActiveFullName::CompareFullNames(const QX_String& a, const QX_String& b) {
  QX_StringArray segments_a, segments_b;
  QXU_Split(a.c_str(), a.Length(), ':', segments_a);
  QXU_Split(b.c_str(), b.Length(), ':', segments_b);
  const int32_t shared = segments_a.Count() < segments_b.Count() ? segments_a.Count() : segments_b.Count();
  for (int32_t i = 0; i < shared; ++i) {
    const int result = segments_a[i].CompareNoCase(segments_b[i]);
    if (result != 0) return result < 0 ? -1 : 1;
  }
  if (segments_a.Count() == segments_b.Count()) return 0;
  return segments_a.Count() < segments_b.Count() ? -1 : 1;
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
