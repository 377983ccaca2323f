/*
 * Reads sibling Table elements in order, each one's attributes before its children, and stops at
 * the first other element or failed status.
 */
#include "AP_ReportBody.h"

#include "QXXML_Node.h"

void AP_ReportBody::Parse(QX_Status& status, int32_t& line, const QXXML::Node* node) {
  for (; node && status.Ok(); node = node->NextSibling()) {
    line = node->Line();
    if (node->Name().CompareNoCase("Table") != 0)
      return Unexpected(status, "Table", node->Name());
    AP_ReportTable* table = mTables.Add(new AP_ReportTable(this));
    table->Format().Read(*node);
    table->Parse(status, line, node->FirstChild());
  }
}
