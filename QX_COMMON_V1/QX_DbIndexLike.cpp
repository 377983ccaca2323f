/*
 * Groups a source index's records by the first mPrefixLength characters of one text field and
 * answers prefix searches from those groups. The group row holds source positions, and the source
 * row holds the record entries behind them. MatchCount and MatchRecordId both go through
 * FindGroup, which searches the groups with a temporary key record, and the caller's hint carries
 * the group found from one call to the next. CompareKeys and CompareWithKey both end in
 * ComparePrefixes, so whole records and compact keys order alike.
 */
#include "QX_DbIndexLike.h"

#include "QX_Assert.h"
#include "QX_DbRecordIterLike.h"
#include "QX_DbIndexRow.h"
#include "QX_DbKeyView.h"
#include "QX_DbKeyLayout.h"
#include "QX_DbTable.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_FilterOrderBy.h"
#include "QX_FilterWhereLike.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "QX_ValueOrder.h"

#include <cstring>

QX_DbIndexLike::QX_DbIndexLike(QX_DbTable* table, int32_t index_id, int32_t source_index_id, int32_t field_id,
                               int32_t length)
    : QX_DbIndexExclusive(table, index_id, source_index_id),
      mPrefixLength(length),
      mSchemaField(table->SchemaTable()->FindField(field_id)) {
  QX_ASSERT(mSchemaField != NULL);
}

int32_t QX_DbIndexLike::GetKeyFields(const QX_SchemaField** keys, int32_t max) const {
  if (max < 1) return 0;
  keys[0] = mSchemaField;
  return 1;
}

// The field has to be the source's first key: only then does the source's own text rule decide how
// its records lie. The count is tested before keys[0] is read, as the array is unset when the
// source gives no key fields.
bool QX_DbIndexLike::SourceOrdersByField() const {
  const QX_SchemaField* keys[kMaxKeys];
  return mSourceIndex->GetKeyFields(keys, kMaxKeys) > 0 && keys[0] == mSchemaField;
}

int QX_DbIndexLike::ComparePrefixes(const char* key, const char* stored) const {
  // Most prefixes are a few characters: they are cut on the stack.
  const int32_t kOnStack = 64;
  char key_cut[kOnStack], stored_cut[kOnStack];
  QX_String key_long, stored_long;
  const char* cut[2] = {key, stored};
  char* room[2] = {key_cut, stored_cut};
  QX_String* held[2] = {&key_long, &stored_long};
  for (int i = 0; i < 2; i++) {
    const size_t length = strnlen(cut[i], static_cast<size_t>(mPrefixLength));
    // strnlen stops at mPrefixLength, so a zero here means the text already fits and is used
    // uncut. With a length of 3, "Sm" stays as it is and "Smith" becomes "Smi".
    if (cut[i][length] == 0) continue;
    // The strict comparison keeps a byte for the closing zero: lengths up to 63 fit the 64-byte
    // buffers.
    if (mPrefixLength < kOnStack) {
      memcpy(room[i], cut[i], length);
      room[i][length] = 0;
      cut[i] = room[i];
    } else {
      *held[i] = QX_String(cut[i]).Left(mPrefixLength);
      // The cut text is held by a string declared outside the loop, because cut[i] points into it
      // until the comparison below.
      cut[i] = held[i]->c_str();
    }
  }
  if (!SourceOrdersByField()) return QX_CompareTextsNoCase(cut[0], cut[1]);
  // Cutting both texts keeps the source's order whatever rule it sorts by;
  // plain text comparison of the prefixes would not (a source that sorts by
  // name segments puts "Smith:Kitchen" before "Smith Co").
  return mSourceIndex->CompareTexts(mSchemaField, cut[0], cut[1]);
}

int QX_DbIndexLike::CompareKeys(QX_Record* key, QX_Record* stored) const {
  QX_FieldValue* key_value = key->FieldBySchemaField(mSchemaField, true);
  QX_FieldValue* stored_value = stored->FieldBySchemaField(mSchemaField, true);
  if (!key_value || !stored_value) return 0;
  return ComparePrefixes(key_value->GetString().c_str(), stored_value->GetString().c_str());
}

// CompareWithKey takes mText from the stored key, so the field must be of the text kind and
// present in the table's key layout.
bool QX_DbIndexLike::ComparesKeys() {
  return QX_DbKeyValue::KindOf(mSchemaField) == QX_DbKeyValue::kText && mTable->KeyLayout().Holds(mSchemaField);
}

