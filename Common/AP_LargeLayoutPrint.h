// Prints a sales document on a full-page printer from its "*_Large_USA.xml"
// layout: the cells of a band stand side by side.
#pragma once
#include "AP_LayoutPrint.h"
#include "QX_ProgressTrace.h"

class AP_LargeLayoutPrint : public AP_LayoutPrint {
 public:
  AP_LargeLayoutPrint(const QX_Path& layoutFolder, QX_Schema* schema, const QX_Path& dbPath);

  // Prints the document from its "<name>_Large_USA.xml" layout.
  void Print(QX_Status& status, int32_t tableId, int32_t recordId) override;
  void Release(QX_Status& status) override;
  void BuildBands(QX_Status& status, QXXML::Node& docHeader) override;

 protected:
  void Step(QX_Status& status, int position, const char* message) override;
  int32_t NextFreeX(const QXXML::Node& column, const QX_PrintCell& cell) override;
  int32_t FreeBandHeight(QX_PrintRow& row) override;

 private:
  void AddLinesBand(QX_Status& status, const QXXML::Node& lines);

  QX_ProgressTrace mProgress;
};
