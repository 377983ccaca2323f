/*
 * Lays out and executes a print report in its constructor. For each copy it parses the layout into
 * the body, evaluating DataSet values against the data source on the way, then turns the tables
 * into writer calls and executes them. The first failure ends the run, and its text gets the line
 * number of the layout node read last.
 */
#include "AP_Report.h"

#include "QXXML_Node.h"
#include "QX_Log.h"

#include <chrono>
#include <thread>

namespace {

void SleepPause(int32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace

QX_Seam<AP_Report::PauseFn> AP_Report::sCopyPause(&SleepPause);

AP_Report::AP_Report(QX_Status& status, const QXXML::Node* root, AP_DataSourceBase* dataSource, int32_t copies)
    : AP_ReportElement(kContainer, nullptr), mRoot(root), mCopies(copies), mLine(0) {
  // Must precede BuildTree: DataSet cells ask their parents for the data source while being
  // parsed, and this element ends that chain.
  SetDataSource(dataSource);
  for (int32_t copy = 1; copy <= mCopies; ++copy) {
    mLine = 1;
    BuildTree(status, mRoot ? mRoot->FirstChild() : nullptr);
    if (!status.Ok()) break;
    // The file only shows a developer the calls; a folder that cannot take
    // it must not fail the layout.
    QX_Status fileStatus;
    mWriter.Open(fileStatus);
    if (!fileStatus.Ok()) QXU_Log("%s", fileStatus.Description().c_str());
    EmitReport();
    if (mWriter.Execute(status) != 0) status.SetDesc("Error executing report layout");
    mWriter.Close();
    // The pause follows the last copy too, so three copies ask for three times 60000 ms, three
    // minutes in all.
    if (mCopies > 1) sCopyPause(kCopyPauseMs);
    if (!status.Ok()) break;
  }
  if (!status.Ok()) status.SetDesc(QXU_Format("Line %ld : %s", static_cast<long>(mLine), status.Description().c_str()));
}

void AP_Report::Parse(QX_Status& status, int32_t& line, const QXXML::Node* node) {
  mBody.Parse(status, line, node);
}

void AP_Report::BuildTree(QX_Status& status, const QXXML::Node* firstTable) {
  mBody.Clear();
  mBody.SetParent(this);
  // Clear drops only the tables, so the format is reset too; otherwise attributes of the previous
  // tree could remain as defaults.
  mBody.Format() = AP_ReportFormat();
  if (!firstTable) return;
  mLine = firstTable->Line();
  mBody.Format().Read(*firstTable);
  Parse(status, mLine, firstTable);
}

void AP_Report::EmitReport() {
  mWriter.Begin("Melvar Report");
  for (int32_t i = 0; i < mBody.Count(); ++i) {
    const AP_ReportTable& table = *mBody.GetAt(i);
    if (table.ItemCount() == 0) continue;
    mWriter.BeginTable(100, false);
    EmitTable(table);
    mWriter.EndTable();
  }
  mWriter.End();
}

void AP_Report::EmitTable(const AP_ReportTable& table) {
  const int32_t rows = table.RowCount();
  for (int32_t row = 0; row < rows; ++row) {
    mWriter.BeginTableRow();
    for (int32_t c = 0; c < table.Count(); ++c) {
      const AP_ReportColumn& column = *table.GetAt(c);
      // A short column gets empty cells formatted by the column itself.
      const AP_ReportItem* item = row < column.Count() ? column.GetAt(row) : nullptr;
      const AP_ReportElement& cell = item ? static_cast<const AP_ReportElement&>(*item) : column;
      if (item && item->Kind() == kImage && item->Bitmap()) {
        mWriter.AddTableCellBitmap(item->Bitmap(), -1, -1, -1, cell.Align(), cell.Borders());
        continue;
      }
      // An image without a bitmap falls through to here and becomes an empty text cell.
      const QX_String text = item && item->Kind() != kImage ? item->Text() : QX_String();
      mWriter.AddTableCell(text.c_str(), column.Width(), cell.Align(), cell.Font().c_str(), cell.FontSize(),
                           cell.Bold(), cell.Italic(), cell.Borders());
    }
    mWriter.EndTableRow();
  }
}