int QX_DbIndexLike::CompareWithKey(QX_Record* key, const QX_DbKeyView& stored) const {
  QX_FieldValue* key_value = key->FieldBySchemaField(mSchemaField, true);
  if (!key_value) return 0;
  return ComparePrefixes(key_value->TextChars(), stored.Value(mSchemaField).mText);
}

QX_DbRecordIter* QX_DbIndexLike::CreateRecordIter(QX_Status& status, QX_Filter* filter) {
  if (!filter->Where() || !filter->OrderBy() || filter->OrderBy()->IndexId() != mIndexId) return nullptr;
  QX_FilterWhere* where = filter->Where();
  // A where part with several patterns, or one on another field, goes to RefuseWhere, while a
  // filter that is not ordered by this index just gets null above.
  if (!where->IsType(QX_FilterWhereLike::GetStaticType()) || static_cast<QX_FilterWhereLike*>(where)->Count() != 1 ||
      static_cast<QX_FilterWhereLike*>(where)->GetAt(0)->SchemaField() != mSchemaField) {
    RefuseWhere(status, filter);
    return nullptr;
  }
  return QX_NEW QX_DbRecordIterLike(mTable, this, false, filter);
}

bool QX_DbIndexLike::FindGroup(QX_Status& status, const QX_String& pattern, int32_t& hint, int32_t& first,
                               int32_t& end, QX_Ref<QX_DbMemRecord>& source) {
  QX_Ref<QX_DbMemRecord> own = LoadRow(status, RecordIdx(), true, false);
  if (!own.IsSet()) return false;
  const QX_DbIndexRow groups = RowOf(*own.Get(), false);
  const int32_t count = groups.Count();
  if (count == 0) {
    hint = -1;
    return false;
  }
  source = LoadSourceRow(status);
  if (!source.IsSet()) return false;
  QX_Ref<QX_Record> key(QX_NEW QX_Record(mTable));
  key->FieldBySchemaField(mSchemaField, true)->SetString(pattern);
  const QX_DbIndexRow source_row = mSourceIndex->RowOf(*source.Get(), false);
  QX_DbIndexSearch context(status, this);
  SetUpContext(context, source_row, key.Get());
  int32_t group = hint;
  // A hint that still matches saves the binary search. Its range is checked first, as the row may
  // have shrunk since the hint was set.
  const bool hinted = group >= 0 && group < count && CompareRecord(context, groups.At(group)) == 0;
  if (!CheckStatus(status)) return false;
  if (!hinted && (!LowerBound(context, groups, group) || !CheckStatus(status))) {
    hint = -1;
    return false;
  }
  hint = group;
  first = groups.At(group);
  // A group ends where the next one starts, and the last one at the end of the source row. With
  // groups at 0, 4 and 9 over 12 source entries, group 1 is [4, 9) and group 2 is [9, 12).
  end = group + 1 < count ? groups.At(group + 1) : source_row.Count();
  return true;
}

int32_t QX_DbIndexLike::MatchCount(QX_Status& status, const QX_String& pattern, int32_t& hint) {
  int32_t first = 0, end = 0;
  QX_Ref<QX_DbMemRecord> source;
  if (FindGroup(status, pattern, hint, first, end, source)) return end - first;
  // FindGroup returns false both for no group and for a failed read; the status tells them apart.
  return status.Ok() ? 0 : -1;
}

int32_t QX_DbIndexLike::MatchRecordId(QX_Status& status, const QX_String& pattern, int32_t offset, int32_t& hint) {
  int32_t first = 0, end = 0;
  QX_Ref<QX_DbMemRecord> source;
  // The offset is tested against the group as it is now: in [4, 9), offset 4 gives source position
  // 8 and offset 5 falls through to the error.
  if (FindGroup(status, pattern, hint, first, end, source) && offset >= 0 && first + offset < end) {
    const QX_DbIndexRow source_row = mSourceIndex->RowOf(*source.Get(), false);
    QX_DbIndexSearch context(status, this);
    // No key record is needed, since the context serves only to resolve a position and nothing is
    // compared.
    SetUpContext(context, source_row, nullptr);
    return SourceEntry(context, first + offset);
  }
  // Another recordset may have removed the records since they were counted.
  status.KeepFirstError(QXU_Format("No record starting with '%s' is left at position %ld.", pattern.c_str(),
                                   static_cast<long>(offset)));
  return -1;
}
