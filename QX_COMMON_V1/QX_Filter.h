// What a recordset reads: the table (from part), which records (where part,
// optional) and in which order (order-by part, naming an index by its id).
// The filter owns its parts.
#pragma once
#include "QX_Object.h"

#include <cstdint>

class QX_FilterFrom;
class QX_FilterOrderBy;
class QX_FilterSelect;
class QX_FilterWhere;
class QX_SchemaTable;

class QX_Filter : public QX_Object {
  QX_DECLARE_TYPE(QX_Filter, QX_Object)

 public:
  QX_Filter();
  // No order-by part when index_id is -1.
  QX_Filter(QX_SchemaTable* schema_table, int32_t index_id);
  // Takes ownership of where; the order-by part is made even for -1.
  QX_Filter(QX_SchemaTable* schema_table, QX_FilterWhere* where, int32_t index_id);
  ~QX_Filter() override;
  QX_Filter(const QX_Filter&) = delete;
  QX_Filter& operator=(const QX_Filter&) = delete;

  QX_FilterSelect* Select() const { return mSelect; }
  QX_FilterFrom* From() const { return mFrom; }
  QX_FilterWhere* Where() const { return mWhere; }
  QX_FilterOrderBy* OrderBy() const { return mOrderBy; }
  // Each takes ownership and deletes the part it replaces; setting the part
  // already held changes nothing.
  void SetSelect(QX_FilterSelect* select);
  void SetFrom(QX_FilterFrom* from);
  void SetWhere(QX_FilterWhere* where);
  void SetOrderBy(QX_FilterOrderBy* order_by);

 private:
  QX_FilterSelect* mSelect;
  QX_FilterFrom* mFrom;
  QX_FilterWhere* mWhere;
  QX_FilterOrderBy* mOrderBy;
};
