// Runs a print layout (an XML <Report> of tables, columns and cells) against
// a data source and writes the report calls a device would make, through
// the report-code writer, for each copy. The layout check of the layout
// editor is this run on a design-mode data source: the layout is valid when
// the run succeeds, and the failure text ("Line N : ...") names the element.
#pragma once
#include "AP_PrintBoyCodeWriter.h"
#include "AP_ReportBody.h"
#include "AP_ReportElement.h"
#include "QX_Seam.h"

#include <cstdint>

class AP_Report : public AP_ReportElement {
 public:
  // Does the whole run; the caller keeps the layout and the data source
  // alive during the call.
  AP_Report(QX_Status& status, const QXXML::Node* root, AP_DataSourceBase* dataSource, int32_t copies);

  // The pause after each copy when more than one is asked for: the device
  // needs the time to print.
  static constexpr int32_t kCopyPauseMs = 60000;
  typedef void (*PauseFn)(int32_t milliseconds);
  static QX_Seam<PauseFn> sCopyPause;

 private:
  void Parse(QX_Status& status, int32_t& line, const QXXML::Node* node) override;
  void BuildTree(QX_Status& status, const QXXML::Node* firstTable);
  void EmitReport();
  void EmitTable(const AP_ReportTable& table);

  const QXXML::Node* mRoot;
  AP_PrintBoyCodeWriter mWriter;
  AP_ReportBody mBody;
  int32_t mCopies;
  int32_t mLine;
};
