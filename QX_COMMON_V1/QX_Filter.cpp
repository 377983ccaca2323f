/*
 * Builds a filter from separately allocated parts and frees whatever it still holds when it is
 * destroyed. The setters share one helper, so a replaced part is deleted at once and the
 * destructor meets only the current ones.
 */
#include "QX_Filter.h"

#include "QX_FilterFrom.h"
#include "QX_FilterOrderBy.h"
#include "QX_FilterSelect.h"
#include "QX_FilterWhere.h"

namespace {
template <class T>
void Replace(T*& part, T* with) {
  // Without this test, setting the held part again would delete it and keep a dangling pointer.
  if (part == with) return;
  delete part;
  part = with;
}
}  // namespace

QX_Filter::QX_Filter() : mSelect(nullptr), mFrom(nullptr), mWhere(nullptr), mOrderBy(nullptr) {}

// Delegating first nulls the parts not set here, which the destructor still deletes.
QX_Filter::QX_Filter(QX_SchemaTable* schema_table, int32_t index_id) : QX_Filter() {
  mFrom = QX_NEW QX_FilterFrom(schema_table);
  if (index_id != -1) mOrderBy = QX_NEW QX_FilterOrderBy(index_id);
}

QX_Filter::QX_Filter(QX_SchemaTable* schema_table, QX_FilterWhere* where, int32_t index_id) : QX_Filter() {
  mFrom = QX_NEW QX_FilterFrom(schema_table);
  mWhere = where;
  mOrderBy = QX_NEW QX_FilterOrderBy(index_id);
}

QX_Filter::~QX_Filter() {
  delete mSelect;
  delete mFrom;
  delete mWhere;
  delete mOrderBy;
}

void QX_Filter::SetSelect(QX_FilterSelect* select) { Replace(mSelect, select); }
void QX_Filter::SetFrom(QX_FilterFrom* from) { Replace(mFrom, from); }
void QX_Filter::SetWhere(QX_FilterWhere* where) { Replace(mWhere, where); }
void QX_Filter::SetOrderBy(QX_FilterOrderBy* order_by) { Replace(mOrderBy, order_by); }
