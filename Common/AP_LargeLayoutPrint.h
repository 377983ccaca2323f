// Prints a sales document on a full-page printer from its "*_Large_USA.xml"
// layout: the cells of a band stand side by side.
#pragma once
#include "AP_LayoutPrint.h"

class AP_LargeLayoutPrint : public AP_LayoutPrint {
 public:
  AP_LargeLayoutPrint(const QX_Path& layoutFolder, QX_Schema* schema, const QX_Path& dbPath);

  void BuildBands(QX_Status& status, QXXML::Node& docHeader) override;

 protected:
  const char* LayoutSize() const override { return "_Large"; }
  int32_t NextColumnX(const QXXML::Node& column, int32_t right) override;
  int32_t FreeBandHeight(QX_PrintRow& row) override;

 private:
  void AddLinesBand(QX_Status& status, const QXXML::Node& lines);
};
