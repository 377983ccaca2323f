// The table-create parameters for a table of a database file: the file's
// path beside the schema table and the create flag.
#pragma once
#include "QX_Path.h"
#include "QX_TableCreate.h"

class QX_DbDbTableCreate : public QX_TableCreate {
  QX_DECLARE_TYPE(QX_DbDbTableCreate, QX_TableCreate)

 public:
  // No schema table yet, create set, an empty path.
  QX_DbDbTableCreate() : QX_TableCreate(nullptr, true) {}
  QX_DbDbTableCreate(const QX_Path& path, bool create) : QX_TableCreate(nullptr, create), mPath(path) {}
  QX_DbDbTableCreate(QX_SchemaTable* schema_table, const QX_Path& path, bool create)
      : QX_TableCreate(schema_table, create), mPath(path) {}

  const QX_Path& Path() const { return mPath; }

 private:
  QX_Path mPath;
};
