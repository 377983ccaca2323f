// A static schema table that also carries its qbXML message rows: for each
// message kind the message name and the element inside it.
#pragma once
#include "QX_PtrArrayT.h"
#include "QX_SchemaStaticTable.h"

#include <cstdint>

class QX_XmlSchemaField;
typedef QX_ListIter<QX_XmlSchemaField> QX_XmlSchemaFieldIter;

// Message kinds of a table row.
enum {
  QX_XML_ADD_RQ = 0,
  QX_XML_QUERY_RQ = 1,
  QX_XML_MOD_RQ = 2,
  QX_XML_DEL_RQ = 3,
  QX_XML_ADD_RS = 4,
  QX_XML_QUERY_RS = 5,
  QX_XML_MOD_RS = 6,
  QX_XML_DEL_RS = 7
};

// One message row of a table; the array ends with table id 0. The element
// (the add or modify aggregate of a request, the returned record of a
// response) may be empty or null.
struct XmlTableDef {
  int32_t tableId;
  int32_t kind;
  const char* message;
  const char* element;
  const char* third;
};

class QX_XmlSchemaTable : public QX_SchemaStaticTable {
 public:
  explicit QX_XmlSchemaTable(const SchemaTableDef* def) : QX_SchemaStaticTable(def) {}

  QX_XmlSchemaField* FindField(int32_t id) const;
  QX_XmlSchemaField* FindFieldByName(const char* name) const;
  QX_XmlSchemaFieldIter FieldIter() const;

  void AddXmlRow(const XmlTableDef* row);
  // The index of the first row whose message name is name (exact case), -1
  // when none.
  int32_t FindXmlName(const char* name) const;
  // Name n (0 message, 1 element, 2 third) of a row; empty when absent.
  QX_String XmlName(int32_t row, int32_t n) const;
  // The names present, counted up to the first null.
  int32_t XmlNameCount(int32_t row) const;
  // The message of the first row of the kind; empty when none.
  QX_String MessageName(int32_t kind) const;
  // As MessageName, and the row's element into element (left alone when no
  // row has the kind).
  QX_String MessageAndElement(int32_t kind, QX_String& element) const;
  // The first field in field order whose row has the tag inside the
  // aggregate (exact case; a null aggregate matches the empty text).
  QX_XmlSchemaField* FindFieldByTag(const char* aggregate, const char* tag) const;
  QX_XmlSchemaField* FindFieldByTag3(const char* outer_aggregate, const char* aggregate, const char* tag) const;

 private:
  const XmlTableDef* RowOfKind(int32_t kind) const;
  QX_XmlSchemaField* FindFieldByTags(bool match_outer, const char* outer_aggregate, const char* aggregate,
                                     const char* tag) const;

  QX_PtrArrayT<XmlTableDef> mXmlRows;
};
