// A static schema whose tables and fields also carry their qbXML names, so
// that requests and responses find tables by message name and fields by tag.
#pragma once
#include "QX_Schema.h"
#include "QX_SchemaStatic.h"
#include "QX_XmlSchemaField.h"
#include "QX_XmlSchemaTable.h"

typedef QX_ListIter<QX_XmlSchemaTable> QX_XmlSchemaTableIter;

class QX_XmlSchema : public QX_Schema {
 public:
  // As QX_SchemaStatic::Build with the XML kinds, then attaches the message
  // and tag rows; a row naming a missing table or field fails an assertion
  // and is skipped.
  void Build(const SchemaTableDef* tables, const SchemaFieldDef* fields, const XmlTableDef* xml_tables,
             const XmlFieldDef* xml_fields, const KeyRelationDef* keys);

  QX_XmlSchemaTable* FindTable(int32_t id) const;
  QX_XmlSchemaTable* FindTableByName(const char* name) const;
  QX_XmlSchemaTableIter TableIter() const;
  // The first table with a row for the message (exact case), else null.
  QX_XmlSchemaTable* FindTableByMessage(const char* name) const;
};
