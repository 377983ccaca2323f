/*
 * Builds a table's columns from sibling XML nodes and derives the table's size from them.
 */
#include "AP_ReportTable.h"

#include "QXXML_Node.h"

#include <algorithm>

void AP_ReportTable::Parse(QX_Status& status, int32_t& line, const QXXML::Node* node) {
  if (!node) return status.SetDesc("Table exists without columns!\nMust have at lease one column.");
  for (; node && status.Ok(); node = node->NextSibling()) {
    // Set before any check, so that the caller has the failing node's line.
    line = node->Line();
    if (node->Name().CompareNoCase("Column") != 0)
      return Unexpected(status, "Column", node->Name());
    // The column joins the table before it is parsed, so one that fails still counts.
    AP_ReportColumn* column = mColumns.Add(new AP_ReportColumn(this));
    column->Format().Read(*node);
    column->Parse(status, line, node->FirstChild());
  }
}

int32_t AP_ReportTable::ItemCount() const {
  int32_t count = 0;
  for (int32_t i = 0; i < Count(); ++i) count += GetAt(i)->Count();
  return count;
}

// Columns of 3 and 5 cells give 5 rows, while ItemCount gives 8.
int32_t AP_ReportTable::RowCount() const {
  int32_t rows = 0;
  for (int32_t i = 0; i < Count(); ++i) rows = std::max(rows, GetAt(i)->Count());
  return rows;
}
