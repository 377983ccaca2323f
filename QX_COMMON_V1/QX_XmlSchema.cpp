/*
 * Builds a schema in a fixed order: tables, then their fields, then the message and tag rows that
 * attach to them, and key relations last when given. The lookups reuse the base schema's and cast
 * the result to the XML kinds, which holds because Build passes the two factories here for its
 * tables and fields.
 */
#include "QX_XmlSchema.h"

#include "QX_Assert.h"

namespace {
QX_SchemaTable* MakeXmlTable(const SchemaTableDef* def) { return QX_NEW QX_XmlSchemaTable(def); }
QX_SchemaField* MakeXmlField(const SchemaFieldDef* def) { return QX_NEW QX_XmlSchemaField(def); }
}  // namespace

void QX_XmlSchema::Build(const SchemaTableDef* tables, const SchemaFieldDef* fields, const XmlTableDef* xml_tables,
                         const XmlFieldDef* xml_fields, const KeyRelationDef* keys) {
  QX_SchemaStatic::AddTables(*this, tables, MakeXmlTable);
  QX_SchemaStatic::AddFields(*this, fields, MakeXmlField);
  QX_SchemaTable* last = nullptr;
  // Table id 0 ends the array, so no table with that id can get a row.
  for (const XmlTableDef* row = xml_tables; row->tableId != 0; ++row) {
    QX_SchemaTable* schema_table = QX_SchemaStatic::TableFor(*this, last, row->tableId);
    QX_ASSERT(schema_table != NULL);
    if (schema_table) static_cast<QX_XmlSchemaTable*>(schema_table)->AddXmlRow(row);
  }
  for (const XmlFieldDef* row = xml_fields; row->tableId != 0; ++row) {
    QX_SchemaTable* schema_table = QX_SchemaStatic::TableFor(*this, last, row->tableId);
    QX_ASSERT(schema_table != NULL);
    if (!schema_table) continue;
    QX_XmlSchemaField* schema_field = static_cast<QX_XmlSchemaTable*>(schema_table)->FindField(row->fieldId);
    QX_ASSERT(schema_field != NULL);
    if (schema_field) schema_field->SetXmlRow(row);
  }
  if (keys) QX_SchemaStatic::AddKeys(*this, keys);
}

QX_XmlSchemaTable* QX_XmlSchema::FindTable(int32_t id) const {
  return static_cast<QX_XmlSchemaTable*>(QX_Schema::FindTable(id));
}

QX_XmlSchemaTable* QX_XmlSchema::FindTableByName(const char* name) const {
  return static_cast<QX_XmlSchemaTable*>(QX_Schema::FindTableByName(name));
}

QX_XmlSchemaTableIter QX_XmlSchema::TableIter() const {
  return QX_XmlSchemaTableIter(static_cast<QX_XmlSchemaTable*>(QX_Schema::TableIter().Current()));
}

// Tables are asked in list order, so a message that two of them carry finds the earlier one. The
// name must not be null, as it reaches strcmp.
QX_XmlSchemaTable* QX_XmlSchema::FindTableByMessage(const char* name) const {
  for (QX_XmlSchemaTableIter it = TableIter(); !it.Eof(); it.Next())
    if (it.Current()->FindXmlName(name) >= 0) return it.Current();
  return nullptr;
}
