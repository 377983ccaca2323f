// Prints a sales document on a full-page printer from its "*_Large_USA.xml"
// layout. From the layout's "DocHeader" element on, five elements make the
// page: two free bands, the field grid, the line table and the totals. Widths
// are percentages of the printable width; everything else is device units.
#pragma once
#include "AP_LayoutPrint.h"
#include "QXXML_Node.h"
#include "QX_PrintTable.h"
#include "QX_Ref.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

class AP_LargeLayoutPrint : public AP_LayoutPrint {
 public:
  // Band kinds of the rows built here.
  enum {
    kKindFreeBand = 1,
    kKindGridTitles = 3,
    kKindGridValues = 4,
    kKindLineTitles = 5,
    kKindLines = 6,
    kKindTotals = 8,
    kKindSecondFreeBand = 9
  };

  AP_LargeLayoutPrint();

  // Builds the run's table from the layout element named "DocHeader" and
  // the four elements after it; the fonts must be built.
  void BuildBands(QX_Status& status, QXXML::Node& docHeader);
  QX_PrintTable& Table() { return *mTable; }
  // The height the table takes on the page, spaces after included.
  int32_t TableHeight() const;

  // Reading attributes: a missing one is empty; a number is a decimal
  // integer after leading blanks, 0 without digits.
  static QX_String Attribute(const QXXML::Node& element, const char* name);
  static int32_t Number(const QXXML::Node& element, const char* name);

 protected:
  // The document's texts by the layout's "Source" keywords, and its lines.
  virtual QX_String SourceValue(QX_Status& status, const QXXML::Node& element) = 0;
  virtual int32_t LineCount(QX_Status& status) = 0;
  virtual void GoToLine(QX_Status& status, int32_t line) = 0;

 private:
  const QX_PrintFont* ElementFont(QX_Status& status, const QXXML::Node& element);
  QX_Ref<QX_PrintRow> FreeBand(QX_Status& status, const QXXML::Node& band);
  void AddFreeCell(QX_Status& status, QX_PrintRow& row, const QXXML::Node& column, int32_t x);
  int32_t AddCellText(QX_Status& status, QX_PrintCell& cell, const QXXML::Node& element, int32_t y, int32_t split);
  void AddGridBands(QX_Status& status, const QXXML::Node& grid);
  void AddLineBands(QX_Status& status, const QXXML::Node& lines);
  void AddTotalsBand(QX_Status& status, const QXXML::Node& totals);

  QX_Ref<QX_PrintTable> mTable;
};
