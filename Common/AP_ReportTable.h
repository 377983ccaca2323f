// One table of a layout: its columns from left to right.
#pragma once
#include "AP_ReportColumn.h"
#include "AP_ReportElement.h"
#include "QX_PtrArrayT.h"

class AP_ReportTable : public AP_ReportElement {
 public:
  explicit AP_ReportTable(AP_ReportElement* parent) : AP_ReportElement(kContainer, parent), mColumns(true) {}

  // Reads the Column elements from node on; a table needs at least one.
  void Parse(QX_Status& status, int32_t& line, const QXXML::Node* node) override;

  int32_t Count() const { return mColumns.Count(); }
  AP_ReportColumn* GetAt(int32_t index) const { return mColumns.GetAt(index); }
  // The cells of its columns; a table without any writes nothing.
  int32_t ItemCount() const;
  // The height of the table: the longest column's.
  int32_t RowCount() const;

 private:
  QX_PtrArrayT<AP_ReportColumn> mColumns;
};
