// An active index over a colon-separated full name, ordered segment by
// segment without regard to case, so each name is followed directly by its
// sub-names: Parent, Parent:Child, Parent:Child:Leaf, Parent2. Plain text
// order would put Parent2 first, as ':' sorts after the digits.
#pragma once
#include "AP_DbIndexActive.h"

class AP_DbIndexActiveFullName : public AP_DbIndexActive {
 public:
  AP_DbIndexActiveFullName(QX_DbTable* table, int32_t index_id, int32_t bool_field_id, int32_t field_id);

  // The order of the stored rows (the base's record comparison reads the
  // stored record and comes here) and the order in which prefix lookups
  // over this index group records. A missing name reads as empty.
  int CompareKeys(QX_Record* key, QX_Record* stored) const override;
  // Over text fields the compact keys hold.
  bool ComparesKeys() override;
  int CompareWithKey(QX_Record* key, const QX_DbKeyView& stored) const override;
  int CompareTexts(const QX_SchemaField* field, const char* a, const char* b) const override;

  // Segment by segment without case; with all shared segments equal, the
  // name with fewer segments first.
  static int CompareFullNames(const QX_String& a, const QX_String& b) { return CompareFullNames(a.c_str(), b.c_str()); }
  static int CompareFullNames(const char* a, const char* b);

 protected:
  // Over one text field, the colon parting its segments: with more, a key
  // that lacks a later one compares it as empty, where prefixes would match
  // every name of its leading ones.
  bool OrdersByPrefixes(char& separator) const override;
};
