/*
 * Answers lookups in both directions: from a message name or kind to a row, and from a tag with
 * its aggregates to a field. Message rows are kept in the order AddXmlRow got them and searched
 * from the front, so the first match wins. The typed field lookups cast what the base table finds,
 * so the fields must have been made as QX_XmlSchemaField.
 */
#include "QX_XmlSchemaTable.h"

#include "QX_XmlSchemaField.h"

#include <cstring>

namespace {
// A null name reads as the empty text.
bool SameName(const char* a, const char* b) { return strcmp(a ? a : "", b ? b : "") == 0; }
}  // namespace

QX_XmlSchemaField* QX_XmlSchemaTable::FindField(int32_t id) const {
  return static_cast<QX_XmlSchemaField*>(QX_SchemaStaticTable::FindField(id));
}

QX_XmlSchemaField* QX_XmlSchemaTable::FindFieldByName(const char* name) const {
  return static_cast<QX_XmlSchemaField*>(QX_SchemaStaticTable::FindFieldByName(name));
}

QX_XmlSchemaFieldIter QX_XmlSchemaTable::FieldIter() const {
  return QX_XmlSchemaFieldIter(static_cast<QX_XmlSchemaField*>(QX_SchemaStaticTable::FieldIter().Current()));
}

// The array holds the pointer and not a copy, so the row must outlive the table. The const_cast
// only fits the array's element type; the row is handed out as const again.
void QX_XmlSchemaTable::AddXmlRow(const XmlTableDef* row) { mXmlRows.Add(const_cast<XmlTableDef*>(row)); }

int32_t QX_XmlSchemaTable::FindXmlName(const char* name) const {
  for (int32_t i = 0; i < mXmlRows.Count(); ++i)
    if (mXmlRows.GetAt(i)->message && strcmp(mXmlRows.GetAt(i)->message, name) == 0) return i;
  return -1;
}

QX_String QX_XmlSchemaTable::XmlName(int32_t row, int32_t n) const {
  if (row < 0 || row >= mXmlRows.Count() || n < 0 || n > 2) return QX_String();
  const XmlTableDef* def = mXmlRows.GetAt(row);
  return n == 0 ? def->message : n == 1 ? def->element : def->third;
}

int32_t QX_XmlSchemaTable::XmlNameCount(int32_t row) const {
  if (row < 0 || row >= mXmlRows.Count()) return 0;
  const XmlTableDef* def = mXmlRows.GetAt(row);
  // A gap ends the count: a row with a message, a null element and a third name gives 1, though
  // XmlName still reads the third at n 2.
  return !def->message ? 0 : !def->element ? 1 : !def->third ? 2 : 3;
}

const XmlTableDef* QX_XmlSchemaTable::RowOfKind(int32_t kind) const {
  for (int32_t i = 0; i < mXmlRows.Count(); ++i)
    if (mXmlRows.GetAt(i)->kind == kind) return mXmlRows.GetAt(i);
  return nullptr;
}

QX_String QX_XmlSchemaTable::MessageName(int32_t kind) const {
  const XmlTableDef* def = RowOfKind(kind);
  return def ? QX_String(def->message) : QX_String();
}

QX_String QX_XmlSchemaTable::MessageAndElement(int32_t kind, QX_String& element) const {
  const XmlTableDef* def = RowOfKind(kind);
  if (!def) return QX_String();
  element = def->element;
  return def->message;
}

QX_XmlSchemaField* QX_XmlSchemaTable::FindFieldByTag(const char* aggregate, const char* tag) const {
  return FindFieldByTags(false, nullptr, aggregate, tag);
}

QX_XmlSchemaField* QX_XmlSchemaTable::FindFieldByTag3(const char* outer_aggregate, const char* aggregate,
                                                      const char* tag) const {
  return FindFieldByTags(true, outer_aggregate, aggregate, tag);
}

QX_XmlSchemaField* QX_XmlSchemaTable::FindFieldByTags(bool match_outer, const char* outer_aggregate,
                                                      const char* aggregate, const char* tag) const {
  for (QX_XmlSchemaFieldIter it = FieldIter(); !it.Eof(); it.Next()) {
    QX_XmlSchemaField* field = it.Current();
    // HasXmlRow comes first because a field without a row gives an empty tag, which would match a
    // search for an empty one. The outer aggregate counts only with match_outer; a null one then
    // matches just fields whose own is empty.
    if (field->HasXmlRow() && field->Tag() == tag && SameName(field->Aggregate().c_str(), aggregate) &&
        (!match_outer || SameName(field->OuterAggregate().c_str(), outer_aggregate)))
      return field;
  }
  return nullptr;
}
