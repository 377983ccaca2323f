/*
 * Turns static row arrays into a linked schema: tables first, then fields attached to the table
 * whose id their row names, then key relations between fields already present. The order matters,
 * because each step looks up what the earlier ones added. Objects are made through function
 * pointers, so a caller can run the steps with table and field kinds of its own.
 */
#include "QX_SchemaStatic.h"

#include "QX_Assert.h"
#include "QX_Schema.h"
#include "QX_SchemaKey.h"

namespace {
QX_SchemaTable* MakeStaticTable(const SchemaTableDef* def) { return QX_NEW QX_SchemaStaticTable(def); }
QX_SchemaField* MakeStaticField(const SchemaFieldDef* def) { return QX_NEW QX_SchemaStaticField(def); }
}  // namespace

void QX_SchemaStatic::Build(QX_Schema& schema, const SchemaTableDef* tables, const SchemaFieldDef* fields,
                            const KeyRelationDef* keys) {
  AddTables(schema, tables, MakeStaticTable);
  AddFields(schema, fields, MakeStaticField);
  if (keys) AddKeys(schema, keys);
}

void QX_SchemaStatic::AddTables(QX_Schema& schema, const SchemaTableDef* tables, MakeTableFn make_table) {
  for (const SchemaTableDef* def = tables; def->name[0]; ++def) schema.AddTable(make_table(def));
}

QX_SchemaTable* QX_SchemaStatic::TableFor(const QX_Schema& schema, QX_SchemaTable*& last, int32_t id) {
  // Rows with the same id in a run reuse last; a failed search leaves it null, so the next row
  // searches again.
  if (!last || last->Id() != id) last = schema.FindTable(id);
  return last;
}

void QX_SchemaStatic::AddFields(QX_Schema& schema, const SchemaFieldDef* fields, MakeFieldFn make_field) {
  QX_SchemaTable* last = nullptr;
  // Ends on the last table of the schema, which is the first guess for TableFor.
  for (QX_SchemaTableIter it = schema.TableIter(); !it.Eof(); it.Next()) last = it.Current();
  for (const SchemaFieldDef* def = fields; def->tableId != -1; ++def) {
    QX_SchemaTable* schema_table = TableFor(schema, last, def->tableId);
    QX_ASSERT(schema_table != NULL);
    if (schema_table) schema_table->AddField(make_field(def));
  }
}

void QX_SchemaStatic::AddKeys(QX_Schema& schema, const KeyRelationDef* keys) {
  for (const KeyRelationDef* def = keys; def->key != 0; ++def) {
    QX_SchemaField* sf_key = schema.FindFieldById(def->key);
    QX_ASSERT(sf_key != NULL);
    QX_SchemaField* sf_hst_key = nullptr;
    if (def->hostKey != 0) {
      sf_hst_key = schema.FindFieldById(def->hostKey);
      QX_ASSERT(sf_hst_key != NULL);
    }
    QX_SchemaKey* parent_key = nullptr;
    if (def->parent != 0) {
      // A parent is named by its key field and must already be in the schema, so its row comes
      // before the rows that refer to it.
      parent_key = schema.FindKey(def->parent);
      QX_ASSERT(parent_key != NULL);
    }
    // A row with an unresolved id is dropped whole, so no half-linked key reaches a table.
    if (!sf_key || (def->hostKey != 0 && !sf_hst_key) || (def->parent != 0 && !parent_key)) continue;
    sf_key->SchemaTable()->AddKey(QX_NEW QX_SchemaKey(sf_key, sf_hst_key, parent_key));
  }
}
