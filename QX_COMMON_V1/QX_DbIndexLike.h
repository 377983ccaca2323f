// The distinct index whose key is the first N characters of a text field:
// each group holds the records whose text starts alike. Prefixes compare in
// the source's own order, so that a source ordered by another rule than
// plain text still forms one run per prefix.
#pragma once
#include "QX_DbIndexExclusive.h"

class QX_DbIndexLike : public QX_DbIndexExclusive {
  QX_DECLARE_TYPE(QX_DbIndexLike, QX_DbIndexExclusive)

 public:
  QX_DbIndexLike(QX_DbTable* table, int32_t index_id, int32_t source_index_id, int32_t field_id, int32_t length);

  // A like iterator for a where part holding one pattern on this field.
  QX_DbRecordIter* CreateRecordIter(QX_Status& status, QX_Filter* filter) override;
  // A record's place is not kept: -1.
  int32_t IndexOf(QX_Status&, int32_t) override { return -1; }
  int32_t GetKeyFields(const QX_SchemaField** keys, int32_t max) const override;
  // The first N characters of both texts, in the source's order when the
  // source orders by this field, else without regard to case.
  int CompareKeys(QX_Record* key, QX_Record* stored) const override;
  // Over a text field the compact keys hold.
  bool ComparesKeys() override;
  int CompareWithKey(QX_Record* key, const QX_DbKeyView& stored) const override;

  // The number of records in the pattern's group: 0 when none, -1 when the
  // row cannot be read. hint: the group to try first (-1 none); set to the
  // group found, else -1.
  int32_t MatchCount(QX_Status& status, const QX_String& pattern, int32_t& hint);
  // The record id at the offset within the pattern's group.
  int32_t MatchRecordId(QX_Status& status, const QX_String& pattern, int32_t offset, int32_t& hint);

  int32_t mPrefixLength;
  QX_SchemaField* mSchemaField;

 private:
  // The source positions [first, end) of the pattern's group; false when
  // there is none or a read failed.
  bool FindGroup(QX_Status& status, const QX_String& pattern, int32_t& hint, int32_t& first, int32_t& end,
                 QX_Ref<QX_DbMemRecord>& source);
  bool SourceOrdersByField() const;
  // The first N characters of both texts, in the order CompareKeys gives.
  int ComparePrefixes(const char* key, const char* stored) const;
};
