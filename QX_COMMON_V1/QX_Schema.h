// The description of one kind of database: its tables in the order they
// were added, each with its fields and key relations.
#pragma once
#include "QX_ListIter.h"
#include "QX_Object.h"

#include <cstdint>

class QX_SchemaTable;
class QX_SchemaField;
class QX_SchemaKey;
typedef QX_ListIter<QX_SchemaTable> QX_SchemaTableIter;

class QX_Schema : public QX_Object {
 public:
  QX_Schema() : mFirstTable(nullptr) {}
  ~QX_Schema() override;
  QX_Schema(const QX_Schema&) = delete;
  QX_Schema& operator=(const QX_Schema&) = delete;

  void AddTable(QX_SchemaTable* schema_table);
  QX_SchemaTable* FindTable(int32_t id) const;
  QX_SchemaTable* FindTableByName(const char* name) const;
  QX_SchemaField* FindFieldById(int32_t field_id) const;
  QX_SchemaKey* FindKey(int32_t field_id) const;
  QX_SchemaTableIter TableIter() const { return QX_SchemaTableIter(mFirstTable); }

 private:
  QX_SchemaTable* mFirstTable;
};
