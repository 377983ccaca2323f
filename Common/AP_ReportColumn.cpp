/*
 * Reads the cells of one column in document order: at most one per Data, Text or Image element,
 * and one per document line for each DataSet. A failed status ends the reading; cells already
 * added stay in the column.
 */
#include "AP_ReportColumn.h"

#include "AP_DataSourceBase.h"
#include "AP_ReportFieldValue.h"
#include "QXXML_Node.h"

#include <memory>

void AP_ReportColumn::Parse(QX_Status& status, int32_t& line, const QXXML::Node* node) {
  for (; node && status.Ok(); node = node->NextSibling()) {
    line = node->Line();
    const QX_String& name = node->Name();
    int32_t kind = kContainer;
    if (name.CompareNoCase("Data") == 0) kind = kData;
    if (name.CompareNoCase("Text") == 0) kind = kText;
    if (name.CompareNoCase("Image") == 0) kind = kImage;
    if (name.CompareNoCase("DataSet") == 0) {
      ExpandDataSet(status, *node);
      continue;
    }
    if (kind == kContainer)
      return Unexpected(status, "Data, Text, Dataset", name);
    std::unique_ptr<AP_ReportItem> item(new AP_ReportItem(kind, this));
    item->Parse(status, line, node);
    // The format must be read before the test below, since SuppressEmptyField looks at the item's
    // own attributes first and then at its parents.
    item->Format().Read(*node);
    if (kind == kData && item->Text().IsEmpty() && item->SuppressEmptyField()) continue;
    mItems.Add(item.release());
  }
}

void AP_ReportColumn::ExpandDataSet(QX_Status& status, const QXXML::Node& node) {
  AP_ReportFormat format;
  format.Read(node);
  const int32_t count = DataSource()->GetLineCount(status);
  if (!status.Ok()) return status.SetDesc("Error in 'LineCount'");
  QX_String source;
  node.GetAttribute(source, "Source", "");
  for (int32_t line = 0; line < count; ++line) {
    std::unique_ptr<AP_ReportItem> item(new AP_ReportItem(kText, this));
    item->SetFormat(format);
    AP_ReportFieldValue value(DataSource(), source, line);
    value.Evaluate(status);
    if (!status.Ok()) return;
    item->SetText(value.Value());
    mItems.Add(item.release());
  }
}
